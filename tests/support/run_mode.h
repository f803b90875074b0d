#pragma once
// The run mode for tests: as the scan of a command line gives it, or with one of its parts
// changed the way a test needs it.
#include <string>
#include <utility>
#include <vector>

#include "notebook/runmode.h"
#include "shell/devadodu.h"
#include "shell/sections.h"

namespace testsupport {

// The run mode the scan of `args` gives, on a run without switches. false when an unattended
// switch lacks its file name.
inline bool use_switches(const std::vector<std::string>& args) {
  dv::register_switch_table(dv::shell::switch_table());
  dv::reset_run_mode();
  return dv::scan_command_line(args) == dv::ScanResult::ok;
}

// The run as it is, interactive or not (a test of what a component does either way).
inline void set_interactive(bool interactive) {
  dv::RunMode m = dv::run_mode();
  m.interactive = interactive;
  dv::set_run_mode(std::move(m));
}

// The run as it is, reading the response file `name`.
inline void set_response_file_name(std::string name) {
  dv::RunMode m = dv::run_mode();
  m.response_file_name = std::move(name);
  dv::set_run_mode(std::move(m));
}

}  // namespace testsupport
