// The widgets that mirror dialog and control records: one QWidget per record, placed at the
// record's pixel geometry. User actions on them (clicks, selections, focus) go back into the
// records through the same calls the program uses, so both modes take one path.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <unordered_map>

#include "platform/qt/side.h"

namespace win {
namespace detail {
namespace {

std::unordered_map<const QWidget*, WidgetNote>& notes() {
  static std::unordered_map<const QWidget*, WidgetNote> n;
  return n;
}

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A dialog: a plain widget, so Qt adds no Esc or Enter behaviour of its own; the frame's
// close button becomes the close request of the record.
class DialogWidget : public QWidget {
 public:
  DialogWidget(Window h, QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f), h_(h) {
    setFocusPolicy(Qt::ClickFocus);  // a page without fields still takes its keys (Esc)
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();  // the window procedure decides; default handling dismisses or hides
    if (detail::find(h_)) send_message(h_, msg_close, 0, 0);
  }

 private:
  Window h_;
};

void bind(QWidget* w, Record& r) {
  r.widget = w;
  note_of(w).handle = r.handle;
  Window h = r.handle;
  QObject::connect(w, &QObject::destroyed, [h, w] {
    if (Record* x = find(h); x && x->widget == w) x->widget = nullptr;
  });
  refresh_accessible(w);
}

// A status line draws its message itself, in the lines status_lines makes, where and as
// a label draws its text.
class StatusLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);  // the frame; the text is ours
    QPainter p(this);
    style()->drawItemText(&p, status_text_rect(*this), int(alignment()), palette(), isEnabled(),
                          status_lines(*this).join(QLatin1Char('\n')), foregroundRole());
  }
};

bool is_button(Kind k) {
  return k == Kind::pushbutton || k == Kind::defpushbutton || k == Kind::checkbox || k == Kind::radiobutton;
}
// The row at the top of a list's view; -1 while the view shows no rows (empty, or not laid out
// yet because it was never shown), when the record's top stands.
int top_row(const QListWidget& l) {
  if (!l.isVisible()) return -1;
  QModelIndex at = l.indexAt(QPoint(1, 1));
  return at.isValid() ? at.row() : -1;
}

bool in_notebook(const Record& r) {
  Record* p = find(r.parent);
  return p && p->kind == Kind::notebook;
}

QWidget* make_control(Record& r, QWidget* parent) {
  Window h = r.handle;
  switch (r.kind) {
    case Kind::ltext:
    case Kind::rtext:
    case Kind::ctext: {
      QLabel* l = r.status_line ? make_status_label(parent) : new QLabel(parent);
      Qt::Alignment a = r.kind == Kind::ltext ? Qt::AlignLeft : r.kind == Kind::rtext ? Qt::AlignRight : Qt::AlignHCenter;
      // A status line holds its one or two lines in the middle, as the notebook's does,
      // rather than losing a frame's indent off its top.
      l->setAlignment(a | (r.status_line ? Qt::AlignVCenter : Qt::AlignTop));
      if (!r.status_line) {
        int line = QFontMetrics(l->font()).height();
        l->setWordWrap(r.px.cy >= line * 2);  // a text box of several lines wraps like one
      }
      return l;
    }
    case Kind::groupbox:
      return new QGroupBox(parent);
    case Kind::entry:
      return make_entry_widget(h, parent);
    case Kind::pushbutton:
    case Kind::defpushbutton: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);  // Enter is the dialog procedure's business
      b->setDefault(r.kind == Kind::defpushbutton);
      QObject::connect(b, &QPushButton::clicked, [h] { click_button(h); });
      return b;
    }
    case Kind::checkbox: {
      auto* b = new QCheckBox(parent);
      QObject::connect(b, &QCheckBox::clicked, [h] { click_button(h); });
      return b;
    }
    case Kind::radiobutton: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the records keep one button of a group checked
      QObject::connect(b, &QRadioButton::clicked, [h] { click_button(h); });
      return b;
    }
    case Kind::listbox: {
      auto* l = new QListWidget(parent);
      l->setSelectionMode(r.multisel ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
      QObject::connect(l, &QListWidget::itemSelectionChanged, [h, l] {
        Record* x = find(h);
        if (!x || l->property("syncing").toBool()) return;
        std::vector<bool> now(x->items.size(), false);
        for (int i = 0; i < l->count() && i < static_cast<int>(now.size()); ++i) now[i] = l->item(i)->isSelected();
        if (now == x->selected) return;
        x->selected = std::move(now);
        notify_list_select(*x);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, [h] {
        if (Record* x = find(h)) notify_owner(*x, ln_enter, h);
      });
      // The user's scrolling (and Qt's, to keep the current item in view) moves the record's top.
      QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, l, [h, l] {
        Record* x = find(h);
        if (x && !l->property("syncing").toBool() && top_row(*l) >= 0) x->top = top_row(*l);
      });
      return l;
    }
    case Kind::mle: {
      // Its texts are file contents and their diffs: columns line up, long lines stay whole.
      auto* m = new QPlainTextEdit(parent);
      m->setReadOnly(true);
      m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      m->setLineWrapMode(QPlainTextEdit::NoWrap);
      return m;
    }
    case Kind::notebook:
      return make_notebook_widget(h, parent);
    default:
      return nullptr;
  }
}

