// Keystroke filters on real entry fields of test pages: keys typed as a user types them
// (Qt key events on the offscreen platform), refusals with their status texts and beeps,
// upper-casing, first-character rules, number limits, change flags, paste, and a random
// key-sequence run on every filtered field.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pages_fixture.h"
#include "resources/strings.h"
#include "text/ascii.h"
#include "validation/filters.h"
#include "validation/validators.h"

namespace {

using vt::Pages;
using Dlg = win::Window Pages::*;

// Picks the filter in filter_of, the starting text in sample_for and the rule for a legal value in
// acceptable. A new kind needs a case in filter_of and in acceptable; sample_for falls back to
// letters.
enum class Kind { number, address, name, templ, suffix, filename, path };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added.
win::WindowProc filter_of(Kind k) {
  switch (k) {
    case Kind::number: return dv::check_number_field_proc;
    case Kind::address: return dv::check_address_field_proc;
    case Kind::name: return dv::check_network_name_proc;
    case Kind::templ: return dv::check_template_field_proc;
    case Kind::suffix: return dv::check_suffix_field_proc;
    case Kind::filename: return dv::check_filename_proc;
    case Kind::path: return dv::check_pathname_proc;
  }
  // Reached only with a value outside the enumerators; it keeps every path returning something.
  return nullptr;
}

// The flags the fields' edits mark, as their components give them with the filters.
bool sna_changed = false;
// Both flags are globals because rule() hands their addresses to the filters. They outlive each
// test, so SetUp and reset() clear them.
bool sip_changed = false;

// One row for a field. The page is held as a pointer to a member of Pages, so the table can be
// built before any Pages object exists; field() turns it into a real window with b.*dlg.
struct Filtered {
  Dlg dlg;
  int id;
  Kind kind;
  // Holds 2147483648, one more than a signed 32-bit integer can, without rounding. Rows of other
  // kinds leave it 0.
  long double largest = 0;  // number fields
  int message = 0;
  // Rows are filled by position, so the two mode name rows must write 0, 0 for the limit and
  // message to reach this member and replace 1402 with 1466.
  int first_digit = 1402;   // name fields
};

// The flag an edit of a field on `d` marks.
bool* changed_flag(Dlg d) {
  // Pages are told apart by comparing member pointers, so no window is needed. A page named in
  // neither test falls through to sna_changed, which a new page would do as well.
  if (d == &Pages::sip1 || d == &Pages::sip2 || d == &Pages::sip3) return &sip_changed;
  // Null stands for a page whose edits mark nothing; the 3302 row of ChangeFlagsPerFilterAndEvent
  // expects both flags to stay false after an accepted key.
  if (d == &Pages::mrv2 || d == &Pages::mrv3 || d == &Pages::mrv5 || d == &Pages::cid) return nullptr;
  return &sna_changed;
}

// Every filtered field of the program's pages, with its filter and the rule its component
// gives it (for numbers the limit and message, for names the first-digit message).
const std::vector<Filtered> kFields = {
    {&Pages::local, 2411, Kind::address},
    {&Pages::local, 2412, Kind::address},
    {&Pages::local, 2414, Kind::templ},
    {&Pages::local, 2413, Kind::name},
    {&Pages::remote, 2415, Kind::address},
    {&Pages::remote, 2412, Kind::address},
    {&Pages::remote, 2414, Kind::templ},
    {&Pages::remote, 2413, Kind::name},
    {&Pages::start, 2436, Kind::number, 32767, 1656},
    {&Pages::start, 2434, Kind::path},
    {&Pages::start, 2437, Kind::number, 2147483648.0L, 1654},
    {&Pages::start2, 2700, Kind::number, 32767, 1452},
    {&Pages::start2, 2703, Kind::number, 65535, 1450},
    {&Pages::modes, 2470, Kind::name, 0, 0, 1466},
    {&Pages::add_mode, 2471, Kind::number, 32767, 1456},
    {&Pages::add_mode, 2472, Kind::name, 0, 0, 1466},
    {&Pages::sip1, 2513, Kind::suffix},
    {&Pages::sip2, 2512, Kind::number, 65535, 2105},
    {&Pages::sip2, 2514, Kind::number, 65535, 2108},
    {&Pages::sip2, 2510, Kind::number, 65535, 2102},
    {&Pages::sip2, 2523, Kind::number, 65535, 2122},
    {&Pages::sip3, 2515, Kind::number, 65535, 2111},
    {&Pages::sip3, 2516, Kind::number, 65535, 2114},
    {&Pages::sip3, 2522, Kind::number, 65535, 2119},
    {&Pages::mrv2, 14168, Kind::path},
    {&Pages::mrv2, 14167, Kind::number, 43200, 3727},
    {&Pages::mrv2, 14169, Kind::number, 200, 3723},
    {&Pages::mrv2, 14178, Kind::number, 30720, 3717},
    {&Pages::mrv2, 14179, Kind::number, 1440, 3720},
    {&Pages::mrv3, 14173, Kind::number, 16384, 3711},
    {&Pages::mrv3, 14174, Kind::number, 63, 3714},
    {&Pages::mrv3, 14172, Kind::number, 32767, 3732},
    {&Pages::mrv5, 14152, Kind::number, 1440, 2203},
    {&Pages::mrv5, 14150, Kind::path},
    {&Pages::mrv5, 14162, Kind::number, 168, 2205},
    {&Pages::mrv5, 14193, Kind::number, 60, 3777},
    {&Pages::cid, 3301, Kind::filename},
    {&Pages::cid, 3302, Kind::path},
    {&Pages::cid, 3303, Kind::path},
};

// Zero can't serve as the mark for no argument, because text_of treats 0 as a number to fill in.
// No character or count passed here is negative.
constexpr int kNoArg = -1;

// Gives each test the pages of the base fixture, reached through b, with the filter of every
// kFields row already installed.
class Filters : public vt::PagesTest {
 protected:
  // The base comes first because field() looks up windows on the pages it provides. A fatal
  // assertion leaves only the function it fails in, so the failure has to be asked about here
  // before those windows are used.
  void SetUp() override {
    vt::PagesTest::SetUp();
    if (HasFatalFailure()) return;
    sna_changed = sip_changed = false;
    for (const Filtered& f : kFields) dv::install_filter(field(f), filter_of(f.kind), rule(f));
  }

