// The NetBEUI over SNA pages in the real notebook (offscreen Qt), filled by the real
// controller from the workstation's files: the adapter rules, the LAN requester choice, the
// Central Services name and its keystroke filter, the keyword rule, the NameServer choice,
// the minimums of the numbers, Undo, Done, and the close dialog.
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>

#include "netbeui/mrv_fixture.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvpages.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "support/run_mode.h"
#include "netbeui/mrvdata.h"

namespace mrvtest {
namespace {

using namespace dv;

using Ids = std::initializer_list<int>;

// Ids of the buttons in the close dialog. A test hands one to done(), which looks the button up in
// the dialog and clicks it.
constexpr int kSaveAndExit = 28;
constexpr int kExitWithoutSaving = 1;

// The Central Services workstation (its keyword is the default one), and another workstation.
const char* kTarbo =
    "[TARBO]\r\nManagerLUName=NETA.CSLU01\r\nAdministrator=Vask\r\nStartNetBEUIOverSNAAutomatically=Yes\r\n"
    "StartCentralServicesAutomatically=Yes\r\nCentralServicesBackupEnabled=Yes\r\n";
// The name is empty and the keyword is not the default one, while the automatic starts and the
// backup are on. That lets the tests tell which of these settings the pages clear and which they
// merely disable.
const char* kOtherTarbo =
    "[TARBO]\r\nManagerLUName=\r\nAdministrator=HALL3\r\nStartNetBEUIOverSNAAutomatically=Yes\r\n"
    "StartCentralServicesAutomatically=Yes\r\nCentralServicesBackupEnabled=Yes\r\n";
// The requester lists both a NETBEUI$ and a MORVEL$ network, which the Basic page shows as the
// choice of both kinds of servers.
const char* kZeklan =
    "[requester]\r\n  wrknets = net1, net2\r\n[networks]\r\n  net1 = NETBEUI$, 0, LM10, 32, 50, 14\r\n"
    "  net2 = MORVEL$, 1, LM10, 32, 50, 14\r\n";
const char* kConfig = "LIBPATH=C:\\VELTRO;C:\\ZEKCOM\\DLL;\r\nSET RESTARTOBJECTS=NO\r\n";

// PROTOCOL.INI for adapters given as four digits (0 NetBEUI over SNA, 1 native, 2 neither).
std::string protocol_ini(const std::string& adapters) {
  // The position in a Bindings list is the adapter number, so an adapter that does not use the
  // protocol still needs its empty place. "1022" gives the native list "LANDRV_nif,,,", the other
  // list ",TARBODLC,,", and the entries ADAPTER0=netbeui$ and ADAPTER1=morvel$.
  std::string native, morvel, netbios;
  for (int n = 0; n < 4; ++n) {
    // The comma operator keeps both appends under the one condition, so the two lists grow in
    // step.
    if (n > 0) native += ',', morvel += ',';
    if (adapters[n] == '1') native += "LANDRV_nif", netbios += "ADAPTER" + std::to_string(n) + "=netbeui$\r\n";
    if (adapters[n] == '0') morvel += "TARBODLC", netbios += "ADAPTER" + std::to_string(n) + "=morvel$\r\n";
  }
  return "[NETBIOS]\r\n" + netbios + "[NETBEUI_nif]\r\nBindings=" + native + "\r\n[MORVEL_nif]\r\nBindings=" + morvel +
         "\r\n";
}

class MrvNotebook : public MrvWorkstation {
 protected:
  void SetUp() override {
    // The skip returns before the base class is set up. TearDown runs even so, which is why it
    // asks have_widgets() again before calling the base.
    if (!have_widgets()) GTEST_SKIP() << "the pages are driven through Qt widgets";
    MrvWorkstation::SetUp();
  }
  // Lays the workstation out and opens the notebook with the NetBEUI over SNA pages ("/TRB").
  void open(const std::string& adapters = "1022", bool central_services = true, const char* tarbo = kTarbo) {
    put("C:\\CONFIG.SYS", kConfig);
    put("C:\\STARTUP.CMD", "@ECHO OFF\r\nNET START REQ\r\n");
    put("C:\\VELTRO\\TARBO.INI", tarbo);
    put("C:\\ZEKCOM\\PROTOCOL.INI", protocol_ini(adapters));
    put("C:\\ZEKLAN\\ZEKLAN.INI", kZeklan);
    if (central_services) install_central_services();
    start();
    // Taken after start() and before the notebook opens, so expect_files_untouched() later
    // measures only what the notebook did.
    for (const char* f : {"C:\\CONFIG.SYS", "C:\\STARTUP.CMD", "C:\\VELTRO\\TARBO.INI", "C:\\ZEKCOM\\PROTOCOL.INI",
                          "C:\\ZEKLAN\\ZEKLAN.INI"})
      before_[f] = get(f);
    // State left by an earlier test is cleared first; the switches and components set below have
    // to be in place before the main window is opened.
    shell::reset_program_state();
    testsupport::use_switches({"/MRV"});
    notebook::components() = shell::default_components();
    bin_directory = program_directory(files::program_path());
    // A failure here leaves open() before opened_ is set, and TearDown then does not try to close
    // a notebook that never came up.
    ASSERT_TRUE(open_main_window());
    win::process_pending();
    opened_ = true;
    // Boxes and beeps from opening the notebook are forgotten, so the tests count only those that
    // their own actions cause.
    win::clear_message_box_log();
    win::reset_beep_count();
  }
  void TearDown() override {
    if (opened_) {
      for (int s : {0, 1}) win::send_message(hwndPageMrv[s], UM_DISCARD);
      close_main_window();
      win::process_pending();
      shell::reset_program_state();
    }
    if (have_widgets()) MrvWorkstation::TearDown();
  }

