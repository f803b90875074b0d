// "/XCIDSIP <file>": the program run as a separate process on a copy of the demo workstation,
// configuring SNA over TCP/IP from a response file without a window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/run_program.h"

namespace {

using bbshell::DemoCopy;
using bbshell::Outcome;
using bbshell::slurp;


// The demo's CONFIG.SYS up to its SNA over TCP/IP block, which the runs rewrite.
const char* kBlockStart = "REM --- SNA over TCP/IP";

// Unlike tests that supply a CONFIG.SYS of their own, most tests here start from the demo's file
// and compare only its last block, with original_ as the reference for everything before it.
class SipUnattended : public ::testing::Test {
 protected:
  // Must be read before the first run, since a run rewrites CONFIG.SYS. It also serves as the
  // expected content of the first backup.
  void SetUp() override { original_ = demo_.get("C:\\CONFIG.SYS"); }

  Outcome run(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& more = {}) {
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
        {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}};
    // Entries of `more` replace the ones above, so a test can set KORVO_CWD, for instance, without
    // repeating the rest.
    for (const auto& [k, v] : more) env[k] = v;
    return bbshell::run_program(args, env);
  }
  // Writes `text` as C:\CID\TEST.RSP and runs /XCIDSIP on it.
  Outcome run_rsp(const std::string& text) {
    demo_.put("C:\\CID\\TEST.RSP", text);
    return run({"/XCIDSIP", "C:\\CID\\TEST.RSP"});
  }
  // What a check of the run on C:\CID\TEST.RSP, holding `text`, finds.
  std::string check_findings(const std::string& text) {
    // Writes the response file again, so pass the same text as the run had if the two results are
    // to be compared.
    demo_.put("C:\\CID\\TEST.RSP", text);
    return bbshell::check_findings({"/XCIDSIP", "C:\\CID\\TEST.RSP"},
                                   {{"KORVO_ROOT", demo_.root()}, {"KORVO_ANSWERS", std::nullopt},
                                    {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}});
  }
  std::string config() const { return demo_.get("C:\\CONFIG.SYS"); }
  // The SNA over TCP/IP block of the rewritten CONFIG.SYS: its statements, in place, then the
  // appended ones; everything before it must be the demo's lines, untouched.
  std::string block() const {
    std::string now = config();
    // The offset is taken from the old text and used on the new one, which works only because
    // nothing before the block may change in length. The demo's file must contain kBlockStart:
    // otherwise `at` is npos and the last substr throws. A test that replaces CONFIG.SYS cannot
    // use this method.
    size_t at = original_.find(kBlockStart);
    EXPECT_EQ(now.substr(0, at), original_.substr(0, at));
    return now.substr(at);
  }
  // The block as the run writes it for the given nine values, statement order of the demo.
  std::string expected_block(const std::string& suffix, const std::string& critical, const std::string& connwait,
                                    const std::string& port, const std::string& tcpwait, const std::string& inact,
                                    const std::string& retry, const std::string& unacked, const std::string& unsent) const {
    // The header is the marker line with its CR LF, hence the + 2. The statements after it stand
    // in another order than in a file where all nine are appended: the port comes before
    // TCPWAIT_MINS, and the inactivity timer before CONN_RETRY_SECS. The parameters follow that
    // order, and as all are strings, the compiler does not notice two that are swapped.
    size_t at = original_.find(kBlockStart);
    std::string header = original_.substr(at, original_.find("\r\n", at) + 2 - at);
    return header +
           "SET SNASUFFIX=" + suffix + "\r\nSET CRITICAL_WS=" + critical + "\r\nSET CONNWAIT_SECS=" + connwait +
           "\r\nSET MPTN_WELL_KNOWN_PORT=" + port + "\r\nSET TCPWAIT_MINS=" + tcpwait +
           "\r\nSET INACTIVITY_TIMER_SECS=" + inact + "\r\nSET CONN_RETRY_SECS=" + retry +
           "\r\nSET UNACKED_DG_RETRY_SECS=" + unacked + "\r\nSET UNSENT_DG_RETRY_SECS=" + unsent + "\r\n";
  }
  std::string defaults_block() const {
    return expected_block("VELTRO.NET", "NO", "30", "397", "15", "90", "300", "30", "3");
  }

