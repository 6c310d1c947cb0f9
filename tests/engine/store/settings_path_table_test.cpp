// Whatever stands at the settings path, the store touches only what is ours: each case with its
// outcome, and the bytes of anything not ours unchanged. Each case opens the store in a child
// process, as a second program would, so locks held by the test count as another's; cases about
// permissions run there as an unprivileged user, since permissions do not bind the superuser.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "engine/store/settings_path.h"
#include "engine/store/settings_store.h"
#include "store_test_support.h"

using engine::Log;
using engine::LogCapture;
using engine::SettingsStore;
using store_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Serves as both user and group id for the child when the test itself runs as root.
constexpr uid_t kNobody = 65534;

// Crosses the pipe from child to parent as a plain integer, cast on both sides, so the two must
// agree on the order; a fork of one binary does.
enum class Outcome { Saved, ReadNotSaved, MovedAside, Refused, InMemory };

const char* name(Outcome o) {
  switch (o) {
    case Outcome::Saved: return "played and saved";
    case Outcome::ReadNotSaved: return "played, not saved, said so";
    case Outcome::MovedAside: return "moved aside";
    case Outcome::Refused: return "refused";
    case Outcome::InMemory: return "in memory";
  }
  return "?";
}

// The store is destroyed on return, so the file is complete and nothing in the test still holds it
// when the case starts. 42 is the value that `valuesRead` looks for, and it differs from the 1000
// the child writes later.
void ourFile(const fs::path& file) {
  Log log;
  log.setConsole(false);
  auto store = SettingsStore::open(file, log);
  store->setInt("Coins", 42);
  store->setInt("BestScore", 7);
}

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling case still
// runs on.
void makeFifo(const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }

void makeSocket(const fs::path& p) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so that strcpy has room for the terminating zero as well.
  ASSERT_LT(p.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, p.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);  // the socket file stays
}

// A device node of our own when we may make one (the null device's numbers), else the system's.
fs::path device(const fs::path& folder) {
  // Making a device node takes privileges. In the fallback the path lies outside `folder`, so the
  // snapshots do not cover the device itself.
  const fs::path own = folder / "device";
  if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return own;
  return "/dev/null";
}

struct Case {
  const char* name;
  // Makes what stands in `folder` and returns the path to give the store.
  std::function<fs::path(const fs::path& folder)> make;
  Outcome outcome;
  bool valuesRead = false;    // the store holds the values of our file
  bool unprivileged = false;  // run as a user whom permissions bind
  // Who holds the file in the parent while the child opens it: Instance is a second SettingsStore,
  // WriteLock a bare SQLite connection inside a write transaction.
  enum Holder { Nobody, Instance, WriteLock } holder = Nobody;
};

// `make` is a plain function pointer, so a lambda passed here cannot capture anything; it gets all
// it needs from the path.
fs::path at(const fs::path& folder, void (*make)(const fs::path&)) {
  const fs::path p = folder / "settings.db";
  make(p);
  return p;
}

// Gives create_directories, which is overloaded and returns bool, the signature that at() and
// beside() take.
void makeFolder(const fs::path& p) { fs::create_directories(p); }

// Our file, and something else where one of its journal's files goes.
fs::path beside(const fs::path& folder, const char* suffix, void (*make)(const fs::path&)) {
  // Our file comes first: the store has to open and close normally before something else occupies
  // the journal's name. The suffix is appended to the file name, giving "settings.db-wal", not a
  // path below it.
  const fs::path p = at(folder, ourFile);
  make(p.string() + suffix);
  return p;
}

// The target need not exist yet, nor differ from the link: creating a symbolic link does not look
// at it. The cases with a new file and with a link to itself rely on this.
fs::path linkTo(const fs::path& folder, const fs::path& target) {
  const fs::path link = folder / "link.db";
  fs::create_symlink(target, link);
  return link;
}

