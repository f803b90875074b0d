// What the file layer tells during a run, reduced to each file's content before and after the
// run, and the entry made of it.
#include <gtest/gtest.h>

#include "admin/journal_recorder.h"
#include "admin/sha256.h"

namespace admintest {
namespace {

using files::Change;
using Bytes = std::optional<std::string>;

// One row of the table: the changes in the order they were told, and what must be left of them.
// The directories default to none, so only a case about directories has to name them.
struct NetCase {
  const char* name;
  std::vector<Change> told;
  std::vector<Change> net;  // path, before, after, backup
  std::vector<std::string> directories = {};
};

class NetChanges : public ::testing::TestWithParam<NetCase> {};

// The result is compared by position, so the order is part of what is tested: a file keeps the
// place of its first mention. The size is asserted first because the loop indexes the expected
// list with the same i.
TEST_P(NetChanges, AreTheFirstBeforeAndTheLastAfterOfEachFile) {
  dv::admin::NetChanges net = dv::admin::net_changes(GetParam().told);
  ASSERT_EQ(net.files.size(), GetParam().net.size());
  for (size_t i = 0; i < net.files.size(); ++i) {
    const Change &got = net.files[i], &want = GetParam().net[i];
    // Compared byte for byte, so when names differ only in case the spelling told first must be
    // the one kept.
    EXPECT_EQ(got.path, want.path) << i;
    EXPECT_EQ(got.before, want.before) << i;
    EXPECT_EQ(got.after, want.after) << i;
    EXPECT_EQ(got.backup, want.backup) << i;
  }
  EXPECT_EQ(net.directories, GetParam().directories);
}

// No content at all, as distinct from an empty string, which is a file of no bytes. The case
// AnEmptyFileIsNotAMissingOne rests on that difference.
const Bytes kNone = std::nullopt;

// In TwoRewritesKeepTheFirstBackup, CONFIG.SYS goes from a to b and then from b to c. The net is a
// to c with CONFIG.BK1, the backup that holds a; CONFIG.BK2 holds b, which is only a state in the
// middle of the run, yet it stays listed as a file the run made. Rows with a fifth value of true
// are directories: they come out in the separate list, once each whatever their case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetChanges,
    ::testing::Values(
        NetCase{"RewriteWithBackup",
                {{"C:\\CONFIG.BK1", kNone, "old", ""}, {"C:\\CONFIG.SYS", "old", "new", "C:\\CONFIG.BK1"}},
                {{"C:\\CONFIG.BK1", kNone, "old", ""}, {"C:\\CONFIG.SYS", "old", "new", "C:\\CONFIG.BK1"}}},
        NetCase{"TwoRewritesKeepTheFirstBackup",
                {{"C:\\CONFIG.BK1", kNone, "a", ""},
                 {"C:\\CONFIG.SYS", "a", "b", "C:\\CONFIG.BK1"},
                 {"C:\\CONFIG.BK2", kNone, "b", ""},
                 {"C:\\CONFIG.SYS", "b", "c", "C:\\CONFIG.BK2"}},
                {{"C:\\CONFIG.BK1", kNone, "a", ""},
                 {"C:\\CONFIG.SYS", "a", "c", "C:\\CONFIG.BK1"},
                 {"C:\\CONFIG.BK2", kNone, "b", ""}}},
        NetCase{"NamesDifferingInCaseAreOneFile",
                {{"C:\\VELTRO\\TARBO.INI", "1", "2", ""}, {"c:\\veltro\\tarbo.ini", "2", "3", ""}},
                {{"C:\\VELTRO\\TARBO.INI", "1", "3", ""}}},
        NetCase{"MadeAndRemovedAgainIsNoChange",
                {{"C:\\T", kNone, "x", ""}, {"C:\\T", "x", kNone, ""}},
                {}},
        NetCase{"SameBytesAgainIsNoChange", {{"C:\\A", "same", "same", ""}}, {}},
        NetCase{"ChangedAndChangedBackIsNoChange", {{"C:\\A", "1", "2", ""}, {"C:\\A", "2", "1", ""}}, {}},
        NetCase{"RemovedThenMadeAgain",
                {{"C:\\VELTRO\\TARBO.TRB", "older", kNone, ""}, {"C:\\VELTRO\\TARBO.TRB", kNone, "old", ""}},
                {{"C:\\VELTRO\\TARBO.TRB", "older", "old", ""}}},
        NetCase{"AnEmptyFileIsNotAMissingOne", {{"C:\\E", kNone, "", ""}}, {{"C:\\E", kNone, "", ""}}},
        NetCase{"DirectoriesApartOnceEach",
                {{"C:\\KORVO", kNone, kNone, "", true},
                 {"C:\\KORVO\\DESKTOP.INI", kNone, "[x]", ""},
                 {"c:\\korvo", kNone, kNone, "", true}},
                {{"C:\\KORVO\\DESKTOP.INI", kNone, "[x]", ""}},
                {"C:\\KORVO"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalRecorder, TheEntryHashesEachSideAndCopiesEachOldContentOnce) {
  dv::admin::NetChanges net;
  // CONFIG.SYS and TWIN share the old content "old" so that the copies can be seen to hold it
  // once. CONFIG.BK1 had no content before the run, and STARTUP.CMD has none after it.
  net.files = {{"C:\\CONFIG.SYS", "old", "new", "C:\\CONFIG.BK1"},
               {"C:\\CONFIG.BK1", std::nullopt, "old", ""},
               {"C:\\STARTUP.CMD", "start", std::nullopt, ""},
               {"C:\\TWIN", "old", "other", ""}};
  net.directories = {"C:\\D"};
  dv::admin::JournalEntry e = dv::admin::make_entry(net, {"/XTRBDEL"}, "2026-02-03T04:05:06Z", 5);
  EXPECT_EQ(e.time, "2026-02-03T04:05:06Z");
  EXPECT_EQ(e.args, (std::vector<std::string>{"/XTRBDEL"}));
  // The number given to make_entry arrives unchanged; undone_numbers later reads this field to
  // tell which run was taken back.
  EXPECT_EQ(e.undoes, 5);
  EXPECT_EQ(e.directories, (std::vector<std::string>{"C:\\D"}));
  ASSERT_EQ(e.files.size(), 4u);
  EXPECT_EQ(e.files[0].backup, "C:\\CONFIG.BK1");
  EXPECT_EQ(e.files[0].before_hash, dv::admin::sha256_hex("old"));
  EXPECT_EQ(e.files[0].after_hash, dv::admin::sha256_hex("new"));
  // A missing side has no hash, rather than the hash of empty content, so a file that was made
  // stays distinct from one that was empty before.
  EXPECT_EQ(e.files[1].before_hash, std::nullopt);
  EXPECT_EQ(e.files[2].after_hash, std::nullopt);
  // Four files give two copies: "old" and "start". The new contents "new" and "other" are only
  // hashed, since the copies serve to bring old content back.
  EXPECT_EQ(e.copies, (std::map<std::string, std::string>{{dv::admin::sha256_hex("old"), "old"},
                                                          {dv::admin::sha256_hex("start"), "start"}}));
}

}  // namespace
}  // namespace admintest
