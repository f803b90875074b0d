#pragma once
// The window system as the rest of the program sees it: windows are handles, each dialog or
// page has one window procedure (window, message, param1, param2) -> result, messages are
// sent (synchronously) or posted (queued). Dialogs are built from templates by number
// (src/resources/dialogs/<number>.dlg) and their controls are found by id.
//
// Two modes:
//  - interactive: Qt Widgets on the display Qt finds; every window has a widget;
//  - headless (unattended runs, and tests that need no widgets): no QApplication is created
//    (the program does not even load Qt: see platform/window/widget_side.h), no display is needed, windows
//    are plain records that keep their texts and states, and message boxes are written to
//    standard error and answered automatically.
//
// Only this layer includes Qt headers (tests may use platform/window/records.h to reach widgets).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

using Window = std::uintptr_t;  // 0: no window
using PageId = std::uint32_t;   // notebook page id; 0: no page
using Param = std::intptr_t;
using Result = std::intptr_t;
using Msg = std::uint32_t;
using WindowProc = Result (*)(Window, Msg, Param, Param);

inline constexpr Window kDesktop = 1;  // parent/owner "the desktop"

// ---- Messages ----------------------------------------------------------------------
inline constexpr Msg msg_init_dialog = 0x0001;  // p2: create param; return true if focus was set
inline constexpr Msg msg_command = 0x0002;      // p1: command (button) id; p2: cmdsrc_*
inline constexpr Msg msg_control = 0x0003;      // p1: control_param(id, code); p2: code-specific
inline constexpr Msg msg_key = 0x0004;          // p1, p2: see KeyEvent / encode_key
inline constexpr Msg msg_close = 0x0005;        // close request (frame close command)
inline constexpr Msg msg_destroy = 0x0006;      // window is being destroyed (children after parent)
inline constexpr Msg msg_help = 0x0007;         // F1 or a HELP button; p1: id of the control with
                                                // the focus (or the button); the default dialog
                                                // handling calls the help hook
inline constexpr Msg msg_query_keys_help = 0x0008;  // return the keys-help panel number, or 0
inline constexpr Msg msg_quit = 0x0009;         // ends run_message_loop
inline constexpr Msg msg_user = 0x1000;         // user range: msg_user + n

inline constexpr Param cmdsrc_pushbutton = 1;
inline constexpr Param cmdsrc_menu = 2;
inline constexpr Param cmdsrc_other = 3;

// Notification codes of msg_control.
enum Notify : std::uint16_t {
  en_setfocus = 1,    // entry field got the focus
  en_killfocus = 2,   // entry field lost the focus
  en_change = 3,      // entry field text changed (by the user or by set_text)
  en_overflow = 4,    // a typed character or paste did not fit the text limit
  bn_clicked = 10,    // check box / radio button / push button clicked; p2: new check state
  bn_setfocus = 11,   // push button, check box or radio button got the focus
  bn_killfocus = 12,  // ... lost the focus
  ln_select = 20,     // list box selection changed
  ln_enter = 21,      // list box item double-clicked or Enter
  ln_setfocus = 22,   // list box got the focus
  ln_killfocus = 23,  // list box lost the focus
  nb_page_selected = 30,  // p2: PageSelected*; sent to the notebook's owner after a turn
};

inline constexpr Param control_param(int id, Notify code) {
  return static_cast<Param>((static_cast<std::uint32_t>(code) << 16) | (static_cast<std::uint32_t>(id) & 0xFFFF));
}
inline constexpr int control_id(Param p1) { return static_cast<int>(p1 & 0xFFFF); }
inline constexpr Notify control_code(Param p1) { return static_cast<Notify>((p1 >> 16) & 0xFFFF); }

// ---- Keys --------------------------------------------------------------------------
enum KeyFlags : std::uint16_t { kc_char = 0x01, kc_virtualkey = 0x02, kc_keyup = 0x04, kc_shift = 0x08, kc_ctrl = 0x10, kc_alt = 0x20 };

enum VKey : std::uint16_t {
  vk_none = 0, vk_space, vk_backspace, vk_delete, vk_insert, vk_left, vk_right, vk_up, vk_down,
  vk_home, vk_end, vk_pageup, vk_pagedown, vk_tab, vk_backtab, vk_enter, vk_newline, vk_esc,
  vk_f1, vk_shift, vk_ctrl, vk_alt, vk_other,
};

struct KeyEvent {
  std::uint16_t flags = 0;  // KeyFlags
  unsigned char ch = 0;     // character code when kc_char (8-bit, Latin-1)
  VKey vk = vk_none;        // virtual key when kc_virtualkey
  bool is_char() const { return flags & kc_char; }
  bool is_virtual() const { return flags & kc_virtualkey; }
  bool is_release() const { return flags & kc_keyup; }
};

