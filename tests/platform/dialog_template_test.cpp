// The dialog template parser: every statement and option, and every malformed line refused
// with its line number.
#include <gtest/gtest.h>

#include "platform/window/dialog_template.h"

namespace {

using namespace win::detail;

// The sample mixes comments, an empty line, indentation, and both CRLF and LF line ends. Controls
// are kept in the order of their lines, so indexes 0 to 5 below run from NOTEBOOK to the last
// LTEXT; the comment and empty lines take up no index.
TEST(DialogTemplate, ReadsTheDialogAndItsControls) {
  const char* text =
      "# the main window\r\n"
      "DIALOG 100 \"Veltro Configuration\" 0 0 400 190 FRAME VISIBLE\r\n"
      "  NOTEBOOK 800 \"\" 0 0 390 188   # the notebook\n"
      "ENTRY 2411 \"C:\\CID\\X.RSP\" 10 -4 100 12 LIMIT=15 GROUP READONLY\n"
      "LTEXT -1 \"say \\\"hi\\\"\\nthere\" 1 2 3 4\n"
      "LISTBOX 7 \"\" 1 2 3 4 MULTIPLESEL HIDDEN DISABLED\n"
      "PUSHBUTTON 8 \"Help\" 1 2 3 4 HELP\n"
      "LTEXT 9 \"\" 1 2 3 4 STATUS\n"
      "\n"
      "END\n";
  DialogTemplate t;
  std::string err;
  // The fields are worth reading only after a successful parse, hence ASSERT; on failure the
  // parser's own message goes into the test output.
  ASSERT_TRUE(parse_dialog_template(text, t, &err)) << err;
  EXPECT_EQ(t.number, 100);
  EXPECT_EQ(t.title, "Veltro Configuration");
  EXPECT_TRUE(t.frame);
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(t.units.cx, 400);
  EXPECT_EQ(t.units.cy, 190);
  ASSERT_EQ(t.controls.size(), 6u);
  EXPECT_EQ(t.controls[0].kind, Kind::notebook);
  EXPECT_EQ(t.controls[0].id, 800);
  const ControlTemplate& e = t.controls[1];
  EXPECT_EQ(e.kind, Kind::entry);
  EXPECT_EQ(e.text, "C:\\CID\\X.RSP");  // a backslash before anything else is itself
  // A position may be negative, but a size may not: the table of refused lines has a cx of -1
  // turned down as a bad coordinate.
  EXPECT_EQ(e.units.y, -4);
  EXPECT_EQ(e.limit, 15);
  EXPECT_TRUE(e.group);
  EXPECT_TRUE(e.read_only);
  EXPECT_FALSE(e.disabled);
  // After C++ unescaping the template holds backslash-quote and backslash-n. The parser turns
  // these into a quote and a newline, while the backslashes in the ENTRY path above stay as they
  // are.
  EXPECT_EQ(t.controls[2].text, "say \"hi\"\nthere");
  // The id -1 passes here because the control is an LTEXT; an ENTRY with the same id is refused
  // below.
  EXPECT_EQ(t.controls[2].id, -1);
  EXPECT_TRUE(t.controls[3].multisel);
  EXPECT_TRUE(t.controls[3].hidden);
  EXPECT_TRUE(t.controls[3].disabled);
  EXPECT_EQ(t.controls[3].limit, 32);  // the default
  EXPECT_TRUE(t.controls[4].help);
  EXPECT_FALSE(t.controls[4].status);
  EXPECT_TRUE(t.controls[5].status);
}

TEST(DialogTemplate, EveryKindHasItsKeyword) {
  const std::pair<const char*, Kind> kinds[] = {
      {"LTEXT", Kind::ltext},           {"RTEXT", Kind::rtext},           {"CTEXT", Kind::ctext},
      {"GROUPBOX", Kind::groupbox},     {"ENTRY", Kind::entry},           {"PUSHBUTTON", Kind::pushbutton},
      {"DEFPUSHBUTTON", Kind::defpushbutton}, {"CHECKBOX", Kind::checkbox}, {"RADIOBUTTON", Kind::radiobutton},
      {"LISTBOX", Kind::listbox},       {"NOTEBOOK", Kind::notebook},     {"MLE", Kind::mle},
  };
  // The template is made anew for each keyword, so the count of one below cannot include a control
  // from an earlier round.
  for (auto [kw, kind] : kinds) {
    DialogTemplate t;
    std::string text = std::string("DIALOG 1 \"t\" 0 0 1 1\n") + kw + " 5 \"x\" 0 0 1 1\nEND\n";
    // Passing null for the error shows that a caller may do without the message.
    ASSERT_TRUE(parse_dialog_template(text, t, nullptr)) << kw;
    ASSERT_EQ(t.controls.size(), 1u);
    EXPECT_EQ(t.controls[0].kind, kind) << kw;
  }
}

// The whole message is compared, so a change of wording or numbering in the parser shows up here.
// Mistakes noticed at the end of the text carry the number of the last line read: 0 for an empty
// text, 1 for a lone DIALOG line without END.
TEST(DialogTemplate, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 0: no DIALOG statement"},
      {"# only a comment\n", "line 1: no DIALOG statement"},
      {"DIALOG 1 \"t\" 0 0 1 1\n", "line 1: missing END"},
      {"END\n", "line 1: END without DIALOG"},
      {"ENTRY 1 \"\" 0 0 1 1\n", "line 1: 'ENTRY' before DIALOG"},
      {"DIALOG 1 \"t\" 0 0 1\nEND\n", "line 1: DIALOG needs <number> \"<title>\" <x> <y> <cx> <cy>"},
      {"DIALOG x \"t\" 0 0 1 1\nEND\n", "line 1: bad dialog number 'x'"},
      {"DIALOG 0 \"t\" 0 0 1 1\nEND\n", "line 1: bad dialog number '0'"},
      {"DIALOG 1 t 0 0 1 1\nEND\n", "line 1: dialog title must be quoted"},
      {"DIALOG 1 \"t\" 0 0 -1 1\nEND\n", "line 1: bad coordinate '-1'"},
      {"DIALOG 1 \"t\" 0 0 1 99999\nEND\n", "line 1: bad coordinate '99999'"},
      {"DIALOG 1 \"t\" 0 0 1 1 BIG\nEND\n", "line 1: unknown dialog option 'BIG'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nDIALOG 2 \"u\" 0 0 1 1\nEND\n", "line 2: second DIALOG statement"},
      {"DIALOG 1 \"t\" 0 0 1 1\nSLIDER 2 \"\" 0 0 1 1\nEND\n", "line 2: unknown control kind 'SLIDER'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 \"\" 0 0 1\nEND\n", "line 2: ENTRY needs <id> \"<text>\" <x> <y> <cx> <cy>"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 0 \"\" 0 0 1 1\nEND\n", "line 2: bad control id '0'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 70000 \"\" 0 0 1 1\nEND\n", "line 2: bad control id '70000'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY -1 \"\" 0 0 1 1\nEND\n", "line 2: id -1 is only for static texts"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 x 0 0 1 1\nEND\n", "line 2: control text must be quoted"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 \"\" 0 0 1 1 LIMIT=x\nEND\n", "line 2: bad LIMIT 'LIMIT=x'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 \"\" 0 0 1 1 WIDE\nEND\n", "line 2: unknown option 'WIDE'"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 \"\" 0 0 1 1 STATUS\nEND\n", "line 2: STATUS is only for static texts"},
      {"DIALOG 1 \"t\" 0 0 1 1\nENTRY 2 \"\" 0 0 1 1 \"x\"\nEND\n", "line 2: unexpected text among the options"},
      {"DIALOG 1 \"t\" 0 0 1 1\nLTEXT 2 \"open 0 0 1 1\nEND\n", "line 2: unterminated text"},
      {"DIALOG 1 \"t\" 0 0 1 1\nLTEXT 2 \"a\"b 0 0 1 1\nEND\n", "line 2: text must be followed by a blank"},
      {"DIALOG 1 \"t\" 0 0 1 1\n\"LTEXT\" 2 \"\" 0 0 1 1\nEND\n", "line 2: statement must begin with a keyword"},
      {"DIALOG 1 \"t\" 0 0 1 1\nEND 1\n", "line 2: END takes nothing"},
      {"DIALOG 1 \"t\" 0 0 1 1\nEND\nLTEXT -1 \"\" 0 0 1 1\n", "line 3: text after END"},
  };
  for (const Case& c : cases) {
    DialogTemplate t;
    std::string err;
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch; the text is printed
    // because the cases have no names.
    EXPECT_FALSE(parse_dialog_template(c.text, t, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

// Number 91999 must not be registered before this test runs, since the first lookup expects null.
TEST(DialogTemplate, RegisteredTextsAreFoundByNumber) {
  EXPECT_EQ(find_template_text(91999), nullptr);
  win::register_template(91999, "DIALOG 91999 \"t\" 0 0 1 1\nEND\n");
  const std::string* t = find_template_text(91999);
  ASSERT_NE(t, nullptr);
  // "DIALOG 91999" is 12 characters long: six letters, a blank and five digits.
  EXPECT_EQ(t->substr(0, 12), "DIALOG 91999");
}

}  // namespace
