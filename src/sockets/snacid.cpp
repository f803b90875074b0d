#include "sockets/snacid.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "notebook/globals.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "sockets/snafields.h"
#include "sockets/snaini.h"
#include "validation/filters.h"
#include "validation/validators.h"
#include "notebook/runmode.h"
#include "response/unattended.h"

namespace dv {
namespace {

using std::string_view;
// "%s, line %lu: %s %s is not used. %s %s"
const res::Message<string_view, unsigned long, string_view, string_view, string_view, string_view> kNoteText{2162};
const res::Message<string_view> kKeptValue{2163};  // "The starting value %s is kept."
constexpr int kStaysEmpty = 2164;
constexpr int kStaysUnset = 2165;
constexpr int kNothingAdded = 2166;
const res::Message<int> kTooLong{2142};  // "The value is longer than %i characters."
constexpr int kNotWholeNumber = 2176;
constexpr int kNotTraceOption = 2177;
constexpr int kBadMask = 2178;
constexpr int kUnsafe = 2179;
constexpr int kNoValues = 2180;

// Longest words of the node lines: address, mask, LU template, network name.
constexpr std::array<std::size_t, 4> kNodeWordChars{kQltAddressChars, kQltAddressChars, kQltNameChars, kQltNameChars};
constexpr std::size_t kPortChars = 15;
constexpr std::size_t kPortModeChars = 15;

std::vector<QuilletNote> g_notes;
std::string g_path;
bool g_remote_list_started = false;

const qlt_config& starting() {
  static const qlt_config c{};
  return c;
}

std::string text(int id) { return res::load_string(id); }

void note(const CidValue& v, std::string word, std::string reason, std::string outcome) {
  g_notes.push_back(QuilletNote{v.line_no, std::string(v.row->keyword), std::move(word), std::move(reason),
                                std::move(outcome)});
}

bool all_digits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

// What a validator's verdict says about a value, or none when it passes. The one refusal
// without a reason of its own is a mask in no form at all.
std::optional<std::string> refusal_reason(const Verdict& v) {
  if (v) return std::nullopt;
  return v.message != 0 ? v.text() : text(kBadMask);
}

// Rules of every word: its length and the characters a command file must not get.
std::optional<std::string> word_reason(std::string_view w, std::size_t limit) {
  if (w.size() > limit) return kTooLong.format(static_cast<int>(limit));
  if (!qlt_safe_value(w)) return text(kUnsafe);
  return std::nullopt;
}

std::optional<std::string> number_reason(std::string_view w, long double smallest, long double largest,
                                         int too_large) {
  if (!all_digits(w)) return text(kNotWholeNumber);
  long double n = leading_number(w);
  if (n > largest) return text(too_large);
  if (n < smallest) return text(too_large + 1);
  return std::nullopt;
}

// The four words of a node line, each ended by one blank or one backslash; missing words are
// empty.
std::array<std::string, 4> node_words(std::string_view rest) {
  std::array<std::string, 4> w;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < w.size() && pos < rest.size(); ++i) {
    std::size_t end = pos;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\\') ++end;
    w[i] = std::string(rest.substr(pos, end - pos));
    pos = end < rest.size() ? end + 1 : end;
  }
  return w;
}

// The reason the word `i` of a node line is refused (address, mask, LU template, network
// name), or none. `mask` is the mask the template is held to.
std::optional<std::string> node_word_reason(std::size_t i, const std::string& w, const std::string& mask,
                                            std::string_view address_kind) {
  if (w.empty()) return std::nullopt;
  if (w.size() > kNodeWordChars[i]) return kTooLong.format(static_cast<int>(kNodeWordChars[i]));
  std::optional<std::string> r;
  switch (i) {
    case 0: r = refusal_reason(valid_ip_address(w, address_kind)); break;
    case 1: r = refusal_reason(valid_subnet_mask(w)); break;
    case 2: r = refusal_reason(valid_template(w, mask)); break;
    default: r = refusal_reason(valid_network_name(w)); break;
  }
  if (r) return r;
  return word_reason(w, kNodeWordChars[i]);
}

// The words of a node line as the note shows them.
std::string shown_words(std::string_view rest) {
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

void store_local_node(const CidValue& v) {
  if (!quillet) return;
  if (v.runs_on) {
    // The last word is not whole: none of the line is taken.
    note(v, shown_words(v.text), cid_runs_on_reason(), text(kStaysEmpty));
    quillet->ip_address.clear();
    quillet->address_mask.clear();
    quillet->lu_template.clear();
    quillet->network_name.clear();
    return;
  }
  std::array<std::string, 4> w = node_words(v.text);
  std::string* fields[4] = {&quillet->ip_address, &quillet->address_mask, &quillet->lu_template,
                            &quillet->network_name};
  for (std::size_t i = 0; i < w.size(); ++i) {
    const std::string& mask = i == 2 ? *fields[1] : w[1];
    if (auto r = node_word_reason(i, w[i], mask, kKindIpAddress)) {
      note(v, w[i], *r, text(kStaysEmpty));
      w[i].clear();  // the starting value
    }
    *fields[i] = w[i];
  }
}

void store_remote_node(const CidValue& v) {
  if (!quillet) return;
  if (v.runs_on) {
    note(v, shown_words(v.text), cid_runs_on_reason(), text(kNothingAdded));
    return;
  }
  std::array<std::string, 4> w = node_words(v.text);
  if (w[0].empty() && w[1].empty() && w[2].empty() && w[3].empty()) {
    note(v, "", text(kNoValues), text(kNothingAdded));
    return;
  }
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (auto r = node_word_reason(i, w[i], w[1], kKindIpNetwork)) {
      note(v, w[i], *r, text(kNothingAdded));
      return;
    }
  }
  qlt_node node{w[0], w[1], w[3], w[2]};
  // The first remote node of the file starts the list afresh.
  if (!g_remote_list_started) quillet->remote_nodes.clear();
  g_remote_list_started = true;
  quillet->remote_nodes.push_back(std::move(node));
}

// A keyword of the field table: one setting, checked by its row (length, number range and
// its messages) and, for names and paths, by the validators the pages use.
void store_field(const CidValue& v) {
  const QltField* row = notebook::field_by_keyword(qlt_fields(), v.row->keyword);
  if (row == nullptr || !quillet) return;
  const std::string start = row->get(starting());
  std::optional<std::string> r;
  if (v.runs_on) {
    r = cid_runs_on_reason();
  } else if (v.cut) {
    r = kTooLong.format(static_cast<int>(row->max_chars));
  } else if (v.present && row->check.kind == notebook::Check::number && !all_digits(v.text)) {
    r = text(kNotWholeNumber);
  } else if (int m = v.present ? notebook::check_problem(row->check, v.text) : 0) {
    r = text(m);
  } else if (row->filter == check_network_name_proc && !v.text.empty()) {
    r = refusal_reason(valid_network_name(v.text));
  } else if (!qlt_safe_value(v.text)) {
    r = text(kUnsafe);
  }
  if (r) {
    note(v, v.whole, *r,
         row->check.kind == notebook::Check::number
             ? (start.empty() ? text(kStaysUnset) : kKeptValue.format(start))
             : text(kStaysEmpty));
    row->set(*quillet, start);
    return;
  }
  // An empty value is what an empty field on the pages is: the starting value.
  row->set(*quillet, v.present ? std::string_view(v.text) : std::string_view(start));
}

void store_trace_option(const CidValue& v) {
  if (!quillet) return;
  if (v.text == res::load_string(kTraceAllString)) {
    // "ALL" stands for every option, as the trace dialog's "Use all trace options" does.
    quillet->trace_flags |= ALL_TRACEFLAG;
    for (std::uint32_t value : TraceFlagValues) quillet->trace_flags |= value;
    return;
  }
  int bit = v.cut || v.runs_on ? -1 : trace_bit_of(v.text);
  if (bit < 0) {
    note(v, v.whole,
         v.runs_on ? cid_runs_on_reason()
         : v.cut   ? kTooLong.format(static_cast<int>(v.row->max_chars))
                   : text(kNotTraceOption),
         text(kNothingAdded));
    return;
  }
  quillet->trace_flags |= TraceFlagValues[bit];
}

void store_port_mode(const CidValue& v) {
  if (!quillet) return;
  std::string_view rest = v.text;
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '.' && rest[end] != ' ') ++end;
  std::string port_text(rest.substr(0, end));
  std::string mode;
  if (end < rest.size() && rest[end] == '.') {
    std::size_t m = end + 1, e = m;
    while (e < rest.size() && rest[e] != ' ') ++e;
    mode = std::string(rest.substr(m, e - m));
  }
  std::string shown = mode.empty() ? port_text : port_text + "." + mode;
  std::optional<std::string> r;
  if (v.runs_on)
    r = cid_runs_on_reason();
  else if (port_text.size() > kPortChars || mode.size() > kPortModeChars)
    r = kTooLong.format(static_cast<int>(port_text.size() > kPortChars ? kPortChars : kPortModeChars));
  else if (auto pr = number_reason(port_text, 1, 32767, 1456))  // 1456/1457, as the Add Mode dialog says
    r = pr;
  else
    r = refusal_reason(valid_network_name(mode));
  if (r) {
    note(v, shown, *r, text(kNothingAdded));
    return;
  }
  add_mode_list_item(*quillet, static_cast<std::uint32_t>(leading_number(port_text)), mode);
}

