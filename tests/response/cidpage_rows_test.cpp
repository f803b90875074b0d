// The rows of the response-file page that share a place: the row an action shows takes the
// mouse there, the row it hides neither catches a click nor reads as showing to assistive
// technology. The clicks are real ones, on the window at the button's place, so the widget
// under the pointer decides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/window/records.h"
#include "response/cidpage.h"
#include "response/cidpage_fixture.h"

namespace cidpagetest {
namespace {

using ::testing::HasSubstr;
using namespace dv;

constexpr int kSaveAndExit = 28;

class CidRows : public CidRun {
 protected:
  // A left click on the page's window where the control is drawn.
  void click_at(int id) {
    QWidget* w = win::widget_of(field(id));
    ASSERT_NE(w, nullptr) << id;
    ASSERT_TRUE(w->isVisible()) << id;
    QWidget* top = w->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    QPoint at = w->mapTo(top, w->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    win::process_pending();
  }
  // The state assistive technology reads of a question's Yes/No group.
  bool group_showing(int yes) const {
    QWidget* group = win::widget_of(field(yes))->parentWidget();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(group);
    return a && a->role() == QAccessible::Grouping && !a->state().invisible;
  }
  bool label_showing(int label) const {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(win::widget_of(field(label)));
    return a && !a->state().invisible;
  }
};

struct Question {
  int label, yes, no;
  const char* no_line;  // the response file's line for No
};
const Question kConfig{ID_CID_CONFIG_LABEL, ID_CID_CONFIG_YES, ID_CID_CONFIG_NO, "CFGUPDATE = MANUAL\r\n"};
const Question kOverwrite{ID_CID_OVERWRITE_LABEL, ID_CID_OVERWRITE_YES, ID_CID_OVERWRITE_NO, "OVERWRITE = NO\r\n"};
const Question kBackup{ID_CID_BACKUP_LABEL, ID_CID_BACKUP_YES, ID_CID_BACKUP_NO, "SAVEBACKUP = NO\r\n"};
const Question kDelBackup{ID_CID_DELBACKUP_LABEL, ID_CID_DELBACKUP_YES, ID_CID_DELBACKUP_NO, "DELETEBACKUP = NO\r\n"};
const Question kIgnore{ID_CID_IGNORE_LABEL, ID_CID_IGNORE_YES, ID_CID_IGNORE_NO, "IGNOREPREREQERRORS=NO\r\n"};

struct Case {
  const char* what;
  int action;
  std::vector<Question> shown, hidden;
};

TEST_F(CidRows, TheMouseReachesTheRowTheActionShowsAndNoHiddenRowReadsAsShowing) {
  const std::vector<Case> cases = {
      {"Install", ID_CID_INSTALL, {kConfig, kOverwrite, kIgnore}, {kBackup, kDelBackup}},
      {"Update", ID_CID_UPDATE, {kConfig, kBackup}, {kOverwrite, kDelBackup, kIgnore}},
      {"Delete", ID_CID_DELETE, {kDelBackup}, {kConfig, kOverwrite, kBackup, kIgnore}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({"/CIDLFW"});
    type(ID_CID_FIRST_PATH, "d:\\reader");
    type(ID_CID_SECOND_PATH, "d:\\books");
    click_at(c.action);
    ASSERT_EQ(win::checked(field(c.action)), 1);
    for (const Question& q : c.hidden) {
      EXPECT_FALSE(group_showing(q.yes)) << q.label;
      EXPECT_FALSE(label_showing(q.label)) << q.label;
    }
    for (const Question& q : c.shown) {
      EXPECT_TRUE(group_showing(q.yes)) << q.label;
      EXPECT_TRUE(label_showing(q.label)) << q.label;
      click_at(q.no);
      EXPECT_EQ(win::checked(field(q.no)), 1) << q.label;
      EXPECT_EQ(win::checked(field(q.yes)), 0) << q.label;
    }
    type(ID_CID_NAME, "rows");
    ASSERT_TRUE(save(kSaveAndExit)) << ::testing::PrintToString(boxes());
    end_run();
    const std::string rsp = get("C:\\VELTRO\\ROWS.RSP");
    for (const Question& q : c.shown) EXPECT_THAT(rsp, HasSubstr(q.no_line));
    for (const Question& q : c.hidden) EXPECT_THAT(rsp, ::testing::Not(HasSubstr(q.no_line)));
  }
}

}  // namespace
}  // namespace cidpagetest
