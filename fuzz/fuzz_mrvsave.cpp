// libFuzzer target for the NetBEUI over SNA configuration: a workstation whose TARBO.INI,
// PROTOCOL.INI and ZEKLAN.INI are the input (three parts separated by the byte 0x1E), read as
// the unattended run reads it and saved twice. Any broken property aborts.
//
// Properties:
//  - reading gives a record within its limits (adapters 0 to 2, mode 0 to 3, every number in
//    the range of its TARBO.INI key or ZEKLAN.INI entry, texts within their fields);
//  - a file that could not be parsed is left byte for byte; every other file parses after the
//    save;
//  - a second read and save changes no file: what the first save wrote is what it reads back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "ini/protpars.h"
#include "netbeui/mrv_component.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "shell/devadodu.h"
#include "platform/window/window.h"
#include "platform/files/files.h"
#include "support/workstation.h"

namespace {

int g_stderr = -1;  // the real standard error; the run's message boxes go to /dev/null

[[noreturn]] void fail(const char* what) {
  dprintf(g_stderr, "property broken: %s\n", what);
  std::abort();
}
void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

std::string g_drive;  // host path of C:

std::string host(std::string_view rel) { return g_drive + "/" + std::string(rel); }

void put(std::string_view rel, std::string_view bytes) {
  std::ofstream(host(rel), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string get(std::string_view rel) {
  std::ifstream in(host(rel), std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool parses(const std::string& bytes) {
  dv::ProtocolIniFile model;
  return dv::ini_model::parse(bytes, model) == dv::ini_rc::ok;
}

const char* kIni[] = {"VELTRO/TARBO.INI", "ZEKCOM/PROTOCOL.INI", "ZEKLAN/ZEKLAN.INI"};
const char* kAll[] = {"VELTRO/TARBO.INI", "ZEKCOM/PROTOCOL.INI", "ZEKLAN/ZEKLAN.INI", "CONFIG.SYS", "STARTUP.CMD"};

void check_limits(const dv::Morvel_Data& d) {
  for (auto a : d.adapter) check(a <= 2, "adapter assignment");
  check(d.lan_requester_mode <= 3, "requester mode");
  check(d.connect_timeout >= 30 && d.connect_timeout <= 43200, "ConnectTimeout range");
  check(d.session_limit >= 8 && d.session_limit <= 32767, "SessionLimit range");
  check(d.ru_size >= 256 && d.ru_size <= 16384, "RUSize range");
  check(d.pacing_window >= 1 && d.pacing_window <= 63, "PacingWindow range");
  check(d.max_datagram_size >= 512 && d.max_datagram_size <= 30720, "MaxDatagramSize range");
  check(d.name_server_trace_level <= 200, "trace level range");
  check(d.backup_interval >= 1 && d.backup_interval <= 1440, "backup interval range");
  check(d.verification_interval >= 1 && d.verification_interval <= 168, "verification interval range");
  check(d.uncontacted_lu_timeout <= 60 && d.directory_refresh_interval <= 1440, "timeouts range");
  for (auto n : {d.native_sessions, d.native_ncbs, d.native_names, d.morvel_sessions, d.morvel_ncbs, d.morvel_names})
    check(n <= 240, "requester resources");
  check(d.central_services_lu_name.size() <= dv::kLuNameChars && d.mode_name.size() <= dv::kModeNameChars &&
            d.class_of_service.size() <= dv::kModeNameChars && d.administrator_keyword.size() <= dv::kAdministratorChars &&
            d.backup_directory.size() <= dv::kPathChars && d.native_netbios_path.size() <= dv::kPathChars &&
            d.veltro_netbios_path.size() <= dv::kPathChars,
        "text limits");
}

void run_once() {
  std::string err;
  check(files::init_workstation(&err), "workstation");  // CONFIG.SYS read again, with its DPATH
  dv::reset_globals();
  dv::reset_morvel_state();
  dv::scan_command_line({"/XCIDMRV", "C:\\CID\\MRV.RSP"});
  dv::Init_Morvel_Data(dv::morvel);
  dv::Read_MORVEL_Configuration_Data(win::kDesktop, dv::morvel);
  check_limits(dv::morvel);
  dv::Write_MORVEL_Configuration(win::kDesktop);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_stderr = ::dup(2);
  // Drive C: of a scratch workstation that lives as long as the process.
  static testsupport::ScratchRoot workstation("C");
  ::setenv("KORVO_SYNC", "0", 1);  // nothing to disk: the properties are about content
  g_drive = workstation.root() + "/C";
  for (const char* d : {"VELTRO", "VELTRO/CS", "ZEKCOM", "ZEKLAN"}) ::mkdir(host(d).c_str(), 0755);
  put("ZEKCOM/QUORL.EXE", "");
  put("VELTRO/CS/TARBOCS.EXE", "");
  win::initialize(win::Mode::headless);
  return 0;
}

// The message boxes of a run go to standard error; the fuzzer's own report must not drown.
struct QuietStderr {
  QuietStderr() {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(null);
  }
  ~QuietStderr() { ::dup2(g_stderr, 2); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietStderr quiet;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  for (int i = 0; i < 3; ++i) {
    size_t cut = i < 2 ? input.find('\x1e') : std::string_view::npos;
    parts[i] = std::string(input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
  }
  put("CONFIG.SYS", "SET DPATH=C:\\VELTRO;C:\\ZEKCOM;C:\\ZEKLAN;\r\nSET RESTARTOBJECTS=NO\r\nLIBPATH=.;\r\n");
  put("STARTUP.CMD", "@ECHO OFF\r\nNET START REQ\r\n");
  for (int i = 0; i < 3; ++i) put(kIni[i], parts[i]);

  run_once();
  std::map<std::string, std::string> first;
  for (int i = 0; i < 3; ++i) {
    std::string now = get(kIni[i]);
    if (!parses(parts[i])) check(now == parts[i], "a file that cannot be parsed is left as it was");
    else check(parses(now), "a saved INI file parses");
  }
  for (const char* f : kAll) first[f] = get(f);

  run_once();
  for (const char* f : kAll) {
    if (get(f) == first[f]) continue;
    dprintf(g_stderr, "%s after the first save:\n%s\nafter the second:\n%s\n", f, first[f].c_str(), get(f).c_str());
    fail("a second save changes nothing");
  }
  return 0;
}
