#include "sockets/snafields.h"

#include <array>
#include <cstdio>

#include "notebook/globals.h"
#include "validation/filters.h"
#include "validation/validators.h"

namespace dv {
namespace {

using notebook::custom_check;
using notebook::get_text;
using notebook::number_check;
using notebook::set_text;

// Makes an accessor from a pointer to a string member, so a plain text setting needs no function
// of its own: get<&qlt_config::ip_address> is its getter. Numbers and flags need the conversions
// written out below.
template <std::string qlt_config::*M>
constexpr auto get = get_text<qlt_config, M>;
template <std::string qlt_config::*M>
constexpr auto set = set_text<qlt_config, M>;
// The node table needs its own pair because a member pointer belongs to one class.
template <std::string qlt_node::*M>
constexpr auto node_get = get_text<qlt_node, M>;
template <std::string qlt_node::*M>
constexpr auto node_set = set_text<qlt_node, M>;

// A function and not a stored handle: the page's window is looked up when a check asks for it, not
// when the constant table is built.
win::Window start_page() { return hwndPageSna[kQltStartSlot]; }

// The log file name goes into the start line: nothing there may change what the file does.
int log_file_problem(std::string_view t) { return qlt_safe_value(t) ? 0 : kQltLogFileMessage; }

// Formats without a fraction or exponent. A number of 64 characters or more does not fit the
// buffer and gives empty text, never a number cut short.
std::string whole(long double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.0Lf", v);
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// Limits the value before the cast, since converting a number outside the 32-bit range is
// undefined. "3000000000" gives 2147483647, and "12.9" gives 12 because the cast drops the
// fraction.
std::int32_t to_int32(std::string_view t) {
  long double v = leading_number(t);
  if (v > 2147483647.0L) return 2147483647;
  if (v < -2147483648.0L) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

// Numbers: the text a field shows for the setting ("" when not set), and back.
std::string get_sessions(const qlt_config& c) { return c.sessions != 0 ? std::to_string(c.sessions) : ""; }
// Zero stands for "not set": empty text stores 0, get_sessions shows 0 as empty text, and the
// start line then leaves the option out. A typed "0" therefore also comes back as an empty field.
void set_sessions(qlt_config& c, std::string_view t) { c.sessions = t.empty() ? 0 : to_int32(t); }
std::string get_log_size(const qlt_config& c) { return c.log_size != 0 ? whole(c.log_size) : ""; }
// Not passed through to_int32, because the upper bound of this field's check, 2147483648, is one
// more than a 32-bit integer can hold.
void set_log_size(qlt_config& c, std::string_view t) { c.log_size = t.empty() ? 0 : leading_number(t); }
std::string get_sendbuf(const qlt_config& c) { return std::to_string(c.sendbuf); }
// Empty text restores the default instead of storing 0. The getter therefore shows a number even
// when the user cleared the field, and the start line omits the option while it equals the
// default.
void set_sendbuf(qlt_config& c, std::string_view t) { c.sendbuf = t.empty() ? kQltDefaultSendbuf : to_int32(t); }
std::string get_dgtimeout(const qlt_config& c) { return std::to_string(c.dgtimeout); }
// Follows the same rule as the send buffer: cleared means the default.
void set_dgtimeout(qlt_config& c, std::string_view t) { c.dgtimeout = t.empty() ? kQltDefaultDgtimeout : to_int32(t); }
std::string get_autostart(const qlt_config& c) { return c.autostart == 'Y' ? "YES" : "NO"; }
// Looks at the first character only and needs a capital: "YES" gives 'Y', while "yes", "NO" and
// empty text give 'N'. The result is one of the two letters that write_quillet_files tests for.
void set_autostart(qlt_config& c, std::string_view t) { c.autostart = !t.empty() && t.front() == 'Y' ? 'Y' : 'N'; }
std::string get_llchain(const qlt_config& c) { return c.llchain == 'Y' ? "YES" : "NO"; }
// Same test as autostart; the start line gets its llchain option only for 'Y'.
void set_llchain(qlt_config& c, std::string_view t) { c.llchain = !t.empty() && t.front() == 'Y' ? 'Y' : 'N'; }

// These are the lengths the start file reader accepts for masks, names and templates, so a longer
// limit here would let in words that are refused when the file is read back.
constexpr int kAddressLimit = static_cast<int>(kQltAddressChars);
constexpr int kNameLimit = static_cast<int>(kQltNameChars);

// Leave checks of a page run in table order, so the Start options rows go size, sessions,
// log file.
const std::array<QltField, 12> kFields{{
    {.page = kQltLocalSlot, .control = ID_QLT_IP_ADDRESS, .limit = kAddressLimit,
     .filter = check_address_field_proc, .hint = 1601, .get = get<&qlt_config::ip_address>,
     .set = set<&qlt_config::ip_address>},
    {.page = kQltLocalSlot, .control = ID_QLT_MASK, .limit = kAddressLimit, .filter = check_address_field_proc,
     .hint = 1602, .get = get<&qlt_config::address_mask>, .set = set<&qlt_config::address_mask>},
    {.page = kQltLocalSlot, .control = ID_QLT_TEMPLATE, .limit = kNameLimit, .filter = check_template_field_proc,
     .hint = 1603, .get = get<&qlt_config::lu_template>, .set = set<&qlt_config::lu_template>},
    {.page = kQltLocalSlot, .control = ID_QLT_NETWORK_NAME, .limit = kNameLimit,
     .filter = check_network_name_proc, .hint = 1604, .get = get<&qlt_config::network_name>,
     .set = set<&qlt_config::network_name>},
    {.page = kQltLocalSlot, .get = get_autostart, .set = set_autostart, .default_value = "NO",
     .keyword = "QuilletAutostart", .rule = CidRule::yes_no, .max_chars = 3,
     .write_format = "QuilletAutostart = %s\n", .buttons = {{{ID_QLT_AUTOSTART, "YES"}}}, .off = "NO"},
    {.page = kQltStartSlot, .control = ID_QLT_LOG_SIZE, .limit = 10, .filter = check_number_field_proc,
     .hint = 1804, .check = number_check(1000, 2147483648.0L, kQltLogSizeMessage), .get = get_log_size,
     .set = set_log_size, .default_value = kQltDefaultLogSize, .keyword = "QuilletLogFileSize", .max_chars = 10},
    {.page = kQltStartSlot, .control = ID_QLT_SESSIONS, .limit = 5, .filter = check_number_field_proc, .hint = 1805,
     .check = number_check(3, 32767, kQltSessionsMessage), .get = get_sessions, .set = set_sessions,
     .default_value = kQltDefaultSessions, .keyword = "QuilletMaxSessions", .max_chars = 5},
    {.page = kQltStartSlot, .control = ID_QLT_LOG_FILE, .limit = static_cast<int>(kQltLogFileChars),
     .filter = check_pathname_proc, .hint = 1803, .check = custom_check(log_file_problem, start_page),
     .get = get<&qlt_config::log_file>, .set = set<&qlt_config::log_file>, .default_value = "QUILLET.LOG",
     .keyword = "QuilletLogfileName", .max_chars = kQltLogFileChars, .write_format = "QuilletLogfileName=%s\n"},
    {.page = kQltSecondSlot, .control = ID_QLT_SENDBUF, .limit = 5, .filter = check_number_field_proc, .hint = 1455,
     .check = number_check(55, 32767, kQltSendbufMessage), .get = get_sendbuf, .set = set_sendbuf,
     .default_value = kQltDefaultSendbufText, .keyword = "QuilletBufferSize", .max_chars = 5},
    {.page = kQltSecondSlot, .control = ID_QLT_DGTIMEOUT, .limit = 5, .filter = check_number_field_proc,
     .hint = 1454, .check = number_check(60, 65535, kQltDgtimeoutMessage), .get = get_dgtimeout,
     .set = set_dgtimeout, .default_value = kQltDefaultDgtimeoutText, .keyword = "QuilletDatagramTimeout",
     .max_chars = 5},
    {.page = kQltSecondSlot, .get = get_llchain, .set = set_llchain, .default_value = "NO",
     .keyword = "QuilletUseChaining", .rule = CidRule::yes_no, .max_chars = 3,
     .write_format = "QuilletUseChaining = %s\n",
     .buttons = {{{ID_QLT_CHAIN_YES, "YES"}, {ID_QLT_CHAIN_NO, "NO", 0, true}}}},
    {.page = kQltModesSlot, .control = ID_QLT_DEFAULT_MODE, .limit = static_cast<int>(kQltModeChars),
     .filter = check_network_name_proc, .hint = 1800, .get = get<&qlt_config::default_mode>,
     .set = set<&qlt_config::default_mode>, .default_value = "QUILLET", .keyword = "QuilletDefaultMode",
     .max_chars = kQltModeChars, .filter_rule = {.first_digit = kQltModeFirstDigitMessage}},
}};

// The mask, template and network name rows reuse the control IDs and hints of the local page, so
// the page slot is what tells them apart. The rows have no keyword, default or check.
const std::array<QltNodeField, 4> kNodeFields{{
    {.page = kQltRemoteSlot, .control = ID_QLT_IP_NETWORK, .limit = kAddressLimit,
     .filter = check_address_field_proc, .hint = 1606, .get = node_get<&qlt_node::ip_network>,
     .set = node_set<&qlt_node::ip_network>},
    {.page = kQltRemoteSlot, .control = ID_QLT_MASK, .limit = kAddressLimit, .filter = check_address_field_proc,
     .hint = 1602, .get = node_get<&qlt_node::address_mask>, .set = node_set<&qlt_node::address_mask>},
    {.page = kQltRemoteSlot, .control = ID_QLT_TEMPLATE, .limit = kNameLimit, .filter = check_template_field_proc,
     .hint = 1603, .get = node_get<&qlt_node::lu_template>, .set = node_set<&qlt_node::lu_template>},
    {.page = kQltRemoteSlot, .control = ID_QLT_NETWORK_NAME, .limit = kNameLimit,
     .filter = check_network_name_proc, .hint = 1604, .get = node_get<&qlt_node::network_name>,
     .set = node_set<&qlt_node::network_name>},
}};

}  // namespace

// The spans refer to the constant tables themselves, so callers own nothing and may keep them.
std::span<const QltField> qlt_fields() { return kFields; }
std::span<const QltNodeField> qlt_node_fields() { return kNodeFields; }

// Searches the configuration table only; rows of the remote page are in qlt_node_fields. The slot
// is needed as well as the control, since an ID such as ID_QLT_MASK is used on two pages.
const QltField* qlt_field(int slot, int control) { return notebook::field_by_control(qlt_fields(), slot, control); }

}  // namespace dv
