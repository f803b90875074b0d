#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "support/window_system.h"
#include "shell/sections.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace fs = std::filesystem;

namespace shelltest {
namespace {

bool g_widgets = false;

[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_shell", &g_widgets));

const char* kConfigSys =
    "REM scratch workstation\r\n"
    "SET PATH=C:\\KORVO;C:\\SOCKSNA;C:\\GATEWAY;C:\\VELTRO;C:\\TARBO;\r\n"
    "SET DPATH=C:\\KORVO;\r\n";

}  // namespace

bool have_widgets() { return g_widgets; }

void ShellWorkstation::SetUp() {
  char tmpl[] = "/tmp/dv-shell-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  fs::create_directories(root_ + "/C/VELTRO");
  for (const char* v : {"KORVO_BOOT_DRIVE", "KORVO_PROGRAM", "KORVO_CWD", "KORVO_FAULTS", "KORVO_ANSWERS"})
    ::unsetenv(v);
  ::setenv("KORVO_ROOT", root_.c_str(), 1);
  put("C:\\CONFIG.SYS", kConfigSys);
  reinit();
  dv::shell::reset_program_state();
  dv::notebook::components() = dv::shell::default_components();
  dv::shell::unattended_actions() = dv::shell::default_unattended_actions();
  dv::bin_directory = dv::program_directory(files::program_path());
  win::script_answers({});
  win::clear_message_box_log();
  win::reset_beep_count();
}

void ShellWorkstation::TearDown() {
  dv::close_main_window();
  dv::DestroyHelpInstance();
  win::process_pending();
  win::script_answers({});
  dv::shell::reset_program_state();
  dv::notebook::components() = dv::shell::default_components();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string ShellWorkstation::host(const std::string& ws) const {
  std::string p = root_ + "/" + std::string(1, ws[0]);
  for (size_t i = 2; i < ws.size(); ++i) p += ws[i] == '\\' ? '/' : ws[i];
  return p;
}

void ShellWorkstation::put(const std::string& ws, const std::string& bytes) const {
  fs::create_directories(fs::path(host(ws)).parent_path());
  std::ofstream f(host(ws), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ShellWorkstation::install(const std::vector<std::string>& programs) const {
  for (const std::string& p : programs) put(p, "");
}

void ShellWorkstation::reinit() const {
  std::string err;
  ASSERT_TRUE(files::init_workstation(&err)) << err;
}

void ShellWorkstation::put_help_library() const {
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(std::string(DEVADODU_SOURCE_DIR) + "/src/resources/help"))
    if (e.path().extension() == ".hlp") sources.push_back(e.path());
  std::sort(sources.begin(), sources.end());
  std::string text;
  for (const fs::path& p : sources) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    text += s.str();
    if (!text.empty() && text.back() != '\n') text += '\n';
  }
  put("C:\\VELTRO\\DEVADODU.HLP", text);
}

bool scan(const std::vector<std::string>& args) {
  dv::shell::reset_program_state();
  return dv::scan_command_line(args) == dv::ScanResult::ok;
}

}  // namespace shelltest
