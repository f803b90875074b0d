#pragma once
// The one door from the window layer to Qt: a table of functions that the Qt side fills.
// The program carries no Qt of its own; an interactive start loads the Qt side from
// libdevadodu-qt.so beside the executable, so unattended runs never load a Qt library.
// Test and tool binaries link the Qt side in, and the table is there from the start.
#include <optional>
#include <string>

#include "platform/window/records.h"

namespace win::detail {

struct QtBridge {
  unsigned size = sizeof(QtBridge);  // a module built from other sources is refused
  // The application object: false when another one exists already.
  bool (*application_exists)();
  void (*start)(int& argc, char** argv);
  void (*stop)();
  // The widgets that mirror the records (records.h says what each does).
  void (*char_box)(int& avg_width, int& height);
  Rect (*screen_rect)();
  void (*create_dialog_widgets)(Record& dlg);
  void (*sync)(Record& r);
  void (*sync_notebook)(Record& nb);
  void (*attach_page)(Record& nb, Record& page);
  void (*set_focus)(Record& r);
  void (*destroy)(Record& r);
  void (*show_dialog)(Record& dlg);
  int (*run_modal)(Record& dlg);
  void (*end_modal)(Record& dlg);
  void (*wake_queue)();
  void (*run_loop)();
  void (*exit_loops)();
  Rect (*window_rect)(const Record& r);
  void (*move)(Record& r, int x, int y);
  void (*beep)();
  void (*process_events)();
  Answer (*message_box)(Window owner, const std::string& text, const std::string& title, unsigned style);
  void (*set_pointer)(Pointer p);
  // The file dialog on a host directory; the host path chosen, or nothing when cancelled.
  std::optional<std::string> (*file_dialog)(Window owner, const std::string& title, const std::string& host_dir,
                                            const std::string& name, bool pattern);
  // The help window: one at a time, made (when `make`) on the first panel shown.
  void (*help_show)(const std::string& window_title, const std::string& html, const std::string& panel_title,
                    bool make);
  bool (*help_visible)();
  void (*help_close)();
};

// The Qt side's table once it is linked in or loaded; nullptr before that.
const QtBridge* qt_bridge();

// The Qt side's own implementations behind the table.
namespace qtw {
bool application_exists();
void start(int& argc, char** argv);
void stop();
void qt_char_box(int& avg_width, int& height);
Rect qt_screen_rect();
void qt_create_dialog_widgets(Record& dlg);
void qt_sync(Record& r);
void qt_sync_notebook(Record& nb);
void qt_attach_page(Record& nb, Record& page);
void qt_set_focus(Record& r);
void qt_destroy(Record& r);
void qt_show_dialog(Record& dlg);
int qt_run_modal(Record& dlg);
void qt_end_modal(Record& dlg);
void qt_wake_queue();
void qt_run_loop();
void qt_exit_loops();
Rect qt_window_rect(const Record& r);
void qt_move(Record& r, int x, int y);
void qt_beep();
void qt_process_events();
Answer qt_message_box(Window owner, const std::string& text, const std::string& title, unsigned style);
void set_pointer(Pointer p);
std::optional<std::string> file_dialog(Window owner, const std::string& title, const std::string& host_dir,
                                       const std::string& name, bool pattern);
void help_show(const std::string& window_title, const std::string& html, const std::string& panel_title, bool make);
bool help_visible();
void help_close();
}  // namespace qtw

}  // namespace win::detail

// The Qt side's entry point, looked up by name in the loaded module.
extern "C" const win::detail::QtBridge* devadodu_qt_bridge();
