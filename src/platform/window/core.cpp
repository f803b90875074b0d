// Window records, procedures, the message queue and the default procedures: the part of
// the window system that is the same with and without widgets.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_map>

#include "platform/window/widget_side.h"

namespace win {
namespace detail {
namespace {

// Holds the window records in a map keyed by handle and carries messages between them.
// send_message calls a window's procedure at once; post_message queues the call for dispatch_one
// to make later. A key goes to a control's procedure first, and what that leaves unused climbs to
// the dialog, which moves the focus, presses a button or dismisses itself. The map, the queue and
// the focus handles are shared without locks, so use them from one thread. Procedures may destroy
// windows, so a record pointer must be looked up again after a message has been sent.
std::unordered_map<Window, std::unique_ptr<Record>>& records() {
  static std::unordered_map<Window, std::unique_ptr<Record>> r;
  return r;
}
// Handles are never reused, so a stale handle can never reach a newer window.
Window g_next_handle = 0x10000;
Window g_focus = 0;
Window g_cursor_elsewhere = 0;  // an entry that shows the text cursor without the focus

// Holds a handle, not a record pointer, because the window may be destroyed while the message
// waits.
struct Posted {
  Window w;
  Msg m;
  Param p1, p2;
};
std::deque<Posted>& queue() {
  static std::deque<Posted> q;
  return q;
}
std::map<std::string, WindowProc, std::less<>>& classes() {
  static std::map<std::string, WindowProc, std::less<>> c;
  return c;
}

bool is_entry(const Record* r) { return r && r->kind == Kind::entry; }

// The notifications a control sends when it gets and loses the focus; 0 for none.
struct FocusCodes {
  Notify set, kill;
};
// Two zeros tell note_focus to send nothing. Kind::mle ends up there too: it can take the focus,
// but its owner is not notified.
FocusCodes focus_codes(Kind k) {
  switch (k) {
    case Kind::entry: return {en_setfocus, en_killfocus};
    case Kind::listbox: return {ln_setfocus, ln_killfocus};
    case Kind::pushbutton: case Kind::defpushbutton: case Kind::checkbox: case Kind::radiobutton:
      return {bn_setfocus, bn_killfocus};
    default: return {static_cast<Notify>(0), static_cast<Notify>(0)};
  }
}

bool focusable(const Record& r) {
  switch (r.kind) {
    case Kind::entry: case Kind::pushbutton: case Kind::defpushbutton: case Kind::checkbox:
    case Kind::radiobutton: case Kind::listbox: case Kind::mle:
      return r.enabled && r.visible;
    default:
      return false;
  }
}

// Tab and Backtab move the focus among the dialog's controls in template order.
void move_focus(Record& dlg, bool forward) {
  // A radio group is one stop, as in native dialogs: the button with the focus, else the
  // checked one, else its first; the arrow keys move inside it.
  std::vector<Window> order;
  for (Window c : dlg.children) {
    Record* r = find(c);
    if (!r || !focusable(*r)) continue;
    if (r->kind == Kind::radiobutton) {
      Window stop = 0;
      for (Window g : radio_group(*r))
        if (Record* x = find(g); x && focusable(*x)) {
          if (stop == 0) stop = g;
          if (x->check && find(stop)->handle != g_focus) stop = g;
          if (g == g_focus) {
            stop = g;
            break;
          }
        }
      if (stop != c) continue;
    }
    order.push_back(c);
  }
  if (order.empty()) return;
  size_t at = order.size();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == g_focus) at = i;
  size_t next;
  if (at == order.size()) next = forward ? 0 : order.size() - 1;
  else next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
  set_focus(order[next]);
}

}  // namespace

// Gives null for an unknown handle. The pointer stays good while the map grows, since the map
// holds unique_ptrs, but not past the window's destruction.
Record* find(Window w) {
  auto& r = records();
  auto it = r.find(w);
  return it == r.end() ? nullptr : it->second.get();
}

// Appends the new handle to its parent's children, so the order of creation becomes the order for
// Tab, radio groups and window_from_id. A parent that does not exist is stored but gets no child
// entry.
Record& create_record(Kind kind, Window parent, Window owner, int id, WindowProc proc) {
  auto rec = std::make_unique<Record>();
  rec->handle = g_next_handle++;
  rec->kind = kind;
  rec->id = id;
  rec->parent = parent;
  rec->owner = owner;
  rec->proc = proc;
  if (kind == Kind::notebook) rec->nb = std::make_unique<Notebook>();
  Record& ref = *rec;
  records().emplace(ref.handle, std::move(rec));
  if (Record* p = find(parent)) p->children.push_back(ref.handle);
  return ref;
}

// Runs the owner's handler before it returns, so the control behind r may be gone afterwards. The
// parent stands in when there is no owner.
void notify_owner(const Record& r, Notify code, Param p2) {
  Window owner = r.owner ? r.owner : r.parent;
  if (find(owner)) send_message(owner, msg_control, control_param(r.id, code), p2);
}

Window dialog_of(Window w) {
  for (Record* r = find(w); r; r = find(r->parent))
    if (r->kind == Kind::frame) return r->handle;
  return 0;
}

void note_focus(Window w) {
  if (w == g_focus) return;
  Window old = g_focus;
  g_focus = w;
  // An entry with the focus shows its own caret; one shown elsewhere gives way.
  if (Record* n = find(w); is_entry(n) && g_cursor_elsewhere != 0) {
    Window was = g_cursor_elsewhere;
    g_cursor_elsewhere = 0;
    if (Record* c = find(was); c && c->widget) widget_side()->sync(*c);
  }
  // The loser hears first. Its handler may move the focus again, so the next line notifies w only
  // if it still has the focus.
  if (Record* o = find(old); o && focus_codes(o->kind).kill != 0) notify_owner(*o, focus_codes(o->kind).kill, old);
  if (Record* n = find(w); n && focus_codes(n->kind).set != 0 && g_focus == w) notify_owner(*n, focus_codes(n->kind).set, w);
}

void forget_focus(Window w) {
  if (g_focus == w) g_focus = 0;
  if (g_cursor_elsewhere == w) g_cursor_elsewhere = 0;
}

std::vector<Window> radio_group(const Record& member) {
  std::vector<Window> group;
  Record* parent = find(member.parent);
  if (!parent) return {member.handle};
  const auto& ch = parent->children;
  size_t at = 0;
  while (at < ch.size() && ch[at] != member.handle) ++at;
  if (at == ch.size()) return {member.handle};
  // Back to the button that starts the group: one marked GROUP or the first of a run.
  size_t first = at;
  // With children A (GROUP), B, C, D (GROUP), all radio buttons, a start at C walks back to A and
  // stops at its mark; the loop below then collects A, B, C and stops at D. A child of another
  // kind ends the run in both directions.
  while (first > 0) {
    Record* r = find(ch[first]);
    if (r && r->group) break;
    Record* prev = find(ch[first - 1]);
    if (!prev || prev->kind != Kind::radiobutton) break;
    --first;
  }
  for (size_t i = first; i < ch.size(); ++i) {
    Record* r = find(ch[i]);
    if (!r || r->kind != Kind::radiobutton) break;
    if (i > first && r->group) break;
    group.push_back(r->handle);
  }
  return group;
}

void click_button(Window w) {
  Record* r = find(w);
  if (!r || !r->enabled) return;
  Window dlg = r->owner;
  switch (r->kind) {
    case Kind::pushbutton:
    case Kind::defpushbutton:
      if (r->help_button) {
        send_message(dlg, msg_help, r->id, cmdsrc_pushbutton);
      } else {
        send_message(dlg, msg_command, r->id, cmdsrc_pushbutton);
      }
      break;
    case Kind::checkbox:
      set_checked(w, r->check == 1 ? 0 : 1);  // a partly checked box becomes checked
      if ((r = find(w))) notify_owner(*r, bn_clicked, r->check);
      break;
    case Kind::radiobutton:
      set_checked(w, 1);
      if ((r = find(w))) notify_owner(*r, bn_clicked, 1);
      break;
    default:
      break;
  }
}

bool dispatch_one(bool* quit) {
  auto& q = queue();
  if (q.empty()) return false;
  // Copied and removed before the call, because the handler may post messages or run a loop of its
  // own on this queue.
  Posted p = q.front();
  q.pop_front();
  if (p.m == msg_quit) {
    if (quit) *quit = true;
    return true;
  }
  // The window may have gone since the message was posted; the message is then dropped but still
  // counts as handled, since false means an empty queue.
  if (find(p.w)) send_message(p.w, p.m, p.p1, p.p2);
  return true;
}

Result control_proc(Window w, Msg m, Param p1, Param p2) {
  Record* r = find(w);
  if (!r) return 0;
  if (m == msg_key) {
    KeyEvent k = decode_key(p1, p2);
    // Without this the release of Space would click the button a second time.
    if (k.is_release()) return 0;
    bool button = r->kind == Kind::pushbutton || r->kind == Kind::defpushbutton ||
                  r->kind == Kind::checkbox || r->kind == Kind::radiobutton;
    if (button && k.is_virtual() && k.vk == vk_space) {
      click_button(w);
      return 1;
    }
    // The arrows move through a radio group and check the button they reach.
    bool arrow = k.is_virtual() && (k.vk == vk_up || k.vk == vk_down || k.vk == vk_left || k.vk == vk_right);
    if (r->kind == Kind::radiobutton && arrow && !(k.flags & (kc_alt | kc_ctrl))) {
      // Disabled and hidden buttons are stepped over. With three usable ones, Up from index 0
      // gives (0 + 2) % 3 = 2 and Down gives 1.
      std::vector<Window> group = radio_group(*r);
      std::vector<Window> usable;
      for (Window g : group)
        if (Record* x = find(g); x && x->enabled && x->visible) usable.push_back(g);
      auto at = std::find(usable.begin(), usable.end(), w);
      if (usable.size() > 1 && at != usable.end()) {
        size_t i = static_cast<size_t>(at - usable.begin());
        bool back = k.vk == vk_up || k.vk == vk_left;
        Window next = usable[(i + (back ? usable.size() - 1 : 1)) % usable.size()];
        // The focus moves first, so the owner gets the focus notifications before bn_clicked.
        set_focus(next);
        click_button(next);
      }
      return 1;
    }
    if (r->kind == Kind::listbox && k.is_virtual() && (k.vk == vk_enter || k.vk == vk_newline)) {
      notify_owner(*r, ln_enter, w);
      return 1;
    }
    // What the control does not use goes to its dialog, as unhandled keys do.
    return send_message(r->owner ? r->owner : r->parent, m, p1, p2);
  }
  return default_window_proc(w, m, p1, p2);
}

}  // namespace detail

