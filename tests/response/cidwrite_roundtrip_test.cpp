// A configuration carried by a response file arrives whole: each component's configuration is
// entered in a response-file run on one copy of the demo workstation and written as a
// response file; the program, run unattended with that file on a fresh copy, leaves the same
// files as saving the same configuration interactively on another fresh copy, and the file
// reads back into the same record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "netbeui/mrvdata.h"
#include "netbeui/mrvfields.h"
#include "notebook/component.h"
#include "notebook/globals.h"
#include "platform/window/window.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvcid.h"
#include "sockets/snacid.h"
#include "response/cidread.h"
#include "response/cidwrite.h"
#include "response/cidwrite_fixture.h"
#include "shell/devadodu.h"
#include "shell/sections.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"
#include "support/program.h"
#include "support/workstation.h"
#include "response/cidpage.h"

namespace cidtest {
namespace {

namespace fs = std::filesystem;

// A fresh copy of the demo workstation.
class Demo {
 public:
  Demo() { ws_.copy_from(std::string(DEVADODU_SOURCE_DIR) + "/examples/workstation"); }
  testsupport::ScratchRoot& ws() { return ws_; }
  // Makes it the workstation of this process.
  void enter(const char* program = nullptr) {
    if (program != nullptr) setenv("KORVO_PROGRAM", program, 1);
    ASSERT_TRUE(ws_.start());
    unsetenv("KORVO_PROGRAM");
  }
  // Every file below the root with its bytes, and every directory, but `leave_out`.
  std::map<std::string, std::string> files(const std::string& leave_out = "") const {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(ws_.root())) {
      const std::string rel = fs::relative(e.path(), ws_.root()).string();
      if (rel == leave_out) continue;
      all[rel] = e.is_regular_file() ? testsupport::slurp(e.path().string()) : std::string("<directory>");
    }
    return all;
  }

