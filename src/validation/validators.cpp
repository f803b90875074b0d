/*
 * Checks the text of configuration fields and converts network addresses between dotted,
 * hexadecimal and 32-bit form. The validators return at the first fault they meet, so the order of
 * their tests decides which message is told and which characters are selected. Dotted masks go
 * through the address check, while templates first have their mask converted to a number, whose
 * zero bits give the permitted length. That length also stays behind in TemplateCharacters, the
 * one piece of shared mutable state here. Nothing reaches the screen until a caller passes the
 * verdict to show_refusal.
 */
#include "validation/validators.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <string>

#include "resources/message.h"
#include "resources/strings.h"
#include "text/ascii.h"

namespace dv {

// Starts at the length find_template_length gives for a mask it cannot convert. valid_template
// overwrites it too, through its call of that function.
std::uint16_t TemplateCharacters = 8;

namespace {

// Character classes are plain ASCII (text/ascii.h): a locale must never widen what a
// configuration field accepts.
using ascii::is_digit;
using ascii::is_hex_digit;
using ascii::is_letter;

// The character must have passed is_hex_digit: whatever is neither a digit nor a to f is taken for
// a capital A to F.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Unsigned decimal run [from, to) with saturation, so that any number of digits compares
// correctly against the 8-bit limits.
std::uint32_t component_value(std::string_view t, size_t from, size_t to) {
  std::uint32_t v = 0;
  for (size_t i = from; i < to && i < t.size(); ++i) {
    // A stray character ends the number instead of failing it, and an empty run gives 0; callers
    // must have checked the characters and the periods already.
    if (!is_digit(t[i])) break;
    v = v * 10 + static_cast<std::uint32_t>(t[i] - '0');
    // With the clamp, the largest value before the next clamp is 65535 * 10 + 9 = 655359, which
    // fits 32 bits easily.
    if (v > 0xFFFF) v = 0xFFFF;  // far above every component limit; cannot wrap
  }
  return v;
}

// The texts that tell a limit ("... larger than %.0i.").
const res::Message<int> kIpFirstTooLarge{1107};
const res::Message<int> kMaskFirstTooLarge{1206};
const res::Message<int> kTemplateTooLong{1304};

Verdict refused(int message, int sel_start = -1, int sel_end = -1, bool insert_mode = false) {
  return {false, message, nullptr, 0, sel_start, sel_end, insert_mode};
}

// The verdict keeps the address of `m`, not a copy, so `m` must outlive it; the constants above
// live as long as the program. The number is stored as well, so that a test of `message` works for
// both sorts of refusal.
Verdict limit_fault(const res::Message<int>& m, int limit, int sel_start = -1, int sel_end = -1) {
  return {false, m.id(), &m, limit, sel_start, sel_end, false};
}

int len_of(std::string_view t) { return static_cast<int>(t.size()); }

}  // namespace

Verdict valid_ip_address(std::string_view text, std::string_view kind) {
  const bool ip_set = kind == kKindIpAddress || kind == kKindIpNetwork;
  const int L = len_of(text);
  auto msg = [&](int ip, int mask) { return ip_set ? ip : mask; };

  if (L == 0) return refused(msg(1101, 1201), -1, -1, true);
  // This also refuses a leading period, so the first component has at least one digit from here
  // on.
  if (!is_digit(text[0])) return refused(msg(1102, 1202), 0, 1);

  int periods = 0;
  int pos[4] = {-1, -1, -1, -1};
  for (int i = 0; i < L; ++i) {
    char c = text[i];
    if (c == '.') {
      // The selection covers the whole run of periods: in "1..2" the second one is met at 2, and 1
      // up to 3 is selected.
      if (i > 0 && text[i - 1] == '.') {
        int end = i;
        while (end < L && text[end] == '.') ++end;
        return refused(msg(1104, 1203), i - 1, end);
      }
      // The fourth period is kept too, because the selection for too many components starts there.
      if (periods < 4) pos[periods] = i;
      ++periods;
    } else if (!is_digit(c)) {
      // Takes in all neighbouring foreign characters but stops at a period: "10.a b.1" selects 3
      // up to 6.
      int end = i + 1;
      while (end < L && !is_digit(text[end]) && text[end] != '.') ++end;
      // Masks have no message of their own for this rule; the address text says it plainly.
      return refused(1103, i, end);
    }
  }
  if (periods != 3) {
    // "1.2.3.4.5" selects from its fourth period at 7 to the end. With too few periods the caret
    // goes to the end, in insert mode, ready for the rest.
    if (periods > 3) return refused(msg(1105, 1204), pos[3], L, true);
    return refused(msg(1105, 1204), L, L, true);
  }
  // Leading and doubled periods are gone by now, so the last component is the only one that can
  // still be empty.
  if (text[L - 1] == '.') return refused(msg(1106, 1205), L, L, true);

  // Addresses from 224 up are class D and E, for which get_default_subnet_mask has no mask either.
  const std::uint32_t first_max = ip_set ? 223 : 255;
  if (component_value(text, 0, pos[0]) > first_max)
    return limit_fault(ip_set ? kIpFirstTooLarge : kMaskFirstTooLarge, static_cast<int>(first_max), 0, pos[0]);
  const int from[3] = {pos[0] + 1, pos[1] + 1, pos[2] + 1};
  const int to[3] = {pos[1], pos[2], L};
  for (int k = 0; k < 3; ++k) {
    if (component_value(text, from[k], to[k]) > 255)
      return refused(msg(1108, 1207), from[k], to[k]);
  }
  return {};
}

// Any period selects the dotted rules; without one the text must be 0x and exactly eight
// hexadecimal digits. An empty mask passes here, though valid_ip_address would refuse it.
Verdict valid_subnet_mask(std::string_view text) {
  if (text.empty()) return {};
  if (text.find('.') != std::string_view::npos) return valid_ip_address(text, kKindSubnetMask);
  // The hexadecimal form is refused without a reason: nothing is told, nothing selected.
  if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return refused(0);
  for (size_t i = 2; i < 10; ++i)
    if (!is_hex_digit(text[i])) return refused(0);
  return {};
}

int find_template_length(std::string_view mask) {
  std::uint32_t value = 0;
  // A failed conversion is no error here: the length then stays at 8.
  int rc = mask.find('.') != std::string_view::npos ? ip_char_to_ul(mask, value) : ip_hex_to_ul(mask, value);
  int n = 8;
  if (rc == 0) {
    int zeros = 0;
    for (int b = 0; b < 32; ++b)
      if (!(value & (std::uint32_t{1} << b))) ++zeros;
    n = 8 - (4 + zeros) / 5;
  }
  TemplateCharacters = static_cast<std::uint16_t>(n);
  return n;
}

Verdict valid_template(std::string_view lu_template, std::string_view mask) {
  // Done before the empty text is accepted, so TemplateCharacters follows the mask even when there
  // is no template.
  const int n = find_template_length(mask);
  const int L = len_of(lu_template);
  // A limit of one character has a message of its own without a number in it.
  auto too_many = [n](int from, int to) { return n > 1 ? limit_fault(kTemplateTooLong, n, from, to) : refused(1303, from, to); };

  if (L == 0) return {};
  // This bound counts periods as well; the one at the end of the function leaves them out.
  if (L > 8) return too_many(8, L);
  if (is_digit(lu_template[0]) || lu_template[0] == '.') return refused(1301, 0, 1);
  auto ok = [](char c) { return is_letter(c) || is_digit(c) || c == '.' || c == '@' || c == '#' || c == '$'; };
  for (int i = 0; i < L; ++i) {
    if (!ok(lu_template[i])) {
      int end = i + 1;
      while (end < L && !ok(lu_template[end])) ++end;
      return refused(1302, i, end);
    }
  }
  int count = 0;
  for (int i = 0; i < L; ++i) {
    // Periods are free: with n = 3, "AB.CD" is refused at D, the fourth counted character, and 4
    // up to 5 is selected.
    if (lu_template[i] == '.') continue;
    if (++count > n) return too_many(i, L);
  }
  return {};
}

Verdict valid_network_name(std::string_view text) {
  const int L = len_of(text);
  if (L == 0) return refused(1403);
  if (L > 8) return refused(1404, 8, L);
  if (is_digit(text[0])) return refused(1402, 0, 1);
  auto ok = [](char c) { return is_letter(c) || is_digit(c) || c == ' ' || c == '@' || c == '#' || c == '$'; };
  // Blanks may only trail: "NET  " passes, while "AB CD" is refused with C selected.
  bool seen_blank = false;
  for (int i = 0; i < L; ++i) {
    char c = text[i];
    if (!ok(c)) {
      int end = i + 1;
      while (end < L && !ok(text[end])) ++end;
      return refused(1401, i, end);
    }
    if (c == ' ') {
      seen_blank = true;
    } else if (seen_blank) {
      int end = i + 1;
      while (end < L && text[end] == ' ') ++end;
      return refused(3102, i, end);
    }
  }
  return {};
}

long double leading_number(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && ascii::is_space(t[i])) ++i;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a plus; it is put back on
  // return.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  size_t start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  size_t int_digits = i - start;
  size_t frac_digits = 0;
  if (i < t.size() && t[i] == '.') {
    size_t j = i + 1;
    while (j < t.size() && is_digit(t[j])) ++j;
    frac_digits = j - i - 1;
    // A period counts when a digit stands on at least one side, so "5." and ".5" are numbers and
    // "." is not.
    if (int_digits + frac_digits > 0) i = j;
  }
  if (int_digits + frac_digits == 0) return 0.0L;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t exp_start = j;
    while (j < t.size() && is_digit(t[j])) ++j;
    // An exponent without digits is left out: "3e+" reads as 3.
    if (j > exp_start) i = j;
  }
  // from_chars is locale-independent and yields infinity-free results for our syntax: an
  // out-of-range magnitude reports result_out_of_range, which we read as "huge".
  long double v = 0.0L;
  auto r = std::from_chars(t.data() + start, t.data() + i, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Either a huge magnitude or a value too small to represent; tell them apart by the
    // digits, which is all that matters against the field bounds.
    bool any_nonzero = false;
    for (size_t k = start; k < i && t[k] != 'e' && t[k] != 'E'; ++k)
      if (t[k] >= '1' && t[k] <= '9') any_nonzero = true;
    size_t e = t.substr(start, i - start).find_first_of("eE");
    bool negative_exp = e != std::string_view::npos && start + e + 1 < i && t[start + e + 1] == '-';
    // "1e99999" becomes the largest long double and "1e-99999" becomes 0.
    v = (!any_nonzero || negative_exp) ? 0.0L : std::numeric_limits<long double>::max();
  }
  return negative ? -v : v;
}

