/*
 * Gives the shell tests a scratch drive C and default program state, and undoes both around each
 * test. One window system serves the whole process and reports through a shared flag whether
 * widgets are available; the demo fixture asserts that flag before it builds on the plain one.
 */
#include "fixture.h"

#include "platform/files/files.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "support/help_library.h"
#include "support/window_system.h"
#include "shell/sections.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace shelltest {
namespace {

bool g_widgets = false;

// Registered during static initialisation; googletest owns the object and deletes it.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_shell", &g_widgets));

const char* kConfigSys =
    "REM scratch workstation\r\n"
    "SET PATH=C:\\KORVO;C:\\SOCKSNA;C:\\GATEWAY;C:\\VELTRO;C:\\TARBO;\r\n"
    "SET DPATH=C:\\KORVO;\r\n";

void reset_program_state() {
  dv::shell::reset_program_state();
  dv::notebook::components() = dv::shell::default_components();
  dv::shell::unattended_actions() = dv::shell::default_unattended_actions();
}

}  // namespace

bool have_widgets() { return g_widgets; }

void ShellWorkstation::SetUp() {
  testsupport::WorkstationTest::SetUp();
  ws().make_dir("C:\\VELTRO");
  put("C:\\CONFIG.SYS", kConfigSys);
  reinit();
  reset_program_state();
  dv::bin_directory = dv::program_directory(files::program_path());
}

void ShellWorkstation::TearDown() {
  dv::close_main_window();
  dv::DestroyHelpInstance();
  win::process_pending();
  // Comes after the window is closed and pending messages are handled, so code run by closing
  // still meets the test's own tables.
  reset_program_state();
  testsupport::WorkstationTest::TearDown();
}

void ShellWorkstation::install(const std::vector<std::string>& programs) const {
  for (const std::string& p : programs) put(p, "");
}

void ShellWorkstation::put_help_library() const { testsupport::put_help_library(ws()); }

void DemoWorkstation::SetUp() {
  // Without widgets these tests would prove nothing: Qt must start on the offscreen platform.
  ASSERT_TRUE(have_widgets()) << "needs widgets, and Qt did not start";
  ShellWorkstation::SetUp();
  ws().copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation");
  put_help_library();
  reinit();
}

// Skips the local reset, which would also overwrite section and action tables a test has set.
// {"/XCIDQLT"} alone returns false, yet its flags stay set.
bool scan(const std::vector<std::string>& args) {
  dv::shell::reset_program_state();
  return dv::scan_command_line(args) == dv::ScanResult::ok;
}

}  // namespace shelltest
