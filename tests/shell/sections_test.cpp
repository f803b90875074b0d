// What the notebook layer gives every section: the end-of-run step, the page kit, the focus
// row's text cursor and the text-only section page.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "notebook/component.h"
#include "notebook/fields.h"
#include "notebook/globals.h"
#include "notebook/kit.h"
#include "notebook_fixture.h"
#include "platform/window/records.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "netbeui/mrvdata.h"

namespace shelltest {
namespace {

using Sections = NotebookTest;
using dv::notebook::Component;

// Hooks and procedures in this file append here in the order they run. It outlives each test, so a
// test that compares it clears it before it opens the notebook.
std::vector<std::string> g_calls;

// Returns the live component, not a copy, so a test can swap its procedures and hooks. These
// changes are made before open(), which builds the pages from them. A name that matches nothing
// yields the first section, so a misspelt name would alter that one, and the list must not be
// empty.
Component& section_named(const char* name) {
  for (Component& c : dv::notebook::components())
    if (std::string(c.name) == name) return c;
  return dv::notebook::components().front();
}

// The three steps write to one log, so a single comparison checks both their order and that no
// page was destroyed before its section saved. A page destroyed too early would show up as "gone"
// in its entry.
TEST_F(Sections, EndOfRunSavesInNotebookOrderWhileThePagesStillExist) {
  want(true, true, true);
  g_calls.clear();
  // Each step notes whether its section's first page still exists when it runs.
  section_named("alpha").end_of_run = [] {
    g_calls.push_back(std::string("alpha ") + (win::is_window(dv::hwndPageSna[0]) ? "alive" : "gone"));
  };
  section_named("beta").end_of_run = [] {
    g_calls.push_back(std::string("beta ") + (win::is_window(dv::hwndPageSip[0]) ? "alive" : "gone"));
  };
  section_named("gamma").end_of_run = [] {
    g_calls.push_back(std::string("gamma ") + (win::is_window(dv::hwndPageMrv[0]) ? "alive" : "gone"));
  };
  ASSERT_TRUE(open());
  // Taken while the page exists, so that after the close the same handle can show that the window
  // really went.
  win::Window first = window("beta", 0);
  dv::close_main_window();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"alpha alive", "beta alive", "gamma alive"}));
  EXPECT_FALSE(win::is_window(first));
}

TEST_F(Sections, AFocusRowPutsTheTextCursorInAnotherFieldThanTheFocus) {
  want(false, false, true);
  // Slot 9 is the text-only page and slot 0 the first page of settings. In slot 0 the focus goes
  // to control 71 while the text cursor is shown in entry field 72; kNoCursor in the other row
  // asks for no such cursor.
  section_named("gamma").focus = {{.slot = 9, .focus = 61, .cursor = dv::notebook::kNoCursor},
                                  {.slot = 0, .focus = 71, .cursor = 72}};
  ASSERT_TRUE(open());
  // The text is in place before the page is turned to. LUNAME has six characters, so the start and
  // end of 6 expected below are an empty selection behind the last letter.
  win::set_text(win::window_from_id(window("gamma", 0), 72), "LUNAME");
  turn_to(page("gamma", 0));
  EXPECT_EQ(focus_id(), 71);
  win::Window name = win::window_from_id(window("gamma", 0), 72);
  win::Selection s = win::get_selection(name);
  EXPECT_EQ(s.start, 6);
  EXPECT_EQ(s.end, 6);
  EXPECT_EQ(win::cursor_elsewhere(), name);
  // The field draws it: its picture changes when the cursor goes.
  if (QWidget* w = win::widget_of(name)) {
    QImage with = w->grab().toImage();
    // Taking the cursor away is the only change between the two pictures, so a difference can only
    // come from the cursor being drawn.
    win::show_cursor_elsewhere(0);
    EXPECT_NE(with, w->grab().toImage());
    // Put back so that the last check sees the focus remove the cursor; otherwise the 0 set above
    // would make it pass by itself.
    win::show_cursor_elsewhere(name);
  }
  // Once the focus enters an entry field, that field's own caret is the only one.
  win::set_focus(name);
  EXPECT_EQ(win::cursor_elsewhere(), 0u);
}

