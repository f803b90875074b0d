// The Start options page and its second page, the trace options dialog, the Define modes
// page with its Add Mode dialog, and what the end of the run writes (or does not).
#include "sockets/pages_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "sockets/snaini.h"
#include "shell/devadodu.h"
#include "sockets/snapages.h"

namespace qlttest {
namespace {

using namespace dv;

// Works the Start options pages, the trace and Add Mode dialogs and the Define modes page as a
// user would, then looks at what the end of the run writes. SetUp opens the notebook with /QLT on
// a workstation that already has a start file and a CONFIG.SYS. Page edits go through `edit` and
// `click`; dialog steps are handed to `with_dialog` together with the click that brings the dialog
// up. Results are read from the pages, from `quillet`, and after `save` from the files and desktop
// objects.
class Options : public SocketsNotebook {
 protected:
  // The check keeps a test that the base fixture skipped from opening the notebook all the same.
  void SetUp() override {
    SocketsNotebook::SetUp();
    if (IsSkipped()) return;
    open({"/QLT"});
  }
  std::vector<std::string> trace_list() const { return list(kQltStartSlot, ID_QLT_TRACE_LIST); }
  // Opens the trace dialog from the Start options page and runs `body` in it.
  void trace_dialog(const std::function<void(win::Window)>& body) const {
    // The steps come first and the click that opens the dialog second. The steps have to close the
    // dialog themselves, with button 1 to accept or 2 to cancel.
    with_dialog(body, [&] { click(page(kQltStartSlot), ID_QLT_CHANGE_TRACE); });
  }
  // The option boxes have consecutive ids in the order of the trace bits, so a bit number is
  // enough to find its box: 6 is "Log to file".
  static win::Window box(win::Window dlg, int bit) { return win::window_from_id(dlg, ID_QLT_TRACE_OPTION + bit); }
  std::vector<std::string> modes() const { return list(kQltModesSlot, ID_QLT_MODE_LIST); }
  // Runs the Add Mode dialog from `button` of the modes page with a port and a mode typed.
  void add_mode(int button, const std::string& port, const std::string& mode) const {
    with_dialog(
        [&](win::Window dlg) {
          // New and Edit must both bring up this same dialog, so the helper serves either button.
          EXPECT_EQ(win::template_id(dlg), kQltAddModeDialog);
          win::set_item_text(dlg, ID_QLT_ADD_PORT, port);
          win::set_item_text(dlg, ID_QLT_ADD_MODE, mode);
          click(dlg, 1);
        },
        [&] { click(page(kQltModesSlot), button); });
  }
  void select_mode(int index) const {
    win::list_select(field(kQltModesSlot, ID_QLT_MODE_LIST), index, true);
    // The page is also sent the list's select notice, as a user's choice would cause it. Edit and
    // Delete then work on the chosen entry.
    win::send_message(page(kQltModesSlot), win::msg_control, win::control_param(ID_QLT_MODE_LIST, win::ln_select), 0);
  }
};

TEST_F(Options, TheStartOptionsShowTheStartLine) {
  turn(kQltStartSlot);
  EXPECT_EQ(top(), kQltStartSlot);
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_SESSIONS), "30");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_FILE), "C:\\SOCKSNA\\QUILLET.LOG");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_SIZE), "200000");
  EXPECT_EQ(trace_list(), std::vector<std::string>{"Log to file"});
  // Ten characters are just enough for 2147483648, the largest size accepted, and the five for the
  // sessions hold 32767.
  EXPECT_EQ(win::text_limit(field(kQltStartSlot, ID_QLT_LOG_SIZE)), 10);
  EXPECT_EQ(win::text_limit(field(kQltStartSlot, ID_QLT_SESSIONS)), 5);
  EXPECT_EQ(win::focus_window(), field(kQltStartSlot, ID_QLT_SESSIONS));
  EXPECT_EQ(status(kQltStartSlot), "Enter the maximum number of Sockets over SNA sessions.");
  turn(kQltSecondSlot);
  EXPECT_EQ(text(kQltSecondSlot, ID_QLT_SENDBUF), "8300");
  EXPECT_EQ(text(kQltSecondSlot, ID_QLT_DGTIMEOUT), "90");
  EXPECT_EQ(win::checked(field(kQltSecondSlot, ID_QLT_CHAIN_NO)), 1);
  EXPECT_EQ(status(kQltSecondSlot), "Enter a value between 55 and 32767.");
}

