// Dialogs from templates: controls by id, geometry in dialog units, focus at start, modal
// processing and its ways of ending, destruction, and the keys a dialog handles itself.
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// The positions matter to the tests. Radio button 104 at y 44 lies inside group box 103, which
// covers y 36 to 66, while check box 106 at y 70 lies below it. Label 101 stands directly before
// entry 102, the field it names.
const char* kAllKinds =
    "DIALOG 91100 \"All ~kinds\" 10 20 200 120 FRAME\n"
    "LTEXT 101 \"~Name:\" 4 4 40 8\n"
    "ENTRY 102 \"\" 46 4 80 10 LIMIT=8\n"
    "RTEXT -1 \"right\" 4 16 40 8\n"
    "CTEXT -1 \"centre\" 4 26 40 8\n"
    "GROUPBOX 103 \"Group\" 4 36 120 30\n"
    "RADIOBUTTON 104 \"~One\" 8 44 40 10 GROUP\n"
    "RADIOBUTTON 105 \"Two\" 50 44 40 10\n"
    "CHECKBOX 106 \"~Check\" 4 70 60 10\n"
    "LISTBOX 107 \"\" 130 4 60 40\n"
    "MLE 108 \"line one\\nline two\" 130 50 60 20\n"
    "PUSHBUTTON 109 \"~Push\" 4 100 40 12\n"
    "DEFPUSHBUTTON 110 \"~OK\" 50 100 40 12\n"
    "PUSHBUTTON 111 \"Help\" 96 100 40 12 HELP\n"
    "END\n";

// Texts read back from the records keep the template's "~" marks in both modes; only the widgets
// translate them. The list box 107 has no row because its template text is not compared here.
TEST_P(BothModes, ControlsAreFoundByIdWithTheirTemplateTexts) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(template_id(d), 91100);
  EXPECT_EQ(get_text(d, 100), "All ~kinds");
  struct Row {
    int id;
    const char* text;
  } rows[] = {{101, "~Name:"}, {102, ""}, {103, "Group"}, {104, "~One"}, {105, "Two"}, {106, "~Check"},
              {108, "line one\nline two"}, {109, "~Push"}, {110, "~OK"}, {111, "Help"}};
  for (const Row& r : rows) {
    Window c = window_from_id(d, r.id);
    ASSERT_NE(c, 0u) << r.id;
    EXPECT_EQ(window_id(c), r.id);
    EXPECT_EQ(parent_of(c), d);
    EXPECT_EQ(get_item_text(d, r.id, 100), r.text) << r.id;
  }
  // An id that no control has gives 0, the value the tests also use for "no window".
  EXPECT_EQ(window_from_id(d, 999), 0u);
  EXPECT_EQ(text_limit(window_from_id(d, 102)), 8);
  // The "~" counts as a character: of "~Check", a limit of 3 leaves "~Ch", not "~Che".
  EXPECT_EQ(get_item_text(d, 106, 3), "~Ch");  // at most max_chars
}

