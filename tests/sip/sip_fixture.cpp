#include "shell/sections.h"
#include "sip/sip_fixture.h"

#include "support/window_system.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "sip/sippages.h"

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
  testsupport::WorkstationTest::SetUp();
  ws().make_dir("C:\\VELTRO");
  reinit();
  dv::shell::reset_program_state();
  dv::sip_data.reset();
  dv::BackupWritten = false;
}

void SipWorkstation::TearDown() {
  dv::sip_data.reset();
  testsupport::WorkstationTest::TearDown();
}

std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace siptest