  // Builds the rule from the same row that the expectations read, so the limit and message a
  // filter gets are the ones the tests look for. Only Add Mode fields name another page for their
  // refusals; with 0 the text is expected on the field's own page, as status_page() says.
  dv::FilterRule rule(const Filtered& f) const {
    return {.largest = f.largest, .too_large = f.message, .first_digit = f.first_digit,
            .changed = changed_flag(f.dlg), .status_page = f.dlg == &Pages::add_mode ? b.modes : 0};
  }

  // The member access f.dlg binds before .*, so this reads as b.*(f.dlg).
  win::Window field(const Filtered& f) const { return b.field(b.*f.dlg, f.id); }
  win::Window field(Dlg d, int id) const { return b.field(b.*d, id); }
  // The page whose status line tells about the field: the modes page for the Add Mode dialog.
  win::Window status_page(Dlg d) const { return d == &Pages::add_mode ? b.modes : b.*d; }

  // Called after a field has been prepared and before keys are sent, so that the beeps, status
  // text and flags checked afterwards come from those keys alone.
  void reset() {
    b.clear_status();
    win::reset_beep_count();
    sna_changed = sip_changed = false;
  }

  // The text as the user reads it: its one placeholder ("%c" a character, "%.0i" a number)
  // filled in by hand, so the expectation does not lean on the formatter.
  static std::string text_of(int message, int arg) {
    std::string text = dv::res::load_string(message);
    if (arg == kNoArg) return text;
    const size_t at = text.find('%');
    // The bracketed marks here and below make the comparison fail when the string and the argument
    // don't fit together; returning the plain text could hide a message that lost its placeholder.
    if (at == std::string::npos) return text + " <no placeholder>";
    if (text.compare(at, 2, "%c") == 0) return text.replace(at, 2, 1, static_cast<char>(arg));
    // In printf formatting a precision of 0 prints nothing at all for the value 0, hence the empty
    // replacement. Message 1304 with argument 6 gets "6" in place of the four characters.
    if (text.compare(at, 4, "%.0i") == 0) return text.replace(at, 4, arg == 0 ? "" : std::to_string(arg));
    return text + " <unexpected placeholder>";
  }

