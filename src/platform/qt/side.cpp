// The module's entry points: its build id, asked first, and its one widget side.
#include "platform/qt/side.h"
#include "widget_side_id.h"

namespace {
win::detail::QtSide g_side;
}

extern "C" __attribute__((visibility("default"))) const char* devadodu_qt_build_id() {
  return win::detail::kWidgetSideBuildId;
}

extern "C" __attribute__((visibility("default"))) win::detail::WidgetSide* devadodu_qt_widget_side() {
  return &g_side;
}
