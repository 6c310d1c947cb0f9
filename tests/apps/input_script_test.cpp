// Input scripts: what a bad script is told, a recording read back as written, and a script
// played through the session as a person would play it (taps, a drag, the back key).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "apps/input_script.h"
#include "apps/input_script_player.h"
#include "apps/launcher.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "tests/support/player_view.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using arcade::InputScript;
using arcade::ScriptEvent;

// A gtest fixture whose tests each put script text into one temporary file and check what becomes
// of it. The text goes through the reader alone, through a write and read back, through a player
// driven in this process, or through the arcade executable started as a child. The path is fixed
// when the fixture object is made, and gtest makes a new object for each test, so a test starts
// with no file and must write one before reading. The process id in the name keeps test processes
// running side by side from overwriting each other's scripts.
struct ScriptFile : ::testing::Test {
  fs::path file = fs::temp_directory_path() / ("input_script_" + std::to_string(::getpid()) + ".json");
  // Removing a file that is not there is no error for fs::remove, so a test may delete the script
  // itself or write none at all.
  void TearDown() override { fs::remove(file); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a reader or child process opens the file. Each call replaces the former content.
  void write(const std::string& text) { std::ofstream(file) << text; }
  // Turns the reader's exception into its text so that the table below can compare it. An
  // exception of another type is not caught here and fails the test through gtest.
  std::string error(const std::string& text) {
    write(text);
    try {
      arcade::readInputScript(file);
    } catch (const arcade::InputScriptError& e) {
      return e.what();
    }
    // This text has neither the file's path in front nor any expected message in it, so a script
    // that is wrongly accepted fails the caller's checks and shows why.
    return "<read without complaint>";
  }
};

TEST_F(ScriptFile, EachMistakeIsNamedWithTheFileTheEntryAndTheReason) {
  // A valid touch that rows build on: put in twice, the second is a finger already down at
  // events[1]; followed by a cancel, it makes that cancel legal but for its position.
  const std::string down = R"({"frame": 1, "finger": 0, "phase": "down", "x": 10, "y": 20})";
  // Values no script needs, deep or long enough to exhaust the stack or flood the terminal if a
  // message printed them whole.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // 3 << 20 is 3145728 characters, used as a key's value, as a field's name and as a string that
  // is never closed.
  const std::string huge(3 << 20, 'k');
  // The field is pasted in raw, so a caller brings its own quotes and can slip whole fields in
  // before the last one. The wrapper's length matters: in the 1e400 row 60 characters come before
  // the number, which thus ends at column 65, the column that row expects. Rewording the wrapper
  // moves it.
  auto event = [](const std::string& field, const std::string& value) {
    return R"({"events": [{"frame": 1, )" + field + ": " + value + "}]}";
  };
  struct Row {
    // The message is a part of the expected text, not the whole: the path in front is checked
    // apart, and parser wording that a row does not care about may vary.
    std::string script, message;
  } rows[] = {
      {"{", "is not JSON"},
      {"[]", "is not a JSON object with \"events\""},
      {R"({"events": [], "speed": 2})", "has an unknown field \"speed\""},
      {R"({"screen": [0, 10], "events": []})", "screen[0]: is 0, outside 1 to 16384"},
      {R"({"screen": [10], "events": []})", "screen: is not [width, height]"},
      {R"({"frames": -1, "events": []})", "frames: is -1, outside 0 to 1000000000"},
      {R"({"events": {}})", "events: is missing or not a list"},
      {R"({"events": [3]})", "events[0]: is not an object"},
      {R"({"events": [{"finger": 0, "phase": "down", "x": 1, "y": 1}]})", "events[0]: has no \"frame\""},
      {R"({"events": [{"frame": 1.5, "key": "back"}]})", "events[0].frame: is not a whole number"},
      {R"({"events": [{"frame": 5, "key": "back"}, {"frame": 4, "key": "back"}]})",
       "events[1].frame: is 4, before the frame of the entry before it (5)"},
      {R"({"events": [{"frame": 1}]})", "events[0]: needs exactly one of \"finger\", \"key\", \"window\" or \"screen\""},
      {R"({"events": [{"frame": 1, "key": "back", "window": "focus-lost"}]})", "needs exactly one of"},
      {R"({"events": [{"frame": 1, "key": "home"}]})", "events[0].key: is \"home\", not \"back\""},
      {R"({"events": [{"frame": 1, "key": "back", "x": 3}]})", "events[0]: has \"x\" but no \"finger\""},
      {R"({"events": [{"frame": 1, "window": "closed"}]})", "events[0].window: is \"closed\", not one of"},
      {R"({"events": [{"frame": 1, "finger": -1, "phase": "down", "x": 1, "y": 1}]})", "events[0].finger: is -1, outside 0 to 1000"},
      {R"({"events": [{"frame": 1, "finger": 0, "x": 1, "y": 1}]})", "events[0]: has no \"phase\""},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "hover", "x": 1, "y": 1}]})", "events[0].phase: is \"hover\", not one of"},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "down", "x": 1}]})", "events[0]: has only one of \"x\" and \"y\""},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "down"}]})", "events[0]: a finger going down needs \"x\" and \"y\""},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "down", "x": "left", "y": 1}]})", "events[0].x: is not a finite number of pixels"},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "move", "x": 1, "y": 1}]})", "events[0]: finger 0 moves but is not down"},
      {R"({"events": [{"frame": 1, "finger": 0, "phase": "up"}]})", "events[0]: finger 0 goes up but is not down"},
      {R"({"events": [)" + down + "," + down + "]}", "events[1]: finger 0 goes down but is down already"},
      {R"({"events": [)" + down + R"(, {"frame": 2, "finger": 0, "phase": "cancel", "x": 1, "y": 1}]})",
       "events[1]: a cancelled touch has no position"},
      {R"({"events": [{"frame": 1, "screen": [100, 0]}]})", "events[0].screen[1]: is 0, outside 1 to 16384"},
      {event(R"("key")", deep), "/events/0/key/0/0/0"},
      {event(R"("finger": 0, "phase")", deep), "nested deeper than 64 levels"},
      {event(R"("window")", deep), "nested deeper than 64 levels"},
      {event(R"("key")", "[[[[1]]]]"), "events[0].key: is a list, not \"back\""},
      {event(R"("finger": 0, "phase": "down", "x": 1e400, "y")", "1"), "line 1, column 65: number overflow parsing '1e400'"},
      {R"({"frames": -1e400, "events": []})", "number overflow parsing '-1e400'"},
      {event(R"("finger": 0, "phase": "down", "y": 1, "x")", "1" + std::string(400, '0')), "number overflow parsing '1000"},
      {event(R"("key")", '"' + huge + '"'), "events[0].key: is \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\"..., not \"back\""},
      {event('"' + huge + '"', "1"), "has an unknown field \"kkkk"},
      {event(R"("key")", '"' + huge), "is not JSON: syntax error"},
      {R"({"events": [], "events": []})", "duplicate key \"events\""},
  };
  for (const Row& r : rows) {
    // Cut to 200 characters because some scripts here run to megabytes and a failure would print
    // them.
    SCOPED_TRACE(r.script.substr(0, 200));
    const std::string what = error(r.script);
    // rfind with position 0 matches at the start alone, so this asks that the message begin with
    // the path and a colon.
    EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
    EXPECT_NE(what.find(r.message), std::string::npos) << what;
    // The executable passes such a message on as a single line of its error output, which a later
    // test counts.
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    // The limit leaves 400 characters beside the path, so a message quoting a long name or value
    // in full fails here. The printed text is cut as well.
    EXPECT_LT(what.size(), file.string().size() + 400) << what.substr(0, 1000);
  }
  // The last row left a script at this path; with it gone, the same path serves as the missing
  // file.
  fs::remove(file);
  try {
    arcade::readInputScript(file);
    ADD_FAILURE() << "a missing file was read";
  } catch (const arcade::InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be opened"), std::string::npos) << e.what();
  }
}

