// Starting and ending the window system. Headless runs load no Qt at all: the Qt side is
// loaded from beside the executable when an interactive run starts, unless it is linked in.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/window/widget_side.h"

namespace win {
namespace {
Mode g_mode = Mode::headless;
bool g_app = false;  // the Qt side holds an application object of ours
int g_argc = 1;      // Qt keeps a reference to it for the application's lifetime
char g_name[] = "devadodu";
char* g_default_argv[] = {g_name, nullptr};

std::string program_directory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? "." : path.substr(0, cut);
}

detail::WidgetSide* load_widget_side(std::string& why) {
  if (detail::WidgetSide* b = detail::widget_side()) return b;
  std::string path = program_directory() + "/libdevadodu-qt.so";
  return detail::open_widget_side(path, why);
}
}  // namespace

namespace detail {
// Tests switch a process between the modes: a headless phase makes no widgets even while
// the application object lives on.
bool interactive() { return g_app && g_mode == Mode::interactive; }
}  // namespace detail

bool initialize(Mode mode, int argc, char** argv) {
  if (mode == Mode::headless || g_app) {
    g_mode = mode;
    return true;
  }
  std::string why;
  detail::WidgetSide* qt = load_widget_side(why);
  if (!qt) {
    std::fprintf(stderr, "devadodu: the Qt window system cannot be loaded: %s\n", why.c_str());
    return false;
  }
  if (qt->application_exists()) return false;  // someone else's application object
  if (!display_available(&why)) return false;
  if (argc > 0 && argv) {
    g_argc = argc;
    qt->start(g_argc, argv);
  } else {
    g_argc = 1;
    qt->start(g_argc, g_default_argv);
  }
  g_app = true;
  g_mode = mode;
  return true;
}

Mode mode() { return g_mode; }

void terminate() {
  if (g_app) {
    detail::widget_side()->stop();
    g_app = false;
  }
  g_mode = Mode::headless;
}

}  // namespace win
