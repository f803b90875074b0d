// The three SNA over TCP/IP pages in the real notebook (offscreen Qt), filled by the real
// controller from the workstation's CONFIG.SYS: checks when a page is left, hints and limits,
// Defaults and Undo, and the end of the run through the close dialog.
#include <gtest/gtest.h>

#include <QPushButton>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/files/files.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "platform/window/records.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "sip/sip_fixture.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "support/help_library.h"
#include "support/keys.h"
#include "support/run_mode.h"

namespace siptest {
namespace {

const char* kConfig =
    "REM demo\r\n"
    "SET SNASUFFIX=OLD.DOM\r\n"
    "SET CRITICAL_WS=yes\r\n"
    "SET MPTN_WELL_KNOWN_PORT=2005\r\n"
    "SET CONN_RETRY_SECS=120\r\n"
    "REM end\r\n";

// Close-dialog buttons.
constexpr int kSaveAndExit = 28;
constexpr int kExitWithoutSaving = 1;

class SipNotebook : public SipWorkstation {
 protected:
  void SetUp() override {
    // Without widgets these tests would prove nothing: Qt must start on the offscreen platform.
    ASSERT_TRUE(have_widgets()) << "the pages are driven through Qt widgets, and Qt did not start";
    SipWorkstation::SetUp();
    put("C:\\CONFIG.SYS", kConfig);
    testsupport::put_help_library(ws());
    reinit();
    dv::shell::reset_program_state();
    testsupport::use_switches({"/SIP"});  // the SNA over TCP/IP pages whether installed or not
    dv::notebook::components() = dv::shell::default_components();
    dv::bin_directory = dv::program_directory(files::program_path());
    ASSERT_TRUE(dv::open_main_window());
    win::process_pending();
    for (int i = 0; i < 3; ++i) ASSERT_NE(dv::hwndPageSip[i], 0u) << i;
    win::reset_beep_count();
  }
  void TearDown() override {
    if (!have_widgets()) return;
    // A run left with unsaved faults says so at its end; that box must not wait for a user.
    win::script_answers({win::answer_ok, win::answer_ok});
    dv::close_main_window();
    dv::DestroyHelpInstance();
    win::process_pending();
    dv::shell::reset_program_state();
    SipWorkstation::TearDown();
  }

  win::Window page(int i) const { return dv::hwndPageSip[i]; }
  win::Window field(int i, int id) const { return win::window_from_id(page(i), id); }
  std::string text(int i, int id) const { return win::get_item_text(page(i), id, 300); }
  std::string status(int i) const { return win::nb_status_text(dv::hwndNotebook, dv::ulPageSipId[i]); }
  int top() const {
    win::PageId t = win::nb_top_page(dv::hwndNotebook);
    for (int i = 0; i < 3; ++i)
      if (dv::ulPageSipId[i] == t) return i;
    return -1;
  }
  // Turns as the user does: the controller checks the page left.
  void turn(int i) const { win::nb_turn_to_page(dv::hwndNotebook, dv::ulPageSipId[i], true); }

  // What the user types into a field that has the focus: its text replaced by `value`.
  void edit(int i, int id, const std::string& value) const {
    win::Window f = field(i, id);
    win::set_focus(f);
    win::set_text(f, value);  // typed, the filters would refuse some of the values the checks see
  }
  // Typed characters, as real key events on the field given the focus.
  void keys(int i, int id, const std::string& typed) const {
    win::Window f = field(i, id);
    win::set_focus(f);
    testsupport::type(f, typed);
  }
  static void click(win::Window dlg, int id) {
    QWidget* w = win::widget_of(win::window_from_id(dlg, id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
  }

  // Presses Save on page `i` and answers the close dialog with `button`. Returns whether the
  // run is ending; then the loop has taken the quit message.
  bool save(int i, int button) {
    bool shown = false;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      win::Window dlg = dv::close_dialog_window();
      if (dlg == 0) return;
      shown = true;
      click(dlg, button);
    });
    answer.start(0);
    click(page(i), dv::ID_SIP_SAVE);
    EXPECT_TRUE(shown) << "the close dialog was not shown";
    if (dv::closing) win::run_message_loop();
    return dv::closing;
  }
  // The end of the run: the pages are destroyed with the main window.
  void end_run() { dv::close_main_window(); }

