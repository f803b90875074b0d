#pragma once
// Keystroke filters of entry fields. A page installs one on a field when it creates it; the
// filter sees every message of the field before the entry field's standard handler does,
// refuses keys that would put a character into the field that its value may never hold
// (status-line text and the warning beep), upper-cases letters where the field wants that,
// marks the configuration changed, and passes everything else on unchanged. What a filter
// needs to know of its field beyond its kind (the number filter's largest value and message,
// the flag an edit sets, where refusals are told) is given when it is installed.
#include <optional>
#include <string>

#include "platform/window/window.h"

namespace dv {

// The standard entry-field handler, kept from the first install; every filter passes the
// messages it does not refuse to it.
extern win::WindowProc prevWindowProc;

// What the field's owner tells its filter.
struct FilterRule {
  long double largest = 0;       // number filter: the largest value, refused above with
  int too_large = 0;             // this message (no limit while 0)
  int first_digit = 1402;        // network-name filter: the message for a digit first
  bool* changed = nullptr;       // the flag an edit of the field sets (filters that mark)
  win::Window status_page = 0;   // the page that tells refusals; 0: the page holding the field
};

// Installs `filter` on `field` with its rule and returns the handler it replaced. Sets
// prevWindowProc from the first install. Installing the same filter twice on one field is
// harmless; the later rule holds.
win::WindowProc install_filter(win::Window field, win::WindowProc filter, const FilterRule& rule = {});
// The rule given with the field's filter (the default rule for a field without one).
FilterRule filter_rule(win::Window field);

win::Result check_number_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_address_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_network_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_template_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_suffix_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_filename_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_pathname_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);

// What a filter looks at besides the key: the field's text and selection, and for the
// template filter the Address Mask of its dialog.
struct FieldView {
  std::string text;
  win::Selection sel;
  std::string mask;
};

// What a filter makes of a key: refused with the text the status line shows, or passed on
// (as `ch` when the filter upper-cases it, -1 for the key as it is).
struct KeyVerdict {
  std::optional<std::string> refusal;
  int ch = -1;
};

// The verdict of `filter` (one of the seven above) on `key` in a field as `f` shows it, under
// `rule`. A filter is this verdict told: a refusal in the status line with the warning beep,
// anything else passed on to the entry field.
KeyVerdict key_verdict(win::WindowProc filter, const win::KeyEvent& key, const FieldView& f, const FilterRule& rule);

// A character the path filter refuses in a path field (a response file's paths are held to
// the same set).
bool path_character_refused(unsigned char c);

// For filters of other layers: the character that becomes the field's first one when Delete
// or Backspace (`vk`) is pressed now, or -1 when the key leaves the first character alone;
// and the standard entry-field handling a filter passes an accepted key on to.
int first_character_after_erase(win::Window field, win::VKey vk);
win::Result pass_to_entry_field(win::Window field, win::Msg m, win::Param p1, win::Param p2);

// Control id of the Address Mask field that the template filter reads on its page.
inline constexpr int kAddressMaskId = 2412;

}  // namespace dv
