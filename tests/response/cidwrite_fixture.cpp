/*
 * Supplies the sample data and the common setup for tests of the response-file writer. The
 * builders return filled settings for three configurations, and CidWriteTest::SetUp puts them into
 * the program's globals, where the code under test finds them. Tests get their page choices from
 * page_for, and can compare output with stored files through golden and crlf. Since the globals
 * are shared, the program state is reset both before and after each test.
 */
#include "response/cidwrite_fixture.h"

#include "notebook/globals.h"
#include "platform/window/window.h"
#include "shell/sections.h"
#include "support/workstation.h"

namespace cidtest {

// The name is the tag plus the action letter, so a tag "ABC" with 'I' gives "ABCI". 'I' and 'U'
// set the five switches to opposite values, so between them each switch is seen on and off. 'R'
// leaves the initial values of CidPageData, and any other letter turns all five off.
dv::CidPageData page_for(const KindCase& k, char action) {
  dv::CidPageData p;
  p.name = std::string(k.tag) + action;
  p.action = action;
  p.first_path = k.first_path;
  p.second_path = k.second_path;
  switch (action) {
    case 'I':
      p.update_config = true, p.overwrite = false, p.save_backup = true, p.delete_backup = false, p.ignore_prereq = true;
      break;
    case 'U':
      p.update_config = false, p.overwrite = true, p.save_backup = false, p.delete_backup = true, p.ignore_prereq = false;
      break;
    case 'R':
      break;  // all Yes, as the page starts
    default:
      p.update_config = p.overwrite = p.save_backup = p.delete_backup = p.ignore_prereq = false;
      break;
  }
  return p;
}

dv::qlt_config full_quillet() {
  dv::qlt_config q;
  q.ip_address = "10.67.12.5";
  q.address_mask = "255.255.255.0";
  q.lu_template = "QXH3";
  q.network_name = "NORDNET";
  // The two nodes write their masks in different notations, dotted and hexadecimal, so both forms
  // pass through the writer.
  q.remote_nodes = {
      {.ip_network = "10.68.4.0", .address_mask = "255.255.255.0", .network_name = "NORDNET", .lu_template = "QXLB"},
      {.ip_network = "10.70.0.0", .address_mask = "0XFFFF0000", .network_name = "NORDLAB", .lu_template = "QXLA"}};
  q.trace_flags = dv::kTraceLog | dv::TraceFlagValues[0] | dv::TraceFlagValues[11];
  q.log_file = "C:\\SOCKSNA\\QUILLET.LOG";
  q.log_size = 200000;
  q.sessions = 30;
  q.default_mode = "#INTER";
  q.modes = {{21, "#BATCH"}, {23, "#INTER"}};
  q.llchain = 'Y';
  q.sendbuf = 4096;
  q.dgtimeout = 120;
  q.autostart = 'Y';
  return q;
}

// The timer values differ from the defaults, so a default written by mistake is noticed.
dv::SipSettings full_sip() {
  dv::SipSettings s;
  s.snasuffix = "SNA.NORD.EXAMPLE";
  s.critical_ws = "YES";
  s.mptn_well_known_port = "2001";
  s.tcpwait_mins = "20";
  s.connwait_secs = "45";
  s.conn_retry_secs = "600";
  s.unacked_dg_retry_secs = "25";
  s.unsent_dg_retry_secs = "5";
  s.inactivity_timer_secs = "120";
  return s;
}

dv::Morvel_Data full_morvel() {
  dv::Morvel_Data m;
  m.central_services_lu_name = "NORDNET.CSLU";
  m.lan_requester_mode = dv::kLanLocalAndSna;
  // Four slots use all three assignments, with the first one repeated at the end.
  m.adapter = {dv::kAssignMorvel, dv::kAssignNative, dv::kAssignNeither, dv::kAssignMorvel};
  m.backup_enabled = 1;
  m.backup_interval = 60;
  m.backup_directory = "C:\\TARBO\\BACKUP";
  m.verification_enabled = 1;
  m.verification_interval = 24;
  m.uncontacted_lu_timeout = 30;
  m.start_automatically = 1;
  m.start_central_services_automatically = 0;
  m.name_server_on_host = 1;
  m.administrator_keyword = "VASK";
  m.mode_name = "#INTER";
  m.class_of_service = "#CONNECT";
  m.session_limit = 32;
  m.name_server_trace_level = 3;
  m.connect_timeout = 120;
  m.native_netbios_path = "C:\\ZEKLAN\\NETBIOS.DLL";
  m.veltro_netbios_path = "C:\\TARBO\\VELTROB.DLL";
  m.data_timeout_disabled = 1;
  m.pacing_window = 12;
  m.ru_size = 1024;
  m.max_datagram_size = 512;
  m.directory_refresh_interval = 15;
  m.quick_configuration = 1;
  // These six counts are all different, so a swap between the native and morvel groups, or within
  // one, changes the output.
  m.native_sessions = 40, m.native_ncbs = 80, m.native_names = 20;
  m.morvel_sessions = 16, m.morvel_ncbs = 32, m.morvel_names = 8;
  return m;
}

// Expects bare line feeds: "a\nb" becomes "a\r\nb", but text that already has "\r\n" would end up
// with two carriage returns.
std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Reads from the source tree on the host, not from the emulated drives, so the result does not
// depend on the test's working directory.
std::string golden(const std::string& relative) {
  return testsupport::slurp(std::string(DEVADODU_SOURCE_DIR) + "/tests/data/cid/" + relative);
}

void CidWriteTest::SetUp() {
  WorkstationTest::SetUp();
  dv::shell::reset_program_state();
  ws().make_dir("C:\\VELTRO\\BIN");
  ws().make_dir("C:\\KORVO");
  dv::quillet_bin_directory = "c:\\Veltro\\Bin";
  // Must come before the assignment below, which writes through dv::quillet. The reset has to
  // precede both, or it could discard the sample data.
  dv::init_qlt_data();
  *dv::quillet = full_quillet();
  dv::sip_data = full_sip();
  dv::morvel = full_morvel();
  // Every box of a test is answered by the test; none waits for a user.
  win::script_answers({});
}

// Program state is cleared first, while the workstation still exists.
void CidWriteTest::TearDown() {
  dv::shell::reset_program_state();
  WorkstationTest::TearDown();
}

// One "title: text" line per box in the order of the log, and an empty string if none was shown,
// so a test can check for silence with a single comparison.
std::string CidWriteTest::boxes() const {
  std::string all;
  for (const win::ShownBox& b : win::message_box_log()) all += b.title + ": " + b.text + "\n";
  return all;
}

}  // namespace cidtest
