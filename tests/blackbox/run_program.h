#pragma once
// Runs of the built program (support/program.h) with a chosen environment, and snapshots of a
// workstation tree to tell whether a run changed anything.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/workstation.h"

namespace bbshell {

using testsupport::Outcome;
using testsupport::slurp;

// The program at the host path `program` (empty: the built program); `env` changes the
// inherited environment: a value sets a variable, nothing unsets it.
inline Outcome run_program_at(const std::string& program, const std::vector<std::string>& args,
                              const testsupport::Env& env) {
  testsupport::Launch l;
  l.args = args;
  l.env = env;
  l.program = program;
  return testsupport::run(l);
}
inline Outcome run_program(const std::vector<std::string>& args, const testsupport::Env& env) {
  return run_program_at("", args, env);
}

// What --check finds for the run of `args`: the lines its report prints before its diffs.
inline std::string check_findings(const std::vector<std::string>& args, const testsupport::Env& env) {
  std::vector<std::string> checked = {"--check"};
  checked.insert(checked.end(), args.begin(), args.end());
  const std::string out = run_program(checked, env).out;
  std::string findings;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 4, "--- ") == 0) break;
    findings += out.substr(at, end - at);
    at = end;
  }
  return findings;
}

// Every file and directory under `host_dir` with its bytes, permission bits and change time.
std::map<std::string, std::string> snapshot(const std::string& host_dir);

// A scratch copy of the demo workstation (the scratch workstation of every layer) with the
// help library in its program directory.
class DemoCopy {
 public:
  DemoCopy();
  const std::string& root() const { return ws_.root(); }
  std::string host(const std::string& ws) const { return ws_.host(ws); }  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  std::string get(const std::string& ws) const { return ws_.get(ws).value_or("<missing>"); }
  void put(const std::string& ws, const std::string& bytes) const { ws_.put(ws, bytes); }
  void make_dir(const std::string& ws) const { ws_.make_dir(ws); }

 private:
  testsupport::ScratchRoot ws_{""};
};

}  // namespace bbshell
