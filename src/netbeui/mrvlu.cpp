#include "netbeui/mrvlu.h"

#include "netbeui/mrvdata.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvpages.h"
#include "notebook/globals.h"
#include "validation/filters.h"

namespace dv {
namespace {

constexpr std::size_t kPartChars = 8;

bool lu_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$' || c == '.';
}

}  // namespace

// The period resets the part count, so each part has its own 8 characters: "NET.LU1" gives 0,
// "ABCDEFGHI" gives 1432 at the ninth letter.
int Valid_LU_Name_Prefix(std::string_view text) {
  bool in_lu_name = false;
  std::size_t part = 0;  // characters of the current part so far
  for (char c : text) {
    if (!lu_char(c)) return 1425;
    if (c == '.') {
      if (part == 0) return 1428;
      if (in_lu_name) return 1433;
      in_lu_name = true;
      part = 0;
      continue;
    }
    if (part == 0 && c >= '0' && c <= '9') return 1430;
    if (++part > kPartChars) return in_lu_name ? 1431 : 1432;
  }
  return 0;
}

bool Valid_LU_Name(win::Window owner, std::string_view text, bool show) {
  if (Valid_LU_Name_Prefix(text) != 0) return false;
  int message = text.empty() ? 2202 : text.back() == '.' ? 3772 : 0;
  if (message == 0) return true;
  if (show) mrv_message(owner, kMrvInfoBox, message);
  return false;
}

namespace {

win::Result refuse(int message) {
  win::beep(1000, 70);
  DisplayHint(hwndMainWindow, message, current_page);
  return 0;
}

bool digit_or_period(int c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

win::Result check_LU_name_proc(win::Window field, win::Msg m, win::Param p1, win::Param p2) {
  if (m != win::msg_key) return pass_to_entry_field(field, m, p1, p2);
  win::KeyEvent k = win::decode_key(p1, p2);
  if (k.is_release()) return pass_to_entry_field(field, m, p1, p2);
  if (k.is_virtual() && k.vk == win::vk_space) return refuse(3101);
  if (k.is_virtual() && (k.vk == win::vk_delete || k.vk == win::vk_backspace)) {
    if (digit_or_period(first_character_after_erase(field, k.vk))) return refuse(1428);
  }
  if (k.is_char() && !(k.flags & (win::kc_ctrl | win::kc_alt))) {
    if (k.ch == ' ') return refuse(3101);
    unsigned char c = k.ch >= 'a' && k.ch <= 'z' ? static_cast<unsigned char>(k.ch - 'a' + 'A') : k.ch;
    // The name as the record holds it, with the character added.
    if (int rule = Valid_LU_Name_Prefix(morvel.central_services_lu_name + static_cast<char>(c))) return refuse(rule);
    p2 = win::with_char(p2, c);
  }
  return pass_to_entry_field(field, m, p1, p2);
}

}  // namespace dv
