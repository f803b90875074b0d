#pragma once
// The built program run as separate processes on a scratch workstation (support/program.h),
// for the tests of safe rewriting across processes: unattended /XCIDSIP runs, several at once,
// with chosen faults, answers and delays, some as another user.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/program.h"
#include "support/workstation.h"

namespace filestest {

// The scratch workstation of every layer for program runs: drive C with C:\CID, the
// workstation's files laid out by the test, the tree open to other users so that a run as
// another user reaches it.
class ProgramWorkstation {
 public:
  ProgramWorkstation();

  const std::string& root() const { return ws_.root(); }
  std::string host(std::string_view ws) const { return ws_.host(ws); }  // "C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS
  void put(std::string_view ws, std::string_view bytes) const { ws_.put(ws, bytes); }
  std::string get(std::string_view ws) const { return ws_.get(ws).value_or("<missing>"); }
  bool present(std::string_view ws) const { return ws_.present(ws); }
  // Names in a workstation directory, sorted, with the writers' temporaries when `temps`.
  std::vector<std::string> listing(std::string_view ws_dir, bool temps = false) const {
    return ws_.listing(ws_dir, temps);
  }
  // Removes everything on drive C but C:\CID.
  void clear() const;

  // An unattended /XCIDSIP run on this workstation with the response file C:\CID\<rsp>; the run
  // sees no KORVO_* settings of the test's but its root and `env`.
  testsupport::Launch sip_run(const std::string& rsp, const std::map<std::string, std::string>& env = {}) const;

 private:
  testsupport::ScratchRoot ws_{"C"};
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