  win::Window page(int n) const { return hwndPageMrv[n]; }
  win::Window control(int n, int id) const { return win::window_from_id(page(n), id); }
  std::string text(int n, int id) const { return win::get_item_text(page(n), id, 300); }
  std::string status(int n) const { return win::nb_status_text(hwndNotebook, ulPageMrvId[n]); }
  bool enabled(int n, int id) const { return win::is_enabled(control(n, id)); }
  bool checked(int n, int id) const { return win::checked(control(n, id)) == 1; }
  void turn(int n) const {
    win::nb_turn_to_page(hwndNotebook, ulPageMrvId[n], true);
    // Turning a page posts work; it has to be done before a test looks at the status line or the
    // controls.
    win::process_pending();
  }
  void click(int n, int id) const {
    QWidget* w = win::widget_of(control(n, id));
    ASSERT_NE(w, nullptr) << id;
    // A real mouse click goes through Qt's own event handling, so a disabled control ignores it as
    // it would for the user.
    QTest::mouseClick(w, Qt::LeftButton);
    win::process_pending();
  }
  // Keys typed into a field, as Qt delivers them.
  void type(int n, int id, const std::string& keys) const {
    // The keys go through the keystroke filter one at a time, which set_text() in enter() does not
    // imitate. Text already in the field is not cleared, so callers empty it first where it
    // matters.
    win::set_focus(control(n, id));
    QTest::keyClicks(win::widget_of(control(n, id)), QString::fromLatin1(keys.c_str()));
    win::process_pending();
  }
  void key(int n, int id, Qt::Key k) const {
    QTest::keyClick(win::widget_of(control(n, id)), k);
    win::process_pending();
  }
  // A field's text replaced and the field left, as the user would.
  void enter(int n, int id, const std::string& value, int next) const {
    win::set_focus(control(n, id));
    win::set_text(control(n, id), value);
    // Moving the focus to another control of the same page is what triggers the check made on
    // leaving a field, such as raising a number to its minimum.
    win::set_focus(control(n, next));
    win::process_pending();
  }
  std::string message(int id) const { return res::load_string(id); }

  // Presses Done on page `n`; when the close dialog comes up, `button` answers it. Returns
  // whether it came up.
  bool done(int n, int button) {
    // Set by the timer's handler through a reference. It stays false when Done is refused or when
    // nothing has changed and no dialog appears.
    bool shown = false;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      win::Window dlg = close_dialog_window();
      if (dlg == 0) return;
      shown = true;
      QTest::mouseClick(win::widget_of(win::window_from_id(dlg, button)), Qt::LeftButton);
    });
    // The timer must be started before the click. The click does not return while the dialog is
    // up, so the answer has to come from the dialog's own event loop.
    answer.start(0);
    click(n, ID_MRV_DONE);
    // Once the close has been accepted, the message loop is run to carry the shutdown, including a
    // save, to its end. After a refused Done the flag is clear and the notebook stays open for
    // further steps.
    if (closing) win::run_message_loop();
    return shown;
  }
  void expect_files_untouched() const {
    for (const auto& [f, bytes] : before_) EXPECT_EQ(get(f), bytes) << f;
  }

