/*
 * Gives the store tests a temporary folder that goes away with its object, whole-file reads and
 * writes, and two ways to inspect a settings database from outside the store that wrote it.
 * openCopy opens a duplicate beside the original, while sql runs statements on the file itself
 * through a short-lived connection.
 */
#include "store_test_support.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "engine/store/settings_store.h"

namespace store_test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "store-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Permission tests may leave a file without rights; the folder is ours, so take them back.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  std::filesystem::remove_all(path_, ec);
}

std::string readBytes(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  std::string bytes(ec ? 0 : size, '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Trims to what was really read; a missing file gives an empty string.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string numbered(const char* prefix, long n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}

std::string quoted(const std::filesystem::path& p) {
  std::string out(1, '\'');
  out += p.string();
  out += '\'';
  return out;
}

std::unique_ptr<engine::SettingsStore> openCopy(const std::filesystem::path& file, engine::Log& log) {
  namespace fs = std::filesystem;
  const fs::path copy = file.string() + ".copy";
  // copy_file throws if the target exists, and a leftover -wal from an earlier call must not be
  // paired with the new copy.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
  fs::copy_file(file, copy);
  // Committed frames may still be only in the -wal. The -shm is left out because SQLite rebuilds
  // it from the -wal.
  if (fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", copy.string() + "-wal");
  return engine::SettingsStore::open(copy, log);
}

std::string sql(const std::filesystem::path& file, const char* statement) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and must be closed.
    result = std::string("error: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
  }
  const char* tail = statement;
  while (tail && *tail) {
    sqlite3_stmt* s = nullptr;
    // Moves tail past the compiled statement, so "SELECT 1; SELECT 2" takes two rounds and returns
    // "2".
    if (sqlite3_prepare_v2(db, tail, -1, &s, &tail) != SQLITE_OK) {
      result = std::string("error: ") + sqlite3_errmsg(db);
      break;
    }
    // No statement and no error means only blanks or a comment were left.
    if (!s) break;
    int rc;
    bool first = true;
    // Later rows are stepped through but dropped, so the statement runs to its end.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (first) {
        const auto* text = sqlite3_column_text(s, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        first = false;
      }
    if (rc != SQLITE_DONE) result = std::string("error: ") + sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) break;
  }
  sqlite3_close(db);
  return result;
}

}  // namespace store_test
