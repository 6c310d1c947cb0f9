#pragma once
// A program run to its end with its arguments passed as they are (no shell reads them, so paths
// holding spaces or quotes stay whole), in a chosen working folder, with variables added to the
// environment; its output and errors collected.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace arcade_test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it could not start or did not exit
  std::string out, err;
};

struct ProgramOptions {
  std::filesystem::path workingFolder;         // empty: this process's
  std::map<std::string, std::string> setEnv;   // added to (or replacing in) this environment
};

// `argv[0]` is looked up on the PATH unless it holds a slash.
inline ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {}) {
  ProgramRun run;
  if (argv.empty()) return run;
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("arcade_run_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(&run)));
  const std::string outFile = base.string() + ".out", errFile = base.string() + ".err";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!options.setEnv.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : options.setEnv) env.push_back(name + "=" + value);
  std::vector<std::string> arguments = argv;
  std::vector<char*> args, envp;
  for (std::string& a : arguments) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  } else {
    run.err = argv[0] + ": could not be started";
  }
  const auto slurp = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = slurp(outFile);
  run.err += slurp(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

// Whether `name` is a program on the PATH.
inline bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace arcade_test
