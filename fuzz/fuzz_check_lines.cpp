// libFuzzer target for the look a check takes over a response file's lines, with every
// reader's table. The input is a response file; any broken property aborts.
//
// Properties:
//  - every diagnostic names the file and a line of it (the lines the reader counts), and says
//    something;
//  - a diagnostic's keyword is the start of its line's first piece, as the line spells it
//    (blanks before it aside), when it has one;
//  - the look is a function of the text: the same text gives the same diagnostics.
#include <string>
#include <string_view>
#include <vector>

#include "admin/diagnostics.h"
#include "fuzz_support.h"
#include "response/cidread.h"
#include "text/ascii.h"

namespace {

using fuzz::check;

bool same(const std::vector<dv::admin::Diagnostic>& a, const std::vector<dv::admin::Diagnostic>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].line != b[i].line || a[i].keyword != b[i].keyword || a[i].message != b[i].message) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The lines as the reader counts them, each with its first piece normalised.
  std::vector<std::string> first_pieces;
  dv::cid_for_each_piece(text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text,
                         [&](std::string_view piece, unsigned long line) {
                           if (line > first_pieces.size()) first_pieces.resize(line);
                           if (first_pieces[line - 1].empty()) first_pieces[line - 1] = dv::cid_normalize(piece);
                         });
  unsigned long lines = 1;
  for (char c : text) lines += c == '\n';
  for (const char* component : {"Quillet", "SnaGateway", "Devar", "Morvel"}) {
    const auto found = dv::admin::look_over_response_file(component, "C:\\F.RSP", text);
    check(same(found, dv::admin::look_over_response_file(component, "C:\\F.RSP", text)), "the same text, the same look");
    for (const auto& d : found) {
      check(d.file == "C:\\F.RSP", "a diagnostic names the file");
      check(d.line >= 1 && d.line <= lines, "a diagnostic names a line of the file");
      check(!d.message.empty(), "a diagnostic says something");
      if (!d.keyword.empty() && d.line <= first_pieces.size())
        check(ascii::starts_with_ignoring_case(first_pieces[d.line - 1], d.keyword),
              "the keyword begins its line");
    }
  }
  return 0;
}
