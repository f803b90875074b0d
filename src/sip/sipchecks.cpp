// Checks of the SNA over TCP/IP settings, shared by the pages, the controller's leave
// checks, the end-of-run write and the unattended run.
#include <cctype>
#include <climits>
#include <vector>

#include "resources/strings.h"
#include "notebook/globals.h"
#include "sip/sippages.h"
#include "validation/validators.h"

namespace dv {
namespace {

constexpr int kNotNumber = 2140;    // "The value must be a number of 1 to 5 digits."
constexpr int kSuffixChars = 2141;  // "The SNA suffix can contain only ..."
constexpr int kYesNo = 2143;        // "The value must be YES or NO."

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The standard text-to-integer conversion: blanks, a sign, digits; saturating instead of
// overflowing.
long to_integer(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  long v = 0;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    if (v < LONG_MAX / 10) v = v * 10 + (t[i] - '0');
  }
  return neg ? -v : v;
}

void report(win::Window page, int message) {
  MessageString = res::load_string(message);
  show_page_status(page, MessageString);
}

// The "too large" message of a number field; "too small" is the next number.
int number_message(SipVar v) {
  switch (v) {
    case sip_connwait_secs: return 2102;
    case sip_conn_retry_secs: return 2122;
    case sip_tcpwait_mins: return 2108;
    case sip_unacked_dg_retry_secs: return 2111;
    case sip_unsent_dg_retry_secs: return 2114;
    case sip_inactivity_timer_secs: return 2119;
    default: return 0;
  }
}

}  // namespace

bool valid_wk_port(std::string_view text) {
  if (text.empty()) return true;
  long port = to_integer(text);
  if (port == 397 || (port >= 2001 && port <= 65535)) return true;
  report(hwndPageSip[1], 2125);
  return false;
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
  int problem = snasuffix_problem(text);
  if (problem == 0) return true;
  report(hwndPageSip[0], problem);
  return false;
}

bool cfg_sip_errors() {
  if (!sip_data) return false;
  SipSettings& s = *sip_data;
  bool failed = false;
  // Every check runs, so each page shows what is wrong on it.
  failed |= !valid_snasuffix(s.snasuffix);
  failed |= !valid_number(s.connwait_secs, 65535, 1, hwndPageSip[1], 2102);
  failed |= !valid_number(s.conn_retry_secs, 65535, 1, hwndPageSip[1], 2122);
  failed |= !valid_number(s.tcpwait_mins, 65535, 1, hwndPageSip[1], 2108);
  failed |= !valid_wk_port(s.mptn_well_known_port);
  failed |= !valid_number(s.unacked_dg_retry_secs, 65535, 1, hwndPageSip[2], 2111);
  failed |= !valid_number(s.unsent_dg_retry_secs, 65535, 1, hwndPageSip[2], 2114);
  failed |= !valid_number(s.inactivity_timer_secs, 65535, 1, hwndPageSip[2], 2119);
  for (const auto& st : sip_statements()) {
    if (s.*(st.field) == "") s.*(st.field) = st.default_value;
  }
  return failed;
}

int sip_faulty_field(int page, const SipSettings& s) {
  auto number_ok = [](const std::string& t) {
    if (t.empty()) return true;
    long double v = leading_number(t);
    return v >= 1 && v <= 65535;
  };
  auto port_ok = [](const std::string& t) {
    if (t.empty()) return true;
    long p = to_integer(t);
    return p == 397 || (p >= 2001 && p <= 65535);
  };
  struct Check {
    int id;
    const std::string* value;
    bool port;
  };
  std::vector<Check> checks;
  switch (page) {
    case 0:
      return snasuffix_problem(s.snasuffix) != 0 ? ID_SIP_SUFFIX : 0;
    case 1:
      checks = {{ID_SIP_CONNWAIT, &s.connwait_secs, false},
                {ID_SIP_CONNRETRY, &s.conn_retry_secs, false},
                {ID_SIP_TCPWAIT, &s.tcpwait_mins, false},
                {ID_SIP_PORT, &s.mptn_well_known_port, true}};
      break;
    case 2:
      checks = {{ID_SIP_UNACKED, &s.unacked_dg_retry_secs, false},
                {ID_SIP_UNSENT, &s.unsent_dg_retry_secs, false},
                {ID_SIP_INACTIVITY, &s.inactivity_timer_secs, false}};
      break;
    default:
      return 0;
  }
  // The last fault in check order is the one whose message stays in the status line.
  int faulty = 0;
  for (const Check& c : checks)
    if (!(c.port ? port_ok(*c.value) : number_ok(*c.value))) faulty = c.id;
  return faulty;
}

std::optional<std::string> sip_value_problem(SipVar v, std::string_view value) {
  if (value.empty()) return std::nullopt;
  switch (v) {
    case sip_critical_ws:
      if (value == "YES" || value == "NO") return std::nullopt;
      return res::load_string(kYesNo);
    case sip_snasuffix: {
      for (char c : value) {
        if (!is_letter(c) && !is_digit(c) && c != '-' && c != '.') return res::load_string(kSuffixChars);
      }
      int problem = snasuffix_problem(value);
      if (problem != 0) return res::load_string(problem);
      return std::nullopt;
    }
    default:
      break;
  }
  if (value.size() > 5) return res::load_string(kNotNumber);
  for (char c : value) {
    if (!is_digit(c)) return res::load_string(kNotNumber);
  }
  long n = to_integer(value);
  if (v == sip_mptn_well_known_port) {
    if (n == 397 || (n >= 2001 && n <= 65535)) return std::nullopt;
    return res::load_string(2125);
  }
  int m = number_message(v);
  if (n > 65535) return res::load_string(m);
  if (n < 1) return res::load_string(m + 1);
  return std::nullopt;
}

}  // namespace dv
