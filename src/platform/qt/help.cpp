// The help window: a text browser with Keys help and Close buttons, opened beside the window
// help was asked from, closed by Esc, and usable over a modal dialog.
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/window/help.h"
#include "platform/qt/side.h"

namespace win::detail {
namespace {

QWidget* g_window = nullptr;
QTextBrowser* g_browser = nullptr;

void make_window(const std::string& title) {
  auto* w = new QWidget(nullptr, Qt::Window);
  w->setWindowTitle(QString::fromStdString(title));
  w->setAccessibleName(QString::fromStdString(title));
  set_accessible_role(w, QAccessible::Window);
  auto* layout = new QVBoxLayout(w);
  auto* browser = new QTextBrowser(w);
  browser->setOpenLinks(false);
  layout->addWidget(browser);
  auto* buttons = new QHBoxLayout();
  auto* keys = new QPushButton(QStringLiteral("&Keys help"), w);
  keys->setAccessibleName(QStringLiteral("Keys help"));
  auto* close = new QPushButton(QStringLiteral("&Close"), w);
  close->setAccessibleName(QStringLiteral("Close"));
  buttons->addStretch(1);
  buttons->addWidget(keys);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  QObject::connect(keys, &QPushButton::clicked, [] { help::show_keys_help(); });
  QObject::connect(close, &QPushButton::clicked, w, &QWidget::hide);
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
  QObject::connect(esc, &QShortcut::activated, w, &QWidget::hide);
  w->resize(520, 420);
  g_window = w;
  g_browser = browser;
}

// Beside the owner's window where the screen has room on its right or left, else centred
// over it; on the screen in any case.
void place_beside(QWidget* help, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect room = screen->availableGeometry();
  QSize size = help->frameGeometry().size();
  QRect by = owner ? owner->frameGeometry() : room;
  constexpr int kGap = 8;
  QPoint at;
  if (owner && by.right() + kGap + size.width() <= room.right() + 1) at = {by.right() + 1 + kGap, by.top()};
  else if (owner && by.left() - kGap - size.width() >= room.left()) at = {by.left() - kGap - size.width(), by.top()};
  else at = {by.x() + (by.width() - size.width()) / 2, by.y() + (by.height() - size.height()) / 2};
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  help->move(at);
}

// A modal window blocks every window but those that belong to it: the help window belongs
// to the modal window on top while there is one, so it can be read, scrolled and closed.
void follow_modal() {
  if (!g_window) return;
  g_window->winId();  // its window exists
  QWindow* help = g_window->windowHandle();
  QWindow* modal = QGuiApplication::modalWindow();
  if (modal == help) return;
  if (help->transientParent() != modal) help->setTransientParent(modal);
}

}  // namespace

void help_over_modal(QWidget* modal, bool starts) {
  if (!g_window) return;
  if (!starts && modal && g_window->windowHandle() && g_window->windowHandle()->transientParent() == modal->windowHandle())
    g_window->windowHandle()->setTransientParent(nullptr);
  follow_modal();
}

void QtSide::help_show(Window owner, const std::string& window_title, const std::string& html,
                       const std::string& panel_title, bool make) {
  if (g_window == nullptr) {
    if (!make) return;
    make_window(window_title);
  }
  g_browser->setHtml(QString::fromStdString(html));
  g_browser->setAccessibleName(QString::fromStdString(panel_title));
  if (!g_window->isVisible()) {
    QWidget* by = widget_of(owner);
    place_beside(g_window, by ? by->window() : nullptr);
  }
  follow_modal();
  g_window->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) g_window->raise();
  g_window->activateWindow();
}

bool QtSide::help_visible() { return g_window != nullptr && g_window->isVisible(); }

void QtSide::help_close() {
  delete g_window;  // the help window has no parent
  g_window = nullptr;
  g_browser = nullptr;
}

}  // namespace win::detail
