#pragma once
// A process a test starts and waits for: the executable under test with its arguments passed
// as they are, one by one, with no shell between (a path may hold spaces or quotes), and its
// output and errors read to the end when it finishes.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace arcade_test {

// How the process is started besides its arguments.
struct Launch {
  std::vector<std::string> set{};    // "NAME=value": added to (or replacing in) the environment
  std::vector<std::string> unset{};  // names left out of the environment
  std::optional<std::filesystem::path> stdoutFile{};  // its output goes to this file, not to `out`
  bool closedStdout = false;                          // it starts with no output at all
  std::filesystem::path workingFolder{};              // empty: this process's
};

class Process {
 public:
  Process(const std::string& exe, const std::vector<std::string>& args, const Launch& launch = {}) {
    std::array<int, 2> outPipe{-1, -1}, errPipe{-1, -1};
    if (::pipe2(outPipe.data(), O_CLOEXEC) != 0) return;
    if (::pipe2(errPipe.data(), O_CLOEXEC) != 0) {
      closeAll(outPipe);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.closedStdout)
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    else if (launch.stdoutFile)
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, launch.stdoutFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
      posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (!launch.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.workingFolder.c_str());

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool dropped = false;
      for (const std::string& u : launch.unset) dropped |= u == name;
      for (const std::string& s : launch.set) dropped |= s.substr(0, s.find('=')) == name;
      if (!dropped) env.push_back(entry);
    }
    env.insert(env.end(), launch.set.begin(), launch.set.end());

    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A name without a slash is looked up on the PATH, as a shell would.
    if (posix_spawnp(&pid_, exe.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (pid_ > 0) finish();
    closeFds();
  }
  bool started() const { return pid_ > 0; }
  // Reads its output and errors to the end and waits for it: the exit status (-1 when it did not
  // exit, or did not start).
  int finish() {
    if (pid_ <= 0) return status_;
    std::array<char, 4096> buf{};
    std::array<pollfd, 2> fds{pollfd{out_, POLLIN, 0}, pollfd{err_, POLLIN, 0}};
    std::array<std::string*, 2> into{&out, &err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
        if (n > 0) {
          into[i]->append(buf.data(), static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
        }
      }
    }
    out_ = err_ = -1;
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
  }
  std::string out, err;

 private:
  static void closeAll(std::array<int, 2>& fds) {
    for (int& fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void closeFds() {
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
    out_ = err_ = -1;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
};

// A program run to its end: its exit status (-1 when it could not start or did not exit), its
// output and its errors.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// `argv[0]` is the program (looked up on the PATH unless it holds a slash).
inline ProgramRun runProgram(const std::vector<std::string>& argv, const Launch& launch = {}) {
  if (argv.empty()) return {};
  Process p(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), launch);
  if (!p.started()) return {-1, "", argv[0] + ": could not be started"};
  const int status = p.finish();
  return {status, std::move(p.out), std::move(p.err)};
}

// Whether `name` is a program on the PATH.
inline bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  for (size_t at = 0; at <= folders.size();) {
    const size_t end = std::min(folders.find(':', at), folders.size());
    const std::string folder = folders.substr(at, end - at);
    if (!folder.empty() && ::access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace arcade_test
