// What assistive technology sees of our widgets: entry fields whose text is edited through
// the key-handler chain like typed text, radio buttons and notebook tabs that are activated
// as a click activates them, radio groups and tab lists as such, and dialogs as frames or
// dialogs that say when they are modal. Qt's own interfaces are right for everything else.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/side.h"

namespace win::detail {
namespace {


std::string to_latin1(const QString& s) {
  std::string out;
  for (QChar c : s)
    if (c.unicode() <= 0xFF) out += static_cast<char>(c.unicode());
  return out;
}

// Every interface of ours, so that one Qt made before ours can be told apart.
class Own : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
};

class EntryAccessible : public Own, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
 public:
  EntryAccessible(QWidget* w, Window h) : Own(w, QAccessible::EditableText), h_(h) {}

  bool isValid() const override { return Own::isValid() && find(h_); }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return Own::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = Own::state();
    s.editable = editable();
    s.readOnly = !s.editable;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Value ? value() : Own::text(t); }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value && editable()) type_over(h_, 0, -1, to_latin1(text));
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (const Record* r = find(h_); r && index == 0 && r->anchor != r->caret) {
      *start = std::min(r->anchor, r->caret);
      *end = std::max(r->anchor, r->caret);
    }
  }
  int selectionCount() const override {
    const Record* r = find(h_);
    return r && r->anchor != r->caret ? 1 : 0;
  }
  void addSelection(int start, int end) override { set_selection(h_, start, end); }
  void removeSelection(int index) override {
    if (const Record* r = find(h_); r && index == 0) set_selection(h_, r->caret, r->caret);
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) set_selection(h_, start, end);
  }
  int cursorPosition() const override {
    const Record* r = find(h_);
    return r ? r->caret : 0;
  }
  void setCursorPosition(int position) override { set_selection(h_, position, position); }
  QString text(int start, int end) const override { return value().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(value().size()); }
  QRect characterRect(int offset) const override {
    auto* le = static_cast<QLineEdit*>(widget());
    QString t = value();
    if (offset < 0 || offset >= t.size()) return {};
    // Measured from the text cursor, which the widget places with its scrolling.
    QFontMetrics fm(le->font());
    QRect cursor = le->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    int x = cursor.x() + fm.horizontalAdvance(t.left(offset)) - fm.horizontalAdvance(t.left(le->cursorPosition()));
    QRect r(x, cursor.y(), fm.horizontalAdvance(t.mid(offset, 1)), cursor.height());
    return QRect(le->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    auto* le = static_cast<QLineEdit*>(widget());
    return le->cursorPositionAt(le->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // Editing: each goes through the chain as typed text or Delete would.
  void deleteText(int start, int end) override {
    if (editable() && start < end) type_over(h_, start, end, {});
  }
  void insertText(int offset, const QString& text) override {
    if (editable()) type_over(h_, offset, offset, to_latin1(text));
  }
  void replaceText(int start, int end, const QString& text) override {
    if (editable()) type_over(h_, start, end, to_latin1(text));
  }

 private:
  QString value() const {
    const Record* r = find(h_);
    return r ? QString::fromLatin1(r->text.data(), static_cast<qsizetype>(r->text.size())) : QString();
  }
  bool editable() const {
    const Record* r = find(h_);
    return r && !r->read_only && r->enabled;
  }
  Window h_;
};

// A radio button or a notebook tab: its actions are a click on it, so it notifies (and a
// tab turns its page, with the checks of leaving) exactly as the mouse would.
class ClickAccessible : public Own {
 public:
  ClickAccessible(QWidget* w, QAccessible::Role role) : Own(w, role) {}

  QAccessible::State state() const override {
    QAccessible::State s = Own::state();
    bool on = static_cast<QAbstractButton*>(widget())->isChecked();
    if (role() == QAccessible::PageTab) {
      s.selectable = true;
      s.selected = on;
    } else {
      s.checkable = true;
      s.checked = on;
    }
    return s;
  }
  QStringList actionNames() const override {
    QStringList names{pressAction()};
    if (role() == QAccessible::RadioButton) names << toggleAction() << Own::actionNames();
    return names;
  }
  void doAction(const QString& name) override {
    if (name != pressAction() && name != toggleAction()) {
      Own::doAction(name);
      return;
    }
    if (widget()->isEnabled()) static_cast<QAbstractButton*>(widget())->click();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == setFocusAction() ? Own::keyBindingsForAction(name) : QStringList();
  }
};

// A dialog: the main window is a frame, a window that belongs to another is a dialog, and
// either says when it is modal. Pages inside the notebook are plain panes.
class FrameAccessible : public Own {
 public:
  FrameAccessible(QWidget* w, Window h) : Own(w), h_(h) {}
  QAccessible::Role role() const override {
    if (!widget()->isWindow()) return QAccessible::Client;
    const Record* r = find(h_);
    bool owned = r && find(r->owner) && r->owner != h_;
    return owned || widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
  }
  QAccessible::State state() const override {
    QAccessible::State s = Own::state();
    const Record* r = find(h_);
    s.modal = widget()->isWindow() && (widget()->isModal() || (r && r->modal && !r->dismissed));
    return s;
  }

 private:
  Window h_;
};

// A page's status line: a status bar whose text is its message, so a screen reader reads it
// and announces the next one (announce_status sends the change).
class StatusAccessible : public Own, public QAccessibleTextInterface {
 public:
  explicit StatusAccessible(QWidget* w) : Own(w, QAccessible::StatusBar) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : Own::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value) return message();
    return Own::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = Own::state();
    s.readOnly = true;
    s.selectableText = true;
    return s;
  }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return message().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(message().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QString message() const { return static_cast<QLabel*>(widget())->text(); }
};

class RoleAccessible : public Own {
 public:
  using Own::Own;
};

// Which of ours a widget gets, if any.
enum class OwnKind { none, entry, radio, frame, tab, role, status };

OwnKind own_kind(QWidget* w) {
  const WidgetNote* n = find_note(w);
  if (!n) return OwnKind::none;
  if (n->status_line) return OwnKind::status;
  if (n->role >= 0) return n->role == QAccessible::PageTab ? OwnKind::tab : OwnKind::role;
  const Record* r = find(window_of(w));
  if (!r) return OwnKind::none;
  switch (r->kind) {
    case Kind::entry: return OwnKind::entry;
    case Kind::radiobutton: return OwnKind::radio;
    case Kind::frame: return OwnKind::frame;
    default: return OwnKind::none;
  }
}

QAccessibleInterface* make_interface(QWidget* w) {
  switch (own_kind(w)) {
    case OwnKind::entry: return new EntryAccessible(w, window_of(w));
    case OwnKind::radio: return new ClickAccessible(w, QAccessible::RadioButton);
    case OwnKind::frame: return new FrameAccessible(w, window_of(w));
    case OwnKind::tab: return new ClickAccessible(w, QAccessible::PageTab);
    case OwnKind::status: return new StatusAccessible(w);
    case OwnKind::role:
      return new RoleAccessible(w, static_cast<QAccessible::Role>(find_note(w)->role));
    case OwnKind::none: break;
  }
  return nullptr;
}

QAccessibleInterface* factory(const QString&, QObject* o) {
  return o && o->isWidgetType() ? make_interface(static_cast<QWidget*>(o)) : nullptr;
}

}  // namespace

void install_accessibility(bool on) {
  if (on) QAccessible::installFactory(&factory);
  else QAccessible::removeFactory(&factory);
}

void set_accessible_role(QWidget* w, QAccessible::Role role) {
  note_of(w).role = static_cast<int>(role);
  refresh_accessible(w);
}

void make_status_line(QLabel* status) {
  note_of(status).status_line = true;
  refresh_accessible(status);
}

void announce_status(QLabel* status, const QString& before) {
  QString now = status->text();
  if (now == before || !status->isVisible()) return;
  // The whole message is replaced: what a screen reader speaks as the status bar's news.
  QAccessibleTextUpdateEvent text(status, 0, before, now);
  QAccessible::updateAccessibility(&text);
  QAccessibleEvent name(status, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&name);
}

void refresh_accessible(QWidget* w) {
  // Qt may have made its own interface while the widget was being built, before it was
  // ours to tell; that one goes, and the next question gets ours.
  if (own_kind(w) == OwnKind::none) return;
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  if (i && !dynamic_cast<Own*>(i)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

}  // namespace win::detail
