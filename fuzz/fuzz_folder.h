#pragma once
// A private scratch folder for one fuzzing process, removed when the process ends normally.

#include <filesystem>
#include <string_view>

namespace fuzz {

// The folder, made on first use under $TMPDIR (or /tmp).
const std::filesystem::path& scratchFolder();

// Replaces `file` with exactly these bytes.
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace fuzz
