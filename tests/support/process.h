#pragma once
// A process a test starts and waits for: the executable under test with its arguments passed
// as they are, one by one, with no shell between (a path may hold spaces or quotes), and its
// output and errors read to the end when it finishes.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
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

}  // namespace arcade_test
