/*
 * Builds the scratch workstation before a test and destroys it afterwards; the object must exist
 * before reinit() can start it, and at teardown it goes last.
 */
#include "support/workstation_fixture.h"

#include "platform/files/files.h"
#include "platform/window/window.h"

namespace testsupport {

void WorkstationTest::SetUp() {
  ws_.emplace(drives_);
  reinit();
  files::clear_faults();
  win::script_answers({});
  win::clear_message_box_log();
  win::reset_beep_count();
}

void WorkstationTest::TearDown() {
  files::clear_faults();
  win::script_answers({});
  ws_.reset();
}

void WorkstationTest::reinit() const {
  std::string err;
  // ASSERT_TRUE leaves only reinit(), so SetUp carries on after a failed start.
  ASSERT_TRUE(ws_->start(&err)) << err;
}

std::string WorkstationTest::get(std::string_view ws) const { return ws_->get(ws).value_or("<missing>"); }

std::vector<std::string> WorkstationTest::listing(std::string_view ws_dir) const { return ws_->listing(ws_dir, false); }

}  // namespace testsupport
