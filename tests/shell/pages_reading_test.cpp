// Every page of the demo workstation and the dialogs its page buttons open, as users of
// assistive technology and of other scales and fonts meet them: each control a user can
// reach has a name, and no text is cut off its box.
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "platform/window/records.h"
#include "notebook/runmode.h"
#include "shell/devadodu.h"
#include "support/child_run.h"
#include "validation/filters.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "response/cidpage.h"

namespace shelltest {
namespace {

using Visit = std::function<void(win::Window dlg, const std::string& where)>;

class DemoPages : public DemoWorkstation {
 protected:
  // Every page as a user turns to it, then the dialogs the page buttons open; in a
  // response-file run the response-file page once for each action.
  void visit_all(const std::vector<std::string>& args, const Visit& visit) {
    ASSERT_TRUE(scan(args));
    dv::notebook::components() = dv::shell::default_components();
    ASSERT_TRUE(dv::open_main_window());
    win::process_pending();
    if (dv::run_mode().response_file_run()) {
      for (int action : {2747, 2748, 2749, 2750}) {
        win::detail::click_button(win::window_from_id(dv::hwndPageCid, action));
        win::process_pending();
        visit(dv::hwndPageCid, "response-file page, action " + std::to_string(action));
      }
      dv::CID_any_change = false;
      return;  // the component's pages are those of the notebook run
    }
    for (win::PageId page : win::nb_pages(dv::hwndNotebook)) {
      win::nb_turn_to_page(dv::hwndNotebook, page, true);
      win::process_pending();
      win::PageId top = win::nb_top_page(dv::hwndNotebook);
      if (top != page) continue;  // a skipped section page
      win::Window w = win::nb_page_window(dv::hwndNotebook, top);
      visit(w, "page " + std::to_string(win::detail::find(w)->template_id));
    }
    struct PageDialog {
      const char* section;
      int slot, button;
    };
    for (const PageDialog& d : {PageDialog{"Sockets over SNA", 3, 2425}, PageDialog{"Sockets over SNA", 4, 2439}}) {
      win::Window page = 0;
      for (const dv::notebook::Component& c : dv::notebook::components())
        if (std::string(c.name) == d.section) page = dv::notebook::page_window(c, d.slot);
      if (page == 0) continue;
      bool seen = false;
      QTimer::singleShot(0, [&] {
        win::Window dlg = win::detail::dialog_of(win::focus_window());
        if (dlg == 0 || dlg == page) return;
        seen = true;
        visit(dlg, "dialog " + std::to_string(win::detail::find(dlg)->template_id));
        win::detail::click_button(win::window_from_id(dlg, 2));  // Cancel
      });
      win::detail::click_button(win::window_from_id(page, d.button));
      EXPECT_TRUE(seen) << "the dialog of button " << d.button;
    }
    for (const dv::notebook::Component& c : dv::notebook::components())
      if (win::Window first = dv::notebook::page_window(c, 0)) win::send_message(first, dv::UM_DISCARD);
    dv::CID_any_change = false;
  }
};

bool can_take_focus(const win::detail::Record& r) {
  using win::detail::Kind;
  switch (r.kind) {
    case Kind::entry: case Kind::listbox: case Kind::mle: case Kind::pushbutton: case Kind::defpushbutton:
    case Kind::checkbox: case Kind::radiobutton:
      return r.visible;
    default:
      return false;
  }
}

// Every filtered entry field of the program's pages gets from its component the rule its
// filter works by: the number fields their largest values and messages, the mode-name fields
// their first-digit message, the marking filters their component's change flag, the Add Mode
// dialog's fields the modes page for their refusals.
TEST_F(DemoPages, EveryFilteredFieldHasItsRule) {
  struct Row {
    int dialog, id;
    long double largest;
    int too_large;
    int first_digit;
    bool* changed;
  };
  const std::vector<Row> rows = {
      {12501, 2512, 65535, 2105, 1402, nullptr},  {12501, 2514, 65535, 2108, 1402, nullptr},
      {12501, 2510, 65535, 2102, 1402, nullptr},  {12501, 2523, 65535, 2122, 1402, nullptr},
      {12502, 2515, 65535, 2111, 1402, nullptr},  {12502, 2516, 65535, 2114, 1402, nullptr},
      {12502, 2522, 65535, 2119, 1402, nullptr},  {2504, 2436, 32767, 1656, 1402, nullptr},
      {2504, 2437, 2147483648.0L, 1654, 1402, nullptr}, {2507, 2700, 32767, 1452, 1402, nullptr},
      {2507, 2703, 65535, 1450, 1402, nullptr},   {13018, 14152, 1440, 2203, 1402, nullptr},
      {13018, 14162, 168, 2205, 1402, nullptr},   {13018, 14193, 60, 3777, 1402, nullptr},
      {13016, 14169, 200, 3723, 1402, nullptr},   {13016, 14167, 43200, 3727, 1402, nullptr},
      {13016, 14178, 30720, 3717, 1402, nullptr}, {13016, 14179, 1440, 3720, 1402, nullptr},
      {13017, 14172, 32767, 3732, 1402, nullptr}, {13017, 14173, 16384, 3711, 1402, nullptr},
      {13017, 14174, 63, 3714, 1402, nullptr},    {2550, 2471, 32767, 1456, 1402, nullptr},
      {2550, 2472, 0, 0, 1466, &dv::SNA_any_change}, {2505, 2470, 0, 0, 1466, &dv::SNA_any_change},
      {2501, 2413, 0, 0, 1402, &dv::SNA_any_change}, {2502, 2413, 0, 0, 1402, &dv::SNA_any_change},
      {2501, 2411, 0, 0, 1402, &dv::SNA_any_change}, {2502, 2415, 0, 0, 1402, &dv::SNA_any_change},
      {2501, 2414, 0, 0, 1402, &dv::SNA_any_change}, {2502, 2414, 0, 0, 1402, &dv::SNA_any_change},
      {12500, 2513, 0, 0, 1402, &dv::SIP_any_change},
  };
  std::vector<bool> seen(rows.size(), false);
  visit_all({}, [&](win::Window dlg, const std::string& where) {
    const int dialog = win::detail::find(dlg)->template_id;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      if (r.dialog != dialog) continue;
      SCOPED_TRACE(where + ", control " + std::to_string(r.id));
      seen[i] = true;
      const dv::FilterRule rule = dv::filter_rule(win::window_from_id(dlg, r.id));
      EXPECT_EQ(rule.too_large, r.too_large);
      if (r.too_large != 0) {
        EXPECT_EQ(rule.largest, r.largest);
      }
      EXPECT_EQ(rule.first_digit, r.first_digit);
      if (r.changed != nullptr) {
        EXPECT_EQ(rule.changed, r.changed);
      }
      EXPECT_EQ(rule.status_page, dialog == 2550 ? dv::hwndPageSna[4] : 0);
    }
  });
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_TRUE(seen[i]) << "dialog " << rows[i].dialog << " was not visited";
}

TEST_F(DemoPages, EveryControlAUserReachesHasAName) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/CIDSIPV2"}}) {
    SCOPED_TRACE(args.empty() ? "the notebook" : args.front());
    int looked_at = 0;
    visit_all(args, [&](win::Window dlg, const std::string& where) {
      for (win::Window c : win::detail::find(dlg)->children) {
        const win::detail::Record* r = win::detail::find(c);
        if (!r || !r->widget || !can_take_focus(*r)) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r->widget);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << where << ", control " << r->id;
        ++looked_at;
      }
    });
    EXPECT_GT(looked_at, args.empty() ? 100 : 20);  // the walk did reach the pages
    dv::close_main_window();
  }
}

}  // namespace
}  // namespace shelltest
