// The entry-field widget: a QLineEdit whose every key goes through the window procedure
// chain, and whose text arriving without keys (paste by key or menu, the middle button, drop,
// input method, assistive technology) is typed into the chain one character at a time. The
// record keeps text and selection; the widget shows them and nothing else.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/side.h"

namespace win::detail {
namespace {

std::string to_latin1_dropping(const QString& s) {
  std::string out;
  for (QChar c : s)
    if (c.unicode() <= 0xFF) out += static_cast<char>(c.unicode());
  return out;
}

void send_key(Window h, KeyEvent k) {
  auto [p1, p2] = encode_key(k);
  send_message(h, msg_key, p1, p2);
}

class EntryWidget : public QLineEdit {
 public:
  EntryWidget(Window h, QWidget* parent) : QLineEdit(parent), h_(h) {
    setMaxLength(32767);  // the record enforces the real limit and reports the overflow
    setDragEnabled(false);
    setAcceptDrops(true);
    connect(this, &QLineEdit::selectionChanged, this, [this] { take_selection(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { take_selection(); });
    // Text that reached the widget by a way of Qt's own that this class does not know is
    // not the record's: the field goes back to showing what the record holds.
    connect(this, &QLineEdit::textChanged, this, [this] {
      if (syncing) return;
      QMetaObject::invokeMethod(this, [this] {
        if (Record* r = detail::find(h_); r && r->widget == this) sync_entry_widget(*r);
      }, Qt::QueuedConnection);
    });
  }
  bool syncing = false;

  // Replaces [start, end) (start < 0: the selection) through the key-handler chain.
  void type_over(int start, int end, const QString& text) {
    if (!detail::find(h_)) return;
    detail::type_over(h_, start, end, to_latin1_dropping(text));
  }

 protected:
  // The text cursor this field shows while the focus is elsewhere: drawn as the focused
  // caret is, a line at the cursor position.
  void paintEvent(QPaintEvent* e) override {
    QLineEdit::paintEvent(e);
    if (hasFocus() || cursor_elsewhere() != h_) return;
    QPainter p(this);
    const QRect c = cursorRect();
    p.fillRect(QRect(c.center().x(), c.top(), 1, c.height()), palette().text());
  }

  bool event(QEvent* e) override {
    // Tab goes through the chain too; the dialog then moves the focus.
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        keyPressEvent(k);
        return true;
      }
    }
    return QLineEdit::event(e);
  }

  void keyPressEvent(QKeyEvent* e) override {
    e->accept();
    Window h = h_;
    if (!detail::find(h)) return;
    int key = e->key();
    Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (e->matches(QKeySequence::Paste) || (key == Qt::Key_V && m == Qt::ControlModifier) ||
        (key == Qt::Key_Insert && m == Qt::ShiftModifier)) {
      type_over(-1, -1, QApplication::clipboard()->text());
      return;
    }
    if (e->matches(QKeySequence::Copy)) {
      copy();
      return;
    }
    if (e->matches(QKeySequence::Cut) || (key == Qt::Key_X && m == Qt::ControlModifier)) {
      cut_selection();
      return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
      set_selection(h, 0, static_cast<int>(get_text(h, 100000).size()));
      return;
    }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return;  // would bypass filters
    for (const KeyEvent& k : keys_from_qt(*e, false)) {
      send_key(h, k);
      if (!detail::find(h)) return;
    }
  }

  void keyReleaseEvent(QKeyEvent* e) override {
    e->accept();
    if (!detail::find(h_)) return;
    for (const KeyEvent& k : keys_from_qt(*e, true)) send_key(h_, k);
  }

  void inputMethodEvent(QInputMethodEvent* e) override {
    // Only committed text counts; it is typed into the chain like any other, over the range
    // the input method replaces when it names one.
    QString commit = e->commitString();
    int from = -1, to = -1;
    if (e->replacementLength() != 0)
      if (Record* r = detail::find(h_)) {
        from = std::max(0, r->caret + e->replacementStart());
        to = from + e->replacementLength();
      }
    e->accept();
    if (!commit.isEmpty() || from >= 0) type_over(from, to, commit);
  }

