// The help facility: its tables and library formats, creating the instance from the
// workstation's library, and which panel F1 and the keys help show.
#include <QTextBrowser>

#include "platform/files/files.h"
#include "platform/window/help.h"
#include "window_test_env.h"

namespace wt {
namespace {

// parse_tables returns 0 on success, otherwise the number, counted from 1, of the first line it
// cannot read. Comment lines, blank lines and trailing spaces are accepted, as the good input
// shows.
TEST(HelpTables, RowsOfBothKindsAndTheFirstBadLine) {
  help::Tables t;
  EXPECT_EQ(help::parse_tables("# table one\nhelp 2501 1000\n\nsub 1000 2411 2411\nsub 1000 2412 2411  \n", t), 0);
  EXPECT_EQ(t.subtable_of(2501), 1000);
  // Both lookups answer 0 for an id with no row, so 0 cannot also be a real id; the row "help 0 5"
  // is refused below.
  EXPECT_EQ(t.subtable_of(2502), 0);
  EXPECT_EQ(t.panel_of(1000, 2412), 2411);  // a group shares its first control's panel
  EXPECT_EQ(t.panel_of(1000, 9), 0);
  const std::pair<const char*, int> bad[] = {
      {"help 1\n", 1}, {"help 1 2 3\n", 1}, {"sub 1 2\n", 1}, {"help 0 5\n", 1},
      {"help 1 2\nhelpx 1 2\n", 2}, {"sub 1 2 x\n", 1}, {"help 12a 3\n", 1},
  };
  for (auto [text, line] : bad) {
    help::Tables u;
    EXPECT_EQ(help::parse_tables(text, u), line) << text;
  }
}

TEST(HelpLibrary, PanelsParagraphsAndListsWithFaultsByLine) {
  help::Library lib;
  const char* text =
      ".# DEVADODU help\n"
      "\n"
      ".panel 2411 IP address\n"
      "Type the workstation's\n"
      "IP address.\n"
      "\n"
      "- one item\n"
      "  continued\n"
      "- two <b>\n"
      ".panel 10 Keys\n"
      "Tab moves on.\n";
  ASSERT_EQ(help::parse_library(text, lib), 0);
  ASSERT_EQ(lib.panels.size(), 2u);
  const help::Panel* p = lib.find(2411);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title, "IP address");
  // Three blocks come from six lines of text: two source lines joined by a space into one
  // paragraph, an item that takes in its indented continuation, and a second item.
  ASSERT_EQ(p->body.size(), 3u);
  EXPECT_EQ(p->body[0].text, "Type the workstation's IP address.");
  EXPECT_TRUE(p->body[1].list_item);
  EXPECT_EQ(p->body[1].text, "one item continued");
  // Neighbouring items share one list element, and the angle brackets of "<b>" are escaped, so
  // library text cannot act as markup.
  EXPECT_EQ(help::panel_html(*p),
            "<h2>IP address</h2><p>Type the workstation's IP address.</p><ul><li>one item continued</li>"
            "<li>two &lt;b&gt;</li></ul>");
  const std::pair<const char*, int> bad[] = {
      {"text before\n.panel 1 A\n", 1}, {".panel x A\n", 1}, {".panel 1\n", 1},
      {".panel 1 A\n.panel 1 B\n", 2}, {".panelx 1 A\n", 1}, {"\n.# only comments\n", 3},
  };
  for (auto [t, line] : bad) {
    help::Library l;
    EXPECT_EQ(help::parse_library(t, l), line) << t;
  }
}

// There is a panel for the dialog, for field 61 and for the keys, but none for field 62, which the
// F1 test relies on.
const char* kLibrary =
    ".panel 91600 Help test dialog\nThe dialog.\n"
    ".panel 61 The first field\nType it.\n"
    ".panel 10 Keys help\nThe keys.\n";

const char* kDialog =
    "DIALOG 91600 \"Help test\" 0 0 120 50 FRAME VISIBLE\n"
    "ENTRY 61 \"\" 4 4 60 10\n"
    "ENTRY 62 \"\" 4 18 60 10\n"
    "END\n";

win::Result keys_help_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  if (m == win::msg_query_keys_help) return 10;
  return win::default_dialog_proc(w, m, p1, p2);
}

// The table ties dialog 91600 to subtable 7000, where only control 61 has a row. Control 62 is
// left out so that F1 there has to fall back to the dialog's panel.
class Help : public HelpTest {
 protected:
  Help() : HelpTest("help 91600 7000\nsub 7000 61 61\n") {}
};

TEST_F(Help, TheInstanceIsMadeFromTheWorkstationsLibrary) {
  // The steps build on each other: with the file absent no instance is left behind, while a file
  // without panels leaves one that has to be destroyed before the next attempt.
  EXPECT_EQ(help::create_instance("Veltro Configuration Help", "C:\\VELTRO\\DEVADODU.HLP"), help::CreateStatus::not_found);
  EXPECT_FALSE(help::has_instance());
  ws_.put("C:\\VELTRO\\DEVADODU.HLP", "no panel here\n");
  EXPECT_EQ(help::create_instance("Veltro Configuration Help", "C:\\VELTRO\\DEVADODU.HLP"), help::CreateStatus::error);
  EXPECT_TRUE(help::has_instance());  // it exists and reports the error; the caller destroys it
  help::destroy_instance();
  EXPECT_FALSE(help::has_instance());
  ws_.put("C:\\VELTRO\\DEVADODU.HLP", kLibrary);
  // The path is given in lower case although the file was stored in upper case, so the lookup must
  // ignore case.
  EXPECT_EQ(help::create_instance("Veltro Configuration Help", "c:\\veltro\\devadodu.hlp"), help::CreateStatus::created);
  ASSERT_NE(help::library(), nullptr);
  EXPECT_EQ(help::library()->panels.size(), 3u);
}

TEST_F(Help, F1ShowsTheFieldsPanelElseTheDialogsAndKeysHelpAsksTheDialog) {
  ws_.put("C:\\VELTRO\\DEVADODU.HLP", kLibrary);
  ASSERT_EQ(help::create_instance("Veltro Configuration Help", "C:\\VELTRO\\DEVADODU.HLP"), help::CreateStatus::created);
  win::Window d = load(91600, kDialog, keys_help_proc);
  ASSERT_NE(d, 0u);
  activate(d);
  win::Window f1 = win::window_from_id(d, 61), f2 = win::window_from_id(d, 62);
  win::set_focus(f1);
  press(f1, win::vk_f1);
  EXPECT_EQ(help::last_panel(), 61);
  EXPECT_TRUE(help::help_window_visible());
  QTextBrowser* browser = nullptr;
  // The help window has no handle here, so it is found as the top-level widget that contains a
  // text browser. The pointer is used again at the end, so the same browser must serve the later
  // panels.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = w->findChild<QTextBrowser*>()) browser = b;
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->accessibleName(), "The first field");
  EXPECT_TRUE(browser->toPlainText().contains("Type it."));
  win::set_focus(f2);
  press(f2, win::vk_f1);
  EXPECT_EQ(help::last_panel(), 91600);  // no panel of its own: the dialog's extended help
  EXPECT_EQ(help::show_keys_help(), 10);
  EXPECT_EQ(help::last_panel(), 10);
  // The call returns false but still changes the window's text, which then names the missing
  // number.
  EXPECT_FALSE(help::show_panel(4242));  // no such panel: the window says so
  EXPECT_TRUE(browser->toPlainText().contains("4242"));
}

}  // namespace
}  // namespace wt
