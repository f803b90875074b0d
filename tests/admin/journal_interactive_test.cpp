// An interactive run in the real notebook (offscreen Qt) is journalled as the shell journals
// it: recorded from before the set-up to after the main window is gone, when the sections
// write what the user saved. Saved, it is taken back by --undo; left without saving, it
// leaves no entry.
#include <gtest/gtest.h>

#include <QPushButton>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "admin/run_transaction.h"
#include "journal_fixture.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/records.h"
#include "platform/window/window.h"
#include "shell/devadodu.h"
#include "sip/sippages.h"
#include "support/help_library.h"
#include "support/tree.h"
#include "support/window_system.h"
#include "support/run_mode.h"
#include "sip/sipini.h"

namespace admintest {
namespace {

bool g_widgets = false;
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new testsupport::WindowSystem("test_admin", &g_widgets));

constexpr int kSaveAndExit = 28;
constexpr int kExitWithoutSaving = 1;
const std::vector<std::string> kArgs = {"/SIP"};

class InteractiveJournal : public JournalWorkstation {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_widgets) << "the pages are driven through Qt widgets, and Qt did not start";
    JournalWorkstation::SetUp();
    put("C:\\CONFIG.SYS", "REM demo\r\nSET SNASUFFIX=OLD.DOM\r\n");
    testsupport::put_help_library(ws());
    reinit();
    dv::shell::reset_program_state();
    testsupport::use_switches({"/SIP"});
    dv::notebook::components() = dv::shell::default_components();
    dv::bin_directory = dv::program_directory(files::program_path());
    before_ = tree();
    // As devadodu_main: the recording starts before the set-up.
    ASSERT_TRUE(dv::admin::begin_run(files::TxLock::at_commit, kProgramDir, nullptr));
    ASSERT_TRUE(dv::open_main_window());
    win::process_pending();
  }
  void TearDown() override {
    if (g_widgets) {
      win::script_answers({win::answer_ok, win::answer_ok});
      dv::close_main_window();
      dv::DestroyHelpInstance();
      win::process_pending();
      dv::shell::reset_program_state();
    }
    JournalWorkstation::TearDown();
  }

  // Save on the first page, the close dialog answered with `button`; then the end of the run
  // as devadodu_main ends it.
  void close_with(int button) {
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (win::Window dlg = dv::close_dialog_window())
        QTest::mouseClick(win::widget_of(win::window_from_id(dlg, button)), Qt::LeftButton);
    });
    answer.start(0);
    QTest::mouseClick(win::widget_of(win::window_from_id(dv::hwndPageSip[0], dv::ID_SIP_SAVE)), Qt::LeftButton);
    ASSERT_TRUE(dv::closing);
    win::run_message_loop();
    dv::close_main_window();
    EXPECT_EQ(dv::admin::commit_run(dv::bin_directory, kArgs).problem, "");
  }
  void edit_suffix(const std::string& value) const {
    win::Window f = win::window_from_id(dv::hwndPageSip[0], dv::ID_SIP_SUFFIX);
    win::set_focus(f);
    win::set_text(f, value);
  }

  std::map<std::string, std::string> before_;
};

TEST_F(InteractiveJournal, ASavedRunIsJournalledAndUndone) {
  edit_suffix("NEW.DOM");
  close_with(kSaveAndExit);
  ASSERT_NE(get("C:\\CONFIG.SYS").find("SET SNASUFFIX=NEW.DOM\r\n"), std::string::npos);
  auto j = journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].entry.args, kArgs);
  ASSERT_EQ(j[0].entry.files.size(), 2u);
  EXPECT_EQ(j[0].entry.files[0].path, "C:\\CONFIG.BK1");
  EXPECT_EQ(j[0].entry.files[1].path, "C:\\CONFIG.SYS");
  EXPECT_EQ(j[0].entry.files[1].backup, "C:\\CONFIG.BK1");

  dv::admin::UndoOutcome o = undo();
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(tree(), before_) << testsupport::tree_difference(before_, tree());
}

TEST_F(InteractiveJournal, ARunLeftWithoutSavingLeavesNoEntry) {
  edit_suffix("NEW.DOM");
  close_with(kExitWithoutSaving);
  EXPECT_EQ(tree(), before_);
  EXPECT_FALSE(present(kJournalDir));
}

}  // namespace
}  // namespace admintest