  // The menu of a field: what the keys do, by the same paths; no Undo, which would bypass
  // the filters.
  void contextMenuEvent(QContextMenuEvent* e) override {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bool editable = !isReadOnly(), selected = hasSelectedText();
    auto add = [&](const char* name, const QString& text, QKeySequence::StandardKey key, bool on, auto action) {
      QString label = text;
      QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
      if (!keys.isEmpty()) label += QLatin1Char('\t') + keys;
      QAction* a = menu->addAction(label);
      a->setObjectName(QLatin1String(name));
      a->setEnabled(on);
      connect(a, &QAction::triggered, this, action);
    };
    add("edit-cut", tr("Cu&t"), QKeySequence::Cut, editable && selected, [this] { cut_selection(); });
    add("edit-copy", tr("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add("edit-paste", tr("&Paste"), QKeySequence::Paste, editable && !QApplication::clipboard()->text().isEmpty(),
        [this] { type_over(-1, -1, QApplication::clipboard()->text()); });
    add("edit-delete", tr("Delete"), QKeySequence::UnknownKey, editable && selected, [this] { type_over(-1, -1, {}); });
    menu->addSeparator();
    add("select-all", tr("Select All"), QKeySequence::SelectAll, !text().isEmpty(), [this] {
      if (detail::find(h_)) set_selection(h_, 0, -1);
    });
    menu->popup(e->globalPos());
  }

  // The middle button pastes the primary selection where it is released, where the
  // platform has one.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::MiddleButton) {
      QLineEdit::mouseReleaseEvent(e);
      return;
    }
    e->accept();
    QClipboard* c = QApplication::clipboard();
    if (isReadOnly() || !c->supportsSelection()) return;
    int at = cursorPositionAt(e->position().toPoint());
    type_over(at, at, c->text(QClipboard::Selection));
  }

  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasText() && !isReadOnly()) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (e->mimeData()->hasText() && !isReadOnly()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!detail::find(h_) || !e->mimeData()->hasText()) return;
    int at = cursorPositionAt(e->position().toPoint());
    e->setDropAction(Qt::CopyAction);
    e->accept();
    type_over(at, at, e->mimeData()->text());
  }

  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (detail::find(h_)) note_focus(h_);
  }

 private:
  // Cutting is copying and then Delete, so filters judge the deletion.
  void cut_selection() {
    if (!detail::find(h_) || !hasSelectedText()) return;
    copy();
    type_over(-1, -1, {});
  }

  void take_selection() {
    if (syncing) return;
    Record* r = detail::find(h_);
    if (!r) return;
    // Mouse selections and clicks move the record's caret too.
    if (hasSelectedText()) {
      int a = selectionStart(), b = a + static_cast<int>(selectedText().size());
      int c = cursorPosition();
      r->anchor = c == a ? b : a;
      r->caret = c;
    } else {
      r->anchor = r->caret = cursorPosition();
    }
  }

  Window h_;
};

}  // namespace

QWidget* make_entry_widget(Window h, QWidget* parent) { return new EntryWidget(h, parent); }

void sync_entry_widget(Record& r) {
  auto* e = dynamic_cast<EntryWidget*>(r.widget);
  if (!e) return;
  e->syncing = true;
  QString t = QString::fromLatin1(r.text.data(), static_cast<qsizetype>(r.text.size()));
  if (e->text() != t) e->setText(t);
  int n = static_cast<int>(r.text.size());
  int a = std::clamp(r.anchor, 0, n), c = std::clamp(r.caret, 0, n);
  if (a == c) {
    e->deselect();
    e->setCursorPosition(c);
  } else {
    e->setSelection(a, c - a);
  }
  e->setReadOnly(r.read_only);
  e->syncing = false;
  e->update();  // the text cursor shown without the focus may have come or gone
}

}  // namespace win::detail