TEST_F(ScriptFile, AWrittenScriptReadsBackAsItWas) {
  InputScript s;
  s.width = 540;
  s.height = 960;
  s.frames = 99;
  // Leaves the kind at its default, which is therefore the touch kind. The position is optional
  // because a lift may omit it and a cancel must.
  auto touch = [](int64_t frame, int finger, ScriptEvent::Phase phase, std::optional<engine::Vec2> at) {
    ScriptEvent e;
    e.frame = frame;
    e.finger = finger;
    e.phase = phase;
    e.position = at;
    return e;
  };
  // The reader checks the sequence too, so it has to be legal: frames do not decrease (3, 4, 4, 5,
  // 6, 7, 8, 8) and a finger is down before it moves, lifts or is cancelled. Finger 1 comes and
  // goes while finger 0 is held.
  s.events.push_back(touch(3, 0, ScriptEvent::Phase::Down, engine::Vec2(270.5f, 400.5f)));
  // Neither 0.1 nor 0.001 is exact in binary, so these coordinates come back equal only if the
  // writer keeps enough digits.
  s.events.push_back(touch(4, 0, ScriptEvent::Phase::Move, engine::Vec2(0.1f, 1e-3f)));
  s.events.push_back(touch(4, 1, ScriptEvent::Phase::Down, engine::Vec2(3, 4)));
  s.events.push_back(touch(5, 1, ScriptEvent::Phase::Cancel, std::nullopt));
  s.events.push_back(touch(6, 0, ScriptEvent::Phase::Up, std::nullopt));
  ScriptEvent key;
  key.frame = 7;
  key.kind = ScriptEvent::Kind::Key;
  key.key = "back";
  s.events.push_back(key);
  ScriptEvent focus;
  focus.frame = 8;
  focus.kind = ScriptEvent::Kind::Window;
  focus.window = ScriptEvent::WindowChange::Minimised;
  s.events.push_back(focus);
  ScriptEvent screen;
  screen.frame = 8;
  screen.kind = ScriptEvent::Kind::Screen;
  screen.width = 720;
  screen.height = 1280;
  s.events.push_back(screen);

  arcade::writeInputScript(file, s);
  const InputScript r = arcade::readInputScript(file);
  EXPECT_EQ(r.width, 540);
  EXPECT_EQ(r.height, 960);
  EXPECT_EQ(r.frames, 99);
  // Fatal on a mismatch, since the loop indexes both lists by the length of the first.
  ASSERT_EQ(r.events.size(), s.events.size());
  for (size_t i = 0; i < s.events.size(); ++i) {
    SCOPED_TRACE(i);
    // Every field is compared for every kind of event, so those a kind does not use must come back
    // at their defaults, not as leftovers of a neighbouring entry.
    const ScriptEvent &a = s.events[i], &b = r.events[i];
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.finger, b.finger);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.position, b.position);  // exactly: a replay puts the finger where it was
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.window, b.window);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
  }
  EXPECT_THROW(arcade::writeInputScript("/nonexistent-folder/script.json", s), std::runtime_error);
}

