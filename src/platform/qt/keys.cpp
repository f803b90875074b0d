// Qt key events as the key events window procedures see.
#include <QKeyEvent>

#include "platform/qt/side.h"

namespace win::detail {

std::vector<KeyEvent> keys_from_qt(const QKeyEvent& e, bool release) {
  std::uint16_t mods = 0;
  Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier) mods |= kc_shift;
  if (m & Qt::ControlModifier) mods |= kc_ctrl;
  if (m & Qt::AltModifier) mods |= kc_alt;
  if (release) mods |= kc_keyup;

  VKey vk = vk_none;
  switch (e.key()) {
    case Qt::Key_Space: vk = vk_space; break;
    case Qt::Key_Backspace: vk = vk_backspace; break;
    case Qt::Key_Delete: vk = vk_delete; break;
    case Qt::Key_Insert: vk = vk_insert; break;
    case Qt::Key_Left: vk = vk_left; break;
    case Qt::Key_Right: vk = vk_right; break;
    case Qt::Key_Up: vk = vk_up; break;
    case Qt::Key_Down: vk = vk_down; break;
    case Qt::Key_Home: vk = vk_home; break;
    case Qt::Key_End: vk = vk_end; break;
    case Qt::Key_PageUp: vk = vk_pageup; break;
    case Qt::Key_PageDown: vk = vk_pagedown; break;
    case Qt::Key_Tab: vk = (m & Qt::ShiftModifier) ? vk_backtab : vk_tab; break;
    case Qt::Key_Backtab: vk = vk_backtab; break;
    case Qt::Key_Return: vk = vk_newline; break;
    case Qt::Key_Enter: vk = vk_enter; break;
    case Qt::Key_Escape: vk = vk_esc; break;
    case Qt::Key_F1: vk = vk_f1; break;
    case Qt::Key_Shift: vk = vk_shift; break;
    case Qt::Key_Control: vk = vk_ctrl; break;
    case Qt::Key_Alt: vk = vk_alt; break;
    default: break;
  }
  std::vector<KeyEvent> out;
  if (vk == vk_space) {
    // Space is both: filters look at the virtual key first, the entry inserts the character.
    KeyEvent k;
    k.flags = mods | kc_virtualkey;
    k.vk = vk_space;
    if (!release && !(mods & (kc_ctrl | kc_alt))) {
      k.flags |= kc_char;
      k.ch = ' ';
    }
    out.push_back(k);
    return out;
  }
  if (vk != vk_none) {
    KeyEvent k;
    k.flags = mods | kc_virtualkey;
    k.vk = vk;
    out.push_back(k);
    return out;
  }
  if (release) {
    // The release of a character key carries neither a character nor a virtual key.
    KeyEvent k;
    k.flags = mods;
    out.push_back(k);
    return out;
  }
  QString text = e.text();
  bool printable = !text.isEmpty() && !(mods & (kc_ctrl | kc_alt));
  if (printable) {
    for (QChar c : text) {
      ushort u = c.unicode();
      if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u > 0xFF) continue;  // not Latin-1 text
      KeyEvent k;
      k.flags = mods | kc_char;
      k.ch = static_cast<unsigned char>(u);
      out.push_back(k);
    }
    return out;
  }
  // Ctrl/Alt combinations and keys without a code of ours.
  KeyEvent k;
  k.flags = mods | kc_virtualkey;
  k.vk = vk_other;
  out.push_back(k);
  return out;
}

}  // namespace win::detail
