// Parser of the dialog template format (see platform/window.h). Written for hostile input:
// every malformed line is an error with its line number, never a crash.
#include "platform/window/dialog_template.h"

#include <charconv>
#include <map>

#include "resources/embedded.h"
#include "text/ascii.h"

namespace win::detail {
namespace {

// One keyword of the format and the control kind it makes. Names are compared exactly, case
// included, so "ltext" is an unknown control kind.
struct Kw {
  std::string_view name;
  Kind kind;
};
constexpr Kw kKinds[] = {
    {"LTEXT", Kind::ltext},         {"RTEXT", Kind::rtext},     {"CTEXT", Kind::ctext},
    {"GROUPBOX", Kind::groupbox},   {"ENTRY", Kind::entry},     {"PUSHBUTTON", Kind::pushbutton},
    {"DEFPUSHBUTTON", Kind::defpushbutton}, {"CHECKBOX", Kind::checkbox},
    {"RADIOBUTTON", Kind::radiobutton}, {"LISTBOX", Kind::listbox}, {"NOTEBOOK", Kind::notebook},
    {"MLE", Kind::mle},
};

// Splits a statement into tokens; a quoted token keeps its quotes off and marks itself.
struct Token {
  std::string text;
  bool quoted = false;
};

// Walks the line once and appends to `out`. A blank or comment-only line succeeds with no tokens;
// on failure `err` is set and `out` may hold the tokens before the bad one.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& err) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') { ++i; continue; }
    // Seen only where a token would begin: inside quotes or in the middle of a bare word, as in
    // A#1, the sign is ordinary text.
    if (c == '#') break;  // comment to the end of the line
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '"') { closed = true; ++i; break; }
        // Only \" \\ and \n are escapes: texts hold workstation paths such as C:\CID.
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == 'n')) {
          // The backslash is dropped and the next character taken, so "C:\\new" is needed for a
          // path whose folder begins with n, while "C:\CID" keeps its single backslash.
          t.text += line[i + 1] == 'n' ? '\n' : line[i + 1];
          i += 2;
          continue;
        }
        t.text += d;
        ++i;
      }
      if (!closed) { err = "unterminated text"; return false; }
      // Without this check "OK"GROUP would be read as a text followed by an option.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') { err = "text must be followed by a blank"; return false; }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

// The whole token must be a number in lo..hi: "12x", "+5" and a quoted "12" all fail. `v` may be
// written even when the range check fails, so use it only after true.
bool to_int(const Token& t, int lo, int hi, int& v) {
  if (t.quoted || t.text.empty()) return false;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e && v >= lo && v <= hi;
}

