// The standard entry-field handler: the edit a msg_key describes, done on the window record
// so both modes behave alike. Filters sit in front of it in the procedure chain.
#include <algorithm>

#include "platform/window/widget_side.h"

namespace win {
namespace detail {
namespace {

// Edits an entry's record in answer to key messages. The selection runs between anchor and caret,
// which are equal when nothing is selected; both are byte positions in the text.
// entry_standard_proc picks an edit, the edit changes the record, and the widget is then synced
// and the owner told if the text differs. feed_text and type_over send made-up key messages
// instead of touching the text, so procedures in front of the standard one see pasted text as
// typing.
int sel_min(const Record& r) { return std::min(r.anchor, r.caret); }
int sel_max(const Record& r) { return std::max(r.anchor, r.caret); }
int len(const Record& r) { return static_cast<int>(r.text.size()); }

// The edits index the text by these positions, so a text that became shorter must not leave them
// past its end.
void clamp(Record& r) {
  r.anchor = std::clamp(r.anchor, 0, len(r));
  r.caret = std::clamp(r.caret, 0, len(r));
}

bool is_word(char c) { return c != ' ' && c != '\t'; }

// Skips blanks, then the word before them: in "ab cd" 5 goes to 3, and 3 goes to 0.
int word_left(const Record& r, int at) {
  while (at > 0 && !is_word(r.text[at - 1])) --at;
  while (at > 0 && is_word(r.text[at - 1])) --at;
  return at;
}
int word_right(const Record& r, int at) {
  int n = len(r);
  while (at < n && is_word(r.text[at])) ++at;
  while (at < n && !is_word(r.text[at])) ++at;
  return at;
}

// Takes the handle and looks the record up again. The notification comes last because the owner's
// handler may change or destroy the entry. Typing a character over an equal one sends none.
void after_edit(Window w, const std::string& before) {
  Record* r = find(w);
  if (!r) return;
  clamp(*r);
  if (r->widget) widget_side()->sync(*r);
  if (r->text != before) notify_owner(*r, en_change, w);
}

void move_caret(Record& r, int to, bool extend) {
  r.caret = std::clamp(to, 0, len(r));
  if (!extend) r.anchor = r.caret;
  if (r.widget) widget_side()->sync(r);
}

Result insert_char(Window w, Record& r, unsigned char c) {
  r.overflowed = false;
  if (r.read_only) return 0;
  clamp(r);
  int a = sel_min(r), b = sel_max(r);
  // Built on a copy, so an overflow leaves the text and the selection as they were. The limit is
  // tested on the final length: with a limit of 5, typing X over bcd in abcde gives aXe and fits.
  // At the end of the text overtyping inserts.
  std::string next = r.text;
  if (a != b) {
    next.replace(a, b - a, 1, static_cast<char>(c));
  } else if (!r.insert_mode && a < len(r)) {
    next[a] = static_cast<char>(c);
  } else {
    next.insert(next.begin() + a, static_cast<char>(c));
  }
  if (static_cast<int>(next.size()) > r.limit) {
    r.overflowed = true;
    notify_owner(r, en_overflow, w);
    return 0;
  }
  std::string before = r.text;
  r.text = std::move(next);
  r.anchor = r.caret = a + 1;
  after_edit(w, before);
  return 1;
}

Result erase(Window w, Record& r, bool backward) {
  if (r.read_only) return 0;
  clamp(r);
  int a = sel_min(r), b = sel_max(r);
  // With nothing selected, the range grows by one character to the left or right. At the edge the
  // key returns 1: it changes nothing but is still used up.
  if (a == b) {
    if (backward) {
      if (a == 0) return 1;
      --a;
    } else {
      if (b == len(r)) return 1;
      ++b;
    }
  }
  std::string before = r.text;
  r.text.erase(a, b - a);
  r.anchor = r.caret = a;
  after_edit(w, before);
  return 1;
}

}  // namespace

Result entry_standard_proc(Window w, Msg m, Param p1, Param p2) {
  Record* r = find(w);
  if (!r) return 0;
  if (m != msg_key) return default_window_proc(w, m, p1, p2);
  KeyEvent k = decode_key(p1, p2);
  if (k.is_release()) return 0;
  bool extend = k.flags & kc_shift;
  bool word = k.flags & kc_ctrl;
  if (k.is_virtual() && !(k.flags & kc_alt)) {
    switch (k.vk) {
      case vk_space:
        // Ctrl+Space and the like carry no character and type nothing.
        if (k.is_char()) return insert_char(w, *r, k.ch);
        break;
      case vk_backspace: return erase(w, *r, true);
      case vk_delete: return erase(w, *r, false);
      case vk_insert:
        r->insert_mode = !r->insert_mode;
        return 1;
      case vk_left:
        // An arrow without Shift first collapses the selection: with 2 to 5 selected, Left goes to
        // 2 and Right to 5, even with Ctrl.
        if (!extend && r->anchor != r->caret) move_caret(*r, sel_min(*r), false);
        else move_caret(*r, word ? word_left(*r, r->caret) : r->caret - 1, extend);
        return 1;
      case vk_right:
        if (!extend && r->anchor != r->caret) move_caret(*r, sel_max(*r), false);
        else move_caret(*r, word ? word_right(*r, r->caret) : r->caret + 1, extend);
        return 1;
      case vk_home: move_caret(*r, 0, extend); return 1;
      case vk_end: move_caret(*r, len(*r), extend); return 1;
      default:
        break;
    }
  } else if (k.is_char() && !(k.flags & (kc_alt | kc_ctrl))) {
    return insert_char(w, *r, k.ch);
  }
  // Tab, Enter, Esc, F1, Alt+PageDown ...: the dialog decides.
  return send_message(r->owner ? r->owner : r->parent, m, p1, p2);
}

void entry_replace_text(Record& r, std::string text) {
  std::string before = r.text;
  r.text = std::move(text);
  r.anchor = r.caret = 0;
  Window w = r.handle;
  if (r.widget) widget_side()->sync(r);
  if (r.text != before) notify_owner(r, en_change, w);
}

void feed_text(Window entry, const std::string& latin1) {
  for (unsigned char c : latin1) {
    Record* r = find(entry);
    if (!r) return;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // no control characters
    // Cleared here too, because a filter may swallow the key before insert_char resets the flag,
    // and an old overflow would then end the paste below.
    r->overflowed = false;
    KeyEvent down;
    down.flags = kc_char;
    down.ch = c;
    if (c == ' ') {
      down.flags |= kc_virtualkey;
      down.vk = vk_space;
    }
    auto [p1, p2] = encode_key(down);
    send_message(entry, msg_key, p1, p2);
    // The release, as a typed key would have one (the Space key's with its virtual key):
    // filters note changes on releases.
    KeyEvent up;
    up.flags = static_cast<std::uint16_t>(kc_keyup | (down.flags & kc_virtualkey));
    up.vk = down.vk;
    auto [q1, q2] = encode_key(up);
    send_message(entry, msg_key, q1, q2);
    r = find(entry);
    if (!r || r->overflowed) return;  // one overflow report per paste
  }
}

void type_over(Window entry, int start, int end, const std::string& latin1) {
  Record* r = find(entry);
  if (!r) return;
  // A negative start keeps the current selection; a negative end means the end of the text.
  if (start >= 0) {
    clamp(*r);
    r->anchor = std::clamp(start, 0, len(*r));
    r->caret = std::clamp(end < 0 ? len(*r) : end, 0, len(*r));
    if (r->widget) widget_side()->sync(*r);
  }
  if (!latin1.empty()) {
    feed_text(entry, latin1);
    return;
  }
  if (r->anchor == r->caret) return;  // nothing to remove; Delete would take the next character
  for (std::uint16_t up : {std::uint16_t{0}, std::uint16_t{kc_keyup}}) {
    KeyEvent k;
    k.flags = kc_virtualkey | up;
    k.vk = vk_delete;
    auto [p1, p2] = encode_key(k);
    send_message(entry, msg_key, p1, p2);
    if (!find(entry)) return;
  }
}

}  // namespace detail

using namespace detail;

void set_text_limit(Window entry, int limit) {
  Record* r = find(entry);
  if (!r || limit < 0) return;
  // A text already longer is not cut; the limit counts at the next insertion.
  r->limit = limit;
  if (r->widget) widget_side()->sync(*r);
}

int text_limit(Window entry) {
  Record* r = find(entry);
  return r ? r->limit : 0;
}

void set_selection(Window entry, int start, int end) {
  Record* r = find(entry);
  if (!r) return;
  // 0 and -1 select everything; a negative start puts the anchor at the end. The values are stored
  // raw and clamped below.
  r->anchor = start;
  r->caret = end < 0 ? len(*r) : end;
  if (start < 0) r->anchor = len(*r);
  clamp(*r);
  if (r->widget) widget_side()->sync(*r);
}

Selection get_selection(Window entry) {
  Record* r = find(entry);
  if (!r) return {};
  clamp(*r);
  return {sel_min(*r), sel_max(*r)};
}

void set_insert_mode(Window entry, bool insert) {
  if (Record* r = find(entry)) r->insert_mode = insert;
}

void set_read_only(Window entry, bool ro) {
  Record* r = find(entry);
  if (!r) return;
  r->read_only = ro;
  if (r->widget) widget_side()->sync(*r);
}

void show_text_cursor(Window entry) {
  Record* r = find(entry);
  if (!r) return;
  set_focus(entry);
  // set_focus notifies owners, whose handlers may destroy the entry, so it is looked up again.
  if ((r = find(entry)) && r->widget) widget_side()->sync(*r);
}

}  // namespace win
