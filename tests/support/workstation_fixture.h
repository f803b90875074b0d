#pragma once
// The test fixture on a scratch workstation (workstation.h), for every layer's tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/workstation.h"

namespace testsupport {

// A test on a scratch workstation with the drives given to the constructor (drive C unless
// a derived fixture asks for others). SetUp lays out the root, reads the workstation and
// clears the window layer's scripted answers, message-box log and beep count and the file
// faults; TearDown clears answers and faults again and removes the tree. A derived fixture
// lays out its files and KORVO_* variables after WorkstationTest::SetUp and calls reinit().
class WorkstationTest : public ::testing::Test {
 protected:
  explicit WorkstationTest(std::string drives = "C") : drives_(std::move(drives)) {}
  void SetUp() override;
  void TearDown() override;

  ScratchRoot& ws() { return *ws_; }
  const ScratchRoot& ws() const { return *ws_; }
  const std::string& root() const { return ws_->root(); }
  // Reads the workstation settings afresh (after files or KORVO_* variables changed).
  void reinit() const;

  // Workstation paths as spelled ("C:\CONFIG.SYS").
  std::string host(std::string_view ws) const { return ws_->host(ws); }
  void put(std::string_view ws, std::string_view bytes) const { ws_->put(ws, bytes); }
  std::string get(std::string_view ws) const;  // "<missing>" when absent
  bool present(std::string_view ws) const { return ws_->present(ws); }
  // Names in a workstation directory ("C:\"), sorted; the writers' temporaries left out.
  std::vector<std::string> listing(std::string_view ws_dir) const;

 private:
  std::string drives_;
  std::optional<ScratchRoot> ws_;
};

}  // namespace testsupport