// Every key goes first to the procedure of the window that has the focus. What a control
// does not use it passes to its dialog; the default dialog handling moves the focus with Tab
// and Backtab (template order), presses the focused or default push button with Enter, ends
// a modal dialog with Esc (answer_cancel), asks for help with F1 (msg_help) and passes the
// rest to its parent, so a notebook page's Alt+PageUp/PageDown reach the notebook. A key no
// procedure used is left to Qt (list box arrows, for instance).
//
// msg_key packs: p1 = flags, p2 = ch | vk << 16.
std::pair<Param, Param> encode_key(const KeyEvent& k);
KeyEvent decode_key(Param p1, Param p2);
// p2 with the character code replaced (filters pass an upper-cased character on).
Param with_char(Param p2, unsigned char c);

// Replaces the window procedure of `w` (an entry field, typically) and returns the previous
// one. The standard handler of an entry field performs the edit that a msg_key describes
// (inserting the character code carried in p2), so a filter that refuses a key returns 0
// without calling it, and a filter that upper-cases a character passes the changed p2 on.
WindowProc subclass_window(Window w, WindowProc proc);
WindowProc window_proc(Window w);

// ---- Application, queue, messages --------------------------------------------------
enum class Mode { interactive, headless };

// Interactive mode needs a usable display; `why` says what is missing when it returns false.
bool display_available(std::string* why);
// Starts the window system for this thread. Interactive: creates the QApplication (false
// when there is no display). Called again with the other mode it switches modes; windows
// made while headless have no widgets (tests use this to run both modes in one process).
bool initialize(Mode mode, int argc = 0, char** argv = nullptr);
Mode mode();
void terminate();  // ends the connection; all windows must have been destroyed
// Ends the program at once with `code`, windows open or not. The toolkit goes first: left to
// the exit handlers, it would be torn down after the display plugin it needs, and crash.
[[noreturn]] void end_program(int code);

bool create_message_queue(int size);
void destroy_message_queue();
bool register_class(std::string_view name, WindowProc proc);

Result send_message(Window w, Msg m, Param p1 = 0, Param p2 = 0);
bool post_message(Window w, Msg m, Param p1 = 0, Param p2 = 0);
void post_quit();
// Dispatches queued messages (and, interactively, the Qt events) until the quit message.
void run_message_loop();
// Dispatches what is queued now and returns (tests).
void process_pending();

Result default_dialog_proc(Window w, Msg m, Param p1, Param p2);
Result default_window_proc(Window w, Msg m, Param p1, Param p2);

// ---- Dialogs -----------------------------------------------------------------------
// Template format (src/resources/dialogs/<number>.dlg), one statement a line, "#" comments:
//   DIALOG <number> "<title>" <x> <y> <cx> <cy> [FRAME] [VISIBLE]
//   <KIND> <id> "<text>" <x> <y> <cx> <cy> [option ...]
//   END
// Coordinates are dialog units (a quarter of the average character width, an eighth of the
// character height), origin at the top left of the dialog. "~" in a text marks the mnemonic.
// KIND: LTEXT RTEXT CTEXT (static texts), GROUPBOX, ENTRY, PUSHBUTTON, DEFPUSHBUTTON,
//   CHECKBOX, RADIOBUTTON, LISTBOX, NOTEBOOK, MLE (multi-line read-only text).
// options: GROUP (starts a radio group / tab group), DISABLED, HIDDEN, READONLY,
//   LIMIT=<n> (entry text limit, default 32), MULTIPLESEL (list box), HELP (push button that
//   asks for help instead of sending msg_command), STATUS (static text: the dialog's status
//   line, a status bar for assistive technology whose new texts are announced).
// The Id -1 is allowed for any number of static texts.

Window load_dialog(Window parent, Window owner, WindowProc proc, int template_id, void* create_param = nullptr);
int process_dialog(Window dlg);  // modal; returns the dismiss result
int dialog_box(Window parent, Window owner, WindowProc proc, int template_id, void* create_param = nullptr);
void dismiss_dialog(Window dlg, int result);
void destroy_window(Window w);   // sends msg_destroy to w and then to its children
// Registers template text under a number (tests build their own dialogs this way).
void register_template(int template_id, std::string_view text);

Window window_from_id(Window parent, int id);
int window_id(Window w);
int template_id(Window dlg);  // the template number a dialog was loaded from, or 0
Window parent_of(Window w);
Window owner_of(Window w);
bool is_window(Window w);
void set_user_data(Window w, void* p);
void* user_data(Window w);

// ---- Controls and windows ----------------------------------------------------------
void set_text(Window w, std::string_view text);       // window title or control text
std::string get_text(Window w, size_t max_chars);     // at most max_chars characters
void set_item_text(Window dlg, int id, std::string_view text);
std::string get_item_text(Window dlg, int id, size_t max_chars);