const Case kCases[] = {
    {"new file", [](const fs::path& f) { return f / "settings.db"; }, Outcome::Saved},
    {"missing folders", [](const fs::path& f) { return f / "a" / "b" / "settings.db"; }, Outcome::Saved},
    {"ours", [](const fs::path& f) { return at(f, ourFile); }, Outcome::Saved, true},
    {"ours damaged",
     [](const fs::path& f) {
       return at(f, [](const fs::path& p) {
         ourFile(p);
         std::string bytes = store_test::readBytes(p);
         // The first 100 bytes are SQLite's file header and stay as they were, so the file still
         // presents itself as a database while everything behind the header is garbage. That
         // separates this case from "not a database", which is refused.
         for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         store_test::writeBytes(p, bytes);
       });
     },
     Outcome::MovedAside},
    {"foreign database",
     [](const fs::path& f) {
       return at(f, [](const fs::path& p) { store_test::sql(p, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES ('a')"); });
     },
     Outcome::Refused},
    {"not a database",
     [](const fs::path& f) { return at(f, [](const fs::path& p) { store_test::writeBytes(p, "CoinsCount=1000\n"); }); },
     Outcome::Refused},
    {"ours in a newer format",
     [](const fs::path& f) {
       return at(f, [](const fs::path& p) {
         // The version is changed through a separate connection after the store has closed, so the
         // file is ours in everything but the number.
         ourFile(p);
         store_test::sql(p, "PRAGMA user_version = 7");
       });
     },
     Outcome::Refused},
    {"folder",
     [](const fs::path& f) {
       fs::create_directories(f / "settings.db");
       store_test::writeBytes(f / "settings.db" / "inside", "kept");
       return f / "settings.db";
     },
     Outcome::Refused},
    {"folder at its journal", [](const fs::path& f) { return beside(f, "-wal", makeFolder); }, Outcome::Refused},
    {"folder at its shared-memory file", [](const fs::path& f) { return beside(f, "-shm", makeFolder); }, Outcome::Refused},
    {"folder at its rollback journal", [](const fs::path& f) { return beside(f, "-journal", makeFolder); },
     Outcome::Refused},
    {"FIFO at its journal", [](const fs::path& f) { return beside(f, "-wal", makeFifo); }, Outcome::Refused},
    {"device", device, Outcome::Refused},
    {"FIFO", [](const fs::path& f) { return at(f, makeFifo); }, Outcome::Refused},
    {"socket", [](const fs::path& f) { return at(f, makeSocket); }, Outcome::Refused},
    {"link to a new file", [](const fs::path& f) { return linkTo(f, f / "target.db"); }, Outcome::Saved},
    {"link to ours", [](const fs::path& f) { return linkTo(f, at(f, ourFile)); }, Outcome::Saved, true},
    {"link to a link to ours",
     [](const fs::path& f) {
       // A relative target is resolved from the folder of the link, not the working directory. The
       // chain is link.db, second-link.db, settings.db, and its last file is made only on the next
       // line.
       fs::create_symlink("settings.db", f / "second-link.db");
       return linkTo(f, at(f, ourFile).parent_path() / "second-link.db");
     },
     Outcome::Saved, true},
    {"link to a foreign database",
     [](const fs::path& f) {
       return linkTo(f, at(f, [](const fs::path& p) { store_test::sql(p, "CREATE TABLE t(x)"); }));
     },
     Outcome::Refused},
    {"link to a folder",
     [](const fs::path& f) {
       fs::create_directories(f / "folder");
       return linkTo(f, f / "folder");
     },
     Outcome::Refused},
    {"link to a device", [](const fs::path& f) { return linkTo(f, device(f)); }, Outcome::Refused},
    {"link to a FIFO", [](const fs::path& f) { return linkTo(f, at(f, makeFifo)); }, Outcome::Refused},
    {"link to itself", [](const fs::path& f) { return linkTo(f, f / "link.db"); }, Outcome::Refused},
    {"no read permission",
     [](const fs::path& f) {
       // The file is written before its permissions are taken away, here and in the cases below.
       // giveTo() later makes the unprivileged user its owner, so it is the owner bits that bind.
       const fs::path p = at(f, ourFile);
       fs::permissions(p, fs::perms::owner_write);
       return p;
     },
     Outcome::Refused, false, true},
    {"no write permission",
     [](const fs::path& f) {
       const fs::path p = at(f, ourFile);
       fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
       return p;
     },
     Outcome::ReadNotSaved, true, true},
    {"read-only folder",
     [](const fs::path& f) {
       // The file itself stays writable; what is denied is creating anything beside it, such as a
       // journal.
       fs::create_directories(f / "ro");
       ourFile(f / "ro" / "settings.db");
       fs::permissions(f / "ro", fs::perms::owner_read | fs::perms::owner_exec);
       return f / "ro" / "settings.db";
     },
     Outcome::ReadNotSaved, true, true},
    {"shared-memory file we may not write",
     [](const fs::path& f) {
       const fs::path p = at(f, ourFile);
       store_test::writeBytes(p.string() + "-shm", std::string(32768, '\0'));
       fs::permissions(p.string() + "-shm", fs::perms::owner_read);
       return p;
     },
     Outcome::ReadNotSaved, true, true},
    {"folder that cannot be made",
     [](const fs::path& f) {
       // A regular file stands where the parent folder would have to be, so creating that folder
       // must fail.
       store_test::writeBytes(f / "plain", "x");
       return f / "plain" / "settings.db";
     },
     Outcome::InMemory},
    {"held by another instance", [](const fs::path& f) { return at(f, ourFile); }, Outcome::Refused, false, false,
     Case::Instance},
    {"write lock of another program", [](const fs::path& f) { return at(f, ourFile); }, Outcome::ReadNotSaved, true,
     false, Case::WriteLock},
};

// Everything in the folder, for comparing before and after: names, types and bytes.
std::string snapshot(const fs::path& folder) {
  std::string out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    // Looks at the entry itself, not what a link points to, so a link, FIFO or socket is recorded
    // without being opened; reading a FIFO could block.
    const auto status = it->symlink_status();
    out += it->path().lexically_relative(folder).string() + ":" + std::to_string(static_cast<int>(status.type()));
    // Only regular files with ".db" in the name are hashed, which includes the "-wal" and "-shm"
    // companions. Others count by name and type alone.
    if (status.type() == fs::file_type::regular && (it->path().filename().string().find(".db") != std::string::npos))
      out += "=" + std::to_string(std::hash<std::string>{}(store_test::readBytes(it->path())));
    if (fs::is_symlink(status)) out += "->" + fs::read_symlink(it->path()).string();
    out += "\n";
  }
  return out;
}

struct Seen {
  Outcome outcome = Outcome::Refused;
  int coins = -1;
  bool savedCoins = false;  // a value written in the child reached the file
  std::string message;      // the refusal, or the one line that said nothing is saved
  int warnings = 0, errors = 0;
};

// Opens the store in a child (as `uid` when not -1), plays a frame that writes a value, and
// tells what happened.
Seen openInChild(const fs::path& path, uid_t uid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The group goes first, because once the user id is given up the process may no longer change
    // its group. On failure the child leaves without a report, which the parent recognises.
    if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(3);
    std::string report;
    {
      Log log;
      log.setConsole(false);
      LogCapture capture(log);
      int outcome = 0, coins = -1, saves = 0;
      try {
        // The store lives only inside this try, so it is closed before the messages are counted
        // below, and whatever it logs while closing is included.
        auto store = SettingsStore::open(path, log);
        coins = store->getInt("Coins", -1);
        // Asked before anything is written: this is what the store says about itself. Whether the
        // 1000 really arrived is checked by the parent, which reopens the file.
        saves = store->saves();
        // The order decides: an empty path means memory only, whatever saves() says, and a moved
        // file counts only if the new one can be saved to. The move is recognised by its logged
        // error.
        outcome = static_cast<int>(store->path().empty() ? Outcome::InMemory
                                   : !store->saves()      ? Outcome::ReadNotSaved
                                   : capture.containsError("moved it aside") ? Outcome::MovedAside
                                                                             : Outcome::Saved);
        store->setInt("Coins", 1000);
        store->commit();
      } catch (const SettingsStore::Refused& e) {
        outcome = static_cast<int>(Outcome::Refused);
        report = e.what();
      }
      const auto& said = capture.warnings().empty() ? capture.errors() : capture.warnings();
      if (report.empty() && !said.empty()) report = said.front();
      // Five numbers, then free text. Our file, read and saved with nothing logged, gives "0 42 1
      // 0 0 " and an empty message.
      report = std::to_string(outcome) + " " + std::to_string(coins) + " " + std::to_string(saves) + " " +
               std::to_string(capture.warnings().size()) + " " + std::to_string(capture.errors().size()) + " " + report;
    }
    (void)!write(fds[1], report.data(), report.size());
    // Returning would run the rest of the test a second time in the child, and would destroy the
    // inherited holder, whose SQLite connection must not be used across a fork.
    _exit(0);
  }
  // While the parent keeps its own copy of the write end, read() never reports the end of the data
  // and the loop below would hang.
  close(fds[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Seen seen;
  int outcome = 0, saves = 0, used = 0;
  // %n stores an offset and is not counted in the result, so a full report yields 5; an empty one
  // yields EOF, also below 5. For "0 42 1 0 0 " `used` is 11, where the message begins.
  if (std::sscanf(got.c_str(), "%d %d %d %d %d %n", &outcome, &seen.coins, &saves, &seen.warnings, &seen.errors,
                  &used) < 5)
    return {Outcome::InMemory, -1, false, "child gave no report (status " + std::to_string(status) + ")"};
  seen.outcome = static_cast<Outcome>(outcome);
  seen.savedCoins = saves;
  seen.message = got.substr(static_cast<size_t>(used));
  return seen;
}

// lchown changes a link itself and never its target, which may be the system's /dev/null.
void giveTo(const fs::path& folder, uid_t uid) {
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
    (void)!lchown(it->path().c_str(), uid, uid);
  (void)!lchown(folder.c_str(), uid, uid);
}

class SettingsPathCase : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsPathCase, HasItsOutcomeAndLeavesWhatIsNotOursAlone) {
  const Case& c = GetParam();
  TempFolder folder;
  const fs::path path = c.make(folder.path());
  uid_t uid = static_cast<uid_t>(-1);
  // Without root the permissions already bind the test's own user, so the child keeps that user
  // and -1 stays.
  if (c.unprivileged && geteuid() == 0) {
    uid = kNobody;
    giveTo(folder.path(), uid);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::add);
  }
  // Taken after ownership is settled and before any holder opens the file, so that it shows only
  // what `make` left.
  const std::string before = snapshot(folder.path());
  const bool link = fs::is_symlink(fs::symlink_status(path));

  std::unique_ptr<SettingsStore> holder;
  sqlite3* writer = nullptr;
  Log log;
  log.setConsole(false);
  if (c.holder == Case::Instance) holder = SettingsStore::open(path, log);
  if (c.holder == Case::WriteLock) {
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write. Readers are still let
    // in, hence the expected outcome: values read, nothing saved.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  const Seen seen = openInChild(path, uid);
  // Both holders let go before the folder is compared, since their own journal files would
  // otherwise show up as changes. Closing a null connection does nothing.
  if (writer) sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  holder.reset();

  EXPECT_EQ(name(seen.outcome), std::string(name(c.outcome))) << seen.message;
  if (c.valuesRead) {
    EXPECT_EQ(seen.coins, 42) << "the values could be read";
  }
  switch (c.outcome) {
    case Outcome::Refused:
      EXPECT_EQ(snapshot(folder.path()), before) << "something not ours was changed";
      EXPECT_NE(seen.message.find(store_test::quoted(path)), std::string::npos) << seen.message;
      EXPECT_EQ(seen.message.find('\n'), std::string::npos) << seen.message;
      break;
    case Outcome::ReadNotSaved:
      EXPECT_EQ(snapshot(folder.path()), before) << "a file that cannot be written was changed";
      EXPECT_EQ(seen.warnings, 1) << "said once that nothing is saved";
      EXPECT_NE(seen.message.find("nothing will be saved"), std::string::npos) << seen.message;
      break;
    case Outcome::Saved:
    case Outcome::MovedAside: {
      EXPECT_TRUE(seen.savedCoins);
      Log quiet;
      quiet.setConsole(false);
      // A fresh store in the parent has to find the child's value on disk; 42 here would mean the
      // write was lost.
      EXPECT_EQ(SettingsStore::open(path, quiet)->getInt("Coins"), 1000);
      // The damaged file is set aside next to the real one, so links are followed first. The
      // comparison works both ways: an ordinary save must leave no such file.
      EXPECT_EQ(fs::exists(fs::path(engine::followLinks(path).string() + ".damaged-1")),
                c.outcome == Outcome::MovedAside);
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), link) << "a link stays a link";
      break;
    }
    case Outcome::InMemory: EXPECT_EQ(seen.errors, 1); break;
  }
}

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique:
// "link to ours" becomes "link_to_ours", so two cases must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsPathCase, ::testing::ValuesIn(kCases), [](const auto& test) {
  std::string n = test.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
