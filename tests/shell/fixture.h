#pragma once
// The shell tests' workstation: the scratch workstation of every layer (drive C) with the
// program's directory C:\VELTRO and a CONFIG.SYS whose PATH the installed checks search, and
// fresh program state (flags, tables, controller entries) for every test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/workstation_fixture.h"

namespace shelltest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class ShellWorkstation : public testsupport::WorkstationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Empty program files, e.g. {"C:\SOCKSNA\QXMAP.EXE"}.
  void install(const std::vector<std::string>& programs) const;
  // The help library the build makes, from the sources, in the program's directory.
  void put_help_library() const;
};

// The shell's workstation laid as the demo workstation, with the help library, for the tests
// that open the notebook of all three components; they need the widgets.
class DemoWorkstation : public ShellWorkstation {
 protected:
  void SetUp() override;
};

// Runs `args` through the command-line scan on fresh flags.
bool scan(const std::vector<std::string>& args);

}  // namespace shelltest
