#include "fixture.h"

#include <cstdlib>

namespace filestest {

void WorkstationTest::SetUp() {
  testsupport::WorkstationTest::SetUp();
  // No waiting for locks and retries here: a lock held is in use at once, a retry is at once.
  ::setenv("KORVO_LOCK_WAIT", "0", 1);
  ::setenv("KORVO_RETRY_PAUSE", "0", 1);
  reinit();
}

void WorkstationTest::make_read_only(std::string_view ws, bool ro) const { this->ws().set_mode(ws, ro ? 0444 : 0644); }

}  // namespace filestest
