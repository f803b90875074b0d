/*
 * Reads a decimal integer from the start of a text in one pass, saturating instead of overflowing.
 */
#include "netbeui/mrvnumber.h"

#include <limits>

namespace dv {

std::int64_t leading_integer(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\v' ||
                             text[i] == '\f' || text[i] == '\r'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t first_digit = i;
  std::uint64_t v = 0;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(text[i] - '0');
    // The test is made before multiplying, so v never passes limit: 922337203685477580 followed by
    // 7 is exactly limit, followed by 8 it is held there. The negation below therefore cannot
    // overflow.
    v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
  }
  if (i == first_digit) {
    if (used) *used = 0;
    return 0;
  }
  if (used) *used = i;
  return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
}

}  // namespace dv
