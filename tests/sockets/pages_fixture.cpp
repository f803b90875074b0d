/*
 * Drives the real notebook the way a user would, on offscreen Qt widgets over a scratch
 * workstation. SetUp lays out the files and open() starts the program on them, so a test has to
 * call open() before any helper that takes a slot. Those helpers turn a slot into a window or page
 * id through the program's own globals and then send it focus, text, keys or clicks. Modal dialogs
 * block the caller, so they are answered from timers armed beforehand. opened_ records whether the
 * main window still has to be closed, and both save() and TearDown go by it.
 */
#include "sockets/pages_fixture.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "sockets/snaini.h"

namespace fs = std::filesystem;

namespace qlttest {

// A skip returns before the base SetUp has run, yet gtest still calls TearDown, which is why
// TearDown starts with the same check.
void SocketsNotebook::SetUp() {
  if (!have_widgets()) GTEST_SKIP() << "the pages are driven through Qt widgets";
  SocketsWorkstation::SetUp();
  win::initialize(win::Mode::interactive);
  put("C:\\CONFIG.SYS", kConfigSys);
  put("C:\\SOCKSNA\\QXSTART.CMD", kStartFile);
  install({"C:\\SOCKSNA\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE"});
  put_help_library();
}

void SocketsNotebook::put_help_library() const {
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(std::string(DEVADODU_SOURCE_DIR) + "/src/resources/help"))
    if (e.path().extension() == ".hlp") sources.push_back(e.path());
  // Directory iteration has no defined order, so sorting gives the joined library the same text on
  // every machine.
  std::sort(sources.begin(), sources.end());
  std::string text;
  for (const fs::path& p : sources) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    text += s.str() + "\n";
  }
  put("C:\\VELTRO\\DEVADODU.HLP", text);
}

// The state is reset first so nothing from an earlier run leaks into the scan. A failed ASSERT
// leaves only this function, not the test that called it.
void SocketsNotebook::open(const std::vector<std::string>& args) {
  dv::shell::reset_program_state();
  ASSERT_EQ(dv::scan_command_line(args), dv::ScanResult::ok);
  dv::notebook::components() = dv::shell::default_components();
  dv::bin_directory = dv::program_directory(files::program_path());
  ASSERT_TRUE(dv::open_main_window());
  opened_ = true;
  win::process_pending();
  // Beeps made while opening are dropped, so a test counts just its own.
  win::reset_beep_count();
}

void SocketsNotebook::TearDown() {
  if (!have_widgets()) return;
  // A run left with unsaved faults says so at its end; that box must not wait for a user.
  win::script_answers({win::answer_ok, win::answer_ok, win::answer_ok});
  // save() clears opened_ when it has ended the run itself, which keeps the window from being
  // closed twice.
  if (opened_) dv::close_main_window();
  dv::DestroyHelpInstance();
  win::process_pending();
  dv::shell::reset_program_state();
  SocketsWorkstation::TearDown();
}

win::Window SocketsNotebook::page(int slot) const { return dv::hwndPageSna[static_cast<std::size_t>(slot)]; }

std::string SocketsNotebook::status(int slot) const {
  return win::nb_status_text(dv::hwndNotebook, dv::ulPageSnaId[static_cast<std::size_t>(slot)]);
}

int SocketsNotebook::top() const {
  win::PageId t = win::nb_top_page(dv::hwndNotebook);
  for (int i = 0; i < dv::kPageSlots; ++i)
    if (dv::ulPageSnaId[static_cast<std::size_t>(i)] == t && t != 0) return i;
  return -1;
}

void SocketsNotebook::turn(int slot) const {
  win::nb_turn_to_page(dv::hwndNotebook, dv::ulPageSnaId[static_cast<std::size_t>(slot)], true);
  win::process_pending();
}

void SocketsNotebook::focus(int slot, int id) const {
  win::set_focus(field(slot, id));
  win::process_pending();
}

void SocketsNotebook::edit(int slot, int id, const std::string& value) const {
  win::Window f = field(slot, id);
  win::set_focus(f);
  // The focus change is handled before the text changes, so whatever the pages do on gaining or
  // losing focus sees the old text.
  win::process_pending();
  win::set_text(f, value);
  win::process_pending();
}

void SocketsNotebook::keys(int slot, int id, const std::string& typed) const {
  win::Window f = field(slot, id);
  win::set_focus(f);
  QWidget* w = win::widget_of(f);
  ASSERT_NE(w, nullptr);
  QTest::keyClicks(w, QString::fromLatin1(typed.data(), static_cast<int>(typed.size())));
}

void SocketsNotebook::click(win::Window dlg, int id) {
  QWidget* w = win::widget_of(win::window_from_id(dlg, id));
  ASSERT_NE(w, nullptr) << id;
  QTest::mouseClick(w, Qt::LeftButton);
}

// `open_it` does not return while its dialog is modal, so the timer is armed first and fires
// inside the dialog's own event loop. `body` has to close the dialog, or `open_it` stays blocked.
void SocketsNotebook::with_dialog(const std::function<void(win::Window)>& body,
                                  const std::function<void()>& open_it) const {
  bool ran = false;
  QTimer t;
  t.setSingleShot(true);
  QObject::connect(&t, &QTimer::timeout, [&] {
    win::Window dlg = win::detail::dialog_of(win::focus_window());
    ran = true;
    body(dlg);
  });
  t.start(0);
  open_it();
  EXPECT_TRUE(ran) << "no dialog was shown";
}

std::vector<std::string> SocketsNotebook::list(int slot, int id) const {
  std::vector<std::string> items;
  win::Window l = field(slot, id);
  for (int i = 0; i < win::list_count(l); ++i) items.push_back(win::list_item_text(l, i));
  return items;
}

bool SocketsNotebook::save(int slot, int button) {
  bool shown = false;
  QTimer answer;
  answer.setSingleShot(true);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    win::Window dlg = dv::close_dialog_window();
    if (dlg == 0) return;
    shown = true;
    click(dlg, button);
  });
  answer.start(0);
  click(page(slot), 2408);
  // When the answer ends the run, the message loop is run out before the window is closed, as the
  // program's own end would do.
  if (dv::closing) {
    win::run_message_loop();
    dv::close_main_window();
    opened_ = false;
  }
  return shown;
}

std::string SocketsNotebook::message(int id) const { return dv::res::load_string(id); }

}  // namespace qlttest
