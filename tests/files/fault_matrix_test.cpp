// The fault matrix: every file operation of an unattended /XCIDSIP rewrite made to fail with each
// error, once or every time, with the automatic answers and with scripted retries, on a
// workstation without backups and on one with all nine. Whatever fails, CONFIG.SYS holds its old
// content or the complete new one; a new one always has the old one as its newest backup; when
// it keeps the old one, the backups are all as they were; nothing is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "program.h"

namespace {

using testsupport::Outcome;
using filestest::ProgramWorkstation;

constexpr int kNew = 7;

struct Step {
  const char* op;
  const char* path;
};
// Every step of the rewrite a rule can hit, by the file it concerns.
constexpr Step kSteps[] = {
    {"open", "C:\\CONFIG.SYS"},   {"read", "C:\\CONFIG.SYS"},     {"write", "C:\\CONFIG.SYS"},
    {"commit", "C:\\CONFIG.SYS"}, {"rename", "C:\\CONFIG.SYS"},   {"read", "C:\\CONFIG.BK*"},
    {"rename", "C:\\CONFIG.BK*"}, {"remove", "C:\\CONFIG.BK*"},   {"commit", "C:\\CONFIG.BK*"},
    {"link", "C:\\CONFIG.BK*"},
};
constexpr const char* kErrors[] = {"access_denied", "sharing_violation", "disk_full", "other"};
constexpr const char* kCounts[] = {"1", "0"};
constexpr const char* kAnswers[] = {"", "yes,yes,yes", "retry,retry"};

std::string backup(char d) { return std::string("C:\\CONFIG.BK") + d; }

class FaultMatrix : public ::testing::TestWithParam<bool> {
 protected:
  // The backups present, by digit.
  std::map<char, std::string> backups() const {
    std::map<char, std::string> b;
    for (char d = '1'; d <= '9'; ++d)
      if (ws_.present(backup(d))) b[d] = ws_.get(backup(d));
    return b;
  }

  ProgramWorkstation ws_;
};

TEST_P(FaultMatrix, NothingIsLostAndNoRewriteGoesInWithoutItsBackup) {
  const bool nine = GetParam();
  ws_.put("C:\\CID\\NEW.RSP", filestest::sip_response(kNew));
  const std::string old = filestest::sip_config(0);
  std::map<char, std::string> before;
  if (nine)
    for (char d = '1'; d <= '9'; ++d) before[d] = std::string("backup ") + d + "\r\n";
  // What the backups must be after a rewrite that went in.
  std::map<char, std::string> rotated;
  if (nine) {
    for (char d = '1'; d <= '8'; ++d) rotated[d] = before[static_cast<char>(d + 1)];
    rotated['9'] = old;
  } else {
    rotated['1'] = old;
  }
  int rewritten = 0, kept = 0;
  for (const Step& step : kSteps) {
    for (const char* error : kErrors) {
      for (const char* count : kCounts) {
        for (const char* answers : kAnswers) {
          const std::string rule = std::string(step.op) + ":" + step.path + ":" + error + ":" + count;
          const std::string label = rule + " answers [" + answers + "]";
          ws_.clear();
          ws_.put("C:\\CONFIG.SYS", old);
          for (const auto& [d, content] : before) ws_.put(backup(d), content);
          std::map<std::string, std::string> env = {
              {"KORVO_FAULTS", rule}, {"KORVO_LOCK_WAIT", "0"}, {"KORVO_RETRY_PAUSE", "0"}};
          if (*answers) env["KORVO_ANSWERS"] = answers;
          Outcome o = testsupport::run(ws_.sip_run("NEW.RSP", env));

          ASSERT_TRUE(o.exit_code == 0 || o.exit_code == 1) << label << "\n" << o.err;
          const int now = filestest::sip_config_id(ws_.get("C:\\CONFIG.SYS"));
          ASSERT_TRUE(now == 0 || now == kNew) << label << ": CONFIG.SYS is neither the old nor the new content\n"
                                               << o.err;
          if (now == kNew) {
            ++rewritten;
            EXPECT_EQ(o.exit_code, 0) << label;
            EXPECT_EQ(backups(), rotated) << label << ": the rewrite went in without its backup\n" << o.err;
          } else {
            ++kept;
            EXPECT_EQ(backups(), before) << label << ": a backup was lost or changed\n" << o.err;
            // A run that changed nothing says so.
            EXPECT_FALSE(o.err.empty()) << label;
            if (o.exit_code == 0) {
              EXPECT_NE(o.err.find("were not saved"), std::string::npos) << label << "\n" << o.err;
            }
          }
          struct stat sys {};
          ASSERT_EQ(::stat(ws_.host("C:\\CONFIG.SYS").c_str(), &sys), 0);
          EXPECT_EQ(sys.st_nlink, 1u) << label << ": CONFIG.SYS shares its data with another name";
          std::vector<std::string> names = ws_.listing("C:\\", true);
          EXPECT_EQ(names.size(), 2 + backups().size()) << label << ": something was left behind";
        }
      }
    }
  }
  // Both outcomes occur: the matrix is no row of refusals only.
  EXPECT_GT(rewritten, 0);
  EXPECT_GT(kept, 0);
  std::printf("%s: %d runs rewrote CONFIG.SYS with its backup, %d left it as it was\n",
              nine ? "nine backups" : "no backups", rewritten, kept);
}

INSTANTIATE_TEST_SUITE_P(Backups, FaultMatrix, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "nine" : "none"); });

}  // namespace
