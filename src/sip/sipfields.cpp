#include "sip/sipfields.h"

#include <array>

#include "notebook/globals.h"
#include "sip/sippages.h"
#include "text/ascii.h"
#include "validation/filters.h"

namespace dv {
namespace {

using notebook::custom_check;
using notebook::get_text;
using notebook::number_check;
using notebook::outside_check;
using notebook::set_text;

constexpr int kNotNumber = 2140;    // "The value must be a number of 1 to 5 digits."
constexpr int kSuffixChars = 2141;  // "The SNA suffix can contain only ..."
constexpr int kYesNo = 2143;        // "The value must be YES or NO."
constexpr int kBadPort = 2125;
// What the port field's keystroke filter says of a number above 65535.
constexpr int kPortTooLarge = 2105;  // "This value must be 397 or between 2001 and 65535."

using ascii::is_alnum;
using ascii::is_digit;

// Given to custom_check as a function, not a handle, because the table is built before the page
// windows exist.
win::Window basic_page() { return hwndPageSip[0]; }
win::Window advanced_page() { return hwndPageSip[1]; }

// Judges only the converted number: 397 and 2001 give 0, while 2000 and 65536 give 2125. The form
// of the text is left to port_digits.
int port_problem(std::string_view t) {
  long port = sip_to_integer(t);
  return port == 397 || (port >= 2001 && port <= 65535) ? 0 : kBadPort;
}
// Looks at form alone: "00397" passes, "+397" gives 2140. Empty text passes as well, since its
// default is supplied later.
int port_digits(std::string_view t) {
  if (t.size() > 5) return kNotNumber;
  for (char c : t)
    if (!is_digit(c)) return kNotNumber;
  return 0;
}
// What the suffix field's filter lets through; a response file may hold anything.
int suffix_chars(std::string_view t) {
  for (char c : t)
    if (!is_alnum(c) && c != '-' && c != '.') return kSuffixChars;
  return 0;
}
// Case counts here: "yes" gives 2143.
int yes_no(std::string_view t) { return t == "YES" || t == "NO" ? 0 : kYesNo; }

// The get and set of one row must name the same member, or a page would show one setting and store
// another.
template <std::string SipSettings::*M>
constexpr auto get = get_text<SipSettings, M>;
template <std::string SipSettings::*M>
constexpr auto set = set_text<SipSettings, M>;

// Serves sip_tcpwait_mins too, whatever the name says: the rows share the range 1 to 65535 and
// differ in the message number they pass.
constexpr notebook::Check kSeconds(int too_large) { return number_check(1, 65535, too_large); }

const std::array<SipField, sip_var_count> kFields{{
    {.var = sip_snasuffix, .page = 0, .control = ID_SIP_SUFFIX, .limit = kSipSuffixLimit,
     .filter = check_suffix_field_proc, .hint = 2124,
     .check = custom_check(snasuffix_problem, basic_page, suffix_chars),
     .get = get<&SipSettings::snasuffix>, .set = set<&SipSettings::snasuffix>, .default_value = kSipDefaultSuffix,
     .keyword = "DevarSNANetname", .max_chars = 237},
    {.var = sip_critical_ws, .page = 0, .check = outside_check(yes_no),
     .get = get<&SipSettings::critical_ws>, .set = set<&SipSettings::critical_ws>, .default_value = "NO",
     .keyword = "DevarCriticalWS", .rule = CidRule::yes_no, .max_chars = 3,
     // CONFIG.SYS may spell it in lower case; a critical workstation stays one when saved.
     .buttons = {{{ID_SIP_CRIT_YES, "YES"}, {ID_SIP_CRIT_NO, "NO", 0, true}}}},
    {.var = sip_mptn_well_known_port, .page = 1, .control = ID_SIP_PORT, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2104,
     .check = custom_check(port_problem, advanced_page, port_digits),
     .get = get<&SipSettings::mptn_well_known_port>, .set = set<&SipSettings::mptn_well_known_port>,
     .default_value = "397", .keyword = "DevarMPTNWKPort", .max_chars = 5,
     .filter_rule = {.largest = 65535, .too_large = kPortTooLarge}},
    {.var = sip_tcpwait_mins, .page = 1, .control = ID_SIP_TCPWAIT, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2107, .check = kSeconds(2108),
     .get = get<&SipSettings::tcpwait_mins>, .set = set<&SipSettings::tcpwait_mins>, .default_value = "15",
     .keyword = "DevarTCPWaitMins", .max_chars = 5},
    {.var = sip_connwait_secs, .page = 1, .control = ID_SIP_CONNWAIT, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2101, .check = kSeconds(2102),
     .get = get<&SipSettings::connwait_secs>, .set = set<&SipSettings::connwait_secs>, .default_value = "30",
     .keyword = "DevarConwaitSecs", .max_chars = 5},
    {.var = sip_conn_retry_secs, .page = 1, .control = ID_SIP_CONNRETRY, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2121, .check = kSeconds(2122),
     .get = get<&SipSettings::conn_retry_secs>, .set = set<&SipSettings::conn_retry_secs>,
     .default_value = "300", .keyword = "DevarConretrySecs", .max_chars = 5},
    {.var = sip_unacked_dg_retry_secs, .page = 2, .control = ID_SIP_UNACKED, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2110, .check = kSeconds(2111),
     .get = get<&SipSettings::unacked_dg_retry_secs>, .set = set<&SipSettings::unacked_dg_retry_secs>,
     .default_value = "30", .keyword = "DevarUnackedSecs", .max_chars = 5},
    {.var = sip_unsent_dg_retry_secs, .page = 2, .control = ID_SIP_UNSENT, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2113, .check = kSeconds(2114),
     .get = get<&SipSettings::unsent_dg_retry_secs>, .set = set<&SipSettings::unsent_dg_retry_secs>,
     .default_value = "3", .keyword = "DevarUnsentSecs", .max_chars = 5},
    {.var = sip_inactivity_timer_secs, .page = 2, .control = ID_SIP_INACTIVITY, .limit = kSipNumberLimit,
     .filter = check_number_field_proc, .hint = 2118, .check = kSeconds(2119),
     .get = get<&SipSettings::inactivity_timer_secs>, .set = set<&SipSettings::inactivity_timer_secs>,
     .default_value = "90", .keyword = "DevarInactTimer", .max_chars = 5},
}};

// sip_critical_ws is absent because its buttons yield only YES or NO. On the Advanced page the
// port comes last: when sip_connwait_secs and the port are both faulty, message 2125 is the one
// that stays.
constexpr std::array<SipVar, 8> kCheckOrder{sip_snasuffix,    sip_connwait_secs,        sip_conn_retry_secs,
                                            sip_tcpwait_mins, sip_mptn_well_known_port, sip_unacked_dg_retry_secs,
                                            sip_unsent_dg_retry_secs, sip_inactivity_timer_secs};

}  // namespace

std::span<const SipField> sip_fields() { return kFields; }

// Searches by var because positions differ from SipVar values: sip_connwait_secs is 2, but its row
// stands at index 4.
const SipField& sip_field_row(SipVar v) {
  for (const SipField& f : kFields)
    if (f.var == v) return f;
  return kFields[0];  // every variable has its row
}

std::span<const SipVar> sip_check_order() { return kCheckOrder; }

}  // namespace dv
