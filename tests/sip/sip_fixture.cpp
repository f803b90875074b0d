#include "shell/sections.h"
#include "sip/sip_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/window/window.h"
#include "support/window_system.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "sip/sippages.h"

namespace fs = std::filesystem;

namespace siptest {
namespace {

bool g_widgets = false;

// The pages need real widgets (offscreen); the CONFIG.SYS tests run the same either way, and
// answer every message box they cause through scripted answers.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_sip", &g_widgets));

}  // namespace

bool have_widgets() { return g_widgets; }

void SipWorkstation::SetUp() {
  char tmpl[] = "/tmp/siptest-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  fs::create_directories(root_ + "/C/VELTRO");
  setenv("KORVO_ROOT", root_.c_str(), 1);
  unsetenv("KORVO_BOOT_DRIVE");
  unsetenv("KORVO_PROGRAM");
  unsetenv("KORVO_ANSWERS");
  unsetenv("KORVO_FAULTS");
  unsetenv("KORVO_CWD");
  std::string error;
  ASSERT_TRUE(files::init_workstation(&error)) << error;
  files::clear_faults();
  dv::shell::reset_program_state();
  dv::sip_data.reset();
  dv::BackupWritten = false;
  win::clear_message_box_log();
  win::script_answers({});
  win::reset_beep_count();
}

void SipWorkstation::TearDown() {
  dv::sip_data.reset();
  win::script_answers({});
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string SipWorkstation::host(const std::string& ws) const {
  std::string rel = ws.substr(3);
  for (char& c : rel)
    if (c == '\\') c = '/';
  return root_ + "/" + ws.substr(0, 1) + "/" + rel;
}

void SipWorkstation::put(const std::string& ws, const std::string& bytes) const {
  fs::create_directories(fs::path(host(ws)).parent_path());
  std::ofstream(host(ws), std::ios::binary) << bytes;
}

std::string SipWorkstation::get(const std::string& ws) const {
  std::ifstream in(host(ws), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SipWorkstation::present(const std::string& ws) const { return fs::exists(host(ws)); }

std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace siptest