struct NumberCase {
  const char* what;
  int slot, id;
  const char* value;
  const char* message;  // "" when the page is left
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.what; }

class NumberLeave : public Options, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberLeave, OutOfRangeNumbersKeepTheUserOnThePage) {
  const NumberCase& c = GetParam();
  turn(kQltStartSlot);
  // The second page is reached by way of the first, as a user would do it, so the first page's own
  // checks must pass before the value under test is typed.
  if (c.slot == kQltSecondSlot) turn(kQltSecondSlot);
  edit(c.slot, c.id, c.value);
  turn(kQltModesSlot);
  if (*c.message == '\0') {
    EXPECT_EQ(top(), kQltModesSlot) << status(c.slot);
  } else {
    EXPECT_EQ(top(), c.slot);
    EXPECT_EQ(status(c.slot), c.message);
    // The focus goes back to the faulty field, so the user can correct it without searching the
    // page.
    EXPECT_EQ(win::focus_window(), field(c.slot, c.id));
  }
}

// The cases sit on both sides of the limits: 2 is refused and 3 accepted for sessions, 65536
// refused and 65535 accepted for the idle time. The log size may reach 2147483648, one more than a
// signed 32-bit number holds, so it must be read and compared in a wider or unsigned type.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberLeave,
    ::testing::Values(
        NumberCase{"sessions 32768", kQltStartSlot, ID_QLT_SESSIONS, "32768", "This value can't be larger than 32767."},
        NumberCase{"sessions 2", kQltStartSlot, ID_QLT_SESSIONS, "2", "This value must be at least 3."},
        NumberCase{"sessions 3", kQltStartSlot, ID_QLT_SESSIONS, "3", ""},
        NumberCase{"size 999", kQltStartSlot, ID_QLT_LOG_SIZE, "999", "This value must be at least 1000."},
        NumberCase{"size 2147483649", kQltStartSlot, ID_QLT_LOG_SIZE, "2147483649",
                   "This value can't be larger than 2147483648."},
        NumberCase{"size 2147483648", kQltStartSlot, ID_QLT_LOG_SIZE, "2147483648", ""},
        NumberCase{"a log file name with a command separator", kQltStartSlot, ID_QLT_LOG_FILE, "C:\\A.LOG^B",
                   "The log file name is not valid."},
        NumberCase{"buffer 54", kQltSecondSlot, ID_QLT_SENDBUF, "54", "This value must be at least 55."},
        NumberCase{"buffer 32768", kQltSecondSlot, ID_QLT_SENDBUF, "32768", "This value can't be larger than 32767."},
        NumberCase{"idle 59", kQltSecondSlot, ID_QLT_DGTIMEOUT, "59", "This value must be at least 60."},
        NumberCase{"idle 65536", kQltSecondSlot, ID_QLT_DGTIMEOUT, "65536", "This value can't be larger than 65535."},
        NumberCase{"idle 65535", kQltSecondSlot, ID_QLT_DGTIMEOUT, "65535", ""}),
    [](const auto& info) {
      // "sessions 32768" becomes "sessions_32768", as a test name may not hold blanks.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(Options, EmptyFieldsAreRefilledWithTheirDefaultsWhenLeft) {
  turn(kQltStartSlot);
  edit(kQltStartSlot, ID_QLT_SESSIONS, "");
  edit(kQltStartSlot, ID_QLT_LOG_SIZE, "");
  turn(kQltSecondSlot);
  ASSERT_EQ(top(), kQltSecondSlot);
  // Leaving the page writes the default back into the field and into the record, so the two agree
  // and no zero gets stored.
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_SESSIONS), "30");
  EXPECT_EQ(quillet->sessions, 30);
  // The size becomes the default of 100000 and not the 200000 that was shown before: an emptied
  // field asks for the default, whereas Undo brings back the old value.
  EXPECT_EQ(quillet->log_size, 100000);
  edit(kQltSecondSlot, ID_QLT_SENDBUF, "4096");
  edit(kQltSecondSlot, ID_QLT_DGTIMEOUT, "");
  turn(kQltModesSlot);
  ASSERT_EQ(top(), kQltModesSlot);
  EXPECT_EQ(text(kQltSecondSlot, ID_QLT_DGTIMEOUT), "90");
  EXPECT_EQ(quillet->dgtimeout, 90);
  // A typed value on the same page is kept; the refill concerns the empty field alone.
  EXPECT_EQ(quillet->sendbuf, 4096);
}