// The rows in the writer's order: the node, trace and port-mode lines of their own, the other
// keywords from the field table.
const std::vector<CidKeyword>& rows() {
  static const std::vector<CidKeyword> r = [] {
    auto from_table = [](std::string_view keyword) {
      const QltField* f = notebook::field_by_keyword(qlt_fields(), keyword);
      return CidKeyword{f->keyword, f->rule, f->max_chars, store_field};
    };
    return std::vector<CidKeyword>{
        {"QuilletLocalNode", CidRule::rest, 0, store_local_node},
        from_table("QuilletLogfileName"),
        from_table("QuilletAutostart"),
        {"QuilletRemoteNode", CidRule::rest, 0, store_remote_node},
        from_table("QuilletLogFileSize"),
        from_table("QuilletMaxSessions"),
        {"QuilletTraceOption", CidRule::word, 5, store_trace_option},
        from_table("QuilletBufferSize"),
        from_table("QuilletDatagramTimeout"),
        from_table("QuilletUseChaining"),
        from_table("QuilletDefaultMode"),
        {"QuilletPortMode", CidRule::rest, 0, store_port_mode},
    };
  }();
  return r;
}

}  // namespace

std::span<const CidKeyword> quillet_cid_keywords() { return rows(); }

void quillet_cid_begin(std::string_view path) {
  g_notes.clear();
  g_path = std::string(path);
  g_remote_list_started = false;
}