  std::string message(int id) const { return dv::res::load_string(id); }
};

TEST_F(SipNotebook, PagesShowTheSettingsReadFromConfigSys) {
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), "OLD.DOM");
  EXPECT_EQ(win::checked(field(0, dv::ID_SIP_CRIT_YES)), 1);  // the workstation says YES
  EXPECT_EQ(win::checked(field(0, dv::ID_SIP_CRIT_NO)), 0);
  EXPECT_EQ(text(1, dv::ID_SIP_PORT), "2005");
  EXPECT_EQ(text(1, dv::ID_SIP_CONNRETRY), "120");
  EXPECT_EQ(text(1, dv::ID_SIP_TCPWAIT), "15");
  EXPECT_EQ(text(2, dv::ID_SIP_UNSENT), "3");
  EXPECT_EQ(win::text_limit(field(0, dv::ID_SIP_SUFFIX)), 237);
  EXPECT_EQ(win::text_limit(field(2, dv::ID_SIP_INACTIVITY)), 5);
  // The section page gives way to Basic, whose suffix field has the focus and shows its hint.
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(win::focus_window(), field(0, dv::ID_SIP_SUFFIX));
  EXPECT_EQ(status(0), "Enter the suffix for this domain.");
  EXPECT_FALSE(win::is_enabled(field(0, dv::ID_SIP_UNDO)));
  EXPECT_FALSE(dv::SIP_any_change);
}

struct LeaveCase {
  const char* name;
  int page;
  int id;
  std::string value;
  int message;  // 0: the page may be left
};

