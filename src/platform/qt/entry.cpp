// The entry-field widget: a QLineEdit whose every key goes through the window procedure
// chain, and whose text arriving without keys (paste, drop, input method) is typed into the
// chain one character at a time. The record keeps text and selection; the widget shows them.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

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
  }
  bool syncing = false;

  void paste_text(const QString& text) {
    if (!detail::find(h_)) return;
    feed_text(h_, to_latin1_dropping(text));
  }

 protected:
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
      paste_text(QApplication::clipboard()->text());
      return;
    }
    if (e->matches(QKeySequence::Copy)) {
      copy();
      return;
    }
    if (e->matches(QKeySequence::Cut) || (key == Qt::Key_X && m == Qt::ControlModifier)) {
      // Cutting is copying and then Delete, so filters judge the deletion.
      Selection s = get_selection(h);
      if (s.start == s.end) return;
      copy();
      KeyEvent k;
      k.flags = kc_virtualkey;
      k.vk = vk_delete;
      send_key(h, k);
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
    // Only committed text counts; it is typed into the chain like any other.
    QString commit = e->commitString();
    e->accept();
    if (!commit.isEmpty()) paste_text(commit);
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
      QString name = a->objectName();
      if (name == "edit-undo" || name == "edit-redo") a->setVisible(false);
      if (name == "edit-paste") {
        a->disconnect();
        connect(a, &QAction::triggered, this, [this] { paste_text(QApplication::clipboard()->text()); });
      }
      if (name == "edit-cut") {
        a->disconnect();
        connect(a, &QAction::triggered, this, [this] {
          if (!detail::find(h_) || !hasSelectedText()) return;
          copy();
          KeyEvent k;
          k.flags = kc_virtualkey;
          k.vk = vk_delete;
          send_key(h_, k);
        });
      }
      if (name == "edit-delete") {
        a->disconnect();
        connect(a, &QAction::triggered, this, [this] {
          if (!detail::find(h_)) return;
          KeyEvent k;
          k.flags = kc_virtualkey;
          k.vk = vk_delete;
          send_key(h_, k);
        });
      }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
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
    set_selection(h_, at, at);
    e->setDropAction(Qt::CopyAction);
    e->accept();
    paste_text(e->mimeData()->text());
  }

  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (detail::find(h_)) note_focus(h_);
  }

 private:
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
}

}  // namespace win::detail
