#pragma once
// Reads the format and length of a RIFF/WAVE file from its header, so file clips can know
// their duration without decoding.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  double duration = 0;  // seconds
};

// The file's format, or nullopt with `why` set when it is missing or not a PCM WAVE file.
std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string& why);

}  // namespace engine
