// "--export COMPONENT [FILE]" from outside: what the command line may hold, where the file
// goes, the exit codes, and that reading the workstation changes nothing of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "admin/admin_fixture.h"
#include "admin/export_command.h"
#include "support/workstation.h"

namespace {

using admintest::crlf;
using admintest::Tree;
using dv::admin::ExportComponent;

// Spelled in lower case, as the usage line has them; the test that reading changes nothing runs
// through this list.
const std::vector<std::string> kComponents = {"qlt", "sgw", "sip", "mrv"};

// ---- The command line ------------------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
  const char* says;  // part of the message
};

// Each bad command line is tried twice: on the parser in this process, then on the built program,
// which must turn the same message into exit code 2.
TEST(ExportArguments, WhatIsNotACommandIsToldAndEndsWithTwo) {
  const std::vector<UsageCase> cases = {
      {{"--export"}, "the component to export is missing"},
      {{"--export", "tcp"}, "'tcp' is not a component"},
      {{"--export", ""}, "'' is not a component"},
      {{"--export", "qlt", ""}, "the file name is empty"},
      {{"--export", "qlt", "A.RSP", "B.RSP"}, "'B.RSP' is one argument too many"},
      {{"/QLT", "--export", "qlt"}, "--export must be the first argument"},
  };
  for (const UsageCase& c : cases) {
    auto parsed = dv::admin::parse_export_arguments(c.args);
    // The parser returns a variant: a text when it refuses, a request when it accepts. A null
    // pointer here means that a bad command line was accepted.
    const std::string* told = std::get_if<std::string>(&parsed);
    // Has to be an ASSERT, since the next lines dereference the pointer.
    ASSERT_NE(told, nullptr) << c.args.size();
    EXPECT_NE(told->find(c.says), std::string::npos) << *told;
    EXPECT_NE(told->find("usage: devadodu --export qlt|sgw|sip|mrv [FILE]"), std::string::npos);
  }
  Tree t;
  // One tree serves all the runs because none of them may change it; the comparison after the loop
  // covers them together.
  const auto before = t.snapshot();
  for (const UsageCase& c : cases) {
    testsupport::Outcome o = t.run(c.args);
    EXPECT_EQ(o.exit_code, 2) << c.says;
    // The complaint belongs on standard error alone, so that output redirected to a response file
    // never holds a usage text.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  EXPECT_EQ(t.snapshot(), before);
}

// The component is matched without regard to case, and a third argument becomes the file.
TEST(ExportArguments, ComponentsInAnyCaseAndAnOptionalFile) {
  const std::vector<std::pair<std::vector<std::string>, ExportComponent>> cases = {
      {{"--export", "qlt"}, ExportComponent::qlt}, {{"--export", "SGW"}, ExportComponent::sgw},
      {{"--export", "Sip"}, ExportComponent::sip}, {{"--export", "mrv", "C:\\A.RSP"}, ExportComponent::mrv}};
  for (const auto& [args, want] : cases) {
    auto parsed = dv::admin::parse_export_arguments(args);
    const auto* r = std::get_if<dv::admin::ExportRequest>(&parsed);
    ASSERT_NE(r, nullptr) << args[1];
    EXPECT_EQ(r->component, want);
    // The file is optional in the request, so it must be absent, not empty, when the command line
    // has just two arguments.
    EXPECT_EQ(r->file.has_value(), args.size() == 3);
  }
  Tree t;
  // The spelling of the component must not show in the exported text either.
  EXPECT_EQ(t.run({"--export", "QLT"}).out, t.run({"--export", "qlt"}).out);
}

// Here "--help" stands where FILE would, so without its precedence it would be taken for the name
// of the output file.
TEST(ExportArguments, HelpWinsWhereverItStands) {
  Tree t;
  testsupport::Outcome o = t.run({"--export", "qlt", "--help"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_NE(o.out.find("--export COMPONENT [FILE]"), std::string::npos) << o.out;
}

TEST(ExportArguments, WithoutAWorkstationNothingIsRead) {
  // Launched directly instead of through Tree, which would supply a workstation. With a clean
  // environment the program has no root to read, and the message must name the missing setting.
  testsupport::Launch l;
  l.args = {"--export", "sip"};
  l.clean_env = true;
  testsupport::Outcome o = testsupport::run(l);
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("KORVO_ROOT"), std::string::npos) << o.err;
}

// ---- What is exported --------------------------------------------------------------

TEST(Export, ReadsTheDemoAsItsNotebookShowsIt) {
  Tree t;
  testsupport::Outcome o = t.run({"--export", "sip"});
  // Asserted, so that a failed run shows its error text and not a long comparison with empty
  // output.
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The directory SNA over TCP/IP's program is found in, the Trennic default, every
  // question answered Yes, then the nine settings (three of them at their defaults).
  EXPECT_EQ(o.out, crlf("FILE = C:\\VELTRO\nWORK = C:\\TRNLIB\nCFGUPDATE = AUTO\nOVERWRITE = YES\n"
                        "SAVEBACKUP = YES\nDELETEBACKUP = YES\nIGNOREPREREQERRORS=YES\n"
                        "DevarSNANetname = SNA.NORDWERK.EXAMPLE\nDevarCriticalWS = NO\nDevarMPTNWKPort = 397\n"
                        "DevarTCPWaitMins = 10\nDevarConwaitSecs = 45\nDevarConretrySecs = 300\n"
                        "DevarUnackedSecs = 30\nDevarUnsentSecs = 3\nDevarInactTimer = 90\n"));
  testsupport::Outcome q = t.run({"--export", "qlt"});
  ASSERT_EQ(q.exit_code, 0) << q.err;
  // The first 20 characters are the 17 of the FILE line, its CR LF and the first letter of the
  // next line, so this pins both the directory and the line end.
  EXPECT_EQ(q.out.substr(0, 20), "FILE = C:\\SOCKSNA\r\nC");
  // These lines are looked for singly, so their order and the rest of the output are left open;
  // the CR LF in each makes sure that the value ends there.
  for (const char* line : {"QuilletLocalNode = 10.67.12.5 255.255.255.0 QXH3 NORDNET\r\n",
                           "QuilletRemoteNode = 10.70.1.0 255.255.255.0 QXLA NORDLAB\r\n",
                           "QuilletPortMode = 23.#INTER\r\n", "QuilletAutostart = NO\r\n"})
    EXPECT_NE(q.out.find(line), std::string::npos) << line;
}

TEST(Export, ReadingChangesNothingOnTheWorkstation) {
  // Also where the NetBEUI over SNA reading would otherwise make an empty TARBO.INI.
  for (bool tarbo : {true, false}) {
    // A new tree for each round, since the second round removes TARBO.INI from its own.
    Tree t;
    if (!tarbo) t.remove("C:\\VELTRO\\TARBO.INI");
    // Taken after the removal, so a TARBO.INI made by an export would show as a difference. The
    // snapshot holds change times too, so a file rewritten with the same bytes is also noticed.
    const auto before = t.snapshot();
    for (const std::string& c : kComponents) {
      testsupport::Outcome o = t.run({"--export", c});
      EXPECT_EQ(o.exit_code, 0) << c << o.err;
      // An export that read nothing would leave the tree unchanged as well; this rules that out.
      EXPECT_NE(o.out, "") << c;
    }
    EXPECT_EQ(t.snapshot(), before) << (tarbo ? "with" : "without") << " TARBO.INI";
  }
}

// Taking away one program file is enough for its component to count as not installed, although its
// configuration is still in the tree.
TEST(Export, AComponentThatIsNotInstalledIsToldAndEndsWithFour) {
  struct Case {
    const char* component;
    const char* program;  // removed from the demo
    const char* says;
  };
  for (const Case& c : {Case{"qlt", "C:\\SOCKSNA\\QXMAP.EXE", "Sockets over SNA is not installed"},
                        Case{"sgw", "C:\\SOCKSNA\\ZIDIZA.EXE", "Sockets over SNA Gateway is not installed"},
                        Case{"sip", "C:\\VELTRO\\DORIRI.EXE", "SNA over TCP/IP is not installed"},
                        Case{"mrv", "C:\\TARBO\\TARBO.EXE", "NetBEUI over SNA is not installed"}}) {
    // Each case starts from the full demo, so that just one program is missing at a time.
    Tree t;
    t.remove(c.program);
    // A file is asked for so that the last check can show that none is left behind.
    testsupport::Outcome o = t.run({"--export", c.component, "C:\\OUT.RSP"});
    EXPECT_EQ(o.exit_code, dv::admin::kExportNotInstalled) << c.component;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(t.get("C:\\OUT.RSP"), "<missing>");
  }
}

// Both components are exported from the same start command, so any difference in the trace lines
// comes from the component asked for.
TEST(Export, GatewayTraceOptionsGoOnlyIntoAGatewayFile) {
  Tree t;
  std::string start = t.get("C:\\SOCKSNA\\QXSTART.CMD");
  std::size_t at = start.find("sessions 30 LOG");
  // Guards the edit below: should the demo's start command change, the test stops here and not
  // with a misleading failure later.
  ASSERT_NE(at, std::string::npos);
  // The 15 characters replaced are exactly "sessions 30 LOG", which puts the three trace options
  // directly after LOG.
  t.put("C:\\SOCKSNA\\QXSTART.CMD", start.replace(at, 15, "sessions 30 LOG TCP GW GW2"));
  testsupport::Outcome sgw = t.run({"--export", "sgw"}), qlt = t.run({"--export", "qlt"});
  const std::string gateway = "QuilletTraceOption = GW\r\nQuilletTraceOption = GW2\r\n";
  // Searched as one text, so the three lines must follow each other in this order.
  EXPECT_NE(sgw.out.find("QuilletTraceOption = TCP\r\n" + gateway), std::string::npos) << sgw.out;
  EXPECT_NE(qlt.out.find("QuilletTraceOption = TCP\r\n"), std::string::npos) << qlt.out;
  // The text has no line end, so it matches GW2 as well as GW.
  EXPECT_EQ(qlt.out.find("QuilletTraceOption = GW"), std::string::npos) << qlt.out;
}

TEST(Export, ValuesAreWrittenInCapitalsAsTheReaderTakesThemAndTold) {
  Tree t;  // the demo's administrator keyword is "Vask"
  testsupport::Outcome m = t.run({"--export", "mrv"});
  EXPECT_EQ(m.exit_code, 0);
  EXPECT_NE(m.out.find("\r\nTarboAdministrator = VASK\r\n"), std::string::npos) << m.out;
  // Compared whole: a value that capitals do not alter must not be reported, and the warning
  // leaves the exit code at 0.
  EXPECT_EQ(m.err, "devadodu: --export: TarboAdministrator: the workstation holds \"Vask\"; the file says \"VASK\", "
                   "as the unattended run reads every value in capitals.\n");
  // The installer's lines are not the reader's: they stay as they are.
  t.put("C:\\CONFIG.SYS", admintest::demo_config({"SET PATH=", "SET SNASUFFIX="},
                                                  "SET PATH=C:\\VELTRO;C:\\SOCKSNA;C:\\tarbo\n"
                                                  "SET SNASUFFIX=sna.Nordwerk.example\n"));
  // One changed CONFIG.SYS serves both runs: the suffix in mixed case is a value and gets
  // capitals, while the lower-case path entry turns up in a FILE line and keeps its spelling.
  testsupport::Outcome s = t.run({"--export", "sip"}), f = t.run({"--export", "mrv"});
  EXPECT_NE(s.out.find("\r\nDevarSNANetname = SNA.NORDWERK.EXAMPLE\r\n"), std::string::npos) << s.out;
  EXPECT_NE(s.err.find("DevarSNANetname: the workstation holds \"sna.Nordwerk.example\""), std::string::npos) << s.err;
  // Fifteen characters of the FILE line, CR LF and the first letter of the next line make 18.
  EXPECT_EQ(f.out.substr(0, 18), "FILE = C:\\tarbo\r\nC") << f.out;
}

TEST(Export, AValueNoResponseFileCanCarryStopsTheExport) {
  Tree t;
  std::string config = t.get("C:\\CONFIG.SYS");
  std::size_t at = config.find("SET SNASUFFIX=SNA.NORDWERK.EXAMPLE");
  ASSERT_NE(at, std::string::npos);
  // "SET SNASUFFIX=SNA." is 18 characters long, so the N of NORDWERK becomes the control character
  // and the setting stays otherwise intact.
  t.put("C:\\CONFIG.SYS", config.replace(at + 18, 1, "\x01"));
  testsupport::Outcome o = t.run({"--export", "sip", "C:\\SIP.RSP"});
  EXPECT_EQ(o.exit_code, dv::admin::kExportFailed);
  // Neither standard output nor the file may receive the part that could have been exported before
  // the bad value.
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("the value of DevarSNANetname read from the workstation holds a control character"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(t.get("C:\\SIP.RSP"), "<missing>");
}

// A component's file that is there but cannot be read: what would be exported in its place
// are defaults, not the workstation's configuration.
struct UnreadCase {
  const char* component;
  std::string file;      // workstation path of the file that cannot be read
  const char* fault;     // KORVO_FAULTS error for reading it, or nullptr: a real lock / its text
  std::string says;      // the line that names it, after "devadodu: --export: "
};

// Each case makes one file unreadable and runs the export twice, to standard output and onto an
// existing file; both must fail with the same line and leave the tree as it was.
TEST(Export, AFileOfTheComponentThatCannotBeReadIsNamedAndNothingIsWritten) {
  const std::string nothing = "; nothing was exported.";
  const std::vector<UnreadCase> cases = {
      {"qlt", "C:\\CONFIG.SYS", "sharing_violation", "C:\\CONFIG.SYS cannot be read (another program is using it)"},
      {"sgw", "C:\\CONFIG.SYS", "access_denied", "C:\\CONFIG.SYS cannot be read (access to it is denied)"},
      {"sip", "C:\\CONFIG.SYS", "other", "C:\\CONFIG.SYS cannot be read (the file system reported an error)"},
      {"qlt", "C:\\SOCKSNA\\QXSTART.CMD", "access_denied",
       "C:\\SOCKSNA\\QXSTART.CMD cannot be read (access to it is denied)"},
      {"sgw", "C:\\KORVO\\DESKTOP.INI", "sharing_violation",
       "C:\\KORVO\\DESKTOP.INI cannot be read (another program is using it)"},
      {"mrv", "C:\\VELTRO\\TARBO.INI", "access_denied", "C:\\VELTRO\\TARBO.INI cannot be read (access to it is denied)"},
      {"mrv", "C:\\ZEKCOM\\PROTOCOL.INI", "other",
       "C:\\ZEKCOM\\PROTOCOL.INI cannot be read (the file system reported an error)"},
      {"mrv", "C:\\ZEKLAN\\ZEKLAN.INI", "sharing_violation",
       "C:\\ZEKLAN\\ZEKLAN.INI cannot be read (another program is using it)"},
      // Held by another program for real, and an INI file that is no valid one.
      {"sip", "C:\\CONFIG.SYS", nullptr, "C:\\CONFIG.SYS cannot be read (another program is using it)"},
      {"mrv", "C:\\VELTRO\\TARBO.INI", nullptr,
       "C:\\VELTRO\\TARBO.INI cannot be read: line 2 is not a valid line of an initialization file"},
  };
  for (const UnreadCase& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " " + c.file);
    Tree t;
    // Put there before the snapshot, so that an export which emptied or replaced it would be found
    // by the final comparison.
    t.put("C:\\CID\\KEEP.RSP", "kept\r\n");
    testsupport::Env env;
    // Lives to the end of the round, so the file stays locked during both runs. Declared after the
    // tree, it is destroyed first, and the lock is gone before the tree is.
    std::optional<testsupport::ForeignLock> lock;
    if (c.fault != nullptr) {
      // The fault is passed in the environment of the launched program, so this process can still
      // read the file for its snapshots.
      env["KORVO_FAULTS"] = "read:" + c.file + ":" + c.fault + ":0";
    } else if (c.file.ends_with(".INI")) {
      t.put(c.file, "[TARBO]\r\n[unclosed\r\n");
    } else {
      // The lock is taken on the host's file, so the workstation path has to be translated first.
      lock.emplace(t.host(c.file));
      ASSERT_TRUE(lock->held());
    }
    const auto before = t.snapshot();
    for (const char* to : {"", "C:\\CID\\KEEP.RSP"}) {
      std::vector<std::string> args = {"--export", c.component};
      // The empty string stands for no FILE at all. Passed on as an argument it would be refused
      // as an empty file name with exit code 2, before anything was read.
      if (*to != '\0') args.push_back(to);
      testsupport::Outcome o = t.run(args, env);
      EXPECT_EQ(o.exit_code, dv::admin::kExportFailed) << o.err;
      EXPECT_EQ(o.out, "");
      EXPECT_NE(o.err.find("devadodu: --export: " + c.says + nothing), std::string::npos) << o.err;
    }
    EXPECT_EQ(t.snapshot(), before) << "nothing is written, the file given keeps what it held";
  }
}

// ---- Where it goes -----------------------------------------------------------------------

TEST(Export, TheFileHoldsWhatStandardOutputGets) {
  Tree t;
  testsupport::ScratchRoot outside("");  // a host directory outside the workstation
  t.put("C:\\CID\\OLD.RSP", "an older export\r\n");
  // What standard output gets is the measure for every destination below, so no expected text has
  // to be kept here.
  const std::string want = t.run({"--export", "mrv"}).out;
  // Without this, empty output and empty files would agree and the test would pass.
  ASSERT_NE(want, "");
  struct Case {
    std::string arg;   // FILE as given
    std::string host;  // where it must land
  };
  // The destinations are an existing file, a bare name, a host path inside the tree and one
  // outside it. The existing file must end up equal to the export, so its old text is replaced and
  // not added to.
  for (const Case& c : {Case{"C:\\CID\\OLD.RSP", t.host("C:\\CID\\OLD.RSP")},
                        Case{"NEW.RSP", t.host("C:\\VELTRO\\NEW.RSP")},  // the current directory
                        Case{t.host("C:\\CID") + "/HOST.RSP", t.host("C:\\CID\\HOST.RSP")},
                        Case{outside.root() + "/MRV.RSP", outside.root() + "/MRV.RSP"}}) {
    testsupport::Outcome o = t.run({"--export", "mrv", c.arg});
    EXPECT_EQ(o.exit_code, 0) << c.arg << o.err;
    // With a file given, nothing may be repeated on standard output.
    EXPECT_EQ(o.out, "") << c.arg;
    // Read by host path, because the last destination has no workstation path in this tree.
    EXPECT_EQ(testsupport::slurp(c.host), want) << c.arg;
  }
}

TEST(Export, AFileThatCannotBeWrittenIsToldAndKeepsWhatItHeld) {
  Tree t;
  t.put("C:\\CID\\KEEP.RSP", "kept\r\n");
  struct Case {
    std::string file;
    testsupport::Env env;
    const char* says;
  };
  // Three different causes: the directory is missing, the name is a directory, and the write
  // itself fails. The last needs an existing file to show that a failed write does not cost its
  // old content.
  for (const Case& c : {Case{"C:\\NOWHERE\\SIP.RSP", {}, "its directory does not exist"},
                        Case{"C:\\CID", {}, "it is a directory"},
                        Case{"C:\\CID\\KEEP.RSP", {{"KORVO_FAULTS", "write:C:\\CID\\KEEP.RSP:disk_full"}},
                             "the disk is full"}}) {
    testsupport::Outcome o = t.run({"--export", "sip", c.file}, c.env);
    EXPECT_EQ(o.exit_code, dv::admin::kExportFailed) << c.file;
    EXPECT_NE(o.err.find("could not be written (" + std::string(c.says) + ")"), std::string::npos) << o.err;
  }
  EXPECT_EQ(t.get("C:\\CID\\KEEP.RSP"), "kept\r\n");
  // The missing directory must not be created on the way to the failure.
  EXPECT_EQ(t.get("C:\\NOWHERE"), "<missing>");
}

// ---- The FILE line ----------------------------------------------------------------------

TEST(ExportFirstPath, TheComponentsDirectoryOrTheKindsDefault) {
  // Three characters for the drive and backslash plus 197 letters.
  const std::string long_path = "C:\\" + std::string(197, 'D');  // 200 characters
  struct Case {
    dv::CidKind kind;
    std::string directory, want;
  };
  // A full path is kept as it stands; an empty one, a bare "C:" and one with a control character
  // give the default of the kind. The two long paths fix the limit: 199 characters are kept, 200
  // are not. The last literal is split because the B after \x01 would otherwise be read as part of
  // the hexadecimal escape.
  for (const Case& c : {Case{dv::CidKind::quillet, "C:\\SOCKSNA", "C:\\SOCKSNA"},
                        Case{dv::CidKind::morvel, "D:\\NET\\TARBO", "D:\\NET\\TARBO"},
                        Case{dv::CidKind::quillet, "", "C:\\TCPIP"}, Case{dv::CidKind::morvel, "C:", "C:\\TARBO"},
                        Case{dv::CidKind::sip, "C:VELTRO", "C:\\VELTRO"},
                        Case{dv::CidKind::sip, long_path, "C:\\VELTRO"},
                        Case{dv::CidKind::sip, long_path.substr(0, 199), long_path.substr(0, 199)},
                        Case{dv::CidKind::morvel, "C:\\TAR\x01" "BO", "C:\\TARBO"}})
    EXPECT_EQ(dv::admin::export_first_path(c.kind, c.directory), c.want) << c.directory;
}

}  // namespace
