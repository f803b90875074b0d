// "/XCIDQLT <file>" and "/XCIDSGW <file>": the program run as a separate process on copies of
// the demo workstation, configuring Sockets over SNA (or its Gateway) from a response file
// without a window: QXSTART.CMD, the mode statements of CONFIG.SYS and the desktop objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/run_program.h"

namespace {

namespace fs = std::filesystem;
using bbshell::DemoCopy;
using bbshell::Outcome;
using bbshell::slurp;

// Puts a carriage return before each line feed that lacks one, so expected texts can be written
// with plain \n: "a\nb\r\n" becomes "a\r\nb\r\n". Testing i == 0 first keeps text[i - 1] from
// reading before the start.
std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The demo's CONFIG.SYS without its mode statements, which a run moves to the end.
std::string without_mode_statements(const std::string& config) {
  std::string out;
  size_t pos = 0;
  while (pos < config.size()) {
    size_t nl = config.find('\n', pos);
    // The line keeps its line feed, so the lines that are kept join up again byte for byte. A last
    // line without a line feed runs to the end of the text.
    std::string line = config.substr(pos, nl == std::string::npos ? std::string::npos : nl + 1 - pos);
    pos = nl == std::string::npos ? config.size() : nl + 1;
    std::string upper;
    // toupper is undefined for negative values, which a plain char above 127 can have; hence the
    // cast.
    for (char c : line) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // rfind with position 0 tests the start of the line alone. Both SET QXMODE_DEFAULT=... and SET
    // QXMODE21=... match, in upper or lower case.
    if (upper.rfind("SET QXMODE", 0) != 0) out += line;
  }
  return out;
}

// Every test starts from its own demo copy. run() and run_rsp() change it, and the other helpers
// read back what the program wrote, giving "<missing>" for a file that is not there.
class QuilletUnattended : public ::testing::Test {
 protected:
  // Kept before any run, so that tests can compare backups and untouched files with the demo's own
  // bytes.
  void SetUp() override {
    original_config_ = demo_.get("C:\\CONFIG.SYS");
    original_start_ = demo_.get("C:\\SOCKSNA\\QXSTART.CMD");
  }
  Outcome run(const std::vector<std::string>& args) {
    // DISPLAY and WAYLAND_DISPLAY are unset, so a run that tried to open a window on them would
    // find none.
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
        {"KORVO_ANSWERS", std::nullopt}, {"KORVO_FAULTS", std::nullopt}, {"KORVO_CWD", std::nullopt}};
    return bbshell::run_program(args, env);
  }
  // Writes `text` as C:\CID\TEST.RSP and runs `sw` on it.
  Outcome run_rsp(const std::string& text, const char* sw = "/XCIDQLT") {
    // Replaces the TEST.RSP of an earlier call, so one test can make several runs in turn on the
    // same workstation.
    demo_.put("C:\\CID\\TEST.RSP", text);
    return run({sw, "C:\\CID\\TEST.RSP"});
  }
  std::string start_file(const char* dir = "C:\\SOCKSNA") const {
    return demo_.get(std::string(dir) + "\\QXSTART.CMD");
  }
  // The start line of the start file written.
  std::string start_line(const char* dir = "C:\\SOCKSNA") const {
    std::string t = start_file(dir);
    size_t at = t.find("start quillet");
    return at == std::string::npos ? "<none>" : t.substr(at, t.find("\r\n", at) - at);
  }
  std::string config() const { return demo_.get("C:\\CONFIG.SYS"); }
  // The statements appended after the demo's other lines.
  std::string mode_statements() const {
    // Works out what must be left of the demo's CONFIG.SYS, checks that the file still begins with
    // exactly that, and returns the rest. A line lost or changed by a run therefore fails the test
    // even where the caller expects no statements.
    std::string kept = without_mode_statements(original_config_);
    std::string now = config();
    EXPECT_EQ(now.substr(0, kept.size()), kept);
    // substr throws when its start lies beyond the end; the smaller length gives an empty string
    // for a file that came out too short.
    return now.substr(std::min(kept.size(), now.size()));
  }
  std::string desktop() const { return demo_.get("C:\\KORVO\\DESKTOP.INI"); }

