// QXSTART.CMD, the start file of Sockets over SNA: written whole from the record at every
// save, and read back into the record at start-up.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "files/parser.h"
#include "notebook/rewrite.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "sockets/snaini.h"
#include "validation/validators.h"

namespace dv {
namespace {

constexpr const char* kStartFileName = "QXSTART.CMD";
constexpr const char* kStartBackupName = "QXSTART.BK*";
constexpr const char* kAddressErrorTitle = "IP Address Error";
constexpr const char* kAddressErrorText =
    "An error was found while reading in an IP address during the processing of a(n) %s statement.  The address "
    "was truncated from:\n\n%s\n\n to:\n\n%s\n";
using std::string_view;
const res::Message<string_view, string_view> kNotWrittenUnsafe{1720};  // "The %s were not written: ..."

constexpr int kCommentFirst = 3521;  // 3521..3525: the start file's comment lines
const res::Message<string_view, string_view, string_view, string_view> kRemoteMapLine{3518};  // "qxmap add %s %s %s %s"
const res::Message<string_view, string_view, string_view, string_view> kLocalMapLine{3519};   // "qxmap -w add ..."
const res::Message<string_view, string_view> kNetmaskLine{3516};  // "ifconfig sna0 %s netmask %s"
const res::Message<string_view> kHostLine{3517};                  // "ifconfig sna0 %s"
const res::Message<string_view, string_view> kRouteLine{3520};    // "route add %s %s 0"

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

std::string comment(int n) { return res::load_string(kCommentFirst + n); }

// A %s-only table text filled with whole values: the lines have no length limit of their own
// (a formatted message has one), so the line's declaration gives only the count of its values.
std::string fill_text(const std::string& f, std::initializer_list<std::string_view> values) {
  std::string out;
  auto v = values.begin();
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == 's') {
      if (v != values.end()) out += *v++;
      ++i;
    } else {
      out += f[i];
    }
  }
  return out;
}

template <class... Texts, class... Values>
  requires(sizeof...(Values) == sizeof...(Texts) && (std::same_as<Texts, string_view> && ...))
std::string fill(const res::Message<Texts...>& line, const Values&... values) {
  return fill_text(res::load_string(line.id()), {string_view(values)...});
}

std::string whole_number(long double v) {
  int n = std::snprintf(nullptr, 0, "%.0Lf", v);
  if (n <= 0) return "0";
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.0Lf", v);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

std::vector<std::string> split_components(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = text.find('.', start);
    parts.emplace_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::int32_t clamp_int32(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<long double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);  // toward zero
}

// The leading decimal integer: blanks, a sign, digits (no fraction).
std::int32_t leading_integer(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && is_blank(t[i])) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  long double v = 0;
  for (; i < t.size() && is_digit(t[i]); ++i) v = v * 10 + (t[i] - '0');
  return clamp_int32(neg ? -v : v);
}

// A word read from the start file into a field of `limit` characters. One that does not fit,
// or that could change what the file does when written back, is told and not used.
void store_word(win::Window owner, std::string& field, std::string_view word, std::size_t limit,
                std::string_view statement) {
  if (word.empty()) return;  // a word the line does not have leaves the field as it was
  if (word.size() <= limit && qlt_safe_value(word)) {
    field = std::string(word);
    return;
  }
  qlt_tell_word_not_used(owner, word, statement, qlt_join(quillet_bin_directory, kStartFileName), limit);
}

