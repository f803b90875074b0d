// The warning beep: with its pitch and length on X11, the display's own bell elsewhere.
#include "platform/qt/bell.h"

#include <dlfcn.h>

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <qguiapplication_platform.h>

#include "platform/qt/side.h"

namespace win::detail {

const XcbBellCalls* loaded_xcb_bell_calls() {
  static const XcbBellCalls* calls = []() -> const XcbBellCalls* {
    // Only a libxcb that is loaded already (by Qt's xcb platform) is used.
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return nullptr;
    static XcbBellCalls x;
    x.get = reinterpret_cast<decltype(x.get)>(dlsym(lib, "xcb_get_keyboard_control"));
    x.get_reply = reinterpret_cast<decltype(x.get_reply)>(dlsym(lib, "xcb_get_keyboard_control_reply"));
    x.change = reinterpret_cast<decltype(x.change)>(dlsym(lib, "xcb_change_keyboard_control"));
    x.bell = reinterpret_cast<decltype(x.bell)>(dlsym(lib, "xcb_bell"));
    x.flush = reinterpret_cast<decltype(x.flush)>(dlsym(lib, "xcb_flush"));
    return x.get && x.get_reply && x.change && x.bell && x.flush ? &x : nullptr;
  }();
  return calls;
}

bool ring_x_bell(xcb_connection_t* c, const XcbBellCalls& x, int hz, int ms) {
  if (!c) return false;
  xcb_get_keyboard_control_reply_t* was = x.get_reply(c, x.get(c), nullptr);
  if (!was) return false;
  // Values go in the order of their mask bits: the pitch, then the duration.
  const uint32_t mask = XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION;
  const uint32_t want[] = {static_cast<uint32_t>(std::clamp(hz, 1, 20000)), static_cast<uint32_t>(std::clamp(ms, 1, 10000))};
  const uint32_t back[] = {was->bell_pitch, was->bell_duration};
  std::free(was);
  x.change(c, mask, want);
  x.bell(c, 0);
  x.change(c, mask, back);
  x.flush(c);
  return true;
}

bool sound_bell(int hz, int ms) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const XcbBellCalls* calls = loaded_xcb_bell_calls();
    if (x11 && calls && ring_x_bell(x11->connection(), *calls, hz, ms)) return true;
  }
  QApplication::beep();
  return false;
}

void QtSide::beep(int hz, int ms) { sound_bell(hz, ms); }

}  // namespace win::detail
