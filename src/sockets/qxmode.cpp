// The mode statements of CONFIG.SYS: "SET QXMODE_DEFAULT=" gives the default SNA mode of
// every port, "SET QXMODE<port>=" the mode of one port.
#include "files/parser.h"
#include "notebook/rewrite.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "sockets/snaini.h"
#include "text/ascii.h"
#include "validation/validators.h"

namespace dv {
namespace {

constexpr const char* kReadSubject = "Retrieving default mode data";
constexpr const char* kWriteSubject = "Configure APPC over TCPIP Data";
constexpr const char* kModeStatements = "Sockets over SNA mode statements";
const res::Message<std::string_view, std::string_view> kNotWrittenUnsafe{1720};  // "The %s were not written: ..."

constexpr std::string_view kDefaultPrefix = "SET QXMODE_DEFAULT";
constexpr std::string_view kPortPrefix = "SET QXMODE";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string config_path() { return res::format("%c:\\CONFIG.SYS", chBootDrive); }

// The optional blank, "=" and blank between a statement's name and its value.
void skip_separator(std::string_view t, std::size_t& pos) {
  if (pos < t.size() && is_blank(t[pos])) ++pos;
  if (pos < t.size() && t[pos] == '=') ++pos;
  if (pos < t.size() && is_blank(t[pos])) ++pos;
}

// How many characters of `t` the leading number takes, as leading_number reads it; 0 when
// the text does not start with a number.
std::size_t number_extent(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && is_blank(t[i])) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits_start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  std::size_t int_digits = i - digits_start;
  std::size_t frac = 0;
  if (i < t.size() && t[i] == '.') {
    std::size_t j = i + 1;
    while (j < t.size() && is_digit(t[j])) ++j;
    frac = j - i - 1;
    if (int_digits + frac > 0) i = j;
  }
  if (int_digits + frac == 0) return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t e = j;
    while (j < t.size() && is_digit(t[j])) ++j;
    if (j > e) i = j;
  }
  return i;
}

// Whether the line's normalised, upper-case form begins with "SET QXMODE", without making
// that form (a rewrite looks at every line of CONFIG.SYS).
bool is_mode_statement(std::string_view line) {
  auto match = [&](std::size_t& i, std::string_view word) {
    for (char w : word) {
      if (i >= line.size() || ascii::upper(line[i]) != w) return false;
      ++i;
    }
    return true;
  };
  std::size_t i = 0;
  while (i < line.size() && Is_Whitespace(line[i])) ++i;
  if (!match(i, "SET")) return false;
  std::size_t blanks = i;
  while (i < line.size() && Is_Whitespace(line[i])) ++i;
  return i > blanks && match(i, "QXMODE");
}

std::uint32_t port_of(long double v) {
  if (!(v >= 1) || v >= 4294967296.0L) return 0;  // no port: nothing is added
  return static_cast<std::uint32_t>(v);
}

}  // namespace

void qlt_apply_mode_line(qlt_config& c, std::string_view raw) {
  std::string line(raw);
  normalize_line(line);
  Upper_Case(line);
  std::string_view t = line;
  if (t.starts_with(kDefaultPrefix)) {
    std::size_t pos = kDefaultPrefix.size();
    skip_separator(t, pos);
    std::string word;
    while (pos < t.size() && !is_blank(t[pos]) && c.default_mode.size() + word.size() < kQltModeChars)
      word += t[pos++];
    // A later statement continues the name up to its eight characters.
    if (qlt_safe_value(word)) c.default_mode += word;
    else qlt_tell_word_not_used(win::kDesktop, word, "SET QXMODE_DEFAULT", config_path(), kQltModeChars);
  } else if (t.starts_with(kPortPrefix)) {
    std::string_view rest = t.substr(kPortPrefix.size());
    std::uint32_t port = port_of(leading_number(rest));
    // Past the number and one character more, normally its "=".
    std::size_t pos = kPortPrefix.size() + number_extent(rest) + 1;
    skip_separator(t, pos);
    std::string mode;
    while (pos < t.size() && !is_blank(t[pos]) && mode.size() < kQltModeChars) mode += t[pos++];
    add_mode_list_item(c, port, mode);
  }
}

void read_mode_info(win::Window owner) {
  if (!quillet) return;
  auto in = open_read(owner, kReadSubject, config_path());
  if (!in) return;
  std::string line;
  while (in->read_line(line)) qlt_apply_mode_line(*quillet, line);
}

std::string qlt_mode_statements(const qlt_config& c) {
  std::string s;
  if (!c.default_mode.empty()) s += "SET QXMODE_DEFAULT=" + c.default_mode + "\n";
  for (const qlt_mode& m : c.modes)
    if (m.port != 0 && !m.mode.empty()) s += "SET QXMODE" + std::to_string(m.port) + "=" + m.mode + "\n";
  return s;
}

bool write_quillet_config_info(win::Window owner) {
  if (!quillet) return false;
  chBootDrive = files::boot_drive();
  const std::string path = config_path();
  std::string backup = res::format("%c:\\CONFIG.BK*", chBootDrive);

  auto refuse = [&](const std::string& text) {
    MessageString = text;
    win::beep(1000, 70);
    win::message_box(owner, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_error);
    WriteFailed = true;
    return false;
  };
  if (auto bad = qlt_unsafe_field(*quillet, QltFile::mode_statements))
    return refuse(kNotWrittenUnsafe.format(kModeStatements, *bad));

  int h = open_write(owner, kWriteSubject, path, &backup, true);
  if (h < 0) {
    // Given up (read-only, held by another program): an unattended run ends with exit code 1.
    WriteFailed = true;
    return h == kOpenCancelled;
  }
  if (h == kOpenNoFile) return false;

  constexpr std::size_t kBlock = 64 * 1024;
  std::string pending;
  bool ends_with_newline = true;
  auto put = [&](std::string_view text) {
    pending += text;
    if (!text.empty()) ends_with_newline = text.back() == '\n';
    if (pending.size() >= kBlock) {
      mywrite(h, pending);
      pending.clear();
    }
  };
  // The old lines, read through the rewrite's lock; when they cannot be read the rewrite is
  // never made, so CONFIG.SYS never ends up holding only the mode statements.
  if (auto old = open_read(owner, kWriteSubject, backup)) {
    std::string line;
    while (old->read_line(line)) {
      if (is_mode_statement(line)) continue;  // the default mode's statement too
      put(line);
    }
  }
  std::string statements = qlt_mode_statements(*quillet);
  // A last line without its line end would run into the first statement.
  if (!statements.empty() && !ends_with_newline) put("\n");
  put(statements);
  if (!pending.empty()) mywrite(h, pending);
  close_write(h);
  return false;
}

}  // namespace dv
