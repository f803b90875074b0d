// Three unattended /XCIDSIP runs at once on one workstation, over and over, as they come and with
// delays injected where runs used to interleave (before the lock, after the backup listing, before
// the commit). Whatever the interleaving, the result must be some serial order of the runs: after
// each round CONFIG.SYS and its backups, in the order of their numbers, are the latest versions
// committed, each exactly once, none gutted, the round's runs last in some order.
//   DV_CONCURRENCY_ROUNDS=<n> sets the number of rounds of each kind (default 40).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "program.h"

namespace {

using testsupport::Outcome;
using filestest::ProgramWorkstation;
using testsupport::Running;

constexpr int kRuns = 3;
constexpr int kKept = 10;  // CONFIG.SYS and nine backups

int rounds() {
  const char* v = std::getenv("DV_CONCURRENCY_ROUNDS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 40;
}

class Concurrency : public ::testing::TestWithParam<const char*> {
 protected:
  // The versions in CONFIG.SYS and its backups, oldest first; -1 for a gutted or torn file.
  std::vector<int> chain() const {
    std::vector<int> c;
    for (char d = '1'; d <= '9'; ++d) {
      std::string name = std::string("C:\\CONFIG.BK") + d;
      if (ws_.present(name)) c.push_back(filestest::sip_config_id(ws_.get(name)));
    }
    c.push_back(filestest::sip_config_id(ws_.get("C:\\CONFIG.SYS")));
    return c;
  }

  ProgramWorkstation ws_;
};

TEST_P(Concurrency, ThreeRunsAtOnceAreSomeSerialOrderAndLoseNoVersion) {
  const std::string delays = GetParam();
  ws_.put("C:\\CONFIG.SYS", filestest::sip_config(0));
  std::vector<int> history{0};  // every version committed, in commit order
  int gave_up = 0;
  const int n = rounds();
  for (int round = 0; round < n; ++round) {
    const std::string label = "round " + std::to_string(round);
    std::vector<int> ids;
    for (int k = 0; k < kRuns; ++k) {
      int id = 1 + round * kRuns + k;
      ids.push_back(id);
      ws_.put("C:\\CID\\R" + std::to_string(k) + ".RSP", filestest::sip_response(id));
    }
    std::vector<Running> runs;
    for (int k = 0; k < kRuns; ++k) {
      std::map<std::string, std::string> env;
      if (!delays.empty()) env["KORVO_DELAYS"] = delays;
      runs.emplace_back(ws_.sip_run("R" + std::to_string(k) + ".RSP", env));
    }
    std::vector<int> committed;
    for (int k = 0; k < kRuns; ++k) {
      Outcome o = runs[k].wait();
      ASSERT_EQ(o.exit_code, 0) << label << " run " << k << "\n" << o.err;
      if (o.err.empty()) {
        committed.push_back(ids[k]);
      } else {
        // The only other way a run may end: the file stayed in use longer than it waits.
        ASSERT_NE(o.err.find("were not saved"), std::string::npos) << label << " run " << k << "\n" << o.err;
        ++gave_up;
      }
    }
    std::vector<int> now = chain();
    for (int v : now) ASSERT_GE(v, 0) << label << ": a file is no complete version";
    // The round's runs come last, each once, in the order they committed.
    ASSERT_GE(now.size(), std::min<size_t>(committed.size(), kKept)) << label;
    std::vector<int> tail(now.end() - static_cast<long>(committed.size()), now.end());
    std::vector<int> sorted_tail = tail, sorted_committed = committed;
    std::sort(sorted_tail.begin(), sorted_tail.end());
    std::sort(sorted_committed.begin(), sorted_committed.end());
    ASSERT_EQ(sorted_tail, sorted_committed) << label << ": the round's versions are not each in a file once";
    history.insert(history.end(), tail.begin(), tail.end());
    // Everything before them is what was there: the latest versions, none lost, none twice.
    std::vector<int> expect(history.end() - static_cast<long>(std::min<size_t>(history.size(), kKept)), history.end());
    ASSERT_EQ(now, expect) << label << ": CONFIG.SYS and its backups are not the latest versions in order";
  }
  // Delays of a few milliseconds never keep a run waiting for the lock long enough to give up.
  EXPECT_EQ(gave_up, 0);
  EXPECT_EQ(ws_.listing("C:\\", true).size(), 11u) << "CID, CONFIG.SYS and nine backups, no temporary";
}

INSTANTIATE_TEST_SUITE_P(Delays, Concurrency, ::testing::Values("", "lock:0-4;list:0-4;commit:0-4"),
                         [](const auto& info) { return std::string(*info.param ? "injected" : "none"); });

}  // namespace