TEST_F(Options, DefaultsAndUndoOnBothPages) {
  turn(kQltStartSlot);
  edit(kQltStartSlot, ID_QLT_LOG_FILE, "C:\\X.LOG");
  click(page(kQltStartSlot), notebook::kDefaultsButton);
  // The default log file has no directory, unlike the full path from the start file.
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_FILE), "QUILLET.LOG");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_SIZE), "100000");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_SESSIONS), "30");
  EXPECT_TRUE(SNA_any_change);
  click(page(kQltStartSlot), notebook::kUndoButton);
  // Undo returns to the values the page was opened with, not to "C:\X.LOG" that stood there just
  // before Defaults. The log size, changed by Defaults and never typed, comes back too.
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_FILE), "C:\\SOCKSNA\\QUILLET.LOG");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_SIZE), "200000");
  turn(kQltSecondSlot);
  click(page(kQltSecondSlot), ID_QLT_CHAIN_YES);
  EXPECT_EQ(win::checked(field(kQltSecondSlot, ID_QLT_CHAIN_YES)), 1);
  click(page(kQltSecondSlot), notebook::kUndoButton);
  EXPECT_EQ(win::checked(field(kQltSecondSlot, ID_QLT_CHAIN_NO)), 1);
  // Both buttons are checked because restoring one without clearing the other would leave two
  // choices on.
  EXPECT_EQ(win::checked(field(kQltSecondSlot, ID_QLT_CHAIN_YES)), 0);
}

TEST_F(Options, AllTraceOptionsThenOkListsTheFifteenNamesSorted) {
  turn(kQltStartSlot);
  trace_dialog([&](win::Window dlg) {
    EXPECT_EQ(win::template_id(dlg), kQltTraceDialog);
    // Outside gateway mode the gateway options are not offered.
    EXPECT_FALSE(win::is_visible(box(dlg, 15)));
    EXPECT_FALSE(win::is_visible(win::window_from_id(dlg, ID_QLT_GATEWAY_FRAME)));
    EXPECT_EQ(win::checked(box(dlg, 6)), 1);  // Log to file, from the start file
    click(dlg, ID_QLT_TRACE_ALL);
    click(dlg, 1);
  });
  // The page lists the names alphabetically and not by bit: "TCP streams" is bit 11 but stands
  // thirteenth.
  EXPECT_EQ(trace_list(), (std::vector<std::string>{"APPC calls", "Async calls", "Data in", "Data out", "Gen_usrreq",
                                                    "Input data", "Log to file", "Log to window", "Memory use",
                                                    "Miscellaneous", "Output data", "Sleep calls", "TCP streams",
                                                    "Time outs", "UDP datagrams"}));
  EXPECT_TRUE(SNA_any_change);
  // 0x7FFF is the fifteen low bits, one for each option offered outside gateway mode.
  EXPECT_EQ(quillet->trace_flags & 0x7FFFu, 0x7FFFu);
  EXPECT_EQ(quillet->trace_flags & ALL_TRACEFLAG, 0u);  // the marker is not kept
}