class SipLeave : public SipNotebook, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SipLeave, BadValueTurnsBackWithItsMessage) {
  const LeaveCase& c = GetParam();
  turn(c.page);
  ASSERT_EQ(top(), c.page);
  edit(c.page, c.id, c.value);
  int next = c.page == 2 ? 1 : c.page + 1;
  turn(next);
  if (c.message == 0) {
    EXPECT_EQ(top(), next) << status(c.page);
  } else {
    EXPECT_EQ(top(), c.page);
    EXPECT_EQ(status(c.page), message(c.message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SipLeave,
    ::testing::Values(
        LeaveCase{"SuffixValid", 0, dv::ID_SIP_SUFFIX, "A.B", 0},
        LeaveCase{"SuffixEmpty", 0, dv::ID_SIP_SUFFIX, "", 0},
        LeaveCase{"SuffixDigitFirst", 0, dv::ID_SIP_SUFFIX, "1A.B", 2126},
        LeaveCase{"SuffixPeriodLast", 0, dv::ID_SIP_SUFFIX, "AB.", 2127},
        LeaveCase{"SuffixNoPeriod", 0, dv::ID_SIP_SUFFIX, "AB", 2128},
        LeaveCase{"SuffixTwoPeriods", 0, dv::ID_SIP_SUFFIX, "A..B", 2129},
        LeaveCase{"SuffixSectionDigitFirst", 0, dv::ID_SIP_SUFFIX, "A.1B", 2126},
        LeaveCase{"SuffixSectionHyphenLast", 0, dv::ID_SIP_SUFFIX, "A-.B", 2127},
        LeaveCase{"SuffixSection64", 0, dv::ID_SIP_SUFFIX, "A." + std::string(64, 'C'), 2130},
        LeaveCase{"SuffixSection63", 0, dv::ID_SIP_SUFFIX, "A." + std::string(63, 'C'), 0},
        LeaveCase{"Port397", 1, dv::ID_SIP_PORT, "397", 0},
        LeaveCase{"Port2001", 1, dv::ID_SIP_PORT, "2001", 0},
        LeaveCase{"Port398", 1, dv::ID_SIP_PORT, "398", 2125},
        LeaveCase{"Port2000", 1, dv::ID_SIP_PORT, "2000", 2125},
        LeaveCase{"Port65536", 1, dv::ID_SIP_PORT, "65536", 2125},
        LeaveCase{"PortEmpty", 1, dv::ID_SIP_PORT, "", 0},
        LeaveCase{"TcpWaitZero", 1, dv::ID_SIP_TCPWAIT, "0", 2109},
        LeaveCase{"ConnWaitTooLarge", 1, dv::ID_SIP_CONNWAIT, "70000", 2102},
        LeaveCase{"ConnRetryEmpty", 1, dv::ID_SIP_CONNRETRY, "", 0},
        LeaveCase{"UnackedZero", 2, dv::ID_SIP_UNACKED, "0", 2112},
        LeaveCase{"UnsentTooLarge", 2, dv::ID_SIP_UNSENT, "65536", 2114},
        LeaveCase{"InactivityZero", 2, dv::ID_SIP_INACTIVITY, "0", 2120},
        LeaveCase{"InactivityMax", 2, dv::ID_SIP_INACTIVITY, "65535", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipNotebook, LeavingTakesThePageIntoTheSettings) {
  edit(0, dv::ID_SIP_SUFFIX, "");
  keys(0, dv::ID_SIP_SUFFIX, "new.dom");
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), "NEW.DOM");  // the filter upper-cases
  click(page(0), dv::ID_SIP_CRIT_NO);
  EXPECT_TRUE(dv::SIP_any_change);
  EXPECT_TRUE(win::is_enabled(field(0, dv::ID_SIP_UNDO)));
  turn(1);
  ASSERT_EQ(top(), 1);
  EXPECT_EQ(dv::sip_data->snasuffix, "NEW.DOM");
  EXPECT_EQ(dv::sip_data->critical_ws, "NO");
  // The Advanced page takes the focus on its first field with the hint.
  EXPECT_EQ(win::focus_window(), field(1, dv::ID_SIP_PORT));
  EXPECT_EQ(status(1), "Enter 397 or a number between 2001 and 65535.");
}

TEST_F(SipNotebook, TypingBeyondTheLimitBeepsAndSays) {
  struct Case {
    int page, id;
    std::string typed;
    size_t kept;
    const char* said;
  };
  const Case cases[] = {
      {0, dv::ID_SIP_SUFFIX, std::string(238, 'A'), 237, "You can't enter more than 237 characters in this field."},
      {2, dv::ID_SIP_UNSENT, "000001", 5, "You can't enter more than 5 characters in this field."},
  };
  for (const Case& c : cases) {
    turn(c.page);
    edit(c.page, c.id, "");
    win::reset_beep_count();
    keys(c.page, c.id, c.typed);
    EXPECT_EQ(text(c.page, c.id), c.typed.substr(0, c.kept));
    EXPECT_EQ(status(c.page), c.said);
    EXPECT_EQ(win::beep_count(), 1);
  }
}

TEST_F(SipNotebook, TheSuffixFieldTakesLettersPeriodAndHyphenInUpperCase) {
  turn(0);
  edit(0, dv::ID_SIP_SUFFIX, "");
  dv::SIP_any_change = false;
  win::reset_beep_count();
  keys(0, dv::ID_SIP_SUFFIX, "ab-c.1d");
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), "AB-C.D");
  EXPECT_EQ(status(0), "You can enter only A-Z, -, and . in this field.");
  EXPECT_EQ(win::beep_count(), 1);
  EXPECT_TRUE(dv::SIP_any_change);
  keys(0, dv::ID_SIP_SUFFIX, " ");
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), "AB-C.D");
  EXPECT_EQ(win::beep_count(), 2);
}