  bool opened_ = false;
  std::map<std::string, std::string> before_;
};

TEST_F(MrvNotebook, PagesShowTheWorkstation) {
  open("1022");
  for (int n : {9, 0, 1, 2, 3, 4, 5}) EXPECT_NE(page(n), 0u) << n;
  EXPECT_EQ(win::nb_top_page(hwndNotebook), ulPageMrvId[kMrvIntroPage]) << "the section page is an ordinary page";
  EXPECT_EQ(current_page, kMrvIntroPage);
  EXPECT_TRUE(checked(0, ID_MRV_AVAILABLE_YES));
  EXPECT_TRUE(checked(0, ID_MRV_START_YES));
  EXPECT_TRUE(checked(0, ID_MRV_SERVERS_BOTH));
  // The radio buttons of a column have consecutive ids, so the column's id plus the adapter number
  // names one button.
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_NATIVE + 0));
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_MORVEL + 1));
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_NEITHER + 2));
  // TARBO.INI does not mention the connect timeout or the pacing window, so 120 and 7 are the
  // defaults of the record.
  EXPECT_EQ(text(2, ID_MRV_CONNECT_TIMEOUT), "120");
  EXPECT_EQ(text(3, ID_MRV_PACING), "7");
  EXPECT_EQ(win::text_limit(control(0, ID_MRV_LU_NAME)), 20);
  EXPECT_EQ(win::text_limit(control(5, ID_MRV_BACKUP_INTERVAL)), 4);
  EXPECT_TRUE(enabled(0, ID_MRV_HELP_NOTES)) << "adapter 0 native, adapter 1 NetBEUI over SNA";
  turn(0);
  EXPECT_EQ(status(0), message(3746));
  EXPECT_FALSE(enabled(0, ID_MRV_UNDO));
  // Nothing changed: the close request ends the run without the close dialog.
  EXPECT_FALSE(done(0, kExitWithoutSaving)) << "no close dialog";
}

TEST_F(MrvNotebook, CentralServicesPagesOnlyWhereItIsInstalled) {
  open("1022", false);
  // The pages are not created at all, rather than created and disabled, so their handles are 0.
  EXPECT_EQ(page(4), 0u);
  EXPECT_EQ(page(5), 0u);
  EXPECT_NE(page(3), 0u);
}

TEST_F(MrvNotebook, YesAssignsTheFirstFreeAdapterAndDoneWantsAValidName) {
  // Adapter 1 is the first one free, and the empty name in this TARBO.INI is what makes the first
  // Done fail.
  open("1222", true, kOtherTarbo);
  turn(0);
  EXPECT_FALSE(enabled(0, ID_MRV_LU_NAME));
  EXPECT_FALSE(enabled(0, ID_MRV_START_YES));
  click(0, ID_MRV_AVAILABLE_YES);
  // Adapter 0 is native and is passed over; the first adapter marked 2 becomes 0, so 1222 turns
  // into 1022.
  EXPECT_EQ(morvel.adapter, (std::array<std::uint8_t, 4>{1, 0, 2, 2}));
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_MORVEL + 1));
  EXPECT_TRUE(enabled(0, ID_MRV_LU_NAME));
  EXPECT_TRUE(enabled(0, ID_MRV_START_NO));
  EXPECT_EQ(morvel.quick_configuration, 1);
  EXPECT_TRUE(enabled(0, ID_MRV_UNDO));
  // Done without a name: the notebook stays, the name field has the focus.
  win::script_answers({win::answer_ok});
  EXPECT_FALSE(done(0, kExitWithoutSaving));
  EXPECT_EQ(box_ids(), (std::vector<int>{2202}));
  EXPECT_EQ(win::focus_window(), control(0, ID_MRV_LU_NAME));
  EXPECT_GE(win::beep_count(), 1);
  type(0, ID_MRV_LU_NAME, "neta.cs");
  EXPECT_EQ(text(0, ID_MRV_LU_NAME), "NETA.CS");
  EXPECT_EQ(morvel.central_services_lu_name, "NETA.CS");
  EXPECT_TRUE(done(0, kExitWithoutSaving));
  expect_files_untouched();
}

