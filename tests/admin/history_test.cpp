// --history: the journal's entries newest first, one line each, and the journal's options on
// the command line.
#include <gtest/gtest.h>

#include "admin/history.h"
#include "admin/journal_command.h"
#include "admin/sha256.h"
#include "journal_fixture.h"

namespace admintest {
namespace {

// Each file is recorded as one newly made: no backup, no hash before, the hash of "x" after. With
// no old content to keep, the entry needs no copies. `undoes` is 0 for an ordinary run, otherwise
// the number of the entry taken back.
dv::admin::JournalEntry entry(std::string time, std::vector<std::string> args, int files, int undoes = 0) {
  dv::admin::JournalEntry e;
  e.time = std::move(time);
  e.args = std::move(args);
  e.undoes = undoes;
  for (int i = 0; i < files; ++i)
    e.files.push_back({"C:\\F" + std::to_string(i), "", std::nullopt, dv::admin::sha256_hex("x")});
  return e;
}

using History = JournalWorkstation;

// The appended entries are numbered 1 to 4 in order, so the `undoes` of 2 in the third points at
// the second. Entry 2 therefore shows "undone" although its own record has `undoes` 0: its state
// comes from a later entry.
TEST_F(History, ListsNewestFirstWithStateFilesAndSwitches) {
  EXPECT_EQ(dv::admin::history_of(kProgramDir), "The journal is empty.\n");
  for (const dv::admin::JournalEntry& e :
       {entry("2026-03-01T10:00:00Z", {"/XCIDSIP", "C:\\CID\\SIP.RSP"}, 2),
        entry("2026-03-01T10:05:00Z", {"/XCIDQLT", "C:\\CID\\MY QLT.RSP"}, 5),
        entry("2026-03-01T10:06:00Z", {"--undo"}, 5, 2), entry("2026-03-01T11:00:00Z", {}, 1)})
    ASSERT_GT(dv::admin::append_entry(kJournalDir, e, nullptr), 0);
  put(std::string(kJournalDir) + "\\00000005.JNL", "DEVADODU JOURNAL 1\r\n");
  EXPECT_EQ(dv::admin::history_of(kProgramDir),
            "Entry  Time (UTC)            State           Files  Switches\n"
            "    5  C:\\VELTRO\\DEVADODU.JNL\\00000005.JNL: not a whole journal entry (line 2: TIME "
            "YYYY-MM-DDTHH:MM:SSZ expected)\n"
            "    4  2026-03-01T11:00:00Z  -                   1  (none)\n"
            "    3  2026-03-01T10:06:00Z  undoes 2            5  --undo\n"
            "    2  2026-03-01T10:05:00Z  undone              5  /XCIDQLT \"C:\\CID\\MY QLT.RSP\"\n"
            "    1  2026-03-01T10:00:00Z  -                   2  /XCIDSIP C:\\CID\\SIP.RSP\n");
}

// Quotes mark an argument that is empty or holds a blank, and a tab is written as %09, so it
// cannot pass for a blank.
TEST(ShownArguments, CanBeToldApart) {
  EXPECT_EQ(dv::admin::shown_arguments({"/XCIDSIP", "A B.RSP", "", "x\ty"}), "/XCIDSIP \"A B.RSP\" \"\" x%09y");
}

struct CommandCase {
  std::vector<std::string> args;
  dv::admin::JournalCommand command;
  bool force;
  const char* problem;
};

// The two options combine in either order. The misuses cover `--force` without `--undo`, both
// commands at once, a repeated option and a foreign argument, which the reason quotes even when it
// is empty.
TEST(JournalCommand, TheOptionsStandAlone) {
  using C = dv::admin::JournalCommand;
  const CommandCase cases[] = {
      {{}, C::none, false, ""},
      {{"/XCIDSIP", "F.RSP"}, C::none, false, ""},
      {{"--UNDO"}, C::none, false, ""},  // spelled exactly so, as --help
      {{"--undo"}, C::undo, false, ""},
      {{"--undo", "--force"}, C::undo, true, ""},
      {{"--force", "--undo"}, C::undo, true, ""},
      {{"--history"}, C::history, false, ""},
      {{"--force"}, C::usage_error, true, "--force goes with --undo only"},
      {{"--history", "--force"}, C::usage_error, true, "--force goes with --undo only"},
      {{"--undo", "--history"}, C::usage_error, false, "--undo and --history go one at a time"},
      {{"--undo", "--undo"}, C::usage_error, false, "an option is given twice"},
      {{"--undo", "/XCIDSIP", "F.RSP"}, C::usage_error, false, "--undo takes no other argument (/XCIDSIP)"},
      {{"/X", "--history"}, C::usage_error, false, "--history takes no other argument (/X)"},
      {{"--history", ""}, C::usage_error, false, "--history takes no other argument (\"\")"},
  };
  for (const CommandCase& c : cases) {
    dv::admin::JournalRequest r = dv::admin::find_journal_command(c.args);
    std::string shown = dv::admin::shown_arguments(c.args);
    EXPECT_EQ(r.command, c.command) << shown;
    // `force` is compared only where the line belongs to the journal; for an ordinary command line
    // this test leaves its value open.
    if (c.command != C::none) {
      EXPECT_EQ(r.force, c.force) << shown;
    }
    EXPECT_EQ(r.problem, c.problem) << shown;
  }
}

// The request's problem text becomes the middle of the message on the error stream, and the output
// stream stays empty.
TEST_F(History, AUsageErrorEndsWithTwoAndChangesNothing) {
  dv::admin::CommandOutcome o =
      dv::admin::run_journal_command(dv::admin::find_journal_command({"--force"}), kProgramDir, {"--force"});
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "devadodu: --force goes with --undo only; nothing was done. devadodu --help tells the options.\n");
  // The journal directory must not come into being just because the options were misused.
  EXPECT_FALSE(present(kJournalDir));
}

}  // namespace
}  // namespace admintest
