// The unified diff: the hunks GNU diff -u writes for the same two files, a shortest edit script
// (as many changed lines as diff --minimal), and hunks that, applied, give the new text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "admin/diff.h"
#include "support/program.h"
#include "support/unified_patch.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own under /tmp, removed with its contents afterwards.
// gnu_hunks writes both texts there and runs the system's diff on them, so the expected hunks come
// from the tool itself and these tests need it installed.
class DiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/dv-diff-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // GNU diff's hunks for the two texts (its two header lines left out).
  std::string gnu_hunks(const std::string& a, const std::string& b, const char* options = "-u") {
    write(dir_ + "/a", a);
    write(dir_ + "/b", b);
    std::string cmd = std::string("diff ") + options + " " + dir_ + "/a " + dir_ + "/b";
    std::string out = testsupport::command_output(cmd);
    // The two header lines carry file names and times, which unified_hunks does not produce. Equal
    // texts give no output at all, and the loop then has nothing to remove.
    for (int header = 0; header < 2 && !out.empty(); ++header) out.erase(0, out.find('\n') + 1);
    return out;
  }
  static void write(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF as it is. The stream is a temporary, so the file is closed and
    // complete before diff reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The lines a hunk text changes.
  static int changed_lines(const std::string& hunks) {
    int n = 0;
    for (const std::string& l : testsupport::diff_lines_of(hunks))
      if (!l.empty() && (l[0] == '+' || l[0] == '-')) ++n;
    return n;
  }

  std::string dir_;
};

std::string numbered(int from, int to, const char* end = "\r\n") {
  std::string s;
  // Both ends are included, and a `from` above `to` gives an empty text.
  for (int i = from; i <= to; ++i) s += "LINE " + std::to_string(i) + end;
  return s;
}