TEST_F(MrvNotebook, YesWithoutAFreeAdapterSaysSoAndStaysNo) {
  // With all four adapters native there is none marked 2 to assign, so the choice has to fall back
  // to No and the record stay unchanged.
  open("1111");
  turn(0);
  win::script_answers({win::answer_ok});
  click(0, ID_MRV_AVAILABLE_YES);
  EXPECT_EQ(box_ids(), (std::vector<int>{3786}));
  EXPECT_TRUE(checked(0, ID_MRV_AVAILABLE_NO));
  EXPECT_FALSE(checked(0, ID_MRV_AVAILABLE_YES));
  EXPECT_EQ(morvel.quick_configuration, 0);
  EXPECT_EQ(status(0), message(3745));
}

TEST_F(MrvNotebook, NoTakesNetbeuiOverSnaOffEveryAdapter) {
  open("1002");
  turn(0);
  click(0, ID_MRV_AVAILABLE_NO);
  EXPECT_EQ(morvel.adapter, (std::array<std::uint8_t, 4>{1, 2, 2, 2}));
  // Both flags hold 0 or 1, so a sum of 0 means that both are clear.
  EXPECT_EQ(morvel.start_automatically + morvel.start_central_services_automatically, 0);
  EXPECT_FALSE(checked(0, ID_MRV_START_YES));
  for (int id : Ids{ID_MRV_SERVERS_SNA, ID_MRV_SERVERS_BOTH, ID_MRV_LU_NAME, ID_MRV_START_YES})
    EXPECT_FALSE(enabled(0, id)) << id;
  EXPECT_EQ(morvel.lan_requester_mode, kLanLocalOnly) << "the requester falls back to the local LAN";
  EXPECT_TRUE(checked(0, ID_MRV_SERVERS_LOCAL));
}

struct AdapterCase {
  const char* name;
  const char* adapters;
  int adapter;
  int column;               // ID_MRV_ADAPTER_NATIVE, _MORVEL or _NEITHER
  const char* expected;     // the adapters afterwards
  // Id of the message that the status line of the adapter page shows after the click.
  int hint;
  // Set for the clicks that are refused; an accepted one makes no sound.
  bool beep;
};

class MrvAdapters : public MrvNotebook, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(MrvAdapters, RuleOfOneClick) {
  const AdapterCase& c = GetParam();
  open(c.adapters);
  turn(1);
  click(1, c.column + c.adapter);
  std::string got;
  for (int n = 0; n < 4; ++n) got += static_cast<char>('0' + morvel.adapter[n]);
  EXPECT_EQ(got, c.expected);
  // All four rows are compared with the record, since one click can change two adapters and the
  // row that was not clicked must be redrawn too.
  for (int n = 0; n < 4; ++n) {
    int id = morvel.adapter[n] == kAssignNative   ? ID_MRV_ADAPTER_NATIVE
             : morvel.adapter[n] == kAssignMorvel ? ID_MRV_ADAPTER_MORVEL
                                                  : ID_MRV_ADAPTER_NEITHER;
    EXPECT_TRUE(checked(1, id + n)) << "adapter " << n << " shows its assignment";
  }
  EXPECT_EQ(status(1), message(c.hint));
  EXPECT_EQ(win::beep_count() > 0, c.beep);
}