TEST_F(WindowTest, EveryKindHasItsWidgetWithItsTextAndName) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  // A title has no mnemonic, so "All ~kinds" loses its "~" here, while the label below turns it
  // into Qt's "&".
  EXPECT_EQ(qw(d)->windowTitle(), "All kinds");
  EXPECT_TRUE(qw(d)->isWindow());
  auto* label = qobject_cast<QLabel*>(qw(window_from_id(d, 101)));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "&Name:");
  auto* entry = qobject_cast<QLineEdit*>(qw(window_from_id(d, 102)));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(label->buddy(), entry);  // Alt+N reaches the field
  EXPECT_EQ(entry->accessibleName(), "Name:");
  set_item_text(d, 101, "~Full name:");  // a label changed later still names its field
  EXPECT_EQ(entry->accessibleName(), "Full name:");
  EXPECT_NE(qobject_cast<QGroupBox*>(qw(window_from_id(d, 103))), nullptr);
  auto* one = qobject_cast<QRadioButton*>(qw(window_from_id(d, 104)));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->text(), "&One");
  EXPECT_EQ(one->accessibleName(), "One");
  EXPECT_EQ(one->accessibleDescription(), "Group");  // drawn inside the group box
  // The check box starts at y 70, past the group box's end at 36 + 30 = 66, so it must not be
  // described as part of the group.
  EXPECT_EQ(qw(window_from_id(d, 106))->accessibleDescription(), "");
  EXPECT_NE(qobject_cast<QCheckBox*>(qw(window_from_id(d, 106))), nullptr);
  EXPECT_NE(qobject_cast<QListWidget*>(qw(window_from_id(d, 107))), nullptr);
  auto* mle = qobject_cast<QPlainTextEdit*>(qw(window_from_id(d, 108)));
  ASSERT_NE(mle, nullptr);
  EXPECT_EQ(mle->toPlainText(), "line one\nline two");
  EXPECT_TRUE(mle->isReadOnly());
  // It shows files and their diffs: a CR LF line end is one line break (the record keeps the
  // bytes), the columns line up and long lines stay whole.
  set_text(window_from_id(d, 108), "--- C:\\A.INI\r\n+x=1\r\n");
  EXPECT_EQ(mle->toPlainText(), "--- C:\\A.INI\n+x=1\n");
  // The record must keep both CRs although the widget shows none; text read back from the widget
  // would have lost them.
  EXPECT_EQ(get_text(window_from_id(d, 108), 100), "--- C:\\A.INI\r\n+x=1\r\n");
  EXPECT_EQ(mle->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
  EXPECT_EQ(mle->lineWrapMode(), QPlainTextEdit::NoWrap);
  auto* ok = qobject_cast<QPushButton*>(qw(window_from_id(d, 110)));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->accessibleName(), "OK");
}

// Three ways to fail: a number never registered, a control kind that does not exist, and a text
// whose own number differs from the one it is registered under. Each load returns 0 and names the
// template on stderr.
TEST_F(WindowTest, MissingOrBrokenTemplatesLoadNothing) {
  // The capture has to start before the first load, since the messages are written during loading,
  // and GetCapturedStderr ends it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_dialog(kDesktop, kDesktop, nullptr, 91199), 0u);
  register_template(91101, "DIALOG 91101 \"x\" 0 0 10 10\nBOGUS 1 \"\" 0 0 1 1\nEND\n");
  EXPECT_EQ(load_dialog(kDesktop, kDesktop, nullptr, 91101), 0u);
  register_template(91102, "DIALOG 91103 \"x\" 0 0 10 10\nEND\n");  // says another number
  EXPECT_EQ(load_dialog(kDesktop, kDesktop, nullptr, 91102), 0u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("dialog template 91199: not found"), std::string::npos) << err;
  EXPECT_NE(err.find("dialog template 91101: line 2: unknown control kind 'BOGUS'"), std::string::npos) << err;
  EXPECT_NE(err.find("dialog template 91102"), std::string::npos) << err;
}

// A horizontal unit is a quarter of the font's average character width and a vertical one an
// eighth of its height. With a width of 8 and a height of 16, the entry's 46 4 80 10 becomes 92,
// 8, 160, 20 pixels.
TEST_F(WindowTest, GeometryIsInDialogUnitsOfTheFont) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  QFontMetrics fm(QApplication::font());
  int cw = fm.averageCharWidth(), ch = fm.height();
  QWidget* entry = qw(window_from_id(d, 102));  // 46 4 80 10
  // Multiplying before dividing is part of the expected rounding: with a character width of 7, 46
  // * 7 / 4 is 80, while 46 / 4 * 7 would give 77.
  EXPECT_EQ(entry->geometry(), QRect(46 * cw / 4, 4 * ch / 8, 80 * cw / 4, 10 * ch / 8));
  EXPECT_EQ(qw(d)->size(), QSize(200 * cw / 4, 120 * ch / 8));
  // Chosen to come out even: 4 units across are one character and 8 down are one line, so 40 by 16
  // units are ten characters by two lines.
  Rect r = units_to_pixels(Rect{4, 8, 40, 16});
  EXPECT_EQ(r.x, cw);
  EXPECT_EQ(r.y, ch);
  EXPECT_EQ(r.cx, 10 * cw);
  EXPECT_EQ(r.cy, 2 * ch);
}

