#include "tests/support/virtual_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frontend/window_runner.h"

extern char** environ;

// The display's client libraries that SDL loads keep a few process-wide buffers (the message
// bus connection, X resource caches) that are never freed; the leak checker of sanitizer
// builds is told to expect them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXext.so\nleak:libXi.so\nleak:libXcursor.so\n"
         "leak:libXrandr.so\nleak:libxkbcommon.so\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:dri.so\n"
         "leak:libglapi\nleak:libLLVM\nleak:libstdc++.so\n";
}

namespace arcade_test {

VirtualDisplay& VirtualDisplay::get() {
  static VirtualDisplay d;
  return d;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

VirtualDisplay::VirtualDisplay() {
  // SDL unloads the display libraries when its video stops; kept loaded, their few
  // process-wide buffers stay attributable to them (see the suppressions at the top).
  for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXss.so.1",
                          "libXfixes.so.3", "libxkbcommon.so.0", "libX11-xcb.so.1", "libGL.so.1", "libGLX.so.0",
                          "libGLX_mesa.so.0", "libGLdispatch.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  if (std::getenv("DISPLAY") && frontend::displayAvailable()) return;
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
    if (frontend::displayAvailable()) return;
  }
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  problem_ = "Xvfb did not start a usable display";
}

}  // namespace arcade_test