  // The last refusal's text on the right page and nowhere else, or no text at all.
  void expect_status(Dlg d, int message, int arg = kNoArg) {
    // No message means that no page may show one, not just the page of this field.
    if (message == 0) {
      EXPECT_EQ(b.all_status(), "");
      return;
    }
    EXPECT_EQ(b.status(status_page(d)), text_of(message, arg));
    EXPECT_EQ(b.all_status(), text_of(message, arg));
  }
};

// SetUp has already installed the filter on this field, so the call below is a second
// installation. It must hand back the filter that is in place and leave prevWindowProc alone; if
// that came to point at the filter, the filter would pass keys on to itself.
TEST_F(Filters, InstallKeepsTheStandardHandlerOnce) {
  ASSERT_NE(dv::prevWindowProc, nullptr);
  const win::Window f = field(&Pages::local, 2413);
  EXPECT_EQ(win::window_proc(f), dv::check_network_name_proc);
  const win::WindowProc before = dv::prevWindowProc;
  EXPECT_EQ(dv::install_filter(f, dv::check_network_name_proc), dv::check_network_name_proc);
  EXPECT_EQ(dv::prevWindowProc, before);
  // A digit can't start a network name, so a single filter refuses it with one beep. A filter
  // chained twice would show up in the count.
  vt::type(f, "1");
  EXPECT_EQ(win::beep_count(), 1) << "one filter in the chain, not two";
}

// ---- typed characters --------------------------------------------------------------

struct TypeCase {
  Dlg dlg;
  int id;
  std::string mask;  // Address Mask field of the page, for template fields
  std::string before;
  // Offsets into before; equal values mean a bare caret and no selection.
  int sel_start, sel_end;
  std::string keys, after;
  // Only the last refusal's text is still on the page after several, while beeps counts them all:
  // "a.b-" is refused twice and leaves message 1401.
  int message = 0;  // the last refusal's message, 0 for none
  // Fills the placeholder of the message: the character refused for 3650, the number of characters
  // the mask allows for 1304.
  int arg = kNoArg;
  int beeps = 0;
};

const std::vector<TypeCase> kTypeCases = {
    // network names
    {&Pages::local, 2413, "", "", 0, 0, "a", "A"},
    {&Pages::local, 2413, "", "", 0, 0, "1", "", 1402, kNoArg, 1},
    {&Pages::local, 2413, "", "A", 1, 1, "1", "A1"},
    {&Pages::local, 2413, "", "", 0, 0, "n1#@$b", "N1#@$B"},
    {&Pages::local, 2413, "", "", 0, 0, "a.b-", "AB", 1401, kNoArg, 2},
    {&Pages::local, 2413, "", "AB", 0, 1, "7", "AB", 1402, kNoArg, 1},  // would become the first
    {&Pages::local, 2413, "", "AB", 1, 2, "7", "A7"},
    {&Pages::remote, 2413, "", "", 0, 0, "9", "", 1402, kNoArg, 1},
    {&Pages::modes, 2470, "", "", 0, 0, "1", "", 1466, kNoArg, 1},
    {&Pages::add_mode, 2472, "", "", 0, 0, "7m", "M", 1466, kNoArg, 1},
    // addresses: digits and periods, nothing upper-cased
    {&Pages::local, 2411, "", "", 0, 0, "10.a1", "10.1", 3001, kNoArg, 1},
    {&Pages::remote, 2415, "", "", 0, 0, "192.168.0.0", "192.168.0.0"},
    {&Pages::local, 2412, "", "", 0, 0, "0xff", "0", 3001, kNoArg, 3},
    // LU templates
    {&Pages::local, 2414, "255.255.255.0", "", 0, 0, "abcdefg", "ABCDEF", 1304, 6, 1},
    {&Pages::local, 2414, "255.255.255.0", "ABCDEF", 6, 6, ".", "ABCDEF."},  // periods never count
    {&Pages::local, 2414, "255.255.255.0", "AB.CD", 5, 5, "efg", "AB.CDEF", 1304, 6, 1},
    {&Pages::local, 2414, "255.255.255.0", "ABCDEF", 5, 6, "x", "ABCDEX"},
    {&Pages::local, 2414, "255.255.255.0", "AB.CDEF", 2, 3, "g", "AB.CDEF", 1304, 6, 1},  // over a period
    {&Pages::remote, 2414, "0.0.0.0", "", 0, 0, "ab", "A", 1303, kNoArg, 1},
    {&Pages::remote, 2414, "0xFFFF0000", "", 0, 0, "abcde", "ABCD", 1304, 4, 1},
    {&Pages::local, 2414, "", "", 0, 0, "1", "", 1301, kNoArg, 1},
    {&Pages::local, 2414, "", "", 0, 0, ".", "", 1301, kNoArg, 1},
    {&Pages::local, 2414, "", "A", 1, 1, "-", "A", 1302, kNoArg, 1},
    {&Pages::local, 2414, "", "A", 1, 1, "1.$@#", "A1.$@#"},
    // SNA domain name suffix
    {&Pages::sip1, 2513, "", "", 0, 0, "ab.c-d", "AB.C-D"},
    {&Pages::sip1, 2513, "", "", 0, 0, "x1_", "X", 2001, kNoArg, 2},
    // file and path names
    {&Pages::cid, 3301, "", "", 0, 0, "ab-", "AB", 3650, '-', 1},
    {&Pages::cid, 3301, "", "", 0, 0, "a\\", "A", 3650, '\\', 1},
    {&Pages::cid, 3301, "", "", 0, 0, "x.rsp", "XRSP", 3650, '.', 1},
    {&Pages::cid, 3302, "", "", 0, 0, "c:\\x.y_1", "C:\\X.Y_1"},
    {&Pages::cid, 3303, "", "", 0, 0, "d-", "D", 3650, '-', 1},
    {&Pages::start, 2434, "", "", 0, 0, "log?", "LOG", 3650, '?', 1},
    {&Pages::mrv2, 14168, "", "", 0, 0, "a\"", "A", 3650, '"', 1},
    {&Pages::mrv5, 14150, "", "", 0, 0, "c:\\bak", "C:\\BAK"},
    // numbers
    {&Pages::sip2, 2514, "", "", 0, 0, "12a", "12", 3001, kNoArg, 1},
    {&Pages::mrv3, 14174, "", "", 0, 0, "-6", "6", 3001, kNoArg, 1},
};

TEST_F(Filters, TypedCharacters) {
  for (const TypeCase& c : kTypeCases) {
    const win::Window f = field(c.dlg, c.id);
    SCOPED_TRACE(testing::Message() << "field " << c.id << " \"" << c.before << "\" + \"" << c.keys << "\"");
    // The mask stays on the page from one row to the next, so each row for these two pages writes
    // its own; otherwise a template would be judged by the mask of an earlier row.
    if (c.dlg == &Pages::local || c.dlg == &Pages::remote) win::set_text(field(c.dlg, dv::kAddressMaskId), c.mask);
    vt::set_field(f, c.before, c.sel_start, c.sel_end);
    // Has to follow the two preparing steps above, so that nothing they cause is counted as the
    // work of the typed keys.
    reset();
    vt::type(f, c.keys);
    EXPECT_EQ(win::get_text(f, 1000), c.after);
    EXPECT_EQ(win::beep_count(), c.beeps);
    expect_status(c.dlg, c.message, c.arg);
  }
}

// Elsewhere the expected text is loaded from the same string table that the filters use, so a
// wrong wording would match itself. These literals pin the wording and the filled placeholders for
// three pages.
TEST_F(Filters, MessageTextsAsTheUserReadsThem) {
  win::set_text(field(&Pages::local, dv::kAddressMaskId), "255.255.255.0");
  vt::set_field(field(&Pages::local, 2414), "ABCDEF", 6, 6);
  vt::type(field(&Pages::local, 2414), "G");
  EXPECT_EQ(b.status(b.local), "Based on the subnet mask, you can enter only 6 characters.");
  vt::type(field(&Pages::cid, 3301), "-");
  EXPECT_EQ(b.status(b.cid), "The character - is not valid in this field.");
  vt::type(field(&Pages::add_mode, 2472), "1");
  EXPECT_EQ(b.status(b.modes), "The first character of a mode name cannot be a digit.");
}

// Tries each special character in a file name field and a path field side by side; the path field
// accepts only the period and the backslash of this set.
TEST_F(Filters, FileAndPathCharacterSets) {
  const win::Window name = field(&Pages::cid, 3301), path = field(&Pages::cid, 3302);
  for (char c : std::string_view("\"./[]*|<>+=,;?&-\\")) {
    SCOPED_TRACE(std::string(1, c));
    const bool path_takes_it = c == '.' || c == '\\';
    vt::set_field(name, "", 0, 0);
    vt::set_field(path, "", 0, 0);
    reset();
    vt::type(name, std::string(1, c));
    EXPECT_EQ(win::get_text(name, 10), "");
    // Checked before the path field gets its key, because both fields report on the same page and
    // a second refusal would write over this one.
    EXPECT_EQ(b.status(b.cid), text_of(3650, c));
    vt::type(path, std::string(1, c));
    EXPECT_EQ(win::get_text(path, 10), path_takes_it ? std::string(1, c) : "");
    // The count covers both fields: one beep from the name field, plus one from the path field
    // unless it takes the character.
    EXPECT_EQ(win::beep_count(), path_takes_it ? 1 : 2);
  }
}

// ---- Delete and Backspace ----------------------------------------------------------

struct EraseCase {
  Dlg dlg;
  int id;
  std::string before;
  // The second offset is where the caret stands, so 1, 0 selects the same character as 0, 1 but
  // with the caret on its left.
  int sel_start, sel_end;
  win::VKey key;
  std::string after;
  int message = 0;
};

// An erasure is judged by the text it would leave. Backspace at 1 in "N1AB" would leave "1AB" and
// is refused, while deleting offsets 0 to 2 leaves "AB" and passes. A template must not begin with
// a period either: "A.B1" without its A would be ".B1". Emptying the field, as with all of "N1",
// is allowed, and a key with nothing to erase passes without a beep.
const std::vector<EraseCase> kEraseCases = {
    {&Pages::local, 2413, "N1AB", 1, 1, win::vk_backspace, "N1AB", 1402},
    {&Pages::local, 2413, "N1AB", 0, 0, win::vk_delete, "N1AB", 1402},
    {&Pages::local, 2413, "N1AB", 2, 2, win::vk_backspace, "NAB"},
    {&Pages::local, 2413, "N1AB", 0, 1, win::vk_delete, "N1AB", 1402},
    {&Pages::local, 2413, "N1AB", 1, 0, win::vk_backspace, "N1AB", 1402},  // caret at the start
    {&Pages::local, 2413, "N1AB", 0, 2, win::vk_delete, "AB"},
    {&Pages::local, 2413, "N1AB", 1, 2, win::vk_delete, "NAB"},
    {&Pages::local, 2413, "NA1B", 0, 2, win::vk_backspace, "NA1B", 1402},
    {&Pages::local, 2413, "N1", 0, 2, win::vk_delete, ""},
    {&Pages::local, 2413, "N1AB", 4, 4, win::vk_delete, "N1AB"},
    {&Pages::local, 2413, "N", 0, 0, win::vk_delete, ""},
    {&Pages::local, 2413, "N1AB", 0, 0, win::vk_backspace, "N1AB"},       // nothing to erase
    {&Pages::remote, 2413, "N1AB", 1, 1, win::vk_backspace, "N1AB", 1402},
    {&Pages::modes, 2470, "M1", 0, 0, win::vk_delete, "M1", 1466},
    {&Pages::add_mode, 2472, "M1", 1, 1, win::vk_backspace, "M1", 1466},
    {&Pages::local, 2414, "A.B1", 1, 1, win::vk_backspace, "A.B1", 1301},
    {&Pages::local, 2414, "A.B1", 0, 0, win::vk_delete, "A.B1", 1301},
    {&Pages::remote, 2414, "A1", 0, 0, win::vk_delete, "A1", 1301},
    {&Pages::local, 2414, "A.B1", 0, 2, win::vk_delete, "B1"},
    {&Pages::local, 2414, "AB.1", 0, 3, win::vk_backspace, "AB.1", 1301},
    {&Pages::local, 2414, "AB", 0, 0, win::vk_delete, "B"},
    {&Pages::local, 2411, "1.2", 0, 0, win::vk_delete, ".2"},   // addresses have no first-character rule
    {&Pages::sip1, 2513, "A.B", 0, 0, win::vk_delete, ".B"},
};

TEST_F(Filters, FirstCharacterRulesOnDeleteAndBackspace) {
  for (const EraseCase& c : kEraseCases) {
    const win::Window f = field(c.dlg, c.id);
    SCOPED_TRACE(testing::Message() << "field " << c.id << " \"" << c.before << "\" [" << c.sel_start << ","
                                    << c.sel_end << ") " << (c.key == win::vk_delete ? "Delete" : "Backspace"));
    vt::set_field(f, c.before, c.sel_start, c.sel_end);
    reset();
    vt::press(f, c.key);
    EXPECT_EQ(win::get_text(f, 100), c.after);
    // One key is sent per row, so a refusal is exactly one beep.
    EXPECT_EQ(win::beep_count(), c.message ? 1 : 0);
    expect_status(c.dlg, c.message);
    // After a refusal the user must be able to go on from the same place. The selection is read
    // back in ascending order while a row may give it reversed, hence min and max.
    if (c.message) {
      // The field keeps its selection too.
      EXPECT_EQ(win::get_selection(f).start, std::min(c.sel_start, c.sel_end));
      EXPECT_EQ(win::get_selection(f).end, std::max(c.sel_start, c.sel_end));
    }
  }
}

// Cut removes text without a Delete or Backspace key. Taking the N of "N1AB" would leave "1AB" and
// must be refused with the same message; taking "N1" leaves "AB" and goes through.
TEST_F(Filters, CutIsJudgedAsADeletion) {
  const win::Window f = field(&Pages::local, 2413);
  vt::set_field(f, "N1AB", 0, 1);
  vt::cut(f);
  EXPECT_EQ(win::get_text(f, 10), "N1AB");
  EXPECT_EQ(b.status(b.local), dv::res::load_string(1402));
  vt::set_field(f, "N1AB", 0, 2);
  vt::cut(f);
  EXPECT_EQ(win::get_text(f, 10), "AB");
}

// ---- Space and the other virtual keys ----------------------------------------------

std::string sample_for(Kind k) {
  // Each sample is legal for its kind and already in upper case, so the text can be compared
  // unchanged after the keys. It has at least two characters, which leaves the caret room to move.
  switch (k) {
    case Kind::number: return "12";
    case Kind::address: return "1.2";
    default: return "AB";
  }
}

TEST_F(Filters, SpaceIsRefusedEverywhereOtherVirtualKeysPass) {
  for (const Filtered& ff : kFields) {
    const win::Window f = field(ff);
    SCOPED_TRACE(ff.id);
    const std::string text = sample_for(ff.kind);
    const int n = static_cast<int>(text.size());
    // The caret starts at the end, so that Left and then Home both have somewhere to go.
    vt::set_field(f, text, n, n);
    reset();
    vt::press(f, win::vk_space);
    EXPECT_EQ(win::get_text(f, 100), text);
    EXPECT_EQ(win::beep_count(), 1);
    expect_status(ff.dlg, 3101);
    // Clears only the status text. The beep count is kept, so the last checks can show that Space
    // made the only one.
    b.clear_status();
    vt::press(f, win::vk_left);
    EXPECT_EQ(win::get_selection(f).start, n - 1);
    vt::press(f, win::vk_home);
    EXPECT_EQ(win::get_selection(f).start, 0);
    // Home has put the caret at 0, so Shift+End selects the whole text, and its end offset shows
    // that the key arrived with its shift state.
    vt::press(f, win::vk_end, win::kc_shift);
    EXPECT_EQ(win::get_selection(f).end, n);
    for (win::VKey vk : {win::vk_right, win::vk_up, win::vk_down, win::vk_enter, win::vk_esc}) vt::press(f, vk);
    EXPECT_EQ(win::get_text(f, 100), text);
    EXPECT_EQ(win::beep_count(), 1) << "only the Space key was refused";
    EXPECT_EQ(b.all_status(), "");
  }
}

// ---- number fields -----------------------------------------------------------------

TEST_F(Filters, NumberLimitPerField) {
  for (const Filtered& ff : kFields) {
    if (ff.kind != Kind::number) continue;
    const win::Window f = field(ff);
    // Converted to an integer first, because to_string on a floating value adds a decimal point
    // and six zeros.
    const std::string largest = std::to_string(static_cast<unsigned long long>(ff.largest));
    const int n = static_cast<int>(largest.size());
    SCOPED_TRACE(testing::Message() << ff.id << " up to " << largest);
    // The test types the last digit plus one. After a 9 that would be a colon, refused as a
    // non-digit with another message, and the limit itself would go untested.
    ASSERT_LT(largest.back(), '9');
    // Only the last digit is selected. For 32767 the next key is 8, which would give 32768:
    // refused, one beep, text unchanged.
    vt::set_field(f, largest, n - 1, n);
    reset();
    vt::type(f, std::string(1, static_cast<char>(largest.back() + 1)));
    EXPECT_EQ(win::get_text(f, 100), largest);
    EXPECT_EQ(win::beep_count(), 1);
    expect_status(ff.dlg, ff.message);
    b.clear_status();
    // Relies on the refusal having kept the selection: 7 then replaces 7 and the limit itself is
    // accepted. Had the selection been lost, the digit would be added to a full value and refused
    // with a second beep.
    vt::type(f, std::string(1, largest.back()));
    EXPECT_EQ(win::get_text(f, 100), largest);
    EXPECT_EQ(win::beep_count(), 1);
    EXPECT_EQ(b.all_status(), "");
    EXPECT_FALSE(sna_changed || sip_changed) << "number filters set no change flag";
  }
}

TEST_F(Filters, NumberSelectionReplacementAtTheLogSizeLimit) {
  struct Row {
    std::string before;
    int sel_start, sel_end;
    std::string keys, after;
    int beeps;
  };
  // The limit is 2147483648, and the value judged is the one after the selection has been replaced
  // and the key put in at the caret. A 2 before "147483649" would make 2147483649 and is refused.
  // Of forty nines the first nine fit, the tenth would make 9999999999, and that one and the
  // thirty after it are refused, 31 beeps in all. Leading zeros pass because size counts, not the
  // number of digits.
  const std::vector<Row> rows = {
      {"2147483640", 9, 10, "9", "2147483640", 1},
      {"2147483640", 9, 10, "8", "2147483648", 0},
      {"147483649", 0, 0, "2", "147483649", 1},
      {"147483648", 0, 0, "2", "2147483648", 0},
      {"2147483649", 0, 10, "5", "5", 0},      // the whole selection goes
      {"2147483649", 10, 0, "5", "5", 0},
      {"21474836", 8, 8, "49", "214748364", 1},
      {"", 0, 0, std::string(40, '9'), "999999999", 31},  // never wraps round
      {"", 0, 0, "0000000001", "0000000001", 0},
  };
  // This field has the largest limit in kFields, just past the signed 32-bit range, so arithmetic
  // done in too narrow a type would show here.
  const win::Window f = field(&Pages::start, 2437);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "\"" << r.before << "\" + " << r.keys);
    vt::set_field(f, r.before, r.sel_start, r.sel_end);
    reset();
    vt::type(f, r.keys);
    EXPECT_EQ(win::get_text(f, 100), r.after);
    EXPECT_EQ(win::beep_count(), r.beeps);
    expect_status(&Pages::start, r.beeps ? 1654 : 0);
  }
}