TEST_P(BothModes, MovedWindowsReportWhereTheyAre) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  show(d, true);
  Rect s = screen_rect();
  Rect r = window_rect(d);
  // The screen must be wider than the dialog, or the centred x below would not be a positive
  // position.
  ASSERT_GT(s.cx, r.cx);
  // Centred as the program centres its dialogs.
  int x = (s.cx - r.cx) / 2, y = (s.cy - r.cy) / 2;
  move_window(d, x, y);
  Rect now = window_rect(d);
  EXPECT_EQ(now.x, x);
  EXPECT_EQ(now.y, y);
  EXPECT_EQ(now.cx, r.cx);
  Rect entry = window_rect(window_from_id(d, 102));
  // A control's rectangle is in pixels too: its width is the template's 80 units converted,
  // unaffected by the dialog's move.
  EXPECT_EQ(entry.cx, units_to_pixels(Rect{0, 0, 80, 10}).cx);
}

// The title for the window list is held apart from the dialog's own title; with widgets it is
// found in Qt's icon text.
TEST_P(BothModes, WindowListTitleIsKept) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  set_window_list_title(d, "Veltro Configuration");
  EXPECT_EQ(window_list_title(d), "Veltro Configuration");
  if (widgets()) { EXPECT_EQ(qw(d)->windowIconText(), "Veltro Configuration"); }
}

// The create parameter reaches the set-up; without a focus of its own the dialog's first
// control that takes one gets it (disabled and hidden ones are passed over).
Result init_proc(Window w, Msg m, Param p1, Param p2) {
  if (m == msg_init_dialog) {
    received().push_back({w, m, p1, p2});
    // The create parameter is read as a pointer to int, so every load with this procedure has to
    // pass one that is not null.
    return *reinterpret_cast<int*>(p2) == 1;  // 1: the procedure set the focus
  }
  return default_dialog_proc(w, m, p1, p2);
}

// Entry 11 is disabled and 12 hidden, and the text takes no focus, so 13 is the first candidate.
// The second load claims to have set the focus itself, and 13 must then be left alone.
TEST_P(BothModes, SetUpGetsTheCreateParamAndFocusGoesToTheFirstField) {
  const char* t =
      "DIALOG 91110 \"Focus\" 0 0 100 60 FRAME VISIBLE\n"
      "LTEXT -1 \"a\" 4 4 20 8\n"
      "ENTRY 11 \"\" 4 14 40 10 DISABLED\n"
      "ENTRY 12 \"\" 4 26 40 10 HIDDEN\n"
      "ENTRY 13 \"\" 4 38 40 10\n"
      "END\n";
  register_template(91110, t);
  int set_focus_itself = 0;
  Window d = keep(load_dialog(kDesktop, kDesktop, init_proc, 91110, &set_focus_itself));
  ASSERT_NE(d, 0u);
  // init_proc records only the set-up message, so a size of 1 means the set-up ran exactly once.
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0].p2, reinterpret_cast<Param>(&set_focus_itself));
  EXPECT_EQ(focus_window(), window_from_id(d, 13));
  // Clears the focus the first dialog received, so that the second load starts without one.
  set_focus(0);
  int itself = 1;
  Window e = keep(load_dialog(kDesktop, kDesktop, init_proc, 91110, &itself));
  ASSERT_NE(e, 0u);
  EXPECT_NE(focus_window(), window_from_id(e, 13));
}

// ---- Modal dialogs ----------------------------------------------------------------------

const char* kModal =
    "DIALOG 91120 \"Modal\" 0 0 120 60 FRAME\n"
    "ENTRY 21 \"\" 4 4 60 10\n"
    "PUSHBUTTON 22 \"~Yes\" 4 40 30 12\n"
    "DEFPUSHBUTTON 23 \"~No\" 40 40 30 12\n"
    "END\n";

// Carries the dialog's result in p1.
constexpr Msg kDismissLater = msg_user + 1;
// Carries in p1 the address of the std::function that key_proc is to run.
constexpr Msg kClickLater = msg_user + 2;

// Posts itself a message at set-up; that message ends the dialog with the result in p1.
Result posting_proc(Window w, Msg m, Param p1, Param p2) {
  received().push_back({w, m, p1, p2});
  if (m == msg_init_dialog) {
    // Posted, not sent: the message waits in the queue until dialog_box processes messages, so the
    // dismissal happens inside the modal dialog and not during its set-up.
    post_message(w, kDismissLater, 7);
    return 0;
  }
  if (m == kDismissLater) {
    dismiss_dialog(w, static_cast<int>(p1));
    return 0;
  }
  return default_dialog_proc(w, m, p1, p2);
}