TEST_F(Options, NoneThenOkListsNone) {
  turn(kQltStartSlot);
  trace_dialog([&](win::Window dlg) {
    click(dlg, ID_QLT_TRACE_NONE);
    click(dlg, 1);
  });
  // With no option set the list still has one line, "(None)", so its number of lines is not the
  // number of options.
  EXPECT_EQ(trace_list(), std::vector<std::string>{"(None)"});
  EXPECT_EQ(quillet->trace_flags, 0u);
}

TEST_F(Options, CancelRestoresTheOptionsAndTheList) {
  turn(kQltStartSlot);
  trace_dialog([&](win::Window dlg) {
    // One option is switched on and another off, so Cancel has to undo both directions. The flags
    // go back to 0x40, which is bit 6, "Log to file".
    click(dlg, ID_QLT_TRACE_OPTION + 11);
    click(dlg, ID_QLT_TRACE_OPTION + 6);
    click(dlg, 2);
  });
  EXPECT_EQ(trace_list(), std::vector<std::string>{"Log to file"});
  EXPECT_EQ(quillet->trace_flags, 0x40u);
  // A cancelled dialog must not mark the run as changed, or the user would be asked to save
  // nothing.
  EXPECT_FALSE(SNA_any_change);
}

// The group boxes of the trace dialog are tri-state parents of their options. Each case
// starts from the dialog as opened (Log to file on, from the start file), clicks with the
// mouse and expects these boxes in these states (0 off, 1 on, 2 partly checked).
TEST_F(Options, UncheckingAnOptionUnchecksOnlyItsGroup) {
  turn(kQltStartSlot);
  trace_dialog([&](win::Window dlg) {
    click(dlg, ID_QLT_TRACE_ALL);
    click(dlg, ID_QLT_TRACE_OPTION + 11);  // TCP streams off
    // Option 11 belongs to the group of box 2430, so that box goes off, while 2429 has lost none
    // of its options and stays on.
    EXPECT_EQ(win::checked(win::window_from_id(dlg, 2430)), 0);
    EXPECT_EQ(win::checked(win::window_from_id(dlg, 2429)), 1);
    click(dlg, ID_QLT_TRACE_OPTION + 11);  // on again: the group stays off
    EXPECT_EQ(win::checked(win::window_from_id(dlg, 2430)), 0);
    // A group box sets all of its options.
    click(dlg, ID_QLT_TRACE_NONE);
    // All options are off at this point, so what is on afterwards was set by this group box: bits
    // 10 and 12, but not 11 of the neighbouring group.
    click(dlg, 2431);
    EXPECT_EQ(win::checked(box(dlg, 12)), 1);
    EXPECT_EQ(win::checked(box(dlg, 10)), 1);
    EXPECT_EQ(win::checked(box(dlg, 11)), 0);
    click(dlg, 1);
  });
  EXPECT_EQ(trace_list(), (std::vector<std::string>{"Sleep calls", "Time outs"}));
}

TEST_F(Options, TheLogFileButtonProposesTheFieldAndTakesTheChoice) {
  turn(kQltStartSlot);
  // The answer is queued before the click, since the file dialog takes it as soon as it is asked
  // to open.
  win::script_file_choices({"C:\\SOCKSNA\\NEW.LOG"});
  click(page(kQltStartSlot), ID_QLT_SELECT_LOG);
  ASSERT_FALSE(win::file_dialog_log().empty());
  EXPECT_EQ(win::file_dialog_log().back().title, "Select Log File");
  // The dialog starts from the field's present text, so a user who wants another file in the same
  // directory is already there.
  EXPECT_EQ(win::file_dialog_log().back().initial, "C:\\SOCKSNA\\QUILLET.LOG");
  EXPECT_EQ(text(kQltStartSlot, ID_QLT_LOG_FILE), "C:\\SOCKSNA\\NEW.LOG");
  EXPECT_TRUE(SNA_any_change);
}

