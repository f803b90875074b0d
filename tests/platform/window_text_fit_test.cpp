// The static texts of every dialog and page: at the scales and font sizes users run with,
// each text fits its widget and stays clear of the controls beside it.
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <sstream>

#include "support/fit_cases.h"
#include "window_test_env.h"

namespace wt {
namespace {

using namespace win;
using detail::Kind;
using detail::Record;

const int kDialogs[] = {99,    100,   2501,  2502,  2504,  2505,  2506,  2507,  2508,  2550,  2725,
                        3100,  12500, 12501, 12502, 13001, 13002, 13003, 13016, 13017, 13018, 14206};

bool is_static(Kind k) { return k == Kind::ltext || k == Kind::rtext || k == Kind::ctext; }
// What a text may not run into: the controls a user reads or works with beside it.
bool is_field(Kind k) {
  return k == Kind::entry || k == Kind::listbox || k == Kind::pushbutton || k == Kind::defpushbutton ||
         k == Kind::checkbox || k == Kind::radiobutton;
}

QString shown(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != '~') s += c;
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Every fault of the dialog's static texts, one a line: "<text>: <what>".
std::string faults_of(Window d) {
  std::ostringstream out;
  const Record* dr = detail::find(d);
  QWidget* dw = widget_of(d);
  for (Window c : dr->children) {
    const Record* r = detail::find(c);
    auto* l = r && r->visible && is_static(r->kind) && !r->status_line ? qobject_cast<QLabel*>(widget_of(c)) : nullptr;
    if (!l || r->text.empty()) continue;
    const QString text = shown(r->text);
    const QFontMetrics fm(l->font());
    const QRect box = l->contentsRect().translated(l->mapTo(dw, QPoint(0, 0)));
    QRect ink;  // where the text is drawn
    if (l->wordWrap()) {
      ink = fm.boundingRect(box, Qt::TextWordWrap | int(l->alignment()), text);
      if (ink.height() > box.height()) out << r->text << ": " << ink.height() << " px high in " << box.height() << "\n";
    } else {
      int w = fm.horizontalAdvance(text);
      if (w > box.width()) out << r->text << ": " << w << " px wide in " << box.width() << "\n";
      int x = r->kind == Kind::ltext ? box.left() : r->kind == Kind::rtext ? box.right() - w : box.center().x() - w / 2;
      ink = QRect(x, box.top(), w, std::min(fm.height(), box.height()));
    }
    if (!dw->rect().contains(ink)) out << r->text << ": outside the dialog\n";
    for (Window o : dr->children) {
      const Record* f = detail::find(o);
      QWidget* fw = widget_of(o);
      if (f && is_field(f->kind) && f->visible && fw && ink.intersects(QRect(fw->mapTo(dw, QPoint(0, 0)), fw->size())))
        out << r->text << ": runs into control " << f->id << "\n";
    }
  }
  return out.str();
}

using testsupport::FitCase;

class TextFit : public WindowTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFit, EveryStaticTextFitsAndClearsItsNeighbours) {
  const FitCase& c = GetParam();
  if (!testsupport::runs_here(c)) return;
  const QFont before = QApplication::font();
  QApplication::setFont(testsupport::scaled_font(before, c.font));
  if (c.font > 1) { ASSERT_GT(QFontMetrics(QApplication::font()).height(), QFontMetrics(before).height()); }
  for (int number : kDialogs) {
    Window d = load_dialog(kDesktop, kDesktop, nullptr, number);
    ASSERT_NE(d, 0u) << number;
    keep(d);
    show(d, true);
    EXPECT_EQ(faults_of(d), "") << "dialog " << number;
  }
  QApplication::setFont(before);
}

INSTANTIATE_TEST_SUITE_P(Scales, TextFit, ::testing::ValuesIn(testsupport::kFitCases));

}  // namespace
}  // namespace wt
