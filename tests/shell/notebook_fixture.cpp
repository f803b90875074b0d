/*
 * Fills the program's component table with four made-up sections and opens the real main window on
 * them, so that tests can watch the order in which the notebook controller calls its hooks. The
 * page procedure and the section callbacks append short texts to one shared list, which notes()
 * joins and empties. SetUp leaves alpha, beta and gamma unwanted, so a test calls want() before
 * open() to get their pages. Page ids and windows stay in the program's own globals, and the
 * lookups by section name read them through the table.
 */
#include "notebook_fixture.h"

#include <cstring>

#include "notebook/component.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "netbeui/mrvdata.h"
#include "response/cidpage.h"

namespace shelltest {

// Read each time the leave check runs, so a test can change it while the window is open; SetUp
// clears it.
bool g_alpha1_fails = false;
bool g_beta_save_fails = false;

namespace {

using dv::notebook::Component;
using dv::notebook::Leave;
using dv::notebook::LeaveContext;
using dv::notebook::PageType;

// At file scope because the page procedure and the captureless callbacks have no fixture object to
// reach. It outlives a test, so SetUp empties it.
std::vector<std::string> g_notes;
bool g_want_alpha = false, g_want_beta = false, g_want_gamma = false;

void note(const std::string& s) { g_notes.push_back(s); }

// One procedure serves many pages: the template number in the note tells them apart. Every message
// still goes on to the default procedure after being noted.
win::Result test_page_proc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  std::string n = std::to_string(win::template_id(w));
  if (m == dv::UM_PAGE_ENTERED) note("entered " + n);
  if (m == dv::UM_PAGE_LEFT) note("left " + n);
  if (m == dv::UM_DISCARD) note("discard " + n);
  return win::default_dialog_proc(w, m, p1, p2);
}

// A refusal takes two steps, turn_back on the context and the turned_back result.
Leave alpha1_check(LeaveContext& ctx) {
  if (!g_alpha1_fails) return Leave::accept;
  dv::notebook::turn_back(ctx);
  return Leave::turned_back;
}

// Registers a dialog with two entry fields, the given id and the next one: page_template(kAlpha0,
// 11) makes fields 11 and 12. Ids of different pages therefore have to lie at least two apart.
void page_template(int number, int field) {
  win::register_template(number, "DIALOG " + std::to_string(number) + " \"\" 0 0 280 150\n" +
                                     "ENTRY " + std::to_string(field) + " \"\" 10 10 100 12\n" +
                                     "ENTRY " + std::to_string(field + 1) + " \"\" 10 30 100 12\nEND\n");
}

// Counted at the moment of the call, so a hook that puts it in its note shows whether it ran
// before or after pages were inserted.
std::string pages_now() { return std::to_string(win::nb_pages(dv::hwndNotebook).size()); }

// The id and window pointers lead into the program's global tables, not into storage of the list,
// so copying a Component does not copy that state. The response-file section has to stay first,
// because SetUp reaches it by index 0.
std::vector<Component> test_components() {
  std::vector<Component> list;
  list.push_back(Component{
      .name = "cid",
      .ids = &dv::ulPageCidId,
      .windows = &dv::hwndPageCid,
      .slots = 1,
      .any_change = &dv::CID_any_change,
      .pages = {{.slot = 0, .tab_string = 3221, .type = PageType::section_with_status, .dialog = kCid,
                 .proc = test_page_proc}},
      .focus = {{.slot = 0, .focus = 81}},
      .discard_slot = 0,
      .save_step = [] { note("save cid"); return true; },
  });
  // Slots are positions in the tables, not page order: the section page sits in slot 9 yet is
  // listed first. The slot 5 page is a continuation and has no tab string.
  list.push_back(Component{
      .name = "alpha",
      .ids = dv::ulPageSnaId.data(),
      .windows = dv::hwndPageSna.data(),
      .slots = dv::kPageSlots,
      .any_change = &dv::SNA_any_change,
      .make_changes = &dv::SNA_make_changes,
      .pages = {{.slot = 9, .tab_string = 3200, .type = PageType::section, .dialog = 2508, .proc = test_page_proc},
                {.slot = 0, .tab_string = 3201, .type = PageType::working, .dialog = kAlpha0, .proc = test_page_proc},
                {.slot = 1, .tab_string = 3202, .type = PageType::working, .dialog = kAlpha1, .proc = test_page_proc},
                {.slot = 5, .type = PageType::continuation, .dialog = kAlpha5, .proc = test_page_proc}},
      .leave_checks = {{.slot = 1, .check = alpha1_check}},
      .focus = {{.slot = 0, .focus = 11}, {.slot = 1, .focus = 21}, {.slot = 5, .focus = 31}},
      .skip_section_page = true,
      .discard_slot = 0,
      .general_info = [] { note("general alpha"); },
      .model_setup = [] { note("model alpha " + pages_now()); },
      .model_first = true,
      .pages_wanted = [] { return g_want_alpha; },
      .save_step = [] { note("save alpha"); return true; },
  });
  // Its section page uses DoNothingProc and so leaves no notes; whatever beta's pages record comes
  // from slot 0.
  list.push_back(Component{
      .name = "beta",
      .ids = dv::ulPageSipId.data(),
      .windows = dv::hwndPageSip.data(),
      .slots = dv::kPageSlots,
      .any_change = &dv::SIP_any_change,
      .make_changes = &dv::SIP_make_changes,
      .pages = {{.slot = 9, .tab_string = 3210, .type = PageType::section, .dialog = 2508, .proc = dv::DoNothingProc},
                {.slot = 0, .tab_string = 3211, .type = PageType::working, .dialog = kBeta0, .proc = test_page_proc}},
      .focus = {{.slot = 0, .focus = 51}},
      .skip_section_page = true,
      .discard_slot = 0,
      .model_setup = [] { note("model beta " + pages_now()); },
      .pages_wanted = [] { return g_want_beta; },
      .save_step = [] {
        note("save beta");
        // The note is made before the result is chosen, so a failed save still appears as "save
        // beta".
        return !g_beta_save_fails;
      },
  });
  // Unlike alpha and beta it does not set skip_section_page, so its section page has a template
  // and a focus entry of its own. The hooks around page insertion note the page count to show when
  // they ran.
  list.push_back(Component{
      .name = "gamma",
      .ids = dv::ulPageMrvId.data(),
      .windows = dv::hwndPageMrv.data(),
      .slots = dv::kPageSlots,
      .any_change = &dv::MRV_any_change,
      .reading_changes_stay = true,
      .pages = {{.slot = 9, .tab_string = 3220, .type = PageType::section, .dialog = kGamma9, .proc = test_page_proc},
                {.slot = 0, .tab_string = 3222, .type = PageType::working, .dialog = kGamma0, .proc = test_page_proc}},
      .focus = {{.slot = 9, .focus = 61, .cursor = dv::notebook::kNoCursor}, {.slot = 0, .focus = 71}},
      .pages_wanted = [] { return g_want_gamma; },
      .before_pages = [] { note("before gamma " + pages_now()); },
      .after_page_inserted = [](int slot) { note("inserted gamma " + std::to_string(slot)); },
      .after_pages = [] { note("after gamma " + pages_now()); },
      .close_request = [] { note("close gamma"); },
      .save_step = [] { note("save gamma"); return true; },
  });
  return list;
}

// Returns a pointer into the live table, which goes stale once the table is assigned again, or
// null when no name matches exactly.
const Component* section(const char* name) {
  for (const Component& c : dv::notebook::components())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

}  // namespace

void NotebookTest::SetUp() {
  // An override replaces the base version, so the workstation's own set-up has to be called here.
  ShellWorkstation::SetUp();
  put_help_library();
  page_template(kAlpha0, 11);
  page_template(kAlpha1, 21);
  page_template(kAlpha5, 31);
  page_template(kBeta0, 51);
  page_template(kGamma9, 61);
  page_template(kGamma0, 71);
  page_template(kCid, 81);
  dv::notebook::components() = test_components();
  // Uses the program's real condition for the response-file page, which is why want() has no flag
  // for it.
  dv::notebook::components()[0].pages_wanted = dv::cid_page_wanted;
  g_notes.clear();
  g_alpha1_fails = g_beta_save_fails = false;
  want(false, false, false);
}

void NotebookTest::want(bool alpha, bool beta, bool gamma) {
  g_want_alpha = alpha;
  g_want_beta = beta;
  g_want_gamma = gamma;
}

bool NotebookTest::open() { return dv::open_main_window(); }

// An unknown section name gives 0, as in window(), so a misspelt name shows up as a missing page
// and not as a crash.
win::PageId NotebookTest::page(const char* name, int slot) const {
  const Component* c = section(name);
  return c ? dv::notebook::page_id(*c, slot) : 0;
}

win::Window NotebookTest::window(const char* name, int slot) const {
  const Component* c = section(name);
  return c ? dv::notebook::page_window(*c, slot) : 0;
}

int NotebookTest::top_template() const {
  return win::template_id(win::nb_page_window(dv::hwndNotebook, win::nb_top_page(dv::hwndNotebook)));
}

void NotebookTest::turn_to(win::PageId id) const { win::nb_turn_to_page(dv::hwndNotebook, id, true); }

// Reading empties the list, so each call covers what happened since the one before, oldest first;
// a second call straight after gives an empty string.
std::string NotebookTest::notes() {
  std::string out;
  for (const std::string& n : g_notes) out += (out.empty() ? "" : ", ") + n;
  g_notes.clear();
  return out;
}

int NotebookTest::focus_id() const {
  win::Window f = win::focus_window();
  return f != 0 ? win::window_id(f) : 0;
}

}  // namespace shelltest
