#pragma once
// A process a test starts and waits for: the executable under test, run as scripts run it.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace arcade_test {

// A command started with its output piped here, read to the end when it finishes.
class Process {
 public:
  // `environment`: assignments put before the command ("NAME=value ...").
  Process(const std::string& exe, const std::string& args, const std::string& environment = "") {
    const std::string cmd = environment + " " + exe + " " + args + " 2>" + err_.string();
    pipe_ = ::popen(cmd.c_str(), "r");
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (pipe_) finish();
    std::filesystem::remove(err_);
  }
  bool started() const { return pipe_ != nullptr; }
  // Waits for the end; the exit status (-1 when it did not exit).
  int finish() {
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe_)) > 0) out.append(buf.data(), n);
    const int raw = ::pclose(pipe_);
    pipe_ = nullptr;
    if (FILE* e = std::fopen(err_.c_str(), "rb")) {
      while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) err.append(buf.data(), n);
      std::fclose(e);
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string out, err;

 private:
  std::filesystem::path err_ = std::filesystem::temp_directory_path() /
                               ("arcade_test_err_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  FILE* pipe_ = nullptr;
};

}  // namespace arcade_test