// Read each time the section is asked, so the test can change the answer while the notebook stays
// open.
bool g_done_allowed = true;

TEST_F(Sections, TheTextOnlySectionPageQuitsOnlyWhenItsSectionAllows) {
  want(false, false, true);
  Component& gamma = section_named("gamma");
  // The text-only page is pages[0] of the section but slot 9 to window(); the first settings page
  // is pages[1] and slot 0.
  gamma.pages[0].proc = dv::IntroPanelConfigProc;
  gamma.section_entered = [] { g_calls.push_back("entered"); };
  gamma.section_done_allowed = [](win::Window) { return g_done_allowed; };
  g_calls.clear();
  ASSERT_TRUE(open());
  win::Window intro = window("gamma", 9);
  win::send_message(intro, dv::UM_PAGE_ENTERED);
  // The log was cleared before open(), so the opening and this message together may enter the
  // section just once.
  EXPECT_EQ(g_calls, std::vector<std::string>{"entered"});

  struct Case {
    bool allowed;
    bool closes;
  } cases[] = {{false, false}, {true, true}};
  // The refusal is tried first, while the run is still open. The flag dv::closing is reset for
  // each case, so a true value can only come from that case's command.
  for (const Case& c : cases) {
    g_done_allowed = c.allowed;
    dv::closing = false;
    win::send_message(intro, win::msg_command, 2408);
    EXPECT_EQ(dv::closing, c.closes) << c.allowed;  // nothing changed: the close request ends the run
  }
  // Esc never dismisses it.
  auto [k1, k2] = win::encode_key({.flags = win::kc_virtualkey, .vk = win::vk_esc});
  EXPECT_EQ(win::send_message(intro, win::msg_key, k1, k2), 1);
}

// A page driven by the kit alone: one entry field 51 (limit 3, hint 2124) and a choice 52.
bool g_changed = false, g_any = false, g_make = false;
int g_undos = 0;

// Built once, on the first call, and handed out by reference. It holds the addresses of the flags
// above, so a test resets the flags and need not build the kit again.
const dv::notebook::PageKit& kit() {
  static dv::notebook::PageKit k = [] {
    dv::notebook::PageKit kit;
    kit.help_panel = 12500;
    kit.first_field = 51;
    kit.fields = {{.control = 51, .limit = 3, .hint = 2124}};
    // The choice is the radio button 53. Control 52 in the template is an entry field the kit is
    // not told about; the test uses it only as another place for the focus.
    kit.choices = {53};
    kit.changed = &g_changed;
    kit.any_change = &g_any;
    kit.make_changes = &g_make;
    kit.undo = [](const dv::notebook::PageKit&, win::Window) { ++g_undos; };
    return kit;
  }();
  return k;
}

// The kit sees each message first, and when it takes one its result in r is final. Only what it
// leaves reaches the page, which installs the kit's fields on initialisation and passes the rest
// to the default procedure.
win::Result kit_page_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  win::Result r = 0;
  if (dv::notebook::page_kit(kit(), w, m, p1, p2, r)) return r;
  if (m == win::msg_init_dialog) {
    dv::notebook::kit_install_fields(kit(), w);
    return 1;
  }
  return win::default_dialog_proc(w, m, p1, p2);
}

