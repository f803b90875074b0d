#include "admin/diagnostics.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "resources/message.h"
#include "response/cidread.h"
#include "text/ascii.h"

namespace dv::admin {
namespace {

using std::string_view;
const res::Message<unsigned long> kLongLine{4400};  // "The line is longer than %lu characters: ..."
constexpr int kNulInLine = 4401;
const res::Message<string_view> kDropped{4402};  // "\"%s\" after the value is not used."
const res::Message<string_view> kReadAsNo{4403};  // "The value \"%s\" is read as NO: ..."
constexpr int kMissingYesNo = 4404;
const res::Message<string_view, string_view> kOtherComponent{4405};  // "This is a line of %s ...: a %s run ..."
const res::Message<string_view, string_view, string_view> kDidYouMean{4406};  // "%s is not a keyword of %s ..."

// The installation procedure's keywords, which every response file carries and no reader reads.
constexpr std::array<string_view, 8> kInstallerKeywords = {
    "FILE", "WORK", "CFGUPDATE", "OVERWRITE", "SAVEBACKUP", "DELETEBACKUP", "IGNOREPREREQERRORS", "COMP"};

// The readers' tables by their names, with the name of their component in the diagnostics.
struct Known {
  string_view component;
  int title;
};
constexpr std::array<Known, 4> kKnown = {{{"Quillet", 4407}, {"SnaGateway", 4408}, {"Devar", 4409}, {"Morvel", 4410}}};

std::string title_of(string_view component) {
  for (const Known& k : kKnown)
    if (k.component == component) return res::load_string(k.title);
  return std::string(component);
}

// Words the reader takes from a whole-rest line before it drops the rest: the node lines take
// four words, each ended by one blank or backslash; the port-mode line one "port.mode" word.
// Other rest rows read numbers and tell themselves what they leave unused.
std::optional<size_t> rest_words(string_view keyword) {
  if (ascii::equal_ignoring_case(keyword, "QuilletLocalNode") || ascii::equal_ignoring_case(keyword, "QuilletRemoteNode"))
    return 4;
  if (ascii::equal_ignoring_case(keyword, "QuilletPortMode")) return 1;
  return std::nullopt;
}

string_view trim_blanks(string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// What follows the value the reader takes from `rest` (the line after keyword and separator).
std::string after_value(const CidKeyword& row, string_view rest) {
  size_t e = 0;
  switch (row.rule) {
    case CidRule::word:
    case CidRule::yes_no:
      while (e < rest.size() && rest[e] != ' ') ++e;
      break;
    case CidRule::token: {
      while (e < rest.size() && (rest[e] == ' ' || rest[e] == '=')) ++e;
      while (e < rest.size() && rest[e] != ' ' && rest[e] != '=') ++e;
      break;
    }
    case CidRule::digit:
      e = rest.empty() ? 0 : 1;
      break;
    case CidRule::rest: {
      std::optional<size_t> words = rest_words(row.keyword);
      if (!words) return {};
      const bool node = *words == 4;
      for (size_t w = 0; w < *words && e < rest.size(); ++w) {
        while (e < rest.size() && rest[e] != ' ' && !(node && rest[e] == '\\')) ++e;
        if (e < rest.size()) ++e;  // the one blank or backslash that ends the word
      }
      break;
    }
  }
  return std::string(trim_blanks(rest.substr(std::min(e, rest.size()))));
}

const CidKeyword* matching_row(const CidTable& table, string_view line) {
  for (const CidKeyword& row : table.rows)
    if (ascii::starts_with_ignoring_case(line, row.keyword)) return &row;
  return nullptr;
}

// The line after the keyword and the separator (one blank, one "=", one blank, each if there).
string_view value_part(string_view line, const CidKeyword& row) {
  string_view rest = line.substr(row.keyword.size());
  for (char c : {' ', '=', ' '})
    if (!rest.empty() && rest.front() == c) rest.remove_prefix(1);
  return rest;
}

// Tells what it finds through `sink`, line by line in file order.
class Looker {
 public:
  Looker(const CidTable& table, string_view file, const DiagnosticSink& sink)
      : table_(table), file_(file), sink_(sink) {}

  void piece(string_view raw, unsigned long line) {
    if (line == last_line_) {
      // The reader took the first characters as one line and takes these as another.
      if (!told_long_) {
        told_long_ = true;
        add(line, keyword_, kLongLine.format(static_cast<unsigned long>(kCidPieceChars)));
      }
      return;
    }
    last_line_ = line;
    told_long_ = false;
    keyword_.clear();
    const std::string norm = cid_normalize(raw);
    if (norm.empty()) return;
    if (const CidKeyword* row = matching_row(table_, norm)) {
      keyword_ = norm.substr(0, row->keyword.size());
      string_view rest = value_part(norm, *row);
      if (row->rule == CidRule::yes_no) {
        string_view word = rest.substr(0, rest.find(' '));
        if (word.empty()) add(line, keyword_, res::load_string(kMissingYesNo));
        else if (ascii::upper(word.front()) != 'Y' && ascii::upper(word.front()) != 'N')
          add(line, keyword_, kReadAsNo.format(word));
      }
      if (std::string dropped = after_value(*row, rest); !dropped.empty()) add(line, keyword_, kDropped.format(dropped));
      return;
    }
    const std::string word = norm.substr(0, norm.find_first_of(" ="));
    for (string_view k : kInstallerKeywords)
      if (ascii::equal_ignoring_case(word, k)) return;
    for (const Known& k : kKnown) {
      const CidTable* other = find_cid_table(k.component);
      if (other == nullptr || other->rows.data() == table_.rows.data()) continue;
      if (const CidKeyword* row = matching_row(*other, norm)) {
        add(line, norm.substr(0, row->keyword.size()),
            kOtherComponent.format(title_of(k.component), title_of(table_.component)));
        return;
      }
    }
    if (const CidKeyword* near = nearest(word))
      add(line, word, kDidYouMean.format(word, title_of(table_.component), near->keyword));
  }

  // A NUL ends what the reader sees of a line; what follows it on the line is lost. Told after
  // the rest of that line, before the next line is looked at.
  void nul_in(unsigned long line) { add(line, keyword_, res::load_string(kNulInLine)); }

 private:
  void add(unsigned long line, string_view keyword, std::string message) {
    sink_(Diagnostic{std::string(file_), line, std::string(keyword), std::move(message)});
  }

  // The keyword closest to `word`, when it is close enough to be what was meant: at most one
  // slip in five letters, and never more than three.
  const CidKeyword* nearest(string_view word) const {
    if (word.size() < 3) return nullptr;
    const CidKeyword* best = nullptr;
    size_t best_distance = 0;
    for (const CidKeyword& row : table_.rows) {
      size_t limit = std::clamp<size_t>(row.keyword.size() / 5, 1, 3);
      // Lengths further apart than the limit are further apart in any case.
      if (word.size() > row.keyword.size() + limit || row.keyword.size() > word.size() + limit) continue;
      size_t d = word_distance(word, row.keyword);
      if (d <= limit && (best == nullptr || d < best_distance)) best = &row, best_distance = d;
    }
    return best;
  }

  const CidTable& table_;
  string_view file_;
  const DiagnosticSink& sink_;
  unsigned long last_line_ = 0;
  std::string keyword_;     // of the line being looked at, as it spells it ("" for none)
  bool told_long_ = false;  // that line is longer than one piece, and that was told
};

// The lines (1-based) on which something other than blanks follows a NUL, in order.
std::vector<unsigned long> lines_with_text_after_nul(string_view bytes) {
  std::vector<unsigned long> out;
  unsigned long line = 1;
  for (size_t i = 0; i < bytes.size();) {
    size_t end = bytes.find('\n', i);
    if (end == string_view::npos) end = bytes.size();
    string_view text = bytes.substr(i, end - i);
    size_t nul = text.find('\0');
    if (nul != string_view::npos && text.find_first_not_of(std::string_view(" \t\r\0", 4), nul) != string_view::npos)
      out.push_back(line);
    i = end + 1;
    ++line;
  }
  return out;
}

}  // namespace

size_t word_distance(string_view a, string_view b) {
  // Optimal string alignment: three rows of the table are enough.
  const size_t n = a.size(), m = b.size();
  std::vector<size_t> two(m + 1), one(m + 1), row(m + 1);
  for (size_t j = 0; j <= m; ++j) one[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    row[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const bool same = ascii::upper(a[i - 1]) == ascii::upper(b[j - 1]);
      row[j] = std::min({one[j] + 1, row[j - 1] + 1, one[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && ascii::upper(a[i - 1]) == ascii::upper(b[j - 2]) &&
          ascii::upper(a[i - 2]) == ascii::upper(b[j - 1]))
        row[j] = std::min(row[j], two[j - 2] + 1);
    }
    two.swap(one);
    one.swap(row);
  }
  return one[m];
}

Diagnostic diagnostic_from_note(string_view file, const RunNote& n) {
  Diagnostic d{std::string(file), n.line, {}, n.text};
  const std::string line_prefix = std::string(file) + ", line " + std::to_string(n.line) + ": ";
  const std::string file_prefix = std::string(file) + ": ";
  string_view text = n.text;
  if (n.line > 0 && text.starts_with(line_prefix)) {
    text.remove_prefix(line_prefix.size());
    size_t blank = text.find(' ');
    d.keyword = std::string(text.substr(0, blank));
    d.message = blank == string_view::npos ? std::string() : std::string(text.substr(blank + 1));
  } else if (text.starts_with(file_prefix)) {
    d.message = std::string(text.substr(file_prefix.size()));
  }
  return d;
}

void look_over_response_file(string_view component, string_view file, string_view bytes, const DiagnosticSink& sink) {
  const CidTable* table = find_cid_table(component);
  if (table == nullptr) return;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // as the reader does
  const std::vector<unsigned long> nul_lines = lines_with_text_after_nul(bytes);
  auto nul = nul_lines.begin();
  Looker look(*table, file, sink);
  // Each line's NUL is told once the line's last piece was looked at.
  auto nuls_before = [&](unsigned long line) {
    for (; nul != nul_lines.end() && *nul < line; ++nul) look.nul_in(*nul);
  };
  cid_for_each_piece(bytes, [&](string_view piece, unsigned long line) {
    nuls_before(line);
    look.piece(piece, line);
  });
  nuls_before(static_cast<unsigned long>(-1));
}

std::vector<Diagnostic> look_over_response_file(string_view component, string_view file, string_view bytes) {
  std::vector<Diagnostic> found;
  look_over_response_file(component, file, bytes, [&](Diagnostic d) { found.push_back(std::move(d)); });
  return found;
}

std::string diagnostic_text(const Diagnostic& d) {
  if (d.file.empty()) return "devadodu: " + d.message;
  if (d.line == 0) return d.file + ": " + d.message;
  return d.file + ":" + std::to_string(d.line) + ": " + d.keyword + ": " + d.message;
}

std::span<const std::string_view> installer_keywords() { return kInstallerKeywords; }

}  // namespace dv::admin
