// The nine SET statements in CONFIG.SYS: reading them at set-up and rewriting them, with the
// numbered backup and the questions about second statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sip/sip_fixture.h"
#include "sip/sipini.h"

namespace siptest {
namespace {

using dv::SipSettings;

// Goes through the global `dv::sip_data`, which `init_sip_data` fills, and hands back a copy. The
// global is reset before returning, so no settings object is left behind for the code under test
// to pick up.
SipSettings defaults() {
  dv::init_sip_data();
  SipSettings s = *dv::sip_data;
  dv::sip_data.reset();
  return s;
}

// Every field set to a value that differs from its default, so a test sees which one it got.
SipSettings filled() {
  // Fields not assigned here would stay empty, and an empty field means "no statement" to the
  // writer. A field added to the settings therefore needs its value here and its line in
  // `kAllNine`.
  SipSettings s;
  s.snasuffix = "NEW.DOM";
  s.critical_ws = "YES";
  s.connwait_secs = "31";
  s.conn_retry_secs = "301";
  s.mptn_well_known_port = "2001";
  s.tcpwait_mins = "16";
  s.unacked_dg_retry_secs = "32";
  s.unsent_dg_retry_secs = "4";
  s.inactivity_timer_secs = "91";
  return s;
}

// The text that writing `filled()` produces, in the order in which missing statements are
// appended. Values and order must both match, since tests compare whole files with it. The line
// ends are bare, so it goes through `crlf` before use.
const char* kAllNine =
    "SET SNASUFFIX=NEW.DOM\n"
    "SET CRITICAL_WS=YES\n"
    "SET CONNWAIT_SECS=31\n"
    "SET CONN_RETRY_SECS=301\n"
    "SET MPTN_WELL_KNOWN_PORT=2001\n"
    "SET TCPWAIT_MINS=16\n"
    "SET UNACKED_DG_RETRY_SECS=32\n"
    "SET UNSENT_DG_RETRY_SECS=4\n"
    "SET INACTIVITY_TIMER_SECS=91\n";

// Both helpers replace CONFIG.SYS on drive C before the call, so a test about a missing file or
// another drive calls the `dv` functions directly instead.
class SipConfigSys : public SipWorkstation {
 protected:
  SipSettings read(const std::string& config) {
    put("C:\\CONFIG.SYS", config);
    // Reading starts from the defaults, not from empty fields: a variable the file does not set,
    // or sets to nothing, shows its default afterwards.
    SipSettings s = defaults();
    dv::read_config_sys_file(win::kDesktop, s);
    return s;
  }
  // Writes `s` over `config` and returns the new CONFIG.SYS.
  std::string write(const std::string& config, const SipSettings& s,
                    dv::ConfigWrite expected = dv::ConfigWrite::written) {
    put("C:\\CONFIG.SYS", config);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return a string.
    EXPECT_EQ(dv::write_config_sys_file(win::kDesktop, s), expected);
    return get("C:\\CONFIG.SYS");
  }
};

// ---- Reading ---------------------------------------------------------------------------

struct ReadCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within the suite.
  const char* name;
  // Written with bare line feeds; the test turns them into CR LF before the file is stored.
  std::string config;
  dv::SipVar var;
  std::string expected;
};

class SipReadCases : public SipConfigSys, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SipReadCases, ValueReadFromConfigSys) {
  const ReadCase& c = GetParam();
  // The whole file is read, though only the field named by the case is compared.
  SipSettings s = read(crlf(c.config));
  EXPECT_EQ(dv::sip_field(s, c.var), c.expected);
}

// 2 + 298 = 300 characters, longer than the 237 the suffix field keeps. The expected value is then
// "A." followed by 235 times B.
const std::string k300 = "A." + std::string(298, 'B');

