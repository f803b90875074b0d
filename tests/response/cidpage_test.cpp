// The response-file page in the real notebook (offscreen Qt), in response-file runs of every
// kind: what it shows by kind and by action, Defaults, its checks, the controller's leave
// check and close rules, its keys, and what assistive technology reads from it.
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QAccessible>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/window/help.h"
#include "platform/window/records.h"
#include "response/cidkind.h"
#include "response/cidpage.h"
#include "response/cidpage_fixture.h"
#include "shell/devadodu.h"
#include "sip/sippages.h"
#include "sockets/snafields.h"
#include "support/keys.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "netbeui/mrvdata.h"

namespace cidpagetest {
namespace {

using namespace dv;

// Values handed to save() as the button that answers the close dialog. When nothing counts as
// edited the dialog stays away and the value goes unused, so tests that depend on the dialog also
// check close_dialog_shown.
constexpr int kSaveAndExit = 28, kExitWithoutSaving = 1;

// ---- Rows per action ------------------------------------------------------------------------

const std::vector<int> kConfigRow = {ID_CID_CONFIG_LABEL, ID_CID_CONFIG_YES, ID_CID_CONFIG_NO};
const std::vector<int> kOverwriteRow = {ID_CID_OVERWRITE_LABEL, ID_CID_OVERWRITE_YES, ID_CID_OVERWRITE_NO};
const std::vector<int> kBackupRow = {ID_CID_BACKUP_LABEL, ID_CID_BACKUP_YES, ID_CID_BACKUP_NO};
const std::vector<int> kDelBackupRow = {ID_CID_DELBACKUP_LABEL, ID_CID_DELBACKUP_YES, ID_CID_DELBACKUP_NO};
// The one question with two label controls, so its row has four ids where the other questions have
// three. Both labels have to appear and vanish together with the buttons.
const std::vector<int> kIgnoreRow = {ID_CID_IGNORE_LABEL, ID_CID_IGNORE_LABEL2, ID_CID_IGNORE_YES, ID_CID_IGNORE_NO};
const std::vector<int> kNoInfoRow = {ID_CID_NO_INFO};
const std::vector<int> kFirstRow = {ID_CID_FIRST_LABEL, ID_CID_FIRST_PATH};
const std::vector<int> kSecondRow = {ID_CID_SECOND_LABEL, ID_CID_SECOND_PATH};

// One action button with the letter dv::Action must hold after a click on it. The rows are matched
// in both directions, so a row missing from this list is a claim that it is hidden, not an
// omission.
struct ActionCase {
  int button;
  char letter;
  std::vector<std::vector<int>> rows;  // shown; every other row is hidden
};

// The two tables differ in the Install entry alone, which gains kSecondRow for kinds with a second
// directory. They are built on the first call, from inside a test, when the row vectors above
// already exist. The order Install, Update, Restore, Delete matters to a test below that walks it
// backwards.
const std::vector<ActionCase>& action_cases(bool two_paths) {
  static const std::vector<ActionCase> one = {
      {ID_CID_INSTALL, 'I', {kConfigRow, kOverwriteRow, kIgnoreRow, kFirstRow}},
      {ID_CID_UPDATE, 'U', {kConfigRow, kBackupRow}},
      {ID_CID_RESTORE, 'R', {kNoInfoRow}},
      {ID_CID_DELETE, 'D', {kDelBackupRow}},
  };
  static const std::vector<ActionCase> two = {
      {ID_CID_INSTALL, 'I', {kConfigRow, kOverwriteRow, kIgnoreRow, kFirstRow, kSecondRow}},
      {ID_CID_UPDATE, 'U', {kConfigRow, kBackupRow}},
      {ID_CID_RESTORE, 'R', {kNoInfoRow}},
      {ID_CID_DELETE, 'D', {kDelBackupRow}},
  };
  return two_paths ? two : one;
}

// ---- What the page shows for each kind ----------------------------------------------------

enum class Pages { sockets, sip, netbeui, none };

// What a run started with switch_ must show. second_label decides whether the kind has a second
// directory at all; when it is set, second_default must be a real string too, since the test then
// compares the field with it. An empty default means the field starts empty, which is different
// from nullptr.
struct KindCase {
  const char* name;
  const char* switch_;
  const char* heading;
  const char* first_label;
  const char* first_default;
  const char* second_label;  // nullptr: a one-path kind
  const char* second_default;
  Pages pages;
};

// The name field becomes the end of the test's name, so each must be unique and made of letters
// and digits. Several switches lead to the same page on purpose: /CIDMRV and /CIDTRB expect
// identical texts, as do the five Books kinds and the four PostScript kinds. Those nine have no
// default directory and bring no component pages.
const KindCase kKinds[] = {
    {"Sockets", "/CIDQLT", "Create Sockets over SNA Response File", "Sockets over SNA Directory:", "C:\\TCPIP", nullptr,
     nullptr, Pages::sockets},
    {"Gateway", "/CIDSGW", "Create Sockets Gateway Response File", "Sockets Gateway Directory:", "C:\\TCPIP", nullptr,
     nullptr, Pages::sockets},
    {"Appc", "/CIDSIPV1", "Create APPC over TCP/IP Response File", "Trennic Directory:", "C:\\VELTRO", nullptr, nullptr,
     Pages::sip},
    {"Sip", "/CIDSIPV2", "Create SNA over TCP/IP Response File", "SNA over TCP/IP Directory:", "C:\\VELTRO",
     "Trennic Directory:", "C:\\TRNLIB", Pages::sip},
    {"NetBeui", "/CIDMRV", "Create NetBEUI over SNA Response File", "NetBEUI over SNA Directory:", "C:\\TARBO", nullptr,
     nullptr, Pages::netbeui},
    {"NetBeuiTrb", "/CIDTRB", "Create NetBEUI over SNA Response File", "NetBEUI over SNA Directory:", "C:\\TARBO",
     nullptr, nullptr, Pages::netbeui},
    {"Reader", "/CIDLFW", "Create Leafwise Response File", "ZEK Pagewise Reader Dir:", "", "Softcopy Books Directory:",
     "", Pages::none},
    {"GatewayBooks", "/CIDSGWBK", "Create Leafwise Response File", "ZEK Pagewise Reader Dir:", "",
     "Softcopy Books Directory:", "", Pages::none},
    {"SocketsBooks", "/CIDQLTBK", "Create Leafwise Response File", "ZEK Pagewise Reader Dir:", "",
     "Softcopy Books Directory:", "", Pages::none},
    {"SipBooks", "/CIDSIPBK", "Create Leafwise Response File", "ZEK Pagewise Reader Dir:", "",
     "Softcopy Books Directory:", "", Pages::none},
    {"NetBeuiBooks", "/CIDTRBBK", "Create Leafwise Response File", "ZEK Pagewise Reader Dir:", "",
     "Softcopy Books Directory:", "", Pages::none},
    {"GatewayPostScript", "/CIDSGWPS", "Create PostScript Response File", "PostScript Directory:", "", nullptr, nullptr,
     Pages::none},
    {"SocketsPostScript", "/CIDQLTPS", "Create PostScript Response File", "PostScript Directory:", "", nullptr, nullptr,
     Pages::none},
    {"SipPostScript", "/CIDSIPPS", "Create PostScript Response File", "PostScript Directory:", "", nullptr, nullptr,
     Pages::none},
    {"NetBeuiPostScript", "/CIDMRVPS", "Create PostScript Response File", "PostScript Directory:", "", nullptr,
     nullptr, Pages::none},
};

class CidKinds : public CidRun, public ::testing::WithParamInterface<KindCase> {};

// Runs once per entry of kKinds and works in one fixed order: first the page as it opens, then the
// notebook around it, then the actions. The opening state has to be checked before the first
// click, because clicking an action changes dv::Action and the rows.
TEST_P(CidKinds, PageShowsItsKindWithTheInstallRowsAndEveryYesChosen) {
  const KindCase& k = GetParam();
  start({k.switch_});
  EXPECT_EQ(text(ID_CID_HEADING), k.heading);
  EXPECT_EQ(text(ID_CID_FIRST_LABEL), k.first_label);
  EXPECT_EQ(text(ID_CID_FIRST_PATH), k.first_default);
  EXPECT_TRUE(shown(ID_CID_FIRST_PATH));
  EXPECT_EQ(shown(ID_CID_SECOND_PATH), k.second_label != nullptr);
  EXPECT_EQ(shown(ID_CID_SECOND_LABEL), k.second_label != nullptr);
  if (k.second_label) {
    EXPECT_EQ(text(ID_CID_SECOND_LABEL), k.second_label);
    EXPECT_EQ(text(ID_CID_SECOND_PATH), k.second_default);
  }
  EXPECT_EQ(text(ID_CID_NAME), "");
  EXPECT_EQ(win::text_limit(field(ID_CID_NAME)), 8);
  EXPECT_EQ(win::text_limit(field(ID_CID_FIRST_PATH)), 259);
  // Checked for one-path kinds as well: their second field is hidden, but it exists and has its
  // limit.
  EXPECT_EQ(win::text_limit(field(ID_CID_SECOND_PATH)), 259);
  // All five answers are read although Install hides the two backup questions; a hidden question
  // still has to start at Yes.
  for (int yes : {ID_CID_CONFIG_YES, ID_CID_OVERWRITE_YES, ID_CID_BACKUP_YES, ID_CID_DELBACKUP_YES, ID_CID_IGNORE_YES})
    EXPECT_EQ(win::checked(field(yes)), 1) << yes;
  // The Install id only names the radio group here; the result is the id of whichever button in
  // that group is chosen. After a click on Update the same call gives ID_CID_UPDATE.
  EXPECT_EQ(win::checked_radio(page(), ID_CID_INSTALL), ID_CID_INSTALL);
  EXPECT_EQ(dv::Action, 'I');
  EXPECT_FALSE(dv::CID_any_change);  // filling the page is no edit

  // The tab, the notebook's order, and the component's pages after the page.
  EXPECT_EQ(win::nb_tab_text(dv::hwndNotebook, dv::ulPageCidId), "~CID");
  EXPECT_EQ(win::nb_pages(dv::hwndNotebook).front(), dv::ulPageCidId);
  // A nonzero first page id tells that the component put pages into the notebook. The three lines
  // together demand the right component's pages and the absence of the other two.
  EXPECT_EQ(dv::ulPageSnaId[0] != 0, k.pages == Pages::sockets);
  EXPECT_EQ(dv::ulPageSipId[0] != 0, k.pages == Pages::sip);
  EXPECT_EQ(dv::ulPageMrvId[0] != 0, k.pages == Pages::netbeui);
  if (k.pages == Pages::none) {
    EXPECT_EQ(win::nb_pages(dv::hwndNotebook).size(), 1u);
  }
  // The page is on top with the name field focused and its hint shown; a NetBEUI over SNA
  // run opens on that section's own page.
  if (k.pages != Pages::netbeui) {
    EXPECT_EQ(top(), dv::ulPageCidId);
    EXPECT_EQ(focus_id(), ID_CID_NAME);
    EXPECT_EQ(status(), "Enter a file name for this response file.");
  } else {
    EXPECT_EQ(top(), dv::ulPageMrvId[dv::kSectionSlot]);
    turn(dv::ulPageCidId);  // the actions are chosen on the page shown
  }

  // Each action shows its rows, the second directory only for a kind that has one.
  const std::vector<std::vector<int>> all = {kConfigRow, kOverwriteRow, kBackupRow, kDelBackupRow,
                                             kIgnoreRow, kNoInfoRow,    kFirstRow,  kSecondRow};
  // Every id of every row is tested after each click, so leftovers of the action before are
  // caught. For a one-path kind Update wants 6 of the 21 ids shown, the CONFIG.SYS and backup
  // questions, and the other 15 hidden.
  for (const ActionCase& a : action_cases(k.second_label != nullptr)) {
    SCOPED_TRACE(a.letter);
    click(a.button);
    EXPECT_EQ(dv::Action, a.letter);
    std::set<int> want;
    for (const auto& row : a.rows) want.insert(row.begin(), row.end());
    for (const auto& row : all)
      for (int id : row) EXPECT_EQ(shown(id), want.count(id) == 1) << id;
  }
}

// The last argument names each case after its entry, so one kind can be picked with a test filter
// by a name such as Sockets instead of by its position in the table.
INSTANTIATE_TEST_SUITE_P(Kinds, CidKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

using CidPage = CidRun;

TEST_F(CidPage, ChoosingAnActionOrAnAnswerIsNoEditAndKeepsTheNameAndButtons) {
  start({"/CIDSIPV2"});
  // Backwards from Delete to Install, so that each action is reached from another.
  std::vector<ActionCase> cases = action_cases(true);
  // The page opens on Install, so beginning with Delete makes the first click a real change, and
  // the walk ends on Install again.
  for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
    SCOPED_TRACE(it->letter);
    click(it->button);
    EXPECT_EQ(dv::Action, it->letter);
    EXPECT_EQ(win::checked_radio(page(), ID_CID_INSTALL), it->button);
    // These controls belong to no row, so no action may hide them. The kind has two directories,
    // which gives the widest swing between the rows of Install and those of the other actions.
    for (int id : {ID_CID_NAME, ID_CID_INSTALL, ID_CID_UPDATE, ID_CID_RESTORE, ID_CID_DELETE, ID_CID_DEFAULTS,
                   ID_CID_SAVE, ID_CID_HELP})
      EXPECT_TRUE(shown(id)) << id;
  }
  // The three actions before Install hide the second directory, so this shows that Install brings
  // it back and does not merely leave it alone.
  EXPECT_TRUE(shown(ID_CID_SECOND_PATH));
  // Neither an action nor a Yes/No answer is an edit: a response file needs its name.
  click(ID_CID_CONFIG_NO);
  EXPECT_EQ(win::checked(field(ID_CID_CONFIG_NO)), 1);
  EXPECT_EQ(win::checked(field(ID_CID_CONFIG_YES)), 0);
  EXPECT_FALSE(dv::CID_any_change);
}

TEST_F(CidPage, DefaultsSetsYesAndThePathsButKeepsIgnoreDependenciesAndTheAction) {
  struct Case {
    const char* kind;
    const char* first;
    const char* second;
  } cases[] = {{"/CIDQLT", "C:\\TCPIP", ""}, {"/CIDSIPV2", "C:\\VELTRO", "C:\\TRNLIB"}, {"/CIDQLTPS", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    start({c.kind});
    // Each No is clicked under an action that shows its question: these three under Install, the
    // backup one under Update, the delete-backup one under Delete. Changing action must keep the
    // answers, or the later checks of Defaults would prove nothing.
    for (int no : {ID_CID_CONFIG_NO, ID_CID_OVERWRITE_NO, ID_CID_IGNORE_NO}) click(no);
    click(ID_CID_UPDATE);
    click(ID_CID_BACKUP_NO);
    click(ID_CID_DELETE);
    click(ID_CID_DELBACKUP_NO);
    click(ID_CID_INSTALL);
    win::set_item_text(page(), ID_CID_FIRST_PATH, "E:\\ELSE");
    win::set_item_text(page(), ID_CID_SECOND_PATH, "E:\\OTHER");
    // Update is the action in force when Defaults is pressed. It differs from the opening action,
    // so a Defaults that put the action back to Install would be noticed.
    click(ID_CID_UPDATE);
    // Cleared after the preparation, so that the flag found set below can only come from Defaults
    // itself. Unlike choosing an action or an answer, Defaults counts as an edit.
    dv::CID_any_change = false;

    click(ID_CID_DEFAULTS);
    EXPECT_TRUE(dv::CID_any_change);
    for (int yes : {ID_CID_CONFIG_YES, ID_CID_OVERWRITE_YES, ID_CID_BACKUP_YES, ID_CID_DELBACKUP_YES})
      EXPECT_EQ(win::checked(field(yes)), 1) << yes;
    // The one answer Defaults leaves alone: No was chosen above and must still be No, while the
    // other four questions went back to Yes.
    EXPECT_EQ(win::checked(field(ID_CID_IGNORE_NO)), 1);
    EXPECT_EQ(dv::Action, 'U');
    EXPECT_EQ(win::checked_radio(page(), ID_CID_INSTALL), ID_CID_UPDATE);
    EXPECT_TRUE(shown(ID_CID_BACKUP_YES));
    // Both directory fields are hidden under Update, yet Defaults must reset them. For /CIDQLT the
    // unused second field goes from E:\OTHER to empty, and for /CIDQLTPS both become empty.
    EXPECT_EQ(text(ID_CID_FIRST_PATH), c.first);
    EXPECT_EQ(text(ID_CID_SECOND_PATH), c.second);
    // Each round is a run of its own, so this one ends before the loop starts the next kind.
    end_run();
  }
}

// ---- valid_cid_data --------------------------------------------------------------------------

struct RuleCase {
  // One filling of the page and the first complaint it must draw. The field is the control that
  // gets the focus when the check is asked to report; it means nothing when message is 0.
  const char* name;
  const char* kind;
  int action;
  const char* file_name;
  const char* first;
  const char* second;
  int message;  // 0: passes
  int field;
};

// The rows pin the order of the checks: name, first directory, then second directory where the
// kind has one. NameFirst breaks two rules and hears only about the name. A path needs a colon as
// its second character and a backslash as its third: "D" gives 3330, "D:" and "D:TCPIP" give 3331,
// "D:\" passes. Update, Restore and Delete skip the paths but still need a name.
const RuleCase kRules[] = {
    {"NameFirst", "/CIDQLT", ID_CID_INSTALL, "", "D", "", 3322, ID_CID_NAME},
    {"EmptyPath", "/CIDQLT", ID_CID_INSTALL, "A", "", "", 3326, ID_CID_FIRST_PATH},
    {"DriveOnly", "/CIDQLT", ID_CID_INSTALL, "A", "D", "", 3330, ID_CID_FIRST_PATH},
    {"NoColon", "/CIDQLT", ID_CID_INSTALL, "A", "DX\\TCPIP", "", 3330, ID_CID_FIRST_PATH},
    {"NoBackslash", "/CIDQLT", ID_CID_INSTALL, "A", "D:TCPIP", "", 3331, ID_CID_FIRST_PATH},
    {"DriveAndColon", "/CIDQLT", ID_CID_INSTALL, "A", "D:", "", 3331, ID_CID_FIRST_PATH},
    {"Passes", "/CIDQLT", ID_CID_INSTALL, "A", "D:\\TCPIP", "", 0, 0},
    {"RootPasses", "/CIDQLT", ID_CID_INSTALL, "A", "D:\\", "", 0, 0},
    {"OnePathKindIgnoresTheSecond", "/CIDQLT", ID_CID_INSTALL, "A", "D:\\X", "bad", 0, 0},
    {"SecondEmpty", "/CIDSIPV2", ID_CID_INSTALL, "A", "D:\\X", "", 3326, ID_CID_SECOND_PATH},
    {"SecondNoColon", "/CIDSIPV2", ID_CID_INSTALL, "A", "D:\\X", "E", 3330, ID_CID_SECOND_PATH},
    {"SecondNoBackslash", "/CIDSIPV2", ID_CID_INSTALL, "A", "D:\\X", "E:LIB", 3331, ID_CID_SECOND_PATH},
    {"FirstBeforeSecond", "/CIDSIPV2", ID_CID_INSTALL, "A", "D", "E", 3330, ID_CID_FIRST_PATH},
    {"BothPass", "/CIDSIPV2", ID_CID_INSTALL, "A", "D:\\X", "E:\\LIB", 0, 0},
    {"UpdateAsksNoPath", "/CIDSIPV2", ID_CID_UPDATE, "A", "", "", 0, 0},
    {"RestoreAsksNoPath", "/CIDQLT", ID_CID_RESTORE, "A", "D", "", 0, 0},
    {"DeleteAsksNoPath", "/CIDLFW", ID_CID_DELETE, "A", "", "", 0, 0},
    {"DeleteStillNeedsAName", "/CIDQLT", ID_CID_DELETE, "", "", "", 3322, ID_CID_NAME},
};

class CidRules : public CidRun, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(CidRules, FirstBrokenRuleIsToldInTheStatusLineWithFocusAndBeepAsAsked) {
  const RuleCase& r = GetParam();
  start({r.kind});
  // The texts go in before the action is chosen, as Update, Restore and Delete hide the directory
  // fields. Hidden fields keep what they hold, which is how RestoreAsksNoPath can show that a bad
  // "D" is ignored.
  win::set_item_text(page(), ID_CID_NAME, r.file_name);
  win::set_item_text(page(), ID_CID_FIRST_PATH, r.first);
  win::set_item_text(page(), ID_CID_SECOND_PATH, r.second);
  click(r.action);
  // The focus is parked on a control that is no faulty field, and the status line gets a marker
  // text. A move of the focus or a new status text then shows, even when the fault is in the name
  // field, which has the focus when the page opens.
  win::set_focus(field(ID_CID_HEADING));
  win::nb_set_status_text(dv::hwndNotebook, dv::ulPageCidId, "before");
  win::Window before = win::focus_window();

  // Silently: the result only.
  EXPECT_EQ(dv::valid_cid_data(page(), false, false), r.message == 0);
  EXPECT_EQ(win::beep_count(), 0);
  if (r.message == 0) {
    EXPECT_EQ(status(), "before");
    return;
  }
  // With both flags off a failed check still writes its message to the status line; what it holds
  // back is the focus change and the beep. A check that passes leaves the marker text standing.
  EXPECT_EQ(status(), message(r.message));
  EXPECT_EQ(win::focus_window(), before);
  // With report and beep: the field has the focus, its message (not its hint) stays, one beep.
  win::nb_set_status_text(dv::hwndNotebook, dv::ulPageCidId, "before");
  // The marker was put back just before, so the message found next is written by this second call
  // and is not left over from the silent one.
  EXPECT_FALSE(dv::valid_cid_data(page(), true, true));
  EXPECT_EQ(focus_id(), r.field);
  EXPECT_EQ(status(), message(r.message));
  // The count was 0 after the silent call, so the single beep belongs to the reporting call.
  EXPECT_EQ(win::beep_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rules, CidRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

// ---- Leaving the page ---------------------------------------------------------------------

TEST_F(CidPage, LeavingAnIncompleteInstallFileTurnsBackToTheFaultyField) {
  // Three attempts to leave, each getting one step further: no name, then a name with a faulty
  // directory, then a complete page. The first two must end on this page again, the third on the
  // Sockets page.
  start({"/CIDQLT"});
  turn(dv::ulPageSnaId[0]);
  EXPECT_EQ(top(), dv::ulPageCidId);
  EXPECT_EQ(status(), message(3322));
  EXPECT_EQ(focus_id(), ID_CID_NAME);
  EXPECT_EQ(win::beep_count(), 1);

  type(ID_CID_NAME, "qlt");
  // The third character is T where a backslash belongs, so with the name now filled in the check
  // gets as far as the directory and gives 3331.
  win::set_item_text(page(), ID_CID_FIRST_PATH, "D:TCPIP");
  // The first refused turn has already beeped once; without the reset the count below would be 2.
  win::reset_beep_count();
  turn(dv::ulPageSnaId[0]);
  EXPECT_EQ(top(), dv::ulPageCidId);
  EXPECT_EQ(status(), message(3331));
  EXPECT_EQ(focus_id(), ID_CID_FIRST_PATH);
  EXPECT_EQ(win::beep_count(), 1);
  // For an Install file the refusal is told in the status line alone. A message box belongs to the
  // other actions, as the next test shows.
  EXPECT_TRUE(boxes().empty());

  win::set_item_text(page(), ID_CID_FIRST_PATH, "D:\\TCPIP");
  turn(dv::ulPageSnaId[0]);
  EXPECT_EQ(top(), dv::ulPageSnaId[0]);
}

TEST_F(CidPage, LeavingWithAnotherActionThanInstallSaysTheOtherPagesAreForInstallOnly) {
  for (int action : {ID_CID_UPDATE, ID_CID_RESTORE, ID_CID_DELETE}) {
    SCOPED_TRACE(action);
    start({"/CIDSIPV2"});
    click(action);
    type(ID_CID_NAME, "sip");
    win::reset_beep_count();
    // The answer is queued before the turn because the box comes up, and has to be answered, while
    // the turn is being handled.
    win::script_answers({win::answer_ok});
    turn(dv::ulPageSipId[0]);
    EXPECT_EQ(top(), dv::ulPageCidId);
    // Counts on a log that starts empty in every round, as the round before left two boxes in it.
    ASSERT_EQ(win::message_box_log().size(), 1u);
    const win::ShownBox& box = win::message_box_log()[0];
    EXPECT_EQ(box.text, "You don't need to enter any more data.  The other panels apply only to Install response files.");
    EXPECT_EQ(box.title, "Veltro Configuration");
    // Masking with the flag and comparing with it tests that one style bit and leaves the rest of
    // the style open.
    EXPECT_EQ(box.style & win::mb_moveable, win::mb_moveable);
    EXPECT_EQ(win::beep_count(), 0);  // the data is complete
    // An incomplete one is reported too, without a beep.
    erase(ID_CID_NAME);
    win::reset_beep_count();
    win::script_answers({win::answer_ok});
    turn(dv::ulPageSipId[1]);
    EXPECT_EQ(top(), dv::ulPageCidId);
    // Two boxes by now: the same notice comes again for the incomplete page, and the status line
    // and focus point at the missing name besides.
    EXPECT_EQ(win::message_box_log().size(), 2u);
    EXPECT_EQ(status(), message(3322));
    EXPECT_EQ(focus_id(), ID_CID_NAME);
    EXPECT_EQ(win::beep_count(), 0);
    end_run();
  }
}

TEST_F(CidPage, TurningOntoItselfChecksWithBeepAndReportAndTheTurnStands) {
  start({"/CIDLFW"});
  // The focus starts on a field other than the name, so that its arrival on the name below shows
  // the check moved it.
  win::set_focus(field(ID_CID_FIRST_PATH));
  // The notification is built by hand with the same page as the one left and the one selected. It
  // travels by address, so the controller can change the selection in it to refuse a turn; reading
  // ps.selected afterwards shows that it did not.
  win::PageSelected ps{dv::hwndNotebook, dv::ulPageCidId, dv::ulPageCidId};
  win::send_message(dv::hwndMainWindow, win::msg_control, win::control_param(800, win::nb_page_selected),
                    reinterpret_cast<win::Param>(&ps));
  EXPECT_EQ(ps.selected, dv::ulPageCidId);
  EXPECT_EQ(status(), message(3322));
  EXPECT_EQ(focus_id(), ID_CID_NAME);
  EXPECT_EQ(win::beep_count(), 1);
  EXPECT_TRUE(boxes().empty());
}

// ---- Closing ---------------------------------------------------------------------------------

TEST_F(CidPage, NothingEditedEndsTheRunAtOnceAndWritesNothing) {
  // save() is true because the run may end, and the close dialog is skipped because no edit was
  // recorded. Choosing Delete makes this the case where the page was used but the flag stayed
  // clear.
  start({"/CIDQLT"});
  click(ID_CID_DELETE);  // choices are no edits
  EXPECT_TRUE(save(kSaveAndExit));
  EXPECT_FALSE(close_dialog_shown);
  end_run();
  for (const std::string& name : listing("C:\\VELTRO")) {
    EXPECT_EQ(name.find(".RSP"), std::string::npos) << name;
    EXPECT_EQ(name.find(".CMD"), std::string::npos) << name;
  }
}

TEST_F(CidPage, ANameTypedAndErasedKeepsTheRunOpenWithItsMessage) {
  start({"/CIDQLTPS"});
  type(ID_CID_NAME, "ab");
  erase(ID_CID_NAME);
  EXPECT_EQ(text(ID_CID_NAME), "");
  // The flag records that something was typed and is not taken back when the field is empty again.
  // That is why Save asks here, while an untouched page ends the run silently.
  EXPECT_TRUE(dv::CID_any_change);
  win::reset_beep_count();
  EXPECT_FALSE(save(kSaveAndExit));
  EXPECT_TRUE(close_dialog_shown);
  EXPECT_EQ(status(), message(3322));
  EXPECT_EQ(focus_id(), ID_CID_NAME);
  EXPECT_EQ(win::beep_count(), 1);
  EXPECT_TRUE(win::is_window(page()));
}

TEST_F(CidPage, ASocketsInstallFileWithoutItsConfigurationKeepsTheRunOpen) {
  for (const char* kind : {"/CIDQLT", "/CIDSGW"}) {
    SCOPED_TRACE(kind);
    start({kind});
    // The page itself is now complete: the name is given and the directory has its default. What
    // blocks the save is that no Sockets setting was touched.
    type(ID_CID_NAME, "qlt");
    EXPECT_FALSE(save(kSaveAndExit, {win::answer_ok}));
    ASSERT_EQ(win::message_box_log().size(), 1u);
    const win::ShownBox& box = win::message_box_log()[0];
    EXPECT_EQ(box.text, "You must enter configuration data for the Veltro product.");
    EXPECT_EQ(box.title, "Veltro Configuration");
    EXPECT_EQ(box.style & win::mb_icon_information, win::mb_icon_information);
    EXPECT_EQ(box.style & win::mb_moveable, win::mb_moveable);
    // Another action needs no configuration.
    click(ID_CID_RESTORE);
    // Emptied so that the check after the second save sees only boxes from that save. The name
    // typed before is still there, so changing the action is enough to let the run end.
    win::clear_message_box_log();
    EXPECT_TRUE(save(kSaveAndExit));
    EXPECT_TRUE(boxes().empty());
    end_run();
  }
}

TEST_F(CidPage, ComponentEditsWithoutANameAskForTheName) {
  // A run whose component was configured but whose response file has no name would end
  // without writing anything.
  start({"/CIDQLT"});
  // The edit goes to the Sockets page while the response-file page is on top and untouched, so the
  // run has component changes and no name.
  win::Window local = dv::hwndPageSna[0];
  win::set_focus(win::window_from_id(local, dv::ID_QLT_IP_ADDRESS));
  testsupport::type(win::window_from_id(local, dv::ID_QLT_IP_ADDRESS), "9");
  // Either flag will do as proof that the edit was noticed; the test does not depend on which of
  // the two holds it at this moment.
  ASSERT_TRUE(dv::SNA_any_change || dv::SNA_make_changes);
  EXPECT_FALSE(save(kSaveAndExit));
  EXPECT_TRUE(close_dialog_shown);
  EXPECT_EQ(top(), dv::ulPageCidId);
  EXPECT_EQ(status(), message(3322));
  EXPECT_EQ(focus_id(), ID_CID_NAME);
}

TEST_F(CidPage, AnSnaOverTcpIpFileWithFaultySettingsShowsTheFaultyPage) {
  start({"/CIDSIPV2"});
  type(ID_CID_NAME, "sip");
  win::Window basic = dv::hwndPageSip[0];
  // The suffix lacks a period, unlike NEW.DOM, which the saving tests use for a value that goes
  // through.
  win::set_item_text(basic, dv::ID_SIP_SUFFIX, "NOPERIOD");
  // Set directly, so that the test does not depend on whether replacing the text from code counts
  // as an edit.
  dv::SIP_any_change = true;
  EXPECT_FALSE(save(kSaveAndExit));
  EXPECT_EQ(top(), dv::ulPageSipId[0]);
  // Only the presence of a message is required; its wording belongs to the tests of that page.
  EXPECT_NE(win::nb_status_text(dv::hwndNotebook, dv::ulPageSipId[0]), "");
}

TEST_F(CidPage, ExitWithoutSavingForgetsTheEdits) {
  start({"/CIDLFW"});
  // This kind has empty default directories, so the page is still incomplete after the name.
  // Leaving without saving must work all the same, whereas Save would be refused.
  type(ID_CID_NAME, "lfw");
  EXPECT_TRUE(save(kExitWithoutSaving));
  EXPECT_FALSE(dv::CID_any_change);
}

// ---- Keys, limits, filters and hints -----------------------------------------------------

TEST_F(CidPage, KeysAndHelp) {
  start({"/CIDLFW"});
  // Esc does not dismiss the page; Alt+Page Down puts the focus on the name.
  testsupport::press(field(ID_CID_FIRST_PATH), win::vk_esc);
  EXPECT_TRUE(win::is_window(page()));
  EXPECT_EQ(top(), dv::ulPageCidId);
  EXPECT_EQ(focus_id(), ID_CID_FIRST_PATH);
  testsupport::press(field(ID_CID_SECOND_PATH), win::vk_pagedown, win::kc_alt);
  EXPECT_EQ(focus_id(), ID_CID_NAME);
  EXPECT_EQ(top(), dv::ulPageCidId);
  // F1 in a field, the Help button and the keys help.
  ASSERT_TRUE(help::has_instance());
  testsupport::press(field(ID_CID_NAME), win::vk_f1);
  // For the entry fields the help panel number is the same as the control id, so renumbering a
  // field also changes the panel F1 asks for.
  EXPECT_EQ(help::last_panel(), ID_CID_NAME);
  testsupport::press(field(ID_CID_SECOND_PATH), win::vk_f1);
  EXPECT_EQ(help::last_panel(), ID_CID_SECOND_PATH);
  click(ID_CID_HELP);
  EXPECT_EQ(help::last_panel(), 2725);
  EXPECT_EQ(win::send_message(page(), win::msg_query_keys_help), 10);
}

TEST_F(CidPage, FieldsShowTheirHintsAndTellTheirLimit) {
  start({"/CIDSIPV2"});
  struct Row {
    int id;
    const char* hint;
    int limit;
  } rows[] = {{ID_CID_NAME, "Enter a file name for this response file.", 8},
              {ID_CID_FIRST_PATH, "Enter a valid path.", 259},
              {ID_CID_SECOND_PATH, "Enter a valid path.", 259}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // The focus leaves the fields and the status line is emptied first, so the hint below must
    // come from the field gaining the focus. The name field has it from the start and would
    // otherwise gain nothing.
    win::set_focus(field(ID_CID_INSTALL));
    win::nb_set_status_text(dv::hwndNotebook, dv::ulPageCidId, "");
    win::set_focus(field(r.id));
    EXPECT_EQ(status(), r.hint);
    // The defaults have to go, because their characters would count against the limit.
    win::set_item_text(page(), r.id, "");
    win::reset_beep_count();
    // One character more than fits: nine for the name, 260 for a path. The last one is refused
    // with the single beep, and the rest arrive in upper case.
    type(r.id, std::string(static_cast<std::size_t>(r.limit) + 1, 'x'));
    EXPECT_EQ(text(r.id), std::string(static_cast<std::size_t>(r.limit), 'X'));
    EXPECT_EQ(win::beep_count(), 1);
    EXPECT_EQ(status(), "You can't enter more than " + std::to_string(r.limit) + " characters in this field.");
  }
}

TEST_F(CidPage, NameAndPathFiltersRefuseTheirCharactersAndUpperCase) {
  start({"/CIDSIPV2"});
  type(ID_CID_NAME, "my.f\\i le");
  EXPECT_EQ(text(ID_CID_NAME), "MYFILE");
  // One beep for each refused character: the period, the backslash and the blank. The six letters
  // left stay below the limit of 8, so no beep comes from the length.
  EXPECT_EQ(win::beep_count(), 3);
  win::set_item_text(page(), ID_CID_FIRST_PATH, "");
  type(ID_CID_FIRST_PATH, "d:\\my.dir");
  // The period and the backslash refused in a name are accepted here; the path filter differs from
  // the name filter.
  EXPECT_EQ(text(ID_CID_FIRST_PATH), "D:\\MY.DIR");
  type(ID_CID_FIRST_PATH, "-");
  EXPECT_EQ(status(), "The character - is not valid in this field.");
  EXPECT_TRUE(dv::CID_any_change);
}

// ---- End of the run ------------------------------------------------------------------------

TEST_F(CidPage, StateGoesBackToTheStartForTheNextRun) {
  start({"/CIDQLT"});
  // Delete is chosen so that the 'I' expected after the reset cannot simply be the value the run
  // started with.
  click(ID_CID_DELETE);
  EXPECT_EQ(dv::Action, 'D');
  end_run();
  dv::shell::reset_program_state();
  EXPECT_EQ(dv::Action, 'I');
  EXPECT_FALSE(dv::cid_state.written);
}

// ---- Assistive technology ------------------------------------------------------------------

TEST_F(CidPage, FieldsAreNamedByTheirLabelsAndChoicesAreGroupsNamedByTheirQuestion) {
  start({"/CIDSIPV2"});
  // Qt keeps these interfaces in a cache of its own, so nothing here deletes them.
  const auto a11y = [&](int id) { return QAccessible::queryAccessibleInterface(win::widget_of(field(id))); };
  struct Named {
    int id;
    const char* name;
  } fields[] = {{ID_CID_NAME, "Response File name:"},
                {ID_CID_FIRST_PATH, "SNA over TCP/IP Directory:"},
                {ID_CID_SECOND_PATH, "Trennic Directory:"}};
  for (const Named& f : fields) {
    SCOPED_TRACE(f.id);
    QAccessibleInterface* a = a11y(f.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), f.name);
  }
  // The first and last button stand for the whole group: both must have the same parent, and the
  // parent carries the question as its name.
  struct Group {
    int first, last;
    const char* question;
  } groups[] = {{ID_CID_INSTALL, ID_CID_DELETE, "Action"},
                {ID_CID_CONFIG_YES, ID_CID_CONFIG_NO, "Update the CONFIG.SYS file?"},
                {ID_CID_OVERWRITE_YES, ID_CID_OVERWRITE_NO, "Overwrite existing files?"},
                {ID_CID_BACKUP_YES, ID_CID_BACKUP_NO, "Back up existing files?"},
                {ID_CID_DELBACKUP_YES, ID_CID_DELBACKUP_NO, "Delete backup files only?"},
                {ID_CID_IGNORE_YES, ID_CID_IGNORE_NO, "Ignore dependencies on other products?"}};
  // The two backup questions are hidden while Install is chosen, yet their roles, names and
  // grouping are checked like the others.
  for (const Group& g : groups) {
    SCOPED_TRACE(g.question);
    QAccessibleInterface* first = a11y(g.first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::RadioButton);
    QAccessibleInterface* group = first->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name).toStdString(), g.question);
    // Compares the interfaces themselves, so two separate groups that happen to have the same name
    // would fail.
    EXPECT_EQ(a11y(g.last)->parent(), group);
  }
  // An action chosen through the accessibility interface works as a click.
  QAccessibleActionInterface* restore = a11y(ID_CID_RESTORE)->actionInterface();
  ASSERT_NE(restore, nullptr);
  // No mouse or key is involved, so the letter and the rows checked next must follow from the
  // button's own press action.
  restore->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(dv::Action, 'R');
  EXPECT_TRUE(shown(ID_CID_NO_INFO));
  EXPECT_FALSE(shown(ID_CID_FIRST_PATH));
}

}  // namespace
}  // namespace cidpagetest