TEST_F(SipNotebook, DefaultsThenUndoOnAdvanced) {
  turn(1);
  edit(1, dv::ID_SIP_TCPWAIT, "44");
  click(page(1), dv::ID_SIP_DEFAULTS);
  EXPECT_EQ(text(1, dv::ID_SIP_PORT), "397");
  EXPECT_EQ(text(1, dv::ID_SIP_TCPWAIT), "15");
  EXPECT_EQ(text(1, dv::ID_SIP_CONNWAIT), "30");
  EXPECT_EQ(text(1, dv::ID_SIP_CONNRETRY), "300");
  // Not stored yet: the settings hold what the page showed before.
  EXPECT_EQ(dv::sip_data->tcpwait_mins, "44");
  EXPECT_TRUE(win::is_enabled(field(1, dv::ID_SIP_UNDO)));
  click(page(1), dv::ID_SIP_UNDO);
  EXPECT_EQ(text(1, dv::ID_SIP_PORT), "2005");
  EXPECT_EQ(text(1, dv::ID_SIP_TCPWAIT), "44");
  EXPECT_EQ(text(1, dv::ID_SIP_CONNRETRY), "120");
  EXPECT_FALSE(win::is_enabled(field(1, dv::ID_SIP_UNDO)));
}

TEST_F(SipNotebook, DefaultsOnBasicChecksNo) {
  click(page(0), dv::ID_SIP_DEFAULTS);
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), dv::kSipDefaultSuffix);
  EXPECT_EQ(win::checked(field(0, dv::ID_SIP_CRIT_NO)), 1);
  click(page(0), dv::ID_SIP_UNDO);
  EXPECT_EQ(text(0, dv::ID_SIP_SUFFIX), "OLD.DOM");
  EXPECT_EQ(win::checked(field(0, dv::ID_SIP_CRIT_YES)), 1);
}

TEST_F(SipNotebook, SaveWritesAndCompletesEmptyFields) {
  edit(0, dv::ID_SIP_SUFFIX, "NEW.DOM");
  turn(1);
  edit(1, dv::ID_SIP_CONNRETRY, "");
  EXPECT_TRUE(save(1, kSaveAndExit));
  end_run();
  EXPECT_EQ(get("C:\\CONFIG.SYS"),
            "REM demo\r\n"
            "SET SNASUFFIX=NEW.DOM\r\n"
            "SET CRITICAL_WS=YES\r\n"
            "SET MPTN_WELL_KNOWN_PORT=2005\r\n"
            "SET CONN_RETRY_SECS=300\r\n"
            "REM end\r\n"
            "SET CONNWAIT_SECS=30\r\n"
            "SET TCPWAIT_MINS=15\r\n"
            "SET UNACKED_DG_RETRY_SECS=30\r\n"
            "SET UNSENT_DG_RETRY_SECS=3\r\n"
            "SET INACTIVITY_TIMER_SECS=90\r\n");
  EXPECT_EQ(get("C:\\CONFIG.BK1"), kConfig);
}

TEST_F(SipNotebook, SaveWithAFaultyFieldKeepsTheNotebookOpen) {
  turn(1);
  edit(1, dv::ID_SIP_PORT, "398");
  EXPECT_FALSE(save(1, kSaveAndExit));
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(status(1), message(2125));
  EXPECT_EQ(dv::sip_data->mptn_well_known_port, "2005");  // the settings are as they were
  // Mended, the save goes through.
  edit(1, dv::ID_SIP_PORT, "2010");
  EXPECT_TRUE(save(1, kSaveAndExit));
  end_run();
  EXPECT_NE(get("C:\\CONFIG.SYS").find("SET MPTN_WELL_KNOWN_PORT=2010\r\n"), std::string::npos);
}

