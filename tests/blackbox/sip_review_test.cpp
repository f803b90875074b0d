// "/XCIDSIP <file>" on hand-made CONFIG.SYS files and response files: the rewritten CONFIG.SYS
// and its numbered backup compared byte for byte, the duplicate questions and their answers,
// and the response-file line syntax at its edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/run_program.h"
#include "text/ascii.h"

namespace {

using bbshell::DemoCopy;
using bbshell::Outcome;


// The nine statements as the run appends them, in statement order, CR LF ended.
std::string appended(const std::string& suffix = "VELTRO.NET", const std::string& critical = "NO",
                     const std::string& connwait = "30", const std::string& retry = "300",
                     const std::string& port = "397", const std::string& tcpwait = "15",
                     const std::string& unacked = "30", const std::string& unsent = "3",
                     const std::string& inact = "90") {
  // The defaults are the values the tests expect when the response file sets nothing, so a test
  // passes arguments only up to the one it changes: appended("VELTRO.NET", "NO", "44") differs in
  // CONNWAIT_SECS alone. The text has no leading line break, so whatever a test puts before it
  // must end with CR LF.
  return "SET SNASUFFIX=" + suffix + "\r\nSET CRITICAL_WS=" + critical + "\r\nSET CONNWAIT_SECS=" + connwait +
         "\r\nSET CONN_RETRY_SECS=" + retry + "\r\nSET MPTN_WELL_KNOWN_PORT=" + port +
         "\r\nSET TCPWAIT_MINS=" + tcpwait + "\r\nSET UNACKED_DG_RETRY_SECS=" + unacked +
         "\r\nSET UNSENT_DG_RETRY_SECS=" + unsent + "\r\nSET INACTIVITY_TIMER_SECS=" + inact + "\r\n";
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own demo_ and
// the numbered backups of one test do not shift the numbers expected in another.
class SipReview : public ::testing::Test {
 protected:
  // CONFIG.SYS and the response file as given, then "/XCIDSIP C:\CID\R.RSP".
  Outcome run(const std::string& config_sys, const std::string& rsp, const char* answers = nullptr) {
    // The demo's own CONFIG.SYS is replaced whole, so the expected result can be built from
    // `config_sys` alone. Both files must be in place before the program starts.
    demo_.put("C:\\CONFIG.SYS", config_sys);
    demo_.put("C:\\CID\\R.RSP", rsp);
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
        {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}};
    // The answers are a comma-separated list, used up in the order the questions come: "no,yes"
    // keeps the first duplicate asked about and deletes the second.
    if (answers != nullptr) env["KORVO_ANSWERS"] = answers;
    return bbshell::run_program({"/XCIDSIP", "C:\\CID\\R.RSP"}, env);
  }
  // A file that is not there reads as "<missing>", which is how the tests assert its absence.
  std::string file(const std::string& ws) const { return demo_.get(ws); }
  std::string config() const { return file("C:\\CONFIG.SYS"); }
  // What a check of the run finds in C:\CID\R.RSP: a real run tells the same.
  std::string check_findings() const {
    // The check reads the R.RSP that run() left on the disk, so call this after run(). Comparing
    // its text with the run's standard error holds the two together without fixing the wording in
    // the test.
    return bbshell::check_findings({"/XCIDSIP", "C:\\CID\\R.RSP"},
                                   {{"KORVO_ROOT", demo_.root()}, {"KORVO_ANSWERS", std::nullopt},
                                    {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}});
  }

  DemoCopy demo_;
};

TEST_F(SipReview, NoStatementsGetsAllNineAppendedAfterForeignLinesCopiedUnchanged) {
  // This line and the 1500 character REM below are both longer than the 1023 characters at which
  // response-file lines are split; lines of CONFIG.SYS must still be carried over whole.
  std::string long_line = "SET PATH=" + std::string(2000, 'p') + "\r\n";
  // Near misses that must not be taken for statements: SNASUFFIXES goes on after the name,
  // XCONNWAIT_SECS has a letter before it, and TCPWAIT_MINS stands behind a REM. The tabs and
  // double blanks would show up a copy that tidies spacing.
  std::string old = "REM first\r\n" + long_line + "\tDEVICE=C:\\X.SYS  /Q\t\r\nSET SNASUFFIXES=A.B\r\n" +
                    "SET XCONNWAIT_SECS=9\r\nREM " + std::string(1500, 'r') + " SET TCPWAIT_MINS=1\r\n";
  Outcome o = run(old, "DevarSNANetname = my.domain\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(config(), old + appended("MY.DOMAIN"));
  EXPECT_EQ(file("C:\\CONFIG.BK1"), old);
}

TEST_F(SipReview, FirstStatementReplacedInPlaceWhateverItsSpacingAndCase) {
  // Six of the nine statements are present, each in an odd form. Only TCPWAIT_MINS gets a value
  // from the response file; the other five must fall back to the defaults, because an old value in
  // CONFIG.SYS is not carried over: CONNWAIT_SECS goes from 12 to 30 and CRITICAL_WS from yes to
  // NO.
  Outcome o = run(
      "REM a\r\n"
      "  set   snasuffix=my.domain   \r\n"
      "\tSET\tTCPWAIT_MINS=4\t\r\n"
      "Set Critical_Ws=yes\r\n"
      "SET CONNWAIT_SECS= 12\r\n"
      "SET CONN_RETRY_SECS=" + std::string(1500, '7') + "\r\n"
      "SET MPTN_WELL_KNOWN_PORT==2001\r\n"
      "REM z\r\n",
      "DevarTCPWaitMins = 9\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  // The six replaced statements keep their places between the REM lines and lose their odd spacing
  // and case. The three that were absent follow after the last old line.
  EXPECT_EQ(config(),
            "REM a\r\nSET SNASUFFIX=VELTRO.NET\r\nSET TCPWAIT_MINS=9\r\nSET CRITICAL_WS=NO\r\n"
            "SET CONNWAIT_SECS=30\r\nSET CONN_RETRY_SECS=300\r\nSET MPTN_WELL_KNOWN_PORT=397\r\nREM z\r\n"
            "SET UNACKED_DG_RETRY_SECS=30\r\nSET UNSENT_DG_RETRY_SECS=3\r\nSET INACTIVITY_TIMER_SECS=90\r\n");
}

TEST_F(SipReview, BlanksBeforeEqualsNeitherReplacedNorCountedAsSeen) {
  // A blank or tab between name and equals sign, or no blank after SET, means the line is not one
  // of the nine statements. It is therefore kept, all nine are appended, and no duplicate question
  // is asked although the names now occur twice; the empty standard error proves the last point.
  std::string old =
      "SET SNASUFFIX = other.dom\r\nSET CONNWAIT_SECS =5\r\nSET TCPWAIT_MINS\t=\t6\r\nSETTCPWAIT_MINS=7\r\n";
  Outcome o = run(old, "");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(config(), old + appended());
}

TEST_F(SipReview, EveryDuplicateAskedWithItsOwnTextAndEachAnswerHonoured) {
  // Index i ties the three tables together: names[i] gets firsts[i] in the first statement and 10
  // + i in the second. The order is that of appended(), which the final comparison relies on.
  const char* names[] = {"SNASUFFIX",        "CRITICAL_WS",           "CONNWAIT_SECS",
                         "CONN_RETRY_SECS",  "MPTN_WELL_KNOWN_PORT",  "TCPWAIT_MINS",
                         "UNACKED_DG_RETRY_SECS", "UNSENT_DG_RETRY_SECS", "INACTIVITY_TIMER_SECS"};
  const char* firsts[] = {"a.b", "YES", "1", "2", "397", "3", "4", "5", "6"};
  std::string old, seconds, kept, err;
  for (int i = 0; i < 9; ++i) old += std::string("SET ") + names[i] + "=" + firsts[i] + "\r\n";
  for (int i = 0; i < 9; ++i) {
    // The second statements are in lower case so that the test can tell the quoted line, which
    // must appear as it stands in the file, from the statement name in the question, which is in
    // upper case.
    const std::string lower = ascii::lower(names[i]);
    std::string line = "set " + lower + "=" + std::to_string(10 + i);
    seconds += line + "\r\n";
    // Even indexes are answered yes and odd ones no, matching the answer list passed to run(). So
    // the second statements with 11, 13, 15 and 17 stay, and the five others go.
    bool yes = i % 2 == 0;
    if (!yes) kept += line + "\r\n";
    std::string n = names[i];
    // The datagram and inactivity questions have their own ending.
    std::string tail = i >= 6 ? "  Do you want this extra statement deleted for you?"
                              : "  Do you want this extra SET " + n + " statement deleted for you?";
    // In the question at index 6 the closing sentence names UNACKED_DG_RETRY_SEC, while the
    // opening one has the full statement name. The text is compared exactly, so both spellings
    // matter.
    std::string one = i == 6 ? "UNACKED_DG_RETRY_SEC" : n;
    err += "Veltro Configuration: DEVADODU found a second SET " + n +
           " statement in the CONFIG.SYS file.  This statement is:\n\n" + line + "\n\n\nThere should only be one " +
           one + " variable set in this file." + tail + " [Yes/No] -> " + (yes ? "Yes" : "No") + "\n";
  }
  Outcome o = run(old + seconds, "DevarCriticalWS = Yes please\n", "yes,no,yes,no,yes,no,yes,no,yes");
  EXPECT_EQ(o.exit_code, 0);
  // The finding about the response file comes before the nine questions, so the file is read
  // before CONFIG.SYS is gone through.
  EXPECT_EQ(o.err, "C:\\CID\\R.RSP:1: DevarCriticalWS: \"please\" after the value is not used.\n" + err);
  // The first statements took the new values in place, and the seconds answered with No follow
  // unchanged, still in lower case.
  EXPECT_EQ(config(), appended("VELTRO.NET", "YES") + kept);
  EXPECT_EQ(file("C:\\CONFIG.BK1"), old + seconds);
}

TEST_F(SipReview, DroppedFirstStatementStillMakesTheSecondADuplicate) {
  // The empty value removes SET SNASUFFIX=a.b, yet that line still counts as the first one seen.
  // So c.d is asked about and kept by "no", and e.f is asked about and deleted by "yes".
  Outcome o = run("SET SNASUFFIX=a.b\r\nREM\r\nSET SNASUFFIX=c.d\r\nSET SNASUFFIX=e.f\r\n", "DevarSNANetname =\n",
                  "no,yes");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find("This statement is:\n\nSET SNASUFFIX=c.d\n\n\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("This statement is:\n\nSET SNASUFFIX=e.f\n\n\n"), std::string::npos) << o.err;
  std::string rest = appended();
  // Cuts the SNASUFFIX line off the front of the nine, because a statement with an empty value is
  // not appended either.
  rest = rest.substr(rest.find("SET CRITICAL_WS"));
  EXPECT_EQ(config(), "REM\r\nSET SNASUFFIX=c.d\r\n" + rest);
}

struct BackupCase {
  const char* name;
  std::vector<std::string> present;  // extensions of the backups there before the run
  std::string made;                  // the extension the run's backup gets
  std::vector<std::pair<std::string, std::string>> after;  // extension -> the older file it holds
};

// SipReview already derives from testing::Test, so only WithParamInterface is added; TestWithParam
// would bring in a second Test base.
class SipBackups : public SipReview, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(SipBackups, NextNumberedBackupHoldsTheOldConfigSys) {
  const BackupCase& c = GetParam();
  // Each earlier backup holds its own extension as text, so after the run the content tells where
  // a file came from: "old BK2" found in CONFIG.BK1 means that it moved down by one.
  for (const std::string& ext : c.present) demo_.put("C:\\CONFIG." + ext, "old " + ext + "\r\n");
  std::string old = "REM current\r\n";
  Outcome o = run(old, "");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(file("C:\\CONFIG." + c.made), old);
  for (const auto& [ext, holds] : c.after) EXPECT_EQ(file("C:\\CONFIG." + ext), "old " + holds + "\r\n") << ext;
  // Counting the backups catches files that `after` does not name. With nine present, eight older
  // ones plus the new one give 9, so the oldest is gone and no tenth was made. The comparison with
  // names on the host is case-sensitive.
  size_t backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(demo_.host("C:\\")))
    if (e.path().filename().string().rfind("CONFIG.", 0) == 0 && e.path().filename() != "CONFIG.SYS") ++backups;
  EXPECT_EQ(backups, c.after.size() + 1);
}

// The new number follows the highest one present, so BK1 and BK3 lead to BK4 and BK2 stays free.
// Once BK9 exists, the older files move down by one and the new backup takes BK9, even if BK9 was
// the only one. The names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SipBackups,
    ::testing::Values(
        BackupCase{"None", {}, "BK1", {}},
        BackupCase{"GapStays", {"BK1", "BK3"}, "BK4", {{"BK1", "BK1"}, {"BK3", "BK3"}}},
        BackupCase{"NineRotate",
                   {"BK1", "BK2", "BK3", "BK4", "BK5", "BK6", "BK7", "BK8", "BK9"},
                   "BK9",
                   {{"BK1", "BK2"}, {"BK2", "BK3"}, {"BK3", "BK4"}, {"BK4", "BK5"}, {"BK5", "BK6"},
                    {"BK6", "BK7"}, {"BK7", "BK8"}, {"BK8", "BK9"}}},
        BackupCase{"OnlyNine", {"BK9"}, "BK9", {{"BK8", "BK9"}}},
        BackupCase{"Letter", {"BKA"}, "BKB", {{"BKA", "BKA"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipReview, MissingConfigSysIsCreatedWithoutABackup) {
  // run() is not used here because it would write a CONFIG.SYS first.
  demo_.put("C:\\CID\\R.RSP", "DevarConwaitSecs=44\n");
  std::filesystem::remove(demo_.host("C:\\CONFIG.SYS"));
  Outcome o = bbshell::run_program({"/XCIDSIP", "C:\\CID\\R.RSP"},
                                   {{"KORVO_ROOT", demo_.root()}, {"KORVO_ANSWERS", std::nullopt},
                                    {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(config(), appended("VELTRO.NET", "NO", "44"));
  EXPECT_EQ(file("C:\\CONFIG.BK1"), "<missing>");
}

struct CriticalCase {
  const char* name;
  std::string line;
  const char* stored;
};

class SipCritical : public SipReview, public ::testing::WithParamInterface<CriticalCase> {};

TEST_P(SipCritical, YFirstGivesYes) {
  // Some of these lines give a message and some do not, so standard error is compared with what a
  // check finds and not with a fixed text.
  Outcome o = run("REM\r\n", GetParam().line + "\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, check_findings());
  EXPECT_EQ(config(), "REM\r\n" + appended("VELTRO.NET", GetParam().stored));
}

// The first letter of the value decides: Y in either case gives YES, anything else or nothing
// gives NO. In "== YES" the first equals sign separates and the second begins the value, hence NO.
// In "DevarCriticalWSY" the value starts directly after the keyword, hence YES.
INSTANTIATE_TEST_SUITE_P(
    Values, SipCritical,
    ::testing::Values(CriticalCase{"Yes", "DevarCriticalWS = YES", "YES"},
                      CriticalCase{"LowerY", "devarcriticalws=y", "YES"},
                      CriticalCase{"YesWithMoreWords", "DevarCriticalWS = Yes please", "YES"},
                      CriticalCase{"LongWord", "DevarCriticalWS = YESSIR", "YES"},
                      CriticalCase{"No", "DevarCriticalWS = NO", "NO"},
                      CriticalCase{"Other", "DevarCriticalWS = maybe", "NO"},
                      CriticalCase{"Missing", "DevarCriticalWS", "NO"},
                      CriticalCase{"TwoEqualSigns", "DevarCriticalWS == YES", "NO"},
                      CriticalCase{"PrefixMatch", "DevarCriticalWSY", "YES"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  std::string rsp;
  const char* connwait;  // what SET CONNWAIT_SECS gets
};

class SipLines : public SipReview, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SipLines, ConnectionWaitAsTheLineSyntaxReadsIt) {
  // With an empty CONFIG.SYS the result is just the nine appended statements.
  Outcome o = run("", GetParam().rsp);
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, check_findings());
  EXPECT_EQ(config(), appended("VELTRO.NET", "NO", GetParam().connwait));
}

// The padding is counted to the character. "REM " and 1019 x make 1023, so the next piece begins
// with the keyword and 9 is read; with 1018 x the D falls into the first piece, the second begins
// with "evar", and the default 30 stays. 1002 blanks and the 21 characters of "DevarConwaitSecs =
// 45" make exactly 1023.
INSTANTIATE_TEST_SUITE_P(
    Syntax, SipLines,
    ::testing::Values(
        LineCase{"LaterLineWins", "DevarConwaitSecs = 5\nDevarConwaitSecs = 6\n", "6"},
        LineCase{"NothingAfterTheKeywordNeeded", "DevarConwaitSecs5\n", "5"},
        LineCase{"CarriageReturnIsABlank", "DevarConwaitSecs\r=\r7\r\n", "7"},
        // A line longer than 1023 characters is read as pieces: the second one starts a line.
        LineCase{"KeywordStartsTheSecondPiece", "REM " + std::string(1019, 'x') + "DevarConwaitSecs=9\r\n", "9"},
        LineCase{"KeywordInsideTheFirstPiece", "REM " + std::string(1018, 'x') + "DevarConwaitSecs=9\r\n", "30"},
        // A line of exactly 1023 characters is one piece, its line end with it.
        LineCase{"ValueEndsTheLongestPiece", std::string(1002, ' ') + "DevarConwaitSecs = 45\r\n", "45"},
        LineCase{"ValueEndsTheLongestPieceAtTheEnd", std::string(1002, ' ') + "DevarConwaitSecs = 45", "45"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the piece holds of a value whose line goes on is not the value: it is not used, and told.
TEST_F(SipReview, AValueCutByThePieceEndIsNotUsedAndTold) {
  // Both lines are 1024 characters long without their line end. The first piece of one ends after
  // the 4 of 45, which would read as a valid 4; that of the other ends at the equals sign, which
  // would read as an empty value and remove the statement. Neither may happen.
  for (const std::string& line : {std::string(1003, ' ') + "DevarConwaitSecs = 45\r\n",
                                  std::string(1005, ' ') + "DevarConwaitSecs = \r\n"}) {
    Outcome o = run("", "REM\n" + line);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_NE(o.err.find("C:\\CID\\R.RSP, line 2: DevarConwaitSecs "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(" is not used. The line goes on past 1023 characters, so the value is not read whole. The "
                         "default value 30 is kept."),
              std::string::npos)
        << o.err;
    EXPECT_EQ(config(), appended());
  }
}

TEST_F(SipReview, SuffixWithTwoEqualSignsKeepsTheDefaultAndSaysWhere) {
  // The first equals sign separates and the second belongs to the value, which the message
  // therefore shows as =MY.DOMAIN. The REM line makes the reported line number 2.
  Outcome o = run("", "REM\nDevarSNANetname==my.domain\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find("C:\\CID\\R.RSP, line 2: DevarSNANetname =MY.DOMAIN is not used."), std::string::npos) << o.err;
  EXPECT_EQ(config(), appended());
}

}  // namespace
