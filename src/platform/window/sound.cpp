// The warning beep: counted for tests, the system bell interactively.
#include "platform/window/records.h"

namespace win {
namespace {
int g_beeps = 0;
}
void beep(int hz, int ms) {
  ++g_beeps;
  if (detail::interactive()) detail::qt_beep();
}
int beep_count() { return g_beeps; }
void reset_beep_count() { g_beeps = 0; }
}  // namespace win