// A statement counts only when "=" follows the name directly, and its value runs to the first
// blank. Values too long are cut, not refused: the suffix at 237 characters, numbers at 5
// ("1234567" gives "12345"), the critical flag at 3. The cut result is not checked for sense, so
// "NOPE" is read as "NOP".
INSTANTIATE_TEST_SUITE_P(
    Cases, SipReadCases,
    ::testing::Values(
        ReadCase{"BlanksAroundKeywordsKeepOwnCase", "REM x\n  set   snasuffix=my.domain   \n", dv::sip_snasuffix,
                 "my.domain"},
        ReadCase{"TabsCountAsBlanks", "\tSET\tCRITICAL_WS=YES\n", dv::sip_critical_ws, "YES"},
        ReadCase{"BlanksBeforeEqualsNotRead", "SET SNASUFFIX = my.domain\n", dv::sip_snasuffix,
                 dv::kSipDefaultSuffix},
        ReadCase{"ValueEndsAtFirstBlank", "SET CONNWAIT_SECS=12 34\n", dv::sip_connwait_secs, "12"},
        ReadCase{"EmptyValueKeepsDefault", "SET CONNWAIT_SECS=\n", dv::sip_connwait_secs, "30"},
        ReadCase{"LaterStatementWins", "SET TCPWAIT_MINS=20\nSET TCPWAIT_MINS=25\n", dv::sip_tcpwait_mins, "25"},
        ReadCase{"SuffixCutAt237", "SET SNASUFFIX=" + k300 + "\n", dv::sip_snasuffix, k300.substr(0, 237)},
        ReadCase{"NumberCutAtFive", "SET INACTIVITY_TIMER_SECS=1234567\n", dv::sip_inactivity_timer_secs, "12345"},
        ReadCase{"CriticalCutAtThree", "SET CRITICAL_WS=NOPE\n", dv::sip_critical_ws, "NOP"},
        ReadCase{"LastLineWithoutLineEnd", "REM\nSET MPTN_WELL_KNOWN_PORT=2005", dv::sip_mptn_well_known_port,
                 "2005"},
        ReadCase{"OtherVariableNotTaken", "SET SNASUFFIXES=X.Y\nSET XCONNWAIT_SECS=9\n", dv::sip_snasuffix,
                 dv::kSipDefaultSuffix}),
    [](const auto& info) { return std::string(info.param.name); });

// `filled()` differs from the defaults in every field, so a statement that was skipped or stored
// in the wrong field shows up here.
TEST_F(SipConfigSys, EveryStatementReadIntoItsField) {
  SipSettings s = read(crlf(kAllNine));
  SipSettings want = filled();
  for (const auto& st : dv::sip_statements()) EXPECT_EQ(dv::sip_field(s, st.var), dv::sip_field(want, st.var)) << st.name;
}

TEST_F(SipConfigSys, MissingConfigSysKeepsDefaultsSilently) {
  SipSettings s = defaults();
  // Called directly because `read` would create the file first. A missing file is no error: the
  // settings keep what they held and no message box appears.
  dv::read_config_sys_file(win::kDesktop, s);
  SipSettings d = defaults();
  for (const auto& st : dv::sip_statements()) EXPECT_EQ(dv::sip_field(s, st.var), dv::sip_field(d, st.var));
  EXPECT_TRUE(win::message_box_log().empty());
}

// ---- Writing ---------------------------------------------------------------------------

TEST_F(SipConfigSys, AllNineAppendedInStatementOrderAndBackupKept) {
  const std::string old = crlf("REM start\nFILES=20\n");
  std::string now = write(old, filled());
  // Existing lines stay untouched at the top, and the new statements follow them.
  EXPECT_EQ(now, old + crlf(kAllNine));
  EXPECT_EQ(get("C:\\CONFIG.BK1"), old);
  // The fixture's set-up clears this flag, so it can only have been set by this write.
  EXPECT_TRUE(dv::BackupWritten);
  EXPECT_TRUE(win::message_box_log().empty());
}

TEST_F(SipConfigSys, NextNumberedBackupLeavesOlderOnes) {
  put("C:\\CONFIG.BK1", "first backup\r\n");
  put("C:\\CONFIG.BK2", "second backup\r\n");
  // The file already holds exactly the values being written, and a backup is still made. Its
  // number is the first one free: 1 and 2 are taken, so it becomes BK3.
  const std::string old = crlf(kAllNine);
  write(old, filled());
  EXPECT_EQ(get("C:\\CONFIG.BK3"), old);
  EXPECT_EQ(get("C:\\CONFIG.BK1"), "first backup\r\n");
  EXPECT_EQ(get("C:\\CONFIG.BK2"), "second backup\r\n");
}