const std::vector<QuilletNote>& quillet_notes() { return g_notes; }

std::string quillet_note_text(const QuilletNote& n) {
  return kNoteText.format(g_path, n.line_no, n.keyword, cid_quoted(n.word), n.reason, n.outcome);
}

// ---- The writer's lines -----------------------------------------------------------------

namespace {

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
  if (t < 0) t = 0;
  if (t > 18446744073709551615.0L) t = 18446744073709551615.0L;
  return std::to_string(static_cast<unsigned long long>(t));
}

std::string yes_no(char c) { return c == 'Y' ? "YES" : "NO"; }

}  // namespace

std::string quillet_cid_lines(const qlt_config& q) {
  std::string out;
  if (!q.ip_address.empty() && !q.address_mask.empty() && !q.lu_template.empty() && !q.network_name.empty())
    add_node_line(out, "QuilletLocalNode", q.ip_address, q.address_mask, q.lu_template, q.network_name);
  if ((q.trace_flags & kTraceLog) != 0 && !q.log_file.empty()) out.append("QuilletLogfileName=").append(q.log_file).append("\n");
  add_value_line(out, "QuilletAutostart", yes_no(q.autostart));
  for (const qlt_node& n : q.remote_nodes) {
    if (n.ip_network.empty()) break;
    add_node_line(out, "QuilletRemoteNode", n.ip_network, n.address_mask, n.lu_template, n.network_name);
  }
  if (q.log_size != 0) add_value_line(out, "QuilletLogFileSize", whole_number(q.log_size));
  if (q.sessions != 0) add_value_line(out, "QuilletMaxSessions", std::to_string(q.sessions));
  if (q.trace_flags != 0) {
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
    if (m.port == 0) break;
    out.append("QuilletPortMode = ").append(std::to_string(m.port)).append(".").append(m.mode).append("\n");
  }
  return out;
}

std::string quillet_response_lines() { return quillet ? quillet_cid_lines(*quillet) : std::string(); }

std::optional<std::string> quillet_response_refusal(std::string_view rsp) {
  if (!quillet) return std::nullopt;
  const qlt_config& q = *quillet;
  // The installed workstation writes these values into its command files and CONFIG.SYS.
  for (QltFile f : {QltFile::start_file, QltFile::mode_statements})
    if (auto unsafe = qlt_unsafe_field(q, f)) return cid_command_refusal(rsp, *unsafe);
  std::optional<std::string> bad = cid_broken_line(qlt_fields(), q, "QuilletLocalNode");
  for (const qlt_node& n : q.remote_nodes)
    if (!bad) bad = cid_broken_line(qlt_node_fields(), n, "QuilletRemoteNode");
  for (const qlt_mode& m : q.modes)
    if (!bad && !cid_travels_whole(CidRule::word, m.mode)) bad = "QuilletPortMode";
  if (bad) return cid_line_refusal(rsp, *bad);
  return std::nullopt;
}

// ---- The unattended run ------------------------------------------------------------------

void quillet_unattended_run() {
  clear_unattended_notes();
  if (!quillet) init_qlt_data();
  const char* reader = run_mode().about("sgw") ? "SnaGateway" : "Quillet";
  tell_unreadable_response_file(ReadCidFile(reader, run_mode().response_file_name));
  for (const QuilletNote& n : quillet_notes()) tell_run_note(n.line_no, quillet_note_text(n));
  write_quillet_files(win::kDesktop, bin_directory);
}

}  // namespace dv
