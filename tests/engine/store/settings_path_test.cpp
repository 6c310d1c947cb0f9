/*
 * Pins how defaultSettingsPath picks its folder: an absolute XDG_DATA_HOME wins, while an unset,
 * empty or relative one falls back to .local/share under HOME. The tests change process-wide
 * variables through scoped guards that put the old values back.
 */
#include "engine/store/settings_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv or unsetenv may invalidate getenv's pointer. An empty
    // optional means the variable was unset, which the destructor keeps distinct from set but
    // empty.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultSettingsPath, FollowsXdgDataHomeElseTheHomeFolder) {
  EnvVar home("HOME", "/home/player");
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  } cases[] = {
      {"/data/player", "/data/player/arcade/settings.db"},
      {"", "/home/player/.local/share/arcade/settings.db"},
      {nullptr, "/home/player/.local/share/arcade/settings.db"},
      {"relative/dir", "/home/player/.local/share/arcade/settings.db"},
  };
  for (const Case& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(engine::defaultSettingsPath("arcade"), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DefaultSettingsPath, WithoutHomeAsksThePasswordDatabase) {
  EnvVar home("HOME", nullptr);
  EnvVar xdg("XDG_DATA_HOME", nullptr);
  // The home folder now depends on the account running the test, so only the ending and
  // absoluteness are checked.
  const auto p = engine::defaultSettingsPath("arcade");
  EXPECT_EQ(p.filename(), "settings.db");
  EXPECT_EQ(p.parent_path().filename(), "arcade");
  EXPECT_TRUE(p.is_absolute()) << p;
}

}  // namespace