TEST_F(SipConfigSys, StatementsReplacedInPlaceWhateverTheirSpacing) {
  const std::string old = crlf("REM a\n  set   snasuffix=my.domain   \nREM b\nset connwait_secs=5\nREM c\n");
  SipSettings s = filled();
  std::string now = write(old, s);
  // A replaced statement keeps its place but is written anew in capitals, without the old
  // indentation or trailing blanks. The seven variables the file lacked follow at the end in
  // statement order.
  EXPECT_EQ(now, crlf("REM a\nSET SNASUFFIX=NEW.DOM\nREM b\nSET CONNWAIT_SECS=31\nREM c\n"
                      "SET CRITICAL_WS=YES\n"
                      "SET CONN_RETRY_SECS=301\n"
                      "SET MPTN_WELL_KNOWN_PORT=2001\n"
                      "SET TCPWAIT_MINS=16\n"
                      "SET UNACKED_DG_RETRY_SECS=32\n"
                      "SET UNSENT_DG_RETRY_SECS=4\n"
                      "SET INACTIVITY_TIMER_SECS=91\n"));
}

// An empty field works both ways: the suffix has a statement in the file, which goes, while the
// timer has none, and none is added.
TEST_F(SipConfigSys, EmptyFieldRemovesItsStatementAndAppendsNone) {
  SipSettings s = filled();
  s.snasuffix.clear();
  s.inactivity_timer_secs.clear();
  std::string now = write(crlf("REM a\nSET SNASUFFIX=OLD.DOM\nREM b\n"), s);
  EXPECT_EQ(now.find("SNASUFFIX"), std::string::npos) << now;
  EXPECT_EQ(now.find("INACTIVITY_TIMER_SECS"), std::string::npos) << now;
  // Each REM line is 5 characters plus CR LF, so the two take 14. Finding them side by side shows
  // that the removed statement left no blank line.
  EXPECT_EQ(now.substr(0, 14), crlf("REM a\nREM b\n"));
}

// The writer recognises statements by the same rule as the reader: with a blank before "=" the
// line is foreign text, so the variable counts as missing and is appended. The other eight fields
// are empty and add nothing.
TEST_F(SipConfigSys, BlanksBeforeEqualsLeftAloneAndNewStatementAppended) {
  SipSettings s;
  s.snasuffix = "NEW.DOM";
  std::string now = write(crlf("SET SNASUFFIX = my.domain\nREM end\n"), s);
  EXPECT_EQ(now, crlf("SET SNASUFFIX = my.domain\nREM end\nSET SNASUFFIX=NEW.DOM\n"));
}

struct DuplicateCase {
  const char* name;
  win::Answer answer;
  // The first statement becomes 16 whatever the answer; only the fate of the second one differs.
  std::string expected;
};

