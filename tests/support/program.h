#pragma once
// The built program run as a separate process, for the tests that see it from outside: its
// exit code and what it says on standard output and error. DV_TEST_PROGRAM names another
// build of the program to run instead (to see the tests fail on a program without a fix).
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Outcome {
  int exit_code = -1;  // 128 + signal when killed; -1 when it had to be stopped
  std::string out, err;
};

// Changes to a run's environment: a value sets a variable, nothing unsets it.
using Env = std::map<std::string, std::optional<std::string>>;

struct Launch {
  std::vector<std::string> args;
  Env env;
  // Starts from the test's environment without KORVO_*, DISPLAY and WAYLAND_DISPLAY, so the
  // run sees only the settings `env` gives it; else from the whole of it.
  bool clean_env = false;
  std::string program;       // a host path; empty: program_path()
  std::optional<uid_t> uid;  // run as this user (and its group `gid`), for a test run as root
  gid_t gid = 0;
};

// The path of the program the tests run.
std::string program_path();

// A run going on; standard input is /dev/null. A run still going a minute after it started
// is stopped when waited for (a hung run fails the test, it does not hang it).
class Running {
 public:
  explicit Running(const Launch& l);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  Running(Running&& o) noexcept;
  pid_t pid() const { return pid_; }
  Outcome wait();  // once

 private:
  pid_t pid_ = -1;
  std::string dir_;  // where its standard output and error go
  std::chrono::steady_clock::time_point started_;
};

Outcome run(const Launch& l);

// What a shell command (another tool: GNU diff, sha256sum, python3) prints on standard output.
std::string command_output(const std::string& shell_command);

}  // namespace testsupport
