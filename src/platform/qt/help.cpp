// The help window: a text browser with Keys help and Close buttons.
#include <QGuiApplication>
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
  w->resize(520, 420);
  g_window = w;
  g_browser = browser;
}

}  // namespace

void QtSide::help_show(const std::string& window_title, const std::string& html, const std::string& panel_title, bool make) {
  if (g_window == nullptr) {
    if (!make) return;
    make_window(window_title);
  }
  g_browser->setHtml(QString::fromStdString(html));
  g_browser->setAccessibleName(QString::fromStdString(panel_title));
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
