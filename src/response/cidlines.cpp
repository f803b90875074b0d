/*
 * Turns configuration records into the text of their keyword lines, without changing the records.
 * The Quillet lines are built one by one, each under its own condition, while the other two
 * writers walk a field table and leave the line format to keyword_line. Values go out without
 * quoting or escaping; cid_refusal tests for ones that would break a line before an install or
 * update file is written.
 */
#include "response/cidlines.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "netbeui/mrvfields.h"
#include "resources/strings.h"
#include "sip/sipfields.h"

namespace dv {
namespace {

// One blank follows each of the first three words even when a word is empty, because node_words
// counts blanks to place them: A, B, an empty third word and D give "A B  D", which reads back
// with D still fourth.
void add_node_line(std::string& out, std::string_view keyword, std::string_view a, std::string_view b,
                   std::string_view c, std::string_view d) {
  out.append(keyword).append(" = ");
  out.append(a).append(" ").append(b).append(" ").append(c).append(" ").append(d).append("\n");
}

void add_value_line(std::string& out, std::string_view keyword, std::string_view value) {
  out.append(keyword).append(" = ").append(value).append("\n");
}

std::string whole_number(long double v) {
  // The size is a whole number of bytes; a fraction never reaches the file.
  long double t = std::trunc(v);
  // Converting a negative value below to an unsigned type would be undefined; -3 becomes 0, and
  // 1536.7 has already become 1536.
  if (t < 0) t = 0;
  if (t > 18446744073709551615.0L) t = 18446744073709551615.0L;
  return std::to_string(static_cast<unsigned long long>(t));
}

// Anything but a capital Y, a zero character included, counts as NO.
std::string yes_no(char c) { return c == 'Y' ? "YES" : "NO"; }

}  // namespace

std::string quillet_cid_lines(const qlt_config& q) {
  std::string out;
  if (!q.ip_address.empty() && !q.address_mask.empty() && !q.lu_template.empty() && !q.network_name.empty())
    add_node_line(out, "QuilletLocalNode", q.ip_address, q.address_mask, q.lu_template, q.network_name);
  // A log file name is left out while the kTraceLog bit is off, even if the record holds one.
  if ((q.trace_flags & kTraceLog) != 0 && !q.log_file.empty()) out.append("QuilletLogfileName=").append(q.log_file).append("\n");
  add_value_line(out, "QuilletAutostart", yes_no(q.autostart));
  for (const qlt_node& n : q.remote_nodes) {
    // The first node without a network ends the list; nodes behind it are not written.
    if (n.ip_network.empty()) break;
    add_node_line(out, "QuilletRemoteNode", n.ip_network, n.address_mask, n.lu_template, n.network_name);
  }
  if (q.log_size != 0) add_value_line(out, "QuilletLogFileSize", whole_number(q.log_size));
  if (q.sessions != 0) add_value_line(out, "QuilletMaxSessions", std::to_string(q.sessions));
  if (q.trace_flags != 0) {
    // One line stands for all options here, and store_trace_option turns it back into this flag
    // plus every option bit. Otherwise each set bit gets its own line, and the reader ORs them
    // together.
    if ((q.trace_flags & ALL_TRACEFLAG) != 0) {
      add_value_line(out, "QuilletTraceOption", res::load_string(kTraceAllString));
    } else {
      for (int bit = 0; bit < kTraceOptions; ++bit)
        if ((q.trace_flags & TraceFlagValues[bit]) != 0) add_value_line(out, "QuilletTraceOption", trace_keyword(bit));
    }
  }
  if (q.sendbuf != kQltDefaultSendbuf)
    add_value_line(out, "QuilletBufferSize", std::to_string(static_cast<std::uint32_t>(q.sendbuf)));
  if (q.dgtimeout != kQltDefaultDgtimeout)
    add_value_line(out, "QuilletDatagramTimeout", std::to_string(static_cast<std::uint32_t>(q.dgtimeout)));
  add_value_line(out, "QuilletUseChaining", yes_no(q.llchain));
  if (!q.default_mode.empty() && q.default_mode != "QUILLET") add_value_line(out, "QuilletDefaultMode", q.default_mode);
  for (const qlt_mode& m : q.modes) {
    // Port 0 ends the list, and store_port_mode would refuse it anyway. Port 1024 with mode M is
    // written as "1024.M" and split again at the first dot.
    if (m.port == 0) break;
    out.append("QuilletPortMode = ").append(std::to_string(m.port)).append(".").append(m.mode).append("\n");
  }
  return out;
}

std::string devar_cid_lines(const SipSettings& s) {
  std::string out;
  for (const SipField& row : sip_fields()) out += notebook::keyword_line(row, row.get(s));
  return out;
}

std::string morvel_cid_lines(const Morvel_Data& m) {
  std::string out;
  for (const MrvField& row : mrv_fields()) {
    if (row.keyword.empty()) continue;  // a second view of a setting on a page
    std::string value = row.get(m);
    if (row.rule == CidRule::token) {
      if (value.empty()) continue;  // texts are written only when set
      // Only token values are cut: with max_chars 8, a text of 10 characters loses its last two.
      if (value.size() > row.max_chars) value.resize(row.max_chars);
    }
    // These two numbers are written with "%.0i": a 0 is an empty value.
    if ((row.var == mrv_verification_interval || row.var == mrv_uncontacted_timeout) && value == "0") value.clear();
    // A number emptied above still gets here, since only token rows are skipped when empty.
    out += notebook::keyword_line(row, value);
  }
  return out;
}

}  // namespace dv