using namespace detail;

// The caller must keep the returned procedure and pass it what the new one does not handle, or the
// earlier behaviour is lost. An unknown window or a null procedure changes nothing.
WindowProc subclass_window(Window w, WindowProc proc) {
  Record* r = find(w);
  if (!r || !proc) return nullptr;
  WindowProc old = r->proc;
  r->proc = proc;
  return old;
}

WindowProc window_proc(Window w) {
  Record* r = find(w);
  return r ? r->proc : nullptr;
}

bool create_message_queue(int size) { return true; }
void destroy_message_queue() { queue().clear(); }

bool register_class(std::string_view name, WindowProc proc) {
  if (name.empty() || !proc) return false;
  classes()[std::string(name)] = proc;
  return true;
}

// A result of 0 can mean that the window is unknown or that its procedure returned 0. The
// procedure is read once, so one that subclasses the window during the call affects the next
// message.
Result send_message(Window w, Msg m, Param p1, Param p2) {
  Record* r = find(w);
  if (!r) return 0;
  WindowProc proc = r->proc ? r->proc : default_window_proc;
  return proc(w, m, p1, p2);
}

bool post_message(Window w, Msg m, Param p1, Param p2) {
  if (w != 0 && !find(w)) return false;
  queue().push_back({w, m, p1, p2});
  if (interactive()) widget_side()->wake_queue();
  return true;
}

