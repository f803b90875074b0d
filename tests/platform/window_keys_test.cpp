// Key events: what a Qt key event becomes for the window procedures, and the packing of key
// events into the two message parameters.
#include <QKeyEvent>

#include "platform/qt/side.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// Runs a table of Qt key events through keys_from_qt and compares flags, character and virtual key
// of each result.
TEST(Keys, QtKeyEventsBecomeCharacterAndVirtualKeys) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    bool release;
    // A list, because one Qt event may give no key event, one, or several: the composed text "ab"
    // becomes two characters.
    std::vector<KeyEvent> want;
  };
  // Characters are single Latin-1 codes: é arrives as two UTF-8 bytes and becomes 0xE9, while the
  // euro sign, U+20AC, does not fit and gives nothing. Releases carry no character, and Ctrl+C
  // gives vk_other with character 0 although Qt supplies the text 0x03. Shift+Tab becomes
  // vk_backtab and still keeps its shift flag.
  const Case cases[] = {
      {"letter", Qt::Key_A, Qt::NoModifier, "a", false, {{kc_char, 'a', vk_none}}},
      {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", false, {{kc_char | kc_shift, 'A', vk_none}}},
      {"latin-1 letter", Qt::Key_Eacute, Qt::NoModifier, "\u00e9", false, {{kc_char, 0xE9, vk_none}}},
      {"outside latin-1: nothing", Qt::Key_unknown, Qt::NoModifier, "\u20ac", false, {}},
      {"space is both", Qt::Key_Space, Qt::NoModifier, " ", false, {{kc_virtualkey | kc_char, ' ', vk_space}}},
      {"space released", Qt::Key_Space, Qt::NoModifier, " ", true, {{kc_virtualkey | kc_keyup, 0, vk_space}}},
      {"letter released", Qt::Key_A, Qt::NoModifier, "a", true, {{kc_keyup, 0, vk_none}}},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", false, {{kc_virtualkey, 0, vk_backspace}}},
      {"return", Qt::Key_Return, Qt::NoModifier, "\r", false, {{kc_virtualkey, 0, vk_newline}}},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", false, {{kc_virtualkey, 0, vk_enter}}},
      {"shift tab", Qt::Key_Tab, Qt::ShiftModifier, "", false, {{kc_virtualkey | kc_shift, 0, vk_backtab}}},
      {"alt page down", Qt::Key_PageDown, Qt::AltModifier, "", false, {{kc_virtualkey | kc_alt, 0, vk_pagedown}}},
      {"ctrl letter", Qt::Key_C, Qt::ControlModifier, "\x03", false, {{kc_virtualkey | kc_ctrl, 0, vk_other}}},
      {"f1", Qt::Key_F1, Qt::NoModifier, "", false, {{kc_virtualkey, 0, vk_f1}}},
      {"composed text", Qt::Key_unknown, Qt::NoModifier, "ab", false, {{kc_char, 'a', vk_none}, {kc_char, 'b', vk_none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The event type and the second argument of keys_from_qt must agree, so both come from the
    // same release field.
    QKeyEvent e(c.release ? QEvent::KeyRelease : QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
    std::vector<KeyEvent> got = detail::keys_from_qt(e, c.release);
    // Fatal, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].flags, c.want[i].flags);
      EXPECT_EQ(got[i].ch, c.want[i].ch);
      EXPECT_EQ(got[i].vk, c.want[i].vk);
    }
  }
}

// Encodes one key with several flags, a character above 0x7F and a virtual key, to catch any part
// spilling into another or being sign-extended.
TEST(Keys, PackingKeepsEveryPart) {
  KeyEvent k{static_cast<std::uint16_t>(kc_char | kc_virtualkey | kc_shift), 0xE9, vk_space};
  auto [p1, p2] = encode_key(k);
  KeyEvent back = decode_key(p1, p2);
  EXPECT_EQ(back.flags, k.flags);
  EXPECT_EQ(back.ch, 0xE9);
  EXPECT_EQ(back.vk, vk_space);
  // with_char swaps the character inside the second parameter alone; the virtual key packed beside
  // it must survive, so a handler can change a letter and pass the rest on.
  EXPECT_EQ(decode_key(p1, with_char(p2, 'Z')).ch, 'Z');
  EXPECT_EQ(decode_key(p1, with_char(p2, 'Z')).vk, vk_space);
  // The virtual key sits in the upper half of the second parameter, from bit 16. A code that is
  // not in the known set decodes to vk_other instead of a stray value.
  EXPECT_EQ(decode_key(0, static_cast<Param>(0x7FFF) << 16).vk, vk_other);  // unknown codes
}

}  // namespace
}  // namespace wt
