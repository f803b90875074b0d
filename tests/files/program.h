#pragma once
// The built program run as separate processes on a scratch workstation, for the tests of safe
// rewriting across processes: unattended /XCIDSIP runs, several at once, with chosen faults,
// answers and delays, some as another user. DV_TEST_PROGRAM names another build of the program
// to run instead (to see these tests fail on a program without the fixes).
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace filestest {

struct Outcome {
  int exit_code = -1;  // 128 + signal when killed
  std::string out, err;
};

// A run of the program; the environment is the test's without KORVO_*, DISPLAY and
// WAYLAND_DISPLAY, plus `env`.
struct Launch {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  std::optional<uid_t> uid;  // run as this user (and its group `gid`), for a test run as root
  gid_t gid = 0;
};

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
};

Outcome run(const Launch& l);

// The path of the program these tests run.
std::string program_path();

// A scratch workstation for program runs: drive C with C:\CID, the workstation's files laid
// out by the test; removed with everything in it.
class ProgramWorkstation {
 public:
  ProgramWorkstation();
  ~ProgramWorkstation();
  ProgramWorkstation(const ProgramWorkstation&) = delete;
  ProgramWorkstation& operator=(const ProgramWorkstation&) = delete;

  const std::string& root() const { return root_; }
  std::string host(const std::string& ws) const;  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  void put(const std::string& ws, const std::string& bytes) const;
  std::string get(const std::string& ws) const;   // "<missing>" when absent
  bool present(const std::string& ws) const;
  // Names in a workstation directory, sorted, with the writers' temporaries when `temps`.
  std::vector<std::string> listing(const std::string& ws_dir, bool temps = false) const;
  // Removes everything on drive C but C:\CID.
  void clear() const;

  // An unattended /XCIDSIP run on this workstation with the response file C:\CID\<rsp>.
  Launch sip_run(const std::string& rsp, std::map<std::string, std::string> env = {}) const;

 private:
  std::string root_;
};

// The nine statements a response file of ours sets, with CONNWAIT_SECS standing for `id`.
std::string sip_response(int id);
// CONFIG.SYS around the nine statements: `lines` filler lines with the statements spread among
// them, as a run with sip_response(id) leaves it (id 0: the statements before any run).
std::string sip_config(int id, int lines = 40);
// The id of a CONFIG.SYS content sip_config made, or -1 when it is no such content (gutted,
// torn, or carrying other values).
int sip_config_id(const std::string& content, int lines = 40);

}  // namespace filestest
