#pragma once
// The one door from the window layer to Qt: the widgets that mirror the window records,
// seen as one interface that the Qt module (platform/qt/) implements. The program carries
// no Qt of its own; an interactive start loads the module libdevadodu-qt.so from beside
// the executable, so unattended runs never load a Qt library. Test and tool binaries link
// the module in, and its side is there from the start.
//
// Both halves are compiled with the build id of their common sources (the generated
// widget_side_id.h); a module whose id differs from the program's is refused before any
// call is made through this interface, since its layout of the records may differ too.
#include <optional>
#include <string>

#include "platform/window/records.h"

namespace win::detail {

class WidgetSide {
 public:
  // The application object: false when another one exists already.
  virtual bool application_exists() = 0;
  virtual void start(int& argc, char** argv) = 0;
  virtual void stop() = 0;

  // The application font's average character width and character height in pixels.
  virtual void char_box(int& avg_width, int& height) = 0;
  virtual Rect screen_rect() = 0;
  virtual void create_dialog_widgets(Record& dlg) = 0;  // the dialog and all its controls
  virtual void sync(Record& r) = 0;                     // mirror text, flags, selection, items, checks
  virtual void sync_notebook(Record& nb) = 0;           // rebuild tabs, stack, status line
  virtual void attach_page(Record& nb, Record& page) = 0;
  virtual void set_focus(Record& r) = 0;
  virtual void destroy(Record& r) = 0;                  // hides and schedules deletion
  virtual void show_dialog(Record& dlg) = 0;
  virtual int run_modal(Record& dlg) = 0;               // nested loop until dismissed
  virtual void end_modal(Record& dlg) = 0;
  virtual void wake_queue() = 0;                        // dispatch posted messages from the Qt loop
  virtual void run_loop() = 0;
  virtual void exit_loops() = 0;
  virtual Rect window_rect(const Record& r) = 0;
  virtual void move(Record& r, int x, int y) = 0;
  virtual void beep(int hz, int ms) = 0;
  virtual void process_events() = 0;
  virtual Answer message_box(Window owner, const std::string& text, const std::string& title, unsigned style) = 0;
  virtual void set_pointer(Pointer p) = 0;
  // The file dialog on a host directory; the host path chosen, or nothing when cancelled.
  virtual std::optional<std::string> file_dialog(Window owner, const std::string& title, const std::string& host_dir,
                                                 const std::string& name, bool pattern) = 0;
  // The same for choosing a host directory (no owner: nothing else is open yet).
  virtual std::optional<std::string> directory_dialog(const std::string& title, const std::string& host_dir) = 0;
  // The help window: one at a time, made (when `make`) on the first panel shown; it opens
  // beside or over `owner`'s window.
  virtual void help_show(Window owner, const std::string& window_title, const std::string& html,
                         const std::string& panel_title, bool make) = 0;
  virtual bool help_visible() = 0;
  virtual void help_close() = 0;

 protected:
  ~WidgetSide() = default;  // the module owns its side; it lives as long as the process
};

// The widget side once the module is linked in or loaded; nullptr before that and in
// headless runs of the program. A record has a widget, and interactive() holds, only when
// it is there, so calls guarded by either need no test of their own.
WidgetSide* widget_side();

// The build id both halves were compiled with.
const char* program_build_id();
// Whether a module that reports `module_id` (nullptr: it reports none) may be used; when
// not, `why` says so, naming the module by `path`.
bool same_build(const char* module_id, const std::string& path, std::string& why);
// Loads the module at `path` and returns its side when it was built with this program;
// nullptr with the reason in `why` otherwise. The module stays loaded either way.
WidgetSide* open_widget_side(const std::string& path, std::string& why);

}  // namespace win::detail

// The module's entry points, looked up by name in the loaded module. The build id is asked
// first: it is the one call whose shape every build of the module shares.
extern "C" const char* devadodu_qt_build_id();
extern "C" win::detail::WidgetSide* devadodu_qt_widget_side();
