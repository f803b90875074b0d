// The widgets that mirror dialog and control records: one QWidget per record, placed at the
// record's pixel geometry. User actions on them (clicks, selections, focus) go back into the
// records through the same calls the program uses, so both modes take one path.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "platform/qt/side.h"

namespace win {
namespace detail {
namespace {

const char* kHandleProperty = "devadodu_window";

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
  w->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(r.handle));
  Window h = r.handle;
  QObject::connect(w, &QObject::destroyed, [h, w] {
    if (Record* x = find(h); x && x->widget == w) x->widget = nullptr;
  });
}

bool is_static(Kind k) { return k == Kind::ltext || k == Kind::rtext || k == Kind::ctext; }
bool is_button(Kind k) {
  return k == Kind::pushbutton || k == Kind::defpushbutton || k == Kind::checkbox || k == Kind::radiobutton;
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
      auto* l = new QLabel(parent);
      Qt::Alignment a = r.kind == Kind::ltext ? Qt::AlignLeft : r.kind == Kind::rtext ? Qt::AlignRight : Qt::AlignHCenter;
      l->setAlignment(a | Qt::AlignTop);
      int line = QFontMetrics(l->font()).height();
      l->setWordWrap(r.px.cy >= line * 2);  // a text box of several lines wraps like one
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
      return l;
    }
    case Kind::mle: {
      auto* m = new QPlainTextEdit(parent);
      m->setReadOnly(true);
      return m;
    }
    case Kind::notebook:
      return make_notebook_widget(h, parent);
    default:
      return nullptr;
  }
}

// The text a control shows (and is named by) for assistive technology.
QString plain(const std::string& text) { return latin1(without_mnemonic(text)); }

// Labels name the field that follows them, and their mnemonic takes the focus there.
void link_labels(Record& dlg) {
  Record* label = nullptr;
  for (Window c : dlg.children) {
    Record* r = find(c);
    if (!r || !r->widget) continue;
    if (is_static(r->kind)) {
      label = r;
      continue;
    }
    bool named_by_label = r->kind == Kind::entry || r->kind == Kind::listbox || r->kind == Kind::mle;
    if (named_by_label && label && label->widget) {
      r->widget->setAccessibleName(plain(label->text));
      static_cast<QLabel*>(label->widget)->setBuddy(r->widget);
    }
    if (r->kind != Kind::groupbox) label = nullptr;
  }
  // Controls drawn inside a group box are described by its title (the radio buttons of a
  // choice, typically), since they are its siblings and not its children.
  for (Window g : dlg.children) {
    Record* box = find(g);
    if (!box || box->kind != Kind::groupbox || box->text.empty()) continue;
    const Rect& b = box->units;
    for (Window c : dlg.children) {
      Record* r = find(c);
      if (!r || !r->widget || c == g || r->kind == Kind::groupbox) continue;
      const Rect& u = r->units;
      bool inside = u.x >= b.x && u.y >= b.y && u.x + u.cx <= b.x + b.cx && u.y + u.cy <= b.y + b.cy;
      if (inside && r->widget->accessibleDescription().isEmpty()) r->widget->setAccessibleDescription(plain(box->text));
    }
  }
}

void sync_frame_texts(Record& r) {
  r.widget->setWindowTitle(plain(r.text));
  r.widget->setAccessibleName(plain(r.text));
  // The window list shows the icon text where the desktop has one.
  if (!r.list_title.empty()) r.widget->setWindowIconText(latin1(r.list_title));
}

}  // namespace

void QtSide::char_box(int& avg_width, int& height) {
  QFontMetrics fm(QApplication::font());
  avg_width = std::max(1, fm.averageCharWidth());
  height = std::max(1, fm.height());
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
  d->setGeometry(dlg.px.x, dlg.px.y, dlg.px.cx, dlg.px.cy);
  if (d->isWindow()) d->setFixedSize(dlg.px.cx, dlg.px.cy);
  for (Window c : dlg.children) {
    Record* r = find(c);
    if (!r) continue;
    QWidget* w = make_control(*r, d);
    if (!w) continue;
    bind(w, *r);
    w->setGeometry(r->px.x, r->px.y, r->px.cx, r->px.cy);
    sync(*r);
  }
  link_labels(dlg);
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
      static_cast<QLabel*>(w)->setText(latin1(qt_mnemonic(r.text)));
      w->setAccessibleName(plain(r.text));
      if (QWidget* field = static_cast<QLabel*>(w)->buddy()) field->setAccessibleName(plain(r.text));
      break;
    case Kind::groupbox:
      static_cast<QGroupBox*>(w)->setTitle(latin1(qt_mnemonic(r.text)));
      w->setAccessibleName(plain(r.text));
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
      b->setAccessibleName(plain(r.text));
      if (r.kind == Kind::checkbox || r.kind == Kind::radiobutton) {
        b->setCheckable(true);
        b->setChecked(r.check != 0);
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
      if (int sel = list_selection(r.handle, -1); sel >= 0) l->setCurrentRow(sel, QItemSelectionModel::NoUpdate);
      l->setProperty("syncing", false);
      break;
    }
    case Kind::mle: {
      auto* m = static_cast<QPlainTextEdit*>(w);
      if (m->toPlainText() != latin1(r.text)) m->setPlainText(latin1(r.text));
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
  w->setProperty(kHandleProperty, QVariant());
  end_modal(r);
  w->hide();
  // Later, not now: the widget may be the sender of the signal that led here.
  w->deleteLater();
}

void QtSide::show_dialog(Record& dlg) {
  QWidget* w = dlg.widget;
  if (!w) return;
  w->show();
  if (w->isWindow()) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();  // it has no stacking
    w->activateWindow();
  }
}

Rect QtSide::window_rect(const Record& r) {
  QWidget* w = r.widget;
  if (!w) return r.px;
  QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

void QtSide::move(Record& r, int x, int y) {
  if (r.widget) r.widget->move(x, y);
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

}  // namespace detail

QWidget* widget_of(Window w) {
  detail::Record* r = detail::find(w);
  return r ? r->widget : nullptr;
}

Window window_of(const QWidget* w) {
  if (!w) return 0;
  QVariant v = w->property(detail::kHandleProperty);
  if (!v.isValid()) return 0;
  Window h = static_cast<Window>(v.toULongLong());
  detail::Record* r = detail::find(h);
  return r && r->widget == w ? h : 0;
}

}  // namespace win
