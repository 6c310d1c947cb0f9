#pragma once
// Moving an unusable file out of the way without deleting or overwriting anything.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Renames `file` (a file or a folder) to "<file>.damaged-N" with the smallest N whose names are
// all free, together with the SQLite sidecars "<file>-wal" and "<file>-shm", which become
// "<file>.damaged-N-wal" and "-shm" so the moved-aside database still opens with its journal.
// Never replaces an existing file. Returns the new name, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error);

}  // namespace engine
