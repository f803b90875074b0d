// The SNA over TCP/IP statements of CONFIG.SYS: reading them at set-up and rewriting them.
#include <array>
#include <string_view>

#include "files/parser.h"
#include "notebook/rewrite.h"
#include "platform/files/files.h"
#include "resources/strings.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "text/ascii.h"

namespace dv {
namespace {

constexpr const char* kReadDescription = "Retrieving APPC over TCPIP Data";
constexpr const char* kWriteDescription = "Configure APPC over TCPIP Data";

std::string message_title() {
  if (!MessageTitle.empty()) return MessageTitle;
  return res::has_string(100) ? res::load_string(100) : std::string("Veltro Configuration");
}

std::string statement_line(SipVar v, const std::string& value) {
  return std::string(sip_statement(v).prefix) + value + "\n";
}

// "Do you want this extra statement deleted?" Yes: drop it. Unattended runs answer No.
bool delete_duplicate(win::Window owner, SipVar v, const std::string& line) {
  MessageString = sip_statement(v).duplicate_question->format(line.c_str());
  return win::message_box(owner, MessageString, message_title(), win::mb_yesno | win::mb_icon_warning) ==
         win::answer_yes;
}

// Whether a line may be one of the nine statements: "SET", whitespace, and a name that begins
// as one of theirs does (the canonical form is needed only then).
bool may_be_set_statement(const std::string& line) {
  static const std::array<bool, 256> first = [] {
    std::array<bool, 256> t{};
    for (const auto& st : sip_statements()) {
      const char c = std::string_view(st.prefix)[4];
      t[static_cast<unsigned char>(c)] = true;
      t[static_cast<unsigned char>(ascii::lower(c))] = true;
    }
    return t;
  }();
  std::size_t i = 0;
  while (i < line.size() && Is_Whitespace(line[i])) ++i;
  if (line.size() < i + 4 || !ascii::starts_with_ignoring_case(std::string_view(line).substr(i), "SET") ||
      !Is_Whitespace(line[i + 3]))
    return false;
  i += 3;
  while (i < line.size() && Is_Whitespace(line[i])) ++i;
  return i < line.size() && first[static_cast<unsigned char>(line[i])];
}

}  // namespace

void read_config_sys_file(win::Window owner, SipSettings& s) {
  std::string path = res::format("%c:\\CONFIG.SYS", files::boot_drive());
  auto in = open_read(owner, kReadDescription, path);
  if (!in) return;
  std::string line;
  while (in->read_line(line)) sip_apply_config_line(s, line);
}

ConfigWrite write_config_sys_file(win::Window owner, const SipSettings& s) {
  chBootDrive = files::boot_drive();
  std::string target = res::format("%c:\\CONFIG.SYS", chBootDrive);
  std::string backup = res::format("%c:\\CONFIG.BK*", chBootDrive);
  int h = open_write(owner, kWriteDescription, target, &backup, true);
  BackupWritten = true;
  if (h < 0) {
    // Given up (read-only, held by another program): an unattended run ends with exit code 1.
    WriteFailed = true;
    return h == kOpenCancelled ? ConfigWrite::returned : ConfigWrite::given_up;
  }
  if (h == kOpenNoFile) return ConfigWrite::no_file;

  std::array<bool, sip_var_count> seen{};
  bool ends_with_newline = true;
  // Lines go out in blocks: one write per line costs more than the rest of the rewrite on a
  // long CONFIG.SYS. The new file only replaces the old one when the handle is closed.
  constexpr size_t kBlock = 64 * 1024;
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) mywrite(h, pending);
    pending.clear();
  };
  auto put = [&](const std::string& text) {
    pending += text;
    if (!text.empty()) ends_with_newline = text.back() == '\n';
    if (pending.size() >= kBlock) flush();
  };

  // The old lines, read through the rewrite's lock; when the file cannot be read the program
  // has ended already, so no line is ever lost.
  if (auto old = open_read(owner, kWriteDescription, backup)) {
    std::string line, canonical;
    while (old->read_line(line)) {
      // Every statement begins with "SET": a line whose first word cannot be it is copied as
      // it is, without the cost of its canonical form.
      if (!may_be_set_statement(line)) {
        put(line);
        continue;
      }
      canonical = line;
      normalize_line(canonical);
      int m = sip_match_statement(canonical);
      if (m < 0) {
        put(line);
        continue;
      }
      SipVar v = static_cast<SipVar>(m);
      if (!seen[v]) {
        seen[v] = true;
        // The first statement is replaced in place; an empty field drops it.
        if (!sip_field(s, v).empty()) put(statement_line(v, sip_field(s, v)));
      } else if (!delete_duplicate(owner, v, line)) {
        put(line);
      }
    }
  }
  for (const auto& st : sip_statements()) {
    if (seen[st.var] || sip_field(s, st.var).empty()) continue;
    // A last line without its line end would run into the appended statement.
    if (!ends_with_newline) put("\n");
    put(statement_line(st.var, sip_field(s, st.var)));
  }
  flush();
  close_write(h);
  return ConfigWrite::written;
}

}  // namespace dv