TEST_F(Options, ModesNewReplaceEditAndDelete) {
  turn(kQltModesSlot);
  EXPECT_EQ(text(kQltModesSlot, ID_QLT_DEFAULT_MODE), "#INTER");
  EXPECT_EQ(modes(), (std::vector<std::string>{"21: #BATCH", "23: #INTER"}));
  // Port 23 exists, so New replaces its mode instead of adding a second entry, and the mode typed
  // in small letters is stored in capitals.
  add_mode(ID_QLT_NEW_MODE, "23", "#batch");
  EXPECT_EQ(modes(), (std::vector<std::string>{"21: #BATCH", "23: #BATCH"}));
  // Port 7 goes before 21, as the order is by number; sorted as text, "21" would come first. The
  // new entry is then selected, which is index 0.
  add_mode(ID_QLT_NEW_MODE, "7", "MODE7");
  EXPECT_EQ(modes(), (std::vector<std::string>{"7: MODE7", "21: #BATCH", "23: #BATCH"}));
  EXPECT_EQ(win::list_selection(field(kQltModesSlot, ID_QLT_MODE_LIST)), 0);
  // Edit with another port keeps the old entry.
  select_mode(2);
  add_mode(ID_QLT_EDIT_MODE, "24", "#BATCH");
  EXPECT_EQ(modes(), (std::vector<std::string>{"7: MODE7", "21: #BATCH", "23: #BATCH", "24: #BATCH"}));
  // Deleting the middle one selects the last entry not above it.
  select_mode(1);
  click(page(kQltModesSlot), ID_QLT_DELETE_MODE);
  EXPECT_EQ(modes(), (std::vector<std::string>{"7: MODE7", "23: #BATCH", "24: #BATCH"}));
  // Port 21 is gone, and of the ports left 7 is the last one below it, so index 0 is selected and
  // not the entry that moved up.
  EXPECT_EQ(win::list_selection(field(kQltModesSlot, ID_QLT_MODE_LIST)), 0);
  EXPECT_TRUE(SNA_any_change);
}

// The Add Mode dialog covers the modes page: what its fields refuse and what OK refuses
// shows in its own status line, a status bar inside its frame that overlaps none of its
// controls. Each case types into one field or clicks OK and expects that message there.
struct AddModeCase {
  const char* what;
  int field;            // typed into; 0: OK is clicked with the port empty
  const char* typed;
  int message;
};

void PrintTo(const AddModeCase& c, std::ostream* os) { *os << c.what; }

class AddModeStatus : public Options, public ::testing::WithParamInterface<AddModeCase> {};

TEST_P(AddModeStatus, TheDialogShowsItsOwnMessages) {
  const AddModeCase& c = GetParam();
  turn(kQltModesSlot);
  // The page's own status text is kept from before the dialog, so that the end of the test can
  // show the expected message was not already standing there.
  const std::string page_before = status(kQltModesSlot);
  with_dialog(
      [&](win::Window dlg) {
        win::Window line = win::window_from_id(dlg, ID_QLT_ADD_STATUS);
        ASSERT_NE(line, 0u);
        EXPECT_EQ(win::get_text(line, 300), "");
        auto* label = qobject_cast<QLabel*>(win::widget_of(line));
        // `qobject_cast` gives null for a widget that is not a QLabel, and the label is used in
        // the lines that follow.
        ASSERT_NE(label, nullptr);
        QWidget* frame = win::widget_of(dlg);
        // A widget's geometry is given in its parent's coordinates and `rect` in the frame's own.
        // The comparison is meaningful because the label lies directly in the dialog's frame, so
        // the nesting must stay that way.
        EXPECT_TRUE(frame->rect().contains(label->geometry())) << "inside the dialog";
        for (int id : {int(ID_QLT_ADD_PORT), int(ID_QLT_ADD_MODE), 1, 2, 2404})
          EXPECT_FALSE(label->geometry().intersects(win::widget_of(win::window_from_id(dlg, id))->geometry())) << id;
        // Opening the dialog may have beeped already, so the count is taken here and later
        // compared with this value, not with zero.
        const int beeps = win::beep_count();
        if (c.field) {
          win::Window f = win::window_from_id(dlg, c.field);
          win::set_focus(f);
          // Single key presses are sent because the field checks its text as it is typed; setting
          // the text in one go would be a different way in.
          QTest::keyClicks(win::widget_of(f), QString::fromLatin1(c.typed));
        } else {
          click(dlg, 1);
        }
        EXPECT_EQ(win::get_text(line, 300), message(c.message));
        EXPECT_EQ(label->text().toStdString(), message(c.message));
        EXPECT_GT(win::beep_count(), beeps);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr);
        // A screen reader learns of the message through the role and name of the label, so both
        // are checked besides the visible text.
        EXPECT_EQ(a->role(), QAccessible::StatusBar);
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), message(c.message));
        EXPECT_TRUE(win::is_window(dlg)) << "the dialog stays";
        // Cancel ends the dialog, and the list compared afterwards shows that a refused entry left
        // nothing behind.
        click(dlg, 2);
      },
      [&] { click(page(kQltModesSlot), ID_QLT_NEW_MODE); });
  EXPECT_EQ(modes(), (std::vector<std::string>{"21: #BATCH", "23: #INTER"}));
  EXPECT_NE(page_before, message(c.message));
}

