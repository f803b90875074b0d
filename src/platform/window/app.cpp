// Starting and ending the window system. Headless runs load no Qt at all: the Qt side is
// loaded from beside the executable when an interactive run starts, unless it is linked in.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/window/bridge.h"

// Defined only where the Qt side is linked in (tests, tools); the program itself has none.
extern "C" const win::detail::QtBridge* devadodu_qt_bridge() __attribute__((weak));

namespace win {
namespace {
Mode g_mode = Mode::headless;
bool g_app = false;  // the Qt side holds an application object of ours
const detail::QtBridge* g_bridge = nullptr;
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

const detail::QtBridge* load_bridge(std::string& why) {
  if (const detail::QtBridge* b = detail::qt_bridge()) return b;
  std::string path = program_directory() + "/libdevadodu-qt.so";
  // Never closed: Qt cannot be unloaded once it ran. Bound lazily, as Qt's thousands of
  // functions were when the program linked it; all it needs of ours is exported (-rdynamic).
  void* lib = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    why = e ? e : path + " cannot be loaded";
    return nullptr;
  }
  auto entry = reinterpret_cast<const detail::QtBridge* (*)()>(dlsym(lib, "devadodu_qt_bridge"));
  const detail::QtBridge* b = entry ? entry() : nullptr;
  if (!b || b->size != sizeof(detail::QtBridge)) {
    why = path + " was not built with this program";
    return nullptr;
  }
  g_bridge = b;
  return b;
}
}  // namespace

namespace detail {
const QtBridge* qt_bridge() {
  if (!g_bridge && devadodu_qt_bridge) g_bridge = devadodu_qt_bridge();
  return g_bridge;
}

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
  const detail::QtBridge* qt = load_bridge(why);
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
    g_bridge->stop();
    g_app = false;
  }
  g_mode = Mode::headless;
}

}  // namespace win