// A native adapter given to NetBEUI over SNA hands its role to the first adapter marked 2: 1022
// becomes 0012. In 1000 there is none to take it, and in 1122 there are two natives, so both
// clicks are refused. Choosing native on adapter 3 releases adapter 0 instead, which gives 2021.
INSTANTIATE_TEST_SUITE_P(
    Clicks, MrvAdapters,
    ::testing::Values(
        AdapterCase{"NativeMovesToTheFirstFreeAdapter", "1022", 0, ID_MRV_ADAPTER_MORVEL, "0012", 3741, false},
        AdapterCase{"NoFreeAdapterForNative", "1000", 0, ID_MRV_ADAPTER_MORVEL, "1000", 3740, true},
        AdapterCase{"NativeCannotBeRemoved", "1022", 0, ID_MRV_ADAPTER_NEITHER, "1022", 3738, true},
        AdapterCase{"TwoNativesCannotMove", "1122", 0, ID_MRV_ADAPTER_MORVEL, "1122", 3739, true},
        AdapterCase{"NativeMovedByHand", "1022", 3, ID_MRV_ADAPTER_NATIVE, "2021", 3735, false},
        AdapterCase{"NeitherForNetbeuiOverSna", "1022", 1, ID_MRV_ADAPTER_NEITHER, "1222", 3735, false},
        AdapterCase{"NetbeuiOverSnaForAFreeAdapter", "1022", 2, ID_MRV_ADAPTER_MORVEL, "1002", 3735, false}),
    [](const ::testing::TestParamInfo<AdapterCase>& i) { return i.param.name; });

TEST_F(MrvNotebook, TheLastNetbeuiOverSnaAdapterTakesTheAutomaticStartsAlong) {
  open("1022");
  turn(1);
  // Adapter 1 is the only one at 0 in 1022, so this click removes NetBEUI over SNA from the
  // workstation, and the Basic page has to follow although another page is on top.
  click(1, ID_MRV_ADAPTER_NEITHER + 1);
  EXPECT_EQ(morvel.start_automatically, 0);
  EXPECT_EQ(morvel.start_central_services_automatically, 0);
  EXPECT_TRUE(checked(0, ID_MRV_START_NO));
  EXPECT_FALSE(enabled(0, ID_MRV_LU_NAME)) << "the Basic page follows at once";
}

TEST_F(MrvNotebook, CentralServicesNameIsHeldToItsRulesAsItIsTyped) {
  open("1022");
  turn(0);
  struct Case {
    const char* keys;
    const char* shown;
    int hint;  // 0: every key taken
  };
  // A refused key is dropped and typing goes on: in "neta.cs.x" the second period is rejected but
  // the x after it is taken, which leaves NETA.CSX. The ninth letter of "abcdefghi" goes beyond
  // the 8 characters of one part.
  const Case cases[] = {
      {"1", "", 1430}, {"abcdefghi", "ABCDEFGH", 1432}, {"neta.cs.x", "NETA.CSX", 1433},
      {"a b", "AB", 3101}, {"a-", "A", 1425}, {".", "", 1428}, {"neta.cslu01", "NETA.CSLU01", 0},
  };
  for (const Case& c : cases) {
    win::set_text(control(0, ID_MRV_LU_NAME), "");
    win::process_pending();
    // Emptying the field may itself leave a hint or a beep, so both are reset before the keys that
    // the case is about.
    show_page_status(page(0), "");
    win::reset_beep_count();
    type(0, ID_MRV_LU_NAME, c.keys);
    EXPECT_EQ(text(0, ID_MRV_LU_NAME), c.shown) << c.keys;
    EXPECT_EQ(morvel.central_services_lu_name, c.shown) << c.keys;
    if (c.hint != 0) {
      EXPECT_EQ(status(0), message(c.hint)) << c.keys;
      EXPECT_GE(win::beep_count(), 1) << c.keys;
    } else {
      EXPECT_EQ(win::beep_count(), 0) << c.keys;
    }
  }
  // Deleting the first character of A1B would leave 1B.
  win::set_text(control(0, ID_MRV_LU_NAME), "A1B");
  win::set_focus(control(0, ID_MRV_LU_NAME));
  // An empty selection at 0 puts the cursor before the A. The filter has to judge the text that
  // would result, not just characters typed, because here a deletion is what brings a digit to the
  // front.
  win::set_selection(control(0, ID_MRV_LU_NAME), 0, 0);
  win::reset_beep_count();
  key(0, ID_MRV_LU_NAME, Qt::Key_Delete);
  EXPECT_EQ(text(0, ID_MRV_LU_NAME), "A1B");
  EXPECT_EQ(status(0), message(1428));
  EXPECT_EQ(win::beep_count(), 1);
}