// "40000" has five digits but exceeds 32767, so the value is checked and not its length. In "2x"
// the digit is accepted and the letter refused; "AB%" fails on its last character.
INSTANTIATE_TEST_SUITE_P(
    Dialog, AddModeStatus,
    ::testing::Values(AddModeCase{"OK with no port", 0, "", 1457},
                      AddModeCase{"a port above 32767", ID_QLT_ADD_PORT, "40000", 1456},
                      AddModeCase{"a letter in the port", ID_QLT_ADD_PORT, "2x", 3001},
                      AddModeCase{"a character no mode name has", ID_QLT_ADD_MODE, "AB%", 1401}));

TEST_F(Options, DeletingTheOnlyModeDisablesEditAndDelete) {
  turn(kQltModesSlot);
  // The list in the record is replaced while the page is on view, so the test turns away and back
  // to go on with a page that is shown afresh.
  quillet->modes = {{5, "ONLY"}};
  turn(kQltSecondSlot);
  turn(kQltModesSlot);
  // Port 5 is added under the number it already has, which replaces the entry. One entry is left
  // whichever list the page had, and its deletion must empty the list.
  add_mode(ID_QLT_NEW_MODE, "5", "ONLY");
  select_mode(0);
  click(page(kQltModesSlot), ID_QLT_DELETE_MODE);
  EXPECT_TRUE(modes().empty());
  EXPECT_FALSE(win::is_enabled(field(kQltModesSlot, ID_QLT_EDIT_MODE)));
  EXPECT_FALSE(win::is_enabled(field(kQltModesSlot, ID_QLT_DELETE_MODE)));
}

TEST_F(Options, AddModeRefusesPortZeroAndABadName) {
  turn(kQltModesSlot);
  with_dialog(
      [&](win::Window dlg) {
        win::set_item_text(dlg, ID_QLT_ADD_MODE, "#X");
        click(dlg, 1);  // no port: the dialog stays
        EXPECT_TRUE(win::is_window(dlg));
        // The refusal is also told on the page under the dialog, so the page's status line can be
        // read while the dialog is still open.
        EXPECT_EQ(status(kQltModesSlot), "This value must be at least 1.");
        win::set_item_text(dlg, ID_QLT_ADD_PORT, "30");
        // The port is now good, so the name beginning with a digit is the one thing left to
        // refuse, and the list must stay as it was.
        win::set_item_text(dlg, ID_QLT_ADD_MODE, "9BAD");
        click(dlg, 1);
      },
      [&] { click(page(kQltModesSlot), ID_QLT_NEW_MODE); });
  EXPECT_EQ(modes(), (std::vector<std::string>{"21: #BATCH", "23: #INTER"}));
}

