// Message boxes unattended (standard error and the answer that gives up), scripted answers
// from the call and from KORVO_ANSWERS, the interactive box itself, and the counted beep.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "support/workstation.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// Scripted answers and answers read from KORVO_ANSWERS are kept outside the fixture and outlive a
// test, so both ends of each test reset them. A test that leaves part of its script unused would
// otherwise have that answer taken by the first box of the next one.
class MessageBoxes : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    detail::reread_answer_env();
  }
  void TearDown() override {
    detail::reread_answer_env();
    script_answers({});
    WindowTest::TearDown();
  }
};

TEST_F(MessageBoxes, UnattendedBoxesGoToStandardErrorWithTheAnswerThatGivesUp) {
  use_mode(Mode::headless);
  struct Row {
    unsigned style;
    Answer answer;
    // Compared with everything written to standard error, so an extra warning fails the row as
    // surely as a wrong answer does.
    const char* line;
  } rows[] = {
      {mb_ok | mb_icon_error, answer_ok, "T: text [OK] -> OK\n"},
      {mb_okcancel, answer_cancel, "T: text [OK/Cancel] -> Cancel\n"},
      {mb_yesno | mb_moveable, answer_no, "T: text [Yes/No] -> No\n"},
      {mb_yesnocancel | mb_icon_question, answer_no, "T: text [Yes/No/Cancel] -> No\n"},
      {mb_retrycancel | mb_icon_warning, answer_cancel, "T: text [Retry/Cancel] -> Cancel\n"},
  };
  for (const Row& r : rows) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(message_box(kDesktop, "text", "T", r.style), r.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.line);
  }
  // One entry per row, with no clearing beforehand: the log has to be empty when the test starts.
  // The assertion also guards the indexing below.
  ASSERT_EQ(message_box_log().size(), 5u);
  // The log keeps the style as passed, mb_moveable included, although that bit changes neither the
  // buttons nor the answer.
  EXPECT_EQ(message_box_log()[2].style, mb_yesno | mb_moveable);
  EXPECT_EQ(message_box_log()[3].answer, answer_no);
  clear_message_box_log();
  EXPECT_TRUE(message_box_log().empty());
}

TEST_F(MessageBoxes, ScriptedAnswersAreTakenInOrderAndAnUnfitOneIsUsedUp) {
  use_mode(Mode::headless);
  // The third box offers only OK, so the second Yes is dropped and the box gives up with OK. Had
  // the Yes stayed at the head of the script, box "d" would not have received Retry.
  script_answers({answer_yes, answer_retry, answer_yes, answer_retry});
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(kDesktop, "a", "T", mb_yesno), answer_yes);
  EXPECT_EQ(message_box(kDesktop, "b", "T", mb_retrycancel), answer_retry);
  EXPECT_EQ(message_box(kDesktop, "c", "T", mb_ok), answer_ok);  // Yes does not fit: used up
  EXPECT_EQ(message_box(kDesktop, "d", "T", mb_retrycancel), answer_retry);
  EXPECT_EQ(message_box(kDesktop, "e", "T", mb_yesno), answer_no);  // script ended
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("scripted answer Yes does not fit the box \"T\""), std::string::npos) << err;
  EXPECT_NE(err.find("T: a [Yes/No] -> Yes"), std::string::npos) << err;
}

TEST_F(MessageBoxes, KorvoAnswersScriptsTheBoxes) {
  use_mode(Mode::headless);
  // Spaces and letter case do not matter, and the unknown word is reported and skipped without
  // costing a box its answer: yes, retry and cancel go to "a", "b" and "c", and "d" finds nothing
  // left and gives up with No.
  testsupport::EnvVar env("KORVO_ANSWERS", " Yes, RETRY ,bogus,cancel");
  // Needed because SetUp ran before the variable was set. The complaint about the unknown word is
  // expected in the capture that starts after this call, so the words are parsed when a box asks
  // for them, not here.
  detail::reread_answer_env();
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(kDesktop, "a", "T", mb_yesnocancel), answer_yes);
  EXPECT_EQ(message_box(kDesktop, "b", "T", mb_retrycancel), answer_retry);
  EXPECT_EQ(message_box(kDesktop, "c", "T", mb_okcancel), answer_cancel);
  EXPECT_EQ(message_box(kDesktop, "d", "T", mb_yesno), answer_no);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("KORVO_ANSWERS: 'bogus' is not one of ok, cancel, yes, no, retry"), std::string::npos) << err;
}

TEST_F(MessageBoxes, ScriptedAnswersNeedNoDisplayEvenInteractively) {
  script_answers({answer_no});
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(kDesktop, "Replace?", "T", mb_yesno), answer_no);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: Replace? [Yes/No] -> No\n");
}

