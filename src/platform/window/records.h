#pragma once
// Inside the window layer: the window records that both modes share (the Qt widgets that
// mirror them interactively are reached through platform/window/widget_side.h). Tests
// include this to reach widgets (widget_of) and records; the rest of the program uses
// platform/window.h only.
//
// The record is the source of truth for every state the API exposes (text, limit,
// selection, check state, list items, flags, notebook pages); a widget, when there is one,
// mirrors it and reports user actions back into it.
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

class QWidget;

namespace win {

// The widget of a window (interactive mode), or nullptr.
QWidget* widget_of(Window w);
// The window a widget belongs to, or 0.
Window window_of(const QWidget* w);

namespace detail {

enum class Kind {
  frame,      // a dialog (top-level frame or child dialog such as a notebook page)
  generic,    // a window of a registered class
  ltext, rtext, ctext, groupbox, entry, pushbutton, defpushbutton, checkbox, radiobutton,
  listbox, notebook, mle,
};

struct NbPage {
  PageId id = 0;
  unsigned kind = 0;
  std::string tab, status;
  Window window = 0;
};

struct Notebook {
  std::vector<NbPage> pages;
  PageId top = 0;
  PageId next_id = 1;
  int major_cx = 0, major_cy = 0, minor_cx = 0, minor_cy = 0, button_cx = 0, button_cy = 0;
  NbPage* find(PageId id) {
    for (auto& p : pages)
      if (p.id == id) return &p;
    return nullptr;
  }
  int index_of(PageId id) const {
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].id == id) return static_cast<int>(i);
    return -1;
  }
};

struct Record {
  Window handle = 0;
  Kind kind = Kind::generic;
  int id = 0;
  Window parent = 0, owner = 0;
  WindowProc proc = nullptr;
  void* user = nullptr;
  int template_id = 0;
  std::vector<Window> children;  // creation (template) order

  std::string text;              // 8-bit text (Latin-1 in widgets)
  std::string list_title;        // window-list entry of a frame
  bool enabled = true, visible = true;
  bool group = false;            // starts a radio group / tab group
  bool help_button = false;
  bool status_line = false;      // a static text that is its dialog's status line

  // Dialog (frame).
  bool frame_style = false;      // FRAME: top-level with a title bar when parented to the desktop
  bool modal = false, dismissed = false;
  int result = 0;
  Rect units;                    // template geometry in dialog units (x, y from the top left)
  Rect px;                       // geometry in pixels (headless; widgets keep their own)

  // Entry field.
  int limit = 32;
  int anchor = 0, caret = 0;     // selection = [min, max) of the two
  bool insert_mode = true;
  bool read_only = false;
  bool overflowed = false;       // the last insertion did not fit (paste stops there)

  // Check box / radio button.
  int check = 0;

  // List box.
  std::vector<std::string> items;
  std::vector<bool> selected;
  bool multisel = false;
  int top = 0;                   // index of the item at the top of the list

  std::unique_ptr<Notebook> nb;

  QWidget* widget = nullptr;     // interactive mode only; cleared when Qt deletes it
};

Record* find(Window w);
Record& create_record(Kind kind, Window parent, Window owner, int id, WindowProc proc);
bool interactive();            // initialised in interactive mode (a QApplication exists)

// Sends the notification msg_control(control_param(id, code), p2) to the control's owner.
void notify_owner(const Record& r, Notify code, Param p2);

// Entry editing on the record (both modes); sends en_change / en_overflow.
Result entry_standard_proc(Window w, Msg m, Param p1, Param p2);
// Puts a record's text into an entry and notifies en_change when it differs.
void entry_replace_text(Record& r, std::string text);
// Feeds text that came without key codes (paste, drop, input method) through the chain,
// one character at a time, each as a press and a release.
void feed_text(Window entry, const std::string& latin1);
// Replaces [start, end) of an entry's text (start < 0: the selection; end < 0: to the end)
// as the user would: the range is selected, then its characters are typed, or with no text
// Delete is pressed and released. Every way text enters or leaves a field takes this path.
void type_over(Window entry, int start, int end, const std::string& latin1);
// Focus bookkeeping shared by set_focus and real focus changes; sends the kill-focus
// notification of the control that loses the focus (entry, list box, button) and then the
// set-focus one of the control that gets it.
void note_focus(Window w);
Window dialog_of(Window w);    // the nearest frame record at or above w
void forget_focus(Window w);   // w is going away
// set_focus(w) was called: while modal dialogs run, a window outside the innermost one is
// where the focus goes when that dialog ends.
void focus_asked(Window w);
// Dispatches one queued message; false when the queue is empty. Sets *quit on msg_quit.
bool dispatch_one(bool* quit);

// Standard procedures of the control kinds.
Result control_proc(Window w, Msg m, Param p1, Param p2);
Result notebook_proc(Window w, Msg m, Param p1, Param p2);

// Radio groups: the radio buttons of the group that `member` belongs to, in order.
std::vector<Window> radio_group(const Record& member);
// A user's click on a push button, check box or radio button (mouse, space bar, Enter).
void click_button(Window w);
HelpHook help_hook();
void notify_list_select(Record& r);   // ln_select to the list box's owner

// Dialog units -> pixels for the program's font (headless: a character box of 8 by 16
// pixels, so 2 pixels a unit both ways).
Rect units_to_pixels(const Record& dlg, Rect units);

// Forgets the scripted answers; the next box reads KORVO_ANSWERS again (tests).
void reread_answer_env();

}  // namespace detail
}  // namespace win