// The radio buttons of one group sit in a widget of their own that is a group for
// assistive technology; it covers the buttons only, so clicks around them reach what is
// drawn there.
QWidget* make_radio_group(QWidget* dlg, const std::vector<Window>& buttons) {
  QRect area;
  for (Window b : buttons)
    if (const Record* x = find(b)) area |= QRect(x->px.x, x->px.y, x->px.cx, x->px.cy);
  auto* group = new QWidget(dlg);
  group->setGeometry(area);
  note_of(group).radio_group = true;
  set_accessible_role(group, QAccessible::Grouping);
  return group;
}

// A radio group's widget is shown while one of its buttons is, and covers the buttons shown:
// the group of a hidden row must neither catch the mouse over the row that shares its place
// nor read as showing to assistive technology.
void sync_radio_group(QWidget* group) {
  QRegion covered;
  for (QObject* o : group->children())
    if (auto* b = qobject_cast<QAbstractButton*>(o); b && !b->isHidden()) covered += b->geometry();
  if (covered.isEmpty()) {
    group->hide();
    return;
  }
  group->setMask(covered);
  group->show();
}

// A push button is at least as large as its text with the padding the style asks for
// (fonts at other scales may not fit the template's dialog units); it grows about the
// middle of its template place and stays inside its dialog.
// The size a button's text asks for, measured once for each text, font and kind of button:
// the pages repeat their Undo, Help and Save. Never freed: the fonts may outlive the
// application object.
QSize text_size(QAbstractButton* b) {
  struct Measured {
    QFont font;
    QString text;
    bool default_button;
    QSize size;
  };
  static auto* measured = new std::vector<Measured>;
  auto* p = qobject_cast<QPushButton*>(b);
  const bool default_button = p && (p->isDefault() || p->autoDefault());
  const QFont font = b->font();
  const QString text = b->text();
  for (const Measured& m : *measured)
    if (m.default_button == default_button && m.text == text && m.font == font) return m.size;
  measured->push_back({font, text, default_button, b->sizeHint()});
  return measured->back().size;
}

void keep_padding(const Record& r, QAbstractButton* b) {
  QSize want = text_size(b);
  int cx = std::max(r.px.cx, want.width()), cy = std::max(r.px.cy, want.height());
  int x = r.px.x - (cx - r.px.cx) / 2, y = r.px.y - (cy - r.px.cy) / 2;
  if (const Record* dlg = find(r.parent)) {
    x = std::max(0, std::min(x, dlg->px.cx - cx));
    y = std::max(0, std::min(y, dlg->px.cy - cy));
  }
  b->setGeometry(x, y, cx, cy);
}

