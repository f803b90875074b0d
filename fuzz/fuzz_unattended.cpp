// libFuzzer target for the whole unattended /XCIDSIP path: the response-file reader and the
// CONFIG.SYS writer together, on a scratch workstation, through the file layer's rewrite. The
// input is a response file and a CONFIG.SYS, in that order, separated by a line "====" (without
// one, the whole input is the response file and CONFIG.SYS is a fixed one).
//
// Properties, after every run:
//  - the run ends normally (a run that ended the program would be a finding too);
//  - the numbered backup is the old CONFIG.SYS byte for byte;
//  - every statement the settings want is in the new CONFIG.SYS exactly as the writer spells it;
//  - every line of the old file that is no SNA over TCP/IP statement is in the new one, in order;
//  - the new file ends with CR LF, and nothing is left behind (no temporary).
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/parser.h"
#include "fuzz_support.h"
#include "files/peltoutil.h"
#include "notebook/globals.h"
#include "shell/devadodu.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "response/unattended.h"
#include "sip/sipcid.h"
#include "sip/sipini.h"

namespace {

namespace fs = std::filesystem;

using fuzz::check;
using fuzz::fail;
using fuzz::read_host;
using fuzz::write_host;

std::string g_drive;  // host directory of drive C:

// Lines as the writer reads them: CR LF or LF ends a line.
std::vector<std::string> lines_of(const std::string& bytes) { return fuzz::split_lines(bytes).lines; }

// Whether a line is one of the nine statements, as the writer matches them.
bool is_statement(const std::string& line) {
  std::string canonical = line + "\n";
  dv::normalize_line(canonical);
  return dv::sip_match_statement(canonical) >= 0;
}

const char* kConfig =
    "REM fixed CONFIG.SYS\r\nSET PATH=C:\\KORVO;C:\\VELTRO\r\nSET SNASUFFIX=OLD.EXAMPLE\r\n"
    "DEVICE=C:\\KORVO\\BOOT\\X.SYS\r\nset  connwait_secs = 9\r\nSET TCPWAIT_MINS=3\r\nSET TCPWAIT_MINS=4\r\nlast line";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A power failure is no concern here; waiting for the disk would make every run slow.
  g_drive = fuzz::start_workstation({{"KORVO_SYNC", "0"}});
  fs::create_directories(g_drive + "/CID");
  win::initialize(win::Mode::headless);
  // An unattended run of the SNA over TCP/IP response file that every input is written to.
  dv::scan_command_line({"/XCIDSIP", "C:\\CID\\F.RSP"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string rsp = input, old = kConfig;
  if (size_t sep = input.find("\n====\n"); sep != std::string::npos) {
    rsp = input.substr(0, sep + 1);
    old = input.substr(sep + 6);
  }
  for (auto& e : fs::directory_iterator(g_drive))
    if (!e.is_directory()) fs::remove(e.path());
  write_host(g_drive + "/CID/F.RSP", rsp);
  write_host(g_drive + "/CONFIG.SYS", old);

  dv::sip_data.reset();
  dv::devar_unattended_run();
  const dv::SipSettings& s = *dv::sip_data;

  check(read_host(g_drive + "/CONFIG.BK1") == old, "the backup is the old CONFIG.SYS");
  const std::string now = read_host(g_drive + "/CONFIG.SYS");
  const std::vector<std::string> new_lines = lines_of(now);
  for (const auto& st : dv::sip_statements()) {
    const std::string& value = dv::sip_field(s, st.var);
    if (value.empty()) continue;
    bool found = false;
    for (const auto& l : new_lines) found = found || l == std::string(st.prefix) + value;
    check(found, "a wanted statement is in the new CONFIG.SYS");
  }
  // The old lines that are no statements, in order, as a subsequence of the new lines.
  size_t at = 0;
  for (const auto& l : lines_of(old)) {
    if (is_statement(l)) continue;
    while (at < new_lines.size() && new_lines[at] != l) ++at;
    check(at < new_lines.size(), "an old line that is no statement is kept, in order");
    ++at;
  }
  check(now.empty() || (now.size() >= 2 && now.compare(now.size() - 2, 2, "\r\n") == 0), "the file ends with CR LF");
  for (auto& e : fs::directory_iterator(g_drive))
    check(e.path().filename().string().rfind(".dv-", 0) != 0, "no temporary is left");
  return 0;
}
