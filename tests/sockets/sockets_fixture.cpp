/*
 * Builds a throwaway workstation in a temporary directory for the socket tests and gives them
 * helpers to place and inspect files by their workstation paths. SetUp writes CONFIG.SYS,
 * initialises the file layer and resets the dv globals, then makes message boxes headless;
 * TearDown undoes this and deletes the tree. The file helpers all go through host(), which maps a
 * drive path into the tree.
 */
#include "sockets/sockets_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/devadodu.h"
#include "support/window_system.h"

namespace fs = std::filesystem;

namespace qlttest {
namespace {

// Stays false unless the WindowSystem environment, which is given its address, sets it.
bool g_widgets = false;

// Registered during static initialisation, before the tests run. gtest owns the object and deletes
// it, so the pointer is kept only to have an initialiser to run.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_sockets", &g_widgets));

const char* kConfigSys =
    "REM scratch workstation\r\n"
    "SET PATH=C:\\KORVO;C:\\SOCKSNA;C:\\GATEWAY;C:\\VELTRO;\r\n";

}  // namespace

bool have_widgets() { return g_widgets; }

void SocketsWorkstation::SetUp() {
  char tmpl[] = "/tmp/qlttest-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  fs::create_directories(root_ + "/C/VELTRO");
  fs::create_directories(root_ + "/C/SOCKSNA");
  setenv("KORVO_ROOT", root_.c_str(), 1);
  for (const char* v : {"KORVO_BOOT_DRIVE", "KORVO_PROGRAM", "KORVO_ANSWERS", "KORVO_FAULTS", "KORVO_CWD"}) unsetenv(v);
  put("C:\\CONFIG.SYS", kConfigSys);
  // Runs after KORVO_ROOT is set and CONFIG.SYS is written, so both are in place for the file
  // layer.
  reinit();
  files::clear_faults();
  dv::reset_globals();
  dv::reset_qlt_state();
  dv::bin_directory = "C:\\VELTRO";
  dv::quillet_bin_directory = "C:\\SOCKSNA\\";
  dv::init_qlt_data();
  // Files and models need no widgets: message boxes answer by themselves and are logged.
  win::initialize(win::Mode::headless);
  win::clear_message_box_log();
  win::script_answers({});
  win::reset_beep_count();
}

void SocketsWorkstation::TearDown() {
  dv::reset_qlt_state();
  files::clear_faults();
  win::script_answers({});
  // SetUp switched to headless; interactive mode is restored only where widgets are available.
  if (g_widgets) win::initialize(win::Mode::interactive);
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void SocketsWorkstation::reinit() const {
  std::string error;
  ASSERT_TRUE(files::init_workstation(&error)) << error;
}

// Expects a drive letter and a colon first: C:\SOCKSNA\A.LOG becomes root_ plus /C/SOCKSNA/A.LOG.
// The loop starts at 2 to skip the colon, and case is kept.
std::string SocketsWorkstation::host(const std::string& ws) const {
  std::string p = root_ + "/" + std::string(1, ws[0]);
  for (size_t i = 2; i < ws.size(); ++i) p += ws[i] == '\\' ? '/' : ws[i];
  return p;
}

void SocketsWorkstation::put(const std::string& ws, const std::string& bytes) const {
  fs::create_directories(fs::path(host(ws)).parent_path());
  std::ofstream(host(ws), std::ios::binary | std::ios::trunc) << bytes;
}

std::string SocketsWorkstation::get(const std::string& ws) const {
  std::ifstream in(host(ws), std::ios::binary);
  // A marker instead of an empty string, so a missing file can be told from an empty one.
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SocketsWorkstation::present(const std::string& ws) const { return fs::exists(host(ws)); }

// Creates the programs as empty files, then initialises the file layer again with them on disk.
void SocketsWorkstation::install(const std::vector<std::string>& programs) const {
  for (const std::string& p : programs) put(p, "");
  reinit();
}

std::string SocketsWorkstation::boxes() const {
  std::string all;
  for (const auto& b : win::message_box_log()) {
    if (!all.empty()) all += "\n---\n";
    all += b.text;
  }
  return all;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Adds a CR only where none precedes the LF, so text that already has CR LF passes unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Sets values away from the starting ones, such as 4096 instead of 8300 for the buffer and 120
// instead of 90 for the timeout, so a lost field shows.
dv::qlt_config filled_config() {
  dv::qlt_config c;
  c.ip_address = "10.67.12.5";
  c.address_mask = "255.255.0.0";
  c.network_name = "NORDNET";
  c.lu_template = "QXH3";
  c.remote_nodes = {{"10.68.0.0", "255.255.0.0", "NORDNET", "QXLB"}, {"192.168.4.0", "255.255.255.0", "LAB", "QL"}};
  c.trace_flags = 0x40 | 0x800;
  c.log_file = "C:\\SOCKSNA\\QUILLET.LOG";
  c.log_size = 200000;
  c.sessions = 40;
  c.default_mode = "#INTER";
  c.modes = {{21, "#BATCH"}, {23, "#INTER"}};
  c.llchain = 'Y';
  c.sendbuf = 4096;
  c.dgtimeout = 120;
  c.autostart = 'Y';
  return c;
}

}  // namespace qlttest
