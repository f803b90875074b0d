// The warning beep: counted for tests, the system bell interactively.
#include "platform/window/widget_side.h"

namespace win {
namespace {
int g_beeps = 0;
}
void beep(int hz, int ms) {
  ++g_beeps;
  if (detail::interactive()) detail::widget_side()->beep(hz, ms);
}
int beep_count() { return g_beeps; }
void reset_beep_count() { g_beeps = 0; }
}  // namespace win
