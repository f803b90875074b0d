// The warning beep: counted for tests; interactively the display's bell, with the pitch and
// length asked for where the display lets the program set them.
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