// Reads four tokens from `at` on without checking that they exist; both callers first make sure of
// seven tokens and pass 3. `r` is left alone on failure.
bool rect_of(const std::vector<Token>& tk, size_t at, Rect& r, std::string& err) {
  int v[4];
  // The first two numbers are the position and may be negative; the last two are the size and
  // start at 0.
  for (int k = 0; k < 4; ++k)
    if (!to_int(tk[at + k], k < 2 ? -32768 : 0, 32767, v[k])) {
      err = "bad coordinate '" + tk[at + k].text + "'";
      return false;
    }
  r = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// `out` is cleared first and filled as lines are read, so after a failure it holds a partial
// template and must not be used. `error` may be null.
bool parse_dialog_template(std::string_view text, DialogTemplate& out, std::string* error) {
  out = DialogTemplate{};
  // Moves only forward: DIALOG leads to `inside`, END to `after`. Blank and comment lines are
  // skipped before the state is looked at, so they may stand anywhere, even after END.
  enum { before, inside, after } state = before;
  int line_no = 0;
  std::string err;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const std::string_view line = ascii::take_line(text);
    ++line_no;
    std::vector<Token> tk;
    if (!tokenize(line, tk, err)) return fail(err);
    // Past this point tk[0] exists.
    if (tk.empty()) continue;
    // A quoted "END" is a text, not the keyword.
    if (tk[0].quoted) return fail("statement must begin with a keyword");
    const std::string& kw = tk[0].text;
    if (state == after) return fail("text after END");
    if (kw == "DIALOG") {
      if (state != before) return fail("second DIALOG statement");
      // Keyword, number, title and four coordinates make seven tokens; the count is checked before
      // tk[1] to tk[6] are read. Options therefore start at index 7.
      if (tk.size() < 7) return fail("DIALOG needs <number> \"<title>\" <x> <y> <cx> <cy>");
      if (!to_int(tk[1], 1, 0x7FFFFFFF, out.number)) return fail("bad dialog number '" + tk[1].text + "'");
      if (!tk[2].quoted) return fail("dialog title must be quoted");
      out.title = tk[2].text;
      if (!rect_of(tk, 3, out.units, err)) return fail(err);
      for (size_t k = 7; k < tk.size(); ++k) {
        if (tk[k].text == "FRAME" && !tk[k].quoted) out.frame = true;
        else if (tk[k].text == "VISIBLE" && !tk[k].quoted) out.visible = true;
        else return fail("unknown dialog option '" + tk[k].text + "'");
      }
      state = inside;
      continue;
    }
    if (kw == "END") {
      if (state != inside) return fail("END without DIALOG");
      if (tk.size() != 1) return fail("END takes nothing");
      state = after;
      continue;
    }
    if (state != inside) return fail("'" + kw + "' before DIALOG");
    const Kw* kind = nullptr;
    for (const auto& k : kKinds)
      if (k.name == kw) kind = &k;
    if (!kind) return fail("unknown control kind '" + kw + "'");
    if (tk.size() < 7) return fail(kw + " needs <id> \"<text>\" <x> <y> <cx> <cy>");
    ControlTemplate c;
    c.kind = kind->kind;
    // Accepts -1 and 1 to 65535. The test for 0 comes second because `c.id` is known to be parsed
    // only once to_int has succeeded.
    if (!to_int(tk[1], -1, 0xFFFF, c.id) || c.id == 0) return fail("bad control id '" + tk[1].text + "'");
    if (c.id == -1 && c.kind != Kind::ltext && c.kind != Kind::rtext && c.kind != Kind::ctext && c.kind != Kind::groupbox)
      return fail("id -1 is only for static texts");
    if (!tk[2].quoted) return fail("control text must be quoted");
    c.text = tk[2].text;
    if (!rect_of(tk, 3, c.units, err)) return fail(err);
    for (size_t k = 7; k < tk.size(); ++k) {
      const std::string& o = tk[k].text;
      if (tk[k].quoted) return fail("unexpected text among the options");
      if (o == "GROUP") c.group = true;
      else if (o == "DISABLED") c.disabled = true;
      else if (o == "HIDDEN") c.hidden = true;
      else if (o == "READONLY") c.read_only = true;
      else if (o == "MULTIPLESEL") c.multisel = true;
      else if (o == "HELP") c.help = true;
      else if (o == "STATUS") {
        if (c.kind != Kind::ltext && c.kind != Kind::rtext && c.kind != Kind::ctext)
          return fail("STATUS is only for static texts");
        c.status = true;
      } else if (o.rfind("LIMIT=", 0) == 0) {
        // "LIMIT=8" leaves "8", wrapped as an unquoted token so that to_int can check it; "LIMIT="
        // and "LIMIT=-1" are refused. Without the option the limit stays at the default of
        // ControlTemplate.
        Token n{o.substr(6), false};
        if (!to_int(n, 0, 32767, c.limit)) return fail("bad LIMIT '" + o + "'");
      } else return fail("unknown option '" + o + "'");
    }
    out.controls.push_back(std::move(c));
  }
  // The text has run out, so the state tells what is absent; the error carries the number of the
  // last line read.
  if (state == before) return fail("no DIALOG statement");
  if (state == inside) return fail("missing END");
  return true;
}

namespace {
// A static inside the function is made on first use, so templates can be registered even while
// other globals are still being initialised.
std::map<int, std::string>& registered() {
  static std::map<int, std::string> m;
  return m;
}
}  // namespace

// Registered texts win over embedded ones, so tests can replace a template.
const std::string* find_template_text(int id) {
  auto& reg = registered();
  if (auto it = reg.find(id); it != reg.end()) return &it->second;
  std::string name = "dialogs/" + std::to_string(id) + ".dlg";
  // An embedded text is copied into the registry on its first lookup and found there afterwards.
  // Map nodes do not move, so the pointer returned stays good when other templates are added.
  for (const auto& f : dv::res::embedded_files())
    if (f.name == name) return &reg.emplace(id, std::string(f.data)).first->second;
  return nullptr;
}

}  // namespace win::detail

// Assigns in place, so it also replaces an embedded text already copied by find_template_text, and
// a pointer handed out earlier for this number then shows the new text.
void win::register_template(int template_id, std::string_view text) {
  win::detail::registered()[template_id] = std::string(text);
}
