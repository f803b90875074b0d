#pragma once
// Ways text reaches a Qt entry field other than typing, as a user makes them: the context
// menu's items and a drop. Header only: for the tests that start Qt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace testsupport {

// Opens the field's context menu with the mouse; the menu, or nullptr.
inline QMenu* open_context_menu(QLineEdit* e) {
  QPoint at = e->rect().center();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, at, e->mapToGlobal(at));
  QApplication::sendEvent(e, &ev);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The context menu's item whose text starts with `label` ("&Paste"), triggered by a click.
inline void click_menu_item(QLineEdit* e, const QString& label) {
  QMenu* menu = open_context_menu(e);
  ASSERT_NE(menu, nullptr) << "no context menu";
  QAction* item = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().startsWith(label)) item = a;
  ASSERT_NE(item, nullptr) << label.toStdString();
  ASSERT_TRUE(item->isEnabled()) << label.toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  QApplication::processEvents();
}

// `text` dragged onto the middle of the field and dropped.
inline void drop_text(QLineEdit* e, const QString& text) {
  QMimeData data;
  data.setText(text);
  QPoint at = e->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(e, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(e, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(e, &drop);
}

}  // namespace testsupport
