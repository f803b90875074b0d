// The notebook of the demo workstation at the scales and font sizes users run with: every
// message a page's status line gets shows whole in it (no line cut off, no word or path
// broken across lines), and the tabs and the page's place under its tab show their texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QWidget>
#include <set>
#include <sstream>

#include "fixture.h"
#include "notebook/globals.h"
#include "platform/qt/side.h"
#include "platform/window/records.h"
#include "resources/format.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "support/fit_cases.h"

namespace shelltest {
namespace {

// The refusals and checks the status lines show besides the fields' hints (which the test
// collects by giving every field the focus): those of the keystroke filters, the number and
// port checks and the response-file page, the longest of them among them.
const int kRefusals[] = {1457, 1654, 1655, 1656, 2125, 3330, 3331};
constexpr int kTooLong = 1001;  // "You can't enter more than %.0i characters in this field."
// The Add Mode dialog, which the modes page opens, and its status line.
constexpr int kAddMode = 2550;
constexpr int kAddModeStatus = 2474;

using testsupport::FitCase;

QLabel* status_line(QWidget* notebook) {
  for (QLabel* l : notebook->findChildren<QLabel*>())
    if (l->accessibleDescription() == QLatin1String("Status line")) return l;
  return nullptr;
}

// What keeps the label's message from showing whole, "" when nothing: the lines it draws
// must fit its height and width, and every line after the first must begin after a blank.
std::string cut_of(const QLabel& l) {
  const QString text = l.text();
  const QRect box = win::detail::status_text_rect(l);
  const QStringList lines = win::detail::status_lines(l);
  std::ostringstream out;
  if (lines.join(QString()).remove(QLatin1Char(' ')) != QString(text).remove(QLatin1Char(' ')))
    out << "draws other text than its message; ";
  qsizetype at = 0;
  for (const QString& line : lines) {
    const int wide = l.fontMetrics().horizontalAdvance(line);
    if (wide > box.width()) out << "a line " << wide << " px wide in " << box.width() << "; ";
    const qsizetype start = text.indexOf(line, at);
    if (start > 0 && !text.at(start - 1).isSpace()) out << "broken before \"" << line.toStdString() << "\"; ";
    at = start < 0 ? at : start + line.size();
  }
  const int high = l.fontMetrics().lineSpacing() * static_cast<int>(lines.size());
  if (high > box.height()) out << lines.size() << " lines, " << high << " px high in " << box.height() << "; ";
  return out.str();
}

class StatusFit : public DemoWorkstation, public ::testing::WithParamInterface<FitCase> {};

TEST_P(StatusFit, EveryStatusMessageShowsWholeAndTheTabsShowTheirTexts) {
  const FitCase& c = GetParam();
  if (!testsupport::runs_here(c)) return;
  const QFont before = QApplication::font();
  QApplication::setFont(testsupport::scaled_font(before, c.font));

  ASSERT_TRUE(dv::open_main_window());
  win::process_pending();
  QWidget* notebook = win::widget_of(dv::hwndNotebook);
  ASSERT_NE(notebook, nullptr);
  QLabel* status = status_line(notebook);
  ASSERT_NE(status, nullptr);

  // Every page's hints, by giving each of its controls the focus, and the refusals.
  std::set<std::string> messages;
  for (int id : kRefusals) messages.insert(dv::res::load_string(id));
  messages.insert(dv::res::format(dv::res::load_string(kTooLong), 237));
  const std::vector<win::PageId> pages = win::nb_pages(dv::hwndNotebook);
  ASSERT_EQ(pages.size(), 17u);
  for (win::PageId p : pages) {
    win::nb_turn_to_page(dv::hwndNotebook, p, false);
    win::process_pending();
    const win::detail::Record* page = win::detail::find(win::nb_page_window(dv::hwndNotebook, p));
    ASSERT_NE(page, nullptr);
    for (win::Window control : std::vector<win::Window>(page->children)) {
      win::set_focus(control);
      if (std::string s = win::nb_status_text(dv::hwndNotebook, p); !s.empty()) messages.insert(s);
    }
  }
  ASSERT_GT(messages.size(), 30u);  // the hints are there to be measured

  // Each on a page with a status line: the label that shows it is the same on every page.
  win::PageId shown = 0;
  for (win::PageId p : pages)
    if (win::nb_set_status_text(dv::hwndNotebook, p, "")) shown = p;
  ASSERT_NE(shown, 0u);
  win::nb_turn_to_page(dv::hwndNotebook, shown, false);
  win::process_pending();
  ASSERT_TRUE(status->isVisible());
  for (const std::string& m : messages) {
    win::nb_set_status_text(dv::hwndNotebook, shown, m);
    ASSERT_EQ(status->text().toStdString(), m);
    EXPECT_EQ(cut_of(*status), "") << m;
  }
  // The Add Mode dialog's own status line, with the refusals it shows.
  win::Window add = win::load_dialog(win::kDesktop, dv::hwndMainWindow, nullptr, kAddMode);
  ASSERT_NE(add, 0u);
  win::show(add, true);
  win::process_pending();
  auto* own = qobject_cast<QLabel*>(win::widget_of(win::window_from_id(add, kAddModeStatus)));
  ASSERT_NE(own, nullptr);
  for (const std::string& m : messages) {
    win::set_text(win::window_from_id(add, kAddModeStatus), m);
    ASSERT_EQ(own->text().toStdString(), m);
    EXPECT_EQ(cut_of(*own), "") << m;
  }
  win::destroy_window(add);

  // The tabs and the place under the tab, on every page.
  for (win::PageId p : pages) {
    win::nb_turn_to_page(dv::hwndNotebook, p, false);
    win::process_pending();
    for (QAbstractButton* tab : notebook->findChildren<QAbstractButton*>()) {
      if (!tab->isVisible() || !tab->accessibleDescription().endsWith(QLatin1String(" tab"))) continue;
      const QRect need = tab->fontMetrics().boundingRect(tab->rect(), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                                          tab->text());
      EXPECT_LE(need.height(), tab->height()) << tab->text().toStdString();
      EXPECT_LE(need.width(), tab->width()) << tab->text().toStdString();
    }
    // The notebook's own labels: the pages' texts are their dialogs' (the text-fit test's).
    for (QLabel* l : notebook->findChildren<QLabel*>()) {
      if (l == status || win::window_of(l) != 0 || !l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
    }
  }
  win::destroy_window(dv::hwndMainWindow);
  QApplication::setFont(before);
}

INSTANTIATE_TEST_SUITE_P(Scales, StatusFit, ::testing::ValuesIn(testsupport::kFitCases));

}  // namespace
}  // namespace shelltest