TEST_F(MessageBoxes, AnAnswererAnswersBeforeTheScriptWithoutShowingOrWritingTheBox) {
  // Interactive: a box the answerer did not take would be shown, and the test would hang.
  script_answers({answer_yes});
  std::vector<std::string> asked;
  // The callback holds a reference to the local list, so it has to be removed before the test
  // returns.
  set_box_answerer([&](const ShownBox& b) {
    asked.push_back(b.title + ": " + b.text);
    // Takes the first button of the style, Yes for "a" and Retry for "b"; the box "unfit" gets an
    // answer it does not offer.
    return b.text == "unfit" ? answer_retry : offered_answers(b.style).front();
  });
  clear_message_box_log();
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(kDesktop, "a", "T", mb_yesno), answer_yes);
  EXPECT_EQ(message_box(kDesktop, "b", "T", mb_retrycancel), answer_retry);
  // An unfit answer makes the box give up with No. It does not fall back to the script, whose Yes
  // would have fitted and is still unused when "c" asks.
  EXPECT_EQ(message_box(kDesktop, "unfit", "T", mb_yesnocancel), answer_no);  // Retry is no answer of it
  set_box_answerer({});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(asked, (std::vector<std::string>{"T: a", "T: b", "T: unfit"}));
  ASSERT_EQ(message_box_log().size(), 3u);
  EXPECT_EQ(message_box_log()[2].answer, answer_no);
  EXPECT_EQ(message_box_log()[1].style, static_cast<unsigned>(mb_retrycancel));
  // The script is still there for the next box.
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_box(kDesktop, "c", "T", mb_yesno), answer_yes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: c [Yes/No] -> Yes\n");
}

// Giving up is not simply the last button: Yes/No/Cancel offers Cancel last but gives up with No.
// Icon and moveable bits must not affect either function.
TEST_F(MessageBoxes, EachStyleOffersItsButtonsInOrderAndGivesUpWithTheHeadlessAnswer) {
  struct Row {
    unsigned style;
    std::vector<Answer> offered;
    Answer gives_up;
  } rows[] = {
      {mb_ok | mb_icon_error, {answer_ok}, answer_ok},
      {mb_okcancel, {answer_ok, answer_cancel}, answer_cancel},
      {mb_yesno | mb_moveable, {answer_yes, answer_no}, answer_no},
      {mb_yesnocancel, {answer_yes, answer_no, answer_cancel}, answer_no},
      {mb_retrycancel, {answer_retry, answer_cancel}, answer_cancel},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(offered_answers(r.style), r.offered) << r.style;
    EXPECT_EQ(giving_up_answer(r.style), r.gives_up) << r.style;
  }
}

// The shown box: a timer inside its modal loop reads it and presses a button (or Esc).
struct Seen {
  QString title, text, name, description;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

TEST_F(MessageBoxes, TheInteractiveBoxShowsTitleTextIconAndButtons) {
  Seen s;
  // The timer has to be queued before message_box, which blocks until the box is closed; it then
  // fires from the box's own event loop.
  auto run = [&](unsigned style, QMessageBox::StandardButton b, bool esc = false) {
    // Captured by reference, which holds because message_box returns only after the timer has
    // closed the box. The button and the Esc flag are copied.
    Seen tmp;
    QTimer::singleShot(0, [&tmp, b, esc] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      tmp.title = box->windowTitle();
      tmp.text = box->text();
      tmp.name = box->accessibleName();
      tmp.description = box->accessibleDescription();
      tmp.icon = box->icon();
      // Qt marks the mnemonic letter of a button with an ampersand, which is removed from the
      // recorded label.
      for (QAbstractButton* x : box->buttons()) tmp.buttons << x->text().remove('&');
      // Comes last because it ends the box: everything to be checked has been read by now. With
      // Esc the button argument is not used, hence NoButton in that call.
      if (esc) testsupport::press(box, vk_esc);
      else box->button(b)->click();
    });
    Answer a = message_box(kDesktop, "File C:\\CONFIG.SYS is read-only.", "Veltro Configuration", style);
    s = tmp;
    return a;
  };
  EXPECT_EQ(run(mb_yesno | mb_icon_warning, QMessageBox::Yes), answer_yes);
  EXPECT_EQ(s.title, "Veltro Configuration");
  EXPECT_EQ(s.text, "File C:\\CONFIG.SYS is read-only.");
  EXPECT_EQ(s.name, "Veltro Configuration");
  EXPECT_EQ(s.description, "File C:\\CONFIG.SYS is read-only.");
  EXPECT_EQ(s.icon, QMessageBox::Warning);
  EXPECT_EQ(s.buttons.size(), 2);
  EXPECT_EQ(run(mb_retrycancel | mb_icon_error, QMessageBox::Retry), answer_retry);
  EXPECT_EQ(s.icon, QMessageBox::Critical);
  // Differs from the unattended case, where the same style gives No.
  EXPECT_EQ(run(mb_yesnocancel, QMessageBox::NoButton, true), answer_cancel);  // Esc gives up
  EXPECT_EQ(s.buttons.size(), 3);
  EXPECT_EQ(run(mb_ok | mb_icon_information, QMessageBox::Ok), answer_ok);
  EXPECT_EQ(s.icon, QMessageBox::Information);
  ASSERT_EQ(message_box_log().size(), 4u);
  EXPECT_EQ(message_box_log()[0].answer, answer_yes);
}

TEST_F(MessageBoxes, BeepsAreCounted) {
  // The count is reset in each round, so two beeps are expected per mode and not four after the
  // second.
  for (Mode m : {Mode::interactive, Mode::headless}) {
    use_mode(m);
    reset_beep_count();
    beep(1000, 70);
    beep(1000, 70);
    EXPECT_EQ(beep_count(), 2);
  }
  reset_beep_count();
  EXPECT_EQ(beep_count(), 0);
}

}  // namespace
}  // namespace wt