TEST_F(Sections, ThePageKitDoesWhatEveryPageShares) {
  win::register_template(9599,
                         "DIALOG 9599 \"\" 0 0 280 150\n"
                         "ENTRY 51 \"\" 10 10 100 12\n"
                         "ENTRY 52 \"\" 10 30 100 12\n"
                         "RADIOBUTTON 53 \"~Yes\" 10 50 40 12 GROUP\n"
                         "PUSHBUTTON 2402 \"~Undo\" 10 70 40 12\n"
                         "END\n");
  want(false, true, false);
  Component& beta = section_named("beta");
  beta.pages[1].dialog = 9599;
  beta.pages[1].proc = kit_page_proc;
  ASSERT_TRUE(open());
  win::Window page = window("beta", 0);
  win::Window field = win::window_from_id(page, 51);
  win::PageId id = dv::ulPageSipId[0];
  g_changed = g_any = g_make = false;

  // The focus goes to 52 first so that the next line is a real change of focus into 51, which is
  // what brings up the field's hint.
  win::set_focus(win::window_from_id(page, 52));
  win::set_focus(field);
  EXPECT_EQ(win::nb_status_text(dv::hwndNotebook, id), dv::res::load_string(2124));

  win::reset_beep_count();
  // Starting from an empty field with a limit of 3, the keys 1, 2 and 3 are accepted and 4 is
  // refused: the text stays 123, there is one beep, and the status line changes from the hint to
  // the limit message.
  win::set_text(field, "");
  for (char c : std::string("1234")) {
    auto [k1, k2] = win::encode_key({.flags = win::kc_char, .ch = static_cast<unsigned char>(c)});
    win::send_message(field, win::msg_key, k1, k2);
  }
  EXPECT_EQ(win::get_text(field, 10), "123");
  EXPECT_EQ(win::beep_count(), 1);
  EXPECT_EQ(win::nb_status_text(dv::hwndNotebook, id), "You can't enter more than 3 characters in this field.");
  EXPECT_TRUE(g_changed && g_any && g_make);
  EXPECT_TRUE(win::is_enabled(win::window_from_id(page, 2402)));

  dv::notebook::kit_filled(kit(), page);
  // Cleared by hand, so that the click on 53 has to set it again; the typing above had already
  // made it true.
  g_make = false;
  win::send_message(page, win::msg_control, win::control_param(53, win::bn_clicked));
  EXPECT_TRUE(g_changed && g_make);

  win::send_message(page, win::msg_command, 2402);
  EXPECT_EQ(g_undos, 1);
  EXPECT_EQ(win::send_message(page, win::msg_query_keys_help), dv::notebook::kKeysHelpPanel);
}

// A page that declares itself to the kit: the kit drives its procedure and calls each hook at
// its moment, the page's own controls reaching it only where the kit leaves them.
bool g_declared_filling = false;
dv::notebook::PageKit declared_kit() {
  using dv::notebook::PageKit;
  PageKit kit;
  kit.slot = 0;
  kit.first_field = 51;
  kit.fields = {{.control = 51, .limit = 8, .hint = 2124}};
  kit.changed = &g_changed;
  kit.any_change = &g_any;
  kit.filling = &g_declared_filling;
  kit.hooks.fill = [](const PageKit&, win::Window w) {
    // Logs the limit as it stands when the fill runs. The entry "fill 8" proves that the field's
    // limit was installed before the model's text went in.
    g_calls.push_back("fill " + std::to_string(win::text_limit(win::window_from_id(w, 51))));
    win::set_item_text(w, 51, "FROM");  // the model shown: no edit of the user's
  };
  kit.hooks.created = [](const PageKit& k, win::Window w) {
    g_calls.push_back("created");
    // Moves the focus to 51, the kit's first field. The hint that follows is a message the kit
    // takes, which is why "after kit" comes right after "created" in the expected log.
    dv::notebook::kit_focus_first(k, w);
  };
  kit.hooks.entered = [](const PageKit&, win::Window) { g_calls.push_back("entered"); };
  kit.hooks.left = [](const PageKit&, win::Window) { g_calls.push_back("left"); };
  kit.hooks.discarded = [](const PageKit&, win::Window) { g_calls.push_back("discarded"); };
  // True keeps the command from the kit and from the later command hook; false lets it go on. So
  // 77 ends here, while 78 passes the kit and arrives at hooks.command.
  kit.hooks.command_first = [](const PageKit&, win::Window, int id) {
    if (id != 77) return false;
    g_calls.push_back("first 77");
    return true;
  };
  kit.hooks.command = [](const PageKit&, win::Window, int id) { g_calls.push_back("command " + std::to_string(id)); };
  kit.hooks.control = [](const PageKit&, win::Window, int id, win::Notify) {
    g_calls.push_back("control " + std::to_string(id));
  };
  kit.hooks.after_kit = [](const PageKit&, win::Window, win::Msg, win::Param) { g_calls.push_back("after kit"); };
  // Save takes the page's edits before the close request.
  kit.take = [](const PageKit&, win::Window) { g_calls.push_back(dv::closing ? "take after close" : "take"); };
  return kit;
}

