/*
 * Checks LU names in two strengths: a prefix check that accepts unfinished names, and a check of
 * the finished name that builds on it.
 */
#include "netbeui/mrvlu.h"

#include "netbeui/mrvini.h"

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

int Valid_LU_Name(win::Window owner, std::string_view text, bool show) {
  if (Valid_LU_Name_Prefix(text) != 0) return 0;
  int message = text.empty() ? 2202 : text.back() == '.' ? 3772 : 0;
  if (message == 0) return 1;
  if (show) mrv_message(owner, kMrvInfoBox, message);
  return 0;
}

}  // namespace dv
