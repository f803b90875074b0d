#pragma once
// The response-file reader. A response file carries one component's settings as keyword
// lines; every other line is ignored. The line syntax (pieces, normalisation, keyword prefix,
// separator, value rules) lives here once; each component has a table of keyword rows of its
// own. It lies below the components, which build their tables on it.
#include <cstddef>
#include <optional>
#include <span>
#include <type_traits>
#include <string>
#include <string_view>

#include "notebook/fields.h"
#include "platform/files/files.h"

namespace dv {

// Longest piece read as one line (its line end not counted); a longer line is read as several
// pieces, each a line. It is the line model's longest line, well above what the longest legal
// value needs (a path of 259 characters or a log file name of 263, after a keyword of some 25),
// so that such a value comes back whole also from a hand-edited line with blanks around it. Every table's rows are held to it by a
// test; a value that runs into the next piece is not taken (CidValue::runs_on).
inline constexpr size_t kCidPieceChars = 1023;

struct CidKeyword;

// What the reader hands to a row's store function.
struct CidValue {
  const CidKeyword* row = nullptr;
  std::string text;            // the value by the row's rule, upper case (empty when missing)
  std::string whole;           // word or token rule: the value before it was cut
  bool cut = false;            // word or token rule: the value was longer than max_chars
  bool runs_on = false;        // the value ran to the end of a piece that the line goes on
                               // after: what was read of it is not the whole value
  bool present = false;        // something followed the separator
  int digit = 0;               // digit rule: character code minus '0' (when present)
  unsigned long line_no = 0;   // 1-based line of the file the piece came from
};

struct CidKeyword {
  std::string_view keyword;    // as the writer spells it; matched ignoring case
  CidRule rule;
  size_t max_chars;
  void (*store)(const CidValue& v);
};

struct CidTable {
  std::string_view component;  // the name ReadCidFile is called with
  std::span<const CidKeyword> rows;
  // Called once before the file is opened (may be none): a table that keeps notes about
  // the lines it stored starts them afresh here.
  void (*begin)(std::string_view path) = nullptr;
  // The writer's lines of the component's settings as they are now (may be none).
  std::string (*lines)() = nullptr;
  // The first of the component's settings that a response file at `rsp` cannot carry, as the
  // message that tells why; nothing when all can (may be none).
  std::optional<std::string> (*refusal)(std::string_view rsp) = nullptr;
};

// ---- What a response file can carry --------------------------------------------------------
// A text of the response file that keeps its line: no control character.
bool cid_line_safe(std::string_view text);
// A value the reader takes back as it was written: the line stays whole, and a value read up
// to the next blank (or equal sign) has none inside.
bool cid_travels_whole(CidRule rule, std::string_view value);
// The keyword of the first row whose value would not come back whole; `line` names the rows
// without a keyword of their own.
template <class Model>
std::optional<std::string> cid_broken_line(std::span<const notebook::Field<Model>> rows, const Model& m,
                                           std::string_view line = {}) {
  for (const auto& row : rows) {
    if (row.get == nullptr || (row.keyword.empty() && line.empty())) continue;
    if (!cid_travels_whole(row.rule, row.get(m))) return std::string(row.keyword.empty() ? line : row.keyword);
  }
  return std::nullopt;
}
// The message for a response file at `rsp` whose `keyword` line would not come back whole,
// and the one for a value that the installed workstation's command files cannot take.
std::string cid_line_refusal(std::string_view rsp, std::string_view keyword);
std::string cid_command_refusal(std::string_view rsp, std::string_view field);

// Every table the reader knows, each in its component's folder: the shell's list of components
// registers the function that lists them before the program starts.
using CidTables = std::span<const CidTable>;
void register_cid_tables(CidTables (*provider)());

// The table for a component name, or none.
const CidTable* find_cid_table(std::string_view component);
// Every table registered.
CidTables cid_tables();

// ---- The line syntax, exposed for tests and for the writer's round trip ---------------
// Leading white space removed, every run of blank, tab, CR and LF made one blank.
std::string cid_normalize(std::string_view piece);
// Splits a file's bytes into the pieces the reader sees (each with its 1-based line). `f` is
// called with (piece, line) or, when it takes a third argument, with (piece, line, continued):
// continued is true when the line goes on in the next piece.
template <class F>
void cid_for_each_piece(std::string_view bytes, F f);
// Applies one piece to `table`: true when a keyword matched. `continued`: the line goes on in
// the next piece, so a value that runs to the piece's end is not whole.
bool cid_apply_line(const CidTable& table, std::string_view piece, unsigned long line_no, bool continued = false);
// Applies the whole text of a response file.
void cid_apply_text(const CidTable& table, std::string_view bytes);

// Why a value with runs_on set is not used, as the runs tell it.
std::string cid_runs_on_reason();
// A value as a note quotes it: one far longer than any field is shown by its start and "...",
// so that the note still fits in a message with its reason.
std::string cid_quoted(std::string_view value);

// Opens `path` (a workstation path, or a host path beginning with "/") and applies every line
// with the component's table. A file that cannot be opened reads nothing and tells nobody:
// the result says why (none when the file was read, and for a component without a table).
files::FileError ReadCidFile(std::string_view component, std::string_view path);

}  // namespace dv

template <class F>
void dv::cid_for_each_piece(std::string_view bytes, F f) {
  // Read as text: a CR before an LF is part of the line end; a NUL ends what the piece shows.
  unsigned long line = 1;
  std::string piece;
  size_t i = 0;
  auto at_line_end = [&] {
    return i < bytes.size() && (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'));
  };
  while (i < bytes.size()) {
    piece.clear();
    unsigned long this_line = line;
    bool ended = false;
    while (i < bytes.size() && piece.size() < kCidPieceChars) {
      char c = bytes[i];
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') { ++i; continue; }
      piece += c;
      ++i;
      if (c == '\n') { ++line; ended = true; break; }
    }
    // A full piece whose line ends right after it: the line end belongs to it, not to a
    // piece of its own, so a line of exactly the longest length is one piece.
    if (!ended && at_line_end()) {
      if (bytes[i] == '\r') ++i;
      piece += bytes[i++];
      ++line;
      ended = true;
    }
    size_t nul = piece.find('\0');
    // After a NUL nothing of the piece is shown, so nothing shown runs on.
    const bool continued = !ended && i < bytes.size() && nul == std::string::npos;
    std::string_view shown = nul == std::string::npos ? std::string_view(piece) : std::string_view(piece).substr(0, nul);
    if constexpr (std::is_invocable_v<F&, std::string_view, unsigned long, bool>)
      f(shown, this_line, continued);
    else
      f(shown, this_line);
  }
}
