#pragma once
// Runs the built program as a separate process with a chosen environment and collects what
// it says, and snapshots a workstation tree to tell whether a run changed anything.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/workstation.h"

namespace bbshell {

struct Outcome {
  int exit_code = -1;  // 128 + signal when killed; -1 when it had to be stopped
  std::string out, err;
};

// `env` changes the inherited environment: a value sets a variable, nothing unsets it.
// A run still going after a minute is stopped (a hung run fails the test, it does not hang it).
Outcome run_program(const std::vector<std::string>& args,
                    const std::map<std::string, std::optional<std::string>>& env);
// The same with another copy of the program, at the host path `program`.
Outcome run_program_at(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::optional<std::string>>& env);

// Every file and directory under `host_dir` with its bytes, permission bits and change time.
std::map<std::string, std::string> snapshot(const std::string& host_dir);

// A host file's bytes, "<missing>" when it cannot be read (files outside the workstation;
// DemoCopy reads and writes those inside it).
std::string slurp(const std::string& host);

// A scratch copy of the demo workstation (the scratch workstation of every layer) with the
// help library in its program directory.
class DemoCopy {
 public:
  DemoCopy();
  const std::string& root() const { return ws_.root(); }
  std::string host(const std::string& ws) const { return ws_.host(ws); }  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  std::string get(const std::string& ws) const { return ws_.get(ws).value_or("<missing>"); }
  void put(const std::string& ws, const std::string& bytes) const { ws_.put(ws, bytes); }

 private:
  testsupport::ScratchRoot ws_{""};
};

}  // namespace bbshell
