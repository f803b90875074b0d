// The mouse pointer and the file-open dialog.
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryFile>
#include <QTimer>

#include "support/workstation.h"
#include "platform/files/files.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;

// Qt keeps override cursors on a stack, so setting wait twice must not push twice: a single arrow
// has to leave no override cursor at all.
TEST_F(WindowTest, ThePointerShapeIsTheApplications) {
  set_pointer(Pointer::wait);
  EXPECT_EQ(pointer(), Pointer::wait);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  set_pointer(Pointer::wait);  // no stack of shapes: one arrow undoes any number of waits
  set_pointer(Pointer::arrow);
  EXPECT_EQ(pointer(), Pointer::arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Without a display the shape is still remembered and returned, but Qt's cursor is left alone.
  use_mode(Mode::headless);
  set_pointer(Pointer::text);
  EXPECT_EQ(pointer(), Pointer::text);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Gives each test a scratch C: drive holding one log file. The dialog log is emptied too, since
// the tests count its entries from zero.
class FileDialog : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws_.put("C:\\LOGS\\QX.LOG", "log\r\n");
    std::string err;
    ASSERT_TRUE(files::init_workstation(&err)) << err;
    clear_file_dialog_log();
  }
  testsupport::ScratchRoot ws_{"C"};
};

TEST_F(FileDialog, ScriptedChoicesAnswerAndAreLogged) {
  // The answers are used up in order, one for each call, and no dialog is shown. The log keeps the
  // title, the proposed path and the answer of each call.
  script_file_choices({"C:\\LOGS\\QX.LOG", ""});
  EXPECT_EQ(file_open_dialog(kDesktop, "Select Log File", "*.LOG"), "C:\\LOGS\\QX.LOG");
  EXPECT_EQ(file_open_dialog(kDesktop, "Select Log File", "C:\\LOGS\\QX.LOG"), "");
  ASSERT_EQ(file_dialog_log().size(), 2u);
  EXPECT_EQ(file_dialog_log()[0].title, "Select Log File");
  EXPECT_EQ(file_dialog_log()[0].initial, "*.LOG");
  EXPECT_EQ(file_dialog_log()[1].answer, "");
}

TEST_F(FileDialog, WithoutADisplayItIsCancelled) {
  use_mode(Mode::headless);
  testing::internal::CaptureStderr();
  // Starts as true, so the later check proves that the call itself cleared it: a cancelled dialog
  // is not an error.
  bool error = true;
  EXPECT_EQ(file_open_dialog(kDesktop, "Select Log File", "*.LOG", &error), "");
  EXPECT_FALSE(error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Select Log File: (file dialog, no display) *.LOG -> cancelled\n");
}

// The shown dialog starts in the proposed directory with the pattern as its filter; the
// file chosen comes back as a workstation path, one outside the workstation as an error.
TEST_F(FileDialog, TheShownDialogSpeaksWorkstationPaths) {
  QString dir, filter, title;
  // Must be called before file_open_dialog, which blocks in its own event loop; the timer fires
  // inside that loop. The path is captured by value because the parameter is gone by then, while
  // the test's locals are still alive.
  auto choose = [&](const std::string& host_file) {
    QTimer::singleShot(0, [&, host_file] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      dir = dlg->directory().absolutePath();
      filter = dlg->selectedNameFilter();
      title = dlg->windowTitle();
      dlg->selectFile(QString::fromStdString(host_file));
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog*>(dlg)->accept();
    });
  };
  bool error = true;
  choose(ws_.host("C:\\LOGS\\QX.LOG"));
  EXPECT_EQ(file_open_dialog(kDesktop, "Select Log File", "C:\\LOGS\\*.LOG", &error), "C:\\LOGS\\QX.LOG");
  EXPECT_FALSE(error);
  EXPECT_EQ(dir, QString::fromStdString(ws_.host("C:\\LOGS")));
  EXPECT_EQ(filter, "*.LOG");
  EXPECT_EQ(title, "Select Log File");
  // The object must outlive the dialog call, because the temporary file is deleted with it.
  // Opening it creates the file and settles its name.
  QTemporaryFile outside(QDir::tempPath() + "/outside-XXXXXX.log");
  ASSERT_TRUE(outside.open());
  choose(outside.fileName().toStdString());
  // The flag is false from the first call, so finding it true afterwards shows that this call set
  // it.
  EXPECT_EQ(file_open_dialog(kDesktop, "Select Log File", "C:\\LOGS\\QX.LOG", &error), "");
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace wt