class SipDuplicate : public SipConfigSys, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(SipDuplicate, SecondStatementAsked) {
  // Answers are queued before the write, because the question comes up while it runs.
  win::script_answers({GetParam().answer});
  SipSettings s;
  s.tcpwait_mins = "16";
  std::string now = write(crlf("SET TCPWAIT_MINS=20\nREM between\nset tcpwait_mins=25\nREM end\n"), s);
  EXPECT_EQ(now, crlf(GetParam().expected));
  ASSERT_EQ(win::message_box_log().size(), 1u);
  const win::ShownBox& box = win::message_box_log()[0];
  EXPECT_EQ(box.title, "Veltro Configuration");
  // The style also carries the icon bits, so the button bits are masked out before comparing.
  EXPECT_EQ(box.style & win::mb_buttons_mask, win::mb_yesno);
  EXPECT_TRUE(box.style & win::mb_icon_warning);
  // The question quotes the extra statement as it stands in the file, in its own lower case, but
  // names the variable in capitals.
  EXPECT_EQ(box.text,
            "DEVADODU found a second SET TCPWAIT_MINS statement in the CONFIG.SYS file.  This statement is:\n\n"
            "set tcpwait_mins=25\n\n\n"
            "There should only be one TCPWAIT_MINS variable set in this file.  Do you want this extra SET "
            "TCPWAIT_MINS statement deleted for you?");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SipDuplicate,
    ::testing::Values(
        DuplicateCase{"NoKeepsIt", win::answer_no, "SET TCPWAIT_MINS=16\nREM between\nset tcpwait_mins=25\nREM end\n"},
        DuplicateCase{"YesDropsIt", win::answer_yes, "SET TCPWAIT_MINS=16\nREM between\nREM end\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipConfigSys, EveryVariableHasItsOwnQuestion) {
  std::string config;
  // Gives each variable two neighbouring lines, such as SET TCPWAIT_MINS=1 and SET TCPWAIT_MINS=2.
  // The first is replaced and the second asked about.
  for (const auto& st : dv::sip_statements()) config += std::string(st.prefix) + "1\n" + st.prefix + "2\n";
  std::vector<win::Answer> yes(dv::sip_var_count, win::answer_yes);
  win::script_answers(yes);
  std::string now = write(crlf(config), filled());
  EXPECT_EQ(now, crlf(kAllNine));
  // One box per variable, no more. As the file lists the pairs in statement order, box `i` belongs
  // to statement `i`.
  ASSERT_EQ(win::message_box_log().size(), static_cast<size_t>(dv::sip_var_count));
  for (size_t i = 0; i < dv::sip_var_count; ++i) {
    const auto& st = dv::sip_statements()[i];
    const std::string& text = win::message_box_log()[i].text;
    EXPECT_NE(text.find(std::string("a second SET ") + st.name + " statement"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(st.prefix) + "2\n"), std::string::npos) << text;
  }
}

TEST_F(SipConfigSys, LongForeignLinesCopiedUnchanged) {
  // Over 3500 characters, with a SET SNASUFFIX in the middle. A statement is matched only at the
  // start of a line, and a long line must be neither cut nor split, or its tail could pass for a
  // statement.
  const std::string long_line = "REM " + std::string(2000, 'x') + " SET SNASUFFIX=IN.SIDE " + std::string(1500, 'y');
  const std::string old = crlf("SET SNASUFFIX=OLD.DOM\n") + long_line + "\r\n";
  SipSettings s;
  s.snasuffix = "NEW.DOM";
  EXPECT_EQ(write(old, s), crlf("SET SNASUFFIX=NEW.DOM\n") + long_line + "\r\n");
}

TEST_F(SipConfigSys, LastLineWithoutLineEndGetsOneBeforeAppending) {
  SipSettings s;
  s.snasuffix = "NEW.DOM";
  // Without the added line end the new statement would join the last line and become part of the
  // REM.
  EXPECT_EQ(write("REM last", s), "REM last\r\nSET SNASUFFIX=NEW.DOM\r\n");
  // Nothing appended: the file stays as it was.
  EXPECT_EQ(write("REM last", SipSettings{}), "REM last");
}

TEST_F(SipConfigSys, MissingConfigSysIsCreated) {
  // With no file to start from, the result holds the nine statements and nothing else.
  EXPECT_EQ(dv::write_config_sys_file(win::kDesktop, filled()), dv::ConfigWrite::written);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), crlf(kAllNine));
}

TEST_F(SipConfigSys, CancelledWriteLeavesConfigSysAndSaysSo) {
  const std::string old = crlf("REM keep\n");
  // Makes opening CONFIG.SYS fail, which brings up a message box. Cancel there ends the write with
  // `returned`, a different result from the `given_up` of the read-only case.
  files::inject_fault("open", "C:\\CONFIG.SYS", files::FileError::other, 0);
  win::script_answers({win::answer_cancel});
  EXPECT_EQ(write(old, filled(), dv::ConfigWrite::returned), old);
}

TEST_F(SipConfigSys, ReadOnlyConfigSysGivenUpLeavesItUnchanged) {
  const std::string old = crlf("REM keep\n");
  // The file gets its content before it is made read-only, which is why this test does not use
  // `write`.
  put("C:\\CONFIG.SYS", old);
  ASSERT_EQ(files::set_read_only("C:\\CONFIG.SYS", true), files::FileError::none);
  win::script_answers({win::answer_no, win::answer_ok});  // no retry; "not saved"
  EXPECT_EQ(dv::write_config_sys_file(win::kDesktop, filled()), dv::ConfigWrite::given_up);
  EXPECT_EQ(get("C:\\CONFIG.SYS"), old);
  files::set_read_only("C:\\CONFIG.SYS", false);
}

