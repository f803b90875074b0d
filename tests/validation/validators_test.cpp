// Value validators: tables of text -> verdict (result, message, its number, selection,
// insert mode); and the refusal shown on a real field of a test page, so that status lines,
// selections and focus are the program's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pages_fixture.h"
#include "platform/window/records.h"
#include "resources/strings.h"
#include "validation/validators.h"

namespace {

using vt::PagesTest;

// 0 is a real selection start, so "none" has to be negative. The same value marks a message that
// takes no number.
constexpr int kNone = -1;  // the case leaves the selection alone

// The defaults describe an accepted text, so a table row writes {} for a pass. A refusal gives the
// members in order: {false, 1107, 223, 0, 3} is message 1107 with 223 put in, characters 0 to 3
// selected and overwrite mode kept.
struct Expect {
  bool ok = true;
  int message = 0;
  int arg = kNone;  // number inserted at "%.0i"
  // The end is exclusive: 2 and 3 select the x of "1.x.3.4". Equal values are a bare caret, as 5
  // and 5 after "1.2.3".
  int sel_start = kNone, sel_end = kNone;
  bool insert_mode = false;
};

// The expected text comes from the same string table as the verdict's, so the tables pin message
// numbers and inserted values, not wording. The wording is pinned by the tests that compare with a
// literal.
std::string message_text(const Expect& e) {
  const std::string& raw = dv::res::load_string(e.message);
  return e.arg == kNone ? raw : dv::res::format(raw, e.arg);
}

// The quotes keep an empty text or trailing blanks visible in a failure trace.
std::string show_case(const std::string& a, const std::string& b) { return "\"" + a + "\" / \"" + b + "\""; }

// The verdict of one case, field by field.
void check_verdict(const dv::Verdict& v, const Expect& e, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(static_cast<bool>(v), e.ok);
  // An accepted text must carry no message and no text. Its selection and insert mode are not
  // looked at, so a row cannot state anything about them.
  if (e.ok) {
    EXPECT_EQ(v.message, 0);
    EXPECT_EQ(v.text(), "");
    return;
  }
  EXPECT_EQ(v.message, e.message);
  EXPECT_EQ(v.text(), message_text(e));
  EXPECT_EQ(v.sel_start, e.sel_start);
  // Without a selection start the end must be absent too, whatever the row says, so a row without
  // a selection need not spell out both.
  EXPECT_EQ(v.sel_end, e.sel_start == kNone ? kNone : e.sel_end);
  EXPECT_EQ(v.insert_mode, e.insert_mode);
}

class Validators : public PagesTest {
 protected:
  // The field holds the text being checked, as it does when a page checks its fields; the
  // caret starts after the first character and overwrite mode is on, so that both the
  // selections and the switch to insert mode can be seen.
  void prepare(win::Window field, const std::string& text) {
    // The text goes in before the selection, whose offsets are bounded by it. The selection is
    // then read back instead of assumed, because position 1 does not exist in an empty text.
    win::set_text(field, text);
    win::set_selection(field, 1, 1);
    preset_ = win::get_selection(field);  // 0 for an empty text
    win::set_insert_mode(field, false);
    // Focus is parked on another field, local 2413, or local 2411 when 2413 is the field under
    // test. Finding the focus on the field afterwards then proves that the refusal moved it.
    win::set_focus(b.field(b.local, 2413) == field ? b.field(b.local, 2411) : b.field(b.local, 2413));
    // Cleared last, so that a text or beep caused by the focus change above is not taken for the
    // refusal's.
    b.clear_status();
    win::reset_beep_count();
  }