// A window the template puts at the corner of the screen (0, 0), and that the program has
// not moved, opens centred over its owner, or on the screen when it has none on show.
void place_on_first_show(const Record& dlg, QWidget* w) {
  if (!w->isWindow() || note_of(w).placed) return;
  note_of(w).placed = true;
  if (w->testAttribute(Qt::WA_Moved)) return;
  QRect area;
  if (const Record* owner = find(dlg.owner); owner && owner->widget && owner->widget->window()->isVisible())
    area = owner->widget->window()->frameGeometry();
  else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  if (area.isEmpty()) return;
  QSize size = w->frameGeometry().size();
  w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void sync_frame_texts(Record& r) {
  r.widget->setWindowTitle(spoken_text(r.text));
  r.widget->setAccessibleName(spoken_text(r.text));
  // The window list shows the icon text where the desktop has one.
  if (!r.list_title.empty()) r.widget->setWindowIconText(latin1(r.list_title));
}

}  // namespace

void QtSide::char_box(int& avg_width, int& height) {
  // Asked for every control a template places; measured again only when the font or the
  // screen's resolution changes. The font kept is never freed: it may outlive the
  // application object.
  static QFont* measured = new QFont;
  static qreal dpi = 0;
  static int width = 0, high = 0;
  const QFont font = QApplication::font();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal now = screen ? screen->logicalDotsPerInch() : 0;
  if (width == 0 || !(font == *measured) || now != dpi) {
    QFontMetrics fm(font);
    *measured = font;
    dpi = now;
    width = std::max(1, fm.averageCharWidth());
    high = std::max(1, fm.height());
  }
  avg_width = width;
  height = high;
}

void QtSide::create_dialog_widgets(Record& dlg) {
  if (!interactive() || dlg.widget) return;
  QWidget* parent = nullptr;
  Qt::WindowFlags flags = Qt::Widget;
  if (dlg.parent == kDesktop) {
    // A dialog owned by another window stays in front of it.
    Record* owner = find(dlg.owner);
    parent = owner && owner->widget ? owner->widget->window() : nullptr;
    flags = parent ? Qt::Dialog : Qt::Window;
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  } else {
    parent = widget_of(dlg.parent);
    if (!parent) flags = Qt::Window;
  }
  auto* d = new DialogWidget(dlg.handle, parent, flags);
  d->hide();
  bind(d, dlg);
  if (d->isWindow() && dlg.px.x == 0 && dlg.px.y == 0) d->resize(dlg.px.cx, dlg.px.cy);  // placed on show
  else d->setGeometry(dlg.px.x, dlg.px.y, dlg.px.cx, dlg.px.cy);
  if (d->isWindow()) d->setFixedSize(dlg.px.cx, dlg.px.cy);
  QWidget* group = nullptr;
  for (Window c : dlg.children) {
    Record* r = find(c);
    if (!r) continue;
    QWidget* holder = d;
    if (r->kind == Kind::radiobutton) {
      std::vector<Window> buttons = radio_group(*r);
      if (buttons.front() == c) group = make_radio_group(d, buttons);
      if (group) holder = group;
    }
    QWidget* w = make_control(*r, holder);
    if (!w) continue;
    bind(w, *r);
    QPoint at = holder->mapTo(d, QPoint(0, 0));
    w->setGeometry(r->px.x - at.x(), r->px.y - at.y(), r->px.cx, r->px.cy);
    sync(*r);
  }
  link_labels(dlg);
  // The window of a notebook takes no focus from a click on the notebook's tabs or frame:
  // the focus stays in the field of the page, whose own widget takes clicks.
  for (Window c : dlg.children)
    if (Record* r = find(c); r && r->kind == Kind::notebook) d->setFocusPolicy(Qt::NoFocus);
  d->setEnabled(dlg.enabled);
  sync_frame_texts(dlg);  // shown by load_dialog once the procedure has set it up
}

