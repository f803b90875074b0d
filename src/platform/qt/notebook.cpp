// The notebook widget: major tabs down the right edge, the minor tabs of the current section
// along the top, the top page's dialog in the middle, and at the bottom its status line, its
// place under its tab and the page-turn buttons. It draws the notebook record and turns
// pages only through the record calls, so a user's turn notifies exactly as a program's.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/window/notebook.h"
#include "platform/qt/side.h"

namespace win::detail {
namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
QString plain(const std::string& s) { return latin1(without_mnemonic(s)); }

constexpr int kBodyMargin = 4;

// A notebook tab: a button that the style draws as a tab of its own tab bars, the one on top
// as the selected tab. Its shape says which edge of the notebook it sits on.
class TabButton : public QPushButton {
 public:
  TabButton(const QString& text, QTabBar::Shape shape, QWidget* parent) : QPushButton(text, parent), shape_(shape) {
    setCheckable(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionTab tab;
    tab.initFrom(this);
    tab.shape = shape_;
    tab.position = QStyleOptionTab::OnlyOneTab;
    tab.state &= ~QStyle::State_HasFocus;
    if (isChecked()) tab.state |= QStyle::State_Selected;
    if (isDown()) tab.state |= QStyle::State_Sunken;
    p.drawControl(QStyle::CE_TabBarTabShape, tab);
    // The text reads across on every edge, as the tab's size is made for it.
    int m = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &tab, this) / 4;
    p.drawItemText(rect().adjusted(m, 0, -m, 0), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, palette(),
                   isEnabled(), text(), QPalette::WindowText);
  }

