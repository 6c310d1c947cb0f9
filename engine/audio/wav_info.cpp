/*
 * Walks a WAVE file chunk by chunk until it can work out a duration. The format chunk has to come
 * before the data chunk, because the length is the data size divided by the byte rate that the
 * format gives. Reaching the data with a usable format is the one successful exit; the others
 * leave a reason in why.
 */
#include "engine/audio/wav_info.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {
// Built byte by byte, so the result does not depend on the machine's byte order.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return std::nullopt;
  }
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) || std::string(riff.begin(), riff.begin() + 4) != "RIFF" ||
      std::string(riff.begin() + 8, riff.end()) != "WAVE") {
    why = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  WavInfo info;
  bool haveFormat = false;
  // Walk the chunks: "fmt " gives the format, "data" the length; others are skipped.
  for (;;) {
    std::array<unsigned char, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) break;
    const std::string id(head.begin(), head.begin() + 4);
    const uint32_t size = le32(head.data() + 4);
    if (id == "fmt ") {
      std::array<unsigned char, 16> fmt{};
      if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) break;
      info.channels = le16(fmt.data() + 2);
      info.sampleRate = static_cast<int>(le32(fmt.data() + 4));
      info.bitsPerSample = le16(fmt.data() + 14);
      haveFormat = info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
      // Skips the rest of a longer format chunk and the pad byte after an odd size: sizes 17 and
      // 18 both skip 2 more bytes.
      in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1u)), std::ios::cur);
    } else if (id == "data") {
      if (!haveFormat) break;
      const double bytesPerSecond = static_cast<double>(info.sampleRate) * info.channels * (info.bitsPerSample / 8.0);
      // For example, 176400 bytes at 44100 Hz with 2 channels of 16 bits last 1 second.
      info.duration = size / bytesPerSecond;
      return info;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1u)), std::ios::cur);
    }
  }
  why = haveFormat ? "no data chunk" : "no usable format chunk";
  return std::nullopt;
}

}  // namespace engine
