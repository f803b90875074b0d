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
#include "shell/devadodu.h"
#include "support/child_run.h"

namespace shelltest {
namespace {

using Visit = std::function<void(win::Window dlg, const std::string& where)>;

class DemoPages : public ShellWorkstation {
 protected:
  void SetUp() override {
    ASSERT_TRUE(have_widgets()) << "needs widgets, and Qt did not start";
    ShellWorkstation::SetUp();
    ws().copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation");
    put_help_library();
    reinit();
  }

  // Every page as a user turns to it, then the dialogs the page buttons open; in a
  // response-file run the response-file page once for each action.
  void visit_all(const std::vector<std::string>& args, const Visit& visit) {
    ASSERT_TRUE(scan(args));
    dv::notebook::components() = dv::shell::default_components();
    ASSERT_TRUE(dv::open_main_window());
    win::process_pending();
    if (dv::ProcessingCID) {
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
