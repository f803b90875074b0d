#pragma once
// Key input as a user gives it. With widgets, real Qt key events on the window's widget (so
// the widget, its keystroke filter and the window procedures see what they see in a run);
// without, the key events the widget would hand the window procedure. The focus moves to the
// window first when it is elsewhere.
#include <string_view>

#include "platform/window/window.h"

class QWidget;

namespace testsupport {

// Typed characters, one key press and release each (a blank is the Space key).
void type(win::Window w, std::string_view text);
// One virtual key; mods are win::kc_shift, win::kc_ctrl, win::kc_alt.
void press(win::Window w, win::VKey vk, unsigned mods = 0);
// A character key with modifiers held (Ctrl+A: press(w, 'a', win::kc_ctrl)).
void press(win::Window w, char key, unsigned mods);
// A virtual key on a widget the window layer shows without a window of its own (the message
// box), which must have the focus.
void press(QWidget* widget, win::VKey vk, unsigned mods = 0);
// Paste from the clipboard (Ctrl+V, after putting `text` there) and cut (Ctrl+X).
void paste(win::Window field, std::string_view text);
void cut(win::Window field);

}  // namespace testsupport