TEST_F(MrvNotebook, ANameEndingWithAPeriodKeepsTheNotebookOpen) {
  open("1022");
  turn(0);
  win::set_text(control(0, ID_MRV_LU_NAME), "");
  // A period at the end must be accepted while typing, since more may follow. Only Done can tell
  // that the name is finished, and it then refuses with a box.
  type(0, ID_MRV_LU_NAME, "NETA.");
  win::script_answers({win::answer_ok});
  EXPECT_FALSE(done(0, kExitWithoutSaving));
  EXPECT_EQ(box_ids(), (std::vector<int>{3772}));
  EXPECT_FALSE(closing);
}

TEST_F(MrvNotebook, WithoutNetbeuiOverSnaTheNameIsNotExamined) {
  // The name ends with a period, which would stop Done if an adapter ran NetBEUI over SNA; in 1222
  // none does.
  open("1222", true, "[TARBO]\r\nManagerLUName=NETA.\r\n");
  EXPECT_FALSE(done(kMrvIntroPage, kExitWithoutSaving)) << "nothing changed: no close dialog";
  EXPECT_TRUE(box_ids().empty());
  EXPECT_TRUE(closing);
}

TEST_F(MrvNotebook, NumbersBelowTheirMinimumTakeItWhenTheFieldIsLeft) {
  open("1022");
  turn(2);
  // 10 is below the minimum of 30, so leaving the field rewrites both the text and the record.
  enter(2, ID_MRV_CONNECT_TIMEOUT, "10", ID_MRV_TRACE_LEVEL);
  EXPECT_EQ(text(2, ID_MRV_CONNECT_TIMEOUT), "30");
  EXPECT_EQ(morvel.connect_timeout, 30);
  enter(2, ID_MRV_TRACE_LEVEL, "0", ID_MRV_MAX_DATAGRAM);
  EXPECT_EQ(text(2, ID_MRV_TRACE_LEVEL), "0") << "no minimum of its own";
  turn(3);
  enter(3, ID_MRV_PACING, "0", ID_MRV_MODE_NAME);
  EXPECT_EQ(text(3, ID_MRV_PACING), "1");
  EXPECT_EQ(morvel.pacing_window, 1);
  enter(3, ID_MRV_RU_SIZE, "300", ID_MRV_MODE_NAME);
  EXPECT_EQ(morvel.ru_size, 300) << "every change reaches the record";
  // The number filter refuses what is above the largest value.
  win::set_text(control(3, ID_MRV_SESSION_LIMIT), "");
  // The filter looks at the number each key would produce: 4, 40, 400 and 4000 pass, while the
  // last 0 would make 40000, above the limit of 32767, and is dropped.
  type(3, ID_MRV_SESSION_LIMIT, "40000");
  EXPECT_EQ(text(3, ID_MRV_SESSION_LIMIT), "4000");
  EXPECT_EQ(status(3), message(3732));
}

TEST_F(MrvNotebook, KeywordDecidesWhetherCentralServicesCanBeEdited) {
  open("1022", true, kOtherTarbo);
  turn(4);
  // HALL3 is not the Central Services keyword: the settings are off, and so is the start.
  EXPECT_EQ(morvel.start_central_services_automatically, 0);
  for (int id : Ids{ID_MRV_LU_NAME, ID_MRV_NAME_SERVER, ID_MRV_CS_START_YES, ID_MRV_BUILTIN_NO})
    EXPECT_FALSE(enabled(4, id)) << id;
  turn(5);
  for (int id : Ids{ID_MRV_BACKUP_YES, ID_MRV_VERIFY_YES, ID_MRV_BACKUP_INTERVAL}) EXPECT_FALSE(enabled(5, id)) << id;
  turn(4);
  win::set_text(control(4, ID_MRV_ADMINISTRATOR), "");
  type(4, ID_MRV_ADMINISTRATOR, "Vask");
  EXPECT_EQ(morvel.administrator_keyword, "Vask");
  for (int id : Ids{ID_MRV_LU_NAME, ID_MRV_NAME_SERVER, ID_MRV_CS_START_YES, ID_MRV_BUILTIN_NO})
    EXPECT_TRUE(enabled(4, id)) << id;
  EXPECT_EQ(morvel.start_central_services_automatically, 0) << "the flag stays clear";
  // The NameServer field follows the name as it is typed: here it shows the same name with its
  // last character replaced by A.
  type(4, ID_MRV_LU_NAME, "NETA.CSLUZ");
  EXPECT_EQ(text(4, ID_MRV_NAME_SERVER), "NETA.CSLUA");
  turn(5);
  // The interval depends on its own Yes as well as on the keyword, so backup and verification
  // differ here although the keyword now permits both.
  EXPECT_TRUE(enabled(5, ID_MRV_BACKUP_INTERVAL)) << "backup enabled in TARBO.INI";
  EXPECT_TRUE(enabled(5, ID_MRV_VERIFY_YES));
  EXPECT_FALSE(enabled(5, ID_MRV_VERIFY_INTERVAL)) << "verification is off";
  turn(0);
  EXPECT_EQ(text(0, ID_MRV_LU_NAME), "NETA.CSLUZ") << "one record, one name";
}

