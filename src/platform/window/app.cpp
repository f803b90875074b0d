// Starting and ending the window system. Headless runs load no Qt at all: the Qt side is
// loaded from beside the executable, or from the installed module directory, when an
// interactive run starts, unless it is linked in.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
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

// Where an installed program keeps its Qt module, relative to its own directory; the build
// gives the real one (bin -> lib/<multiarch>/devadodu).
#ifndef DEVADODU_QT_MODULE_DIR
#define DEVADODU_QT_MODULE_DIR "../lib/devadodu"
#endif
constexpr const char* kModule = "libdevadodu-qt.so";

// Beside the program (the build tree), else where the package puts it. Both are found from
// the program's own location, never from a search path, so a copy of the program never
// picks up another build's module. Empty, and `why` says where it looked, when there is none.
std::string module_path(std::string& why) {
  const std::string dir = program_directory();
  const std::string beside = dir + "/" + kModule;
  const std::string installed = dir + "/" DEVADODU_QT_MODULE_DIR "/" + kModule;
  for (const std::string* p : {&beside, &installed}) {
    char real[PATH_MAX];
    if (access(p->c_str(), F_OK) == 0) return realpath(p->c_str(), real) ? std::string(real) : *p;
  }
  why = std::string(kModule) + " is neither in " + dir + " nor in " + dir + "/" DEVADODU_QT_MODULE_DIR;
  return {};
}

detail::WidgetSide* load_widget_side(std::string& why) {
  if (detail::WidgetSide* b = detail::widget_side()) return b;
  std::string path = module_path(why);
  if (path.empty()) return nullptr;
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

void end_program(int code) {
  terminate();
  std::exit(code);
}

}  // namespace win
