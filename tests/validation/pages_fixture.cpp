/*
 * Builds the window tree that the validation tests type into: a main dialog holding a notebook,
 * twelve pages set on it, and two dialogs kept off it. Templates are registered as text once per
 * process; build then loads fresh windows from them for a test and tear_down destroys them. The
 * input helpers turn the notebook to the field's page before they hand the input to testsupport.
 * build ends by draining pending messages and then clearing the status lines and the beep count,
 * so that nothing caused by loading shows up in a test.
 */
#include "pages_fixture.h"

#include <QCoreApplication>

#include "support/keys.h"
#include "support/window_system.h"

namespace vt {
namespace {

bool g_widgets = false;

// Runs during static initialization, so the environment is registered before the tests start;
// googletest takes ownership of the object. It is given the address of g_widgets, which
// have_widgets reads.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem(
        "test_validation", &g_widgets, "VALIDATION_TEST_HEADLESS"));  // 1: on the records alone

std::string entry(int id, int limit, int y) {
  return "ENTRY " + std::to_string(id) + " \"\" 10 " + std::to_string(y) + " 100 12 LIMIT=" + std::to_string(limit) + "\n";
}

// A page template with the given entry fields (id, limit).
void page_template(int number, std::initializer_list<std::pair<int, int>> fields) {
  std::string t = "DIALOG " + std::to_string(number) + " \"Page " + std::to_string(number) + "\" 0 0 240 160\n";
  // The fields stand in one column, a row each: three fields come at y 4, 20 and 36.
  int y = 4;
  for (auto [id, limit] : fields) {
    t += entry(id, limit, y);
    y += 16;
  }
  t += "END\n";
  win::register_template(number, t);
}

void register_templates() {
  // build runs for each test, but the templates are kept under fixed numbers, so one registration
  // serves the whole process.
  static bool done = false;
  if (done) return;
  done = true;
  win::register_template(90100,
                         "DIALOG 90100 \"Validation test\" 0 0 300 220 FRAME VISIBLE\n"
                         "NOTEBOOK 800 \"\" 0 0 300 220\n"
                         "END\n");
  page_template(2501, {{2411, 15}, {2412, 15}, {2414, 8}, {2413, 8}});
  page_template(2502, {{2415, 15}, {2412, 15}, {2414, 8}, {2413, 8}});
  page_template(2504, {{2436, 5}, {2434, 259}, {2437, 10}});
  page_template(2507, {{2700, 5}, {2703, 5}});
  page_template(2505, {{2470, 8}});
  page_template(2550, {{2471, 5}, {2472, 8}});
  page_template(12500, {{2513, 237}});
  page_template(12501, {{2512, 5}, {2514, 5}, {2510, 5}, {2523, 5}});
  page_template(12502, {{2515, 5}, {2516, 5}, {2522, 5}});
  page_template(13016, {{14168, 259}, {14167, 5}, {14169, 3}, {14178, 5}, {14179, 4}});
  page_template(13017, {{14173, 5}, {14174, 2}, {14172, 5}});
  page_template(13018, {{14152, 4}, {14150, 259}, {14162, 3}, {14193, 2}});
  page_template(90200, {{3301, 8}, {3302, 259}, {3303, 259}});  // response-file page
  page_template(90300, {{2411, 15}, {2413, 8}});                // on no notebook page
}

}  // namespace

bool have_widgets() { return g_widgets; }

void Pages::build() {
  register_templates();
  main = win::load_dialog(win::kDesktop, win::kDesktop, nullptr, 90100);
  ASSERT_NE(main, 0u);
  nb = win::window_from_id(main, 800);
  ASSERT_NE(nb, 0u);
  // A failed ASSERT returns from this lambda alone, so the later add calls still run; a page that
  // did not load leaves its handle 0.
  auto add = [&](int tid, win::Window& dlg) {
    dlg = win::load_dialog(nb, nb, nullptr, tid);
    ASSERT_NE(dlg, 0u) << tid;
    win::PageId id = win::nb_insert_page(nb, win::page_major | win::page_status_line);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(win::nb_set_page_window(nb, id, dlg));
  };
  add(2501, local);
  add(2502, remote);
  add(2504, start);
  add(2505, modes);
  add(2507, start2);
  add(12500, sip1);
  add(12501, sip2);
  add(12502, sip3);
  add(13016, mrv2);
  add(13017, mrv3);
  add(13018, mrv5);
  add(90200, cid);
  add_mode = win::load_dialog(win::kDesktop, modes, nullptr, 2550);
  ASSERT_NE(add_mode, 0u);
  loose = win::load_dialog(win::kDesktop, win::kDesktop, nullptr, 90300);
  ASSERT_NE(loose, 0u);
  win::process_pending();
  clear_status();
  win::reset_beep_count();
}

void Pages::tear_down() {
  // The two dialogs off the notebook go first. A handle is still 0 when build stopped early, and
  // is_window passes over a window that a test has already destroyed.
  for (win::Window w : {add_mode, loose, main})
    if (w && win::is_window(w)) win::destroy_window(w);
  win::process_pending();
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string Pages::status(win::Window page) const {
  // The marker keeps a window on no page apart from a page whose status line is empty.
  win::PageId id = win::nb_page_of_window(nb, page);
  return id ? win::nb_status_text(nb, id) : std::string("<no page>");
}

std::string Pages::all_status() const {
  std::string all;
  for (win::PageId id : win::nb_pages(nb)) all += win::nb_status_text(nb, id);
  return all;
}

void Pages::clear_status() {
  for (win::PageId id : win::nb_pages(nb)) win::nb_set_status_text(nb, id, "");
}

void PagesTest::SetUp() {
  // The base fixture comes up before the windows and goes down after them.
  testsupport::WorkstationTest::SetUp();
  b.build();
}

void PagesTest::TearDown() {
  b.tear_down();
  testsupport::WorkstationTest::TearDown();
}

namespace {

// Keys go to the field on the page on top, as a user's keys would.
void bring_up(win::Window field) {
  win::Window page = win::nb_page_dialog_of(field);
  // A field on no notebook page has nothing to turn to; its input still goes ahead.
  if (page == 0) return;
  win::Window nb = win::parent_of(page);
  win::PageId id = win::nb_page_of_window(nb, page);
  if (win::nb_top_page(nb) != id) win::nb_turn_to_page(nb, id, false);
}

}  // namespace

void type(win::Window field, const std::string& text) {
  bring_up(field);
  testsupport::type(field, text);
}

void press(win::Window field, win::VKey vk, unsigned mods) {
  bring_up(field);
  testsupport::press(field, vk, mods);
}

void paste(win::Window field, const std::string& text) {
  bring_up(field);
  testsupport::paste(field, text);
}

void cut(win::Window field) {
  bring_up(field);
  testsupport::cut(field);
}

void set_field(win::Window field, const std::string& text, int sel_start, int sel_end) {
  bring_up(field);
  if (win::focus_window() != field) win::set_focus(field);
  // The selection offsets count in the new text, so the text goes in first.
  win::set_text(field, text);
  win::set_selection(field, sel_start, sel_end);
}

}  // namespace vt