// Unlike kit_page_proc, this leaves the whole procedure to drive_page, initialisation and default
// handling included; the page has its say only through the hooks.
win::Result declared_page_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  static const dv::notebook::PageKit k = declared_kit();
  return dv::notebook::drive_page(k, w, m, p1, p2);
}

TEST_F(Sections, TheKitDrivesADeclaredPageAndCallsItsHooksAtTheirMoments) {
  win::register_template(9598,
                         "DIALOG 9598 \"\" 0 0 280 150\n"
                         "ENTRY 51 \"\" 10 10 100 12\n"
                         "CHECKBOX 60 \"~Own\" 10 30 40 12\n"
                         "PUSHBUTTON 2402 \"~Undo\" 10 70 40 12\n"
                         "END\n");
  want(false, true, false);
  Component& beta = section_named("beta");
  beta.pages[1].dialog = 9598;
  beta.pages[1].proc = declared_page_proc;
  g_calls.clear();
  ASSERT_TRUE(open());
  win::Window page = window("beta", 0);
  // Limits and filters before the fill; what the fill showed reached neither the kit nor the
  // page's hooks (the kit's one call is the first focus's hint), and nothing is an edit. The
  // page is the first on top.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"fill 8", "created", "after kit", "entered"}));
  EXPECT_EQ(win::get_item_text(page, 51, 10), "FROM");
  // The flag is shared with the other kit tests and not reset here, so when one of them left it
  // true, the kit itself must mark the freshly filled page unchanged.
  EXPECT_FALSE(g_changed);
  EXPECT_FALSE(win::is_enabled(win::window_from_id(page, 2402)));

  struct Step {
    win::Msg m;
    win::Param p1;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {dv::UM_PAGE_ENTERED, 0, {"entered"}},
      {win::msg_command, 77, {"first 77"}},        // the page's before the kit
      {win::msg_command, 78, {"command 78"}},      // left alone by the kit
      {win::msg_control, win::control_param(60, win::bn_clicked), {"control 60"}},
      {win::msg_control, win::control_param(51, win::en_setfocus), {"after kit"}},  // the kit's hint
      {dv::UM_PAGE_LEFT, 0, {"left"}},
      {dv::UM_DISCARD, 0, {"discarded"}},
  };
  // The log is emptied before each message, so a step's list is everything that message may call:
  // a hook too many fails as surely as one missing.
  for (const Step& s : steps) {
    g_calls.clear();
    win::send_message(page, s.m, s.p1);
    EXPECT_EQ(g_calls, s.calls) << s.m << " " << s.p1;
  }
  EXPECT_EQ(win::nb_status_text(dv::hwndNotebook, dv::ulPageSipId[0]), dv::res::load_string(2124));

  g_calls.clear();
  win::send_message(page, win::msg_command, dv::notebook::kSaveButton);
  // The take hook logs "take after close" if dv::closing is already set, so the plain "take"
  // proves that the page's edits were collected before the close request.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"take", "after kit"}));
  EXPECT_TRUE(dv::closing);  // nothing changed: the close request ends the run
}