TEST_F(DiffTest, TheHunksAreTheOnesGnuDiffWrites) {
  const std::string config = numbered(1, 40);
  struct Case {
    const char* name;
    std::string before, after;
  };
  std::string middle = config;
  middle.replace(middle.find("LINE 20\r\n"), 9, "SET SNASUFFIX=X\r\n");
  std::string two_places = middle;
  two_places.replace(two_places.find("LINE 5\r\n"), 8, "");
  std::string near = config;
  near.replace(near.find("LINE 10\r\n"), 9, "A\r\n");
  near.replace(near.find("LINE 16\r\n"), 9, "B\r\n");  // six lines apart: one hunk
  std::string apart = config;
  apart.replace(apart.find("LINE 10\r\n"), 9, "A\r\n");
  apart.replace(apart.find("LINE 17\r\n"), 9, "B\r\n");  // seven lines apart: two hunks
  const std::vector<Case> cases = {
      {"one line replaced in the middle", config, middle},
      {"two places", config, two_places},
      {"changes six lines apart share a hunk", config, near},
      {"changes seven lines apart do not", config, apart},
      {"lines appended", config, config + "SET A=1\r\nSET B=2\r\n"},
      {"lines put first", config, "REM new\r\n" + config},
      {"the first line removed", config, config.substr(config.find('\n') + 1)},
      {"the last line removed", config, numbered(1, 39)},
      {"a file from nothing", "", "one\r\ntwo\r\n"},
      {"a file to nothing", "one\r\ntwo\r\n", ""},
      {"no line end at the end, before", "a\nb\nc", "a\nb\nc\n"},
      {"no line end at the end, after", "a\nb\nc\n", "a\nB\nc"},
      {"no line end at the end on both sides, same last line", "a\nb\nc", "A\nb\nc"},
      {"a line end made a CR LF", "a\nb\nc\n", "a\nb\r\nc\n"},
      {"all lines different", numbered(1, 5), numbered(6, 12)},
      {"short files", "x\n", "y\n"},
      {"a block moved", numbered(1, 10, "\n"), numbered(6, 10, "\n") + numbered(1, 5, "\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two checks complement each other: this one holds the hunks to diff's exact text, the
    // next one shows that they turn the old text into the new one.
    EXPECT_EQ(dv::admin::unified_hunks(c.before, c.after), gnu_hunks(c.before, c.after));
    EXPECT_EQ(testsupport::apply_unified(c.before, dv::admin::unified_hunks(c.before, c.after)), c.after);
  }
}

TEST_F(DiffTest, RandomTextsGetAShortestScriptThatGivesTheNewText) {
  // A fixed seed gives the same texts in each run, so a failing round can be repeated by its
  // number.
  std::mt19937 rng(20240611);
  // So few different lines, an empty one among them, make many repeats, and with them many ways to
  // line the two texts up.
  const std::vector<std::string> words = {"A", "B", "C", "SET X=1", "", "REM"};
  auto text = [&](int max_lines) {
    std::string t;
    int n = static_cast<int>(rng() % static_cast<unsigned>(max_lines + 1));
    for (int i = 0; i < n; ++i) t += words[rng() % words.size()] + (rng() % 4 == 0 ? "\r\n" : "\n");
    // Takes off the line feed only, so a text that ended in CR LF now ends in a bare carriage
    // return.
    if (!t.empty() && rng() % 5 == 0) t.pop_back();  // no line end at the end
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    // About one round in three compares two unrelated texts; the others start from the same text.
    const std::string a = text(30), b = rng() % 3 == 0 ? text(30) : a;
    // Gets up to three insertions at any byte offset, so a line can be split: "REM" with one at
    // offset 1 becomes "RQ" and "EM".
    std::string b2 = b;
    // Mostly small edits of the same text, as runs make them.
    for (int e = static_cast<int>(rng() % 4); e > 0 && !b2.empty(); --e) b2.insert(rng() % b2.size(), "Q\n");
    const std::string hunks = dv::admin::unified_hunks(a, b2);
    ASSERT_EQ(testsupport::apply_unified(a, hunks), b2) << "round " << round << "\n" << hunks;
    // Only the numbers are compared, because several scripts of the same shortest length can exist
    // and either side may choose another one.
    EXPECT_EQ(changed_lines(hunks), changed_lines(gnu_hunks(a, b2, "-u --minimal"))) << "round " << round;
    EXPECT_EQ(hunks.empty(), a == b2);
  }
}

TEST_F(DiffTest, AFileDiffNamesBothSidesAndDevNullForOneThatIsNotThere) {
  struct Case {
    // No value means that the file is not there, which differs from an empty file: the two give
    // different headers.
    std::optional<std::string> before, after;
    std::string head;
  };
  const std::vector<Case> cases = {
      {"a\n", "b\n", "--- C:\\CONFIG.SYS\n+++ C:\\CONFIG.SYS\n"},
      {std::nullopt, "b\n", "--- /dev/null\n+++ C:\\CONFIG.SYS\n"},
      {"a\n", std::nullopt, "--- C:\\CONFIG.SYS\n+++ /dev/null\n"},
      {std::nullopt, "", "--- /dev/null\n+++ C:\\CONFIG.SYS\n"},  // an empty file made: headers only
  };
  for (const Case& c : cases) {
    std::string d = dv::admin::unified_diff("C:\\CONFIG.SYS", c.before, c.after);
    EXPECT_EQ(d.substr(0, c.head.size()), c.head);
    // apply_unified works on texts, so a missing side is passed and expected as an empty one. The
    // whole diff is handed over here, headers included.
    EXPECT_EQ(testsupport::apply_unified(c.before.value_or(""), d), c.after.value_or(""));
  }
  // No change gives an empty result without headers, also when the file is missing on both sides.
  EXPECT_EQ(dv::admin::unified_diff("C:\\X", "same\n", "same\n"), "");
  EXPECT_EQ(dv::admin::unified_diff("C:\\X", std::nullopt, std::nullopt), "");
}

TEST_F(DiffTest, ALongFileWithEveryLineChangedIsDiffedWhole) {
  std::string a, b;
  for (int i = 0; i < 4000; ++i) {
    a += "old " + std::to_string(i) + "\n";
    b += "new " + std::to_string(i) + "\n";
  }
  // Copies the start of the old text into the middle of the new one, so whole lines such as "old
  // 1" are common to both, far from their old place. The cut is by bytes and may fall inside a
  // line.
  b.insert(b.size() / 2, a.substr(0, 1000));
  const std::string hunks = dv::admin::unified_hunks(a, b);
  // Only the result of applying the hunks is checked; they are not compared with those of diff.
  EXPECT_EQ(testsupport::apply_unified(a, hunks), b);
}

}  // namespace