void set_text_limit(Window entry, int limit);
int text_limit(Window entry);
struct Selection { int start = 0; int end = 0; };  // end exclusive; caret = empty selection
void set_selection(Window entry, int start, int end);
Selection get_selection(Window entry);
void set_insert_mode(Window entry, bool insert);
void set_read_only(Window entry, bool ro);

bool set_focus(Window w);
Window focus_window();
void show_text_cursor(Window entry);  // focus + visible caret
// The text cursor shown in `entry` while the focus is in another control (a page whose first
// choice has the focus and whose name field waits for typing); it goes when the focus enters
// an entry field. 0 hides it.
void show_cursor_elsewhere(Window entry);
Window cursor_elsewhere();

void enable(Window w, bool on);
bool is_enabled(Window w);
void show(Window w, bool on);
bool is_visible(Window w);

// Check box: 0, 1, or 2 for partly checked (a click then checks it); radio button: 0 or 1.
void set_checked(Window button, int state);
int checked(Window button);
// The checked radio button of the group that starts at `first_id` in `dlg`: its id, or 0.
int checked_radio(Window dlg, int first_id);

inline constexpr int list_end = -1;
int list_insert(Window list, int index, std::string_view text);  // returns the index used
bool list_delete(Window list, int index);
void list_clear(Window list);
int list_count(Window list);
std::string list_item_text(Window list, int index);
void list_set_item_text(Window list, int index, std::string_view text);
void list_select(Window list, int index, bool on);
int list_selection(Window list, int after = -1);  // next selected index after `after`, or -1
// The item shown at the top of the list. With widgets the list scrolls as far as it can
// towards `index` (the last items cannot all reach the top), and list_top says where it went.
void list_set_top(Window list, int index);
int list_top(Window list);

struct Rect { int x = 0, y = 0, cx = 0, cy = 0; };  // pixels, top-left origin
Rect window_rect(Window w);  // controls: in their dialog; top-level frames: on the screen
void move_window(Window w, int x, int y);
// Dialog units (see the template format) in pixels for the program's font.
Rect units_to_pixels(Rect units);

Rect screen_rect();  // without a display: 1024 by 768

enum class Pointer { arrow, wait, text };
void set_pointer(Pointer p);  // for the whole application until the next call
Pointer pointer();

// The entry of a frame in the desktop's window list (the task list).
void set_window_list_title(Window frame, std::string_view title);
std::string window_list_title(Window frame);

// Open-file dialog, centred on the screen, with a Help button that sends msg_help to the
// owner. `initial` proposes a workstation file ("C:\VELTRO\Q.LOG"), or a directory with a
// pattern ("C:\CID\*.RSP"; a pattern alone is taken in the current directory). Returns the
// chosen file as a full workstation path, or empty when cancelled. `error` is set when the
// dialog could not do its work: no directory to start in, or a file chosen outside the
// workstation. Without a display the dialog is cancelled (a line on standard error).
std::string file_open_dialog(Window owner, std::string_view title, std::string_view initial, bool* error = nullptr);
// Tests: the next dialogs answer with these paths ("" = cancelled) instead of being shown.
void script_file_choices(std::vector<std::string> choices);
struct ShownFileDialog {
  std::string title, initial, answer;
};
const std::vector<ShownFileDialog>& file_dialog_log();
void clear_file_dialog_log();

// Choose-directory dialog on the host's directories (not the workstation's: it is how an
// interactive start without a root finds its workstation), centred on the screen and opened at
// `host_dir`. The host path chosen, or nothing when cancelled or without a display. Tests script
// it with script_file_choices too ("" = cancelled); it is logged with the file dialogs.
std::optional<std::string> directory_dialog(std::string_view title, const std::string& host_dir);

// The workstation directory the user last chose in that dialog, kept for the next start in the
// user's configuration, $XDG_CONFIG_HOME/devadodu/devadodu.conf (~/.config/devadodu/devadodu.conf
// when XDG_CONFIG_HOME is unset or not an absolute path): a line "root=<host path>". Nothing
// when none is kept or the file cannot be read.
std::optional<std::string> remembered_workstation();
// Keeps `host_dir` there (the file replaced whole, its other lines kept); false with the reason
// in `why` when it cannot be written (no HOME, a directory that cannot be made, ...).
bool remember_workstation(const std::string& host_dir, std::string* why);
// The host path of that file, or empty when neither XDG_CONFIG_HOME nor HOME gives one.
std::string user_config_file();

// F1 (help) in any window of the program calls this hook with the window that has the focus.
using HelpHook = void (*)(Window focus);
void set_help_hook(HelpHook hook);

