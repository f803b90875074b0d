// The export carries a workstation's configuration to another: exported from workstation A,
// run unattended on a fresh workstation B, exported from B it gives the same file, and B's
// files carry what A's carry — for every component, over several workstations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "admin/admin_fixture.h"
#include "text/ascii.h"

namespace {

using admintest::crlf;
using admintest::demo_config;
using admintest::Edit;
using admintest::Tree;
using dv::admin::ExportComponent;

// ---- Workstations ----------------------------------------------------------------------

const char* kDesktop = "C:\\KORVO\\DESKTOP.INI";
const char* kTarbo = "C:\\VELTRO\\TARBO.INI";
// Where the demo keeps the Sockets over SNA programs, and the program's own directory, where a
// Gateway installed beside this program keeps them.
const std::string kSockets = "C:\\SOCKSNA";
const std::string kHome = "C:\\VELTRO";

std::string start_path(const std::string& dir) { return dir + "\\QXSTART.CMD"; }

std::string start_file(const std::string& start_line, const std::string& local_map, const std::string& remote_maps,
                       const std::string& local_lines) {
  return crlf("@REM Sockets over SNA startup file\n\n@REM First, start the Quillet program.\n\n" + start_line +
              "\n\n@REM Next, tell Sockets over SNA how to map IP addresses to LU names.\n"
              "@REM Wait for Sockets over SNA to get set up before continuing.\n" +
              local_map + "\n\n" + remote_maps + "\n@REM Use IFCONFIG to define the local address\n" + local_lines);
}

const std::string kGatewayStartup = crlf(
    "[<VLGWSTART>]\nClass=DKProgram\nTitle=Start Veltro Sockets Gateway\nLocation=<DK_START>\n"
    "Setup=EXENAME=C:\\SOCKSNA\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLGWSTART>;NOAUTOCLOSE=NO;"
    "STARTUPDIR=C:\\SOCKSNA;ICONFILE=C:\\SOCKSNA\\VELTRO.ICO\n");

// The start file `text` in `dir`; in the program's directory the Gateway's program moves there
// too, and the demo's start file goes.
std::vector<Edit> quillet_in(const std::string& dir, std::optional<std::string> text) {
  std::vector<Edit> e = {{start_path(kSockets), std::nullopt}, {start_path(dir), std::move(text)}};
  if (dir == kHome) {
    e.push_back({kSockets + "\\ZIDIZA.EXE", std::nullopt});
    e.push_back({kHome + "\\ZIDIZA.EXE", "placeholder\r\n"});
  }
  return e;
}

// Sockets over SNA with no start file and no mode statements: as installed, not configured.
std::vector<Edit> quillet_fresh(const std::string& dir) {
  std::vector<Edit> e = quillet_in(dir, std::nullopt);
  e.push_back({"C:\\CONFIG.SYS", demo_config({"SET QXMODE"})});
  return e;
}

// The demo's configuration, its start file in `dir`.
std::vector<Edit> quillet_demo(const std::string& dir) {
  return quillet_in(dir, testsupport::slurp(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation/C/SOCKSNA/QXSTART.CMD"));
}

// One remote node, chaining, other buffer and timeout, two trace options, no modes, and the
// start-up folder object (automatic start).
std::vector<Edit> quillet_tuned(const std::string& dir) {
  std::vector<Edit> e =
      quillet_in(dir, start_file("start quillet sessions 64 sendbuf 16384 dgtimeout 300 llchain APPC TCP",
                                 "qxmap -w add 192.168.0.0 255.255.0.0 NETX LUX1",
                                 "qxmap add 172.16.0.0 255.240.0.0 NETY LUY\n",
                                 "ifconfig sna0 192.168.7.20 netmask 255.255.0.0\nroute add 172.16.0.0 192.168.7.20 0\n"));
  e.push_back({"C:\\CONFIG.SYS", demo_config({"SET QXMODE"})});
  e.push_back({kDesktop, kGatewayStartup});
  return e;
}

// Hexadecimal masks, a log file, the Gateway's trace options, three remote nodes and four modes.
std::vector<Edit> quillet_gateway(const std::string& dir) {
  std::vector<Edit> e = quillet_in(
      dir, start_file("start quillet log -f C:\\LOGS\\QX.LOG logfile 5000000 sessions 12 LOG TIMO GW GW2",
                      "qxmap -w add 10.1.0.0 0XFFFF0000 CORE LUC",
                      "qxmap add 10.2.0.0 255.255.0.0 CORE LUD\nqxmap add 10.3.0.0 255.255.0.0 EDGE LUE\n"
                      "qxmap add 10.4.0.0 0XFFFF0000 EDGE LUF\n",
                      "ifconfig sna0 10.1.4.9 netmask 0XFFFF0000\nroute add 10.2.0.0 10.1.4.9 0\n"
                      "route add 10.3.0.0 10.1.4.9 0\nroute add 10.4.0.0 10.1.4.9 0\n"));
  e.push_back({"C:\\CONFIG.SYS", demo_config({"SET QXMODE"}, "SET QXMODE_DEFAULT=#BATCH\nSET QXMODE80=#INTER\n"
                                                              "SET QXMODE443=MODEA\nSET QXMODE8080=#BATCH\n")});
  return e;
}

// The default mode the component uses anyway, named in CONFIG.SYS (in small letters), and a
// port mode.
std::vector<Edit> quillet_named_default(const std::string& dir) {
  std::vector<Edit> e = quillet_demo(dir);
  e.push_back({"C:\\CONFIG.SYS", demo_config({"SET QXMODE"}, "set qxmode_default=quillet\nSET QXMODE21=#BATCH\n")});
  return e;
}

const std::vector<std::string> kSipStatements = {
    "SET SNASUFFIX=",     "SET CRITICAL_WS=",           "SET CONNWAIT_SECS=",          "SET CONN_RETRY_SECS=",
    "SET MPTN_WELL_KNOWN_PORT=", "SET TCPWAIT_MINS=", "SET UNACKED_DG_RETRY_SECS=", "SET UNSENT_DG_RETRY_SECS=",
    "SET INACTIVITY_TIMER_SECS="};

// SNA over TCP/IP without a statement: every setting at its default.
std::vector<Edit> sip_fresh() { return {{"C:\\CONFIG.SYS", demo_config(kSipStatements)}}; }

std::vector<Edit> sip_all_nine() {
  return {{"C:\\CONFIG.SYS",
           demo_config(kSipStatements,
                       "SET SNASUFFIX=LAB.EXAMPLE.ORG\nSET CRITICAL_WS=YES\nSET CONNWAIT_SECS=60\n"
                       "SET CONN_RETRY_SECS=120\nSET MPTN_WELL_KNOWN_PORT=2050\nSET TCPWAIT_MINS=3\n"
                       "SET UNACKED_DG_RETRY_SECS=15\nSET UNSENT_DG_RETRY_SECS=5\nSET INACTIVITY_TIMER_SECS=600\n")}};
}

std::string tarbo(const std::string& keys) { return crlf("; NetBEUI over SNA settings\n[TARBO]\n" + keys); }

// NetBEUI over SNA installed, never configured: no TARBO.INI.
std::vector<Edit> morvel_fresh() { return {{kTarbo, std::nullopt}}; }

std::vector<Edit> morvel_branch() {
  return {{kTarbo, tarbo("ConnectTimeout=300\nNativeNetBIOS=C:\\ZEKCOM\\DLL\\TRNNETB.DLL\n"
                         "VeltroNetBIOS=C:\\VELTRO\\VELTROB.DLL\nNameServerTraceLevel=3\nModeName=#BATCH\n"
                         "ClassOfService=#BATCHSC\nSessionLimit=256\nRUSize=2048\nPacingWindow=12\n"
                         "MaxDatagramSize=8192\nDataTimeoutDisabled=No\nAdministrator=BRANCH\n"
                         "CentralServicesBackupEnabled=No\nCentralServicesBackupDirectory=C:\\CSBACK\n"
                         "CentralServicesBackupInterval=240\nVerificationEnabled=No\nVerificationInterval=48\n"
                         "UncontactedLUTimeout=10\nDirectoryRefreshInterval=30\nManagerLUName=NORDNET.CSLU09\n"
                         "StartNetBEUIOverSNAAutomatically=Yes\nNameServerOnHost=Yes\nVeltroAdapters=1\n")}};
}

// The longest values the fields hold: a log file name of 263 characters, paths of 259.
std::string longest_path(std::size_t n, char letter) {
  std::string p = "C:\\";
  while (p.size() < n) p += p.size() % 9 == 0 ? '\\' : letter;
  return p;
}

std::vector<Edit> quillet_longest(const std::string& dir) {
  std::vector<Edit> e = quillet_in(
      dir, start_file("start quillet log -f " + longest_path(263, 'L') + " sessions 12 LOG TCP",
                      "qxmap -w add 10.1.0.0 255.255.0.0 CORE LUC", "",
                      "ifconfig sna0 10.1.4.9 netmask 255.255.0.0\n"));
  e.push_back({"C:\\CONFIG.SYS", demo_config({"SET QXMODE"})});
  return e;
}

std::vector<Edit> morvel_longest() {
  // The NetBEUI over SNA library path is the one SUNDOFILEDIR gives, whatever the export says.
  return {{kTarbo, tarbo("NativeNetBIOS=" + longest_path(259, 'N') + "\nVeltroNetBIOS=C:\\VELTRO\\VELTROB.DLL\n" +
                         "CentralServicesBackupDirectory=" + longest_path(259, 'B') +
                         "\nManagerLUName=NORDNET.CSLU03\nStartNetBEUIOverSNAAutomatically=Yes\nVeltroAdapters=1\n")}};
}

std::vector<Edit> morvel_sparse() { return {{kTarbo, tarbo("ManagerLUName=NORDNET.CSLU03\nStartNetBEUIOverSNAAutomatically=Yes\nVeltroAdapters=1\n")}}; }

// ---- What the component's files carry ------------------------------------------------------

std::string normalized(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (ascii::is_space(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += ascii::upper(c);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The lines of a text that start with `prefix` (case ignored), normalised, in order.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = ascii::take_line(rest);
    std::string n = normalized(line);
    if (!n.empty() && ascii::starts_with_ignoring_case(n, prefix)) out.push_back(n);
  }
  return out;
}

// The commands of the start file (comments and blank lines are the writer's own), the mode
// statements and the start-up folder object. Each tree's start file is where its export read it.
void same_quillet_files(const Tree& a, const std::string& start_a, const Tree& b, const std::string& start_b) {
  auto commands = [](const Tree& t, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& l : lines_starting(t.get(start), ""))
      if (l.rfind("@REM", 0) != 0) out.push_back(l);
    return out;
  };
  EXPECT_NE(commands(a, start_a), std::vector<std::string>{"<MISSING>"}) << start_a;
  EXPECT_EQ(commands(b, start_b), commands(a, start_a));
  auto modes = [](const Tree& t) {
    std::vector<std::string> m = lines_starting(t.get("C:\\CONFIG.SYS"), "SET QXMODE");
    std::sort(m.begin(), m.end());
    return m;
  };
  EXPECT_EQ(modes(b), modes(a));
  auto startup = [](const Tree& t) { return t.get(kDesktop).find("[<VLGWSTART>]") != std::string::npos; };
  EXPECT_EQ(startup(b), startup(a));
}

// Every statement A has, B has with the same value; B has all nine.
void same_sip_statements(const Tree& a, const Tree& b) {
  const std::string ca = a.get("C:\\CONFIG.SYS"), cb = b.get("C:\\CONFIG.SYS");
  for (const std::string& st : kSipStatements) {
    std::vector<std::string> in_a = lines_starting(ca, st), in_b = lines_starting(cb, st);
    ASSERT_EQ(in_b.size(), 1u) << st;
    if (!in_a.empty()) {
      EXPECT_EQ(in_b, in_a) << st;
    }
  }
}

// Every key of A's TARBO.INI, B has with the same value.
void same_tarbo_keys(const Tree& a, const Tree& b) {
  auto keys = [](const Tree& t) {
    std::map<std::string, std::string> m;
    std::string text = t.get(kTarbo);
    std::string_view rest = text;
    while (!rest.empty()) {
      std::string_view line = ascii::take_line(rest);
      std::size_t eq = line.find('=');
      if (eq != std::string_view::npos && line.front() != ';') m[std::string(line.substr(0, eq))] = line.substr(eq + 1);
    }
    return m;
  };
  std::map<std::string, std::string> ka = keys(a), kb = keys(b);
  ASSERT_FALSE(ka.empty());
  // Texts come back in capitals (the demo's administrator keyword "Vask"); "Yes" and "No" are
  // the writer's and stay as they are.
  for (const auto& [k, v] : ka) {
    std::string want = v == "Yes" || v == "No" ? v : ascii::upper(v);
    EXPECT_EQ(kb.count(k) ? kb[k] : "<missing>", want) << k;
  }
}

// The record as a response file carries it: every text in capitals.
dv::Morvel_Data in_capitals(dv::Morvel_Data m) {
  for (std::string* t : {&m.central_services_lu_name, &m.backup_directory, &m.administrator_keyword, &m.mode_name,
                         &m.class_of_service, &m.native_netbios_path, &m.veltro_netbios_path})
    *t = ascii::upper(*t);
  return m;
}

// ---- The property ----------------------------------------------------------------------

struct Case {
  const char* name;
  ExportComponent component;
  std::function<std::vector<Edit>()> a, b;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Edit> none() { return {}; }
template <std::vector<Edit> (*F)(const std::string&)>
std::vector<Edit> in_sockets() { return F(kSockets); }
template <std::vector<Edit> (*F)(const std::string&)>
std::vector<Edit> at_home() { return F(kHome); }

class ExportRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(ExportRoundTrip, RunOnAnotherWorkstationGivesItTheSameConfiguration) {
  const Case& c = GetParam();
  const dv::admin::ExportRow& row = dv::admin::export_row(c.component);
  Tree a(c.a()), b(c.b());

  testsupport::Outcome ea = a.run({"--export", row.name});
  ASSERT_EQ(ea.exit_code, 0) << ea.err;
  // Nothing is told but values held in small letters (the demo's "Vask").
  for (std::string_view rest = ea.err; !rest.empty();)
    EXPECT_TRUE(ascii::take_line(rest).ends_with("as the unattended run reads every value in capitals.")) << ea.err;
  b.put("C:\\CID\\FROM_A.RSP", ea.out);
  testsupport::Outcome run = b.run({row.unattended, "C:\\CID\\FROM_A.RSP"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "") << "the unattended run took every value of the export";

  testsupport::Outcome eb = b.run({"--export", row.name});
  ASSERT_EQ(eb.exit_code, 0) << eb.err;
  EXPECT_EQ(eb.out, ea.out);

  // The records the two workstations' files give are the same, fields the response file
  // does not name included.
  admintest::Reading ra = admintest::read_in_process(a, c.component);
  admintest::Reading rb = admintest::read_in_process(b, c.component);
  EXPECT_EQ(ra.result.text, ea.out) << "the program and this process read the same";
  switch (c.component) {
    case ExportComponent::qlt:
    case ExportComponent::sgw:
      EXPECT_TRUE(ra.qlt == rb.qlt);
      same_quillet_files(a, ra.result.start_file, b, rb.result.start_file);
      break;
    case ExportComponent::sip:
      for (const auto& st : dv::sip_statements())
        EXPECT_EQ(dv::sip_field(rb.sip, st.var), dv::sip_field(ra.sip, st.var)) << st.name;
      same_sip_statements(a, b);
      break;
    case ExportComponent::mrv:
      EXPECT_TRUE(in_capitals(ra.mrv) == rb.mrv);
      same_tarbo_keys(a, b);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, ExportRoundTrip,
    ::testing::Values(Case{"QltDemoToFresh", ExportComponent::qlt, none, in_sockets<quillet_fresh>},
                      Case{"QltTunedToFresh", ExportComponent::qlt, in_sockets<quillet_tuned>, in_sockets<quillet_fresh>},
                      Case{"QltDemoToTuned", ExportComponent::qlt, none, in_sockets<quillet_tuned>},
                      Case{"QltTunedAtHomeToFresh", ExportComponent::qlt, at_home<quillet_tuned>, at_home<quillet_fresh>},
                      Case{"QltNamedDefaultModeToDemo", ExportComponent::qlt, in_sockets<quillet_named_default>, none},
                      Case{"SgwNamedDefaultModeToFresh", ExportComponent::sgw, in_sockets<quillet_named_default>,
                           in_sockets<quillet_fresh>},
                      // "/XCIDSGW" writes into the program's directory, and B's export reads the start
                      // file its start objects run; also where the Gateway is installed there.
                      Case{"SgwDemoToFresh", ExportComponent::sgw, none, in_sockets<quillet_fresh>},
                      Case{"SgwGatewayToDemo", ExportComponent::sgw, in_sockets<quillet_gateway>, none},
                      Case{"SgwAtHomeDemoToFresh", ExportComponent::sgw, at_home<quillet_demo>, at_home<quillet_fresh>},
                      Case{"SgwAtHomeGatewayToFresh", ExportComponent::sgw, at_home<quillet_gateway>,
                           at_home<quillet_fresh>},
                      Case{"SgwAtHomeTunedToGateway", ExportComponent::sgw, at_home<quillet_tuned>,
                           at_home<quillet_gateway>},
                      Case{"QltLongestToFresh", ExportComponent::qlt, in_sockets<quillet_longest>,
                           in_sockets<quillet_fresh>},
                      Case{"SipDemoToFresh", ExportComponent::sip, none, sip_fresh},
                      Case{"SipAllNineToFresh", ExportComponent::sip, sip_all_nine, sip_fresh},
                      Case{"SipDefaultsToAllNine", ExportComponent::sip, sip_fresh, sip_all_nine},
                      Case{"MrvDemoToFresh", ExportComponent::mrv, none, morvel_fresh},
                      Case{"MrvBranchToFresh", ExportComponent::mrv, morvel_branch, morvel_fresh},
                      Case{"MrvBranchToSparse", ExportComponent::mrv, morvel_branch, morvel_sparse},
                      Case{"MrvSparseToFresh", ExportComponent::mrv, morvel_sparse, morvel_fresh},
                      Case{"MrvLongestToFresh", ExportComponent::mrv, morvel_longest, morvel_fresh}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