  DemoCopy demo_;
  std::string original_config_, original_start_;
};

TEST_F(QuilletUnattended, ExampleResponseFileConfiguresTheDemo) {
  std::string example = slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/responses/QLT.RSP");
  // Stops here if the example cannot be read, as the run would otherwise be judged on a file
  // holding the text "<missing>".
  ASSERT_NE(example, "<missing>");
  Outcome o = run_rsp(example);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(start_file(), crlf("@REM Sockets over SNA startup file\n"
                               "\n"
                               "@REM First, start the Quillet program.\n"
                               "\n"
                               "start quillet log -f C:\\SOCKSNA\\QUILLET.LOG logfile 200000 sessions 30 sendbuf 4096 "
                               "dgtimeout 120 LOG TCP\n"
                               "\n"
                               "@REM Next, tell Sockets over SNA how to map IP addresses to LU names.\n"
                               "@REM Wait for Sockets over SNA to get set up before continuing.\n"
                               "qxmap -w add 10.67.12.0 255.255.255.0 NORDNET QXH3\n"
                               "\n"
                               "qxmap add 10.68.4.0 255.255.255.0 NORDNET QXLB\n"
                               "qxmap add 10.70.1.0 255.255.255.0 NORDLAB QXLA\n"
                               "\n"
                               "@REM Use IFCONFIG to define the local address\n"
                               "ifconfig sna0 10.67.12.5 netmask 255.255.255.0\n"
                               "route add 10.68.4.0 10.67.12.5 0\n"
                               "route add 10.70.1.0 10.67.12.5 0\n"));
  // The backup must hold the bytes from before the run, not those of the new file.
  EXPECT_EQ(demo_.get("C:\\SOCKSNA\\QXSTART.BK1"), original_start_);
  // The default mode comes first, then the ports in rising order.
  EXPECT_EQ(mode_statements(), "SET QXMODE_DEFAULT=#INTER\r\nSET QXMODE21=#BATCH\r\nSET QXMODE23=#INTER\r\n");
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK1"), original_config_);
  // The demo has the Gateway, so its names are used; the start objects run the start file
  // where it was written, the configuration object the program where it is.
  EXPECT_EQ(desktop(), crlf("[<VLGWFOLDER>]\n"
                            "Class=DKFolder\n"
                            "Title=Veltro Sockets over SNA Gateway\n"
                            "Location=<DK_DESKTOP>\n"
                            "Setup=ICONFILE=C:\\SOCKSNA\\VELFLDR.ICO;OBJECTID=<VLGWFOLDER>\n"
                            "\n"
                            "[<VLGWFSTART>]\n"
                            "Class=DKProgram\n"
                            "Title=Start Veltro Sockets Gateway\n"
                            "Location=<VLGWFOLDER>\n"
                            "Setup=EXENAME=C:\\SOCKSNA\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLGWFSTART>;"
                            "NOAUTOCLOSE=NO;STARTUPDIR=C:\\SOCKSNA;ICONFILE=C:\\SOCKSNA\\VELTRO.ICO\n"
                            "\n"
                            "[<VLGWSTART>]\n"
                            "Class=DKProgram\n"
                            "Title=Start Veltro Sockets Gateway\n"
                            "Location=<DK_START>\n"
                            "Setup=EXENAME=C:\\SOCKSNA\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLGWSTART>;"
                            "NOAUTOCLOSE=NO;STARTUPDIR=C:\\SOCKSNA;ICONFILE=C:\\SOCKSNA\\VELTRO.ICO\n"
                            "\n"
                            "[<VLGWCONFIG>]\n"
                            "Class=DKProgram\n"
                            "Title=Configure Veltro Sockets Gateway\n"
                            "Location=<VLGWFOLDER>\n"
                            "Setup=EXENAME=C:\\VELTRO\\DEVADODU.EXE;PROGTYPE=GX;OBJECTID=<VLGWCONFIG>;"
                            "STARTUPDIR=C:\\VELTRO;ICONFILE=C:\\VELTRO\\VELCFG.ICO\n"));
  // STARTUP.CMD is not touched.
  EXPECT_EQ(demo_.get("C:\\STARTUP.CMD"),
            slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation/C/STARTUP.CMD"));
}

// One way of writing the same setting. The name becomes part of the test's name, so it may hold
// just letters and digits; err stays empty for a form that is read without remark.
struct SeparatorCase {
  const char* name;
  std::string line;
  std::string err = "";  // what the run tells of the line (as a check would)
};

// Adds a parameter to the fixture, so each form runs as a separate test on a fresh demo copy.
class QuilletSeparators : public QuilletUnattended, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(QuilletSeparators, EveryFormReadsTheSameValue) {
  Outcome o = run_rsp("FILE = C:\\SOCKSNA\r\n" + GetParam().line + "\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, GetParam().err);
  EXPECT_EQ(start_line(), "start quillet sessions 42");
}

// BareLineFeed ends its setting with a line feed alone; the line end that the test adds then makes
// an empty line, which must pass without remark. The function at the end takes each test's name
// from its case.
INSTANTIATE_TEST_SUITE_P(
    Forms, QuilletSeparators,
    ::testing::Values(SeparatorCase{"Equals", "QuilletMaxSessions=42"},
                      SeparatorCase{"BlankEqualsBlank", "QuilletMaxSessions = 42"},
                      SeparatorCase{"BlankEquals", "QuilletMaxSessions =42"},
                      SeparatorCase{"EqualsBlank", "QuilletMaxSessions= 42"},
                      SeparatorCase{"BlankAlone", "QuilletMaxSessions 42"},
                      SeparatorCase{"TabsAndRuns", "\t  QuilletMaxSessions \t=\t 42 \t"},
                      SeparatorCase{"LowerCase", "quilletmaxsessions=42"},
                      SeparatorCase{"BareLineFeed", "QuilletMaxSessions = 42\n"},
                      SeparatorCase{"MoreWordsAfter", "QuilletMaxSessions = 42 sessions",
                                    "C:\\CID\\TEST.RSP:2: QuilletMaxSessions: \"sessions\" after the value is not used.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuilletUnattended, EveryKeywordLowerCaseWithBackslashesAndPortModes) {
  // The input is deliberately out of order and ends its lines with bare line feeds. The fields of
  // a node are parted by backslashes or by blanks, and both forms must give the same kind of
  // output.
  Outcome o = run_rsp(
      "quilletlocalnode=10.1.1.1\\255.255.255.255\\tpl\\neta\n"
      "quilletlogfilename=c:\\socksna\\trace.log\n"
      "quilletautostart=no\n"
      "quilletremotenode=10.2.0.0\\255.255.0.0\\rt\\netb\n"
      "quilletremotenode=10.3.0.0 0xffff0000 rt3 netc\n"
      "quilletlogfilesize=5000\n"
      "quilletmaxsessions=3\n"
      "quillettraceoption=log\n"
      "quillettraceoption=appc\n"
      "quillettraceoption=gw\n"
      "quilletbuffersize=55\n"
      "quilletdatagramtimeout=65535\n"
      "quilletusechaining=yes\n"
      "quilletdefaultmode=quillet\n"
      "quilletportmode=4000.#batch\n"
      "quilletportmode=7.mode7\n");
  EXPECT_EQ(o.exit_code, 0);
  // The gw trace option is accepted without a word even though this run leaves it out of the start
  // line.
  EXPECT_EQ(o.err, "");
  // A plain Sockets over SNA run writes no gateway option.
  EXPECT_EQ(start_line(),
            "start quillet log -f C:\\SOCKSNA\\TRACE.LOG logfile 5000 sessions 3 sendbuf 55 dgtimeout 65535 llchain "
            "APPC LOG");
  std::string t = start_file();
  // Names are written in upper case and change places: tpl\neta in the response file becomes NETA
  // TPL here. A hexadecimal mask keeps its form, so 0xffff0000 comes out as 0XFFFF0000.
  EXPECT_NE(t.find("\r\nqxmap -w add 10.1.1.1 255.255.255.255 NETA TPL\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\r\nqxmap add 10.2.0.0 255.255.0.0 NETB RT\r\nqxmap add 10.3.0.0 0XFFFF0000 NETC RT3\r\n"),
            std::string::npos) << t;
  EXPECT_TRUE(t.ends_with("ifconfig sna0 10.1.1.1\r\nroute add 10.1.1.1 10.1.1.1 0\r\n"
                          "route add 10.2.0.0 10.1.1.1 0\r\nroute add 10.3.0.0 10.1.1.1 0\r\n")) << t;
  // Ports are sorted as numbers: 7 comes before 4000, though it was given after it and would sort
  // after it as text.
  EXPECT_EQ(mode_statements(), "SET QXMODE_DEFAULT=QUILLET\r\nSET QXMODE7=MODE7\r\nSET QXMODE4000=#BATCH\r\n");
  // Automatic start off: no start-up folder object.
  EXPECT_EQ(desktop().find("<DK_START>"), std::string::npos);
}

TEST_F(QuilletUnattended, TheGatewayRunWritesTheGatewayOptions) {
  // The options are given as GW, GW2, UDP, yet the start line expected below has UDP first and the
  // gateway's two at the end.
  Outcome o = run_rsp("QuilletTraceOption = GW\nQuilletTraceOption = GW2\nQuilletTraceOption = UDP\n"
                      "QuilletAutostart = YES\n",
                      "/XCIDSGW");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "");
  // "/XCIDSGW" counts the Gateway as installed without looking for it, so its directory is
  // the program's own; the objects run the start file there.
  EXPECT_EQ(start_line("C:\\VELTRO"), "start quillet UDP GW GW2");
  // The start file in C:\SOCKSNA must stay as the demo has it, since this run writes its own
  // elsewhere.
  EXPECT_EQ(start_file(), original_start_);
  std::string d = desktop();
  EXPECT_NE(d.find("[<VLGWSTART>]"), std::string::npos);
  EXPECT_NE(d.find("Setup=EXENAME=C:\\VELTRO\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLGWFSTART>;"),
            std::string::npos) << d;
}

TEST_F(QuilletUnattended, AllTraceOptionsAreWrittenAsTheOptions) {
  Outcome o = run_rsp("QuilletTraceOption = ALL\n");
  EXPECT_EQ(o.exit_code, 0);
  // ALL is written out as the single options in alphabetical order. GW and GW2 are not among them,
  // as this is not a gateway run.
  EXPECT_EQ(start_line(), "start quillet log APPC ASY DATI DATO GEN INP LOG MEM MISC OUT SLP TCP TIMO UDP WIN");
}

TEST_F(QuilletUnattended, AutomaticStartOffRemovesTheStartUpObjectOfAnEarlierRun) {
  // The first run must really create the start-up object, or its absence after the second would
  // prove nothing; hence the two ASSERTs.
  ASSERT_EQ(run_rsp("QuilletAutostart = YES\n").exit_code, 0);
  ASSERT_NE(desktop().find("[<VLGWSTART>]"), std::string::npos);
  ASSERT_EQ(run_rsp("QuilletAutostart = NO\n").exit_code, 0);
  std::string d = desktop();
  // Just the object in the start-up folder goes. The one that starts the program from its own
  // folder and the configuration object stay.
  EXPECT_EQ(d.find("[<VLGWSTART>]"), std::string::npos) << d;
  EXPECT_NE(d.find("[<VLGWFSTART>]"), std::string::npos) << d;
  EXPECT_NE(d.find("[<VLGWCONFIG>]"), std::string::npos) << d;
  // The second run leaves QXSTART.CMD and CONFIG.SYS as the first left them: no new backups.
  EXPECT_NE(demo_.get("C:\\SOCKSNA\\QXSTART.BK1"), "<missing>");
  // A second rewrite would have to put its backup under the next number, so a missing BK2 shows
  // that the file was not written again.
  EXPECT_EQ(demo_.get("C:\\SOCKSNA\\QXSTART.BK2"), "<missing>");
  EXPECT_EQ(demo_.get("C:\\CONFIG.BK2"), "<missing>");
}

TEST_F(QuilletUnattended, WithoutTheGatewayTheSocketsNamesAndTheProgramDirectory) {
  // Deletes the file from the host tree before the run, so the program meets a workstation where
  // the Gateway cannot be found.
  fs::remove(demo_.host("C:\\SOCKSNA\\ZIDIZA.EXE"));
  Outcome o = run_rsp("QuilletAutostart = YES\n");
  EXPECT_EQ(o.exit_code, 0);
  // Sockets over SNA is not found without ZIDIZA.EXE: its files go to the program's directory,
  // and the objects run them there.
  EXPECT_NE(start_file("C:\\VELTRO"), "<missing>");
  // The start file already in C:\SOCKSNA is left alone, neither updated nor removed.
  EXPECT_EQ(start_file(), original_start_);
  std::string d = desktop();
  EXPECT_NE(d.find("[<VLQUILFOLDER>]\r\nClass=DKFolder\r\nTitle=Veltro Sockets over SNA\r\n"), std::string::npos) << d;
  EXPECT_NE(d.find("Setup=EXENAME=C:\\VELTRO\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLQUILSTART>;"),
            std::string::npos) << d;
  // VLGW begins all four object names of the gateway form, so this one search rules out every one
  // of them.
  EXPECT_EQ(d.find("VLGW"), std::string::npos) << d;
}

TEST_F(QuilletUnattended, MissingResponseFileIsToldAndTheStartingValuesAreWritten) {
  Outcome o = run({"/XCIDQLT", "C:\\CID\\NOSUCH.RSP"});
  // An unreadable response file does not stop a run made without --strict; it is told, and the run
  // goes on.
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err, "devadodu: C:\\CID\\NOSUCH.RSP: the response file could not be read (it does not exist). "
                   "No value of it is used.\n");
  EXPECT_EQ(start_line(), "start quillet");
  // With no modes to write nothing is appended, and the helper also checks that the demo's own
  // mode statements are gone while its other lines remain.
  EXPECT_EQ(mode_statements(), "");
}

TEST_F(QuilletUnattended, RefusedValuesAreToldWithFileLineKeywordAndReason) {
  Outcome o = run_rsp("FILE = C:\\SOCKSNA\r\n"
                      "QuilletMaxSessions = 99999\r\n"
                      "QuilletPortMode = 23.1MODE\r\n"
                      "QuilletPortMode = 24.#OK\r\n"
                      "QuilletBufferSize = 12\r\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.err,
            "devadodu: C:\\CID\\TEST.RSP, line 2: QuilletMaxSessions 99999 is not used. This value can't be larger "
            "than 32767. The value stays unset.\n"
            "devadodu: C:\\CID\\TEST.RSP, line 3: QuilletPortMode 23.1MODE is not used. The first character of the "
            "network name cannot be a digit. Nothing is added.\n"
            "devadodu: C:\\CID\\TEST.RSP, line 5: QuilletBufferSize 12 is not used. This value must be at least 55. "
            "The starting value 8300 is kept.\n");
  // The buffer size falls back to its starting value 8300, which is not written as an option; the
  // refused session count leaves no trace either.
  EXPECT_EQ(start_line(), "start quillet");
  EXPECT_EQ(mode_statements(), "SET QXMODE24=#OK\r\n");
}

TEST_F(QuilletUnattended, HostileValuesNeverReachTheCommandFiles) {
  // Ten of the eleven lines carry a character that means something to the command interpreter, or
  // a control character. The LOG line is the valid one and must still take effect.
  Outcome o = run_rsp(
      "QuilletLogfileName = C:\\X.LOG&DEL\n"
      "QuilletTraceOption = LOG\n"
      "QuilletLogfileName = C:\\Y.LOG|FORMAT\n"
      "QuilletLogfileName = C:\\Z.LOG>NUL\n"
      "QuilletLogfileName = %COMSPEC%\n"
      "QuilletLogfileName = C:\\A^B\n"
      "QuilletLocalNode = 10.1.1.1&echo 255.0.0.0 T N\n"
      "QuilletRemoteNode = 10.2.0.0 255.0.0.0 T<X N\n"
      "QuilletDefaultMode = M&X\n"
      "QuilletPortMode = 23.M|X\n"
      "QuilletDefaultMode = \x01\x02\n");
  EXPECT_EQ(o.exit_code, 0);
  // Joins the whole start file with the statements appended to CONFIG.SYS, leaving out the demo's
  // own lines, which could hold such characters themselves.
  std::string files = start_file() + mode_statements();
  for (char c : std::string("&|<>^%\x01\x02")) EXPECT_EQ(files.find(c), std::string::npos) << c << "\n" << files;
  // Every refused line is told.
  size_t told = 0;
  // Counts the messages by searching on from one character after each hit.
  for (size_t at = o.err.find("is not used"); at != std::string::npos; at = o.err.find("is not used", at + 1)) ++told;
  EXPECT_EQ(told, 10u) << o.err;
  // The word log comes with the trace option LOG. No -f follows it, because every log file name
  // was refused.
  EXPECT_EQ(start_line(), "start quillet log LOG");
}

TEST_F(QuilletUnattended, NoModeStatementsLeaveTheOthersAndRemoveTheOldOnes) {
  Outcome o = run_rsp("QuilletMaxSessions = 5\n");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(mode_statements(), "");
  // Compares the complete file: the old mode statements are gone, and the other lines keep their
  // order and bytes.
  EXPECT_EQ(config(), without_mode_statements(original_config_));
}

TEST_F(QuilletUnattended, AConfigSysWhoseLinesCannotBeReadIsLeftAsItIs) {
  // The file is put here directly because these runs need KORVO_FAULTS set, which run() unsets.
  demo_.put("C:\\CID\\TEST.RSP", "QuilletPortMode = 24.#OK\n");
  // The first rule concerns reading CONFIG.SYS itself, the second reading its backups. Both rounds
  // share one workstation, which works because each must leave CONFIG.SYS unchanged.
  for (const char* rule : {"read:C:\\CONFIG.SYS:other:0", "read:C:\\CONFIG.BK*:other:0"}) {
    std::map<std::string, std::optional<std::string>> env = {
        {"KORVO_ROOT", demo_.root()}, {"DISPLAY", std::nullopt}, {"KORVO_ANSWERS", std::nullopt},
        {"KORVO_CWD", std::nullopt}, {"KORVO_FAULTS", rule}};
    Outcome o = bbshell::run_program({"/XCIDQLT", "C:\\CID\\TEST.RSP"}, env);
    // A rewrite that cannot keep the old lines is never made; the run says so and ends.
    EXPECT_EQ(o.exit_code, 1) << rule;
    // Checked against the bytes kept by SetUp(), so a file cut short or emptied by a half-made
    // rewrite would show.
    EXPECT_EQ(config(), original_config_) << rule;
    EXPECT_NE(o.err.find("C:\\CONFIG.SYS was left as it was"), std::string::npos) << rule << "\n" << o.err;
  }
}

}  // namespace
