// libFuzzer target for the unified diff and the JSON strings of a check report. The input is
// two texts, split at the first NUL (no NUL: the second text is the first with its lines
// shuffled by the input's own bytes); any broken property aborts.
//
// Properties:
//  - the hunks, applied to the old text with every context and removed line checked, give the
//    new text; equal texts give no hunks, and otherwise the diff names both sides;
//  - every hunk header counts the lines its body has for each side;
//  - a text as a JSON string reads back (a reader of our own that refuses what is not JSON)
//    with each valid UTF-8 sequence as it is and every other byte as its Latin-1 letter.
#include <string>
#include <string_view>
#include <vector>

#include "admin/diff.h"
#include "admin/json.h"
#include "fuzz_support.h"
#include "support/json_value.h"
#include "support/unified_patch.h"

namespace {

using fuzz::check;

// Lines of `text` moved about by the bytes of `seed`, with some dropped and some doubled:
// texts that are close to one another, as a run's edits are.
std::string shuffled(std::string_view text, std::string_view seed) {
  std::vector<std::string> lines = testsupport::diff_lines_of(text);
  for (size_t i = 0; i < seed.size() && !lines.empty(); ++i) {
    const unsigned char c = static_cast<unsigned char>(seed[i]);
    const size_t at = c % lines.size();
    switch (c % 4) {
      case 0: lines.erase(lines.begin() + static_cast<long>(at)); break;
      case 1: lines.insert(lines.begin() + static_cast<long>(at), lines[(at * 7) % lines.size()]); break;
      case 2: std::swap(lines[at], lines[(at + 1) % lines.size()]); break;
      default: lines[at] = "CHANGED " + std::to_string(c) + "\r\n"; break;
    }
  }
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

void check_headers(const std::string& hunks) {
  const std::vector<std::string> lines = testsupport::diff_lines_of(hunks);
  size_t k = 0;
  while (k < lines.size()) {
    check(lines[k].rfind("@@ -", 0) == 0, "a hunk starts with its header");
    unsigned long a = 0, b = 1, c = 0, d = 1;
    const std::string& h = lines[k];
    if (std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu,%lu @@", &a, &b, &c, &d) != 4) {
      b = d = 1;
      if (std::sscanf(h.c_str(), "@@ -%lu +%lu,%lu @@", &a, &c, &d) != 3 &&
          std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu @@", &a, &b, &c) != 3)
        check(std::sscanf(h.c_str(), "@@ -%lu +%lu @@", &a, &c) == 2, "a header is well formed");
    }
    unsigned long old_lines = 0, new_lines = 0;
    for (++k; k < lines.size() && lines[k].rfind("@@ ", 0) != 0; ++k) {
      const char m = lines[k][0];
      if (m == '\\') continue;
      check(m == ' ' || m == '-' || m == '+', "a hunk line starts with its mark");
      if (m != '+') ++old_lines;
      if (m != '-') ++new_lines;
    }
    check(old_lines == b && new_lines == d, "a header counts its lines");
  }
}

std::string latin1_or_utf8(std::string_view s) {
  // What a JSON reader gets back: the shortest valid sequences as they are, other bytes as
  // their Latin-1 letters. A sequence is valid when json_string passes it unescaped.
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += s[i++];
      continue;
    }
    size_t len = 0;
    for (size_t l = 2; l <= 4 && i + l <= s.size() && len == 0; ++l) {
      std::string_view seq = s.substr(i, l);
      if (dv::admin::json_string(seq) == "\"" + std::string(seq) + "\"") len = l;
    }
    if (len) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string before(input.substr(0, nul));
  const std::string after = nul == std::string_view::npos ? shuffled(before, input) : std::string(input.substr(nul + 1));

  const std::string hunks = dv::admin::unified_hunks(before, after);
  check(hunks.empty() == (before == after), "equal texts and only they give no hunks");
  check(testsupport::apply_unified(before, hunks) == after, "the hunks applied give the new text");
  check_headers(hunks);
  const std::string file = dv::admin::unified_diff("C:\\F", before, after);
  check(file.empty() || file.rfind("--- C:\\F\n+++ C:\\F\n", 0) == 0, "the diff names both sides");
  check(testsupport::apply_unified(before, file) == after, "the file's diff applied gives the new text");

  auto back = testsupport::parse_json(dv::admin::json_string(input));
  check(back && back->is_string(), "a JSON string reads back as one");
  check(back->get<std::string>() == latin1_or_utf8(input), "a JSON string gives the bytes or their Latin-1 letters");
  return 0;
}
