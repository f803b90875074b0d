// The help of the response-file page: every control a user can reach on dialog 2725 has its
// panel in the help library as the build makes it, the buttons of a choice share one, and the
// page's Help button shows the page's own panel.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/window/dialog_template.h"
#include "platform/window/help.h"
#include "response/cidpage.h"
#include "support/help_library.h"

namespace {

using win::detail::Kind;

bool reachable(Kind k) {
  return k != Kind::ltext && k != Kind::rtext && k != Kind::ctext && k != Kind::groupbox;
}

TEST(CidHelp, EveryControlOfThePageHasItsPanel) {
  help::Library lib;
  ASSERT_EQ(help::parse_library(testsupport::help_library_text(), lib), 0);
  const help::Tables& t = help::program_tables();
  const int sub = t.subtable_of(dv::kCidPageDialog);
  EXPECT_EQ(sub, 1045);
  ASSERT_NE(lib.find(dv::kCidPageDialog), nullptr) << "the page's own panel";

  const std::string* text = win::detail::find_template_text(dv::kCidPageDialog);
  ASSERT_NE(text, nullptr);
  win::detail::DialogTemplate dlg;
  std::string error;
  ASSERT_TRUE(win::detail::parse_dialog_template(*text, dlg, &error)) << error;
  int controls = 0;
  std::map<int, int> group_panel;  // panel of the group a radio button belongs to
  int group_first = 0;
  for (const auto& c : dlg.controls) {
    if (c.kind == Kind::radiobutton && c.group) group_first = c.id;
    if (!reachable(c.kind)) continue;
    ++controls;
    const int panel = t.panel_of(sub, c.id);
    EXPECT_NE(panel, 0) << "control " << c.id;
    EXPECT_NE(lib.find(panel), nullptr) << "control " << c.id << " panel " << panel;
    if (c.kind == Kind::radiobutton) {
      // The buttons of a group share the panel of its first button.
      EXPECT_EQ(panel, t.panel_of(sub, group_first)) << "control " << c.id;
      group_panel[group_first] = panel;
    }
  }
  EXPECT_EQ(controls, 20);        // name, four actions, five Yes/No pairs, two paths, three buttons
  EXPECT_EQ(group_panel.size(), 6u);  // the action and the five Yes/No questions
}

}  // namespace