  // Reads the window's own record, which find must return: the field has to be a live window.
  bool insert_mode(win::Window field) { return win::detail::find(field)->insert_mode; }
  // The selection that prepare left, for cases where a refusal must not touch it.
  win::Selection preset_;
};

// ---- valid_ip_address --------------------------------------------------------------

struct IpCase {
  // The kind comes first in a row, while valid_ip_address takes the text first.
  std::string kind, text;
  Expect e;
};

// Defined above kIpCases because objects in one source file are initialized in order of
// definition, and the table copies these strings.
const std::string kIp(dv::kKindIpAddress), kNet(dv::kKindIpNetwork), kMask(dv::kKindSubnetMask);

// Addresses and networks use messages from 1101 on, masks those from 1201 on, except that a stray
// character is 1103 for both. The scan goes left to right, so the first fault decides. Surplus
// components are selected with their period: in "1.2.3.4.5" the fourth ends at 7 and ".5" runs
// from 7 to 9. A missing component puts the caret at the end with insert mode on. The values one
// past 32 and 64 bits would pass as 0 if the conversion wrapped.
const std::vector<IpCase> kIpCases = {
    {kIp, "10.67.1.5", {}},
    {kIp, "223.255.255.255", {}},
    {kIp, "010.001.000.9", {}},                       // leading zeros
    {kIp, "00000000000000000000010.1.1.1", {}},        // any number of digits
    {kMask, "255.255.255.0", {}},
    {kMask, "224.0.0.1", {}},                         // masks may begin up to 255
    {kIp, "", {false, 1101, kNone, kNone, kNone, true}},
    {kMask, "", {false, 1201, kNone, kNone, kNone, true}},
    {kIp, "a.1.1.1", {false, 1102, kNone, 0, 1}},
    {kMask, ".1.1.1", {false, 1202, kNone, 0, 1}},
    {kIp, "1.x.3.4", {false, 1103, kNone, 2, 3}},
    {kIp, "1.xy-z.3.4", {false, 1103, kNone, 2, 6}},  // up to the next digit or period
    {kIp, "1.2.3.4ab", {false, 1103, kNone, 7, 9}},   // ... or the end
    {kNet, "1.2 3.4", {false, 1103, kNone, 3, 4}},
    {kMask, "255.x.0.0", {false, 1103, kNone, 4, 5}},
    {kIp, "1..2.3", {false, 1104, kNone, 1, 3}},
    {kIp, "1...2", {false, 1104, kNone, 1, 4}},
    {kMask, "1..2.3", {false, 1203, kNone, 1, 3}},
    {kIp, "1..x.2", {false, 1104, kNone, 1, 3}},      // whichever fault comes first
    {kIp, "1.x..2", {false, 1103, kNone, 2, 3}},
    {kIp, "1.2.3", {false, 1105, kNone, 5, 5, true}},
    {kIp, "1.2.3.4.5", {false, 1105, kNone, 7, 9, true}},
    {kIp, "1.2.3.4.5.6", {false, 1105, kNone, 7, 11, true}},
    {kMask, "255255", {false, 1204, kNone, 6, 6, true}},
    {kIp, "1.2.3.", {false, 1106, kNone, 6, 6, true}},
    {kMask, "1.2.3.", {false, 1205, kNone, 6, 6, true}},
    {kIp, "224.0.0.1", {false, 1107, 223, 0, 3}},
    {kNet, "224.0.0.1", {false, 1107, 223, 0, 3}},
    {kIp, "4294967296.1.1.1", {false, 1107, 223, 0, 10}},  // no wrapping at 32 bits
    {kMask, "256.0.0.0", {false, 1206, 255, 0, 3}},
    {kIp, "1.0256.1.1", {false, 1108, kNone, 2, 6}},
    {kIp, "1.1.256.1", {false, 1108, kNone, 4, 7}},
    {kIp, "1.1.1.256", {false, 1108, kNone, 6, 9}},
    {kIp, "1.18446744073709551616.1.1", {false, 1108, kNone, 2, 22}},
    {kMask, "255.256.0.0", {false, 1207, kNone, 4, 7}},
    {kMask, "255.255.255.1000", {false, 1207, kNone, 12, 16}},
};

TEST(Verdicts, IpAddressTable) {
  for (const IpCase& c : kIpCases) check_verdict(dv::valid_ip_address(c.text, c.kind), c.e, show_case(c.kind, c.text));
}

// These compare with literal English, so a changed resource text or a placeholder left unfilled
// shows here, where the table check would follow the resource.
TEST(Verdicts, MessageTextsCarryTheirNumbers) {
  EXPECT_EQ(dv::valid_ip_address("224.0.0.1", dv::kKindIpAddress).text(),
            "IP addresses can't begin with a component larger than 223.");
  EXPECT_EQ(dv::valid_ip_address("256.0.0.0", dv::kKindSubnetMask).text(),
            "Subnet masks can't begin with a component larger than 255.");
  // A dotted mask with a stray character gets the plain character-set text.
  EXPECT_EQ(dv::valid_ip_address("255.x.0.0", dv::kKindSubnetMask).text(), "You can enter only 0-9 and . in this field.");
}

// ---- showing a refusal -------------------------------------------------------------

TEST_F(Validators, RefusalShownOnTheGivenPage) {
  struct Row {
    std::string text;
    bool on_page;   // the page is given
    int sel_start, sel_end;
    bool insert_mode;
  };
  // The field is on the remote page while prepare leaves the focus on the local one, so a refusal
  // has to carry the focus across pages.
  const win::Window field = b.field(b.remote, 2415);
  for (const Row& r : {Row{"1.2.3", true, 5, 5, true}, Row{"1.x.3.4", true, 2, 3, false}, Row{"1.2.3", false, 5, 5, true}}) {
    SCOPED_TRACE(r.text + (r.on_page ? " on the page" : " on no page"));
    prepare(field, r.text);
    const dv::Verdict v = dv::valid_ip_address(r.text, dv::kKindIpNetwork);
    dv::show_refusal(v, field, r.on_page ? b.remote : 0);
    // Comparing the joined text of all pages with the single message also proves that no other
    // page shows anything. With no page given, every line stays empty.
    EXPECT_EQ(b.all_status(), r.on_page ? v.text() : "");
    EXPECT_EQ(b.status(b.remote), r.on_page ? v.text() : "");
    EXPECT_EQ(win::focus_window(), field);
    EXPECT_EQ(win::get_selection(field).start, r.sel_start);
    EXPECT_EQ(win::get_selection(field).end, r.sel_end);
    EXPECT_EQ(insert_mode(field), r.insert_mode);
    EXPECT_EQ(win::beep_count(), 0) << "the caller beeps";
  }
  // A refusal without a selection leaves the field's own; without a field only the text.
  prepare(field, "");
  // An empty name is refused without a selection: the focus moves and the text appears, but the
  // caret stays where prepare left it.
  dv::show_refusal(dv::valid_network_name(""), field, b.remote);
  EXPECT_EQ(b.status(b.remote), dv::res::load_string(1403));
  EXPECT_EQ(win::get_selection(field).start, preset_.start);
  EXPECT_EQ(win::focus_window(), field);
  prepare(field, "");
  const win::Window focus_before = win::focus_window();
  // "1A" does carry a selection, but with no field there is nothing to select in, so the focus
  // must stay where it was and only the status line changes.
  dv::show_refusal(dv::valid_network_name("1A"), 0, b.local);
  EXPECT_EQ(b.status(b.local), dv::res::load_string(1402));
  EXPECT_EQ(win::focus_window(), focus_before);
  // A window on no notebook page shows no text.
  prepare(field, "");
  dv::show_refusal(dv::valid_network_name("1A"), 0, b.loose);
  EXPECT_EQ(b.all_status(), "");
}

TEST_F(Validators, RefusalBeepsOnce) {
  dv::refusal_beep();
  // build zeroed the count at the end of SetUp, so 1 is this call alone.
  EXPECT_EQ(win::beep_count(), 1);
}

// The verdict depends on the argument alone: no window exists here, and a refusal does not carry
// over to the next call.
TEST(Verdicts, TextIsNotTheFieldsText) {
  EXPECT_FALSE(dv::valid_ip_address("300.1.1.1", dv::kKindIpAddress));
  EXPECT_TRUE(dv::valid_ip_address("10.1.1.1", dv::kKindIpAddress));
}

// ---- valid_subnet_mask -------------------------------------------------------------

TEST(Verdicts, SubnetMaskForms) {
  struct Row {
    std::string text;
    bool ok;
    int message;  // the reason told; 0 refuses silently
  };
  // Texts with a period follow the dotted rules. Otherwise the text must be 0x or 0X and exactly
  // eight hexadecimal digits, in either case; seven or nine are refused. The bits need not form a
  // run of ones, as 0x0000000a shows.
  const std::vector<Row> rows = {
      {"", true, 0},
      {"255.255.255.0", true, 0},
      {"0xFFFFFF00", true, 0},
      {"0Xffffff00", true, 0},
      {"0x0000000a", true, 0},
      {"256.0.0.0", false, 1206},  // dotted: the dotted rules with the mask texts
      {"255.x.0.0", false, 1103},
      {"0X1234567", false, 0},     // seven digits: silent, nothing selected
      {"0x123456789", false, 0},
      {"0xFFFFFF0G", false, 0},
      {"FFFFFF00", false, 0},
      {"0y12345678", false, 0},
      {"x", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const dv::Verdict v = dv::valid_subnet_mask(r.text);
    EXPECT_EQ(static_cast<bool>(v), r.ok);
    EXPECT_EQ(v.message, r.message);
    // Message 0 covers accepted and silently refused rows alike; both must have an empty text and
    // no selection.
    if (r.message == 0) {
      EXPECT_EQ(v.text(), "");
      EXPECT_LT(v.sel_start, 0);
    }
  }
  EXPECT_EQ(dv::valid_subnet_mask("256.0.0.0").text(), dv::res::format(dv::res::load_string(1206), 255));
}

// ---- find_template_length and valid_template ---------------------------------------

TEST(TemplateLength, PerMask) {
  struct Row {
    const char* mask;
    int n;
  };
  for (Row r : {Row{"255.255.255.255", 8}, Row{"255.255.255.254", 7}, Row{"255.255.255.252", 7},
                Row{"255.255.255.0", 6}, Row{"255.255.240.0", 5}, Row{"255.255.0.0", 4}, Row{"255.0.0.0", 3},
                Row{"252.0.0.0", 2}, Row{"128.0.0.0", 1}, Row{"0.0.0.0", 1}, Row{"0xFFFFFF00", 6}, Row{"0XFFFF0000", 4},
                Row{"0xFFFFFFFFFF", 8},                                  // saturates
                Row{"", 8}, Row{"255.255.255", 8}, Row{"255.255.255.256", 8}, Row{"garbage", 8}}) {
    SCOPED_TRACE(r.mask);
    // No mask yields 99, so the check below fails if the call leaves the global alone instead of
    // storing its result there.
    dv::TemplateCharacters = 99;
    EXPECT_EQ(dv::find_template_length(r.mask), r.n);
    EXPECT_EQ(dv::TemplateCharacters, r.n);
  }
}

struct TemplateCase {
  std::string mask, text;
  Expect e;
};

// Periods are free in the count but not in the offsets: in "ABC.DEFG" the sixth counted character
// ends at 7, so G is selected from 7 to 8. A text of more than eight characters is caught first
// and selected from 8 on, even when the mask allows fewer. A limit of one has its own message,
// 1303, without a number.
const std::vector<TemplateCase> kTemplateCases = {
    {"255.255.255.0", "", {}},
    {"255.255.255.0", "ABCDEF", {}},
    {"255.255.255.0", "abc@#$", {}},
    {"255.255.255.0", "A.B.C", {}},                                 // periods are not counted
    {"255.255.255.0", "ABC.DEF.", {}},
    {"255.255.255.0", "ABCDEFG", {false, 1304, 6, 6, 7}},
    {"255.255.255.0", "ABC.DEFG", {false, 1304, 6, 7, 8}},
    {"0xFFFFFF00", "ABCDEFG", {false, 1304, 6, 6, 7}},
    {"255.255.240.0", "A.BCDEF", {false, 1304, 5, 6, 7}},
    {"255.255.255.255", "ABCDEFGH", {}},
    {"", "ABCDEFGH", {}},
    {"0.0.0.0", "A", {}},
    {"0.0.0.0", "A.", {}},
    {"0.0.0.0", "AB", {false, 1303, kNone, 1, 2}},
    {"255.255.255.0", "1ABCDEFGH", {false, 1304, 6, 8, 9}},        // rule 2 before rule 3
    {"0.0.0.0", "ABCDEFGHIJ", {false, 1303, kNone, 8, 10}},
    {"255.255.255.255", "1ABC", {false, 1301, kNone, 0, 1}},
    {"255.255.255.255", ".ABC", {false, 1301, kNone, 0, 1}},
    {"255.255.255.255", "A-B", {false, 1302, kNone, 1, 2}},
    {"255.255.255.255", "A  B", {false, 1302, kNone, 1, 3}},        // blanks fail
    {"255.255.255.255", "A-*#B", {false, 1302, kNone, 1, 3}},
    {"0.0.0.0", "A-BC", {false, 1302, kNone, 1, 2}},                // rule 4 before rule 5
};

TEST(Verdicts, TemplateTable) {
  for (const TemplateCase& c : kTemplateCases) {
    dv::TemplateCharacters = 99;
    check_verdict(dv::valid_template(c.text, c.mask), c.e, show_case(c.mask, c.text));
    EXPECT_EQ(dv::TemplateCharacters, dv::find_template_length(c.mask));
  }
  EXPECT_EQ(dv::valid_template("ABCDEFG", "255.255.255.0").text(),
            "Based on the subnet mask, you can enter only 6 characters.");
}

TEST(Verdicts, EmptyTemplateStillCountsTheMask) {
  // Starts from 8, which is not the answer for this mask, so the 4 shows that an accepted empty
  // template still updates the global.
  dv::TemplateCharacters = 8;
  EXPECT_TRUE(dv::valid_template("", "255.255.0.0"));
  EXPECT_EQ(dv::TemplateCharacters, 4);
}

// ---- valid_network_name ------------------------------------------------------------

struct NameCase {
  std::string text;
  Expect e;
};

// The checks run in this order: empty, longer than eight including trailing blanks, first
// character, character set, blank inside the name. For a blank inside, the selection starts at the
// first character after it and runs to the next one that is not blank, or to the end: "A B C"
// gives 2 to 4, "AB CD " gives 3 to 4 and "A B  " gives 2 to 5.
const std::vector<NameCase> kNameCases = {
    {"NETA", {}},
    {"neta", {}},
    {"A@#$9", {}},
    {"ABCDEFGH", {}},
    {"NET  ", {}},                                         // trailing blanks pass
    {"", {false, 1403}},                                   // focus only
    {"ABCDEFGHI", {false, 1404, kNone, 8, 9}},
    {"12345678 ", {false, 1404, kNone, 8, 9}},            // length before the first digit
    {"1ABC", {false, 1402, kNone, 0, 1}},
    {"A-B", {false, 1401, kNone, 1, 2}},
    {"A-.B", {false, 1401, kNone, 1, 3}},
    {"A -", {false, 1401, kNone, 2, 3}},
    {"A B", {false, 3102, kNone, 2, 3}},
    {"A B  ", {false, 3102, kNone, 2, 5}},
    {"A B C", {false, 3102, kNone, 2, 4}},
    {"AB CD ", {false, 3102, kNone, 3, 4}},
    {" A", {false, 3102, kNone, 1, 2}},
};

TEST(Verdicts, NetworkNameTable) {
  for (const NameCase& c : kNameCases) check_verdict(dv::valid_network_name(c.text), c.e, show_case("", c.text));
}

// ---- valid_mode_list ---------------------------------------------------------------

struct Mode {
  // A node type of the test's own, with the port, mode and next that the list check reads, so the
  // check is not tied to the program's list.
  unsigned long port = 0;
  std::string mode;
  std::unique_ptr<Mode> next;
};

std::unique_ptr<Mode> modes(std::vector<std::pair<unsigned long, std::string>> entries) {
  std::unique_ptr<Mode> head;
  // Points at the last node without owning it; each node is owned by the one before, the first by
  // head.
  Mode* tail = nullptr;
  for (auto& [port, name] : entries) {
    auto m = std::make_unique<Mode>();
    m->port = port;
    m->mode = name;
    // Taken before the move, which leaves m empty.
    Mode* raw = m.get();
    if (tail) tail->next = std::move(m);
    else head = std::move(m);
    tail = raw;
  }
  return head;
}

TEST_F(Validators, ModeListWalksUpToPortZero) {
  struct Row {
    std::vector<std::pair<unsigned long, std::string>> list;
    bool ok;
  };
  // Port 0 ends the walk, so neither its own mode nor a later entry is judged: the bad name behind
  // {0, ""} passes. Ahead of it every mode must be a valid name, and an empty one is refused.
  const std::vector<Row> rows = {
      {{}, true},
      {{{0, "1BAD"}}, true},  // an empty list's single entry
      {{{21, "QUILLET"}, {80, "#INTER"}}, true},
      {{{21, "QUILLET"}, {80, "9BAD"}}, false},
      {{{21, "QUILLET"}, {80, ""}}, false},
      {{{21, "QUILLET"}, {0, ""}, {80, "9BAD"}}, true},
  };
  for (const Row& r : rows) {
    auto head = modes(r.list);
    EXPECT_EQ(dv::valid_mode_list(head.get()), r.ok);
  }
  // The list check answers by its result alone; beeping and showing a text are left to the caller.
  EXPECT_EQ(win::beep_count(), 0);
  EXPECT_EQ(b.all_status(), "");
}

// ---- valid_number and valid_filename -----------------------------------------------

TEST(Verdicts, NumberBoundsTable) {
  struct Row {
    std::string text;
    long double largest, smallest;
    // The message for a value that is too large; the one for too small is the next number. With
    // 1450, the text 65536 gives 1450 and 59 gives 1451.
    int m;
    int refused;  // 0 accepted, else the message
  };
  // An empty text passes even though 0 would be below the lower bound. Both bounds are inclusive.
  // A text with no leading decimal number reads as 0 and is therefore too small where the bound is
  // 1, which covers "nan" and "0x100". Values beyond integer range must come out as too large
  // rather than wrap to something acceptable.
  const std::vector<Row> rows = {
      {"", 65535, 60, 1450, 0},
      {"65535", 65535, 60, 1450, 0},
      {"60", 65535, 60, 1450, 0},
      {"65536", 65535, 60, 1450, 1450},
      {"59", 65535, 60, 1450, 1451},
      {"0", 65535, 1, 2102, 2103},
      {"12abc", 32767, 3, 1656, 0},          // the leading number counts
      {"2abc", 32767, 3, 1656, 1657},
      {"abc", 65535, 1, 2108, 2109},          // no leading number reads as 0
      {"2147483648", 2147483648.0L, 1000, 1654, 0},
      {"2147483649", 2147483648.0L, 1000, 1654, 1654},
      {"1000", 2147483648.0L, 1000, 1654, 0},
      {"999", 2147483648.0L, 1000, 1654, 1655},
      {"0000000000000000000000000000000000065535", 65535, 1, 2111, 0},
      {"1000000000000000000000000000000000000000", 65535, 1, 2111, 2111},  // 40 digits: not wrapped
      {"18446744073709551617", 65535, 1, 2114, 2114},
      {"1e999999", 65535, 1, 2114, 2114},
      {"nan", 65535, 1, 2119, 2120},
      {"0x100", 65535, 1, 2122, 2123},
      {"-5", 65535, 1, 2122, 2123},
      {" 30", 65535, 1, 2122, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const dv::Verdict v = dv::valid_number(r.text, r.largest, r.smallest, r.m);
    EXPECT_EQ(static_cast<bool>(v), r.refused == 0);
    EXPECT_EQ(v.message, r.refused);
    EXPECT_EQ(v.text(), r.refused == 0 ? std::string() : dv::res::load_string(r.refused));
    EXPECT_LT(v.sel_start, 0);
  }
  EXPECT_EQ(dv::valid_number("0", 65535, 1, 2102).text(), "This value must be at least 1.");
}

TEST(Verdicts, EveryFileNamePasses) {
  for (const char* name : {"", "C:\\QUILLET.LOG", "??**", "a b"}) EXPECT_TRUE(dv::valid_filename(name));
}

// ---- conversions -------------------------------------------------------------------

TEST(Conversions, DottedToValue) {
  struct Row {
    const char* text;
    int rc;
    std::uint32_t value;
  };
  // The first component is the highest byte: 10, 67, 1 and 5 are 0A, 43, 01 and 05. Sixteen
  // characters are the longest text taken. 4294967297 would become 1 if it wrapped at 32 bits.
  for (Row r : {Row{"10.67.1.5", 0, 0x0A430105u}, Row{"255.255.255.255", 0, 0xFFFFFFFFu}, Row{"0.0.0.0", 0, 0},
                Row{"224.0.0.1", 0, 0xE0000001u},  // no 223 limit here
                Row{"001.002.003.004", 0, 0x01020304u}, Row{"0001.002.003.004", 0, 0x01020304u},
                Row{"00001.002.003.004", -1, 0},   // 17 characters
                Row{"", -1, 0}, Row{"1.2.3", -1, 0}, Row{"1.2.3.4.5", -1, 0}, Row{"1..2.3", -1, 0},
                Row{".1.2.3", -1, 0}, Row{"1.2.3.", -1, 0}, Row{"1.2.x.4", -1, 0}, Row{"1.2.3.256", -1, 0},
                Row{"4294967297.0.0.1", -1, 0}}) {
    SCOPED_TRACE(r.text);
    std::uint32_t v = 12345;
    EXPECT_EQ(dv::ip_char_to_ul(r.text, v), r.rc);
    // The value is compared only on success, because a text that fails midway promises nothing
    // about the output.
    if (r.rc == 0) {
      EXPECT_EQ(v, r.value);
    }
  }
  std::uint32_t v = 7;
  dv::ip_char_to_ul(".1.2.3", v);
  EXPECT_EQ(v, 0u) << "a text that fails before any component leaves 0";
}

TEST(Conversions, HexToValue) {
  struct Row {
    const char* text;
    int rc;
    std::uint32_t value;
  };
  // Reading stops at the first character that is no hexadecimal digit, so 0x12G4 is 0x12 and still
  // succeeds. Too many digits give the largest value. Unlike the dotted conversion, a failure
  // leaves the output untouched, hence the 77.
  for (Row r : {Row{"0xFFFFFF00", 0, 0xFFFFFF00u}, Row{"0X0a0B0c0D", 0, 0x0A0B0C0Du}, Row{"0x12G4", 0, 0x12u},
                Row{"0x123456789", 0, 0xFFFFFFFFu}, Row{"0xFFFFFFFFFFFFFFFFFFFF", 0, 0xFFFFFFFFu},
                Row{"FFFF", -1, 77}, Row{"", -1, 77}, Row{"0", -1, 77}}) {
    SCOPED_TRACE(r.text);
    std::uint32_t v = 77;
    EXPECT_EQ(dv::ip_hex_to_ul(r.text, v), r.rc);
    EXPECT_EQ(v, r.value);
  }
}

TEST(Conversions, ValueToDottedRoundTrips) {
  for (std::uint32_t v : {0u, 0x0A430105u, 0xFFFFFFFFu, 0x80000001u, 0x00FF00FFu}) {
    // The old content shows that the text is replaced, not appended to.
    std::string dotted = "junk";
    dv::ip_ul_to_dot(dotted, v);
    std::uint32_t back = 1;
    ASSERT_EQ(dv::ip_char_to_ul(dotted, back), 0) << dotted;
    EXPECT_EQ(back, v);
  }
  std::string s;
  dv::ip_ul_to_dot(s, 0x0A430105u);
  EXPECT_EQ(s, "10.67.1.5");
}

TEST(Conversions, DefaultMaskByClass) {
  struct Row {
    const char* address;
    const char* mask;
  };
  // The pairs sit on both sides of each class limit: a first component up to 127, up to 191 and up
  // to 223. From 224 on there is no default, and the output must be emptied, not left as it was.
  for (Row r : {Row{"10.1.1.1", "255.0.0.0"}, Row{"0.0.0.0", "255.0.0.0"}, Row{"127.255.255.255", "255.0.0.0"},
                Row{"128.0.0.0", "255.255.0.0"}, Row{"130.1.0.0", "255.255.0.0"}, Row{"191.255.255.255", "255.255.0.0"},
                Row{"192.0.0.0", "255.255.255.0"}, Row{"223.255.255.255", "255.255.255.0"}, Row{"224.0.0.1", ""},
                Row{"255.255.255.255", ""}}) {
    std::uint32_t v = 0;
    ASSERT_EQ(dv::ip_char_to_ul(r.address, v), 0);
    std::string out = "junk";
    dv::get_default_subnet_mask(v, out);
    EXPECT_EQ(out, r.mask) << r.address;
  }
}

TEST(LeadingNumber, ReadsLikeTheNumberConversion) {
  struct Row {
    const char* text;
    long double value;
  };
  // Decimal only: "0x10" stops after the 0 and "inf" is no number. An exponent without digits is
  // left out, so "12e+" is 12. Exact comparison works because each of these values has an exact
  // binary form.
  for (Row r : {Row{"", 0}, Row{"abc", 0}, Row{"12abc", 12}, Row{"12.5x", 12.5L}, Row{"1e3", 1000}, Row{"12e", 12},
                Row{"12e+", 12}, Row{"+7", 7}, Row{"-7", -7}, Row{" \t42", 42}, Row{".5", 0.5L}, Row{".", 0},
                Row{"0x10", 0}, Row{"inf", 0}, Row{"2147483649", 2147483649.0L}}) {
    EXPECT_EQ(dv::leading_number(r.text), r.value) << r.text;
  }
  // 400 nines are beyond a double, so this accepts a huge finite result or infinity. An exponent
  // far too small must come out as plain 0.
  EXPECT_GT(dv::leading_number(std::string(400, '9')), 1e300L);
  EXPECT_EQ(dv::leading_number("1e-99999"), 0.0L);
}

}  // namespace
