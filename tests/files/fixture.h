#pragma once
// The file-layer tests' workstation: the scratch workstation of every layer with drives C
// and D, where a lock another process holds is in use at once and a retry comes at once.
#include <gtest/gtest.h>

#include <string_view>

#include "support/workstation_fixture.h"

namespace filestest {

class WorkstationTest : public testsupport::WorkstationTest {
 protected:
  WorkstationTest() : testsupport::WorkstationTest("CD") {}
  void SetUp() override;

  // Permission bits 0444 (read only) or 0644.
  void make_read_only(std::string_view ws, bool ro) const;
};

}  // namespace filestest
