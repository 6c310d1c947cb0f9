// How much disk the settings file's journal takes: a little, however long the play, nothing once
// the store is closed; and on a real filesystem with little or no room left, play goes on, one
// warning says nothing is saved, and everything is saved once there is room again.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/store/settings_store.h"
#include "store_test_support.h"

using namespace engine;
using store_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The journal is folded in once it passes 64 KiB; it may hold the frame that took it past.
constexpr std::uintmax_t kJournalRoom = 64 * 1024 + 2 * 4096 + 1024;

std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

TEST(JournalRoom, TheJournalStaysSmallThroughLongPlayAndIsGoneOnceClosed) {
  TempFolder folder;
  const fs::path file = folder / "settings.db";
  const fs::path journal = file.string() + "-wal";
  Log log;
  log.setConsole(false);
  std::uintmax_t largest = 0;
  {
    auto store = SettingsStore::open(file, log);
    for (int frame = 0; frame < 3000; ++frame) {
      store->setInt("Coins", frame);
      store->setFloat("Volume", static_cast<float>(frame) / 3000.f);
      store->commit();
      ASSERT_EQ(store->pendingChanges(), 0u);
      largest = std::max(largest, sizeOf(journal));
    }
  }
  EXPECT_GT(largest, 0u) << "the frames went through the journal";
  EXPECT_LE(largest, kJournalRoom);
  EXPECT_EQ(sizeOf(journal), 0u) << "a closed store leaves no journal taking room";
  EXPECT_LE(sizeOf(file), 4u * 4096) << "the file holds a few pages";
  EXPECT_EQ(SettingsStore::open(file, log)->getInt("Coins"), 2999);
}

// A tmpfs of its own, so the test can fill a real filesystem without touching any other.
class SmallDisk {
 public:
  SmallDisk() {
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
      why_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  fs::path operator/(const char* name) const { return folder_ / name; }

  std::uintmax_t free() const {
    struct statvfs s {};
    return ::statvfs(folder_.path().c_str(), &s) == 0 ? static_cast<std::uintmax_t>(s.f_bavail) * s.f_frsize : 0;
  }
  // Grows the filler until no more than `room` bytes are free (0: until the disk is full).
  void fill(std::uintmax_t room) {
    std::FILE* f = std::fopen((folder_ / "filler").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    while (free() > room && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  void makeRoom() { fs::remove(folder_ / "filler"); }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string why_;
};

TEST(JournalRoom, ANearlyFullDiskKeepsSavingAndAFullOneSavesOnceThereIsRoom) {
  SmallDisk disk;
  if (!disk.mounted())
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why()
                 << "): the full disk is tried through the faulty file layer only";
  const fs::path file = disk / "settings.db";
  Application app;
  app.log().setConsole(false);
  LogCapture said(app.log());
  SettingsStore& store = app.add(SettingsStore::open(file, app.log()));
  for (int frame = 0; frame < 100; ++frame) {  // a while of play: the file holds its pages
    store.setInt("Coins", frame);
    app.step(1.0 / 60.0);
  }
  ASSERT_EQ(store.pendingChanges(), 0u);

  // Less room than the journal may take: every frame is still saved.
  disk.fill(24 * 1024);
  ASSERT_LE(disk.free(), 24u * 1024);
  for (int frame = 0; frame < 2000; ++frame) {
    store.setInt("Coins", frame);
    app.step(1.0 / 60.0);
    ASSERT_EQ(store.pendingChanges(), 0u) << "frame " << frame << ": " << testing::PrintToString(said.warnings());
  }
  EXPECT_TRUE(said.warnings().empty()) << said.warnings().front();

  // No room at all, and every frame a new key, which the file needs a new page for.
  disk.fill(0);
  for (int frame = 0; frame < 300; ++frame) {
    store.setInt("Key" + std::to_string(frame), frame);
    store.setInt("Coins", 5000 + frame);
    app.step(1.0 / 60.0);
  }
  EXPECT_GT(store.pendingChanges(), 0u) << "a full disk held nothing more";
  EXPECT_TRUE(said.errors().empty()) << said.errors().front();
  ASSERT_EQ(said.warnings().size(), 1u) << testing::PrintToString(said.warnings());
  EXPECT_TRUE(said.containsWarning("nothing is saved")) << said.warnings().front();
  EXPECT_EQ(store.getInt("Coins"), 5299) << "play goes on with the values in memory";

  disk.makeRoom();
  app.step(1.0 / 60.0);
  EXPECT_EQ(store.pendingChanges(), 0u);
  EXPECT_TRUE(said.containsInfo("works again"));
  Log other;
  other.setConsole(false);
  auto copy = store_test::openCopy(file, other);
  EXPECT_EQ(copy->getInt("Coins"), 5299);
  EXPECT_EQ(copy->getInt("Key299"), 299);
}

}  // namespace
