// Checks of the SNA over TCP/IP settings, shared by the pages, the controller's leave
// checks, the end-of-run write and the unattended run; the rules themselves are rows of the
// field table (sipfields.cpp).
#include <climits>

#include "notebook/globals.h"
#include "text/ascii.h"
#include "sip/sipfields.h"
#include "sip/sippages.h"

namespace dv {
namespace {

constexpr int kNotNumber = 2140;  // "The value must be a number of 1 to 5 digits."

using ascii::is_digit;
using ascii::is_letter;
using ascii::is_space;

// The page whose status line shows a setting's faults.
win::Window page_of_var(SipVar v) { return hwndPageSip[static_cast<size_t>(sip_field_row(v).page)]; }

}  // namespace

long sip_to_integer(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && is_space(t[i])) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  long v = 0;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    if (v < LONG_MAX / 10) v = v * 10 + (t[i] - '0');
  }
  return neg ? -v : v;
}

bool valid_wk_port(std::string_view text) {
  return notebook::run_check(sip_field_row(sip_mptn_well_known_port).check, text, hwndPageSip[1]);
}

int snasuffix_problem(std::string_view t) {
  if (t.empty()) return 0;
  if (!is_letter(t.front())) return 2126;
  if (!is_letter(t.back()) && !is_digit(t.back())) return 2127;
  if (t.find('.') == std::string_view::npos) return 2128;
  if (t.find("..") != std::string_view::npos) return 2129;
  size_t start = 0;
  while (start <= t.size()) {
    size_t dot = t.find('.', start);
    std::string_view section = t.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Rules 2 to 5 leave no empty section.
    if (!is_letter(section.front())) return 2126;
    if (!is_letter(section.back()) && !is_digit(section.back())) return 2127;
    if (section.size() > 63) return 2130;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return 0;
}

bool valid_snasuffix(std::string_view text) {
  return notebook::run_check(sip_field_row(sip_snasuffix).check, text, hwndPageSip[0]);
}

bool cfg_sip_errors() {
  if (!sip_data) return false;
  SipSettings& s = *sip_data;
  bool failed = false;
  // Every check runs, so each page shows what is wrong on it.
  for (SipVar v : sip_check_order()) {
    const SipField& row = sip_field_row(v);
    failed |= !notebook::run_check(row.check, row.get(s), page_of_var(v));
  }
  notebook::complete_defaults(sip_fields(), s);
  return failed;
}

int sip_faulty_field(int page, const SipSettings& s) {
  // The last fault in check order is the one whose message stays in the status line.
  int faulty = 0;
  for (SipVar v : sip_check_order()) {
    const SipField& row = sip_field_row(v);
    if (row.page == page && notebook::check_problem(row.check, row.get(s)) != 0) faulty = row.control;
  }
  return faulty;
}

std::optional<std::string> sip_value_problem(SipVar v, std::string_view value) {
  const SipField& row = sip_field_row(v);
  return notebook::value_problem(row.check, value, row.max_chars, kNotNumber);
}

}  // namespace dv
