// libFuzzer target for the response-file reader, with the "Devar" table (the SNA over TCP/IP
// keywords). The input is a response file. It is read from memory and, for some inputs,
// from a file of a scratch workstation; any broken property aborts.
//
// Properties:
//  - the pieces are at most kCidPieceChars long and hold no NUL; without NUL bytes in the
//    input they are the input with each CR LF made an LF, and each carries the line it
//    starts on;
//  - a normalised piece has no leading blank and no white space but single blanks, and
//    normalising it again changes nothing;
//  - every setting holds at most its field width, upper case, without blanks; the critical
//    workstation setting is "YES" or "NO"; a setting no line gave keeps its default;
//  - a setting's note names a line of the file and the setting's keyword, and its word is
//    the setting's value (cut to the width when it was longer, and marked so);
//  - reading is a function of the text: the same text gives the same settings and notes,
//    read from memory or from a file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "shell/sections.h"
#include "sip/sipcid.h"
#include "response/cidread.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"

namespace {

using fuzz::check;
using fuzz::fail;

std::string g_host_file;  // host path of C:\FUZZ.RSP

struct Read {
  dv::SipSettings settings;
  std::array<dv::DevarNote, dv::sip_var_count> notes;
};

bool operator==(const dv::DevarNote& a, const dv::DevarNote& b) {
  return a.line_no == b.line_no && a.cut == b.cut && a.word == b.word && a.keyword == b.keyword;
}
bool same(const Read& a, const Read& b) {
  for (int v = 0; v < dv::sip_var_count; ++v) {
    const auto var = static_cast<dv::SipVar>(v);
    if (dv::sip_field(a.settings, var) != dv::sip_field(b.settings, var) || !(a.notes[v] == b.notes[v])) return false;
  }
  return true;
}

// Reads `text` on fresh defaults, from memory or through ReadCidFile.
Read read(std::string_view text, bool from_file) {
  dv::init_sip_data();
  if (from_file) {
    fuzz::write_host(g_host_file, text);
    check(dv::ReadCidFile("Devar", "C:\\FUZZ.RSP") == files::FileError::none, "ReadCidFile result");
  } else {
    const dv::CidTable* table = dv::find_cid_table("Devar");
    check(table != nullptr, "no Devar table");
    table->begin("C:\\FUZZ.RSP");
    dv::cid_apply_text(*table, text);
  }
  return {*dv::sip_data, dv::devar_notes()};
}

void check_pieces(std::string_view text) {
  std::string joined;
  unsigned long joined_lines = 1;  // 1 + the line feeds in `joined`
  const bool has_nul = text.find('\0') != std::string_view::npos;
  unsigned long last_line = 0;
  dv::cid_for_each_piece(text, [&](std::string_view piece, unsigned long line) {
    check(piece.size() <= dv::kCidPieceChars, "piece too long");
    check(piece.find('\0') == std::string_view::npos, "NUL in a piece");
    check(line >= 1 && line >= last_line, "line numbers go back");
    last_line = line;
    if (!has_nul) {
      check(line == joined_lines, "piece carries the wrong line");
      joined += piece;
      joined_lines += static_cast<unsigned long>(std::count(piece.begin(), piece.end(), '\n'));
    }
    const std::string n = dv::cid_normalize(piece);
    check(n.empty() || n.front() != ' ', "normalised piece starts with a blank");
    check(n.find("  ") == std::string::npos, "two blanks in a normalised piece");
    check(n.find_first_of("\t\r\n") == std::string::npos, "white space other than a blank");
    check(dv::cid_normalize(n) == n, "normalising is not idempotent");
  });
  if (has_nul) return;
  std::string want;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) want += text[i];
  check(joined == want, "the pieces are not the text");
}

void check_settings(const Read& r, std::string_view text) {
  const unsigned long lines = 1 + static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n'));
  for (const dv::SipStatement& st : dv::sip_statements()) {
    const dv::SipField& row = dv::sip_field_row(st.var);
    const std::string& value = dv::sip_field(r.settings, st.var);
    const dv::DevarNote& note = r.notes[st.var];
    check(value.size() <= row.max_chars, "value longer than its field");
    check(value.find(' ') == std::string::npos, "blank in a value");
    check(std::none_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
          "lower-case letter in a value");
    if (st.var == dv::sip_critical_ws) check(value == "YES" || value == "NO", "critical workstation not YES or NO");
    if (note.line_no == 0) {
      check(value == row.default_value, "a setting no line gave lost its default");
      continue;
    }
    check(note.line_no <= lines, "note names a line past the end");
    check(note.keyword == dv::devar_keyword(st.var), "note names another keyword");
    if (st.var == dv::sip_critical_ws) {
      check(value == (!note.word.empty() && note.word.front() == 'Y' ? "YES" : "NO"), "critical workstation word");
    } else {
      check(note.cut == (note.word.size() > row.max_chars), "cut mark");
      check(value == note.word.substr(0, row.max_chars), "value is not the note's word");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_host_file = fuzz::start_workstation() + "/FUZZ.RSP";
  dv::shell::reset_program_state();  // the reader's tables are the components' own
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_pieces(text);
  const Read first = read(text, false);
  check_settings(first, text);
  check(same(read(text, false), first), "the same text read twice differs");
  if (size % 4 == 0) check(same(read(text, true), first), "the file reads differently from memory");
  return 0;
}
