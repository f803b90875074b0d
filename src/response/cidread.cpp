#include "response/cidread.h"

#include <array>

#include "platform/files/files.h"
#include "resources/message.h"
#include "text/ascii.h"

namespace dv {
namespace {

bool is_cid_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

CidTables (*&tables_provider())() {
  static CidTables (*provider)() = nullptr;
  return provider;
}

std::span<const CidTable> tables() {
  return tables_provider() != nullptr ? tables_provider()() : std::span<const CidTable>();
}

const res::Message<unsigned long> kRunsOn{2182};
// Response-file path and the field (or line) at fault.
const res::Message<std::string_view, std::string_view> kCommandUnsafe{3341};
const res::Message<std::string_view, std::string_view> kLineUnsafe{3342};  // "The line goes on past %lu characters, ..."

}  // namespace

std::string cid_quoted(std::string_view value) {
  constexpr size_t kShown = 300;  // above the longest field (263)
  if (value.size() <= kShown) return std::string(value);
  return std::string(value.substr(0, kShown)) + "...";
}

bool cid_line_safe(std::string_view text) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool cid_travels_whole(CidRule rule, std::string_view value) {
  if (!cid_line_safe(value)) return false;
  if (rule == CidRule::word && value.find(' ') != std::string_view::npos) return false;
  if (rule == CidRule::token && value.find_first_of(" =") != std::string_view::npos) return false;
  return true;
}

std::string cid_line_refusal(std::string_view rsp, std::string_view keyword) {
  return kLineUnsafe.format(rsp, keyword);
}

std::string cid_command_refusal(std::string_view rsp, std::string_view field) {
  return kCommandUnsafe.format(rsp, field);
}

std::string cid_runs_on_reason() { return kRunsOn.format(static_cast<unsigned long>(kCidPieceChars)); }

void register_cid_tables(CidTables (*provider)()) { tables_provider() = provider; }

CidTables cid_tables() { return tables(); }

const CidTable* find_cid_table(std::string_view component) {
  for (const auto& t : tables()) {
    if (t.component == component) return &t;
  }
  return nullptr;
}

std::string cid_normalize(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  size_t i = 0;
  while (i < piece.size() && is_cid_space(piece[i])) ++i;
  bool in_space = false;
  for (; i < piece.size(); ++i) {
    if (is_cid_space(piece[i])) {
      if (!in_space) out += ' ';
      in_space = true;
    } else {
      out += piece[i];
      in_space = false;
    }
  }
  return out;
}

bool cid_apply_line(const CidTable& table, std::string_view piece, unsigned long line_no, bool continued) {
  // Values are read in upper case, ASCII letters only: a byte above 127 is the same on every
  // workstation, whatever its locale.
  const std::string line = ascii::upper(cid_normalize(piece));
  for (const CidKeyword& row : table.rows) {
    if (!ascii::starts_with_ignoring_case(line, row.keyword)) continue;
    // Separator: one blank, one "=", one blank, each only if present.
    std::string_view rest = std::string_view(line).substr(row.keyword.size());
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);

    CidValue v;
    v.row = &row;
    v.line_no = line_no;
    v.present = !rest.empty();
    switch (row.rule) {
      case CidRule::word:
      case CidRule::token: {
        size_t b = 0;
        if (row.rule == CidRule::token) {
          while (b < rest.size() && (rest[b] == ' ' || rest[b] == '=')) ++b;
        }
        size_t e = b;
        while (e < rest.size() && rest[e] != ' ' && !(row.rule == CidRule::token && rest[e] == '=')) ++e;
        size_t n = e - b;
        v.whole = std::string(rest.substr(b, n));
        v.cut = n > row.max_chars;
        v.runs_on = continued && e == rest.size();  // also a value still to come
        v.text = v.cut ? v.whole.substr(0, row.max_chars) : v.whole;
        break;
      }
      case CidRule::yes_no: {
        size_t e = 0;
        while (e < rest.size() && rest[e] != ' ') ++e;
        v.whole = std::string(rest.substr(0, e));
        // Only the first letter counts, so a long word ("YESSIR") is no fault; but a value that
        // is still to come in the next piece is not missing.
        v.text = !v.whole.empty() && v.whole.front() == 'Y' ? "YES" : "NO";
        v.runs_on = continued && rest.empty();
        break;
      }
      case CidRule::digit:
        if (v.present) v.digit = static_cast<unsigned char>(rest.front()) - '0';
        v.runs_on = continued && rest.empty();
        v.text = std::string(rest.substr(0, v.present ? 1 : 0));
        break;
      case CidRule::rest:
        v.text = std::string(rest);
        v.runs_on = continued && (rest.empty() || rest.back() != ' ');
        break;
    }
    if (row.store) row.store(v);
    return true;  // no keyword of a table is a prefix of another
  }
  return false;
}

void cid_apply_text(const CidTable& table, std::string_view bytes) {
  // Editors that save UTF-8 may put a byte-order mark in front; it is no part of the first line.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  cid_for_each_piece(bytes, [&](std::string_view piece, unsigned long line, bool continued) {
    cid_apply_line(table, piece, line, continued);
  });
}

files::FileError ReadCidFile(std::string_view component, std::string_view path) {
  const CidTable* table = find_cid_table(component);
  if (table == nullptr) return files::FileError::none;
  if (table->begin) table->begin(path);
  std::string bytes;
  if (files::FileError e = files::read_file(files::full_path(path), bytes); e != files::FileError::none) return e;
  cid_apply_text(*table, bytes);
  return files::FileError::none;
}

}  // namespace dv
