#pragma once
// Keystroke filters of entry fields. A page installs one on a field when it creates it; the
// filter sees every message of the field before the entry field's standard handler does,
// refuses keys that would put a character into the field that its value may never hold
// (status-line text and the warning beep), upper-cases letters where the field wants that,
// marks the configuration changed, and passes everything else on unchanged.
#include "platform/window/window.h"

namespace dv {

// The standard entry-field handler, kept from the first install; every filter passes the
// messages it does not refuse to it.
extern win::WindowProc prevWindowProc;

// Installs `filter` on `field` and returns the handler it replaced. Sets prevWindowProc from
// the first install. Installing the same filter twice on one field is harmless.
win::WindowProc install_filter(win::Window field, win::WindowProc filter);

win::Result check_number_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_address_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_network_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_template_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_suffix_field_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_filename_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);
win::Result check_pathname_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2);

// A character the path filter refuses in a path field (a response file's paths are held to
// the same set).
bool path_character_refused(unsigned char c);

// The largest value and the message of the number filter for `field` (found by the
// template number of its dialog and its control id; the Add Mode port row otherwise).
struct NumberFieldLimit {
  long double largest = 0;
  int message = 0;
};
NumberFieldLimit number_field_limit(win::Window field);

// Control id of the Address Mask field that the template filter reads on its page.
inline constexpr int kAddressMaskId = 2412;

}  // namespace dv
