// The page kit: the behaviour every working page shares (see kit.h).
#include "notebook/kit.h"

#include "notebook/globals.h"
#include "platform/window/help.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "validation/filters.h"

namespace dv::notebook {
namespace {

// "You can't enter more than %.0i characters in this field."
const res::Message<int> kOverflow{1001};

// The text stays in MessageString even when show_page_status ignores the window.
void show_status(win::Window page, const std::string& text) {
  MessageString = text;
  show_page_status(page, MessageString);
}

// Undo follows the page's change state: kit_mark_changed switches it on and kit_filled switches it
// off.
void enable_undo(win::Window page, bool on) { win::enable(win::window_from_id(page, kUndoButton), on); }

bool is_choice(const PageKit& kit, int control) {
  for (int c : kit.choices)
    if (c == control) return true;
  return false;
}

// A notification from one of the page's controls; false when the kit has nothing to do.
bool control_notification(const PageKit& kit, win::Window page, win::Param p1) {
  const int id = win::control_id(p1);
  const KitField* f = kit_field(kit, id);
  switch (win::control_code(p1)) {
    case win::en_setfocus:
      // Returning false for a control without a row lets drive_page offer the notification to the
      // page's own control hook.
      if (f == nullptr) return false;
      if (f->hint != 0) show_status(page, res::load_string(f->hint));
      return true;
    case win::en_overflow:
      if (f == nullptr) return false;
      win::beep(1000, 70);
      show_status(page, kOverflow.format(f->limit));
      return true;
    case win::en_change:
      if (f == nullptr) return false;
      kit_mark_changed(kit, page);
      return true;
    case win::bn_clicked:
      if (!is_choice(kit, id)) return false;
      kit_mark_changed(kit, page);
      return true;
    default:
      return false;
  }
}

bool command(const PageKit& kit, win::Window page, int id) {
  switch (id) {
    case kUndoButton:
      // A button the kit has no handler for is left unhandled, so the page's command hook can
      // still serve it.
      if (kit.undo == nullptr) return false;
      kit.undo(kit, page);
      return true;
    case kDefaultsButton:
      if (kit.defaults == nullptr) return false;
      kit.defaults(kit, page);
      return true;
    case kHelpButton:
      if (kit.help_panel == 0) return false;
      help::show_panel(kit.help_panel);
      return true;
    case kSaveButton:
      // The edits are taken before the main window gets msg_close, so that whatever closing does
      // with the settings sees this page's latest values.
      if (kit.take != nullptr) kit.take(kit, page);
      win::send_message(hwndMainWindow, win::msg_close);
      return true;
    default:
      return false;
  }
}

win::Result key(const PageKit& kit, win::Window page, win::Msg m, win::Param p1, win::Param p2) {
  win::KeyEvent k = win::decode_key(p1, p2);
  if (k.is_virtual() && k.vk == win::vk_esc) return 1;  // a page is never dismissed
  if (k.is_virtual() && k.vk == win::vk_pagedown && (k.flags & win::kc_alt)) {
    // The default handling runs first because it may turn the notebook or destroy the page. The
    // focus moves only if this page still exists, is still on top and no leave check has already
    // chosen a faulty field.
    win::Result r = win::default_dialog_proc(page, m, p1, p2);
    // When the notebook turned away, the page now on top has been given its focus.
    // A failed check has put the focus on its field already.
    if (win::is_window(page) && hwndNotebook != 0 &&
        win::nb_page_window(hwndNotebook, win::nb_top_page(hwndNotebook)) == page &&
        failed_leave_field() == 0)
      win::set_focus(win::window_from_id(page, kit.first_field));
    return r;
  }
  if (!kit.keys_to_first_field) return win::default_dialog_proc(page, m, p1, p2);
  // Tab, Shift+Tab, F1, Enter and the Alt keys do what they do on every page; a key that
  // would do nothing here puts the focus back on the first field.
  win::Result r = win::default_dialog_proc(page, m, p1, p2);
  // A modifier pressed on its own is the start of Shift+Tab or Alt+letter, not a key of its own.
  const bool modifier = k.is_virtual() && (k.vk == win::vk_shift || k.vk == win::vk_ctrl || k.vk == win::vk_alt);
  // Ignoring releases matters: the release after a Tab would otherwise pull the focus straight
  // back to the first field.
  if (r != 0 || k.is_release() || modifier) return r;
  win::set_focus(win::window_from_id(page, kit.first_field));
  return 1;
}

}  // namespace

// The result points into kit.fields, so it must not be kept longer than that table.
const KitField* kit_field(const PageKit& kit, int control) {
  for (const KitField& f : kit.fields)
    if (f.control == control) return &f;
  return nullptr;
}

void kit_install_fields(const PageKit& kit, win::Window page) {
  for (const KitField& f : kit.fields) {
    win::Window field = win::window_from_id(page, f.control);
    // A limit of 0 leaves the control's own text limit alone.
    if (f.limit > 0) win::set_text_limit(field, f.limit);
    if (f.filter == nullptr) continue;
    // The rule is copied because kit.any_change is filled in as its change flag only where the row
    // names none; the table itself stays as it was.
    FilterRule rule = f.rule;
    if (rule.changed == nullptr) rule.changed = kit.any_change;
    install_filter(field, f.filter, rule);
  }
}

// Only this page's flag is cleared. any_change stays set, since it can also stand for edits made
// elsewhere.
void kit_filled(const PageKit& kit, win::Window page) {
  if (kit.changed) *kit.changed = false;
  enable_undo(page, false);
}

void kit_mark_changed(const PageKit& kit, win::Window page) {
  if (kit.changed) *kit.changed = true;
  if (kit.any_change) *kit.any_change = true;
  enable_undo(page, true);
}

// make_changes is only ever raised here, so undoing a page's edits later does not lower it again.
void kit_after(const PageKit& kit) {
  if (kit.changed && *kit.changed && kit.make_changes) *kit.make_changes = true;
}

// True means the message is dealt with and `result` is the answer; false sends drive_page on to
// the page's hooks. Keys always count as dealt with, even when they went to the default procedure.
bool page_kit(const PageKit& kit, win::Window page, win::Msg m, win::Param p1, win::Param p2, win::Result& result) {
  result = 0;
  switch (m) {
    case win::msg_control:
      if (!control_notification(kit, page, p1)) return false;
      break;
    case win::msg_command:
      if (!command(kit, page, static_cast<int>(p1))) return false;
      break;
    case win::msg_key:
      result = key(kit, page, m, p1, p2);
      break;
    case win::msg_query_keys_help:
      result = kKeysHelpPanel;
      return true;
    default:
      return false;
  }
  kit_after(kit);
  return true;
}

void kit_focus_first(const PageKit& kit, win::Window page) {
  win::set_focus(win::window_from_id(page, kit.first_field));
}

// The snapshot is taken before the focus moves and replaces the one from the previous visit, so
// Undo goes back to the latest entry.
void kit_entered(const PageKit& kit, win::Window page) {
  if (EntrySnapshot* e = kit.entry) {
    e->texts.clear();
    e->checks.clear();
    // Texts are stored by position, which is how kit_undo_to_entry finds them again. A row with
    // limit 8 and entry_chars 0 is read with 8, one with entry_chars 20 with 20.
    for (const KitField& f : kit.fields)
      e->texts.push_back(win::get_item_text(page, f.control, static_cast<std::size_t>(f.entry_chars ? f.entry_chars : f.limit)));
    for (int c : kit.choices) e->checks.push_back(win::checked(win::window_from_id(page, c)));
  }
  kit_filled(kit, page);
  kit_focus_first(kit, page);
}

namespace {
// The page's own texts going in while it lives.
class Filling {
 public:
  // The earlier state is remembered so that a nested filling, on ending, leaves the flag up for
  // the outer one. A kit without a flag is accepted and nothing is marked.
  explicit Filling(const PageKit& kit) : flag_(kit.filling), was_(flag_ != nullptr && *flag_) {
    if (flag_) *flag_ = true;
  }
  ~Filling() {
    if (flag_) *flag_ = was_;
  }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  bool* flag_;
  bool was_;
};
}  // namespace

void kit_undo_to_entry(const PageKit& kit, win::Window page) {
  if (EntrySnapshot* e = kit.entry) {
    // Putting the texts back raises change notifications; while the flag is up drive_page drops
    // them, so the undo does not count as an edit.
    Filling filling(kit);
    // Both sizes bound the loop: before the first kit_entered the snapshot is empty and no field
    // is touched.
    for (std::size_t i = 0; i < kit.fields.size() && i < e->texts.size(); ++i)
      win::set_item_text(page, kit.fields[i].control, e->texts[i]);
    for (std::size_t i = 0; i < kit.choices.size() && i < e->checks.size(); ++i)
      win::set_checked(win::window_from_id(page, kit.choices[i]), e->checks[i]);
  }
  kit_filled(kit, page);
}

win::Result drive_page(const PageKit& kit, win::Window page, win::Msg m, win::Param p1, win::Param p2) {
  const PageHooks& h = kit.hooks;
  // This hook sees every message, including those dropped or claimed further down.
  if (h.before) h.before(kit, page, m);
  // This comes before the hooks and the kit because a fill that reached kit_mark_changed would
  // raise any_change, which kit_filled does not take back.
  if (m == win::msg_control && win::control_code(p1) == win::en_change && kit.filling && *kit.filling) {
    kit_after(kit);
    return 0;
  }
  // A hook that returns true claims the notification, and the kit then neither marks a change nor
  // shows a hint for it.
  if (m == win::msg_control && h.control_first &&
      h.control_first(kit, page, win::control_id(p1), win::control_code(p1))) {
    kit_after(kit);
    return 0;
  }
  if (m == win::msg_command && h.command_first && h.command_first(kit, page, static_cast<int>(p1))) {
    kit_after(kit);
    return 0;
  }
  win::Result result = 0;
  if (page_kit(kit, page, m, p1, p2, result)) {
    // Runs only for what the kit handled; other notifications and commands reach h.control or
    // h.command below instead.
    if (h.after_kit && (m == win::msg_control || m == win::msg_command)) h.after_kit(kit, page, m, p1);
    return result;
  }
  switch (m) {
    case win::msg_init_dialog:
      // Limits and filters are in place before the fill, so the first texts already meet them.
      kit_install_fields(kit, page);
      if (h.fill) {
        // The inner block ends the filling before h.created runs, so edits signalled from there
        // are no longer dropped.
        Filling filling(kit);
        h.fill(kit, page);
      }
      if (kit.center) center_dialog_box(page);
      help::set_active_window(page);
      if (h.created) h.created(kit, page);
      // Filling and the first focus looked like edits; the page holds none.
      kit_filled(kit, page);
      return 1;  // the page gives the focus itself
    case UM_PAGE_ENTERED:
      help::set_active_window(page);
      if (h.entered) h.entered(kit, page);
      break;
    case UM_PAGE_LEFT:
      if (h.left) h.left(kit, page);
      break;
    case UM_DISCARD:
      if (h.discarded) h.discarded(kit, page);
      break;
    case win::msg_control:
      if (h.control) h.control(kit, page, win::control_id(p1), win::control_code(p1));
      break;
    case win::msg_command:
      if (h.command) h.command(kit, page, static_cast<int>(p1));
      break;
    case win::msg_destroy:
      // The page's hook runs before the default handling, and this path returns without kit_after.
      if (h.destroyed) h.destroyed(kit, page);
      return win::default_dialog_proc(page, m, p1, p2);
    default:
      return win::default_dialog_proc(page, m, p1, p2);
  }
  // Hooks may have set the page's change flag, so it is passed on to make_changes here too.
  kit_after(kit);
  return result;
}

}  // namespace dv::notebook
