#pragma once
// Shared by the settings store tests: a temporary folder and raw access to a store's file.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Log;
class SettingsStore;
}  // namespace engine

namespace store_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// "prefix" followed by n, and a path in the quotes the store's messages put around it.
std::string numbered(const char* prefix, long n);
std::string quoted(const std::filesystem::path& p);

// A store on a copy of the file and its journal as they are now ("<file>.copy"), for reading what
// a store that is still open has saved: one process holds a settings file at a time.
std::unique_ptr<engine::SettingsStore> openCopy(const std::filesystem::path& file, engine::Log& log);

// Runs SQL on the file with a plain SQLite connection; returns the first column of the first
// row (empty if none), or "error: ..." when it fails.
std::string sql(const std::filesystem::path& file, const char* statement);

}  // namespace store_test
