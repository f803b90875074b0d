// Entry fields: editing on the record in both modes, the text limit and its overflow report,
// change and focus notifications, the chain of key handlers, and with widgets what Qt shows
// and what arrives without keys (paste, cut, mouse selections).
#include <QClipboard>
#include <QLineEdit>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// Field 41 takes up to 10 characters, enough room for the editing cases, while 42 is full after 3.
// Each label stands directly before its field and gives it its accessible name.
const char* kEntries =
    "DIALOG 91200 \"Entries\" 0 0 160 60 FRAME VISIBLE\n"
    "LTEXT -1 \"~First:\" 4 4 30 8\n"
    "ENTRY 41 \"\" 40 4 100 10 LIMIT=10\n"
    "LTEXT -1 \"Second:\" 4 18 30 8\n"
    "ENTRY 42 \"\" 40 18 100 10 LIMIT=3\n"
    "END\n";

// Notifications of one code that the dialog got, by control id.
std::vector<int> notified(Notify code) {
  // Ids stay in order of arrival and repeats are kept, so the size of the result counts the
  // notifications as well.
  std::vector<int> ids;
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == code) ids.push_back(control_id(r.p1));
  return ids;
}

class Entry : public BothModes {
 protected:
  // The base set-up has to come first, since it selects the mode the dialog is loaded in. The
  // recording procedure makes the dialog's notifications visible to the tests.
  void SetUp() override {
    BothModes::SetUp();
    d = load(91200, kEntries, recorder_proc);
    ASSERT_NE(d, 0u);
    if (widgets()) activate(d);
    e1 = window_from_id(d, 41);
    e2 = window_from_id(d, 42);
    // Loading and activating already give field 41 the focus. Clearing last lets each test count
    // only what it causes itself.
    received().clear();
  }
  Window d = 0, e1 = 0, e2 = 0;
};

TEST_P(Entry, TypingInsertsAtTheCaretAndReportsEachChange) {
  type(e1, "ab d");
  EXPECT_EQ(get_text(e1, 100), "ab d");
  EXPECT_EQ(get_selection(e1).start, 4);
  // Four characters make four separate reports, not one for the whole text.
  EXPECT_EQ(notified(en_change), (std::vector<int>{41, 41, 41, 41}));
  for (const Received& r : received())
    if (r.m == msg_control && control_code(r.p1) == en_change) { EXPECT_EQ(r.p2, static_cast<Param>(e1)); }
}

// A case sets the text, selects from anchor to caret, presses the keys and only then types the
// characters. The wanted range is given low end first: Shift+Left twice from 3 leaves the anchor
// at 3 and the caret at 1, reported as 1 to 3.
struct EditCase {
  const char* name;
  const char* text;
  int anchor, caret;
  std::vector<std::pair<VKey, std::uint16_t>> keys;
  const char* typed;
  const char* want;
  int want_start, want_end;
};