// ---- Message boxes -----------------------------------------------------------------
enum MbStyle : unsigned {
  mb_ok = 0x0000, mb_okcancel = 0x0001, mb_yesno = 0x0002, mb_yesnocancel = 0x0003, mb_retrycancel = 0x0004,
  mb_buttons_mask = 0x000F,
  mb_icon_error = 0x0010, mb_icon_warning = 0x0020, mb_icon_information = 0x0040, mb_icon_question = 0x0080,
  mb_moveable = 0x0100,
};
enum Answer : int { answer_none = 0, answer_ok = 1, answer_cancel = 2, answer_yes = 3, answer_no = 4, answer_retry = 5 };

// Shows a modal message box and returns the answer. Headless: writes title, text and buttons
// with the answer taken to standard error and answers with the choice that gives up without
// changing more (No for Yes/No and Yes/No/Cancel, Cancel for Retry/Cancel and OK/Cancel, OK),
// unless answers are scripted. Interactive runs take scripted answers too (tests).
// A box that is not shown is written to standard error as one line
//   <title>: <text> [<buttons, "/" between>] -> <answer>      e.g. "T: Replace? [Yes/No] -> No"
// Scripted answers: script_answers(), or the environment variable KORVO_ANSWERS, a comma list
// of ok|cancel|yes|no|retry (any case, blanks ignored) taken one per box in order, e.g.
//   KORVO_ANSWERS=yes,retry,cancel
// An answer the box does not offer is used up without effect (standard error says so). When
// the list is used up the automatic answer applies (headless) or the box is shown
// (interactive). script_answers() replaces whatever KORVO_ANSWERS said.
Answer message_box(Window owner, std::string_view text, std::string_view title, unsigned style);
void script_answers(std::vector<Answer> answers);

struct ShownBox {
  std::string title, text;
  unsigned style = 0;
  Answer answer = answer_none;
};
// Every box shown in this process, in order (tests read it).
const std::vector<ShownBox>& message_box_log();
void clear_message_box_log();
// The answers a box of `style` offers, in the order of its buttons, and the one of them that
// gives up without changing more (the headless answer).
std::vector<Answer> offered_answers(unsigned style);
Answer giving_up_answer(unsigned style);
// A look at what an action would do asks the user nothing: while an answerer is set, no box is
// shown or written to standard error, the answerer answers each (before any scripted answer,
// which stays for the boxes after) and the box is logged as ever. An answer the box does not
// offer is taken as the giving-up one.
using BoxAnswerer = std::function<Answer(const ShownBox& box)>;
void set_box_answerer(BoxAnswerer answerer);  // empty: none

// ---- Sound -------------------------------------------------------------------------
// A tone of `hz` for `ms`. Interactive: the system bell. Always counted.
void beep(int hz, int ms);
int beep_count();
void reset_beep_count();

// ---- Notebook ----------------------------------------------------------------------
// Our notebook control: major tabs on the right, minor tabs along the top of a section,
// continuation pages, a status line per page, page-turn buttons at the bottom right.
enum PageKind : unsigned { page_major = 0x1, page_minor = 0x2, page_status_line = 0x4 };

// Sizes in dialog units; false when the value cannot be set (window is not a notebook).
bool nb_set_major_tab_size(Window nb, int cx, int cy);
bool nb_set_minor_tab_size(Window nb, int cx, int cy);
bool nb_set_page_button_size(Window nb, int cx, int cy);

PageId nb_insert_page(Window nb, unsigned kind);  // appended at the end; 0 on failure
bool nb_delete_page(Window nb, PageId page);
bool nb_set_tab_text(Window nb, PageId page, std::string_view text);
std::string nb_tab_text(Window nb, PageId page);
bool nb_set_status_text(Window nb, PageId page, std::string_view text);
std::string nb_status_text(Window nb, PageId page);
bool nb_set_page_window(Window nb, PageId page, Window dlg);  // attach a dialog to the page
Window nb_page_window(Window nb, PageId page);
PageId nb_page_of_window(Window nb, Window dlg);
// The dialog attached to a notebook page that holds `w` (that dialog itself or any window on
// it), or 0; and the status-line text of such a dialog's page (false for any other window).
Window nb_page_dialog_of(Window w);
bool nb_show_page_status(Window page_dialog, std::string_view text);
PageId nb_top_page(Window nb);
std::vector<PageId> nb_pages(Window nb);  // in notebook order

// Turns to `page`. With notify, the notebook's owner gets msg_control nb_page_selected
// (p2: PageSelected*) after the turn, exactly as for a turn made by the user (tab click,
// page buttons, Alt+PageUp/PageDown). A turn to the page already on top does nothing.
bool nb_turn_to_page(Window nb, PageId page, bool notify = true);

struct PageSelected {
  Window notebook = 0;
  PageId left = 0;      // page on top before the turn
  PageId selected = 0;  // page on top now; a handler that turns back sets it to `left`
};

}  // namespace win
