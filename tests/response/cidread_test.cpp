// The response-file reader: line syntax (pieces, normalisation, keyword prefix, separator,
// word rule) through the "Devar" table, and the unattended SNA over TCP/IP run in process.
#include <gtest/gtest.h>

#include <string>

#include "shell/sections.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sip/sipcid.h"
#include "response/cidread.h"
#include "response/unattended.h"
#include "notebook/globals.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "support/workstation_fixture.h"
#include "support/run_mode.h"

namespace {

using namespace std::string_literals;
using dv::SipVar;

// Gives a test a scratch workstation with a C:\CID directory and newly initialised settings. The
// reader stores into dv::sip_data, which belongs to the program and not to the fixture, so without
// this reset a value read by one test could still be there in the next.
class CidWorkstation : public testsupport::WorkstationTest {
 protected:
  // The base SetUp comes first because ws() is used right after it. init_sip_data follows the
  // reset and must run before a read or a field() call, since field() dereferences dv::sip_data.
  void SetUp() override {
    testsupport::WorkstationTest::SetUp();
    ws().make_dir("C:\\CID");
    dv::shell::reset_program_state();
    dv::init_sip_data();
  }
  // The settings are dropped before the base class takes the workstation down, the reverse of the
  // order in SetUp.
  void TearDown() override {
    dv::sip_data.reset();
    testsupport::WorkstationTest::TearDown();
  }
  // Reads `text` as the response file C:\CID\SIP.RSP.
  void read(const std::string& text) {
    put("C:\\CID\\SIP.RSP", text);
    // The check is on the file result alone. A line that matches no keyword still gives
    // FileError::none, so tests must look at the stored values as well.
    EXPECT_EQ(dv::ReadCidFile("Devar", "C:\\CID\\SIP.RSP"), files::FileError::none);
  }
  // The reference points into dv::sip_data and is good until TearDown resets it.
  const std::string& field(SipVar v) { return dv::sip_field(*dv::sip_data, v); }
};

// ---- Line syntax -------------------------------------------------------------------------

struct LineCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters GoogleTest accepts there.
  const char* name;
  // A std::string and not a char pointer, because BinaryJunkIgnored holds a NUL in the middle; its
  // s suffix keeps the text behind the NUL.
  std::string line;
  SipVar var;
  std::string expected;
};

// Adds the parameter through WithParamInterface because CidWorkstation is already a test fixture
// and also serves the plain TEST_F cases.
class CidLines : public CidWorkstation, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CidLines, ValueStored) {
  read(GetParam().line);
  EXPECT_EQ(field(GetParam().var), GetParam().expected);
}