void post_quit() {
  queue().push_back({0, msg_quit, 0, 0});
  if (interactive()) widget_side()->wake_queue();
}

void run_message_loop() {
  if (interactive()) {
    widget_side()->run_loop();
    return;
  }
  // Without widgets only posted messages can arrive: the loop ends at the quit message or
  // when nothing is left, never waiting.
  bool quit = false;
  while (!quit && dispatch_one(&quit)) {
  }
}

void process_pending() {
  if (interactive()) widget_side()->wake_queue();
  bool quit = false;
  // The guard ends the loop when handlers keep posting new messages; what is left stays queued.
  for (int guard = 0; guard < 100000 && dispatch_one(&quit); ++guard) {
    if (quit) {
      post_quit();  // keep it for the loop that waits for it
      if (interactive()) widget_side()->wake_queue();
      break;
    }
  }
}

Result default_window_proc(Window w, Msg m, Param p1, Param p2) { return 0; }

Result default_dialog_proc(Window w, Msg m, Param p1, Param p2) {
  Record* r = find(w);
  if (!r) return 0;
  switch (m) {
    case msg_key: {
      KeyEvent k = decode_key(p1, p2);
      if (k.is_release() || !k.is_virtual()) return 0;
      bool plain = !(k.flags & (kc_alt | kc_ctrl));
      if ((k.vk == vk_tab || k.vk == vk_backtab) && plain) {
        move_focus(*r, k.vk == vk_tab && !(k.flags & kc_shift));
        return 1;
      }
      if ((k.vk == vk_enter || k.vk == vk_newline) && plain) {
        // A focused push button of this dialog wins over the default one. Without either, Enter
        // returns 0 here and is not passed on to the parent.
        Record* f = find(g_focus);
        if (f && f->owner == w && (f->kind == Kind::pushbutton || f->kind == Kind::defpushbutton)) {
          click_button(f->handle);
          return 1;
        }
        for (Window c : r->children)
          if (Record* b = find(c); b && b->kind == Kind::defpushbutton && b->enabled && b->visible) {
            click_button(c);
            return 1;
          }
        return 0;
      }
      if (k.vk == vk_f1 && !(k.flags & (kc_alt | kc_ctrl | kc_shift))) {
        Record* f = find(g_focus);
        send_message(w, msg_help, f ? f->id : 0, cmdsrc_other);
        return 1;
      }
      if (k.vk == vk_esc && r->modal) {
        dismiss_dialog(w, answer_cancel);
        return 1;
      }
      // A page passes what it does not use on to the notebook (Alt+PageUp/PageDown).
      if (find(r->parent)) return send_message(r->parent, m, p1, p2);
      return 0;
    }
    case msg_close:
      dismiss_dialog(w, answer_cancel);
      return 0;
    case msg_help: {
      // The help of the focused control when it is in this dialog, else the dialog's own.
      Window about = w;
      for (Record* x = find(g_focus); x; x = find(x->parent))
        if (x->handle == w) {
          about = g_focus;
          break;
        }
      if (HelpHook hook = help_hook()) hook(about);
      return 1;
    }
    // click_button puts the button's id in p1, so an unhandled command makes that id the dialog's
    // result.
    case msg_command:
      // Pages are never dismissed by a button they leave unhandled; dialogs of their own are.
      if (r->modal || !find(r->parent)) dismiss_dialog(w, static_cast<int>(p1));
      return 0;
    default:
      return default_window_proc(w, m, p1, p2);
  }
}