// Played through the session headless: the screen takes the script's size, a tap at a
// button's place in screenshot pixels presses it, and the back key returns to the launcher.
TEST_F(ScriptFile, APlayedScriptTapsWhereItSaysOnTheScriptsScreenAndGoesBack) {
  arcade_test::PlayerView view("Launcher");
  // The launcher's "Stone Shooter" button: its centre 190 canvas units above the middle of a
  // 1080 x 1920 reference; on a 540 x 960 screen from the top: (270, 385).
  write(R"({"screen": [540, 960], "events": [
    {"frame": 2, "finger": 3, "phase": "down", "x": 270, "y": 385},
    {"frame": 3, "finger": 3, "phase": "up"},
    {"frame": 40, "key": "back"}]})");
  // Filled by the subscription below, made after the view opened the launcher, so that first scene
  // is not in the list.
  std::vector<std::string> scenes;
  const auto loads = view.app().onSceneLoaded([&](engine::Scene& scene) { scenes.push_back(scene.name()); });
  // On a screen half the reference width the 190 units are 95 pixels, and 960 / 2 - 95 gives the
  // script's y of 385. With its last event on frame 40 the script lasts 41 frames, 0 to 40.
  view.play(file);
  view.frames(2);
  // The handler holds a reference to the local list, which is destroyed before the view, so it is
  // detached while both still exist.
  view.app().unsubscribe(loads);
  EXPECT_EQ(view.app().time().frameCount(), 41u + 2u);
  EXPECT_EQ(view.app().get<engine::Screen>().width(), 540);
  EXPECT_EQ(view.app().get<engine::Screen>().height(), 960);
  EXPECT_EQ(scenes, (std::vector<std::string>{"StoneShooter", "Launcher"}));
}