TEST_F(MrvNotebook, AnotherNameServerTurnsTheBackupOff) {
  ::setenv("KORVO_CS_KEYWORD", "HALL3", 1);
  // The variable must be set before the notebook opens. It makes HALL3 the accepted keyword, so
  // the settings that the previous test found disabled can be clicked at once.
  open("1022", true, kOtherTarbo);
  turn(4);
  click(4, ID_MRV_BUILTIN_NO);
  EXPECT_EQ(morvel.name_server_on_host, 1);
  // A NameServer elsewhere rules out the backup on this workstation, so the flag is cleared and
  // its controls disabled; verification remains available.
  EXPECT_EQ(morvel.backup_enabled, 0);
  EXPECT_EQ(status(4), message(13147));
  turn(5);
  for (int id : Ids{ID_MRV_BACKUP_GROUP, ID_MRV_BACKUP_YES, ID_MRV_BACKUP_NO, ID_MRV_BACKUP_INTERVAL})
    EXPECT_FALSE(enabled(5, id)) << id;
  EXPECT_TRUE(enabled(5, ID_MRV_VERIFY_YES));
  ::unsetenv("KORVO_CS_KEYWORD");
}

TEST_F(MrvNotebook, UndoRestoresTheRecordAsThePageFoundIt) {
  open("1022");
  turn(1);
  // Copied after the turn, because Undo returns to the record as it was when the page was entered.
  const Morvel_Data entered = morvel;
  click(1, ID_MRV_ADAPTER_NEITHER + 1);  // also clears the automatic starts
  click(1, ID_MRV_ADAPTER_MORVEL + 3);
  EXPECT_TRUE(enabled(1, ID_MRV_UNDO));
  EXPECT_NE(morvel, entered);
  // One press takes back both clicks, including the automatic starts that the first one cleared
  // and that are shown on another page.
  click(1, ID_MRV_UNDO);
  EXPECT_EQ(morvel, entered);
  EXPECT_FALSE(enabled(1, ID_MRV_UNDO));
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_MORVEL + 1));
  EXPECT_TRUE(checked(1, ID_MRV_ADAPTER_NEITHER + 3));
  EXPECT_EQ(morvel.start_automatically, 1);
}

TEST_F(MrvNotebook, ExitWithoutSavingChangesNothing) {
  open("1022");
  turn(2);
  enter(2, ID_MRV_CONNECT_TIMEOUT, "600", ID_MRV_TRACE_LEVEL);
  EXPECT_TRUE(done(2, kExitWithoutSaving));
  expect_files_untouched();
  // TARBO.TRB is the backup a save makes, so its absence shows that saving was not even begun.
  EXPECT_FALSE(present("C:\\VELTRO\\TARBO.TRB"));
}

TEST_F(MrvNotebook, SaveWritesTheFilesAfterTheQuestion) {
  open("1022");
  turn(2);
  enter(2, ID_MRV_CONNECT_TIMEOUT, "600", ID_MRV_TRACE_LEVEL);
  // Two boxes are expected: Yes answers the question about the system files (3752) and OK the
  // closing message (3753).
  win::script_answers({win::answer_yes, win::answer_ok});
  EXPECT_TRUE(done(2, kSaveAndExit));
  EXPECT_EQ(box_ids(), (std::vector<int>{3752, 3753}));
  EXPECT_NE(get("C:\\VELTRO\\TARBO.INI").find("\r\nConnectTimeout=600\r\n"), std::string::npos);
  // The backup holds TARBO.INI as it was before the save, byte for byte.
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.TRB"), before_["C:\\VELTRO\\TARBO.INI"]);
}

}  // namespace
}  // namespace mrvtest