TEST_F(SipNotebook, SaveShowsTheFaultyPageWhenItIsNotOnTop) {
  // A value read from CONFIG.SYS that the pages refuse, on a page the user never left.
  dv::close_main_window();
  put("C:\\CONFIG.SYS", "SET INACTIVITY_TIMER_SECS=0\r\n");
  dv::shell::reset_program_state();
  testsupport::use_switches({"/SIP"});
  ASSERT_TRUE(dv::open_main_window());
  edit(0, dv::ID_SIP_SUFFIX, "NEW.DOM");
  EXPECT_FALSE(save(0, kSaveAndExit));
  EXPECT_EQ(top(), 2);
  EXPECT_EQ(status(2), message(2120));
  EXPECT_TRUE(save(2, kExitWithoutSaving));
  end_run();
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "SET INACTIVITY_TIMER_SECS=0\r\n");
}

TEST_F(SipNotebook, ExitWithoutSavingLeavesConfigSysUnchanged) {
  edit(0, dv::ID_SIP_SUFFIX, "NEW.DOM");
  turn(1);
  edit(1, dv::ID_SIP_TCPWAIT, "99");
  EXPECT_TRUE(save(1, kExitWithoutSaving));
  end_run();
  EXPECT_EQ(get("C:\\CONFIG.SYS"), kConfig);
  EXPECT_FALSE(present("C:\\CONFIG.BK1"));
}

TEST_F(SipNotebook, NothingChangedNothingWritten) {
  click(page(0), dv::ID_SIP_SAVE);  // no change: the run ends without the close dialog
  EXPECT_TRUE(dv::closing);
  win::run_message_loop();
  end_run();
  EXPECT_EQ(get("C:\\CONFIG.SYS"), kConfig);
  EXPECT_FALSE(present("C:\\CONFIG.BK1"));
}

TEST_F(SipNotebook, KeysAndHelp) {
  // Esc is swallowed: the page stays.
  win::Window f = field(0, dv::ID_SIP_SUFFIX);
  testsupport::press(f, win::vk_esc);
  EXPECT_TRUE(win::is_window(page(0)));
  EXPECT_EQ(top(), 0);
  // On the Basic page any other key that reaches the page puts the focus on the suffix.
  win::set_focus(field(0, dv::ID_SIP_CRIT_NO));
  win::KeyEvent k;
  k.flags = win::kc_virtualkey;
  k.vk = win::vk_down;
  auto [p1, p2] = win::encode_key(k);
  EXPECT_EQ(win::send_message(page(0), win::msg_key, p1, p2), 1);
  EXPECT_EQ(win::focus_window(), f);
  // Alt+Page Down turns the page as the notebook does it, through the leave check.
  win::KeyEvent alt_down;
  alt_down.flags = win::kc_virtualkey | win::kc_alt;
  alt_down.vk = win::vk_pagedown;
  auto [a1, a2] = win::encode_key(alt_down);
  win::send_message(f, win::msg_key, a1, a2);
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(win::focus_window(), field(1, dv::ID_SIP_PORT));
  // A turn refused by the leave check keeps the page; its message stays in the status line
  // and the focus goes to the faulty field with its text selected.
  win::set_text(field(1, dv::ID_SIP_PORT), "398");
  win::set_focus(field(1, dv::ID_SIP_CONNRETRY));
  win::send_message(field(1, dv::ID_SIP_CONNRETRY), win::msg_key, a1, a2);
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(win::focus_window(), field(1, dv::ID_SIP_PORT));
  EXPECT_EQ(win::nb_status_text(dv::hwndNotebook, dv::ulPageSipId[1]), dv::res::load_string(2125));
  EXPECT_EQ(win::get_selection(field(1, dv::ID_SIP_PORT)).start, 0);
  EXPECT_EQ(win::get_selection(field(1, dv::ID_SIP_PORT)).end, 3);
  win::set_text(field(1, dv::ID_SIP_PORT), "397");
  turn(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(win::send_message(page(i), win::msg_query_keys_help), 10);
  const int panels[3] = {12500, 12501, 12501};
  for (int i = 0; i < 3; ++i) {
    turn(i);
    click(page(i), dv::ID_SIP_HELP);
    EXPECT_EQ(help::last_panel(), panels[i]) << i;
  }
}

TEST_F(SipNotebook, PagesRenderOffscreen) {
  // One picture per page in the build directory (sip-basic.png, ...), to look at.
  const char* names[3] = {"sip-basic", "sip-advanced", "sip-advanced-2"};
  for (int i = 0; i < 3; ++i) {
    turn(i);
    win::process_pending();
    QWidget* w = win::widget_of(dv::hwndMainWindow);
    ASSERT_NE(w, nullptr);
    QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(DEVADODU_BUILD_DIR) + "/" + names[i] + ".png")));
    // The page's own widget is the one shown.
    QWidget* p = win::widget_of(page(i));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible()) << i;
  }
}