TEST_F(Options, AnEmptyDefaultModeShowsQuilletAndTheRecordKeepsItsValue) {
  turn(kQltModesSlot);
  edit(kQltModesSlot, ID_QLT_DEFAULT_MODE, "");
  turn(kQltLocalSlot);
  ASSERT_EQ(top(), kQltLocalSlot);
  EXPECT_EQ(text(kQltModesSlot, ID_QLT_DEFAULT_MODE), "QUILLET");
  // The field and the record differ on purpose here: the page shows "QUILLET" for an emptied
  // default mode, while the record still holds the "#INTER" it was loaded with.
  EXPECT_EQ(quillet->default_mode, "#INTER");
}

TEST_F(Options, ABadDefaultModeKeepsTheUserOnThePage) {
  turn(kQltModesSlot);
  // The other refused value: an empty default mode lets the user go, but a name beginning with a
  // digit does not.
  edit(kQltModesSlot, ID_QLT_DEFAULT_MODE, "9X");
  turn(kQltLocalSlot);
  EXPECT_EQ(top(), kQltModesSlot);
  EXPECT_EQ(status(kQltModesSlot), "The first character of the network name cannot be a digit.");
}

// ---- The end of the run ----------------------------------------------------------------------

TEST_F(Options, SaveWritesTheStartFileTheObjectsAndTheModeStatements) {
  // Turning the automatic start on is what gives this test a start object to look for on the
  // desktop after the save.
  click(page(kQltLocalSlot), ID_QLT_AUTOSTART);
  turn(kQltStartSlot);
  edit(kQltStartSlot, ID_QLT_SESSIONS, "44");  // not left: the end of the run takes it
  ASSERT_TRUE(save(kQltStartSlot, kSaveAndExit));
  std::string start = get("C:\\SOCKSNA\\QXSTART.CMD");
  // The line breaks at both ends make this a comparison of the whole line, so an extra or missing
  // word is noticed. The 44 was typed last and must already be in it.
  EXPECT_NE(start.find("\r\nstart quillet log -f C:\\SOCKSNA\\QUILLET.LOG logfile 200000 sessions 44 LOG\r\n"),
            std::string::npos) << start;
  // The second remote node is written as address, mask, network name and template, in that order.
  EXPECT_NE(start.find("\r\nqxmap add 10.70.1.0 255.255.255.0 NORDLAB QXLA\r\n"), std::string::npos) << start;
  // The backup must hold the start file as it was before the run, which proves that the copy was
  // made before the new text was written.
  EXPECT_EQ(get("C:\\SOCKSNA\\QXSTART.BK1"), kStartFile);
  // The mode statements follow the last line the file already had, with the default mode first and
  // then the ports.
  EXPECT_NE(get("C:\\CONFIG.SYS").find("REM end\r\nSET QXMODE_DEFAULT=#INTER\r\nSET QXMODE21=#BATCH\r\n"),
            std::string::npos);
  // The plain Sockets over SNA run on a workstation with the Gateway: the Gateway's names.
  EXPECT_TRUE(desktop::object_exists("<VLGWSTART>"));
  auto config = desktop::find_object("<VLGWCONFIG>");
  // The object is read on the next line, so a missing one has to end the test here.
  ASSERT_TRUE(config);
  EXPECT_NE(config->setup.find("EXENAME=C:\\VELTRO\\DEVADODU.EXE;"), std::string::npos);
}

TEST_F(Options, ExitWithoutSavingWritesNothing) {
  // Both files are read before the first edit, which lets the end of the test compare the whole
  // contents instead of looking for certain lines.
  auto before = std::make_pair(get("C:\\SOCKSNA\\QXSTART.CMD"), get("C:\\CONFIG.SYS"));
  edit(kQltLocalSlot, ID_QLT_NETWORK_NAME, "CHANGED");
  turn(kQltModesSlot);
  add_mode(ID_QLT_NEW_MODE, "99", "NEW");
  ASSERT_TRUE(save(kQltModesSlot, kExitWithoutSaving));
  EXPECT_EQ(std::make_pair(get("C:\\SOCKSNA\\QXSTART.CMD"), get("C:\\CONFIG.SYS")), before);
  // A backup would mean that writing had begun, even if the files had the same text again
  // afterwards.
  EXPECT_FALSE(present("C:\\SOCKSNA\\QXSTART.BK1"));
  EXPECT_FALSE(present("C:\\CONFIG.BK1"));
  EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
}

