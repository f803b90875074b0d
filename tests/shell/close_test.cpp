// Closing: without changes the run ends at once; with changes the close dialog decides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <functional>

// Before Qt: its "slots" keyword macro would eat the controller's field of that name.
#include "notebook_fixture.h"
#include "notebook/component.h"
#include "shell/devadodu.h"
#include "shell/review.h"
#include "platform/files/files.h"
#include "admin/run_transaction.h"
#include "support/workstation.h"
#include "notebook/globals.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/window/records.h"
#include "support/keys.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "netbeui/mrvdata.h"
#include "response/cidpage.h"

namespace shelltest {
namespace {

class Closing : public NotebookTest {
 protected:
  void SetUp() override {
    // Without widgets these tests would prove nothing: Qt must start on the offscreen platform.
    ASSERT_TRUE(have_widgets()) << "the close dialog is driven through Qt's event loop, and Qt did not start";
    NotebookTest::SetUp();
    want(true, true, true);
    ASSERT_TRUE(open());
    notes();
  }

  // Sends the close request with `answer` run on the close dialog once it is open. Returns
  // whether the dialog was shown; the quit message, when posted, is taken off the queue.
  bool close(std::function<void(win::Window dlg)> answer) {
    bool shown = false;
    // Should the answer not end the dialog, the test fails instead of waiting for ever.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      win::Window dlg = dv::close_dialog_window();
      win::detail::Record* r = win::detail::find(dlg);
      if (r != nullptr && !r->dismissed) {
        ADD_FAILURE() << "the close dialog is still open";
        win::dismiss_dialog(dlg, 2);
      }
    });
    QTimer opener;
    opener.setSingleShot(true);
    QObject::connect(&opener, &QTimer::timeout, [&] {
      win::Window dlg = dv::close_dialog_window();
      if (dlg == 0) return;
      shown = true;
      dialog_rect = win::window_rect(dlg);
      keys_help = static_cast<int>(win::send_message(dlg, win::msg_query_keys_help));
      answer(dlg);
      guard.start(0);
    });
    opener.start(0);
    win::send_message(dv::hwndMainWindow, win::msg_close);
    if (dv::closing) win::run_message_loop();
    return shown;
  }

  static void click(win::Window dlg, int id) {
    win::Window button = win::window_from_id(dlg, id);
    if (QWidget* w = win::widget_of(button)) QTest::mouseClick(w, Qt::LeftButton);
    else win::send_message(dlg, win::msg_command, id, win::cmdsrc_pushbutton);
  }

  win::Rect dialog_rect;
  int keys_help = 0;
};

TEST_F(Closing, WithoutChangesTheRunEndsWithoutTheDialog) {
  EXPECT_FALSE(close([](win::Window) {}));
  EXPECT_TRUE(dv::closing);
  EXPECT_EQ(notes(), "close gamma");
}

TEST_F(Closing, ASectionsCloseHookCanReportAChange) {
  dv::notebook::components()[3].close_request = [] { dv::MRV_any_change = true; };
  EXPECT_TRUE(close([](win::Window d) { click(d, 2); }));
  EXPECT_FALSE(dv::closing);
}

struct ChangeCase {
  const char* what;
  bool* flag;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class AnyChange : public Closing, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AnyChange, ShowsTheDialog) {
  *GetParam().flag = true;
  EXPECT_TRUE(close([](win::Window d) { click(d, 2); })) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Flags, AnyChange,
                         ::testing::Values(ChangeCase{"SNA", &dv::SNA_any_change}, ChangeCase{"SIP", &dv::SIP_any_change},
                                           ChangeCase{"MRV", &dv::MRV_any_change},
                                           ChangeCase{"CID", &dv::CID_any_change}));

TEST_F(Closing, SaveChangesRunsEverySectionsSaveStepAndEnds) {
  dv::SIP_any_change = true;
  EXPECT_TRUE(close([](win::Window d) { click(d, 28); }));
  EXPECT_TRUE(dv::closing);
  EXPECT_EQ(notes(), "close gamma, save cid, save alpha, save beta, save gamma");
  EXPECT_EQ(keys_help, 10);
  // Centred on the screen; the window frame, known only once the dialog is shown, may add a
  // few pixels on each side.
  win::Rect s = win::screen_rect();
  EXPECT_NEAR(dialog_rect.x, s.x + (s.cx - dialog_rect.cx) / 2, 4);
  EXPECT_NEAR(dialog_rect.y, s.y + (s.cy - dialog_rect.cy) / 2, 4);
}

TEST_F(Closing, ASaveStepThatFailsKeepsTheNotebookOpen) {
  dv::SIP_any_change = true;
  g_beta_save_fails = true;
  EXPECT_TRUE(close([](win::Window d) { click(d, 28); }));
  EXPECT_FALSE(dv::closing);
  EXPECT_EQ(notes(), "close gamma, save cid, save alpha, save beta");
  EXPECT_TRUE(win::is_window(dv::hwndMainWindow));
  EXPECT_EQ(dv::close_dialog_window(), 0u);
}

