// The journal entry's text: what is written reads back the same, the documented form is the
// form written, and every entry that is not whole and sound is refused with its line.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "admin/journal_entry.h"
#include "admin/sha256.h"

namespace {

using dv::admin::JournalEntry;
using dv::admin::JournalFile;

// The length 16 is given because the constructor without one would stop at the NUL and keep 9
// bytes. The count is 7 for "SET A=1", 2 for CR LF, 1 for the NUL, 1 for the high byte, 2 for CR
// LF and 3 for "END". That last word also looks like the entry's closing line, so a reader has to
// go by the COPY size and not search for END.
const std::string kOld = std::string("SET A=1\r\n\0\xff\r\nEND", 16);  // CR LF, NUL and high bytes in a copy
const std::string kOlder = "REM older\r\n";

// An entry with each kind of record: a rewrite with its backup, a file made, a file removed,
// a rewrite without backup, odd bytes in the arguments and paths.
JournalEntry sample() {
  JournalEntry e;
  e.time = "2026-12-22T13:43:18Z";
  e.args = {"/XCIDSIP", "C:\\CID\\MY FILE%.RSP", "", "tab\there\r\n"};
  e.directories = {"C:\\KORVO"};
  std::string h_old = dv::admin::sha256_hex(kOld), h_older = dv::admin::sha256_hex(kOlder);
  // Each record is path, backup, hash before and hash after; no hash means the file did not exist
  // at that point and is written as "-". An empty backup is written CREATED when there is no hash
  // before, and NONE when there is one.
  e.files = {
      {"C:\\CONFIG.SYS", "C:\\CONFIG.BK1", h_old, dv::admin::sha256_hex("new")},
      {"C:\\CONFIG.BK1", "", std::nullopt, h_old},
      {"C:\\VELTRO\\TARBO.INI", "", h_older, std::nullopt},
      {"C:\\KORVO\\DESKTOP.INI", "", h_older, dv::admin::sha256_hex("")},
  };
  // Copies are keyed by hash, so the one of kOlder serves both TARBO.INI and DESKTOP.INI.
  e.copies = {{h_old, kOld}, {h_older, kOlder}};
  return e;
}

// The same text is read under both headings, so the version digit alone decides whether a missing
// copy is accepted.
TEST(JournalEntry, AnOldContentABackupHoldsNeedsNoCopyButInAVersion1Entry) {
  JournalEntry e = sample();
  // The hash taken out is also the one after the run of C:\CONFIG.BK1, the second record, so the
  // old bytes can still be found on the workstation.
  e.copies.erase(dv::admin::sha256_hex(kOld));  // C:\CONFIG.BK1 holds it after the run
  const std::string v2 = dv::admin::format_entry(e);
  JournalEntry back;
  std::string error;
  ASSERT_TRUE(dv::admin::parse_entry(v2, back, &error)) << error;
  std::string holder;
  // A null result together with a holder means that the content has to be read from the named file
  // and not from the entry.
  EXPECT_EQ(dv::admin::copy_of(back, back.files[0], &holder), nullptr);
  EXPECT_EQ(holder, "C:\\CONFIG.BK1");
  std::string v1 = v2;
  v1.replace(v1.find("JOURNAL 2"), 9, "JOURNAL 1");
  EXPECT_FALSE(dv::admin::parse_entry(v1, back, &error));
  EXPECT_NE(error.find("the old content of C:\\CONFIG.SYS is in no COPY"), std::string::npos) << error;
  // With its copies complete, the same sample passes as version 1, so the refusal above came from
  // the missing copy and not from the heading.
  v1 = dv::admin::format_entry(sample());
  v1.replace(v1.find("JOURNAL 2"), 9, "JOURNAL 1");
  EXPECT_TRUE(dv::admin::parse_entry(v1, back, &error)) << "the entries of earlier versions still read: " << error;
}

TEST(JournalEntry, ReadsBackWhatWasWritten) {
  JournalEntry variants[4] = {sample(), sample(), sample(), sample()};
  variants[1].undoes = 12;
  variants[2].args.clear();
  variants[2].directories.clear();
  variants[3].files.clear();  // an undo that found everything already back
  // The copies have to go along with the files, as a COPY that belongs to no FILE is refused.
  variants[3].copies.clear();
  variants[3].undoes = 3;
  for (const JournalEntry& e : variants) {
    JournalEntry back;
    std::string error;
    ASSERT_TRUE(dv::admin::parse_entry(dv::admin::format_entry(e), back, &error)) << error;
    EXPECT_EQ(back, e);
  }
}

// Compares the whole text byte for byte. A round trip alone would still pass if writer and reader
// changed together, and journals already written would then no longer read.
TEST(JournalEntry, IsTheDocumentedText) {
  JournalEntry e;
  e.time = "2026-01-02T03:04:05Z";
  e.args = {"/XCIDQLT", "C:\\CID\\Q.RSP"};
  e.undoes = 7;
  e.directories = {"C:\\NEW"};
  // These 5 bytes give "COPY <hash> 5". The CR LF that follows them in the text below is the
  // record's own and is not counted. END 2 counts the two FILE records and leaves the COPY out.
  std::string h = dv::admin::sha256_hex("old\r\n");
  e.files = {{"C:\\SOCKSNA\\QXSTART.CMD", "C:\\SOCKSNA\\QXSTART.BK1", h, std::nullopt},
             {"C:\\SOCKSNA\\QXSTART.BK1", "", std::nullopt, h}};
  e.copies = {{h, "old\r\n"}};
  EXPECT_EQ(dv::admin::format_entry(e),
            "DEVADODU JOURNAL 2\r\n"
            "TIME 2026-01-02T03:04:05Z\r\n"
            "ARG /XCIDQLT\r\n"
            "ARG C:\\CID\\Q.RSP\r\n"
            "UNDOES 7\r\n"
            "DIRECTORY C:\\NEW\r\n"
            "FILE C:\\SOCKSNA\\QXSTART.CMD\r\n"
            "BACKUP C:\\SOCKSNA\\QXSTART.BK1\r\n"
            "BEFORE " + h + "\r\n"
            "AFTER -\r\n"
            "FILE C:\\SOCKSNA\\QXSTART.BK1\r\n"
            "CREATED\r\n"
            "BEFORE -\r\n"
            "AFTER " + h + "\r\n"
            "COPY " + h + " 5\r\n"
            "old\r\n\r\n"
            "END 2\r\n");
}

TEST(JournalEntry, NoShorterPieceOfAnEntryReads) {
  // What a torn write would leave: every prefix is refused, so an entry is whole or is none.
  const std::string whole = dv::admin::format_entry(sample());
  // The loop runs from the empty text up to the entry without its last line feed, so even that one
  // byte must be there.
  for (size_t n = 0; n < whole.size(); ++n) {
    JournalEntry e;
    std::string error;
    ASSERT_FALSE(dv::admin::parse_entry(std::string_view(whole).substr(0, n), e, &error)) << n;
    EXPECT_FALSE(error.empty()) << n;
    EXPECT_EQ(e, JournalEntry{}) << "a refused entry leaves nothing half read";
  }
}

struct BadCase {
  const char* name;
  std::string from, to;  // the first `from` in the sample's text becomes `to`
  const char* error;     // what the reason says, with its line
};

// Lets a case quote a hash of the sample by its content, so that the search text stays right when
// the content changes.
std::string h(const std::string& bytes) { return dv::admin::sha256_hex(bytes); }

class JournalEntryRefused : public ::testing::TestWithParam<BadCase> {};

// Each case damages a sound entry in one place, so the reason reported can only come from that
// change. Only a part of the message is compared, mostly its line number and the start of the
// reason.
TEST_P(JournalEntryRefused, SaysWhichLineAndWhy) {
  std::string text = dv::admin::format_entry(sample());
  size_t at = text.find(GetParam().from);
  // A case whose search text is no longer in the sample stops here, before replace is called with
  // an invalid position.
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, GetParam().from.size(), GetParam().to);
  JournalEntry e;
  std::string error;
  EXPECT_FALSE(dv::admin::parse_entry(text, e, &error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalEntryRefused,
    ::testing::Values(
        BadCase{"OtherVersion", "JOURNAL 2", "JOURNAL 3", "line 1: not a journal entry"},
        BadCase{"BareLineFeeds", "JOURNAL 2\r\n", "JOURNAL 2\n", "line 1: not a journal entry"},
        BadCase{"PathOutOfTheDrive", "FILE C:\\VELTRO\\TARBO.INI", "FILE C:\\..\\..\\ETC\\TARBO.INI",
                "C:\\..\\..\\ETC\\TARBO.INI is not a workstation path"},
        BadCase{"HostPath", "FILE C:\\VELTRO\\TARBO.INI", "FILE /etc/passwd", "/etc/passwd is not a workstation path"},
        BadCase{"BackupOutOfTheDrive", "BACKUP C:\\CONFIG.BK1", "BACKUP C:\\A\\.\\B", "C:\\A\\.\\B is not a workstation path"},
        BadCase{"DirectoryOnNoDrive", "DIRECTORY C:\\KORVO", "DIRECTORY KORVO", "KORVO is not a workstation path"},
        BadCase{"TimeWithoutZone", "13:43:18Z", "13:43:18", "line 2: TIME"},
        BadCase{"TimeInOtherForm", "2026-12-22T", "2026/12/22T", "line 2: TIME"},
        BadCase{"RawTabInArgument", "tab%09here", "tab\there", "line 6: a byte that has to be written"},
        BadCase{"BrokenEscape", "tab%09here", "tab%0Ghere", "line 6: a byte that has to be written"},
        BadCase{"EscapeCutShort", "tab%09here%0D%0A", "tab%09here%0", "line 6: a byte that has to be written"},
        BadCase{"UndoesZero", "DIRECTORY", "UNDOES 0\r\nDIRECTORY", "line 7: UNDOES"},
        BadCase{"UndoesLeadingZero", "DIRECTORY", "UNDOES 012\r\nDIRECTORY", "line 7: UNDOES"},
        BadCase{"EmptyPath", "FILE C:\\VELTRO\\TARBO.INI", "FILE ", "line 16: an empty path"},
        BadCase{"SecondRecordOfAFile", "FILE C:\\VELTRO\\TARBO.INI", "FILE c:\\config.SYS",
                "line 16: a second FILE record for c:\\config.SYS"},
        BadCase{"NoBackupLine", "NONE\r\n", "", "line 17: BACKUP, CREATED or NONE expected"},
        BadCase{"CreatedWithOldContent", "NONE\r\n", "CREATED\r\n", "line 19: CREATED goes with BEFORE -"},
        BadCase{"BackupOfNothing", "CREATED\r\n", "BACKUP C:\\X\r\n", "line 15: CREATED goes with BEFORE -"},
        BadCase{"CreatedThoughUnread", "CREATED\r\nBEFORE -", "CREATED\r\nBEFORE ?", "line 15: CREATED goes with BEFORE -"},
        BadCase{"NeitherBeforeNorAfter", "AFTER " + h(kOld), "AFTER -", "line 15: a file neither before nor after"},
        BadCase{"UpperCaseHash", "AFTER " + h("new"), "AFTER " + std::string(64, 'A'), "line 11: a SHA-256"},
        BadCase{"ShortHash", "AFTER " + h("new"), "AFTER abc", "line 11: a SHA-256"},
        BadCase{"AfterMissing", "AFTER " + h("new") + "\r\n", "", "line 11: AFTER expected"},
        BadCase{"CopyOfOtherBytes", "REM older", "REM 0lder", "the copy's bytes do not have its SHA-256"},
        BadCase{"CopyLongerThanSaid", "\r\nEND\r\n", "\r\nEND!\r\n", "the copy is cut short"},
        BadCase{"CopySizeNotANumber", " 16\r\n", " 1x\r\n", "COPY <sha-256> <size> expected"},
        BadCase{"CopyMissing", "COPY " + h(kOlder) + " 11\r\nREM older\r\n\r\n", "",
                "the old content of C:\\VELTRO\\TARBO.INI is in no COPY and no file of the entry"},
        BadCase{"CopyOfNoFile", "END 4", "COPY " + h("x") + " 1\r\nx\r\nEND 4", "belongs to no FILE"},
        BadCase{"SecondCopy", "END 4", "COPY " + h(kOlder) + " 11\r\nREM older\r\n\r\nEND 4", "a second COPY"},
        BadCase{"EndCountsWrong", "END 4", "END 3", "END does not count the FILE records"},
        BadCase{"EndMissing", "END 4\r\n", "", "END expected"},
        BadCase{"BytesAfterEnd", "END 4\r\n", "END 4\r\nX", "bytes after END"},
        BadCase{"UnknownLine", "END 4", "HELLO\r\nEND 4", "END expected"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
  std::string text, escaped;
};

// The percent sign is escaped too, so "100%" becomes "100%25" and a percent sign in a written text
// can only start an escape.
TEST(JournalEntry, TextsEscapeWhatCannotStandInALine) {
  const EscapeCase cases[] = {{"C:\\CID\\A B.RSP", "C:\\CID\\A B.RSP"},
                              {"100%", "100%25"},
                              {std::string("a\0b", 3), "a%00b"},
                              {"\r\n\t\x7f", "%0D%0A%09%7F"},
                              {"\xe4\xf6", "\xe4\xf6"}};  // high bytes stand for themselves
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(dv::admin::escape_text(c.text), c.escaped);
    EXPECT_EQ(dv::admin::unescape_text(c.escaped), c.text);
  }
  EXPECT_EQ(dv::admin::unescape_text("%0d"), "\r") << "either case of hex digits reads";
  // Refused are an escape without two hex digits after it, and control bytes standing raw where
  // the writer would have escaped them.
  for (const char* bad : {"%", "%1", "%zz", "a\tb", "\x7f"}) EXPECT_EQ(dv::admin::unescape_text(bad), std::nullopt) << bad;
}

// The pattern checks the form and not the clock: years 2020 to 2099, with seconds from 60 up let
// through, which leaves room for a leap second. Reading an entry with this time then shows that
// the parser's own TIME check accepts what utc_now gives.
TEST(JournalEntry, TimeIsUtcInTheEntryForm) {
  std::string t = dv::admin::utc_now();
  EXPECT_TRUE(std::regex_match(t, std::regex(R"(20[2-9][0-9]-(0[1-9]|1[0-2])-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z)")))
      << t;
  JournalEntry e = sample();
  e.time = t;
  JournalEntry back;
  EXPECT_TRUE(dv::admin::parse_entry(dv::admin::format_entry(e), back, nullptr));
}

}  // namespace
