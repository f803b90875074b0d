// A Qt module as another build of the program would bring it: the same entry points and
// another build id. The program must ask the id and refuse it before anything else.
#include <cstdlib>

namespace win::detail {
class WidgetSide;
}

extern "C" __attribute__((visibility("default"))) const char* devadodu_qt_build_id() {
  return "0123456789abcdef-another-build";
}

// Taking this side would be the fault the test looks for.
extern "C" __attribute__((visibility("default"))) win::detail::WidgetSide* devadodu_qt_widget_side() {
  std::abort();
}