  DemoCopy demo_;
  std::string original_;
};

TEST_F(SipUnattended, ExampleResponseFileConfiguresTheDemo) {
  std::string example = slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/SIP.RSP");
  // slurp gives "<missing>" for a file it cannot find. Without this stop, that word would be run
  // as the response file and the failure would point at the wrong place.
  ASSERT_NE(example, "<missing>");
  Outcome o = run_rsp(example);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The port, UNACKED_DG_RETRY_SECS and UNSENT_DG_RETRY_SECS are equal to the defaults here, so
  // this test does not show whether the example's values for them are read.
  EXPECT_EQ(block(), expected_block("SNA.NORDWERK.EXAMPLE", "YES", "60", "397", "20", "120", "600", "30", "3"));
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK1"), original_);
}

// `err` is empty unless a case sets it, so each form without an entry there must be accepted in
// silence.
struct SeparatorCase {
  const char* name;
  std::string line;
  std::string err = "";  // what the run tells of the line (as a check would)
};

class SipSeparators : public SipUnattended, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(SipSeparators, EveryFormReadsTheSameValue) {
  Outcome o = run_rsp("FILE = C:\\VELTRO\r\n" + GetParam().line + "\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, GetParam().err);
  // The line ends on both sides make this match a whole statement, so 42 is not found inside 420.
  EXPECT_NE(config().find("\r\nSET TCPWAIT_MINS=42\r\n"), std::string::npos) << config();
}

// What separates keyword and value may be one equals sign, blanks or tabs, or a mix of them. Only
// the first word after that is the value: in "42 minutes" the 42 is used and "minutes" is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Forms, SipSeparators,
    ::testing::Values(SeparatorCase{"Equals", "DevarTCPWaitMins=42"},
                      SeparatorCase{"BlankEqualsBlank", "DevarTCPWaitMins = 42"},
                      SeparatorCase{"BlankEquals", "DevarTCPWaitMins =42"},
                      SeparatorCase{"EqualsBlank", "DevarTCPWaitMins= 42"},
                      SeparatorCase{"BlankAlone", "DevarTCPWaitMins 42"},
                      SeparatorCase{"TabsAndRuns", "\t  DevarTCPWaitMins \t=\t 42 \t"},
                      SeparatorCase{"LowerCase", "devartcpwaitmins=42"},
                      SeparatorCase{"MixedCase", "DEVARtcpWAITmins = 42"},
                      SeparatorCase{"BareLineFeed", "DevarTCPWaitMins = 42\n"},
                      SeparatorCase{"MoreWordsAfter", "DevarTCPWaitMins = 42 minutes",
                                    "C:\\CID\\TEST.RSP:2: DevarTCPWaitMins: \"minutes\" after the value is not used.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipUnattended, EveryKeywordLowerCaseAndValuesUpperCased) {
  Outcome o = run_rsp(
      "devarsnananetname = ignored.since.misspelt\n"
      "devarsnanetname=sna.hall3.example\n"
      "devarcriticalws=yes\n"
      "devarmptnwkport=2001\n"
      "devartcpwaitmins=5\n"
      "devarconwaitsecs=6\n"
      "devarconretrysecs=7\n"
      "devarunackedsecs=8\n"
      "devarunsentsecs=9\n"
      "devarinacttimer=10\n");
  EXPECT_EQ(o.exit_code, 0);
  // The misspelt keyword is told, and not read.
  EXPECT_EQ(o.err,
            "C:\\CID\\TEST.RSP:1: devarsnananetname: devarsnananetname is not a keyword of SNA over TCP/IP response "
            "files, so the line is not read. Did you mean DevarSNANetname?\n");
  // The numbers 5 to 10 are all different and none is the default of its statement, so a keyword
  // that sets the wrong statement shows up. They are not ascending here because the arguments
  // follow the order of the block, not that of the response file.
  EXPECT_EQ(block(), expected_block("SNA.HALL3.EXAMPLE", "YES", "6", "2001", "5", "10", "7", "8", "9"));
}

TEST_F(SipUnattended, MissingResponseFileWritesTheDefaults) {
  // A response file that does not exist is not a failure of the run: it is reported, CONFIG.SYS is
  // still rewritten with the defaults and backed up, and the exit code is 0. Leaving out the file
  // name altogether ends with 1 instead.
  Outcome o = run({"/XCIDSIP", "C:\\CID\\NOSUCH.RSP"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "devadodu: C:\\CID\\NOSUCH.RSP: the response file could not be read (it does not exist). "
                   "No value of it is used.\n");
  EXPECT_EQ(block(), defaults_block());
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK1"), original_);
}

TEST_F(SipUnattended, JunkLinesAreIgnored) {
  // The blank after \xfe is needed: b is a hexadecimal digit and would otherwise become part of
  // the escape.
  std::string junk = "\x01\x02\xff\xfe binary\r\n";
  junk += std::string(5000, 'x') + "\r\n";                  // a long line, read in pieces
  junk += "QuilletAutostart = YES\r\nTarboAdapter0 = 1\r\n"; // other components' keywords
  junk += "= DevarTCPWaitMins = 99\r\n";                      // keyword not at the start
  junk += "Devar\r\nDevarTCP\r\n";                            // no whole keyword
  // The NUL is added as a counted string, because a literal that begins with it would convert to
  // an empty std::string.
  junk += std::string(1, '\0') + "DevarTCPWaitMins=98\r\n";  // NUL before it
  junk += "\r\n \t \r\n";
  Outcome o = run_rsp(junk);
  EXPECT_EQ(o.exit_code, 0);
  // None is read; the ones a slip could have made are told, as a check tells them.
  EXPECT_EQ(o.err, check_findings(junk));
  EXPECT_NE(o.err.find("QuilletAutostart: This is a line of Sockets over SNA response files"), std::string::npos);
  EXPECT_EQ(block(), defaults_block());
}

// `keyword` has the spelling of the message and `statement` is the whole line expected in
// CONFIG.SYS, with the default value.
struct BadCase {
  const char* name;
  std::string line;     // line 3 of the response file
  const char* keyword;  // as the message names it
  const char* statement;
};

class SipBadValues : public SipUnattended, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SipBadValues, KeptAtDefaultWithAMessage) {
  const BadCase& c = GetParam();
  Outcome o = run_rsp("FILE = C:\\VELTRO\r\nCFGUPDATE = AUTO\r\n" + c.line + "\r\nDevarUnsentSecs = 4\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.err.find(std::string("C:\\CID\\TEST.RSP, line 3: ") + c.keyword), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("is kept."), std::string::npos) << o.err;
  EXPECT_NE(config().find(std::string("\r\n") + c.statement + "\r\n"), std::string::npos) << config();
  // The good line after it still counts.
  EXPECT_NE(config().find("\r\nSET UNSENT_DG_RETRY_SECS=4\r\n"), std::string::npos);
}

// A number is refused as a whole: 12X does not become 12. Port 2000 is refused here, while 2001 is
// accepted in the test of the lower-case keywords. A second equals sign belongs to the value and
// so makes it no number.
INSTANTIATE_TEST_SUITE_P(
    Values, SipBadValues,
    ::testing::Values(
        BadCase{"Letters", "DevarConwaitSecs = ABC", "DevarConwaitSecs", "SET CONNWAIT_SECS=30"},
        BadCase{"DigitsThenLetters", "DevarConwaitSecs = 12X", "DevarConwaitSecs", "SET CONNWAIT_SECS=30"},
        BadCase{"TooLong", "DevarTCPWaitMins = 1234567", "DevarTCPWaitMins", "SET TCPWAIT_MINS=15"},
        BadCase{"TooLarge", "DevarInactTimer = 99999", "DevarInactTimer", "SET INACTIVITY_TIMER_SECS=90"},
        BadCase{"Zero", "DevarConretrySecs = 0", "DevarConretrySecs", "SET CONN_RETRY_SECS=300"},
        BadCase{"Port2000", "DevarMPTNWKPort = 2000", "DevarMPTNWKPort", "SET MPTN_WELL_KNOWN_PORT=397"},
        BadCase{"TwoEqualSigns", "DevarUnackedSecs == 5", "DevarUnackedSecs", "SET UNACKED_DG_RETRY_SECS=30"},
        BadCase{"SuffixWithoutPeriod", "DevarSNANetname = NORDWERK", "DevarSNANetname", "SET SNASUFFIX=VELTRO.NET"},
        BadCase{"SuffixUnderscore", "DevarSNANetname = SNA_1.EXAMPLE", "DevarSNANetname", "SET SNASUFFIX=VELTRO.NET"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipUnattended, EmptyValueRemovesItsStatement) {
  // An empty value is not a bad one: nothing is reported, and the statement is left out whole, not
  // written with nothing after the equals sign. Seven of the nine remain.
  Outcome o = run_rsp("DevarSNANetname =\r\nDevarUnsentSecs=\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  size_t at = original_.find(kBlockStart);
  std::string header = original_.substr(at, original_.find("\r\n", at) + 2 - at);
  EXPECT_EQ(block(), header +
                         "SET CRITICAL_WS=NO\r\nSET CONNWAIT_SECS=30\r\nSET MPTN_WELL_KNOWN_PORT=397\r\n"
                         "SET TCPWAIT_MINS=15\r\nSET INACTIVITY_TIMER_SECS=90\r\nSET CONN_RETRY_SECS=300\r\n"
                         "SET UNACKED_DG_RETRY_SECS=30\r\n");
}

TEST_F(SipUnattended, ResponseFileByHostPathAndRelativeName) {
  demo_.put("C:\\CID\\TEST.RSP", "DevarConwaitSecs = 77\r\n");
  // Drive C: is the directory C under the root, so this host path names the same file as
  // C:\CID\TEST.RSP.
  Outcome o = run({"/XCIDSIP", demo_.root() + "/C/CID/TEST.RSP"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(config().find("\r\nSET CONNWAIT_SECS=77\r\n"), std::string::npos);
  // The value changes from 77 to 78 so that the second run cannot pass on what the first one
  // wrote.
  demo_.put("C:\\CID\\TEST.RSP", "DevarConwaitSecs = 78\r\n");
  o = run({"/XCIDSIP", "TEST.RSP"}, {{"KORVO_CWD", "C:\\CID"}});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(config().find("\r\nSET CONNWAIT_SECS=78\r\n"), std::string::npos);
  // Each run keeps its own numbered backup.
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK1"), original_);
  EXPECT_NE(demo_.get("C:\\CONFIG.BK2"), "<missing>");
}

TEST_F(SipUnattended, DuplicateStatementKeptWithoutAnAnswer) {
  demo_.put("C:\\CONFIG.SYS", "SET TCPWAIT_MINS=1\r\nREM x\r\nSET TCPWAIT_MINS=2\r\n");
  Outcome o = run_rsp("DevarTCPWaitMins = 33\r\n");
  EXPECT_EQ(o.exit_code, 0);
  // Unattended, the question is told on standard error and answered No: nothing is deleted.
  EXPECT_NE(o.err.find("a second SET TCPWAIT_MINS statement"), std::string::npos) << o.err;
  // The statements missing from this short file are appended beginning with SET SNASUFFIX, so
  // cutting there leaves the three old lines. The first got the new value 33, and the duplicate
  // keeps its 2.
  std::string now = config();
  EXPECT_EQ(now.substr(0, now.find("SET SNASUFFIX")), "SET TCPWAIT_MINS=33\r\nREM x\r\nSET TCPWAIT_MINS=2\r\n");
}

TEST_F(SipUnattended, MissingFileNameEndsWithOneAndChangesNothing) {
  // No file name follows the switch, so the run must stop before it rewrites or backs up anything.
  Outcome o = run({"/XCIDSIP"});
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(config(), original_);
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK1"), "<missing>");
}

}  // namespace