TEST_P(Entry, EditingKeys) {
  const EditCase cases[] = {
      {"backspace", "abc", 3, 3, {{vk_backspace, 0}}, "", "ab", 2, 2},
      {"backspace at start", "abc", 0, 0, {{vk_backspace, 0}}, "", "abc", 0, 0},
      {"delete", "abc", 0, 0, {{vk_delete, 0}}, "", "bc", 0, 0},
      {"delete selection", "abcd", 1, 3, {{vk_delete, 0}}, "", "ad", 1, 1},
      {"typing replaces selection", "abc", 0, 3, {}, "x", "x", 1, 1},
      {"home", "abc", 2, 2, {{vk_home, 0}}, "", "abc", 0, 0},
      {"end", "abc", 1, 1, {{vk_end, 0}}, "", "abc", 3, 3},
      {"shift left extends", "abc", 3, 3, {{vk_left, kc_shift}, {vk_left, kc_shift}}, "", "abc", 1, 3},
      {"left collapses a selection", "abc", 1, 2, {{vk_left, 0}}, "", "abc", 1, 1},
      {"right collapses a selection", "abc", 1, 2, {{vk_right, 0}}, "", "abc", 2, 2},
      {"ctrl right jumps a word", "abc def", 0, 0, {{vk_right, kc_ctrl}}, "", "abc def", 4, 4},
      {"ctrl left jumps a word", "abc def", 7, 7, {{vk_left, kc_ctrl}}, "", "abc def", 4, 4},
      {"insert toggles overwrite", "abc", 0, 0, {{vk_insert, 0}}, "XY", "XYc", 2, 2},
      {"space is typed", "ab", 1, 1, {}, " ", "a b", 2, 2},
      {"ctrl space types nothing", "ab", 1, 1, {{vk_space, kc_ctrl}}, "", "ab", 1, 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one field, so its state is reset each time. Without this the overwrite mode
    // would last into the next case, and a space typed in "ab" at 1 would give "a " instead of "a
    // b".
    set_insert_mode(e1, true);
    set_text(e1, c.text);
    set_selection(e1, c.anchor, c.caret);
    for (auto [vk, mods] : c.keys) press(e1, vk, mods);
    type(e1, c.typed);
    EXPECT_EQ(get_text(e1, 100), c.want);
    EXPECT_EQ(get_selection(e1).start, c.want_start);
    EXPECT_EQ(get_selection(e1).end, c.want_end);
  }
}

TEST_P(Entry, TheLimitRefusesAndReportsTheOverflow) {
  // The first three characters fit and report a change each; the "d" is refused and reports only
  // the overflow.
  type(e2, "abcd");
  EXPECT_EQ(get_text(e2, 100), "abc");
  EXPECT_EQ(notified(en_overflow), (std::vector<int>{42}));
  EXPECT_EQ(notified(en_change).size(), 3u);
  // Replacing a selection fits where inserting would not.
  set_selection(e2, 1, 2);
  type(e2, "X");
  EXPECT_EQ(get_text(e2, 100), "aXc");
  // The caret is still behind the "X", so the raised limit lets "de" in at position 2, giving
  // "aXdec" with exactly 5 characters.
  set_text_limit(e2, 5);
  type(e2, "de");
  EXPECT_EQ(get_text(e2, 100), "aXdec");
  EXPECT_EQ(text_limit(e2), 5);
}

TEST_P(Entry, ReadOnlyFieldsRefuseEdits) {
  set_text(e1, "keep");
  set_read_only(e1, true);
  // With the caret at the end, both a typed character and Backspace would alter the text of a
  // writable field.
  set_selection(e1, 4, 4);
  type(e1, "x");
  press(e1, vk_backspace);
  EXPECT_EQ(get_text(e1, 100), "keep");
  if (widgets()) { EXPECT_TRUE(static_cast<QLineEdit*>(qw(e1))->isReadOnly()); }
}

TEST_P(Entry, SetTextReportsOnlyARealChange) {
  set_text(e1, "one");
  set_text(e1, "one");
  set_text(e1, "two");
  // From the empty field, "one" is a change, the same text again is not, and "two" is the second
  // change.
  EXPECT_EQ(notified(en_change).size(), 2u);
  set_selection(e1, 0, -1);  // -1: to the end
  EXPECT_EQ(get_selection(e1).start, 0);
  EXPECT_EQ(get_selection(e1).end, 3);
}

TEST_P(Entry, FiltersSitInFrontOfTheStandardHandler) {
  // The previous handler must be stored before a key arrives, because the filter passes on
  // whatever it does not swallow by calling filter_next.
  filter_next = subclass_window(e1, upper_no_digits);
  EXPECT_EQ(filter_next, &detail::entry_standard_proc);
  EXPECT_EQ(window_proc(e1), &upper_no_digits);
  filter_releases = 0;
  // The letters arrive as "A" and "B", and each digit beeps and is dropped. The releases of all
  // four keys pass the filter, so 4 are counted for 2 characters in the text.
  type(e1, "a1b2");
  EXPECT_EQ(get_text(e1, 100), "AB");
  EXPECT_EQ(beep_count(), 2);
  EXPECT_EQ(filter_releases, 4);
  // Putting the old handler back ends the filtering.
  subclass_window(e1, filter_next);
  type(e1, "c3");
  EXPECT_EQ(get_text(e1, 100), "ABc3");
}

TEST_P(Entry, FocusMovesAreReportedLeavingFieldFirst) {
  EXPECT_EQ(focus_window(), e1);  // the first field of a visible dialog has it from the start
  set_focus(e1);                    // already there: nothing to report
  set_focus(e2);
  std::vector<std::pair<Notify, int>> seen;
  // Only the two focus codes are gathered, in the order received, so the comparison shows that 41
  // is told of its loss before 42 of its gain.
  for (const Received& r : received())
    if (r.m == msg_control && (control_code(r.p1) == en_setfocus || control_code(r.p1) == en_killfocus))
      seen.push_back({control_code(r.p1), control_id(r.p1)});
  std::vector<std::pair<Notify, int>> want = {{en_killfocus, 41}, {en_setfocus, 42}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(focus_window(), e2);
  received().clear();
  // Field 42 is the last control that takes the focus, so Tab wraps round to 41.
  press(e2, vk_tab);
  EXPECT_EQ(focus_window(), e1);
  EXPECT_EQ(notified(en_setfocus), (std::vector<int>{41}));
  if (widgets()) { EXPECT_EQ(QApplication::focusWidget(), qw(e1)); }
}

INSTANTIATE_TEST_SUITE_P(Modes, Entry, ::testing::Values(Mode::interactive, Mode::headless), mode_name);

// ---- With widgets ------------------------------------------------------------------------

class EntryWidget : public Entry {};

TEST_P(EntryWidget, TheWidgetShowsTheRecord) {
  set_text(e1, "hello");
  set_selection(e1, 1, 4);
  auto* le = static_cast<QLineEdit*>(qw(e1));
  EXPECT_EQ(le->text(), "hello");
  EXPECT_EQ(le->selectedText(), "ell");
  EXPECT_EQ(le->cursorPosition(), 4);
  EXPECT_EQ(le->accessibleName(), "First:");
  // A selection made in the widget (by the mouse) is the record's too.
  le->setSelection(0, 2);
  EXPECT_EQ(get_selection(e1).start, 0);
  EXPECT_EQ(get_selection(e1).end, 2);
}

TEST_P(EntryWidget, PasteIsTypedThroughTheChainAndStopsAtTheLimit) {
  filter_next = subclass_window(e2, upper_no_digits);
  // The "a" becomes "A", the "1" beeps, and "b" and "c" fill the field to its limit of 3. The "d"
  // overflows, and since "e" and "f" are not tried, there is one report and not three.
  testsupport::paste(e2, "a1bcdef");
  EXPECT_EQ(get_text(e2, 100), "ABC");
  EXPECT_EQ(beep_count(), 1);                              // the digit
  EXPECT_EQ(notified(en_overflow), (std::vector<int>{42}));  // once, then the paste stops
  EXPECT_EQ(static_cast<QLineEdit*>(qw(e2))->text(), "ABC");
}

TEST_P(EntryWidget, CutGoesThroughTheChainAsDelete) {
  set_text(e1, "abcdef");
  set_selection(e1, 1, 3);
  // The selection 1 to 3 is "bc": it goes to the clipboard and disappears from the record, leaving
  // four characters for Ctrl+A to select.
  testsupport::cut(e1);
  EXPECT_EQ(get_text(e1, 100), "adef");
  EXPECT_EQ(QApplication::clipboard()->text(), "bc");
  press(e1, 'a', kc_ctrl);
  EXPECT_EQ(get_selection(e1).start, 0);
  EXPECT_EQ(get_selection(e1).end, 4);
  press(e1, 'z', kc_ctrl);  // no undo past the filters
  EXPECT_EQ(get_text(e1, 100), "adef");
}

// These tests cast the field's widget without a check, so they run in interactive mode alone.
INSTANTIATE_TEST_SUITE_P(Widgets, EntryWidget, ::testing::Values(Mode::interactive), mode_name);

}  // namespace
}  // namespace wt