 private:
  testsupport::ScratchRoot ws_{""};
};

// The controller's set-up for `args` without its windows: the installed checks, the models as
// that run builds them, and for each section the run covers what it does before its pages.
void set_up_run(const std::vector<std::string>& args) {
  dv::shell::reset_program_state();
  dv::notebook::components() = dv::shell::default_components();
  ASSERT_EQ(dv::scan_command_line(args), dv::ScanResult::ok);
  auto& list = dv::notebook::components();
  for (auto& c : list)
    if (c.general_info) c.general_info();
  for (auto& c : list)
    if (c.model_first && c.model_setup) c.model_setup();
  for (auto& c : list) {
    if (!c.model_first && c.model_setup) c.model_setup();
    if (dv::section_pages_wanted(c) && c.before_pages) c.before_pages();
  }
  dv::SNA_any_change = dv::SIP_any_change = dv::CID_any_change = false;
}

dv::notebook::Component& section(const char* name) {
  for (auto& c : dv::notebook::components())
    if (std::string(c.name) == name) return c;
  ADD_FAILURE() << "no section " << name;
  return dv::notebook::components().front();
}

// The NetBEUI over SNA pages edit the configuration read from the workstation; typed texts
// come upper case, as the pages' filters make them.
void edit_morvel(dv::Morvel_Data& m) {
  m.administrator_keyword = "ADMIN";
  m.mode_name = "#BATCH";
  m.class_of_service = "#CONNECT";
  m.start_automatically = 0;
  m.session_limit = 512;
  m.pacing_window = 12;
  m.backup_interval = 90;
  m.verification_interval = 12;
  m.ru_size = 2048;
  m.connect_timeout = 300;
}

struct Trip {
  const char* name;
  CidKind kind;
  const char* create;      // the switch of the run that creates the response file
  const char* configure;   // the switch of the interactive run that configures the component
  const char* unattended;  // the switch that reads it
  const char* section;
  const char* reader;      // the keyword table the unattended run reads it with
  void (*enter)();         // what the user enters on the pages
  void (*save)();          // the section's save in an interactive run
  // Its answers to the save's questions, and the boxes the save shows (none but those).
  std::vector<win::Answer> answers;
  std::vector<std::string> boxes;
  const char* unattended_err;  // what the unattended run says
  bool (*same_record)(std::string* why);  // the record the response file reads back into
  const char* program = nullptr;          // the program's path when not C:\VELTRO\DEVADODU.EXE
};
void PrintTo(const Trip& t, std::ostream* os) { *os << t.name; }

void enter_quillet() {
  *dv::quillet = full_quillet();
  dv::SNA_any_change = true;
}
void enter_sip() {
  *dv::sip_data = full_sip();
  dv::SIP_any_change = true;
}
void enter_morvel() { edit_morvel(dv::morvel); }

bool quillet_read_back(std::string* why) {
  if (*dv::quillet == full_quillet()) return true;
  *why = "the Sockets over SNA record differs";
  return false;
}
bool sip_read_back(std::string* why) {
  const dv::SipSettings want = full_sip();
  for (const dv::SipField& row : dv::sip_fields())
    if (row.get(*dv::sip_data) != row.get(want)) {
      *why = std::string(row.keyword) + " reads back as " + row.get(*dv::sip_data);
      return false;
    }
  return true;
}
// What the workstation had, with the pages' edits.
dv::Morvel_Data entered_morvel;
bool morvel_read_back(std::string* why) {
  for (const dv::MrvField& row : dv::mrv_fields())
    if (row.get(dv::morvel) != row.get(entered_morvel)) {
      *why = std::string(row.keyword) + " reads back as " + row.get(dv::morvel) + ", not " + row.get(entered_morvel);
      return false;
    }
  return dv::morvel == entered_morvel || (*why = "a NetBEUI over SNA field differs", false);
}

void run_end_of_run(const char* name) { section(name).end_of_run(); }
void save_quillet() { run_end_of_run("Sockets over SNA"); }
void save_sip() { run_end_of_run("SNA over TCP/IP"); }
void save_morvel() {
  auto& c = section("NetBEUI over SNA");
  c.close_request();
  ASSERT_TRUE(dv::MRV_any_change);
  ASSERT_TRUE(c.save_step());
}

const std::vector<std::string> kNoBoxes;
// The save asks whether the system files may be changed (yes: as the unattended run does),
// tells when NetBEUI over SNA must start before the LAN requester logs on (the unattended run
// tells it too), and to restart.
constexpr const char* kStartFirst =
    "NetBEUI over SNA must be started before you can logon to any domains.  Otherwise, LAN Requester will think "
    "your network is not functioning.  See the Quick Help for more information.";
const std::vector<std::string> kMorvelBoxes{
    "Changes need to be made to your initialization files.  If they are not updated, NetBEUI over SNA will not "
    "run. The Quick Help has a list of the backups. Do you want these files updated automatically?",
    kStartFirst,
    "You will need to reboot for your configuration changes to take effect.  If you reconfigure with QUORL, be sure "
    "to rerun this configuration to make sure NetBEUI over SNA is configured correctly."};

const std::string kMorvelErr = std::string("Veltro NetBEUI over SNA Configuration: ") + kStartFirst + " [OK] -> OK\n";

// The unattended Gateway run finds no Gateway directory of its own (its switch answers the
// Gateway check without a search) and writes the start file into the program's directory,
// where the interactive run finds the Sockets over SNA programs by their search; with the
// program installed beside the Gateway both write there.
const Trip kTrips[] = {
    {"SocketsOverSna", CidKind::quillet, "/CIDQLT", "/QLT", "/XCIDQLT", "Sockets over SNA", "Quillet", enter_quillet,
     save_quillet, {}, kNoBoxes, "", quillet_read_back},
    {"Gateway", CidKind::gateway, "/CIDSGW", "/SGW", "/XCIDSGW", "Sockets over SNA", "SnaGateway", enter_quillet,
     save_quillet, {}, kNoBoxes, "", quillet_read_back, "C:\\SOCKSNA\\DEVADODU.EXE"},
    {"AppcOverTcpip", CidKind::appc, "/CIDSIPV1", "/SIP", "/XCIDSIP", "SNA over TCP/IP", "Devar", enter_sip, save_sip,
     {}, kNoBoxes, "", sip_read_back},
    {"SnaOverTcpip", CidKind::sip, "/CIDSIPV2", "/SIP", "/XCIDSIP", "SNA over TCP/IP", "Devar", enter_sip, save_sip,
     {}, kNoBoxes, "", sip_read_back},
    {"NetbeuiOverSna", CidKind::morvel, "/CIDMRV", "/MRV", "/XCIDMRV", "NetBEUI over SNA", "Morvel", enter_morvel,
     save_morvel, {win::answer_yes, win::answer_ok, win::answer_ok}, kMorvelBoxes, kMorvelErr.c_str(), morvel_read_back},
};

class CidRoundTrip : public ::testing::TestWithParam<Trip> {
 protected:
  void TearDown() override {
    dv::shell::reset_program_state();
    win::script_answers({});
  }
};

TEST_P(CidRoundTrip, TheUnattendedRunGivesWhatTheInteractiveSaveGives) {
  const Trip& t = GetParam();
  win::clear_message_box_log();

  // The administrator's workstation: the response file, with the configuration as entered.
  Demo admin;
  admin.enter(t.program);
  set_up_run({t.create});
  t.enter();
  entered_morvel = dv::morvel;
  dv::CidPageData page = page_for(kKinds[static_cast<int>(t.kind)], 'I');
  page.name = "TRIP";
  ASSERT_TRUE(dv::write_cid_files(win::kDesktop, page, t.kind));
  const std::string rsp_path = dv::cid_output_directory() + "TRIP.RSP";
  const std::string rsp = admin.ws().get(rsp_path).value_or("<missing>");
  ASSERT_NE(rsp, "<missing>") << rsp_path;

  // The same configuration saved interactively on a workstation of its own, in the run that
  // configures the component (its pages asked for, as the unattended run asks for them).
  Demo by_hand;
  by_hand.enter(t.program);
  set_up_run({t.configure});
  t.enter();
  win::clear_message_box_log();
  win::script_answers(t.answers);
  t.save();
  std::vector<std::string> shown;
  for (const win::ShownBox& b : win::message_box_log()) shown.push_back(b.text);
  EXPECT_EQ(shown, t.boxes);

  // The response file run unattended on a fresh one.
  Demo unattended;
  unattended.ws().put("C:\\CID\\TRIP.RSP", rsp);
  testsupport::Launch l;
  l.args = {t.unattended, "C:\\CID\\TRIP.RSP"};
  l.env = {{"KORVO_ROOT", unattended.ws().root()}};
  if (t.program != nullptr) l.env["KORVO_PROGRAM"] = t.program;
  l.clean_env = true;
  testsupport::Outcome o = testsupport::run(l);
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.err, t.unattended_err);

