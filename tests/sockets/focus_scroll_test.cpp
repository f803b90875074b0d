// The hints of the Start options page's buttons and trace list, shown when they get the focus
// by real mouse clicks and Tab keys, and the Define modes list scrolled so that the entry the
// user worked on has three entries above it.
#include "sockets/pages_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <ostream>
#include <QTest>

#include "notebook/globals.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "sockets/snaini.h"
#include "sockets/snapages.h"

namespace qlttest {
namespace {

using namespace dv;

class FocusScroll : public SocketsNotebook {
 protected:
  void SetUp() override {
    SocketsNotebook::SetUp();
    if (IsSkipped()) return;
    open({"/QLT"});
    activate_main();
  }
  // Clicks give the focus only in the active window.
  static void activate_main() {
    QWidget* main = win::widget_of(dv::hwndMainWindow);
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  }
  // Tab pressed as a real key in the control that has the focus; process the results.
  static void tab() {
    QWidget* w = win::widget_of(win::focus_window());
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Tab);
    win::process_pending();
  }
  std::string start_status() const { return status(kQltStartSlot); }
};

TEST_F(FocusScroll, ButtonAndListHintsShowWhenTheyGetTheFocus) {
  turn(kQltStartSlot);
  win::Window p = page(kQltStartSlot);
  ASSERT_EQ(win::focus_window(), field(kQltStartSlot, ID_QLT_SESSIONS));
  EXPECT_EQ(start_status(), message(1805));

  // A selection made in the trace list while the focus is elsewhere is no focus.
  win::list_select(field(kQltStartSlot, ID_QLT_TRACE_LIST), 0, true);
  win::process_pending();
  EXPECT_EQ(start_status(), message(1805));

  // Tab through the page: log file, its button, size, trace list, options button.
  struct Step {
    int control, hint;
  };
  const Step steps[] = {{ID_QLT_LOG_FILE, 1803}, {ID_QLT_SELECT_LOG, 1811}, {ID_QLT_LOG_SIZE, 1804},
                        {ID_QLT_TRACE_LIST, 1813}, {ID_QLT_CHANGE_TRACE, 1812}};
  for (const Step& s : steps) {
    tab();
    EXPECT_EQ(win::focus_window(), field(kQltStartSlot, s.control)) << s.control;
    EXPECT_EQ(start_status(), message(s.hint)) << s.control;
  }

  // A mouse click on the list gives it the focus and its hint.
  focus(kQltStartSlot, ID_QLT_SESSIONS);
  auto* l = static_cast<QListWidget*>(win::widget_of(field(kQltStartSlot, ID_QLT_TRACE_LIST)));
  ASSERT_GT(l->count(), 0);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
  win::process_pending();
  EXPECT_EQ(start_status(), message(1813));

  // A click on a button shows its hint before its dialog runs.
  focus(kQltStartSlot, ID_QLT_SESSIONS);
  ASSERT_EQ(start_status(), message(1805));
  win::script_file_choices({""});
  click(p, ID_QLT_SELECT_LOG);
  win::process_pending();
  EXPECT_EQ(start_status(), message(1811));
  focus(kQltStartSlot, ID_QLT_SESSIONS);
  std::string while_open;
  with_dialog(
      [&](win::Window dlg) {
        while_open = start_status();
        click(dlg, 2);  // Cancel
      },
      [&] { click(p, ID_QLT_CHANGE_TRACE); });
  EXPECT_EQ(while_open, message(1812));
}

// ---- Tab order and clicks on the notebook ---------------------------------------------------

// Tab and Backtab go round the Local node page in the order its controls stand, from the
// first field the page focuses: the automatic start check box, which stands first, comes
// just before that field (after Save going forward). Undo is disabled, so it is passed by.
TEST_F(FocusScroll, TabGoesRoundLocalNodeInTheOrderOfItsControls) {
  turn(kQltLocalSlot);
  ASSERT_EQ(win::focus_window(), field(kQltLocalSlot, 2411));
  const std::vector<int> forward = {2412, 2414, 2413, 2404, 2408, 2416, 2411};
  for (int id : forward) {
    tab();
    EXPECT_EQ(win::focus_window(), field(kQltLocalSlot, id)) << "Tab to " << id;
  }
  for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
    QTest::keyClick(win::widget_of(win::focus_window()), Qt::Key_Backtab);
    win::process_pending();
    EXPECT_EQ(win::focus_window(), field(kQltLocalSlot, *it)) << "Backtab to " << *it;
  }
}