 private:
  QTabBar::Shape shape_;
};

class NotebookWidget : public QFrame {
 public:
  NotebookWidget(Window h, QWidget* parent) : QFrame(parent), h_(h) {
    // A click on a tab, the status line or the frame leaves the focus in the page's field;
    // the notebook only holds it while a turn hides the page that had it (rebuild).
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Notebook"));
    setAccessibleDescription(QStringLiteral("Alt+Page Down and Alt+Page Up turn the pages"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    col->setSpacing(4);
    // Each edge's tabs are one list of page tabs for assistive technology.
    auto* minors = new QWidget(body);
    minors->setAccessibleName(QStringLiteral("Page tabs"));
    set_accessible_role(minors, QAccessible::PageTabList);
    minor_row_ = new QHBoxLayout(minors);
    minor_row_->setContentsMargins(0, 0, 0, 0);
    minor_row_->setSpacing(2);
    col->addWidget(minors);
    stack_ = new QStackedWidget(body);
    placeholder_ = new QWidget(stack_);
    stack_->addWidget(placeholder_);
    col->addWidget(stack_, 1);

    auto* bottom = new QHBoxLayout();
    // A long hint wraps onto a second line rather than pushing the page buttons away.
    status_ = make_status_label(body);
    status_->setAccessibleDescription(QStringLiteral("Status line"));
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status_->setFixedHeight(2 * status_->fontMetrics().height() + 2 * status_->frameWidth() + 2);
    bottom->addWidget(status_, 1);
    position_ = new QLabel(body);
    position_->setAccessibleDescription(QStringLiteral("Place of the page under its tab"));
    position_->setMinimumWidth(position_->fontMetrics().horizontalAdvance(QStringLiteral("Page 10 of 10")));
    bottom->addWidget(position_);
    prev_ = new QPushButton(QStringLiteral("\u25C0"), body);
    next_ = new QPushButton(QStringLiteral("\u25B6"), body);
    prev_->setAccessibleName(QStringLiteral("Previous page"));
    next_->setAccessibleName(QStringLiteral("Next page"));
    for (QPushButton* b : {prev_, next_}) {
      b->setFocusPolicy(Qt::NoFocus);  // the keyboard turns pages with Alt+PageUp/PageDown
      bottom->addWidget(b);
    }
    connect(prev_, &QPushButton::clicked, this, [this] { nb_step(h_, -1); });
    connect(next_, &QPushButton::clicked, this, [this] { nb_step(h_, +1); });
    col->addLayout(bottom);
    outer->addWidget(body, 1);

    auto* majors = new QWidget(this);
    majors->setAccessibleName(QStringLiteral("Section tabs"));
    set_accessible_role(majors, QAccessible::PageTabList);
    major_col_ = new QVBoxLayout(majors);
    major_col_->setSpacing(2);
    major_col_->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(majors);
  }

  void rebuild(Record& nb) {
    const Notebook& n = *nb.nb;
    int top = n.index_of(n.top);
    int section = top >= 0 ? section_start(n, top) : -1;
    place_pages(n);
    // While the window is still hidden (the set-up inserts its pages one by one, each with
    // several calls) only the pages are placed; tabs and sizes are made once, when it shows.
    if (!isVisible()) {
      tabs_pending_ = true;
      show_top(n, top);
      return;
    }
    tabs_pending_ = false;
    rebuild_tabs(nb, section);

    int sel_major = section;
    int sel_minor = top >= 0 ? tab_start(n, top) : -1;
    for (auto& [i, b] : majors_) b->setChecked(i == sel_major);
    for (auto& [i, b] : minors_) b->setChecked(i == sel_minor);

    show_top(n, top);

    bool has_status = top >= 0 && (n.pages[top].kind & page_status_line);
    status_->setVisible(has_status);
    QString before = status_->text();
    status_->setText(has_status ? latin1(n.pages[top].status) : QString());
    announce_status(status_, before);
    PagePos pos = page_position(n, top);
    position_->setText(top >= 0 && pos.m > 1 ? QStringLiteral("Page %1 of %2").arg(pos.n).arg(pos.m) : QString());
    prev_->setEnabled(top > 0);
    next_->setEnabled(top >= 0 && top + 1 < static_cast<int>(n.pages.size()));
    if (top >= 0) {
      int t = tab_start(n, top);
      QString name = t >= 0 ? plain(n.pages[t].tab) : QString();
      stack_->setAccessibleName(name.isEmpty() ? QStringLiteral("Page") : name);
      stack_->setAccessibleDescription(pos.m > 0 ? QStringLiteral("Page %1 of %2").arg(pos.n).arg(pos.m) : QString());
    }
    sizes(nb);
  }

 private:
  // The tabs and sizes put off while the window was hidden, made before it first shows.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Show && tabs_pending_)
      if (Record* nb = detail::find(h_); nb && nb->nb) rebuild(*nb);
    return QFrame::event(e);
  }

  // The stack shows the top page's dialog.
  void show_top(const Notebook& n, int top) {
    QWidget* page = placeholder_;
    if (top >= 0)
      if (Record* d = detail::find(n.pages[top].window); d && d->widget && stack_->indexOf(d->widget) >= 0) page = d->widget;
    if (stack_->currentWidget() != page) {
      // Hiding the page that holds the focus would let Qt hand it to some field of another
      // page; the notebook keeps it until the new page's owner places it.
      QWidget* f = QApplication::focusWidget();
      if (f && stack_->currentWidget()->isAncestorOf(f)) setFocus(Qt::OtherFocusReason);
      stack_->setCurrentWidget(page);
    }
  }

  // Every attached dialog sits in the stack; dialogs no longer on a page leave it.
  void place_pages(const Notebook& n) {
    std::vector<QWidget*> wanted;
    for (const NbPage& p : n.pages)
      if (Record* d = detail::find(p.window); d && d->widget) {
        wanted.push_back(d->widget);
        if (stack_->indexOf(d->widget) < 0) {
          d->widget->setWindowFlags(Qt::Widget);
          d->widget->setMinimumSize(0, 0);
          d->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
          stack_->addWidget(d->widget);
        }
      }
    for (int i = stack_->count() - 1; i >= 0; --i) {
      QWidget* w = stack_->widget(i);
      if (w != placeholder_ && std::find(wanted.begin(), wanted.end(), w) == wanted.end()) {
        stack_->removeWidget(w);
        w->hide();
      }
    }
  }

  void rebuild_tabs(const Record& nb, int section) {
    const Notebook& n = *nb.nb;
    std::string sig;
    for (const NbPage& p : n.pages) sig += std::to_string(p.id) + ":" + std::to_string(p.kind) + ":" + p.tab + "\n";
    sig += "section " + std::to_string(section);
    if (sig == signature_) return;
    signature_ = sig;
    // Later, not now: the tab that was clicked may be the one going away.
    for (auto* list : {&majors_, &minors_})
      for (auto& [i, b] : *list) {
        b->hide();
        b->setParent(nullptr);
        b->deleteLater();
      }
    majors_.clear();
    minors_.clear();
    if (stretch_) {
      major_col_->removeItem(stretch_);
      delete stretch_;
    }
    if (minor_stretch_) {
      minor_row_->removeItem(minor_stretch_);
      delete minor_stretch_;
    }
    for (int i = 0; i < static_cast<int>(n.pages.size()); ++i) {
      const NbPage& p = n.pages[i];
      if (p.kind & page_major)
        majors_.push_back({i, tab_button(p, QStringLiteral("Section tab"), QTabBar::RoundedEast, major_col_)});
    }
    // The minor tabs of the section on top: its pages up to the next major tab.
    int from = section < 0 ? 0 : section;
    for (int i = from; i < static_cast<int>(n.pages.size()); ++i) {
      const NbPage& p = n.pages[i];
      if (i > from && (p.kind & page_major)) break;
      if ((p.kind & page_minor) && !(p.kind & page_major))
        minors_.push_back({i, tab_button(p, QStringLiteral("Page tab"), QTabBar::RoundedNorth, minor_row_)});
    }
    stretch_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    major_col_->addItem(stretch_);
    minor_stretch_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    minor_row_->addItem(minor_stretch_);
  }

  // A tab; a click on it, and its action for assistive technology, which clicks it, turn
  // to its page as the user, so the owner's checks of leaving the page run.
  QPushButton* tab_button(const NbPage& p, const QString& what, QTabBar::Shape shape, QBoxLayout* into) {
    auto* b = new TabButton(latin1(qt_mnemonic(p.tab)), shape, into->parentWidget());
    b->setFocusPolicy(Qt::NoFocus);  // the focus stays on the page's fields
    b->setAccessibleName(plain(p.tab));
    b->setAccessibleDescription(what);
    set_accessible_role(b, QAccessible::PageTab);
    PageId id = p.id;
    Window h = h_;
    connect(b, &QPushButton::clicked, b, [h, id, b] {
      // A click on the tab that is on top leaves it pressed and turns nothing.
      if (detail::find(h) && nb_top_page(h) != id) nb_user_turn(h, id);
      else b->setChecked(true);
    });
    into->addWidget(b);
    b->show();  // now, not when the layout gets round to it
    return b;
  }

  void sizes(const Record& nb) {
    Record* dlg = detail::find(nb.parent);
    const Record& base = dlg ? *dlg : nb;
    const Notebook& n = *nb.nb;
    auto px = [&](int cx, int cy) { return units_to_pixels(base, {0, 0, cx, cy}); };
    // Tabs have the size asked for while they fit; more tabs than fit share the edge, so
    // none is pushed out of the notebook.
    int major_w = 0;
    if (n.major_cx > 0 && n.major_cy > 0 && !majors_.empty()) {
      Rect r = px(n.major_cx, n.major_cy);
      int room = nb.px.cy - major_col_->contentsMargins().top();
      int each = std::max(1, std::min(r.cy, room / static_cast<int>(majors_.size()) - major_col_->spacing()));
      for (auto& [i, b] : majors_) b->setFixedSize(r.cx, each);
      major_w = r.cx;
    } else if (!majors_.empty()) {
      major_w = majors_.front().second->sizeHint().width();
    }
    if (n.minor_cx > 0 && n.minor_cy > 0 && !minors_.empty()) {
      Rect r = px(n.minor_cx, n.minor_cy);
      int room = nb.px.cx - major_w - 2 * kBodyMargin - 2 * frameWidth();
      int each = std::max(1, std::min(r.cx, room / static_cast<int>(minors_.size()) - minor_row_->spacing()));
      for (auto& [i, b] : minors_) b->setFixedSize(each, r.cy);
    }
    if (n.button_cx > 0 && n.button_cy > 0) {
      Rect r = px(n.button_cx, n.button_cy);
      prev_->setFixedSize(r.cx, r.cy);
      next_->setFixedSize(r.cx, r.cy);
    }
    // The tab lists are widgets of their own; their new sizes count now, not once their
    // layout requests have gone round the event loop.
    major_col_->invalidate();
    minor_row_->invalidate();
    for (QLayout* l : {static_cast<QLayout*>(major_col_), static_cast<QLayout*>(minor_row_)})
      l->parentWidget()->updateGeometry();
    layout()->activate();
  }

  Window h_;
  QHBoxLayout* minor_row_ = nullptr;
  QVBoxLayout* major_col_ = nullptr;
  QSpacerItem* stretch_ = nullptr;
  QSpacerItem* minor_stretch_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* placeholder_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* position_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  std::vector<std::pair<int, QPushButton*>> majors_, minors_;  // page index, tab
  std::string signature_;
  bool tabs_pending_ = false;  // hidden since the last change: tabs and sizes not made yet
};

}  // namespace

QWidget* make_notebook_widget(Window h, QWidget* parent) { return new NotebookWidget(h, parent); }

void QtSide::sync_notebook(Record& nb) {
  if (auto* w = dynamic_cast<NotebookWidget*>(nb.widget); w && nb.nb) w->rebuild(nb);
}

void QtSide::attach_page(Record& nb, Record& page) { sync_notebook(nb); }

}  // namespace win::detail
