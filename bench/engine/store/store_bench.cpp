// The settings store against its floors, each measured in the same iteration as the store so
// that both see the same machine state: a read against a plain hash-map lookup, and a frame's
// writes committed at frame end against a bare commit of the same rows (one transaction of
// prepared insert-or-replace statements).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/store/settings_store.h"
#include "engine/store/sqlite_settings_file.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Keys of the lengths game code uses, about forty of them read every frame.
std::vector<std::string> makeKeys(int count) {
  // The number comes last, after letters only, so no two keys are equal: i = 9 gives "settingxx9".
  // Forty keys run from 8 characters (i = 0) to 15 (i = 13).
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    std::string key = "setting";
    key.append(static_cast<size_t>(i % 7), 'x');
    key += std::to_string(i);
    keys.push_back(key);
  }
  return keys;
}

// Owns a fresh directory for the life of one benchmark and deletes it with everything in it.
// Copying is off because two owners would remove the same directory.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    // mkdtemp rewrites the X's of the pattern in place, hence the writable data(). On failure
    // path_ stays empty, which the destructor reads as nothing to remove.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void StoreReadVsHashMap(benchmark::State& state) {
  engine::Log log;
  log.setConsole(false);
  auto store = engine::SettingsStore::inMemory(log);
  std::unordered_map<std::string, int> plain;
  const std::vector<std::string> keys = makeKeys(40);
  for (size_t i = 0; i < keys.size(); ++i) {
    store->setInt(keys[i], static_cast<int>(i));
    plain[keys[i]] = static_cast<int>(i);
  }
  store->commit();

  constexpr int kRounds = 64;  // reads per timing: 64 passes over every key
  Clock::duration storeTime{}, floorTime{};
  uint64_t allocations = 0, reads = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int floorSum = 0;
    for (int r = 0; r < kRounds; ++r)
      for (const std::string& key : keys) {
        const auto it = plain.find(key);
        // Every key is present, so the zero branch is not taken here, but the floor still pays for
        // the check a real lookup needs.
        floorSum += it == plain.end() ? 0 : it->second;
      }
    // Without a use of the sum the compiler could drop the whole loop and time nothing; storeSum
    // is kept for the same reason.
    benchmark::DoNotOptimize(floorSum);
    // One clock reading ends the floor and starts the store's share, so no time falls between the
    // two.
    const auto t1 = Clock::now();
    int storeSum = 0;
    bench::AllocationScope scope;
    for (int r = 0; r < kRounds; ++r)
      for (const std::string& key : keys) storeSum += store->getInt(key);
    allocations += scope.count();
    benchmark::DoNotOptimize(storeSum);
    const auto t2 = Clock::now();
    floorTime += t1 - t0;
    storeTime += t2 - t1;
    // With 40 keys this adds 64 * 40 = 2560 reads per iteration, on which the per-read counters
    // rest.
    reads += kRounds * keys.size();
    // Only the store's time goes to the library, which is why the benchmark is registered with
    // UseManualTime; the floor shows up in the counters alone.
    state.SetIterationTime(seconds(t2 - t1));
  }
  state.counters["store_ns_per_read"] = 1e9 * seconds(storeTime) / static_cast<double>(reads);
  state.counters["map_ns_per_read"] = 1e9 * seconds(floorTime) / static_cast<double>(reads);
  state.counters["ratio"] = seconds(storeTime) / seconds(floorTime);
  state.counters["allocs_per_read"] = static_cast<double>(allocations) / static_cast<double>(reads);
}
BENCHMARK(StoreReadVsHashMap)->UseManualTime();

