#pragma once
// A scratch workstation for the file-layer tests: a temporary KORVO_ROOT with drive C (and D),
// host-side helpers to lay out and inspect files, and a clean slate of faults, scripted
// answers, message-box log and beep count for every test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace filestest {

class WorkstationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a workstation path ("C:\CONFIG.SYS" -> <root>/C/CONFIG.SYS).
  std::string host(const std::string& ws) const;
  void put(const std::string& ws, const std::string& bytes) const;
  std::string get(const std::string& ws) const;  // "<missing>" when absent
  bool present(const std::string& ws) const;
  void make_read_only(const std::string& ws, bool ro) const;
  // Names in a workstation directory ("C:\\"), sorted; the writers' temporaries left out.
  std::vector<std::string> listing(const std::string& ws_dir) const;
  // Restarts the workstation settings (after changing KORVO_* variables).
  void reinit() const;

  std::string root_;
};

// Holds an exclusive flock on a host file, as another process that has it open would.
class HeldLock {
 public:
  explicit HeldLock(const std::string& host_path);
  ~HeldLock();
  void release();

 private:
  int fd_ = -1;
};

}  // namespace filestest