Verdict valid_number(std::string_view text, long double largest, long double smallest, int message) {
  if (text.empty()) return {};
  // Text without a number reads as 0, so it passes or fails by whether 0 lies within the bounds.
  const long double v = leading_number(text);
  if (v > largest) return refused(message);
  if (v < smallest) return refused(message + 1);
  return {};
}

Verdict valid_filename(std::string_view) { return {}; }

std::string Verdict::text() const {
  if (message == 0) return {};
  return with_number != nullptr ? with_number->format(number) : res::load_string(message);
}

void refusal_beep() { win::beep(1000, 70); }

void show_refusal(const Verdict& v, win::Window field, win::Window page) {
  if (page != 0 && v.message != 0) win::nb_show_page_status(page, v.text());
  // The page was served first, so a caller without a field still gets the reason shown.
  if (field == 0) return;
  if (v.insert_mode) win::set_insert_mode(field, true);
  // Focus first: an entry field may select its whole text when it gains the focus, and the
  // offending characters are what must stay selected.
  win::set_focus(field);
  if (v.sel_start >= 0) win::set_selection(field, v.sel_start, v.sel_end);
}

int ip_char_to_ul(std::string_view t, std::uint32_t& value) {
  value = 0;
  const size_t L = t.size();
  if (L == 0 || L > 16) return -1;
  if (!is_digit(t[0]) || !is_digit(t[L - 1])) return -1;
  int periods = 0;
  size_t pos[3] = {0, 0, 0};
  // Both ends are known to be digits, so the loop skips them and can look at both neighbours
  // without leaving the text.
  for (size_t i = 1; i + 1 < L; ++i) {
    if (t[i] == '.') {
      if (t[i - 1] == '.' || t[i + 1] == '.') return -1;
      if (periods < 3) pos[periods] = i;
      ++periods;
    } else if (!is_digit(t[i])) {
      return -1;
    }
  }
  if (periods != 3) return -1;
  const size_t from[4] = {0, pos[0] + 1, pos[1] + 1, pos[2] + 1};
  const size_t to[4] = {pos[0], pos[1], pos[2], L};
  for (int k = 0; k < 4; ++k) {
    std::uint32_t c = component_value(t, from[k], to[k]);
    if (c >= 256) return -1;
    value += c << (8 * (3 - k));
  }
  return 0;
}

