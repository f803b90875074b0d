// The message loop: sent messages run at once, posted ones in order from the loop, the quit
// message ends it, and without a display the loop never waits.
#include <QTimer>

#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

constexpr Msg kStep = msg_user + 10;
constexpr Msg kQuitNow = msg_user + 11;

std::vector<Param> g_steps;
Result loop_proc(Window w, Msg m, Param p1, Param p2) {
  if (m == kStep) {
    g_steps.push_back(p1);
    if (p1 == 1) post_message(w, kStep, 3);  // posted from a handler: after those queued already
    return 100 + p1;
  }
  if (m == kQuitNow) {
    post_quit();
    post_message(w, kStep, 99);  // after the quit: left in the queue
    return 0;
  }
  return default_dialog_proc(w, m, p1, p2);
}

const char* kLoop = "DIALOG 91400 \"Loop\" 0 0 60 30 FRAME\nEND\n";

TEST_P(BothModes, SentRunsNowPostedRunsInOrderUntilQuit) {
  Window d = load(91400, kLoop, loop_proc);
  ASSERT_NE(d, 0u);
  g_steps.clear();
  EXPECT_EQ(send_message(d, kStep, 0), 100);
  EXPECT_EQ(g_steps, (std::vector<Param>{0}));
  EXPECT_TRUE(post_message(d, kStep, 1));
  EXPECT_TRUE(post_message(d, kStep, 2));
  EXPECT_TRUE(post_message(d, kQuitNow));
  EXPECT_EQ(g_steps.size(), 1u);  // nothing posted has run yet
  run_message_loop();
  EXPECT_EQ(g_steps, (std::vector<Param>{0, 1, 2, 3}));
  process_pending();
  EXPECT_EQ(g_steps.back(), 99);
}

TEST_P(BothModes, PostingToNoWindowFailsAndSendingToItGivesZero) {
  Window d = load(91400, kLoop, loop_proc);
  ASSERT_NE(d, 0u);
  destroy_window(d);
  EXPECT_FALSE(post_message(d, kStep, 1));
  EXPECT_EQ(send_message(d, kStep, 1), 0);
}

TEST_F(WindowTest, WithoutADisplayTheLoopEndsWhenNothingIsLeft) {
  use_mode(Mode::headless);
  Window d = load(91400, kLoop, loop_proc);
  ASSERT_NE(d, 0u);
  g_steps.clear();
  post_message(d, kStep, 2);
  run_message_loop();  // no quit posted: returns instead of waiting
  EXPECT_EQ(g_steps, (std::vector<Param>{2}));
}

TEST_F(WindowTest, TheInteractiveLoopWaitsForQtEventsUntilQuit) {
  Window d = load(91400, kLoop, loop_proc);
  ASSERT_NE(d, 0u);
  g_steps.clear();
  // Something the user does later (a Qt event) posts the messages.
  QTimer::singleShot(10, [d] {
    post_message(d, kStep, 5);
    post_message(d, kQuitNow);
  });
  run_message_loop();
  EXPECT_EQ(g_steps, (std::vector<Param>{5}));
}

// A failed write ends the program from deep inside a dialog: the exit code is the one given,
// never a crash of the toolkit torn down by the exit handlers.
TEST_P(BothModes, EndingTheProgramWithAWindowOpenEndsItWithItsCode) {
  EXPECT_EXIT(
      {
        Window d = load(91899, "DIALOG 91899 \"Open\" 0 0 100 40 FRAME\nENTRY 102 \"\" 46 4 40 10\nEND\n");
        if (widgets()) activate(d);
        end_program(1);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace wt
