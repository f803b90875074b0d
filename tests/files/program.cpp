/*
 * Builds a scratch workstation for program runs and the matching texts that go in and should come
 * out. One statement table feeds both the response file and the expected CONFIG.SYS, so the two
 * agree for a given id. A test can launch a run with the first and pass the resulting content to
 * the checker, which recovers the id by regenerating the whole text.
 */
#include "program.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace filestest {
namespace {

// The statements of a response file of ours, in CONFIG.SYS order, and their response keywords.
struct Statement {
  const char* prefix;
  const char* keyword;
  const char* value;  // "" for the id
};
// Row order fixes the output order in both generators, and the divisor 9 in sip_config is the row
// count.
constexpr Statement kStatements[] = {
    {"SET SNASUFFIX=", "DevarSNANetname", "NET.EXAMPLE"},
    {"SET CRITICAL_WS=", "DevarCriticalWS", "YES"},
    {"SET CONNWAIT_SECS=", "DevarConwaitSecs", ""},
    {"SET CONN_RETRY_SECS=", "DevarConretrySecs", "600"},
    {"SET MPTN_WELL_KNOWN_PORT=", "DevarMPTNWKPort", "397"},
    {"SET TCPWAIT_MINS=", "DevarTCPWaitMins", "20"},
    {"SET UNACKED_DG_RETRY_SECS=", "DevarUnackedSecs", "30"},
    {"SET UNSENT_DG_RETRY_SECS=", "DevarUnsentSecs", "3"},
    {"SET INACTIVITY_TIMER_SECS=", "DevarInactTimer", "120"},
};

}  // namespace

ProgramWorkstation::ProgramWorkstation() {
  ws_.make_dir("C:\\CID");
  // Runs as another user need to reach the tree and write in drive C.
  ::chmod(ws_.root().c_str(), 0755);
}

void ProgramWorkstation::clear() const {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(host("C:\\"))) {
    if (e.path().filename() == "CID") continue;
    // Removing a directory's contents needs owner access to it, so that is restored first.
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(e.path(), ec);
  }
}

testsupport::Launch ProgramWorkstation::sip_run(const std::string& rsp, const std::map<std::string, std::string>& env) const {
  testsupport::Launch l;
  l.args = {"/XCIDSIP", "C:\\CID\\" + rsp};
  l.clean_env = true;
  l.env.insert(env.begin(), env.end());
  // Assigned after the insert, so a KORVO_ROOT in `env` cannot replace this workstation's root.
  l.env["KORVO_ROOT"] = root();
  return l;
}

std::string sip_response(int id) {
  std::string r = "FILE = C:\\VELTRO\r\nCFGUPDATE = AUTO\r\n";
  for (const auto& s : kStatements) r += std::string(s.keyword) + " = " + (*s.value ? s.value : std::to_string(id)) + "\r\n";
  return r;
}

std::string sip_config(int id, int lines) {
  std::string c;
  const int step = lines / 9;
  size_t next = 0;
  for (int i = 0; i < lines; ++i) {
    // Each statement goes mid-slot: with 40 lines step is 4, so they precede fillers 2, 6, 10 and
    // so on to 34.
    if (next < std::size(kStatements) && i == static_cast<int>(next) * step + step / 2) {
      const auto& s = kStatements[next++];
      c += std::string(s.prefix) + (*s.value ? s.value : std::to_string(id)) + "\r\n";
    }
    char buf[96];
    if (i % 3 == 0) std::snprintf(buf, sizeof buf, "DEVICE=C:\\KORVO\\BOOT\\DRIVER%03d.SYS /P:%d\r\n", i, i);
    else if (i % 3 == 1) std::snprintf(buf, sizeof buf, "SET VAR%03d=C:\\KORVO\\DIR%03d;C:\\VELTRO\r\n", i, i);
    else std::snprintf(buf, sizeof buf, "REM line %d of the workstation configuration\r\n", i);
    c += buf;
  }
  // Below nine lines step is 0 and the loop places at most the first statement; the rest are
  // appended here.
  for (; next < std::size(kStatements); ++next) {
    const auto& s = kStatements[next];
    c += std::string(s.prefix) + (*s.value ? s.value : std::to_string(id)) + "\r\n";
  }
  return c;
}

int sip_config_id(const std::string& content, int lines) {
  const std::string key = "SET CONNWAIT_SECS=";
  size_t at = content.find(key);
  if (at == std::string::npos) return -1;
  int id = std::atoi(content.c_str() + at + key.size());
  // The number alone proves little, so every byte must match; `lines` must equal the count used to
  // generate the content.
  return content == sip_config(id, lines) ? id : -1;
}

}  // namespace filestest
