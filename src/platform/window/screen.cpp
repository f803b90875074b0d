// The screen and the mouse pointer.
#include "platform/window/widget_side.h"

namespace win {
namespace {
Pointer g_pointer = Pointer::arrow;
}

Rect screen_rect() {
  if (detail::interactive()) {
    Rect r = detail::widget_side()->screen_rect();
    if (r.cx > 0 && r.cy > 0) return r;
  }
  return {0, 0, 1024, 768};  // without a display: a screen that dialogs fit on
}

void set_pointer(Pointer p) {
  g_pointer = p;
  if (detail::interactive()) detail::widget_side()->set_pointer(p);
}

Pointer pointer() { return g_pointer; }

std::string window_list_title(Window frame) {
  detail::Record* r = detail::find(frame);
  return r ? r->list_title : std::string();
}

}  // namespace win