// Choices bound to a setting of a field table: which button shows which value, and what a
// page's checked button stores.
struct Answers {
  std::string answer, box;
};
using AnswerField = dv::notebook::Field<Answers>;
using dv::notebook::Button;
// A button gives its control, the value it stands for, its hint and whether it is the fallback, so
// 63 is checked when neither YES nor NO fits. A check box has a single button, and .off is what it
// stores when clear.
const AnswerField kAnswerRows[] = {
    {.page = 0, .get = dv::notebook::get_text<Answers, &Answers::answer>,
     .set = dv::notebook::set_text<Answers, &Answers::answer>,
     .buttons = {{{61, "YES", 7}, {62, "NO"}, {63, "LATER", 0, true}}}},
    {.page = 0, .get = dv::notebook::get_text<Answers, &Answers::box>,
     .set = dv::notebook::set_text<Answers, &Answers::box>, .buttons = {{{64, "Y"}}}, .off = "N"},
};

TEST_F(Sections, ChoicesShowAndTakeTheSettingTheirRowBinds) {
  win::register_template(9597,
                         "DIALOG 9597 \"\" 0 0 280 150\n"
                         "RADIOBUTTON 61 \"~Yes\" 10 10 40 12 GROUP\n"
                         "RADIOBUTTON 62 \"~No\" 10 30 40 12\n"
                         "RADIOBUTTON 63 \"~Later\" 10 50 40 12\n"
                         "CHECKBOX 64 \"~Box\" 10 70 40 12 GROUP\n"
                         "END\n");
  // Loaded on the desktop with the default procedure, because filling and taking work on any
  // window that has the controls; no notebook is opened.
  win::Window page = win::load_dialog(win::kDesktop, win::kDesktop, win::default_dialog_proc, 9597);
  ASSERT_NE(page, 0u);
  std::span<const AnswerField> table(kAnswerRows);
  struct Case {
    const char* answer;
    const char* box;
    int checked;  // the radio button that shows `answer`
    bool box_checked;
  };
  const Case cases[] = {
      {"YES", "Y", 61, true},  {"yes, always", "YES", 61, true},  // case-blind, by the value's start
      {"NO", "N", 62, false},  {"MAYBE", "", 63, false},          // no other button holds it
      {"", "y", 63, true},
  };
  // One page serves every case, so each fill must also clear the button the previous case left
  // checked.
  for (const Case& c : cases) {
    Answers a{c.answer, c.box};
    dv::notebook::fill_page(table, 0, page, a);
    for (int id : {61, 62, 63}) EXPECT_EQ(win::checked(win::window_from_id(page, id)) != 0, id == c.checked) << c.answer;
    EXPECT_EQ(win::checked(win::window_from_id(page, 64)) != 0, c.box_checked) << c.box;
    // What the page shows goes back as each button's own value.
    Answers taken;
    dv::notebook::take_page(table, 0, page, taken);
    // Taking stores the button's value and not the text that was shown: "yes, always" comes back
    // as YES, and both MAYBE and the empty answer as LATER.
    EXPECT_EQ(taken.answer, c.checked == 61 ? "YES" : c.checked == 62 ? "NO" : "LATER") << c.answer;
    EXPECT_EQ(taken.box, c.box_checked ? "Y" : "N") << c.box;
  }
  const Button* b = nullptr;
  // The result is the table's own row, hence the comparison of addresses, and b receives the
  // button within it.
  EXPECT_EQ(dv::notebook::choice_by_control(table, 0, 61, &b), &kAnswerRows[0]);
  EXPECT_EQ(b->hint, 7);
  EXPECT_EQ(dv::notebook::choice_by_control(table, 1, 61), nullptr);  // another page
  dv::notebook::PageKit kit;
  // Both rows have buttons, so their controls join the kit's choices in table order and none
  // becomes an entry field.
  dv::notebook::kit_add_fields(kit, table, true);
  EXPECT_EQ(kit.choices, (std::vector<int>{61, 62, 63, 64}));
  EXPECT_TRUE(kit.fields.empty());
  win::destroy_window(page);
}

