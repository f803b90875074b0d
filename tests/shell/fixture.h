#pragma once
// A scratch workstation for the shell tests: a temporary KORVO_ROOT with drive C, whose
// CONFIG.SYS lists the PATH the installed checks search, and fresh program state (flags,
// tables, controller entries, message boxes) for every test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class ShellWorkstation : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& ws) const;  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  void put(const std::string& ws, const std::string& bytes) const;
  // Empty program files, e.g. {"C:\SOCKSNA\QXMAP.EXE"}.
  void install(const std::vector<std::string>& programs) const;
  // Re-reads the workstation (after files or KORVO_* variables changed).
  void reinit() const;
  // The help library the build makes, from the sources, in the program's directory.
  void put_help_library() const;

  std::string root_;
};

// Runs `args` through the command-line scan on fresh flags.
bool scan(const std::vector<std::string>& args);

}  // namespace shelltest