// A cancel ends the touch as a lift does: the same finger may go down again, and the frames see
// it land, be taken away and land anew where the script says.
TEST_F(ScriptFile, ACancelledFingerGoesDownAgain) {
  arcade_test::PlayerView view("Launcher");
  write(R"({"screen": [540, 960], "events": [
    {"frame": 1, "finger": 0, "phase": "down", "x": 10, "y": 950},
    {"frame": 2, "finger": 0, "phase": "cancel"},
    {"frame": 3, "finger": 0, "phase": "down", "x": 50, "y": 950},
    {"frame": 4, "finger": 0, "phase": "up"}]})");
  arcade::ScriptPlayer player(view.app(), arcade::readInputScript(file), nullptr, true);
  std::vector<std::pair<engine::TouchPhase, float>> seen;
  // The last event is on frame 4, so five frames run. beforeFrame has to come first in each turn,
  // for the frame that follows to see that frame's events.
  for (int64_t i = 0; i < player.length(); ++i) {
    player.beforeFrame();
    view.frames(1);
    // On frame 0 no finger has landed and the lookup gives null, so five frames leave four
    // entries.
    if (const engine::Touch* t = view.app().get<engine::Input>().findTouch(0)) seen.emplace_back(t->phase, t->position.x);
  }
  using engine::TouchPhase;
  // The cancel and the lift carry no position in the script; the touch keeps the x where it last
  // was, 10 and then 50.
  EXPECT_EQ(seen, (std::vector<std::pair<TouchPhase, float>>{
                      {TouchPhase::Began, 10.f}, {TouchPhase::Canceled, 10.f}, {TouchPhase::Began, 50.f}, {TouchPhase::Ended, 50.f}}));
  EXPECT_EQ(player.unplayed(), 0u);
}