// Each section forgets its edits when its page is told to discard (the response-file page
// too: see its own tests).
TEST_F(Closing, ExitWithoutSavingDiscardsTheFirstPagesAndEnds) {
  dv::CID_any_change = true;
  EXPECT_TRUE(close([](win::Window d) { click(d, 1); }));
  EXPECT_TRUE(dv::closing);
  EXPECT_EQ(notes(), "close gamma, discard 9502, discard 9505");
}

TEST_F(Closing, ReturnKeepsTheNotebook) {
  dv::SNA_any_change = true;
  EXPECT_TRUE(close([](win::Window d) { click(d, 2); }));
  EXPECT_FALSE(dv::closing);
  EXPECT_EQ(notes(), "close gamma");
  EXPECT_TRUE(dv::SNA_any_change);
}

TEST_F(Closing, EscMeansReturn) {
  dv::SNA_any_change = true;
  EXPECT_TRUE(close([](win::Window d) { testsupport::press(win::window_from_id(d, 28), win::vk_esc); }));
  EXPECT_FALSE(dv::closing);
}

TEST_F(Closing, ClosingTheDialogsWindowEndsTheRunWithoutDiscarding) {
  dv::SNA_any_change = true;
  EXPECT_TRUE(close([](win::Window d) { win::send_message(d, win::msg_close); }));
  EXPECT_TRUE(dv::closing);
  EXPECT_EQ(notes(), "close gamma");
}

// The review makes the save and takes it back: each section's save step and end-of-run step
// run, each section's state and the shell's flags are put back, and nothing is captured after.
std::vector<std::string> g_alpha_hooks;

TEST_F(Closing, AReviewMakesTheSaveAndPutsEverySectionBack) {
  struct Case {
    const char* what;
    bool beta_fails;
    const char* notes;
    std::vector<std::string> alpha;
  } cases[] = {
      {"a save that goes through", false, "save cid, save alpha, save beta, save gamma", {"kept", "end", "put back"}},
      {"a save that stops at beta", true, "save cid, save alpha, save beta", {"kept", "put back"}},
  };
  dv::notebook::Component& alpha = dv::notebook::components()[1];
  alpha.keep_state = [] {
    g_alpha_hooks.push_back("kept");
    return std::function<void()>([] { g_alpha_hooks.push_back("put back"); });
  };
  alpha.end_of_run = [] {
    g_alpha_hooks.push_back("end");
    dv::SNA_any_change = false;  // as a section that wrote its files
    dv::WriteFailed = true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_alpha_hooks.clear();
    g_beta_save_fails = c.beta_fails;
    dv::SNA_any_change = true;
    dv::closing = false;
    notes();
    dv::SaveReview r = dv::review_save();
    EXPECT_EQ(notes(), c.notes);
    EXPECT_EQ(g_alpha_hooks, c.alpha);
    EXPECT_EQ(r.stops, c.beta_fails);
    EXPECT_FALSE(dv::closing);
    EXPECT_TRUE(dv::SNA_any_change);
    EXPECT_FALSE(dv::WriteFailed);
    EXPECT_FALSE(files::capturing());
    std::vector<dv::ReviewRow> rows = dv::review_rows(r);
    if (c.beta_fails) {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].title, "The save stops");
    } else {
      EXPECT_TRUE(rows.empty());  // the test sections write nothing
    }
  }
}

// A program that ends during a review (a write it cannot finish) commits at its end what the
// run had before the review, never the review's own changes.
TEST_F(Closing, AProgramEndedDuringAReviewCommitsWhatTheRunHadBeforeIt) {
  const int code = testsupport::run_in_child([] {
    if (!dv::admin::begin_run(files::TxLock::at_commit, dv::bin_directory, nullptr)) return 10;
    if (files::write_file("C:\\BEFORE.TXT", "kept") != files::FileError::none) return 11;
    // As the shell's exit handler does for a run the program ends early; then the child ends
    // before the toolkit's teardown, which a forked process cannot make.
    if (std::atexit([] {
          dv::take_back_review();
          (void)dv::admin::commit_run(dv::bin_directory, {});
          ::_exit(3);
        }) != 0)
      return 12;
    // The program's end after a write it cannot finish, without the toolkit's part.
    dv::notebook::components()[1].save_step = []() -> bool {
      (void)files::write_file("C:\\DURING.TXT", "the review's");
      std::exit(1);
    };
    (void)dv::review_save();
    return 13;
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(get("C:\\BEFORE.TXT"), "kept");
  EXPECT_FALSE(present("C:\\DURING.TXT"));
}

}  // namespace
}  // namespace shelltest