TEST_F(SipConfigSys, OtherBootDrive) {
  // The boot drive is taken from the environment when the workstation is initialised, so the
  // variable must be set before `init_workstation` is called again.
  setenv("KORVO_BOOT_DRIVE", "D", 1);
  std::string error;
  ASSERT_TRUE(files::init_workstation(&error)) << error;
  put("D:\\CONFIG.SYS", "REM d\r\n");
  SipSettings s;
  s.tcpwait_mins = "99";
  EXPECT_EQ(dv::write_config_sys_file(win::kDesktop, s), dv::ConfigWrite::written);
  EXPECT_EQ(get("D:\\CONFIG.SYS"), "REM d\r\nSET TCPWAIT_MINS=99\r\n");
  // The backup goes to the boot drive too, beside the file it copies.
  EXPECT_EQ(get("D:\\CONFIG.BK1"), "REM d\r\n");
  // The environment belongs to the whole process, so the setting would otherwise carry over into
  // later tests.
  unsetenv("KORVO_BOOT_DRIVE");
}

TEST(SipSettingsInit, DefaultsAndPageGroups) {
  dv::init_sip_data();
  SipSettings d = *dv::sip_data;
  dv::sip_data.reset();
  EXPECT_EQ(d.critical_ws, "NO");
  EXPECT_EQ(d.snasuffix, dv::kSipDefaultSuffix);
  EXPECT_EQ(d.connwait_secs, "30");
  EXPECT_EQ(d.conn_retry_secs, "300");
  EXPECT_EQ(d.mptn_well_known_port, "397");
  EXPECT_EQ(d.tcpwait_mins, "15");
  EXPECT_EQ(d.unacked_dg_retry_secs, "30");
  EXPECT_EQ(d.unsent_dg_retry_secs, "3");
  EXPECT_EQ(d.inactivity_timer_secs, "90");

  // Each page's defaults and copies touch its own fields only.
  struct Group {
    void (*defaults)(SipSettings&);
    void (*copy)(const SipSettings&, SipSettings&);
    std::vector<dv::SipVar> vars;
  };
  // The three pages split the nine variables into 2 + 4 + 3, with none on two pages.
  const Group groups[] = {
      {dv::init_1st_sip_screen_defaults, dv::init_working_sip1, {dv::sip_critical_ws, dv::sip_snasuffix}},
      {dv::init_2nd_sip_screen_defaults, dv::init_working_sip2,
       {dv::sip_connwait_secs, dv::sip_conn_retry_secs, dv::sip_mptn_well_known_port, dv::sip_tcpwait_mins}},
      {dv::init_3rd_sip_screen_defaults, dv::init_working_sip3,
       {dv::sip_unacked_dg_retry_secs, dv::sip_unsent_dg_retry_secs, dv::sip_inactivity_timer_secs}},
  };
  for (const Group& g : groups) {
    auto in = [&](dv::SipVar v) { return std::find(g.vars.begin(), g.vars.end(), v) != g.vars.end(); };
    SipSettings s;
    g.defaults(s);
    // The target starts full and the source empty, so a copied field turns empty and an untouched
    // one keeps its value. Starting both empty would show nothing.
    SipSettings copy = filled();
    SipSettings source;  // empty fields copy as empty fields
    g.copy(source, copy);
    for (const auto& st : dv::sip_statements()) {
      // For the second page, `connwait_secs` must be "30" here and empty in the copy, while
      // `snasuffix`, a first-page field, must be empty here and still "NEW.DOM" in the copy.
      EXPECT_EQ(dv::sip_field(s, st.var), in(st.var) ? dv::sip_field(d, st.var) : "") << st.name;
      EXPECT_EQ(dv::sip_field(copy, st.var), in(st.var) ? "" : dv::sip_field(filled(), st.var)) << st.name;
    }
  }
}

}  // namespace
}  // namespace siptest