TEST_F(Options, NothingChangedClosesAtOnceAndWritesNothing) {
  click(page(kQltLocalSlot), 2408);
  // With nothing changed, the click alone sets `closing`; no answer to a question has been
  // prepared, and none may be needed.
  EXPECT_TRUE(dv::closing);
  win::run_message_loop();
  dv::close_main_window();
  // The window has been closed here and not by `save`, so the flag is cleared by hand; the fixture
  // would otherwise take the notebook to be open still.
  opened_ = false;
  EXPECT_FALSE(present("C:\\SOCKSNA\\QXSTART.BK1"));
  EXPECT_FALSE(present("C:\\CONFIG.BK1"));
}

TEST_F(Options, AFaultOnTheLocalNodeKeepsTheNotebookOpenAtSave) {
  edit(kQltLocalSlot, ID_QLT_NETWORK_NAME, "");
  // The result is left unchecked because the save is meant to fail; what counts is that the
  // notebook is still open and tells the reason.
  save(kQltLocalSlot, kSaveAndExit);
  EXPECT_FALSE(dv::closing);
  EXPECT_EQ(status(kQltLocalSlot), message(1403));
  EXPECT_FALSE(present("C:\\SOCKSNA\\QXSTART.BK1"));
}

TEST_F(Options, ALocalNodeNeverGivenKeepsTheNotebookOpenAtSave) {
  // A workstation whose start file names no local node: only the start options are edited.
  dv::close_main_window();
  // SetUp has already opened the notebook with the usual start file. It is closed and opened again
  // because the file is read at opening, and the flag has to say so in between.
  opened_ = false;
  put("C:\\SOCKSNA\\QXSTART.CMD", "start quillet sessions 30\r\n");
  open({"/QLT"});
  QWidget* main = win::widget_of(dv::hwndMainWindow);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));  // the focus comes back to an active window
  turn(kQltStartSlot);
  edit(kQltStartSlot, ID_QLT_SESSIONS, "44");
  win::script_answers({win::answer_ok});  // a "not saved" box at the end must not wait for a user
  save(kQltStartSlot, kSaveAndExit);
  // The prepared answer is taken back, so it cannot answer a question in the second save further
  // down.
  win::script_answers({});
  EXPECT_FALSE(dv::closing) << "the end of the run would refuse to write, after the close said nothing";
  // On a real display the window manager gives the main window back its activation (offscreen
  // the test does): the fault stays in the status line, with the focus on its field.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // The save was asked for on the Start options page, but the fault lies on the Local node page,
  // so the notebook has to turn there by itself.
  EXPECT_EQ(top(), kQltLocalSlot);
  EXPECT_EQ(status(kQltLocalSlot), message(1101));
  EXPECT_EQ(win::focus_window(), field(kQltLocalSlot, ID_QLT_IP_ADDRESS));
  // The refusal comes before any writing, so the start file is the same to the last character.
  EXPECT_EQ(get("C:\\SOCKSNA\\QXSTART.CMD"), "start quillet sessions 30\r\n");
  // Given, the save goes through with the edit made before.
  edit(kQltLocalSlot, ID_QLT_IP_ADDRESS, "10.1.1.1");
  edit(kQltLocalSlot, ID_QLT_NETWORK_NAME, "NETA");
  ASSERT_TRUE(save(kQltLocalSlot, kSaveAndExit));
  EXPECT_TRUE(dv::closing);
  std::string start = get("C:\\SOCKSNA\\QXSTART.CMD");
  // The sessions were typed before the refused save and not touched since, so their presence shows
  // that the refusal did not lose the edit.
  EXPECT_NE(start.find("sessions 44"), std::string::npos) << start;
  EXPECT_NE(start.find("10.1.1.1"), std::string::npos) << start;
}

}  // namespace
}  // namespace qlttest