TEST_F(Filters, AddModePortReportsOnTheModesPage) {
  const win::Window f = field(&Pages::add_mode, 2471);
  // The first four digits make 3276 and are kept; the 8 would make 32768. The 7 typed further down
  // then reaches the limit exactly.
  vt::type(f, "32768");
  EXPECT_EQ(win::get_text(f, 10), "3276");
  EXPECT_EQ(b.status(b.modes), "This value can't be larger than 32767.");
  EXPECT_EQ(b.all_status(), b.status(b.modes));
  vt::type(f, "7");
  EXPECT_EQ(win::get_text(f, 10), "32767");
}

// ---- change flags ------------------------------------------------------------------

enum class Ev { press_char, press_bad, release, vk_press, vk_release, space };

// Sends one raw key message, so a press can be tested without its release and a release without a
// press. The event chooses between good and bad; events that carry no character ignore both.
void send(win::Window f, Ev e, char good, char bad) {
  win::KeyEvent k;
  switch (e) {
    case Ev::press_char: k.flags = win::kc_char; k.ch = static_cast<unsigned char>(good); break;
    case Ev::press_bad: k.flags = win::kc_char; k.ch = static_cast<unsigned char>(bad); break;
    // Carries neither a character nor a virtual key, only the release, so a filter has nothing to
    // judge and should mark nothing.
    case Ev::release: k.flags = win::kc_keyup; break;
    case Ev::vk_press: k.flags = win::kc_virtualkey; k.vk = win::vk_left; break;
    case Ev::vk_release: k.flags = win::kc_virtualkey | win::kc_keyup; k.vk = win::vk_left; break;
    // Space arrives with both flags set, as a virtual key and as a character in one event, and
    // must still count as refused and mark no change.
    case Ev::space: k.flags = win::kc_virtualkey | win::kc_char; k.vk = win::vk_space; k.ch = ' '; break;
  }
  auto [p1, p2] = win::encode_key(k);
  win::send_message(f, win::msg_key, p1, p2);
}