int ip_hex_to_ul(std::string_view t, std::uint32_t& value) {
  if (t.size() < 2 || t[0] != '0' || (t[1] != 'x' && t[1] != 'X')) return -1;
  std::uint64_t v = 0;
  // Reading ends at the first character that is not hexadecimal, without an error; "0x" alone
  // succeeds with 0.
  for (size_t i = 2; i < t.size() && is_hex_digit(t[i]); ++i) {
    v = v * 16 + static_cast<std::uint64_t>(hex_value(t[i]));
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  value = static_cast<std::uint32_t>(v);
  return 0;
}

void ip_ul_to_dot(std::string& out, std::uint32_t value) {
  out = std::to_string((value >> 24) & 0xFF) + '.' + std::to_string((value >> 16) & 0xFF) + '.' +
        std::to_string((value >> 8) & 0xFF) + '.' + std::to_string(value & 0xFF);
}

void get_default_subnet_mask(std::uint32_t address, std::string& out) {
  out.clear();
  // The leading bits give the class: 0 for A (10.x), 10 for B (172.x), 110 for C (192.x). Other
  // addresses leave `out` empty.
  if ((address & 0x80000000u) == 0)
    out = "255.0.0.0";
  else if ((address & 0xC0000000u) == 0x80000000u)
    out = "255.255.0.0";
  else if ((address & 0xE0000000u) == 0xC0000000u)
    out = "255.255.255.0";
}

}  // namespace dv