// The 7 posted at set-up travels as p1 into dismiss_dialog and comes back as dialog_box's result.
// The procedure records every message, so the order check first picks out the two that matter.
TEST_P(BothModes, PostedMessagesRunInsideTheModalDialog) {
  register_template(91120, kModal);
  int result = dialog_box(kDesktop, kDesktop, posting_proc, 91120);
  EXPECT_EQ(result, 7);
  std::vector<Msg> order;
  for (const Received& r : received())
    if (r.m == msg_init_dialog || r.m == kDismissLater) order.push_back(r.m);
  EXPECT_EQ(order, (std::vector<Msg>{msg_init_dialog, kDismissLater}));
  ASSERT_FALSE(received().empty());
  EXPECT_FALSE(is_window(received()[0].w));  // dialog_box destroys what it loaded
}

// Buttons and keys end a modal dialog through the default handling: a button with its id,
// Enter with the default button, Esc and the frame's close with Cancel.
Result key_proc(Window w, Msg m, Param p1, Param p2) {
  if (m == msg_init_dialog) {
    // At set-up p2 is the create parameter, here the address of the action; it is handed on as p1
    // so that the action runs once the modal dialog is processing messages.
    post_message(w, kClickLater, p2);
    return 0;
  }
  if (m == kClickLater) {
    auto act = *reinterpret_cast<std::function<void(Window)>*>(p1);
    act(w);
    return 0;
  }
  return default_dialog_proc(w, m, p1, p2);
}

// The action is a by-value parameter, so it outlives the dialog_box call that uses its address. It
// has to bring about the dialog's end, since dialog_box waits for that.
int run_with(std::function<void(Window)> act) {
  return dialog_box(kDesktop, kDesktop, key_proc, 91120, &act);
}

TEST_P(BothModes, ModalDialogsEndByButtonEnterEscAndClose) {
  register_template(91120, kModal);
  auto click = [this](int id) {
    return [this, id](Window d) {
      Window b = window_from_id(d, id);
      // With widgets the button gets a real mouse click; without them a space key sent to its
      // record stands in for one.
      if (QWidget* w = qw(b)) QTest::mouseClick(w, Qt::LeftButton);
      else send_message(b, msg_key, encode_key({kc_virtualkey, 0, vk_space}).first, encode_key({kc_virtualkey, 0, vk_space}).second);
    };
  };
  EXPECT_EQ(run_with(click(22)), 22);
  EXPECT_EQ(run_with(click(23)), 23);
  // Enter in the entry field goes to the default button, 23. In the next case the focus is on
  // button 22, and Enter takes that one although 23 is the default.
  EXPECT_EQ(run_with([](Window d) { press(window_from_id(d, 21), vk_newline); }), 23);
  EXPECT_EQ(run_with([](Window d) {
              set_focus(window_from_id(d, 22));
              press(window_from_id(d, 22), vk_enter);
            }),
            22);
  EXPECT_EQ(run_with([](Window d) { press(window_from_id(d, 21), vk_esc); }), answer_cancel);
  EXPECT_EQ(run_with([this](Window d) {
              if (QWidget* w = qw(d)) w->close();
              else send_message(d, msg_close);
            }),
            answer_cancel);
}

TEST_P(BothModes, AModalDialogStartsOnItsFirstField) {
  register_template(91120, kModal);
  Window focused = 0, first = 0;
  std::function<void(Window)> act = [&](Window d) {
    // The focus has to be read while the dialog runs; by the time dialog_box returns, the dialog
    // is destroyed.
    focused = focus_window();
    first = window_from_id(d, 21);
    dismiss_dialog(d, 1);
  };
  dialog_box(kDesktop, kDesktop, key_proc, 91120, &act);
  // Without this check, a field that was not found and a missing focus would both be 0 and compare
  // equal.
  EXPECT_NE(first, 0u);
  EXPECT_EQ(focused, first);
}