TEST_F(Filters, ChangeFlagsPerFilterAndEvent) {
  struct Row {
    Dlg dlg;
    int id;
    char good, bad;
    Ev ev;
    // The state expected of each flag after the single event, both having been cleared before it.
    bool sna, sip;
  };
  const std::vector<Row> rows = {
      // Only a key that changes the text marks a change: a refused key, a cursor key or a
      // release does not, or a run would rewrite its files though nothing was edited.
      {&Pages::local, 2411, '1', 'x', Ev::press_char, true, false},
      {&Pages::local, 2411, '1', 'x', Ev::release, false, false},
      {&Pages::local, 2411, '1', 'x', Ev::vk_press, false, false},
      {&Pages::local, 2411, '1', 'x', Ev::vk_release, false, false},
      {&Pages::local, 2413, 'A', '-', Ev::press_char, true, false},
      {&Pages::local, 2413, 'A', '-', Ev::release, false, false},
      {&Pages::add_mode, 2472, 'A', '-', Ev::release, false, false},
      {&Pages::local, 2414, 'A', '-', Ev::press_char, true, false},
      {&Pages::local, 2414, 'A', '-', Ev::press_bad, false, false},
      {&Pages::local, 2414, 'A', '-', Ev::release, false, false},
      {&Pages::local, 2414, 'A', '-', Ev::vk_press, false, false},
      {&Pages::sip1, 2513, 'A', '1', Ev::press_char, false, true},
      {&Pages::sip1, 2513, 'A', '1', Ev::press_bad, false, false},
      {&Pages::sip1, 2513, 'A', '1', Ev::space, false, false},
      {&Pages::sip1, 2513, 'A', '1', Ev::vk_release, false, false},
      {&Pages::start, 2437, '1', 'x', Ev::press_char, false, false},
      {&Pages::start, 2437, '1', 'x', Ev::release, false, false},
      {&Pages::cid, 3301, 'a', '-', Ev::release, false, false},
      {&Pages::cid, 3302, 'a', '-', Ev::press_char, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "field " << r.id << " event " << static_cast<int>(r.ev));
    // Empties the field, so that text from an earlier row can't decide whether this row's key is
    // accepted.
    vt::set_field(field(r.dlg, r.id), "", 0, 0);
    reset();
    send(field(r.dlg, r.id), r.ev, r.good, r.bad);
    EXPECT_EQ(sna_changed, r.sna);
    EXPECT_EQ(sip_changed, r.sip);
  }
  // Filters set the flags, never clear them.
  sna_changed = sip_changed = true;
  // One event is a refused letter and the other a bare release. Neither may undo a mark left by an
  // earlier edit, or that edit would be lost.
  send(field(&Pages::local, 2411), Ev::press_bad, '1', 'x');
  send(field(&Pages::start, 2437), Ev::release, '1', 'x');
  EXPECT_TRUE(sna_changed && sip_changed);
}