void dismiss_dialog(Window dlg, int result) {
  Record* r = find(dlg);
  if (!r) return;
  // Set before the window is hidden. process_dialog reads the mark and the result, so a dialog
  // dismissed during msg_init_dialog returns at once without running. The window is hidden, not
  // destroyed.
  r->dismissed = true;
  r->result = result;
  show(dlg, false);
  if (interactive()) widget_side()->end_modal(*r);
}

void destroy_window(Window w) {
  if (w == 0 || w == kDesktop) return;
  std::vector<Window> order;  // the window, then its children, depth first
  std::vector<Window> todo{w};
  while (!todo.empty()) {
    Window x = todo.back();
    todo.pop_back();
    Record* r = find(x);
    if (!r) continue;
    order.push_back(x);
    // Pushed in reverse because the last one pushed is taken first: children A, B are pushed as B,
    // A and visited as A, B.
    for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) todo.push_back(*it);
  }
  // Every window hears msg_destroy while all of them still exist, so a page that saves at
  // its end can still read the fields of its sibling pages.
  for (Window x : order)
    if (find(x)) send_message(x, msg_destroy, 0, 0);
  for (Window x : order) {
    Record* r = find(x);
    if (!r) continue;
    if (r->widget) widget_side()->destroy(*r);
    forget_focus(x);
    if (Record* p = find(r->parent)) std::erase(p->children, x);
    records().erase(x);
  }
}

Window window_from_id(Window parent, int id) {
  Record* p = find(parent);
  if (!p) return 0;
  for (Window c : p->children)
    if (Record* r = find(c); r && r->id == id) return c;
  return 0;
}

int window_id(Window w) {
  Record* r = find(w);
  return r ? r->id : 0;
}
int template_id(Window dlg) {
  Record* r = find(dlg);
  return r ? r->template_id : 0;
}
Window parent_of(Window w) {
  Record* r = find(w);
  return r ? r->parent : 0;
}
Window owner_of(Window w) {
  Record* r = find(w);
  return r ? r->owner : 0;
}
bool is_window(Window w) { return find(w) != nullptr; }
void set_user_data(Window w, void* p) {
  if (Record* r = find(w)) r->user = p;
}
void* user_data(Window w) {
  Record* r = find(w);
  return r ? r->user : nullptr;
}

bool set_focus(Window w) {
  Record* r = find(w);
  if (!r) return false;
  // When w lies outside the running modal dialog, it is remembered as the focus for afterwards.
  // This comes before note_focus, whose handlers may ask for another window, so that the later
  // request wins.
  focus_asked(w);
  note_focus(w);
  if (r->widget) widget_side()->set_focus(*r);
  return true;
}

Window focus_window() { return g_focus; }

void show_cursor_elsewhere(Window entry) {
  Record* r = find(entry);
  Window was = g_cursor_elsewhere;
  g_cursor_elsewhere = (r && r->kind == Kind::entry && entry != g_focus) ? entry : 0;
  for (Window w : {was, g_cursor_elsewhere})
    if (Record* x = find(w); x && x->widget) widget_side()->sync(*x);
}

Window cursor_elsewhere() { return g_cursor_elsewhere; }

}  // namespace win