// Once a modal dialog is gone, the focus is back on the field that had it before, or on the
// one the program gave it while the dialog ran (a check that failed as the dialog ended).
TEST_P(BothModes, AfterAModalDialogTheFocusIsBackWhereItWasOrWasSent) {
  register_template(91120, kModal);
  Window owner = load(91100, kAllKinds);
  Window name = window_from_id(owner, 102), other = window_from_id(owner, 104);
  ASSERT_NE(name, 0u);
  ASSERT_NE(other, 0u);
  struct Case {
    const char* what;
    Window sent;  // 0: none
    Window back;
  } cases[] = {{"nothing sent", 0, name}, {"sent elsewhere on the owner", other, other}};
  for (const Case& c : cases) {
    // Each case starts from the same field. With nothing sent, the focus goes from 102 into the
    // dialog and back to 102; in the second case 104 is named while the dialog runs, and the focus
    // ends there.
    set_focus(name);
    std::function<void(Window)> act = [&](Window d) {
      // Shows that the dialog really took the focus from the owner; otherwise finding it on the
      // owner afterwards would prove nothing.
      EXPECT_EQ(detail::dialog_of(focus_window()), d) << c.what;
      if (c.sent) set_focus(c.sent);
      set_focus(window_from_id(d, 22));  // the dialog's own focus moves on after that
      dismiss_dialog(d, 1);
    };
    dialog_box(kDesktop, owner, key_proc, 91120, &act);
    EXPECT_EQ(focus_window(), c.back) << c.what;
  }
}

// A dialog dismissed while it is set up returns at once when processed.
Result dismiss_at_init(Window w, Msg m, Param p1, Param p2) {
  if (m == msg_init_dialog) {
    // The result is set before modal processing begins, so it must be remembered: waiting for a
    // later dismissal would never end.
    dismiss_dialog(w, 5);
    return 0;
  }
  return default_dialog_proc(w, m, p1, p2);
}

TEST_P(BothModes, DismissedDuringSetUpReturnsAtOnce) {
  register_template(91120, kModal);
  EXPECT_EQ(dialog_box(kDesktop, kDesktop, dismiss_at_init, 91120), 5);
}

TEST_F(WindowTest, NobodyAnswersAModalDialogWithoutADisplay) {
  // With no procedure, nothing posts a message that could dismiss the dialog, and without a
  // display no user can. The call must then return Cancel and report the dialog on stderr instead
  // of waiting.
  use_mode(Mode::headless);
  register_template(91120, kModal);
  testing::internal::CaptureStderr();
  EXPECT_EQ(dialog_box(kDesktop, kDesktop, nullptr, 91120), answer_cancel);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Modal: (dialog 91120, no display) -> Cancel"), std::string::npos) << err;
}

TEST_F(WindowTest, ModalDialogBlocksItsOwner) {
  Window owner = load(91100, kAllKinds);
  ASSERT_NE(owner, 0u);
  show(owner, true);
  register_template(91120, kModal);
  bool modal = false, child_of_owner = false;
  std::function<void(Window)> act = [&](Window d) {
    // Modality and parent are read inside the action because the dialog's widget does not outlast
    // dialog_box.
    modal = qw(d)->isModal();
    child_of_owner = qw(d)->parentWidget() == qw(owner);
    dismiss_dialog(d, 1);
  };
  dialog_box(kDesktop, owner, key_proc, 91120, &act);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(child_of_owner);
}

// ---- Keys a dialog handles --------------------------------------------------------------

const char* kTabOrder =
    "DIALOG 91130 \"Tabs\" 0 0 120 80 FRAME VISIBLE\n"
    "ENTRY 31 \"\" 4 4 60 10\n"
    "LTEXT -1 \"x\" 4 16 20 8\n"
    "ENTRY 32 \"\" 4 26 60 10 DISABLED\n"
    "CHECKBOX 33 \"c\" 4 38 60 10\n"
    "PUSHBUTTON 34 \"p\" 4 50 30 12\n"
    "END\n";