// What a keyboard user finds on the Basic page, with real Qt key events.
TEST_F(SipNotebook, KeyboardUsersReachEveryControlAndHelpOnTheBasicPage) {
  const win::Window suffix = field(0, dv::ID_SIP_SUFFIX);
  ASSERT_NE(win::widget_of(suffix), nullptr);
  win::set_focus(suffix);

  // F1 opens the focused field's help.
  testsupport::press(suffix, win::vk_f1);
  EXPECT_EQ(help::last_panel(), 2513);

  // Tab leaves the suffix field for the critical-workstation choice; Shift+Tab from the
  // suffix goes round to the last button of the page.
  testsupport::press(suffix, win::vk_tab);
  EXPECT_EQ(win::focus_window(), field(0, dv::ID_SIP_CRIT_YES));
  testsupport::press(suffix, win::vk_backtab, win::kc_shift);
  EXPECT_EQ(win::focus_window(), field(0, dv::ID_SIP_SAVE));
  // From the buttons on, the same order both ways.
  testsupport::press(field(0, dv::ID_SIP_SAVE), win::vk_tab);
  EXPECT_EQ(win::focus_window(), suffix);
  // QTest presses Shift on its own first, as a keyboard does.
  testsupport::press(field(0, dv::ID_SIP_CRIT_YES), win::vk_backtab, win::kc_shift);
  EXPECT_EQ(win::focus_window(), suffix);
  testsupport::press(field(0, dv::ID_SIP_CRIT_NO), win::vk_tab);
  EXPECT_EQ(win::focus_window(), field(0, dv::ID_SIP_DEFAULTS));  // Undo is off: nothing to undo
}

// A click on another page's tab with a faulty field: the page stays, its message stays in
// the status line and the faulty field has the focus with its text selected.
TEST_F(SipNotebook, ATabClickAwayFromAFaultyFieldKeepsTheUserOnIt) {
  turn(1);
  ASSERT_EQ(top(), 1);
  win::set_text(field(1, dv::ID_SIP_TCPWAIT), "0");
  win::set_focus(field(1, dv::ID_SIP_CONNRETRY));
  QWidget* nb = win::widget_of(dv::hwndNotebook);
  ASSERT_NE(nb, nullptr);
  QPushButton* basic_tab = nullptr;
  for (QPushButton* b : nb->findChildren<QPushButton*>())
    if (b->text() == "&Basic" && b->isVisible()) basic_tab = b;
  ASSERT_NE(basic_tab, nullptr);
  QTest::mouseClick(basic_tab, Qt::LeftButton);
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(win::focus_window(), field(1, dv::ID_SIP_TCPWAIT));
  EXPECT_EQ(status(1), dv::res::load_string(2109));
  EXPECT_EQ(win::get_selection(field(1, dv::ID_SIP_TCPWAIT)).end, 1);
}

TEST_F(SipNotebook, CursorKeysAloneAreNoChange) {
  const win::Window suffix = field(0, dv::ID_SIP_SUFFIX);
  ASSERT_NE(win::widget_of(suffix), nullptr);
  for (win::VKey k : {win::vk_left, win::vk_right, win::vk_home, win::vk_end}) testsupport::press(suffix, k);
  EXPECT_FALSE(dv::SIP_any_change);
  // A real edit is one.
  testsupport::type(suffix, "x");
  EXPECT_TRUE(dv::SIP_any_change);
}

}  // namespace
}  // namespace siptest