void QtSide::sync(Record& r) {
  QWidget* w = r.widget;
  if (!w) return;
  w->setEnabled(r.enabled);
  switch (r.kind) {
    case Kind::frame:
      sync_frame_texts(r);
      // A notebook page is shown by the notebook.
      if (!in_notebook(r)) {
        if (!r.visible) w->hide();
        else if (!w->isVisible()) show_dialog(r);
      }
      return;
    case Kind::ltext:
    case Kind::rtext:
    case Kind::ctext:
      if (r.status_line) {
        auto* l = static_cast<QLabel*>(w);
        QString before = l->text();
        l->setText(latin1(r.text));  // a message, no mnemonic
        announce_status(l, before);
        break;
      }
      static_cast<QLabel*>(w)->setText(latin1(qt_mnemonic(r.text)));
      w->setAccessibleName(spoken_text(r.text));
      if (Record* dlg = find(r.parent); dlg && static_cast<QLabel*>(w)->buddy()) link_labels(*dlg);
      break;
    case Kind::groupbox:
      static_cast<QGroupBox*>(w)->setTitle(latin1(qt_mnemonic(r.text)));
      w->setAccessibleName(spoken_text(r.text));
      break;
    case Kind::entry:
      sync_entry_widget(r);
      break;
    case Kind::pushbutton:
    case Kind::defpushbutton:
    case Kind::checkbox:
    case Kind::radiobutton: {
      auto* b = static_cast<QAbstractButton*>(w);
      b->setText(latin1(qt_mnemonic(r.text)));
      // A button without a text keeps the name its dialog gives it (link_labels).
      if (!r.text.empty()) b->setAccessibleName(spoken_text(r.text));
      if (r.kind == Kind::checkbox || r.kind == Kind::radiobutton) {
        b->setCheckable(true);
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
          // A box that has been partly checked stays able to show it.
          c->setCheckState(r.check == 2 ? Qt::PartiallyChecked : r.check ? Qt::Checked : Qt::Unchecked);
        } else {
          b->setChecked(r.check != 0);
        }
      } else {
        keep_padding(r, b);
      }
      break;
    }
    case Kind::listbox: {
      auto* l = static_cast<QListWidget*>(w);
      l->setProperty("syncing", true);
      bool same = l->count() == static_cast<int>(r.items.size());
      for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == latin1(r.items[i]);
      if (!same) {
        l->clear();
        for (const std::string& s : r.items) l->addItem(latin1(s));
      }
      for (int i = 0; i < l->count() && i < static_cast<int>(r.selected.size()); ++i)
        l->item(i)->setSelected(r.selected[i]);
      // The record's top first; making the selected item current then keeps it in view.
      if (r.top > 0 && r.top < l->count()) l->scrollToItem(l->item(r.top), QAbstractItemView::PositionAtTop);
      else l->scrollToTop();
      if (int sel = list_selection(r.handle, -1); sel >= 0) l->setCurrentRow(sel, QItemSelectionModel::NoUpdate);
      l->setProperty("syncing", false);
      if (top_row(*l) >= 0) r.top = top_row(*l);
      break;
    }
    case Kind::mle: {
      auto* m = static_cast<QPlainTextEdit*>(w);
      // The widget keeps a CR LF line end as one line break.
      QString text = latin1(r.text);
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (m->toPlainText() != text) m->setPlainText(text);
      m->setReadOnly(true);
      break;
    }
    case Kind::notebook:
      sync_notebook(r);
      break;
    default:
      break;
  }
  if (!in_notebook(r)) w->setVisible(r.visible);
  if (QWidget* group = w->parentWidget(); r.kind == Kind::radiobutton && group && find_note(group) &&
                                          find_note(group)->radio_group)
    sync_radio_group(group);
}

void QtSide::set_focus(Record& r) {
  if (!r.widget) return;
  if (r.kind == Kind::entry || is_button(r.kind) || r.kind == Kind::listbox || r.kind == Kind::mle ||
      r.kind == Kind::frame || r.kind == Kind::notebook)
    r.widget->setFocus(Qt::OtherFocusReason);
}

void QtSide::destroy(Record& r) {
  QWidget* w = r.widget;
  if (!w) return;
  r.widget = nullptr;
  WidgetNote& n = note_of(w);
  n.handle = 0;
  end_modal(r);
  // A window's controls go after it: the widget that holds them takes them along.
  bool taken = false;
  for (QWidget* up = w->parentWidget(); up && !taken; up = up->parentWidget())
    if (const WidgetNote* u = find_note(up)) taken = u->dying;
  if (!taken || w->isWindow()) w->hide();
  if (taken) return;
  n.dying = true;
  // Later, not now: the widget may be the sender of the signal that led here.
  w->deleteLater();
}