// The reader takes one separator and then one word. With "== 2001" the first sign is the separator
// and the word is the second sign, ending at the blank, so "=" is stored. Keywords match as
// prefixes: "DevarUnackedSecsX 9" leaves "X 9", whose first word is "X". A number is cut at five
// characters, so 1234567 becomes 12345. A keyword without a value stores an empty string, not the
// default, except for DevarCriticalWS, which becomes NO. Cases expecting 15 or kSipDefaultSuffix
// show that the line changed nothing.
INSTANTIATE_TEST_SUITE_P(
    Syntax, CidLines,
    ::testing::Values(
        LineCase{"EqualsOnly", "DevarMPTNWKPort=2001\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"BlankEqualsBlank", "DevarMPTNWKPort = 2001\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"BlankEquals", "DevarMPTNWKPort =2001\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"EqualsBlank", "DevarMPTNWKPort= 2001\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"BlankAlone", "DevarMPTNWKPort 2001\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"RunsOfWhiteSpace", " \t DevarMPTNWKPort \t =\t\t2001  \r\n", dv::sip_mptn_well_known_port, "2001"},
        LineCase{"TwoEqualSigns", "DevarMPTNWKPort == 2001\n", dv::sip_mptn_well_known_port, "="},
        LineCase{"LowerCaseKeyword", "devarsnanetname = my.domain\n", dv::sip_snasuffix, "MY.DOMAIN"},
        LineCase{"WordEndsAtBlank", "DevarConwaitSecs = 12 34\n", dv::sip_connwait_secs, "12"},
        LineCase{"WordCutAtLimit", "DevarConwaitSecs = 1234567\n", dv::sip_connwait_secs, "12345"},
        LineCase{"NoLineEnd", "DevarInactTimer = 77", dv::sip_inactivity_timer_secs, "77"},
        LineCase{"MissingValueIsEmpty", "DevarUnsentSecs =\n", dv::sip_unsent_dg_retry_secs, ""},
        LineCase{"LaterLineWins", "DevarTCPWaitMins = 5\nDevarTCPWaitMins = 6\n", dv::sip_tcpwait_mins, "6"},
        LineCase{"PrefixMatchTakesTheRest", "DevarUnackedSecsX 9\n", dv::sip_unacked_dg_retry_secs, "X"},
        LineCase{"CriticalYesWord", "DevarCriticalWS = Yes please\n", dv::sip_critical_ws, "YES"},
        LineCase{"CriticalLongYes", "devarcriticalws=yessir\n", dv::sip_critical_ws, "YES"},
        LineCase{"CriticalNo", "DevarCriticalWS = NO\n", dv::sip_critical_ws, "NO"},
        LineCase{"CriticalMissing", "DevarCriticalWS =\n", dv::sip_critical_ws, "NO"},
        LineCase{"InstallerKeywordsIgnored",
                 "FILE = C:\\VELTRO\nCFGUPDATE = AUTO\nOVERWRITE = YES\nQuilletAutostart = YES\n", dv::sip_snasuffix,
                 dv::kSipDefaultSuffix},
        LineCase{"KeywordNotAtLineStart", "REM DevarTCPWaitMins = 5\n", dv::sip_tcpwait_mins, "15"},
        LineCase{"BinaryJunkIgnored", "\x01\xff\x7f junk\n\0DevarTCPWaitMins=9\n"s, dv::sip_tcpwait_mins,
                 "15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CidWorkstation, LongLinesAreReadInPieces) {
  // The second piece of a long line starts with a keyword, so it is taken as a line of its own;
  // a keyword split across two pieces is no keyword.
  std::string junk(dv::kCidPieceChars, 'x');
  // The first piece of this line takes the y characters and "Devar", five characters, which fill
  // it exactly. The next piece starts with "ConwaitSecs=44", which matches no keyword, so the 30
  // seconds stay.
  std::string split = std::string(dv::kCidPieceChars - 5, 'y') + "DevarConwaitSecs=44\n";
  read(junk + "DevarTCPWaitMins=9\n" + split);
  EXPECT_EQ(field(dv::sip_tcpwait_mins), "9");
  EXPECT_EQ(field(dv::sip_connwait_secs), "30");
}

// The word limit depends on the variable: 237 characters here against five for the numbers. "A."
// and 300 letters make 302 characters, of which "A." and 235 letters are kept, in upper case. The
// cut flag records that something was lost, which the stored value can't show.
TEST_F(CidWorkstation, SuffixWordUpTo237) {
  std::string suffix = "A." + std::string(300, 'b');
  read("DevarSNANetname = " + suffix + "\n");
  std::string upper = "A." + std::string(300, 'B');
  EXPECT_EQ(field(dv::sip_snasuffix), upper.substr(0, 237));
  EXPECT_TRUE(dv::devar_notes()[dv::sip_snasuffix].cut);
  EXPECT_EQ(dv::devar_notes()[dv::sip_snasuffix].line_no, 1u);
}

TEST_F(CidWorkstation, NotesTellLineOfEachValue) {
  read("FILE = C:\\VELTRO\n\nDevarConwaitSecs = 7\r\nDevarConretrySecs = 8\n");
  EXPECT_EQ(dv::devar_notes()[dv::sip_connwait_secs].line_no, 3u);
  EXPECT_EQ(dv::devar_notes()[dv::sip_conn_retry_secs].line_no, 4u);
  EXPECT_EQ(dv::devar_notes()[dv::sip_conn_retry_secs].keyword, "DevarConretrySecs");
  EXPECT_EQ(dv::devar_notes()[dv::sip_snasuffix].line_no, 0u);
}

// The numbers differ from the defaults, mostly by one, and from each other, so a keyword that is
// ignored or stored in the wrong variable makes the comparison fail.
TEST_F(CidWorkstation, EveryKeywordSetsItsVariable) {
  read("DevarSNANetname = NEW.DOM\nDevarCriticalWS = YES\nDevarMPTNWKPort = 2001\nDevarTCPWaitMins = 16\n"
       "DevarConwaitSecs = 31\nDevarConretrySecs = 301\nDevarUnackedSecs = 32\nDevarUnsentSecs = 4\n"
       "DevarInactTimer = 91\n");
  const std::pair<SipVar, const char*> want[] = {
      {dv::sip_snasuffix, "NEW.DOM"},           {dv::sip_critical_ws, "YES"},
      {dv::sip_mptn_well_known_port, "2001"},   {dv::sip_tcpwait_mins, "16"},
      {dv::sip_connwait_secs, "31"},            {dv::sip_conn_retry_secs, "301"},
      {dv::sip_unacked_dg_retry_secs, "32"},    {dv::sip_unsent_dg_retry_secs, "4"},
      {dv::sip_inactivity_timer_secs, "91"},
  };
  for (auto [v, value] : want) EXPECT_EQ(field(v), value) << dv::sip_statement(v).name;
}

// The writer's lines come from the same table as the reader's rows: what it writes, in the
// order the response file lists the keywords, reads back into the same settings.
TEST_F(CidWorkstation, WriterLinesReadBackIntoTheSameSettings) {
  // A separate record, not dv::sip_data, so the values compared at the end can have got there only
  // by way of the text and the reader.
  dv::SipSettings s;
  const std::pair<SipVar, const char*> values[] = {
      {dv::sip_snasuffix, "A.B-C.D1"},       {dv::sip_critical_ws, "YES"},
      {dv::sip_mptn_well_known_port, "2001"}, {dv::sip_tcpwait_mins, "1"},
      {dv::sip_connwait_secs, "65535"},       {dv::sip_conn_retry_secs, "7"},
      {dv::sip_unacked_dg_retry_secs, "8"},   {dv::sip_unsent_dg_retry_secs, "9"},
      {dv::sip_inactivity_timer_secs, "10"},
  };
  for (auto [v, value] : values) dv::sip_field(s, v) = value;
  std::string text;
  for (const dv::SipField& row : dv::sip_fields()) text += dv::notebook::keyword_line(row, row.get(s));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "DevarSNANetname = A.B-C.D1\n");
  // The leading line feed ties the match to the start of a line, and the two keywords in one
  // string check that they are neighbours in this order.
  EXPECT_NE(text.find("\nDevarCriticalWS = YES\nDevarMPTNWKPort = 2001\n"), std::string::npos) << text;
  read(text);
  for (auto [v, value] : values) EXPECT_EQ(field(v), value) << dv::sip_statement(v).name;
}

TEST_F(CidWorkstation, MissingFileOrOtherComponentReadsNothing) {
  EXPECT_EQ(dv::ReadCidFile("Devar", "C:\\CID\\NONE.RSP"), files::FileError::not_found);
  put("C:\\CID\\SIP.RSP", "DevarTCPWaitMins = 5\n");
  // A component name without keywords is no error: the file is read with success and the 5 in it
  // is not stored. The default must be checked before the next read, which does store it.
  EXPECT_EQ(dv::ReadCidFile("Nobody", "C:\\CID\\SIP.RSP"), files::FileError::none);
  EXPECT_EQ(field(dv::sip_tcpwait_mins), "15");
  // A host path (leading "/") is accepted too.
  EXPECT_EQ(dv::ReadCidFile("Devar", host("C:\\CID\\SIP.RSP")), files::FileError::none);
  EXPECT_EQ(field(dv::sip_tcpwait_mins), "5");
}

// A run of white space becomes one blank, and CR and LF count as white space. A leading run
// vanishes but a trailing one leaves its blank, so "b\r\n" ends as "b ". Text of white space alone
// is one leading run and gives an empty string.
TEST(CidNormalize, WhiteSpaceRuns) {
  EXPECT_EQ(dv::cid_normalize(" \t a \t\r b\r\n"), "a b ");
  EXPECT_EQ(dv::cid_normalize("\r\n"), "");
  EXPECT_EQ(dv::cid_normalize("x"), "x");
}

// ---- The unattended run ---------------------------------------------------------------------

class DevarRun : public CidWorkstation {
 protected:
  // Runs /XCIDSIP on `rsp` over `config`; returns what it said on standard error.
  std::string run(const std::string& rsp, const std::string& config = "REM top\r\n") {
    // Both files and the response file name must be in place before the run, which takes no
    // arguments. Standard error is captured around the run alone, and each capture must be ended
    // before another can start.
    put("C:\\CONFIG.SYS", config);
    put("C:\\CID\\SIP.RSP", rsp);
    testsupport::set_response_file_name("C:\\CID\\SIP.RSP");
    ::testing::internal::CaptureStderr();
    dv::devar_unattended_run();
    return ::testing::internal::GetCapturedStderr();
  }
};

// Variables the response file leaves out are written too, with their defaults. New statements go
// behind the existing text in the order of the CONFIG.SYS statements, not of the response file:
// the port comes fifth here although it was given third. The earlier content is kept in
// CONFIG.BK1.
TEST_F(DevarRun, ValuesWrittenIntoConfigSys) {
  std::string err = run("DevarSNANetname = my.dom\nDevarCriticalWS = YES\nDevarMPTNWKPort = 2001\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(get("C:\\CONFIG.SYS"),
            "REM top\r\nSET SNASUFFIX=MY.DOM\r\nSET CRITICAL_WS=YES\r\nSET CONNWAIT_SECS=30\r\n"
            "SET CONN_RETRY_SECS=300\r\nSET MPTN_WELL_KNOWN_PORT=2001\r\nSET TCPWAIT_MINS=15\r\n"
            "SET UNACKED_DG_RETRY_SECS=30\r\nSET UNSENT_DG_RETRY_SECS=3\r\nSET INACTIVITY_TIMER_SECS=90\r\n");
  EXPECT_EQ(get("C:\\CONFIG.BK1"), "REM top\r\n");
}

// A line whose value is refused, and a part of the message that must tell why.
struct BadCase {
  const char* name;
  std::string line;   // line 2 of the file
  SipVar var;
  std::string said;   // the reason given
};

class DevarBadValues : public DevarRun, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DevarBadValues, KeptAtDefaultAndTold) {
  const BadCase& c = GetParam();
  std::string err = run("FILE = C:\\VELTRO\n" + c.line + "\n");
  const dv::SipStatement& st = dv::sip_statement(c.var);
  const char* default_value = dv::sip_field_row(c.var).default_value;
  std::string config = get("C:\\CONFIG.SYS");
  // The line end belongs to the search text. Without it a default of 30 would also be found in a
  // longer value such as 300.
  EXPECT_NE(config.find(std::string(st.prefix) + default_value + "\r\n"), std::string::npos) << config;
  EXPECT_NE(err.find("C:\\CID\\SIP.RSP, line 2: "), std::string::npos) << err;
  EXPECT_NE(err.find(std::string(dv::devar_keyword(c.var))), std::string::npos) << err;
  EXPECT_NE(err.find(c.said), std::string::npos) << err;
  EXPECT_NE(err.find(std::string("The default value ") + default_value + " is kept."), std::string::npos) << err;
}

// TooLong is the case that needs the reader's cut flag: 1234567 is stored as 12345, which has five
// digits and is below 65535, so the number rules alone would accept it. In TwoEquals the value is
// the second equal sign, which is why the complaint is that it isn't a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevarBadValues,
    ::testing::Values(
        BadCase{"Letters", "DevarConwaitSecs = 1x", dv::sip_connwait_secs, "must be a number of 1 to 5 digits"},
        BadCase{"TooLong", "DevarTCPWaitMins = 1234567", dv::sip_tcpwait_mins, "longer than 5 characters"},
        BadCase{"TooLarge", "DevarUnackedSecs = 65536", dv::sip_unacked_dg_retry_secs, "can't be larger than 65535"},
        BadCase{"Zero", "DevarInactTimer = 0", dv::sip_inactivity_timer_secs, "must be at least 1"},
        BadCase{"Negative", "DevarUnsentSecs = -5", dv::sip_unsent_dg_retry_secs, "must be a number of 1 to 5 digits"},
        BadCase{"Port398", "DevarMPTNWKPort = 398", dv::sip_mptn_well_known_port, "must be 397 or a number between"},
        BadCase{"TwoEquals", "DevarConretrySecs == 5", dv::sip_conn_retry_secs, "must be a number"},
        BadCase{"SuffixRule", "DevarSNANetname = 1A.B", dv::sip_snasuffix, "first character must be a letter"},
        BadCase{"SuffixChars", "DevarSNANetname = A_B.C", dv::sip_snasuffix, "can contain only"},
        BadCase{"SuffixNoPeriod", "DevarSNANetname = ABC", dv::sip_snasuffix, "at least one period"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty value is not an error and doesn't bring the default back: it takes the statement out of
// CONFIG.SYS, and nothing is said. Other lines stay where they were, and the variables not
// mentioned are still written, starting with CRITICAL_WS because SNASUFFIX is left out.
TEST_F(DevarRun, EmptyValueRemovesTheStatement) {
  std::string err = run("DevarConwaitSecs =\nDevarSNANetname=\n",
                        "SET CONNWAIT_SECS=5\r\nREM kept\r\nSET SNASUFFIX=A.B\r\n");
  EXPECT_EQ(err, "");
  std::string config = get("C:\\CONFIG.SYS");
  EXPECT_EQ(config.substr(0, config.find("SET CRITICAL_WS")), "REM kept\r\n");
  EXPECT_EQ(config.find("SNASUFFIX"), std::string::npos);
  EXPECT_EQ(config.find("CONNWAIT_SECS"), std::string::npos);
}

// Doesn't use run(), which would create the response file.
TEST_F(DevarRun, MissingResponseFileWritesDefaults) {
  put("C:\\CONFIG.SYS", "SET TCPWAIT_MINS=44\r\n");
  testsupport::set_response_file_name("C:\\CID\\NOFILE.RSP");
  ::testing::internal::CaptureStderr();
  dv::devar_unattended_run();
  // Told, but the run goes on: installation procedures rely on its ending well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "devadodu: C:\\CID\\NOFILE.RSP: the response file could not be read (it does not exist). "
            "No value of it is used.\n");
  std::string config = get("C:\\CONFIG.SYS");
  // The 20 characters reach through the CR, so the value is exactly 15. The statement is at the
  // start of the file, where 44 stood, so an existing statement is replaced in place, and even a
  // run without a response file sets it back to the default.
  EXPECT_EQ(config.substr(0, 20), "SET TCPWAIT_MINS=15\r");
  EXPECT_NE(config.find(std::string("SET SNASUFFIX=") + dv::kSipDefaultSuffix), std::string::npos);
}

}  // namespace
