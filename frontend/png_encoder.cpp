#include "frontend/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace frontend {

namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  putBigEndian(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, out.data() + start, out.size() - start);
  putBigEndian(out, static_cast<uint32_t>(crc));
}

void requireArgb(const SDL_Surface& surface) {
  if (!surface.format || surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w < 1 || surface.h < 1)
    throw std::invalid_argument("a PNG is made from a non-empty ARGB8888 surface");
}

}  // namespace

namespace {

// One row as the stream holds it: the filter byte, then each RGBA byte minus the one of the
// pixel to its left, modulo 256.
void filterRow(const uint8_t* argbRow, size_t width, uint8_t* out) {
  *out++ = 1;  // Sub
  uint32_t left = 0;
  for (size_t x = 0; x < width; ++x) {
    uint32_t argb;
    std::memcpy(&argb, argbRow + 4 * x, 4);
    out[0] = static_cast<uint8_t>((argb >> 16) - (left >> 16));
    out[1] = static_cast<uint8_t>((argb >> 8) - (left >> 8));
    out[2] = static_cast<uint8_t>(argb - left);
    out[3] = static_cast<uint8_t>((argb >> 24) - (left >> 24));
    out += 4;
    left = argb;
  }
}

const uint8_t* rowOf(const SDL_Surface& surface, size_t y) {
  return static_cast<const uint8_t*>(surface.pixels) + y * static_cast<size_t>(surface.pitch);
}

}  // namespace

std::vector<uint8_t> pngRows(const SDL_Surface& surface) {
  requireArgb(surface);
  const size_t w = static_cast<size_t>(surface.w), h = static_cast<size_t>(surface.h);
  std::vector<uint8_t> rows((4 * w + 1) * h);
  for (size_t y = 0; y < h; ++y) filterRow(rowOf(surface, y), w, rows.data() + y * (4 * w + 1));
  return rows;
}

std::vector<uint8_t> encodePng(const SDL_Surface& surface, int level) {
  requireArgb(surface);
  const size_t w = static_cast<size_t>(surface.w), h = static_cast<size_t>(surface.h);

  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> file(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  putBigEndian(header, static_cast<uint32_t>(surface.w));
  putBigEndian(header, static_cast<uint32_t>(surface.h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  putChunk(file, "IHDR", header.data(), header.size());

  // The rows are filtered one at a time and deflated as they come, straight into the file
  // after the image data's length and type (written once the length is known).
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw std::runtime_error("cannot start zlib");
  const size_t lengthAt = file.size();
  file.insert(file.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
  const size_t dataAt = file.size();
  std::vector<uint8_t> row(4 * w + 1);
  auto pump = [&](int flush) {
    int status;
    do {
      if (file.size() - dataAt - z.total_out < 64 * 1024) file.resize(file.size() + 256 * 1024);
      z.next_out = file.data() + dataAt + z.total_out;
      z.avail_out = static_cast<uInt>(file.size() - dataAt - z.total_out);
      status = deflate(&z, flush);
    } while (status == Z_OK && (z.avail_in > 0 || z.avail_out == 0 || flush == Z_FINISH));
    // Only a finished stream ends the last call; before that, running out of input is all
    // that may stop it (Z_BUF_ERROR: nothing more to do until more comes).
    const bool fine = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK || status == Z_BUF_ERROR;
    if (!fine) {
      deflateEnd(&z);
      throw std::runtime_error("cannot deflate a picture (zlib status " + std::to_string(status) + ")");
    }
  };
  for (size_t y = 0; y < h; ++y) {
    filterRow(rowOf(surface, y), w, row.data());
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  const size_t packed = z.total_out;
  deflateEnd(&z);
  file.resize(dataAt + packed);
  std::vector<uint8_t> length;
  putBigEndian(length, static_cast<uint32_t>(packed));
  std::copy(length.begin(), length.end(), file.begin() + static_cast<std::ptrdiff_t>(lengthAt));
  putBigEndian(file, static_cast<uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), file.data() + lengthAt + 4, packed + 4)));
  putChunk(file, "IEND", nullptr, 0);
  return file;
}

}  // namespace frontend
