// The help of the SNA over TCP/IP pages: every dialog and control the help tables name has
// its panel in the help library, and the Help buttons' panels exist.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/help.h"
#include "sip/sippages.h"
#include "support/workstation.h"

namespace {

using testsupport::slurp;

TEST(SipHelp, EveryTableRowHasItsPanel) {
  help::Library lib;
  ASSERT_EQ(help::parse_library(slurp(std::string(DEVADODU_SOURCE_DIR) + "/src/resources/help/sip.hlp"), lib), 0);
  const help::Tables& t = help::program_tables();
  struct Page {
    int dialog, subtable;
    std::vector<int> controls;
  };
  const std::vector<int> buttons = {dv::ID_SIP_UNDO, dv::ID_SIP_DEFAULTS, dv::ID_SIP_HELP, dv::ID_SIP_SAVE};
  const Page pages[] = {
      {dv::kSipBasicDialog, 2002, {dv::ID_SIP_SUFFIX, dv::ID_SIP_CRIT_YES, dv::ID_SIP_CRIT_NO}},
      {dv::kSipAdvancedDialog, 2003, {dv::ID_SIP_PORT, dv::ID_SIP_TCPWAIT, dv::ID_SIP_CONNWAIT, dv::ID_SIP_CONNRETRY}},
      {dv::kSipContinuedDialog, 2020, {dv::ID_SIP_UNACKED, dv::ID_SIP_UNSENT, dv::ID_SIP_INACTIVITY}},
  };
  for (const Page& p : pages) {
    EXPECT_EQ(t.subtable_of(p.dialog), p.subtable) << p.dialog;
    EXPECT_NE(lib.find(p.dialog), nullptr) << "extended help of " << p.dialog;
    std::vector<int> controls = p.controls;
    controls.insert(controls.end(), buttons.begin(), buttons.end());
    for (int c : controls) {
      int panel = t.panel_of(p.subtable, c);
      EXPECT_NE(panel, 0) << p.dialog << " control " << c;
      EXPECT_NE(lib.find(panel), nullptr) << p.dialog << " control " << c << " panel " << panel;
    }
  }
  // The critical-workstation buttons are one group with one panel.
  EXPECT_EQ(t.panel_of(2002, dv::ID_SIP_CRIT_NO), t.panel_of(2002, dv::ID_SIP_CRIT_YES));
}

}  // namespace