  const auto want = by_hand.files(), got = unattended.files("C/CID/TRIP.RSP");
  for (const auto& [path, bytes] : want) {
    auto it = got.find(path);
    if (it == got.end())
      ADD_FAILURE() << path << " is missing after the unattended run";
    else
      EXPECT_EQ(it->second, bytes) << path;
  }
  // The program's run journal records the real run only; it is not part of the configuration.
  for (const auto& [path, bytes] : got)
    if (!want.count(path) && path.find("DEVADODU.JNL") == std::string::npos)
      ADD_FAILURE() << path << " was made by the unattended run only";
  // Something was written at all: the interactive save changed the workstation.
  EXPECT_NE(want, Demo().files());

  // The file reads back into the record as entered, on a workstation as it was.
  Demo fresh;
  fresh.ws().put("C:\\CID\\TRIP.RSP", rsp);
  fresh.enter(t.program);
  set_up_run({t.unattended, "C:\\CID\\TRIP.RSP"});
  if (t.kind == CidKind::morvel) {
    // On top of the workstation's configuration, as the unattended run reads it.
    dv::Init_Morvel_Data(dv::morvel);
    dv::Read_MORVEL_Configuration_Data(win::kDesktop, dv::morvel);
  }
  dv::ReadCidFile(t.reader, "C:\\CID\\TRIP.RSP");
  if (t.kind == CidKind::morvel) dv::morvel_cid_finish();
  std::string why;
  EXPECT_TRUE(t.same_record(&why)) << why << "\n" << rsp;
  for (const auto& [line, note] : dv::morvel_cid_notes()) ADD_FAILURE() << note;
  for (const auto& note : dv::quillet_notes()) ADD_FAILURE() << dv::quillet_note_text(note);
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, CidRoundTrip, ::testing::ValuesIn(kTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cidtest
