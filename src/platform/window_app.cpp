// Starting and ending the window system. Headless runs create no QApplication at all.
#include <QApplication>
#include <memory>

#include "platform/window_qt.h"

namespace win {
namespace {
Mode g_mode = Mode::headless;
std::unique_ptr<QApplication> g_app;
int g_argc = 1;
char g_name[] = "devadodu";
char* g_default_argv[] = {g_name, nullptr};
}  // namespace

namespace detail {
// Tests switch a process between the modes: a headless phase makes no widgets even while
// the application object lives on.
bool interactive() { return g_app != nullptr && g_mode == Mode::interactive; }
}  // namespace detail

bool initialize(Mode mode, int argc, char** argv) {
  if (mode == Mode::headless || g_app) {
    g_mode = mode;
    return true;
  }
  if (QApplication::instance()) return false;  // someone else's application object
  std::string why;
  if (!display_available(&why)) return false;
  if (argc > 0 && argv) {
    g_argc = argc;
    g_app = detail::make_application(g_argc, argv);
  } else {
    g_argc = 1;
    g_app = detail::make_application(g_argc, g_default_argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);  // closing goes through msg_close
  g_mode = mode;
  return true;
}

Mode mode() { return g_mode; }

void terminate() {
  if (g_app) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_app.reset();
  }
  g_mode = Mode::headless;
}

}  // namespace win
