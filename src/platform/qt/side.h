#pragma once
// Inside the Qt module: its one implementation of the widget side, whose members live in
// the file of what they do (widgets, loop, notebook, message box, file dialog, help), and
// the helpers those files share.
#include <QAccessible>
#include <vector>

#include "platform/window/widget_side.h"

class QKeyEvent;
class QLabel;

namespace win::detail {

class QtSide final : public WidgetSide {
 public:
  // loop.cpp: the application object and the loops; bell.cpp the beep.
  bool application_exists() override;
  void start(int& argc, char** argv) override;
  void stop() override;
  int run_modal(Record& dlg) override;
  void end_modal(Record& dlg) override;
  void wake_queue() override;
  void run_loop() override;
  void exit_loops() override;
  void beep(int hz, int ms) override;
  void process_events() override;
  void set_pointer(Pointer p) override;

  // widgets.cpp: the widgets of dialogs and controls.
  void char_box(int& avg_width, int& height) override;
  Rect screen_rect() override;
  void create_dialog_widgets(Record& dlg) override;
  void sync(Record& r) override;
  void set_focus(Record& r) override;
  void destroy(Record& r) override;
  void show_dialog(Record& dlg) override;
  Rect window_rect(const Record& r) override;
  void move(Record& r, int x, int y) override;

  // notebook.cpp
  void sync_notebook(Record& nb) override;
  void attach_page(Record& nb, Record& page) override;

  // msgbox.cpp, filedialog.cpp, help.cpp
  Answer message_box(Window owner, const std::string& text, const std::string& title, unsigned style) override;
  std::optional<std::string> file_dialog(Window owner, const std::string& title, const std::string& host_dir,
                                         const std::string& name, bool pattern) override;
  std::optional<std::string> directory_dialog(const std::string& title, const std::string& host_dir) override;
  void help_show(Window owner, const std::string& window_title, const std::string& html, const std::string& panel_title,
                 bool make) override;
  bool help_visible() override;
  void help_close() override;
};

// help.cpp: the help window stays usable over a modal dialog that starts or ends.
void help_over_modal(QWidget* modal, bool starts);

// accessible.cpp: our interfaces for assistive technology (installed while Qt runs), a role
// for a widget that is no record's (tab lists, tabs, radio groups), and dropping an
// interface Qt made for a widget before it was ours.
void install_accessibility(bool on);
void set_accessible_role(QWidget* w, QAccessible::Role role);
void refresh_accessible(QWidget* w);
// A notebook's status line is a status bar; a new message in it is announced.
void make_status_line(QLabel* status);
void announce_status(QLabel* status, const QString& before);
// widgets.cpp: a status line of a notebook or a dialog. Its message wraps only at blanks,
// so a path such as C:\TCPIP stays on one line; status_lines gives the lines it draws.
// status_text_rect is where it draws them.
QLabel* make_status_label(QWidget* parent);
QStringList status_lines(const QLabel& status);
QRect status_text_rect(const QLabel& status);

// names.cpp: the names assistive technology reads. A control's text without its mnemonic
// mark and with the line breaks of a text of several lines as blanks; the names of a
// dialog's controls from its labels, group boxes and radio groups' questions (again when a
// label's text changes).
QString spoken_text(const std::string& text);
void link_labels(Record& dlg);

// What a widget is to us, kept beside it: a dynamic property would be looked up by name
// through every static property of the widget's classes first, for each key, event and
// accessibility question. Made on first use, dropped when the widget goes.
struct WidgetNote {
  Window handle = 0;            // the record it mirrors
  int role = -1;                // the accessible role it is given, a QAccessible::Role
  bool status_line = false;     // a status bar whose new texts are announced
  bool radio_group = false;     // holds the radio buttons of one group
  bool placed = false;          // a window placed on its first show
  bool dying = false;           // deleted with the next deferred deletions
};
WidgetNote& note_of(QWidget* w);
const WidgetNote* find_note(const QWidget* w);  // nullptr when it has none

QWidget* make_entry_widget(Window h, QWidget* parent);
void sync_entry_widget(Record& r);
QWidget* make_notebook_widget(Window h, QWidget* parent);
// Text for a Qt label: "~" marks the mnemonic ("&"), a literal "&" doubles.
std::string qt_mnemonic(const std::string& text);
std::string without_mnemonic(const std::string& text);
// Key events of one Qt key event (a character key may carry several characters; characters
// outside Latin-1 give none).
std::vector<KeyEvent> keys_from_qt(const QKeyEvent& e, bool release);

}  // namespace win::detail