// A click on the tab of the page shown turns nothing and leaves the focus, and the field's
// hint, where they were.
TEST_F(FocusScroll, ClickingTheTabOfThePageShownKeepsTheFocus) {
  turn(kQltLocalSlot);
  focus(kQltLocalSlot, 2412);
  ASSERT_EQ(win::focus_window(), field(kQltLocalSlot, 2412));
  const std::string hint = status(kQltLocalSlot);
  QPushButton* local_tab = nullptr;
  for (auto* b : win::widget_of(dv::hwndNotebook)->findChildren<QPushButton*>())
    if (b->accessibleName() == "Local node" && b->isVisible()) local_tab = b;
  ASSERT_NE(local_tab, nullptr);
  QTest::mouseClick(local_tab, Qt::LeftButton);
  win::process_pending();
  EXPECT_EQ(top(), kQltLocalSlot);
  EXPECT_EQ(win::focus_window(), field(kQltLocalSlot, 2412));
  EXPECT_EQ(QApplication::focusWidget(), win::widget_of(field(kQltLocalSlot, 2412)));
  EXPECT_EQ(status(kQltLocalSlot), hint);
  EXPECT_TRUE(local_tab->isChecked());
}

// ---- Define modes: the top of the list ------------------------------------------------------

enum class Op { add, edit_ok, edit_cancel, remove };

struct ScrollCase {
  const char* name;
  Op op;
  int select;        // the entry selected before (edit, delete)
  const char* port;  // typed into the Add Mode dialog
  int want_selected;
  int want_top;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ModesScroll : public FocusScroll, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ModesScroll, TheEntryWorkedOnHasThreeAboveIt) {
  const ScrollCase& c = GetParam();
  // Forty entries, ports 10, 20, ... 400, far more than the list shows; the last one comes
  // through the dialog, so the list shows the record.
  quillet->modes.clear();
  for (std::uint32_t i = 1; i < 40; ++i) quillet->modes.push_back({i * 10, "M" + std::to_string(i)});
  turn(kQltModesSlot);
  win::Window p = page(kQltModesSlot);
  win::Window list = field(kQltModesSlot, ID_QLT_MODE_LIST);
  with_dialog(
      [&](win::Window dlg) {
        win::set_item_text(dlg, ID_QLT_ADD_PORT, "400");
        win::set_item_text(dlg, ID_QLT_ADD_MODE, "M40");
        click(dlg, 1);
      },
      [&] { click(p, ID_QLT_NEW_MODE); });
  ASSERT_EQ(win::list_count(list), 40);
  if (c.select >= 0) win::list_select(list, c.select, true);
  auto run_dialog = [&](int button, bool ok) {
    with_dialog(
        [&](win::Window dlg) {
          if (ok) win::set_item_text(dlg, ID_QLT_ADD_PORT, c.port);
          if (ok) win::set_item_text(dlg, ID_QLT_ADD_MODE, "NEWMODE");
          click(dlg, ok ? 1 : 2);
        },
        [&] { click(p, button); });
  };
  switch (c.op) {
    case Op::add: run_dialog(ID_QLT_NEW_MODE, true); break;
    case Op::edit_ok: run_dialog(ID_QLT_EDIT_MODE, true); break;
    case Op::edit_cancel: run_dialog(ID_QLT_EDIT_MODE, false); break;
    case Op::remove: click(p, ID_QLT_DELETE_MODE); break;
  }
  win::process_pending();
  EXPECT_EQ(win::list_selection(list), c.want_selected);
  EXPECT_EQ(win::list_top(list), c.want_top);
  // The list on the screen starts there too.
  auto* l = static_cast<QListWidget*>(win::widget_of(list));
  EXPECT_EQ(l->indexAt(QPoint(1, 1)).row(), c.want_top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModesScroll,
    ::testing::Values(
        // New port 255 goes after 250 (index 24).
        ScrollCase{"NewInTheMiddle", Op::add, -1, "255", 25, 22},
        ScrollCase{"NewNearTheTop", Op::add, -1, "15", 1, 0},
        ScrollCase{"NewReplacingAnEntry", Op::add, -1, "200", 19, 16},
        // Edit of 130 (index 12) to 135: the old entry stays, the new one follows it.
        ScrollCase{"EditToAnotherPort", Op::edit_ok, 12, "135", 13, 10},
        ScrollCase{"EditCancelled", Op::edit_cancel, 20, "", 20, 17},
        // Deleting 110 (index 10) selects 100 (index 9).
        ScrollCase{"Delete", Op::remove, 10, "", 9, 6},
        ScrollCase{"DeleteNearTheTop", Op::remove, 2, "", 1, 0}),
    [](const ::testing::TestParamInfo<ScrollCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qlttest
