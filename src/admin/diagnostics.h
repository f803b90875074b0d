#pragma once
// What a check says about a response file: the notes the unattended run told (values not used,
// a file that cannot be read), and what a look over the file's own lines finds (text the reader
// drops, lines of another component, keywords that are close to one but not one).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "response/unattended.h"

namespace dv::admin {

struct Diagnostic {
  std::string file;        // the response file as named on the command line ("" for the run)
  unsigned long line = 0;  // 0: the file as a whole
  std::string keyword;     // as the line spells it ("" for the file as a whole)
  std::string message;
};

// One note of the run as a diagnostic: a note that begins with "<file>, line <n>: <keyword> "
// gives its line and keyword and the rest as the message; "<file>: " begins one about the whole
// file.
Diagnostic diagnostic_from_note(std::string_view file, const RunNote& note);

using DiagnosticSink = std::function<void(Diagnostic)>;

// The look over the lines of a response file of `component` (the reader's table name:
// "Quillet", "SnaGateway", "Devar", "Morvel"), as the reader splits and matches them: each
// finding goes to `sink` as it is made, in the order of the lines (and on one line in the
// order found), so that a long file's findings need not be held.
void look_over_response_file(std::string_view component, std::string_view file, std::string_view bytes,
                             const DiagnosticSink& sink);
// The same, all of them.
std::vector<Diagnostic> look_over_response_file(std::string_view component, std::string_view file,
                                                std::string_view bytes);

// The installation procedure's keywords, which every response file carries and the look over
// a file passes by without a word.
std::span<const std::string_view> installer_keywords();

// "file:line: keyword: message", "file: message" for the whole file, "devadodu: message" for
// the run.
std::string diagnostic_text(const Diagnostic& d);

// Edit distance (insertions, deletions, substitutions and swaps of neighbours) between two
// words, case ignored.
size_t word_distance(std::string_view a, std::string_view b);

}  // namespace dv::admin