// Goes beyond the table above by tying the unmarked flags to the visible refusal: the text stays
// out of the field and the page tells why.
TEST_F(Filters, ARefusedSuffixKeyIsNoChange) {
  vt::type(field(&Pages::sip1, 2513), "1");
  EXPECT_EQ(win::get_text(field(&Pages::sip1, 2513), 10), "");
  EXPECT_EQ(b.status(b.sip1), "You can enter only A-Z, -, and . in this field.");
  EXPECT_FALSE(sip_changed);
  EXPECT_FALSE(sna_changed);
}

// ---- paste -------------------------------------------------------------------------

TEST_F(Filters, PasteIsTypedThroughTheFilter) {
  struct Row {
    Dlg dlg;
    int id;
    std::string before;
    int sel_start, sel_end;
    // The clipboard text, and what the field holds once its refused characters have dropped out.
    std::string pasted, after;
    int message, arg, beeps;
  };
  const std::vector<Row> rows = {
      {&Pages::local, 2411, "", 0, 0, "10.1.1.1x", "10.1.1.1", 3001, kNoArg, 1},
      {&Pages::local, 2411, "10.1.1.1", 0, 2, "192", "192.1.1.1", 0, kNoArg, 0},
      {&Pages::local, 2413, "", 0, 0, "1ab-c", "ABC", 1401, kNoArg, 2},
      {&Pages::sip1, 2513, "", 0, 0, "ab c", "ABC", 3101, kNoArg, 1},
      {&Pages::local, 2414, "", 0, 0, "abcdefgh", "ABCDEF", 1304, 6, 2},
      {&Pages::add_mode, 2471, "", 0, 0, "99999", "9999", 1456, kNoArg, 1},
      {&Pages::cid, 3301, "", 0, 0, "my.rsp", "MYRSP", 3650, '.', 1},
  };
  // Needed by the template row, whose expected argument 6 depends on this mask.
  win::set_text(field(&Pages::local, dv::kAddressMaskId), "255.255.255.0");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pasted);
    const win::Window f = field(r.dlg, r.id);
    vt::set_field(f, r.before, r.sel_start, r.sel_end);
    reset();
    vt::paste(f, r.pasted);
    EXPECT_EQ(win::get_text(f, 100), r.after);
    EXPECT_EQ(win::beep_count(), r.beeps);
    expect_status(r.dlg, r.message, r.arg);
  }
}

