/*
 * Gives windows and widgets the key input of a user, along one of two routes. When the window has
 * a widget, QTest::keyClick sends Qt events to it; otherwise a KeyEvent is built here, encoded and
 * sent to the window as msg_key. focused_widget() makes that choice and moves the focus before
 * either route, so neither sends a key while another window holds it. The press() taking a widget
 * skips this step, so its caller sees to the focus.
 */
#include "support/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include "platform/window/records.h"

namespace testsupport {
namespace {

// A virtual key without a case becomes Key_unknown, so a test that presses a new one through a
// widget needs a line here first.
Qt::Key qt_key(win::VKey vk) {
  switch (vk) {
    case win::vk_space: return Qt::Key_Space;
    case win::vk_backspace: return Qt::Key_Backspace;
    case win::vk_delete: return Qt::Key_Delete;
    case win::vk_insert: return Qt::Key_Insert;
    case win::vk_left: return Qt::Key_Left;
    case win::vk_right: return Qt::Key_Right;
    case win::vk_home: return Qt::Key_Home;
    case win::vk_end: return Qt::Key_End;
    case win::vk_up: return Qt::Key_Up;
    case win::vk_down: return Qt::Key_Down;
    case win::vk_pageup: return Qt::Key_PageUp;
    case win::vk_pagedown: return Qt::Key_PageDown;
    case win::vk_tab: return Qt::Key_Tab;
    case win::vk_backtab: return Qt::Key_Backtab;
    case win::vk_enter: return Qt::Key_Enter;
    case win::vk_newline: return Qt::Key_Return;
    case win::vk_esc: return Qt::Key_Escape;
    case win::vk_f1: return Qt::Key_F1;
    default: return Qt::Key_unknown;
  }
}

Qt::KeyboardModifiers qt_mods(unsigned mods) {
  Qt::KeyboardModifiers m;
  if (mods & win::kc_shift) m |= Qt::ShiftModifier;
  if (mods & win::kc_ctrl) m |= Qt::ControlModifier;
  if (mods & win::kc_alt) m |= Qt::AltModifier;
  return m;
}

// Null tells the caller to build the messages itself. The focus is set only when it is elsewhere,
// so a series of keys causes no repeated focus change.
QWidget* focused_widget(win::Window w) {
  if (win::focus_window() != w) win::set_focus(w);
  return win::widget_of(w);
}

void send_key(win::Window w, win::KeyEvent k) {
  auto [p1, p2] = win::encode_key(k);
  win::send_message(w, win::msg_key, p1, p2);
}

// A press and its release, as the window procedure gets them from the widget: the release of
// a character key carries neither its character nor a virtual key.
void send_press(win::Window w, win::KeyEvent down) {
  send_key(w, down);
  win::KeyEvent up = down;
  up.flags = static_cast<std::uint16_t>((down.flags & ~win::kc_char) | win::kc_keyup);
  up.ch = 0;
  // For Ctrl+A the press holds kc_ctrl, kc_virtualkey and vk_other; its release keeps kc_ctrl,
  // gains kc_keyup and names no key. A Space or Delete release still names its key.
  if (down.vk == win::vk_other) {
    up.flags = static_cast<std::uint16_t>(up.flags & ~win::kc_virtualkey);
    up.vk = win::vk_none;
  }
  send_key(w, up);
}

}  // namespace

void type(win::Window w, std::string_view text) {
  if (QWidget* widget = focused_widget(w)) {
    for (unsigned char c : text) QTest::keyClick(widget, static_cast<char>(c));
    return;
  }
  // Taking the bytes as unsigned keeps those above 127 positive: 0xE9 gives 233.
  for (unsigned char c : text) {
    win::KeyEvent k;
    k.flags = win::kc_char;
    k.ch = c;
    if (c == ' ') {
      k.flags |= win::kc_virtualkey;
      k.vk = win::vk_space;
    }
    send_press(w, k);
  }
}

void press(QWidget* widget, win::VKey vk, unsigned mods) { QTest::keyClick(widget, qt_key(vk), qt_mods(mods)); }

void press(win::Window w, win::VKey vk, unsigned mods) {
  if (QWidget* widget = focused_widget(w)) {
    press(widget, vk, mods);
    return;
  }
  win::KeyEvent k;
  k.flags = static_cast<std::uint16_t>(win::kc_virtualkey | mods);
  k.vk = vk;
  send_press(w, k);
}

void press(win::Window w, char key, unsigned mods) {
  if (QWidget* widget = focused_widget(w)) {
    QTest::keyClick(widget, key, qt_mods(mods));
    return;
  }
  // With Ctrl or Alt held a character key is no text, as the widget hands it on.
  win::KeyEvent k;
  k.flags = static_cast<std::uint16_t>(mods);
  // Shift alone leaves the key a character, sent just as given: 'a' with kc_shift still carries
  // 'a'.
  if (mods & (win::kc_ctrl | win::kc_alt)) {
    k.flags |= win::kc_virtualkey;
    k.vk = win::vk_other;
  } else {
    k.flags |= win::kc_char;
    k.ch = static_cast<unsigned char>(key);
  }
  send_press(w, k);
}

void paste(win::Window field, std::string_view text) {
  if (QWidget* widget = focused_widget(field)) {
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    return;
  }
  // The text goes straight to the field here, and the clipboard keeps what it had.
  win::detail::feed_text(field, std::string(text));
}

void cut(win::Window field) {
  if (QWidget* widget = focused_widget(field)) {
    QTest::keyClick(widget, Qt::Key_X, Qt::ControlModifier);
    return;
  }
  const win::Selection s = win::get_selection(field);
  // With nothing selected, Delete would take the character after the caret, where a cut changes
  // nothing.
  if (s.start == s.end) return;
  win::KeyEvent del;
  del.flags = win::kc_virtualkey;
  del.vk = win::vk_delete;
  send_key(field, del);
}

}  // namespace testsupport
