#include "frontend/window_runner.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

extern char** environ;

// The display's client libraries that SDL loads keep a few process-wide buffers (the message
// bus connection, X resource caches) that are never freed; the leak checker of sanitizer
// builds is told to expect them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXext.so\nleak:libXi.so\nleak:libXcursor.so\n"
         "leak:libXrandr.so\nleak:libxkbcommon.so\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:dri.so\n"
         "leak:libglapi\nleak:libLLVM\nleak:libstdc++.so\n";
}

namespace frontend::test {
namespace {

// A virtual display for the whole suite: the one in $DISPLAY when it works, else an Xvfb
// server started here (and stopped at the end) when Xvfb is installed.
class VirtualDisplay {
 public:
  static VirtualDisplay& get() {
    static VirtualDisplay d;
    return d;
  }
  const std::string& problem() const { return problem_; }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    // SDL unloads the display libraries when its video stops; kept loaded, their few
    // process-wide buffers stay attributable to them (see the suppressions above).
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXss.so.1",
                            "libXfixes.so.3", "libxkbcommon.so.0", "libX11-xcb.so.1", "libGL.so.1", "libGLX.so.0",
                            "libGLX_mesa.so.0", "libGLdispatch.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    if (std::getenv("DISPLAY") && displayAvailable()) return;
    std::string server;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
      if (std::filesystem::exists(std::string(dir) + "/Xvfb")) server = std::string(dir) + "/Xvfb";
    if (server.empty()) {
      problem_ = "no display and Xvfb is not installed (scripts/deps.sh installs it)";
      return;
    }
    // Xvfb picks a free display number itself and writes it to the pipe, so test processes
    // running side by side each get their own server.
    int fds[2];
    if (pipe(fds) != 0) {
      problem_ = "no pipe for Xvfb";
      return;
    }
    std::vector<std::string> args = {server, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1280x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, server.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      problem_ = "Xvfb could not be started";
      return;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
      char buf[16];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!number.empty()) {
      setenv("DISPLAY", (":" + number).c_str(), 1);
      if (displayAvailable()) return;
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    problem_ = "Xvfb did not start a usable display";
  }

  pid_t pid_ = -1;
  std::string problem_;
};

struct Window : ::testing::Test {
  engine::Application app;
  int clicks = 0;
  std::vector<std::string> notes;

  void SetUp() override {
    if (!VirtualDisplay::get().problem().empty()) GTEST_SKIP() << VirtualDisplay::get().problem();
    app.log().setConsole(false);
    engine::installUi(app);
    engine::SceneObject& cam = app.createObject("Main Camera");
    cam.setTag(engine::Camera::kMainCameraTag);
    cam.addComponent<engine::Camera>().setOrthographic(true);
    engine::SceneObject& canvas = app.createObject("Canvas", nullptr, true);
    canvas.addComponent<engine::Canvas>();
    // A 200 x 100 button in the middle of the window.
    engine::SceneObject& button = app.createObject("Button", &canvas, true);
    button.rectTransform()->setSizeDelta({200, 100});
    button.addComponent<engine::Image>().setColor({0.9f, 0.4f, 0.2f, 1});
    button.addComponent<engine::Button>().onClick.addListener([this] { ++clicks; });
    app.onFocus([this](bool on) { notes.push_back(on ? "focus" : "blur"); });
    app.onPause([this](bool on) { notes.push_back(on ? "pause" : "resume"); });
  }

  static void push(SDL_Window* w, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void pushWindow(SDL_Window* w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(Window, ClicksOnAButtonRunItsCallbackAndMissesDoNot) {
  WindowRunner runner(app);
  EXPECT_EQ(runner.run(3), 3);
  int w = 0, h = 0;
  SDL_GetWindowSize(runner.window(), &w, &h);
  ASSERT_GT(w, 0);
  EXPECT_GT(h, w);  // portrait

  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  runner.run(2);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2 + 3, h / 2 + 3);
  runner.run(2);
  EXPECT_EQ(clicks, 1);

  push(runner.window(), SDL_MOUSEBUTTONDOWN, w / 2, h / 2 + 120);  // below the button
  runner.run(1);
  push(runner.window(), SDL_MOUSEBUTTONUP, w / 2, h / 2 + 120);
  runner.run(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Window, F3ShowsTheFrameCostAndHidesItAgain) {
  // Every frame "allocates" three times, as a counter of the executable's would say.
  static uint64_t counted = 0;
  FrameOverlay::countAllocationsWith(+[] { return counted += 3; });
  WindowRunner runner(app);
  runner.run(1);
  EXPECT_FALSE(runner.overlay().shown());
  auto pressF3 = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(runner.window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F3;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  pressF3();
  runner.run(45);  // past the half second the figures are averaged over
  FrameOverlay::countAllocationsWith(nullptr);
  EXPECT_TRUE(runner.overlay().shown());
  const std::string line = runner.overlay().line();
  EXPECT_EQ(line.rfind("frame ", 0), 0u) << line;
  EXPECT_NE(line.find(" fps"), std::string::npos) << line;
  // frameStarted and frameEnded each read the counter once: three a frame between them.
  EXPECT_NE(line.find("3.0 allocations/frame"), std::string::npos) << line;
  pressF3();
  runner.run(1);
  EXPECT_FALSE(runner.overlay().shown());
}

TEST_F(Window, FocusMinimisingAndClosingReachTheApplication) {
  WindowRunner runner(app);
  runner.run(1);
  notes.clear();
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(runner.window(), SDL_WINDOWEVENT_FOCUS_GAINED);
  pushWindow(runner.window(), SDL_WINDOWEVENT_MINIMIZED);
  pushWindow(runner.window(), SDL_WINDOWEVENT_RESTORED);
  runner.run(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"blur", "focus", "pause", "resume"}));

  const uint64_t before = app.time().frameCount();
  pushWindow(runner.window(), SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(runner.run(100), 0);
  EXPECT_TRUE(runner.closed());
  EXPECT_EQ(app.time().frameCount(), before);
}

}  // namespace
}  // namespace frontend::test