// ---- random key sequences ----------------------------------------------------------

bool upper_only(const std::string& t) { return std::none_of(t.begin(), t.end(), ascii::is_lower); }

// What the field's value may never hold, checked character by character as the field's
// validator does.
::testing::AssertionResult acceptable(const Filtered& ff, const std::string& t, const std::string& mask) {
  // Takes the bytes as unsigned, so that one above 0x7F is not seen as negative. An empty text
  // passes.
  auto all = [&](auto pred) {
    for (unsigned char c : t)
      if (!pred(c)) return false;
    return true;
  };
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  bool ok = true;
  switch (ff.kind) {
    // The digits are checked first, so the number compared with the limit stands for the whole
    // text and not just for a numeric beginning.
    case Kind::number: ok = all(digit) && dv::leading_number(t) <= ff.largest; break;
    case Kind::address: ok = all([&](unsigned char c) { return digit(c) || c == '.'; }); break;
    // An empty name is let through here because a field may be emptied while editing, whatever the
    // validator makes of it.
    case Kind::name: ok = upper_only(t) && (t.empty() || dv::valid_network_name(t)); break;
    case Kind::templ: ok = upper_only(t) && dv::valid_template(t, mask); break;
    case Kind::suffix:
      ok = all([](unsigned char c) { return (c >= 'A' && c <= 'Z') || c == '.' || c == '-'; });
      break;
    case Kind::filename:
    case Kind::path: {
      // The two sets differ only by the period and the backslash, which a path may hold and a file
      // name may not. Both contain the space, although the filters refuse that key with a message
      // of its own.
      const std::string_view refused = ff.kind == Kind::path ? "\"/[]*|<>+=,;?&- " : "\"/[]*|<>+=,;?&- .\\";
      ok = upper_only(t) && all([&](unsigned char c) { return refused.find(static_cast<char>(c)) == std::string_view::npos; });
      break;
    }
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "field " << ff.id << " holds \"" << t << "\"";
}

TEST_F(Filters, RandomKeySequencesNeverLeaveARefusedValue) {
  const std::string any = "aZ09.-@#$\\\"/_,;?&*x:=+<>[]|";
  const std::vector<std::string> masks = {"255.255.255.0", "0.0.0.0", "", "255.255.240.0", "0xFFFFFF00"};
  // The fixed seed lets the same build repeat a failing run step for step.
  std::mt19937 rng(20240611);
  // Guards against an empty success: if every key were refused, the checks in the loop would all
  // pass on an unchanged field.
  int accepted_edits = 0;
  for (size_t fi = 0; fi < kFields.size(); ++fi) {
    const Filtered& ff = kFields[fi];
    const win::Window f = field(ff);
    const win::Window page = b.*ff.dlg;
    std::string mask;
    if (ff.kind == Kind::templ) {
      // The mask follows from the row's place in kFields. The template rows stand at 2 and 6,
      // which gives masks[2] and masks[1]; putting rows in before them changes the masks used.
      mask = masks[fi % masks.size()];
      win::set_text(win::window_from_id(page, dv::kAddressMaskId), mask);
    }
    // Random keys from the full set would be refused too often to build up text. For the letter
    // kinds this pool still holds characters that some filters refuse, such as digits in a suffix.
    const std::string good = ff.kind == Kind::number ? "0123456789" : ff.kind == Kind::address ? "0123456789." : "ABCabc09.-";
    vt::set_field(f, "", 0, 0);
    std::string last = "";
    for (int step = 0; step < 600; ++step) {
      // One draw from 0 to 99 picks the action by bands: 50 in 100 type a character, 14 erase, 16
      // move the caret, 3 press Insert, 7 paste, 4 cut and 6 press Space.
      const int r = static_cast<int>(rng() % 100);
      if (r < 30) {
        vt::type(f, std::string(1, good[rng() % good.size()]));
      } else if (r < 45) {
        vt::type(f, std::string(1, any[rng() % any.size()]));
      } else if (r < 50) {
        // Covers 0x21 to 0x7E, the printable ASCII characters without the space, which has its own
        // branch as a virtual key.
        vt::type(f, std::string(1, static_cast<char>(0x21 + rng() % 94)));
      } else if (r < 57) {
        vt::press(f, win::vk_backspace);
      } else if (r < 64) {
        vt::press(f, win::vk_delete);
      } else if (r < 80) {
        static const win::VKey moves[] = {win::vk_left, win::vk_right, win::vk_home, win::vk_end};
        // Shift is held about half the time, which builds the selections that later typing,
        // erasing, cutting and pasting act on.
        vt::press(f, moves[rng() % 4], (rng() % 2) ? unsigned{win::kc_shift} : 0u);
      } else if (r < 83) {
        // The mode lasts beyond this step, so the steps that follow also test typing that replaces
        // the character after the caret.
        vt::press(f, win::vk_insert);  // overwrite mode on or off
      } else if (r < 90) {
        std::string clip;
        // One to four characters, each from either pool, so a paste can be accepted in part.
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) clip += (rng() % 2) ? good[rng() % good.size()] : any[rng() % any.size()];
        vt::paste(f, clip);
      } else if (r < 94) {
        vt::cut(f);
      } else {
        vt::press(f, win::vk_space);
      }
      const std::string now = win::get_text(f, 1000);
      // Checked after every step and not at the end, because a later key could erase a refused
      // value before anyone saw it. The assertion stops the run at the first bad step and prints
      // the text from before it.
      ASSERT_TRUE(acceptable(ff, now, mask)) << "after step " << step << " (was \"" << last << "\")";
      ASSERT_LE(static_cast<int>(now.size()), win::text_limit(f));
      if (now != last) ++accepted_edits;
      last = now;
    }
  }
  EXPECT_GT(accepted_edits, static_cast<int>(kFields.size()) * 10) << "the run must really edit the fields";
}

}  // namespace

