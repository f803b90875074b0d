// Taking the Qt module's widget side: the one linked in, or the one loaded from a module
// file, and only when it was built from the same sources as this program.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/window/widget_side.h"
#include "widget_side_id.h"

// Defined only where the module is linked in (tests, tools); the program itself has none.
extern "C" win::detail::WidgetSide* devadodu_qt_widget_side() __attribute__((weak));

namespace win::detail {
namespace {

WidgetSide* g_side = nullptr;

std::string short_id(const char* id) { return std::string(id).substr(0, 12); }

}  // namespace

const char* program_build_id() { return kWidgetSideBuildId; }

bool same_build(const char* module_id, const std::string& path, std::string& why) {
  if (module_id == nullptr) {
    why = path + " was not built with this program (it has no build id)";
    return false;
  }
  if (std::strcmp(module_id, kWidgetSideBuildId) != 0) {
    why = path + " was built from other sources than this program (module build " + short_id(module_id) +
          ", program build " + short_id(kWidgetSideBuildId) + "); install the libdevadodu-qt.so built with it";
    return false;
  }
  return true;
}

WidgetSide* widget_side() {
  // Linked in, it was built in the same tree as the binary.
  if (!g_side && devadodu_qt_widget_side) g_side = devadodu_qt_widget_side();
  return g_side;
}

WidgetSide* open_widget_side(const std::string& path, std::string& why) {
  // Never closed: Qt cannot be unloaded once it ran. Bound lazily, as Qt's thousands of
  // functions were when the program linked it; all it needs of ours is exported (-rdynamic).
  void* lib = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    why = e ? e : path + " cannot be loaded";
    return nullptr;
  }
  auto id = reinterpret_cast<const char* (*)()>(dlsym(lib, "devadodu_qt_build_id"));
  if (!same_build(id ? id() : nullptr, path, why)) return nullptr;
  auto entry = reinterpret_cast<WidgetSide* (*)()>(dlsym(lib, "devadodu_qt_widget_side"));
  WidgetSide* s = entry ? entry() : nullptr;
  if (!s) {
    why = path + " has no widget side";
    return nullptr;
  }
  g_side = s;
  return s;
}

}  // namespace win::detail