// The static text and the disabled entry 32 are passed over, so Tab goes 31, 33, 34 and round to
// 31, and Backtab from 31 goes back to 34.
TEST_P(BothModes, TabAndBacktabFollowTheTemplateOrder) {
  Window d = load(91130, kTabOrder);
  ASSERT_NE(d, 0u);
  // Qt reports a focus widget only in an active window, which the last check of this test relies
  // on.
  if (widgets()) activate(d);
  set_focus(window_from_id(d, 31));
  press(window_from_id(d, 31), vk_tab);
  EXPECT_EQ(focus_window(), window_from_id(d, 33));
  press(window_from_id(d, 33), vk_tab);
  EXPECT_EQ(focus_window(), window_from_id(d, 34));
  press(window_from_id(d, 34), vk_tab);
  EXPECT_EQ(focus_window(), window_from_id(d, 31));  // round again
  press(window_from_id(d, 31), vk_backtab);
  EXPECT_EQ(focus_window(), window_from_id(d, 34));
  if (widgets()) { EXPECT_EQ(QApplication::focusWidget(), qw(window_from_id(d, 34))); }
}

int g_help_calls = 0;
Window g_help_focus = 0;
void help_spy(Window focus) {
  ++g_help_calls;
  g_help_focus = focus;
}

TEST_P(BothModes, F1AndTheHelpButtonAskTheHelpHook) {
  Window d = load(91100, kAllKinds);
  ASSERT_NE(d, 0u);
  if (widgets()) activate(d);
  // The counter is global and keeps its value between the runs for the two modes.
  g_help_calls = 0;
  set_help_hook(help_spy);
  Window entry = window_from_id(d, 102);
  set_focus(entry);
  press(entry, vk_f1);
  EXPECT_EQ(g_help_calls, 1);
  EXPECT_EQ(g_help_focus, entry);
  Window help = window_from_id(d, 111);
  if (QWidget* w = qw(help)) QTest::mouseClick(w, Qt::LeftButton);
  else detail::click_button(help);
  EXPECT_EQ(g_help_calls, 2);
  // With the focus in another dialog, the help is the dialog's own.
  Window other = load(91130, kTabOrder);
  ASSERT_NE(other, 0u);
  set_focus(window_from_id(other, 31));
  // The message goes to the first dialog while a field of the other one has the focus; the hook
  // must get the dialog itself, not that foreign field.
  send_message(d, msg_help, 0, cmdsrc_other);
  EXPECT_EQ(g_help_calls, 3);
  EXPECT_EQ(g_help_focus, d);
  // The hook is global, so the spy is taken out before other tests run.
  set_help_hook(nullptr);
}

// ---- Destruction --------------------------------------------------------------------------

int g_destroy_seen_siblings = 0;
Result destroy_proc(Window w, Msg m, Param p1, Param p2) {
  if (m == msg_destroy) {
    received().push_back({w, m, p1, p2});
    // A page that saves at its end still reads its dialog's fields.
    if (is_window(window_from_id(parent_of(w), 102))) ++g_destroy_seen_siblings;
  }
  // Everything, msg_destroy included, goes on to the normal control procedure, so the subclassed
  // button keeps its behaviour.
  return detail::control_proc(w, m, p1, p2);
}

TEST_P(BothModes, DestroyTellsTheWindowThenItsChildrenWhileAllExist) {
  register_template(91100, kAllKinds);
  // Loaded directly, without keep, because the test destroys the dialog itself.
  Window d = load_dialog(kDesktop, kDesktop, recorder_proc, 91100);
  ASSERT_NE(d, 0u);
  Window entry = window_from_id(d, 102), ok = window_from_id(d, 110);
  // Only the OK button gets a recording procedure, so the list of windows told holds just the
  // dialog and this button, in that order.
  subclass_window(ok, destroy_proc);
  // A QPointer turns null when its widget is deleted, so it can be tested afterwards where a plain
  // pointer would dangle.
  QPointer<QWidget> widget = qw(d);
  g_destroy_seen_siblings = 0;
  received().clear();
  destroy_window(d);
  std::vector<Window> told;
  for (const Received& r : received())
    if (r.m == msg_destroy) told.push_back(r.w);
  EXPECT_EQ(told, (std::vector<Window>{d, ok}));
  EXPECT_EQ(g_destroy_seen_siblings, 1);
  EXPECT_FALSE(is_window(d));
  EXPECT_FALSE(is_window(entry));
  EXPECT_EQ(window_from_id(d, 102), 0u);
  if (widgets()) {
    // Deletion through deleteLater waits for an event that no running event loop delivers here, so
    // it is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
  }
}

}  // namespace
}  // namespace wt