namespace {

// The filters' verdicts without a window: what each makes of a key in a field of a given text
// and selection under the rule its component gives.
TEST(KeyVerdicts, EachFilterJudgesTheKeyAlone) {
  // No page is made here, but the beep counter is shared by the whole program, so it is cleared
  // for the last check of this test.
  win::reset_beep_count();
  auto typed = [](char c) { return win::KeyEvent{win::kc_char, static_cast<unsigned char>(c), win::vk_none}; };
  auto pressed = [](win::VKey vk) { return win::KeyEvent{win::kc_virtualkey, 0, vk}; };
  // Names no page and no flag, as the judge only returns its verdict and has nothing to write to.
  const dv::FilterRule port{.largest = 32767, .too_large = 1456};
  const dv::FilterRule mode{.first_digit = 1466};
  struct Row {
    const char* what;
    win::WindowProc filter;
    win::KeyEvent key;
    // The text, the selection and the address mask, given directly where a filter would take them
    // from its window.
    dv::FieldView field;
    dv::FilterRule rule;
    int message;  // 0: passed on
    // The filters that may change a character name the one to pass on even when it stays the same,
    // as the period in a template shows; the number filter's accepted rows give -1.
    int ch;       // the character passed on, -1 as typed
    // Needed where the loaded string still contains its placeholder, while the refusal carries the
    // finished text.
    std::string text = {};  // the refusal's text when it has a placeholder
  };
  // With the limit 32767, a 7 after "3276" just fits and an 8 does not. A 1 typed over the
  // selected "99999" is judged as 1, so the old value doesn't matter. Under an empty rule a number
  // has no limit and a leading digit in a name is refused with 1402.
  const Row rows[] = {
      {"digit within the limit", dv::check_number_field_proc, typed('7'), {"3276", {4, 4}, ""}, port, 0, -1},
      {"digit above the limit", dv::check_number_field_proc, typed('8'), {"3276", {4, 4}, ""}, port, 1456, -1},
      {"digit over a selection", dv::check_number_field_proc, typed('1'), {"99999", {0, 5}, ""}, port, 0, -1},
      {"no limit without a rule", dv::check_number_field_proc, typed('9'), {"99999", {5, 5}, ""}, {}, 0, -1},
      {"letter in a number", dv::check_number_field_proc, typed('a'), {"", {0, 0}, ""}, port, 3001, -1},
      {"space anywhere", dv::check_address_field_proc, pressed(win::vk_space), {"1", {1, 1}, ""}, {}, 3101, -1},
      {"name upper-cased", dv::check_network_name_proc, typed('a'), {"", {0, 0}, ""}, {}, 0, 'A'},
      {"mode name digit first", dv::check_network_name_proc, typed('1'), {"", {0, 0}, ""}, mode, 1466, -1},
      {"network name digit first", dv::check_network_name_proc, typed('1'), {"", {0, 0}, ""}, {}, 1402, -1},
      {"backspace bares a digit", dv::check_network_name_proc, pressed(win::vk_backspace), {"N1AB", {1, 1}, ""}, {}, 1402, -1},
      {"template at its mask's length", dv::check_template_field_proc, typed('g'), {"ABCDEF", {6, 6}, "255.255.255.0"}, {}, 1304, -1,
       "Based on the subnet mask, you can enter only 6 characters."},
      {"template period never counts", dv::check_template_field_proc, typed('.'), {"ABCDEF", {6, 6}, "255.255.255.0"}, {}, 0, '.'},
      {"suffix digit", dv::check_suffix_field_proc, typed('1'), {"", {0, 0}, ""}, {}, 2001, -1},
      {"file name hyphen", dv::check_filename_proc, typed('-'), {"", {0, 0}, ""}, {}, 3650, -1,
       "The character - is not valid in this field."},
      {"path backslash", dv::check_pathname_proc, typed('\\'), {"C:", {2, 2}, ""}, {}, 0, '\\'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const dv::KeyVerdict v = dv::key_verdict(r.filter, r.key, r.field, r.rule);
    if (r.message == 0) {
      EXPECT_FALSE(v.refusal.has_value());
      EXPECT_EQ(v.ch, r.ch);
    } else {
      // Has to be fatal, since the next line reads the optional.
      ASSERT_TRUE(v.refusal.has_value());
      EXPECT_EQ(*v.refusal, r.text.empty() ? dv::res::load_string(r.message) : r.text);
    }
  }
  EXPECT_EQ(win::beep_count(), 0) << "a verdict is told by its filter, not by the judge";
}

}  // namespace