// Through the executable: a bad script, a path that is no script file (a FIFO would wait for a
// writer forever), a recording target that is no file or a --record with no window stop the run
// at once with one line and status 2 before anything is opened (no settings file appears).
TEST_F(ScriptFile, TheExecutableRefusesABadScriptAndARecordingWithoutAWindow) {
  const fs::path settings = fs::temp_directory_path() / ("input_script_settings_" + std::to_string(::getpid()) + ".db");
  const fs::path fifo = fs::temp_directory_path() / ("input_script_fifo_" + std::to_string(::getpid()));
  // Fatal, because without the FIFO the rows that name it would meet a missing path and test
  // something else.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  write(R"({"events": [{"frame": 3, "finger": 0, "phase": "up"}]})");
  // Taking both variables from the child's environment leaves it no X11 or Wayland display, even
  // when the tests run on a desktop.
  const arcade_test::Launch noDisplay{.unset = {"DISPLAY", "WAYLAND_DISPLAY"}};
  const std::string never = (fs::temp_directory_path() / "never.json").string();
  // The rows with a bad recording target also run without a display, yet expect the complaint
  // about the target: that check comes before the one for a display.
  struct Row {
    arcade_test::Launch launch;
    std::vector<std::string> args;
    std::string message;
  } rows[] = {
      {{}, {"--headless", "--input", file.string()}, file.string() + ": events[0]: finger 0 goes up but is not down"},
      {{}, {"--headless", "--input", "/nonexistent/script.json"}, "--input"},
      {{}, {"--headless", "--input", fifo.string()}, fifo.string() + ": is a FIFO, not an input script"},
      {{}, {"--headless", "--input", "/dev/zero"}, "/dev/zero: is a character device, not an input script"},
      {{}, {"--headless", "--input", fs::temp_directory_path().string()}, "--input"},
      {noDisplay, {"--record", never}, "--record needs a window, and there is no display here"},
      {noDisplay, {"--record", fifo.string()}, "--record " + fifo.string() + ": a FIFO is there, not an input script"},
      {noDisplay, {"--record", fs::temp_directory_path().string()}, "a folder is there, not an input script"},
      {noDisplay, {"--record", "/dev/null"}, "a character device is there"},
      {noDisplay, {"--record", "/nonexistent/x.json"}, "--record /nonexistent/x.json: its folder does not exist"},
      {{}, {"--headless", "--record", "x.json"}, "--headless excludes --record"},
      {{}, {"--input", file.string(), "--record", "x.json"}, "excludes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.args));
    std::vector<std::string> args = r.args;
    // Each run is given a settings path that does not exist, so a file found there afterwards
    // shows that the run got too far.
    args.insert(args.end(), {"--settings", settings.string()});
    arcade_test::Process run(ARCADE_EXE, args, r.launch);
    EXPECT_EQ(run.finish(), 2);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(settings));
  }
  EXPECT_FALSE(fs::exists(never));
  // TearDown removes the script alone, so the FIFO is cleared here. The checks in the loop are not
  // fatal, so a failing row does not skip this.
  fs::remove(fifo);
}

// Taps faster than frames wait for later frames: the run the script sets (one past its last
// event) ends before the last ones and says so in one line; with frames enough they all play.
TEST_F(ScriptFile, TheRunTellsOfTheScriptsEventsItEndedBeforePlaying) {
  write(R"({"events": [
    {"frame": 0, "finger": 0, "phase": "down", "x": 5, "y": 5}, {"frame": 0, "finger": 0, "phase": "up"},
    {"frame": 0, "finger": 0, "phase": "down", "x": 5, "y": 5}, {"frame": 0, "finger": 0, "phase": "up"},
    {"frame": 1, "finger": 1, "phase": "down", "x": 5, "y": 5}, {"frame": 1, "finger": 1, "phase": "up"}]})");
  // The counts fit one change per finger a frame. Frame 0 plays finger 0's first down, leaving 5
  // of 6. Frame 1 plays its lift and finger 1's down, leaving 3, where the default run of two
  // frames ends. Frame 2 plays finger 0's second down and finger 1's lift, and frame 3 the last
  // lift, so four frames are enough.
  struct Row {
    std::vector<std::string> frames;
    std::string said;
  } rows[] = {
      {{}, "arcade: the run ended before 3 of the input script's events were played"},
      {{"--frames", "1"}, "arcade: the run ended before 5 of the input script's events were played"},
      {{"--frames", "4"}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.frames));
    std::vector<std::string> args{"--headless", "--memory-store", "--scene", "Launcher", "--input", file.string()};
    args.insert(args.end(), r.frames.begin(), r.frames.end());
    arcade_test::Process run(ARCADE_EXE, args);
    // Events left over are reported but do not make the run fail: the status stays 0.
    EXPECT_EQ(run.finish(), 0) << run.err;
    if (r.said.empty()) {
      // Nothing at all may be written to the error output when every event was played.
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.rfind(r.said, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

}  // namespace
