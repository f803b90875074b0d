// The checks of the field tables, shared by the pages, the controller, the close-time checks
// and the unattended runs.
#include "notebook/fields.h"

#include "notebook/globals.h"
#include "resources/strings.h"
#include "text/ascii.h"
#include "validation/validators.h"

namespace dv::notebook {
namespace {

// Both bounds are inclusive: with smallest 1 and largest 10, the values 1 and 10 pass while 0 and
// 11 fail.
bool number_in_range(const Check& c, std::string_view text) {
  long double v = leading_number(text);
  return v >= c.smallest && v <= c.largest;
}

// True for an empty text as well; value_problem has already let that case through before it asks.
bool all_digits(std::string_view text) {
  for (char ch : text)
    if (!ascii::is_digit(ch)) return false;
  return true;
}

}  // namespace

bool run_check(const Check& check, std::string_view text, win::Window page) {
  switch (check.kind) {
    case Check::none:
      return true;
    case Check::number: {
      // The largest value goes in before the smallest, the reverse of the order number_check takes
      // them in.
      const Verdict v = valid_number(text, check.largest, check.smallest, check.too_large);
      if (v) return true;
      refusal_beep();
      show_refusal(v, 0, page);
      return false;
    }
    case Check::custom: {
      // A custom rule is not called for an empty text here or in check_problem.
      int problem = text.empty() ? 0 : check.problem(text);
      if (problem == 0) return true;
      show_page_status(check.report_page ? check.report_page() : page, res::load_string(problem));
      return false;
    }
  }
  return true;
}

int check_problem(const Check& check, std::string_view text) {
  if (text.empty()) return 0;
  switch (check.kind) {
    case Check::none:
      return 0;
    case Check::number:
      if (number_in_range(check, text)) return 0;
      // With a range of 1 to 10 and too_large 500, the value 11 gives 500 and 0 gives 501.
      return leading_number(text) > check.largest ? check.too_large : check.too_large + 1;
    case Check::custom:
      return check.problem(text);
  }
  return 0;
}

std::optional<std::string> value_problem(const Check& check, std::string_view value, std::size_t max_chars,
                                         int not_number) {
  if (value.empty()) return std::nullopt;
  if (check.outside_problem)
    if (int m = check.outside_problem(value)) return res::load_string(m);
  // Length and digits come before the range, so "-5" or "12a" gets not_number whatever its bounds.
  if (check.kind == Check::number && (value.size() > max_chars || !all_digits(value)))
    return res::load_string(not_number);
  if (int m = check_problem(check, value)) return res::load_string(m);
  return std::nullopt;
}

}  // namespace dv::notebook