void QtSide::show_dialog(Record& dlg) {
  QWidget* w = dlg.widget;
  if (!w) return;
  place_on_first_show(dlg, w);
  w->show();
  if (w->isWindow()) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();  // it has no stacking
    w->activateWindow();
  }
}

Rect QtSide::window_rect(const Record& r) {
  QWidget* w = r.widget;
  if (!w) return r.px;
  if (w->isWindow()) {
    QRect g = w->frameGeometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  // A control inside a widget of its own (a radio group) is placed in its dialog.
  QWidget* dlg = widget_of(r.parent);
  QPoint at = dlg && dlg->isAncestorOf(w) ? w->mapTo(dlg, QPoint(0, 0)) : w->pos();
  return {at.x(), at.y(), w->width(), w->height()};
}

void QtSide::move(Record& r, int x, int y) {
  QWidget* w = r.widget;
  if (!w) return;
  QWidget* dlg = widget_of(r.parent);
  if (!w->isWindow() && dlg && w->parentWidget() != dlg && dlg->isAncestorOf(w))
    w->move(w->parentWidget()->mapFrom(dlg, QPoint(x, y)));
  else
    w->move(x, y);
}

Rect QtSide::screen_rect() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {};
  QRect g = s->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}


std::string qt_mnemonic(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '~') out += '&';
    else if (c == '&') out += "&&";
    else out += c;
  }
  return out;
}

std::string without_mnemonic(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '~') out += c;
  return out;
}

QLabel* make_status_label(QWidget* parent) {
  auto* l = new StatusLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setWordWrap(true);
  make_status_line(l);
  return l;
}

QRect status_text_rect(const QLabel& status) {
  const int m = status.margin();
  QRect r = status.contentsRect().adjusted(m, m, -m, -m);
  // A framed label keeps half an "x" from its frame on the sides its text is aligned to.
  int indent = status.indent();
  if (indent < 0 && status.frameWidth() > 0) indent = status.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
  if (indent > 0) {
    const Qt::Alignment a = status.alignment();
    if (a & Qt::AlignLeft) r.setLeft(r.left() + indent);
    if (a & Qt::AlignRight) r.setRight(r.right() - indent);
    if (a & Qt::AlignTop) r.setTop(r.top() + indent);
    if (a & Qt::AlignBottom) r.setBottom(r.bottom() - indent);
  }
  return r;
}

QStringList status_lines(const QLabel& status) {
  const QFontMetrics fm = status.fontMetrics();
  const int width = status_text_rect(status).width();
  QStringList lines;
  for (const QString& paragraph : status.text().split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (line.isEmpty() || fm.horizontalAdvance(longer) <= width) {
        line = longer;
        continue;
      }
      lines << line;
      line = word;
    }
    lines << line;
  }
  // A word wider than the whole line is cut where it must be.
  for (int i = 0; i < lines.size(); ++i) {
    QString& l = lines[i];
    int fit = l.size();
    while (fit > 1 && fm.horizontalAdvance(l.left(fit)) > width) --fit;
    if (fit < l.size()) {
      lines.insert(i + 1, l.mid(fit));
      l.truncate(fit);
    }
  }
  return lines;
}

WidgetNote& note_of(QWidget* w) {
  auto [it, made] = notes().try_emplace(w);
  if (made) QObject::connect(w, &QObject::destroyed, [w] { notes().erase(w); });
  return it->second;
}

const WidgetNote* find_note(const QWidget* w) {
  auto it = notes().find(w);
  return it == notes().end() ? nullptr : &it->second;
}

}  // namespace detail

QWidget* widget_of(Window w) {
  detail::Record* r = detail::find(w);
  return r ? r->widget : nullptr;
}

Window window_of(const QWidget* w) {
  const detail::WidgetNote* n = w ? detail::find_note(w) : nullptr;
  if (!n || n->handle == 0) return 0;
  detail::Record* r = detail::find(n->handle);
  return r && r->widget == w ? n->handle : 0;
}

}  // namespace win
