#pragma once
// A virtual display for a test executable: the one in $DISPLAY when it works, else an Xvfb
// server started on first use (and stopped at exit) when Xvfb is installed. It sets $DISPLAY,
// so windows opened here and processes started from here use it.

#include <sys/types.h>

#include <string>

namespace arcade_test {

class VirtualDisplay {
 public:
  static VirtualDisplay& get();
  // Why there is no display (empty when there is one).
  const std::string& problem() const { return problem_; }
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

 private:
  VirtualDisplay();

  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace arcade_test