std::string_view next_word(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  std::size_t start = pos;
  while (pos < text.size() && !is_blank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Three words into mask, network name and template.
template <class Node>
void read_mapping_words(win::Window owner, std::string_view line, std::size_t pos, Node& target) {
  std::string_view mask = next_word(line, pos);
  std::string_view name = next_word(line, pos);
  std::string_view tmpl = next_word(line, pos);
  store_word(owner, target.address_mask, mask, kQltAddressChars, "qxmap");
  store_word(owner, target.network_name, name, kQltNameChars, "qxmap");
  store_word(owner, target.lu_template, tmpl, kQltNameChars, "qxmap");
}

bool is_value_option(const std::string& k) {
  return k == "LOGFILE" || k == "SESSIONS" || k == "DGTIMEOUT" || k == "SENDBUF";
}

// The options of the start line, upper case, split at blanks. "LOG" is the log option where it
// can be one: before "-F" and its file, before another option, or as the first option (where
// the writer puts it). Anywhere else (before a trace keyword, or last) it cannot be the option,
// which says nothing without a file, and it is the trace keyword that switches the log on. So
// a hand-edited line keeps its log file wherever "log -f" stands, and what the writer writes
// reads back the same.
void scan_start_options(win::Window owner, qlt_config& c, const std::vector<std::string>& tokens) {
  std::size_t i = 0;
  auto next = [&]() -> const std::string* { return i < tokens.size() ? &tokens[i++] : nullptr; };
  auto peek = [&]() -> const std::string* { return i < tokens.size() ? &tokens[i] : nullptr; };
  const std::string* t = next();
  bool first = true;
  while (t != nullptr) {
    if (*t == "LOG") {
      const std::string* after = peek();
      const bool option =
          first || (after != nullptr && (*after == "-F" || *after == "LLCHAIN" || is_value_option(*after)));
      if (option) {
        first = false;
        t = next();
        if (t == nullptr) break;
        if (*t == "-F") {
          // A value keyword at the end of the line has no value: it sets nothing.
          if (const std::string* file = next()) store_word(owner, c.log_file, *file, kQltLogFileChars, "start quillet");
          t = next();
          continue;
        }
        continue;  // not "-F": this token is read as an option of its own
      }
    }
    first = false;
    const std::string& k = *t;
    if (is_value_option(k)) {
      if (const std::string* v = next()) {
        // The size is a whole number of bytes: a fraction would not survive the next write.
        if (k == "LOGFILE") c.log_size = std::trunc(leading_number(*v));
        else if (k == "SESSIONS") c.sessions = clamp_int32(leading_number(*v));
        else if (k == "DGTIMEOUT") c.dgtimeout = leading_integer(*v);
        else c.sendbuf = leading_integer(*v);
      }
    } else if (k == "LLCHAIN") {
      c.llchain = 'Y';
    } else {
      // The trace options end the line; option keywords among them are not read any more.
      for (; t != nullptr; t = next()) {
        int bit = trace_bit_of(*t);
        if (bit >= 0) c.trace_flags |= TraceFlagValues[bit];
      }
      break;
    }
    t = next();
  }
}

}  // namespace

// ---- Writing -----------------------------------------------------------------------------

void build_network_number(std::string& out, const qlt_config& c) {
  out.clear();
  if (c.ip_address.empty()) return;
  std::string mask = c.address_mask;
  if (!mask.empty() && mask.find('.') == std::string::npos) {
    std::uint32_t value = 0;
    if (ip_hex_to_ul(mask, value) == 0) ip_ul_to_dot(mask, value);
    else mask.clear();  // neither form: no component is cleared
  }
  std::vector<std::string> addr = split_components(c.ip_address);
  std::vector<std::string> m = mask.empty() ? std::vector<std::string>{} : split_components(mask);
  for (std::size_t i = 0; i < addr.size(); ++i) {
    if (i > 0) out += '.';
    out += i < m.size() && m[i] == "0" ? std::string("0") : addr[i];
  }
}

std::string qxstart_start_line(const qlt_config& c) {
  std::string line = "start quillet";
  const bool log = (c.trace_flags & kTraceLog) != 0;
  if (log) line += " log";
  if (log && !c.log_file.empty()) line += " -f " + c.log_file;
  if (c.log_size != 0) line += " logfile " + whole_number(c.log_size);
  if (c.sessions != 0) line += " sessions " + std::to_string(c.sessions);
  if (c.sendbuf != kQltDefaultSendbuf) line += " sendbuf " + std::to_string(c.sendbuf);
  if (c.dgtimeout != kQltDefaultDgtimeout) line += " dgtimeout " + std::to_string(c.dgtimeout);
  if (c.llchain == 'Y') line += " llchain";
  if (c.trace_flags != 0) {
    const int count = qlt_start_line_option_count();
    for (int bit = 0; bit < count; ++bit)
      if (c.trace_flags & TraceFlagValues[bit]) line += " " + trace_keyword(bit);
  }
  return line;
}

std::string qxstart_text(qlt_config& c) {
  std::string network;
  build_network_number(network, c);
  std::string t;
  auto put = [&t](const std::string& line) { t += line + "\n"; };
  put(comment(0));
  put("");
  put(comment(1));
  put("");
  put(qxstart_start_line(c));
  put("");
  put(comment(2));
  put(comment(3));
  put(fill(kLocalMapLine, network, c.address_mask, c.network_name, c.lu_template));
  put("");
  // A node with nothing in it maps nothing and routes nothing: it gets no lines.
  for (const qlt_node& n : c.remote_nodes)
    if (!empty_node(n)) put(fill(kRemoteMapLine, n.ip_network, n.address_mask, n.network_name, n.lu_template));
  put("");
  put(comment(4));
  bool host = c.address_mask == "255.255.255.255";
  if (!host) {
    Upper_Case(c.address_mask);
    host = c.address_mask == "0XFFFFFFFF";
  }
  if (host) {
    put(fill(kHostLine, c.ip_address));
    put(fill(kRouteLine, c.ip_address, c.ip_address));
  } else {
    put(fill(kNetmaskLine, c.ip_address, c.address_mask));
  }
  for (const qlt_node& n : c.remote_nodes)
    if (!empty_node(n)) put(fill(kRouteLine, n.ip_network, c.ip_address));
  return t;
}

bool write_qxstart_cmd_file(win::Window owner) {
  if (!quillet) return false;
  if (auto bad = qlt_unsafe_field(*quillet, QltFile::start_file)) {
    MessageString = kNotWrittenUnsafe.format(kStartFileSubject, *bad);
    win::beep(1000, 70);
    win::message_box(owner, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_error);
    WriteFailed = true;
    return false;
  }
  std::string path = qlt_join(quillet_bin_directory, kStartFileName);
  std::string backup = qlt_join(quillet_bin_directory, kStartBackupName);
  int h = open_write(owner, kStartFileSubject, path, &backup, true);
  if (h < 0) {
    // Given up (read-only, held by another program): an unattended run ends with exit code 1.
    WriteFailed = true;
    return h == kOpenCancelled;
  }
  if (h == kOpenNoFile) return false;
  mywrite(h, qxstart_text(*quillet));
  close_write(h);
  return false;
}

// ---- Reading -----------------------------------------------------------------------------

std::string get_ip_address(win::Window owner, std::string_view text, std::size_t& pos, std::string_view statement) {
  constexpr std::size_t kMaxStored = 15;
  const std::size_t token_start = pos;
  std::string stored;
  bool error = false;
  int periods = 0;
  int digits = 0;  // in the current component, stored or dropped
  while (pos < text.size() && !is_blank(text[pos]) && stored.size() < kMaxStored) {
    char ch = text[pos];
    if (ch == '.') {
      if (periods == 3) {
        error = true;
        break;
      }
      // A period at the start or after another period is dropped without complaint.
      if (!stored.empty() && is_digit(stored.back())) {
        stored += '.';
        ++periods;
        digits = 0;
      }
    } else if (is_digit(ch)) {
      bool keep = false;
      if (digits <= 1) {
        keep = true;
      } else if (digits == 2) {
        // 100..199 and 200..255 pass.
        const char d1 = stored[stored.size() - 2], d2 = stored.back();
        keep = d1 == '1' || (d1 == '2' && d2 >= '0' && d2 <= '4') || (d1 == '2' && d2 == '5' && ch <= '5');
      }
      if (keep) stored += ch;
      else error = true;
      ++digits;
    } else {
      error = true;
    }
    ++pos;
  }
  if (pos < text.size() && !is_blank(text[pos])) {
    error = true;
    while (pos < text.size() && !is_blank(text[pos])) ++pos;
  }
  if (error) {
    std::string token(text.substr(token_start, std::min<std::size_t>(pos - token_start, 99)));
    win::beep(1000, 70);
    MessageString = res::format(kAddressErrorText, std::string(statement).c_str(), token.c_str(), stored.c_str());
    win::message_box(owner, MessageString, kAddressErrorTitle, win::mb_ok | win::mb_icon_warning);
  }
  return stored;
}

void qxstart_apply_text(win::Window owner, qlt_config& c, const std::vector<std::string>& lines) {
  bool local = true;  // the next qxmap statement is the local one
  bool head = true;   // the next remote statement fills the list head
  if (c.remote_nodes.empty()) c.remote_nodes.push_back(init_qlt_node());
  std::size_t current = 0;
  std::string line;
  for (const std::string& raw : lines) {
    line = raw;
    normalize_line(line);
    if (starts_nocase(line, "ifconfig sna0 ")) {
      std::size_t pos = 14;
      if (pos < line.size()) c.ip_address = get_ip_address(owner, line, pos, "IFCONFIG");
    } else if (starts_nocase(line, "start quillet ")) {
      std::string rest = line.substr(14);
      Upper_Case(rest);
      std::vector<std::string> tokens;
      std::size_t pos = 0;
      for (std::string_view w = next_word(rest, pos); !w.empty(); w = next_word(rest, pos)) tokens.emplace_back(w);
      scan_start_options(owner, c, tokens);
    } else if (starts_nocase(line, "qxmap ")) {
      std::size_t pos = starts_nocase(line, "qxmap -w add ") ? 13 : 10;
      if (local) {
        if (pos < line.size()) {
          std::size_t end = pos;
          while (end < line.size() && !is_blank(line[end])) ++end;
          if (end < line.size()) read_mapping_words(owner, line, end + 1, c);
        }
        local = false;
      } else {
        if (!head) {
          c.remote_nodes.insert(c.remote_nodes.begin() + static_cast<std::ptrdiff_t>(current) + 1, init_qlt_node());
          ++current;
        }
        if (pos < line.size()) {
          qlt_node& node = c.remote_nodes[current];
          node.ip_network = get_ip_address(owner, line, pos, "QXMAP");
          read_mapping_words(owner, line, pos, node);
          head = false;
        }
      }
    }
  }
}

void read_qxstart_cmd_file(win::Window owner, std::string_view directory) {
  if (!quillet) return;
  auto in = open2_read(owner, kStartFileSubject, qlt_join(directory, kStartFileName));
  if (!in) return;
  std::vector<std::string> lines;
  std::string line;
  while (in->read_line(line)) lines.push_back(line);
  qxstart_apply_text(owner, *quillet, lines);
}

}  // namespace dv