// Undo to what the page showed when entered: the texts (as much as the snapshot keeps) and the
// choices come back, and putting them back is no edit.
dv::notebook::EntrySnapshot g_entry;
bool g_filling = false;
const dv::notebook::PageKit& entry_kit() {
  static const dv::notebook::PageKit k = [] {
    dv::notebook::PageKit kit;
    // With entry_chars 3 the snapshot keeps only the start of field 51, less than the 8 characters
    // the field accepts. That is why ABCDEF comes back as ABC in the test.
    kit.fields = {{.control = 51, .limit = 8, .entry_chars = 3}, {.control = 52, .limit = 8}};
    kit.choices = {61, 62};
    kit.changed = &g_changed;
    kit.any_change = &g_any;
    kit.entry = &g_entry;
    kit.filling = &g_filling;
    kit.undo = dv::notebook::kit_undo_to_entry;
    return kit;
  }();
  return k;
}

TEST_F(Sections, UndoToEntryPutsBackWhatThePageShowedWithoutAnEdit) {
  win::register_template(9596,
                         "DIALOG 9596 \"\" 0 0 280 150\n"
                         "ENTRY 51 \"\" 10 10 100 12\n"
                         "ENTRY 52 \"\" 10 30 100 12\n"
                         "RADIOBUTTON 61 \"~Yes\" 10 50 40 12 GROUP\n"
                         "RADIOBUTTON 62 \"~No\" 10 70 40 12\n"
                         "PUSHBUTTON 2402 \"~Undo\" 10 90 40 12\n"
                         "END\n");
  win::Window page = win::load_dialog(
      win::kDesktop, win::kDesktop,
      [](win::Window w, win::Msg m, win::Param p1, win::Param p2) {
        return dv::notebook::drive_page(entry_kit(), w, m, p1, p2);
      },
      9596);
  ASSERT_NE(page, 0u);
  win::set_item_text(page, 51, "ABCDEF");
  win::set_item_text(page, 52, "");
  win::set_checked(win::window_from_id(page, 62), 1);
  // Setting controls from code counts as an edit here, as the same calls show further down.
  // Entering the page takes the snapshot and starts it as unchanged, so it must come after the
  // values are set.
  dv::notebook::kit_entered(entry_kit(), page);
  EXPECT_FALSE(g_changed);

  win::set_item_text(page, 51, "Z");
  win::set_item_text(page, 52, "NEW");
  win::set_checked(win::window_from_id(page, 61), 1);
  EXPECT_TRUE(g_changed);
  // Lowered just before the undo, so that if putting the values back counted as an edit, it would
  // show here.
  g_any = false;
  win::send_message(page, win::msg_command, dv::notebook::kUndoButton);
  EXPECT_EQ(win::get_item_text(page, 51, 10), "ABC");
  EXPECT_EQ(win::get_item_text(page, 52, 10), "");
  EXPECT_EQ(win::checked(win::window_from_id(page, 62)), 1);
  EXPECT_EQ(win::checked(win::window_from_id(page, 61)), 0);
  EXPECT_FALSE(g_changed);
  EXPECT_FALSE(g_any);
  EXPECT_FALSE(win::is_enabled(win::window_from_id(page, dv::notebook::kUndoButton)));
  // The flag marks changes the program makes itself, so it must be down again once the undo is
  // done.
  EXPECT_FALSE(g_filling);
  // The page was loaded without a notebook, so no close of the main window removes it and the test
  // destroys it itself.
  win::destroy_window(page);
}

}  // namespace
}  // namespace shelltest