// The floor: the same rows written by prepared insert-or-replace statements in one transaction,
// in a database set up like the store's (WAL, synchronous NORMAL, the journal folded in and cut
// back once it passes the store's limit, the same table).
class BareCommit {
 public:
  explicit BareCommit(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    const int64_t limit = engine::SqliteSettingsFile::kJournalLimit;
    // The journal limit is in bytes but wal_autocheckpoint counts pages, hence the division: 1 MiB
    // with 4096-byte pages would give 256. pageSize() queries db_, so the database has to be open
    // by now.
    const std::string setUp = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = " +
                              std::to_string(limit) + "; PRAGMA wal_autocheckpoint = " + std::to_string(limit / pageSize()) +
                              "; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL)"
                              " STRICT, WITHOUT ROWID;";
    // sqlite3_exec stops at the first statement that fails. The table is then not created, the
    // insert below cannot be prepared, and ok() returns false.
    sqlite3_exec(db_, setUp.c_str(), nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES (?1, 1, ?2)", -1,
                       SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    sqlite3_prepare_v3(db_, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr);
    sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr);
  }
  ~BareCommit() {
    // Statements go before the connection, since sqlite3_close refuses to close while any is left.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(insert_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
  }
  BareCommit(const BareCommit&) = delete;
  BareCommit& operator=(const BareCommit&) = delete;
  bool ok() const { return insert_ && begin_ && commit_; }
  int64_t pageSize() const {
    sqlite3_stmt* q = nullptr;
    // The default stands if the query fails, and the lower bound of 512, SQLite's smallest page,
    // keeps the caller's division away from zero.
    int64_t size = 4096;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      size = std::max<int64_t>(512, sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    return size;
  }
  bool write(const std::vector<std::string>& keys, int value) {
    bool done = run(begin_);
    for (const std::string& key : keys) {
      // SQLITE_STATIC makes SQLite use the key's bytes without copying them, so the key must stay
      // unchanged until the insert has run.
      sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert_, 2, value);
      // run() stands on the left so that && cannot skip it: after one failed row the others are
      // still written, and the commit below still ends the transaction.
      done = run(insert_) && done;
    }
    return run(commit_) && done;
  }

 private:
  static bool run(sqlite3_stmt* s) {
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    // A statement has to be reset before it can be bound and stepped again, so the result is taken
    // first.
    sqlite3_reset(s);
    return done;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
};

void FrameCommitVsBareCommit(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  // Declared before the store and the bare database, so it is destroyed after them, and the files
  // are removed last.
  TempFolder folder;
  engine::Log log;
  log.setConsole(false);
  auto store = engine::SettingsStore::open(folder.path() / "settings.db", log);
  BareCommit bare(folder.path() / "bare.db");
  if (store->path().empty() || !bare.ok()) {
    state.SkipWithError("cannot create the databases");
    return;
  }
  const std::vector<std::string> keys = makeKeys(writes);
  // Both databases start with the same rows, so timed writes replace rows and insert none. The
  // frames count up from 1, so the first one already differs from -1.
  for (const std::string& key : keys) store->setInt(key, -1);
  store->commit();
  bare.write(keys, -1);

  Clock::duration storeTime{}, floorTime{};
  uint64_t allocations = 0, frames = 0;
  int value = 0;
  for (auto _ : state) {
    ++value;  // every frame changes every value, so every write reaches the file
    const auto t0 = Clock::now();
    if (!bare.write(keys, value)) state.SkipWithError("bare commit failed");
    const auto t1 = Clock::now();
    bench::AllocationScope scope;
    for (const std::string& key : keys) store->setInt(key, value);
    store->commit();
    allocations += scope.count();
    const auto t2 = Clock::now();
    // Checked after t2, so it costs the store no time. Changes still pending mean the commit did
    // not write them all.
    if (store->pendingChanges() != 0) state.SkipWithError("store commit failed");
    floorTime += t1 - t0;
    storeTime += t2 - t1;
    ++frames;
    state.SetIterationTime(seconds(t2 - t1));
  }
  state.counters["store_us_per_frame"] = 1e6 * seconds(storeTime) / static_cast<double>(frames);
  state.counters["bare_us_per_commit"] = 1e6 * seconds(floorTime) / static_cast<double>(frames);
  state.counters["ratio"] = seconds(storeTime) / seconds(floorTime);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
// The argument is the number of rows per frame: one shows mostly the fixed cost of a transaction,
// twenty spreads it over more writes.
BENCHMARK(FrameCommitVsBareCommit)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
