// The controller on the real notebook: set-up order, leaving pages, section skipping, focus.
#include <gtest/gtest.h>

#include "notebook_fixture.h"
#include "platform/window/help.h"
#include "platform/window/records.h"
#include "resources/embedded.h"
#include "shell/sections.h"
#include "notebook/component.h"
#include "shell/devadodu.h"
#include "sip/sip_component.h"
#include "notebook/globals.h"
#include "support/run_mode.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "netbeui/mrvdata.h"
#include "response/cidpage.h"

namespace shelltest {
namespace {

using Controller = NotebookTest;

TEST_F(Controller, SetUpInsertsTheSectionsInNotebookOrder) {
  testsupport::use_switches({"/CIDQLT"});  // a response-file run
  want(true, true, true);
  ASSERT_TRUE(open());

  // Models of sections marked model-first come before any page; the others just before
  // their own pages. The hooks of a section surround its pages.
  EXPECT_EQ(notes(),
            "general alpha, model alpha 0, model beta 5, before gamma 7, inserted gamma 9, inserted gamma 0, "
            "after gamma 9");

  std::vector<win::PageId> expected = {page("cid", 0),  page("alpha", 9), page("alpha", 0),
                                       page("alpha", 1), page("alpha", 5), page("beta", 9),
                                       page("beta", 0),  page("gamma", 9), page("gamma", 0)};
  EXPECT_EQ(win::nb_pages(dv::hwndNotebook), expected);
  const char* tabs[] = {"~CID", "So~c/SNA", "~Local node", "~Remote nodes", "", "SNA/~IP", "~Basic", "~NB/SNA", "~Basic"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(win::nb_tab_text(dv::hwndNotebook, expected[i]), tabs[i]) << i;

  // Status lines on the working, continuation and response-file pages only.
  EXPECT_TRUE(win::nb_set_status_text(dv::hwndNotebook, page("cid", 0), "x"));
  EXPECT_TRUE(win::nb_set_status_text(dv::hwndNotebook, page("alpha", 5), "x"));
  EXPECT_FALSE(win::nb_set_status_text(dv::hwndNotebook, page("alpha", 9), "x"));
  EXPECT_FALSE(win::nb_set_status_text(dv::hwndNotebook, page("gamma", 9), "x"));

  // The page windows are in the tables and are the pages' dialogs.
  EXPECT_EQ(win::template_id(window("alpha", 1)), kAlpha1);
  EXPECT_EQ(win::nb_page_window(dv::hwndNotebook, page("beta", 0)), window("beta", 0));
  EXPECT_EQ(dv::hwndPageCid, window("cid", 0));
  EXPECT_EQ(dv::ulPageSnaId[2], 0u);  // a slot without a row stays empty

  // The response-file page is on top with its field focused; the window is shown and listed.
  EXPECT_EQ(top_template(), kCid);
  EXPECT_EQ(focus_id(), 81);
  EXPECT_TRUE(win::is_visible(dv::hwndMainWindow));
  EXPECT_EQ(dv::MessageTitle, "Veltro Configuration");
  EXPECT_EQ(win::detail::find(dv::hwndMainWindow)->list_title, "Veltro Configuration");
}

TEST_F(Controller, SetUpClearsTheChangeFlagsOfTheFirstThreeSections) {
  want(true, false, false);
  dv::notebook::components()[1].model_setup = [] { dv::SNA_any_change = dv::SIP_any_change = dv::CID_any_change = dv::MRV_any_change = true; };
  ASSERT_TRUE(open());
  EXPECT_FALSE(dv::SNA_any_change);
  EXPECT_FALSE(dv::SIP_any_change);
  EXPECT_FALSE(dv::CID_any_change);
  EXPECT_TRUE(dv::MRV_any_change);
  EXPECT_FALSE(dv::closing);
}

TEST_F(Controller, ASectionPageOnTopAfterSetUpGivesWayToItsFirstPage) {
  want(true, true, false);
  ASSERT_TRUE(open());
  EXPECT_EQ(top_template(), kAlpha0);
  EXPECT_EQ(notes(), "general alpha, model alpha 0, model beta 4, left 2508, entered 9502");
  EXPECT_EQ(focus_id(), 11);
}

TEST_F(Controller, ASectionWithoutWorkingPagesLeavesItsSectionPageOnTop) {
  dv::notebook::components()[1].pages.resize(1);
  want(true, false, false);
  ASSERT_TRUE(open());
  EXPECT_EQ(win::nb_pages(dv::hwndNotebook).size(), 1u);
  EXPECT_EQ(top_template(), 2508);
}

TEST_F(Controller, AnAcceptedTurnNotifiesBothPagesAndFocusesTheNewOne) {
  want(true, true, true);
  ASSERT_TRUE(open());
  notes();
  turn_to(page("alpha", 1));
  EXPECT_EQ(notes(), "left 9502, entered 9503");
  EXPECT_EQ(focus_id(), 21);
  turn_to(page("alpha", 5));
  EXPECT_EQ(notes(), "left 9503, entered 9504");
  EXPECT_EQ(focus_id(), 31);
  // A section page with contents of its own is an ordinary page; no cursor row moves nothing else.
  turn_to(page("gamma", 9));
  EXPECT_EQ(top_template(), kGamma9);
  EXPECT_EQ(focus_id(), 61);
  ASSERT_TRUE(help::has_instance());
  EXPECT_EQ(help::active_window(), window("gamma", 9));
}

TEST_F(Controller, AFailedLeaveCheckTurnsBackWithoutNotificationsOrSkipping) {
  want(true, true, false);
  ASSERT_TRUE(open());
  turn_to(page("alpha", 1));
  win::set_focus(win::window_from_id(window("alpha", 1), 22));
  notes();
  g_alpha1_fails = true;
  for (win::PageId target : {page("alpha", 5), page("beta", 9), page("alpha", 0)}) {
    turn_to(target);
    EXPECT_EQ(top_template(), kAlpha1);
    EXPECT_EQ(notes(), "");
    EXPECT_EQ(focus_id(), 22);  // the focus stays where the user left it
  }
  g_alpha1_fails = false;
  turn_to(page("alpha", 5));
  EXPECT_EQ(top_template(), kAlpha5);
}

struct SkipCase {
  const char* what;
  bool cid;
  bool alpha;  // the alpha section is in the run (beta and gamma always are)
  const char* from_section;
  int from_slot;
  const char* to_section;
  int to_slot;
  int ends_on;  // template of the page on top afterwards
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.what; }

class Skipping : public NotebookTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(Skipping, EndsOnAWorkingPage) {
  const SkipCase& c = GetParam();
  testsupport::use_switches(c.cid ? std::vector<std::string>{"/CIDQLT"} : std::vector<std::string>{});
  want(c.alpha, true, true);
  ASSERT_TRUE(open());
  win::nb_turn_to_page(dv::hwndNotebook, page(c.from_section, c.from_slot), false);
  turn_to(page(c.to_section, c.to_slot));
  EXPECT_EQ(top_template(), c.ends_on) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, Skipping,
    ::testing::Values(
        SkipCase{"forwards onto a section page", true, true, "cid", 0, "alpha", 9, kAlpha0},
        SkipCase{"forwards from another section", false, true, "alpha", 5, "beta", 9, kBeta0},
        SkipCase{"a tab click from anywhere", false, true, "gamma", 0, "alpha", 9, kAlpha0},
        SkipCase{"backwards with a response file", true, true, "alpha", 0, "alpha", 9, kCid},
        SkipCase{"backwards without a response file", false, true, "alpha", 0, "alpha", 9, kAlpha0},
        SkipCase{"backwards into the section before", false, true, "beta", 0, "beta", 9, kAlpha5},
        SkipCase{"backwards into the response file", true, false, "beta", 0, "beta", 9, kCid},
        SkipCase{"backwards with nothing before", false, false, "beta", 0, "beta", 9, kBeta0},
        SkipCase{"a section page of its own stays", false, true, "beta", 0, "gamma", 9, kGamma9}));

TEST_F(Controller, BackwardsIntoTheSectionBeforeStopsAtItsLastPage) {
  want(true, true, false);
  ASSERT_TRUE(open());
  win::nb_turn_to_page(dv::hwndNotebook, page("beta", 0), false);
  notes();
  turn_to(page("beta", 9));
  EXPECT_EQ(top_template(), kAlpha5);
  EXPECT_EQ(focus_id(), 31);
  // DoNothingProc turned to the section's first page before the controller went on backwards.
  EXPECT_EQ(notes(), "left 9505, entered 9505, left 9505, entered 9504");
}

TEST_F(Controller, ASectionPageSwallowsEsc) {
  want(false, true, false);
  dv::notebook::components()[2].pages.resize(1);  // the section page stays on top
  ASSERT_TRUE(open());
  auto [p1, p2] = win::encode_key(win::KeyEvent{win::kc_virtualkey, 0, win::vk_esc});
  EXPECT_EQ(win::send_message(window("beta", 9), win::msg_key, p1, p2), 1);
  EXPECT_TRUE(win::is_window(window("beta", 9)));
  EXPECT_EQ(top_template(), 2508);
}

TEST_F(Controller, ARunWithoutSectionsSaysSoOnAPageOfItsOwn) {
  ASSERT_TRUE(open());
  ASSERT_EQ(win::nb_pages(dv::hwndNotebook).size(), 1u);
  EXPECT_EQ(top_template(), 99);
  EXPECT_EQ(win::nb_tab_text(dv::hwndNotebook, win::nb_top_page(dv::hwndNotebook)), "~Veltro");
  // Nothing to change: the close request ends the run at once.
  win::send_message(dv::hwndMainWindow, win::msg_close);
  EXPECT_TRUE(dv::closing);
}

TEST_F(Controller, UnattendedSetUpRunsTheFirstActionThatAppliesAndEnds) {
  static std::string ran;
  ran.clear();
  testsupport::use_switches({"/X"});
  want(true, true, true);  // conditions of their own: an unattended run never asks them
  for (auto& c : dv::notebook::components()) {
    c.pages_wanted = nullptr;  // the rule over the switches and installed checks
    c.switch_ids = {"sip"};
    c.installed = {dv::snip_is_installed};
  }
  dv::shell::unattended_actions() = {
      {.name = "a", .applies = [] { return false; }, .run = [] { ran += "a"; }},
      {.name = "b", .applies = [] { return true; }, .run = nullptr},
      {.name = "c", .applies = [] { return true; }, .run = [] { ran += "c"; }},
  };
  ASSERT_TRUE(open());
  EXPECT_EQ(ran, "");  // "b" applies first and does not exist yet
  EXPECT_TRUE(dv::closing);
  EXPECT_TRUE(win::nb_pages(dv::hwndNotebook).empty());
  EXPECT_FALSE(win::is_visible(dv::hwndMainWindow));
  win::run_message_loop();  // returns at once: the quit message is queued

  dv::close_main_window();
  dv::closing = false;
  dv::shell::unattended_actions()[1].applies = [] { return false; };
  ASSERT_TRUE(open());
  EXPECT_EQ(ran, "c");
  win::run_message_loop();
}

TEST_F(Controller, DefaultUnattendedOrder) {
  // Sockets over SNA comes first, so "/XTRBDEL /XCIDQLT f" does not remove NetBEUI over SNA.
  dv::notebook::components() = dv::shell::default_components();
  auto first = [](std::vector<std::string> args) -> std::string {
    scan(args);
    for (const auto& a : dv::shell::default_unattended_actions()) {
      if (!a.applies()) continue;
      const dv::shell::UnattendedTarget t = dv::shell::unattended_target();
      if (t.section == nullptr) return "no section";
      return std::string(t.section->name) + (t.removal ? " removal" : "");
    }
    return "none";
  };
  EXPECT_EQ(first({"/XTRBDEL", "/XCIDQLT", "f"}), "Sockets over SNA");
  EXPECT_EQ(first({"/XCIDSGW", "f"}), "Sockets over SNA");
  EXPECT_EQ(first({"/XTRBDEL", "/XCIDSIP", "f"}), "SNA over TCP/IP");
  EXPECT_EQ(first({"/XTRBDEL"}), "NetBEUI over SNA removal");
  EXPECT_EQ(first({"/XCIDMRV", "f"}), "NetBEUI over SNA");
  EXPECT_EQ(first({"/X"}), "none");
}

TEST_F(Controller, ShowCursorTakesTheFocusControlFromTheTableAtTheTime) {
  static int which = 11;
  dv::notebook::components()[1].focus = {{.slot = 0, .focus = 0, .focus_of = [] { return which; }}};
  want(true, false, false);
  ASSERT_TRUE(open());
  EXPECT_EQ(focus_id(), 11);
  which = 12;
  dv::ShowCursor();
  EXPECT_EQ(focus_id(), 12);
}

TEST_F(Controller, AMainWindowThatCannotBeLoadedIsReported) {
  std::string shipped;
  for (const auto& f : dv::res::embedded_files())
    if (f.name == "dialogs/100.dlg") shipped = std::string(f.data);
  ASSERT_FALSE(shipped.empty());
  win::register_template(100, "DIALOG 100 \"broken\" 0 0 10 10\nNOTHING 1 \"\" 0 0 1 1\nEND\n");
  EXPECT_FALSE(open());
  EXPECT_EQ(dv::hwndMainWindow, 0u);
  win::register_template(100, shipped);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A section's save in a response-file run goes through the section that writes the response
// file; without one there is nothing to write, which is no failure.
TEST_F(Controller, TheResponseFileIsWrittenThroughTheSectionThatWritesIt) {
  static win::Window asked_for = 0;
  static bool answer = false;
  asked_for = 0;
  for (auto& c : dv::notebook::components()) c.write_response = nullptr;
  EXPECT_TRUE(dv::notebook::write_response_file(7));
  dv::notebook::components()[1].write_response = [](win::Window owner) {
    asked_for = owner;
    return answer;
  };
  for (bool written : {true, false}) {
    answer = written;
    EXPECT_EQ(dv::notebook::write_response_file(42), written);
    EXPECT_EQ(asked_for, 42u);
  }
}

}  // namespace
}  // namespace shelltest
