// The writer's keyword lines: what each component's record writes reads back into the same
// record, and the lines whose form or condition is easy to get wrong.
#include <gtest/gtest.h>

#include <string>

#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "response/cid_devar.h"
#include "response/cid_morvel.h"
#include "response/cid_quillet.h"
#include "response/cidlines.h"
#include "response/cidread.h"
#include "sip/sippages.h"
#include "sockets/snaini.h"

namespace {

using dv::qlt_config;

const dv::CidTable& table(const char* name) {
  const dv::CidTable* t = dv::find_cid_table(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

// A Sockets over SNA record that sets every line the writer has, in upper case as the reader
// stores every value.
qlt_config full_quillet() {
  qlt_config q;
  q.ip_address = "10.1.1.1";
  q.address_mask = "255.255.255.0";
  q.lu_template = "LUA";
  q.network_name = "NETA";
  q.remote_nodes = {{.ip_network = "10.2.0.0", .address_mask = "255.255.0.0", .network_name = "NETB", .lu_template = "RLU"},
                    {.ip_network = "10.3.0.0", .address_mask = "0XFFFF0000", .network_name = "NETC", .lu_template = "SLU"}};
  q.trace_flags = dv::kTraceLog | dv::TraceFlagValues[0] | dv::TraceFlagValues[11];
  q.log_file = "C:\\TRACE\\QX.LOG";
  q.log_size = 2000000;
  q.sessions = 77;
  q.default_mode = "#BATCH";
  q.modes = {{23, "#INTER"}, {8080, "MODEA"}};
  q.llchain = 'Y';
  q.sendbuf = 4096;
  q.dgtimeout = 120;
  q.autostart = 'Y';
  return q;
}

class CidLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dv::reset_globals();
    dv::reset_qlt_state();
    dv::init_qlt_data();
  }
  void TearDown() override { dv::reset_qlt_state(); }
};

TEST_F(CidLines, QuilletLinesReadBackIntoTheSameRecord) {
  const qlt_config want = full_quillet();
  const std::string text = dv::quillet_cid_lines(want);
  dv::init_qlt_data();
  dv::quillet_cid_begin("C:\\CID\\QLT.RSP");
  dv::cid_apply_text(table("Quillet"), text);
  EXPECT_EQ(*dv::quillet, want) << text;
  for (const auto& n : dv::quillet_notes()) ADD_FAILURE() << dv::quillet_note_text(n);
}

TEST_F(CidLines, QuilletLinesInTheirOrderAndForm) {
  EXPECT_EQ(dv::quillet_cid_lines(full_quillet()),
            "QuilletLocalNode = 10.1.1.1 255.255.255.0 LUA NETA\n"
            "QuilletLogfileName=C:\\TRACE\\QX.LOG\n"
            "QuilletAutostart = YES\n"
            "QuilletRemoteNode = 10.2.0.0 255.255.0.0 RLU NETB\n"
            "QuilletRemoteNode = 10.3.0.0 0XFFFF0000 SLU NETC\n"
            "QuilletLogFileSize = 2000000\n"
            "QuilletMaxSessions = 77\n"
            "QuilletTraceOption = APPC\n"
            "QuilletTraceOption = LOG\n"
            "QuilletTraceOption = TCP\n"
            "QuilletBufferSize = 4096\n"
            "QuilletDatagramTimeout = 120\n"
            "QuilletUseChaining = YES\n"
            "QuilletDefaultMode = #BATCH\n"
            "QuilletPortMode = 23.#INTER\n"
            "QuilletPortMode = 8080.MODEA\n");
}

// The starting record writes only the lines that are always written; the conditions hold
// each other line back.
TEST_F(CidLines, QuilletConditions) {
  qlt_config q;
  EXPECT_EQ(dv::quillet_cid_lines(q), "QuilletAutostart = NO\nQuilletUseChaining = NO\n");

  q = full_quillet();
  q.lu_template.clear();             // one word missing: no local node line
  q.trace_flags = dv::ALL_TRACEFLAG | dv::kTraceLog;  // ALL wins; the log bit is still set
  q.log_size = 1500.9L;              // whole number, truncated
  q.default_mode = "QUILLET";        // the built-in default is not written
  q.remote_nodes.insert(q.remote_nodes.begin() + 1, dv::qlt_node{});  // stops the list
  q.modes.insert(q.modes.begin() + 1, dv::qlt_mode{0, "X"});         // stops the list
  const std::string text = dv::quillet_cid_lines(q);
  EXPECT_EQ(text.find("QuilletLocalNode"), std::string::npos) << text;
  EXPECT_NE(text.find("QuilletTraceOption = ALL\nQuilletBufferSize"), std::string::npos) << text;
  EXPECT_EQ(text.find("QuilletTraceOption = LOG"), std::string::npos) << text;
  EXPECT_NE(text.find("QuilletLogFileSize = 1500\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("QuilletDefaultMode"), std::string::npos) << text;
  EXPECT_EQ(text.find("NETC"), std::string::npos) << text;
  EXPECT_EQ(text.find("8080"), std::string::npos) << text;
  EXPECT_NE(text.find("QuilletPortMode = 23.#INTER\n"), std::string::npos) << text;
}

TEST_F(CidLines, DevarLinesAllWrittenAndReadBack) {
  dv::SipSettings s;
  s.snasuffix = "SNA.EXAMPLE.COM";
  s.critical_ws = "YES";
  s.mptn_well_known_port = "2001";
  s.tcpwait_mins = "16";
  s.connwait_secs = "31";
  s.conn_retry_secs = "301";
  s.unacked_dg_retry_secs = "32";
  s.unsent_dg_retry_secs = "4";
  s.inactivity_timer_secs = "91";
  const std::string text = dv::devar_cid_lines(s);
  EXPECT_EQ(text,
            "DevarSNANetname = SNA.EXAMPLE.COM\nDevarCriticalWS = YES\nDevarMPTNWKPort = 2001\n"
            "DevarTCPWaitMins = 16\nDevarConwaitSecs = 31\nDevarConretrySecs = 301\n"
            "DevarUnackedSecs = 32\nDevarUnsentSecs = 4\nDevarInactTimer = 91\n");
}

dv::Morvel_Data full_morvel() {
  dv::Morvel_Data m;
  m.central_services_lu_name = "NETA.CSLU1";
  m.lan_requester_mode = 2;
  m.adapter = {0, 1, 2, 0};
  m.backup_enabled = 1;
  m.backup_interval = 90;
  m.backup_directory = "C:\\TARBO\\BACKUP";
  m.verification_enabled = 1;
  m.verification_interval = 12;
  m.uncontacted_lu_timeout = 7;
  m.start_automatically = 1;
  m.start_central_services_automatically = 1;
  m.name_server_on_host = 0;
  m.administrator_keyword = "ADMIN1";
  m.mode_name = "#BATCH";
  m.class_of_service = "#CONNECT";
  m.session_limit = 512;
  m.name_server_trace_level = 3;
  m.connect_timeout = 300;
  m.native_netbios_path = "C:\\IBMCOM\\NETBIOS.OS2";
  m.veltro_netbios_path = "C:\\TARBO\\VELTROB.DLL";
  m.data_timeout_disabled = 0;
  m.pacing_window = 12;
  m.ru_size = 2048;
  m.max_datagram_size = 8192;
  m.directory_refresh_interval = 15;
  m.quick_configuration = 1;
  m.native_sessions = 40;
  m.native_ncbs = 60;
  m.native_names = 20;
  m.morvel_sessions = 41;
  m.morvel_ncbs = 61;
  m.morvel_names = 21;
  return m;
}

TEST(CidMorvelLines, ReadBackIntoTheSameRecordOverAnother) {
  const dv::Morvel_Data want = full_morvel();
  const std::string text = dv::morvel_cid_lines(want);
  dv::morvel = dv::Morvel_Data{};
  dv::morvel.mode_name = "#OTHER";
  dv::morvel_cid_begin("C:\\CID\\MRV.RSP");
  dv::cid_apply_text(table("Morvel"), text);
  dv::morvel_cid_finish();
  EXPECT_EQ(dv::morvel, want) << text;
}

TEST(CidMorvelLines, DigitsNumbersAndEmptyTexts) {
  dv::Morvel_Data m = full_morvel();
  m.verification_interval = 0;
  m.uncontacted_lu_timeout = 0;
  m.administrator_keyword.clear();
  m.backup_directory.clear();
  const std::string text = dv::morvel_cid_lines(m);
  EXPECT_NE(text.find("TarboPacingWindow = <\n"), std::string::npos) << text;  // 12 as '0' + 12
  EXPECT_NE(text.find("TarboVerifyInterval = \nTarboUncontactableLUTimeout = \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboAdministrator"), std::string::npos) << text;
  EXPECT_EQ(text.find("TarboBackupDir"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("TarboLUName = NETA.CSLU1\nTarboLANRequester = 2\nTarboAdapter0 = 0\n", 0), 0u) << text;
  EXPECT_NE(text.find("TarboQuickConfiguration = 1\nTarboNativeSessions = 40\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 22), "TarboMORVELNames = 21\n");
}

}  // namespace
