// The whole save on a copy of the demo workstation: what it writes and backs up, that a
// second save changes nothing, the system-file question answered No, backups that cannot be
// made, files that cannot be parsed, and the removal of the component.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/fileproblem.h"
#include "netbeui/mrvini.h"

#include "netbeui/mrv_component.h"
#include "netbeui/mrv_fixture.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "notebook/globals.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "response/unattended.h"
#include "netbeui/mrvcid.h"
#include "support/run_mode.h"

namespace mrvtest {
namespace {

namespace fs = std::filesystem;

const char* kSaved[] = {"C:\\CONFIG.SYS", "C:\\STARTUP.CMD", "C:\\VELTRO\\TARBO.INI", "C:\\ZEKCOM\\PROTOCOL.INI",
                        "C:\\ZEKLAN\\ZEKLAN.INI", "C:\\VELTRO\\CS\\VAVEVI.INI"};

class DemoSave : public MrvWorkstation {
 protected:
  void SetUp() override {
    MrvWorkstation::SetUp();
    ::unsetenv("KORVO_ENV_DPATH");  // the demo's CONFIG.SYS says where to look
    fs::copy(fs::path(DEVADODU_SOURCE_DIR) / "examples/workstation/C", host("C:\\"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    start();
    for (const char* f : kSaved) before_[f] = get(f);
  }
  // Reads the workstation as an interactive run does and returns the record.
  dv::Morvel_Data read() {
    dv::Init_Morvel_Data(dv::morvel);
    dv::Read_MORVEL_Configuration_Data(win::kDesktop, dv::morvel);
    dv::Copy_Morvel_Data(dv::original_morvel_data, dv::morvel);
    return dv::morvel;
  }
  void save() { EXPECT_EQ(dv::Write_MORVEL_Configuration(win::kDesktop), 0); }
  std::map<std::string, std::string> before_;
};

TEST_F(DemoSave, ReadsTheDemoAsItIsConfigured) {
  dv::Morvel_Data d = read();
  EXPECT_EQ(d.adapter, (std::array<std::uint8_t, 4>{1, 0, 2, 2}));
  EXPECT_EQ(d.lan_requester_mode, dv::kLanLocalAndSna);
  EXPECT_TRUE(dv::LANRequesterPresent);
  EXPECT_EQ(d.quick_configuration, 1);
  EXPECT_EQ(d.central_services_lu_name, "NORDNET.CSLU01");
  EXPECT_EQ(d.start_automatically, 1);
  EXPECT_EQ(dv::QUORL_directory, "C:\\ZEKCOM");
  EXPECT_EQ(dv::LAN_Requester_directory, "C:\\ZEKLAN");
  EXPECT_EQ(dv::MORVEL_directory, "C:\\VELTRO");
  EXPECT_FALSE(dv::MRV_any_change);
  EXPECT_TRUE(box_ids().empty());
  EXPECT_TRUE(dv::MORVEL_Ahead_Of_QUORL(win::kDesktop, d));
}

TEST_F(DemoSave, SavingTwiceChangesNothingTheSecondTime) {
  read();
  save();
  EXPECT_TRUE(box_ids().empty()) << "an unattended save of a sound workstation asks nothing";
  // Each rewritten file kept its old content as the .TRB sibling.
  EXPECT_EQ(get("C:\\CONFIG.TRB"), before_["C:\\CONFIG.SYS"]);
  EXPECT_EQ(get("C:\\STARTUP.TRB"), before_["C:\\STARTUP.CMD"]);
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.TRB"), before_["C:\\VELTRO\\TARBO.INI"]);
  EXPECT_EQ(get("C:\\ZEKCOM\\PROTOCOL.TRB"), before_["C:\\ZEKCOM\\PROTOCOL.INI"]);
  EXPECT_EQ(get("C:\\ZEKLAN\\ZEKLAN.TRB"), before_["C:\\ZEKLAN\\ZEKLAN.INI"]);
  EXPECT_EQ(get("C:\\VELTRO\\CS\\VAVEVI.INI"), before_["C:\\VELTRO\\CS\\VAVEVI.INI"]) << "never rewritten";

  std::map<std::string, std::string> first, ids;
  for (const char* f : kSaved) {
    first[f] = get(f);
    ids[f] = identity(f);
  }
  // What the first save wrote reads back as the same record ...
  dv::reset_morvel_state();
  dv::Morvel_Data again = read();
  dv::Morvel_Data saved = again;
  save();
  // ... and the second save leaves every file as it is, not even rewritten.
  for (const char* f : kSaved) {
    EXPECT_EQ(get(f), first[f]) << f;
    EXPECT_EQ(identity(f), ids[f]) << f << " was rewritten";
  }
  EXPECT_EQ(dv::morvel, saved);
}

TEST_F(DemoSave, ClearedFlagsReadBackCleared) {
  read();
  // A missing DataTimeoutDisabled reads as set, so a cleared one is written as No.
  dv::morvel.data_timeout_disabled = 0;
  dv::morvel.name_server_on_host = 0;
  dv::morvel.start_automatically = 0;
  dv::morvel.lan_requester_mode = dv::kLanLocalOnly;
  save();
  EXPECT_NE(get("C:\\VELTRO\\TARBO.INI").find("\r\nDataTimeoutDisabled=No\r\n"), std::string::npos);
  dv::Morvel_Data saved = dv::morvel;
  dv::reset_morvel_state();
  dv::Morvel_Data again = read();
  EXPECT_EQ(again.data_timeout_disabled, 0);
  EXPECT_EQ(again.name_server_on_host, 0);
  EXPECT_EQ(again.start_automatically, 0);
  EXPECT_EQ(again, saved);
}

TEST_F(DemoSave, AFirstSaveOfTheDemoOnlyNormalisesItsFiles) {
  read();
  save();
  // PROTOCOL.INI: the same entries, written without blanks around "=", and the provider of
  // adapter 0 without the adapter number the demo carried.
  std::string p = get("C:\\ZEKCOM\\PROTOCOL.INI");
  EXPECT_NE(p.find("\r\n   ADAPTER0=netbeui$\r\n   ADAPTER1=morvel$\r\n"), std::string::npos) << p;
  EXPECT_NE(p.find("\r\n   Bindings=,TARBODLC\r\n"), std::string::npos);
  // ZEKLAN.INI: the networks re-entered from net1 on, the list as before.
  std::string z = get("C:\\ZEKLAN\\ZEKLAN.INI");
  EXPECT_NE(z.find("[networks]\r\n\r\nnet1=NETBEUI$, 0, LM10, 32, 50, 14\r\nnet2=MORVEL$, 1, LM10, 32, 50, 14\r\n"),
            std::string::npos)
      << z;
  EXPECT_NE(z.find("  wrknets=net1, net2\r\n"), std::string::npos);
  // TARBO.INI already held exactly what the record says.
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.INI"), before_["C:\\VELTRO\\TARBO.INI"]);
  EXPECT_EQ(get("C:\\STARTUP.CMD"), before_["C:\\STARTUP.CMD"]);
}

TEST_F(DemoSave, AnsweringNoKeepsTheSystemFilesAndWritesUpdCopies) {
  read();
  dv::morvel.lan_requester_mode = dv::kLanLocalOnly;
  dv::morvel.session_limit = 2000;
  dv::morvel.start_automatically = 0;
  testsupport::set_interactive(true);
  win::script_answers({win::answer_no, win::answer_ok, win::answer_ok, win::answer_ok});
  save();
  EXPECT_EQ(box_ids(), (std::vector<int>{3752, 3762, 3753}));
  for (const char* f : {"C:\\CONFIG.SYS", "C:\\STARTUP.CMD", "C:\\ZEKCOM\\PROTOCOL.INI", "C:\\ZEKLAN\\ZEKLAN.INI"})
    EXPECT_EQ(get(f), before_[f]) << f;
  // TARBO.INI is the component's own file and changes in place, with its backup.
  EXPECT_NE(get("C:\\VELTRO\\TARBO.INI").find("\r\nSessionLimit=2000\r\n"), std::string::npos);
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.INI").find("StartNetBEUIOverSNAAutomatically"), std::string::npos);
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.TRB"), before_["C:\\VELTRO\\TARBO.INI"]);
  // The .UPD copies carry the changes the real files did not get.
  EXPECT_NE(get("C:\\ZEKLAN\\ZEKLAN.UPD").find("  wrknets=net1\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\ZEKCOM\\PROTOCOL.UPD").find("   Bindings=,TARBODLC\r\n"), std::string::npos);
  EXPECT_EQ(get("C:\\STARTUP.UPD").find("START TARBO\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\STARTUP.UPD").find("START TARBOCS\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\CONFIG.UPD"), "<missing>");
  EXPECT_FALSE(present("C:\\CONFIG.TRB"));
  EXPECT_FALSE(present("C:\\ZEKCOM\\PROTOCOL.TRB"));
}

TEST_F(DemoSave, NoWithoutALanRequesterStillWritesTarboIni) {
  fs::remove(host("C:\\ZEKLAN\\ZEKLAN.INI"));
  read();
  EXPECT_FALSE(dv::LANRequesterPresent);
  dv::morvel.connect_timeout = 300;
  testsupport::set_interactive(true);
  win::script_answers({win::answer_no, win::answer_ok, win::answer_ok});
  save();
  EXPECT_EQ(box_ids(), (std::vector<int>{3752, 3762, 3753}));
  EXPECT_NE(get("C:\\VELTRO\\TARBO.INI").find("\r\nConnectTimeout=300\r\n"), std::string::npos);
  EXPECT_FALSE(present("C:\\ZEKLAN\\ZEKLAN.UPD"));
  EXPECT_NE(get("C:\\ZEKCOM\\PROTOCOL.UPD"), "<missing>");
}

TEST_F(DemoSave, ABackupThatCannotBeMadeStopsBeforeTheIniFilesWhenTheUserSaysNo) {
  read();
  dv::morvel.start_automatically = 0;
  dv::morvel.lan_requester_mode = dv::kLanLocalOnly;
  dv::morvel.connect_timeout = 300;
  dv::morvel.adapter = {1, 2, 0, 2};
  ::unlink(host("C:\\VELTRO\\CS\\VAVEVI.INI").c_str());
  files::inject_fault("copy", "C:\\VELTRO\\TARBO.TRB", files::FileError::disk_full, 0);
  save();  // unattended: the question is answered No
  EXPECT_EQ(box_ids(), (std::vector<int>{3748, 3749}));
  EXPECT_EQ(win::message_box_log().front().answer, win::answer_no);
  for (const char* f : {"C:\\VELTRO\\TARBO.INI", "C:\\ZEKCOM\\PROTOCOL.INI", "C:\\ZEKLAN\\ZEKLAN.INI"})
    EXPECT_EQ(get(f), before_[f]) << f;
  EXPECT_FALSE(present("C:\\VELTRO\\CS\\VAVEVI.INI"));
  // CONFIG.SYS and STARTUP.CMD were written before the INI files.
  EXPECT_EQ(get("C:\\STARTUP.CMD").find("START TARBO\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\CONFIG.SYS"), before_["C:\\CONFIG.SYS"]);
}

TEST_F(DemoSave, ABackupThatCannotBeMadeGoesOnWhenTheUserSaysYes) {
  read();
  dv::morvel.connect_timeout = 300;
  files::inject_fault("copy", "C:\\ZEKCOM\\PROTOCOL.TRB", files::FileError::access_denied, 0);
  win::script_answers({win::answer_yes});
  save();
  EXPECT_EQ(box_ids(), (std::vector<int>{3748}));
  EXPECT_NE(get("C:\\VELTRO\\TARBO.INI").find("\r\nConnectTimeout=300\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\ZEKCOM\\PROTOCOL.INI"), before_["C:\\ZEKCOM\\PROTOCOL.INI"]);
}

TEST_F(DemoSave, ASystemFileWhoseBackupFailsIsNotRewritten) {
  read();
  dv::morvel.adapter = {1, 2, 2, 2};
  // The backup step of the rewrite's commit fails.
  files::inject_fault("commit", "C:\\CONFIG.TRB", files::FileError::disk_full, 0);
  save();
  EXPECT_EQ(box_ids(), (std::vector<int>{3767}));
  EXPECT_EQ(get("C:\\CONFIG.SYS"), before_["C:\\CONFIG.SYS"]);
  ASSERT_FALSE(win::message_box_log().empty());
  // The message's own text names CONFIG.SYS; the file that failed is its backup.
  EXPECT_EQ(win::message_box_log().front().text,
            "Unable to write to your CONFIG.SYS file.  WARNING!  Your CONFIG.SYS will not be updated.\n\n"
            "The file C:\\CONFIG.SYS, or its backup C:\\CONFIG.TRB, could not be written: the disk is full.");
}

// Every failure whose message names no file, or only its short name, says which file it was
// and why: in the box, and on standard error in an interactive run (an unattended one writes
// the box there).
TEST_F(DemoSave, WriteFailuresNameTheFileAndWhy) {
  struct Case {
    const char* op;
    const char* fault_path;
    files::FileError error;
    int box;
    const char* detail;
  };
  const Case cases[] = {
      {"open", "C:\\CONFIG.SYS", files::FileError::access_denied, 3767,
       "The file C:\\CONFIG.SYS could not be written: access to it is denied."},
      {"write", "C:\\ZEKCOM\\PROTOCOL.INI", files::FileError::access_denied, 3767,
       "The file C:\\ZEKCOM\\PROTOCOL.INI could not be written: access to it is denied."},
      {"write", "C:\\VELTRO\\TARBO.INI", files::FileError::other, 3767,
       "The file C:\\VELTRO\\TARBO.INI could not be written: the file system reported an error."},
      {"copy", "C:\\VELTRO\\TARBO.TRB", files::FileError::sharing_violation, 3748,
       "The file C:\\VELTRO\\TARBO.TRB could not be written: another program is using it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault_path);
    for (const char* f : kSaved)
      if (before_[f] != "<missing>") put(f, before_[f]);
    win::clear_message_box_log();
    read();
    dv::morvel.adapter = {1, 2, 2, 2};
    dv::morvel.ru_size = 1024;
    files::clear_faults();
    files::inject_fault(c.op, c.fault_path, c.error, 0);
    if (c.box == 3748) win::script_answers({win::answer_yes});  // go on without the backup
    save();
    files::clear_faults();
    bool found = false;
    for (const win::ShownBox& b : win::message_box_log())
      if (b.text.find(c.detail) != std::string::npos) {
        found = true;
        EXPECT_EQ(b.text.find(c.detail), b.text.size() - std::string(c.detail).size()) << "after the message's own text";
      }
    EXPECT_TRUE(found) << c.detail;
    std::vector<int> ids = box_ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), c.box), ids.end());
  }

  // Interactively the box is not on standard error: the line is.
  testsupport::set_interactive(true);
  dv::note_file_failure("C:\\STARTUP.TRB", files::FileError::access_denied);
  ::testing::internal::CaptureStderr();
  dv::tell_write_failure(win::kDesktop, "STARTUP.CMD");
  const std::string err = ::testing::internal::GetCapturedStderr();
  testsupport::set_interactive(false);
  EXPECT_NE(err.find("devadodu: The file C:\\STARTUP.TRB could not be written: access to it is denied.\n"),
            std::string::npos)
      << err;
  EXPECT_NE(win::message_box_log().back().text.find("Your STARTUP.CMD will not be updated.\n\nThe file C:\\STARTUP.TRB"),
            std::string::npos);
}

// A list written with blanks before its commas ("A ,B"): the item kept after an edit is written
// as the next read sees it, so the save after it changes no file.
TEST_F(DemoSave, ASaveAfterAListEditIsStable) {
  for (const bool removal : {false, true}) {
    SCOPED_TRACE(removal ? "removal" : "save");
    for (const char* f : kSaved)
      if (before_[f] != "<missing>") put(f, before_[f]);
    std::string protocol = before_["C:\\ZEKCOM\\PROTOCOL.INI"];
    protocol.replace(protocol.find("Bindings = LANDRV_nif\r\n"), 22, "Bindings = LANDRV_nif ,LANDRV_nif\r\n");
    put("C:\\ZEKCOM\\PROTOCOL.INI", protocol);
    std::string zeklan = before_["C:\\ZEKLAN\\ZEKLAN.INI"];
    zeklan.replace(zeklan.find("wrknets = net1, net2"), 20, "wrknets = net1 ,net2");
    put("C:\\ZEKLAN\\ZEKLAN.INI", zeklan);
    std::map<std::string, std::string> after;
    for (int round = 0; round < 3; ++round) {
      testsupport::use_switches({removal ? "/XTRBDEL" : "/X"});
      if (removal) {
        dv::morvel_model_setup();
        dv::morvel_removal_run();
      } else {
        read();
        dv::morvel.adapter = {1, 2, 2, 2};  // adapter 1 leaves NetBEUI over SNA, adapter 0 stays native
        dv::morvel.lan_requester_mode = dv::kLanLocalOnly;
        save();
      }
      testsupport::use_switches({"/X"});
      if (round == 0) {
        // The removal keeps both native adapters; the save moved adapter 1 to neither.
        const char* bindings = removal ? "Bindings=LANDRV_nif,LANDRV_nif\r\n" : "Bindings=LANDRV_nif\r\n";
        EXPECT_NE(get("C:\\ZEKCOM\\PROTOCOL.INI").find(bindings), std::string::npos)
            << get("C:\\ZEKCOM\\PROTOCOL.INI");
        if (removal) {
          EXPECT_NE(get("C:\\ZEKLAN\\ZEKLAN.INI").find("wrknets=net1\r\n"), std::string::npos)
              << get("C:\\ZEKLAN\\ZEKLAN.INI");
        }
      }
      for (const char* f : {"C:\\ZEKCOM\\PROTOCOL.INI", "C:\\ZEKLAN\\ZEKLAN.INI"}) {
        if (round > 0) {
          EXPECT_EQ(get(f), after[f]) << f << " rewritten by save " << round + 1;
        }
        after[f] = get(f);
      }
    }
  }
}

TEST_F(DemoSave, AnIniFileWithASyntaxErrorIsLeftAsItIsAndNamed) {
  const std::string broken = "; hand-edited\r\n[TARBO]\r\nConnectTimeout=200\r\n[broken\r\nRUSize=1\r\n";
  put("C:\\VELTRO\\TARBO.INI", broken);
  dv::Morvel_Data d = read();
  EXPECT_EQ(d.connect_timeout, 120) << "none of its settings is used";
  save();
  EXPECT_EQ(get("C:\\VELTRO\\TARBO.INI"), broken);
  // Between them: the defaults do not start NetBEUI over SNA, which the requester needs.
  ASSERT_EQ(box_ids(), (std::vector<int>{3790, 3785, 3791}));
  for (const win::ShownBox& b : {win::message_box_log()[0], win::message_box_log()[2]}) {
    EXPECT_NE(b.text.find("C:\\VELTRO\\TARBO.INI"), std::string::npos) << b.text;
    EXPECT_NE(b.text.find("line 4"), std::string::npos) << b.text;
  }
}

TEST_F(DemoSave, RemovalLeavesNothingThatLoadsOrStartsTheComponent) {
  testsupport::use_switches({"/XTRBDEL"});
  dv::morvel_model_setup();
  EXPECT_EQ(dv::original_morvel_data.adapter, (std::array<std::uint8_t, 4>{1, 0, 2, 2}));
  EXPECT_EQ(dv::morvel.adapter, (std::array<std::uint8_t, 4>{1, 2, 2, 2}));
  dv::morvel_removal_run();
  EXPECT_TRUE(box_ids().empty());

  std::string config = get("C:\\CONFIG.SYS");
  EXPECT_EQ(config.find("MORVEL.KRV"), std::string::npos);
  for (const char* statement : {"\r\nLIBPATH=", "\r\nSET PATH=", "\r\nSET DPATH="}) {
    size_t at = config.find(statement);
    ASSERT_NE(at, std::string::npos) << statement;
    std::string line = config.substr(at + 2, config.find("\r\n", at + 2) - at - 2);
    EXPECT_EQ(line.find("C:\\VELTRO"), std::string::npos) << line;
  }
  std::string startup = get("C:\\STARTUP.CMD");
  for (const char* name : {"TARBO", "TRBLINK"}) EXPECT_EQ(startup.find(name), std::string::npos) << startup;
  std::string protocol = get("C:\\ZEKCOM\\PROTOCOL.INI");
  for (const char* name : {"MORVEL", "morvel", "TARBODLC"}) EXPECT_EQ(protocol.find(name), std::string::npos) << protocol;
  std::string zeklan = get("C:\\ZEKLAN\\ZEKLAN.INI");
  EXPECT_EQ(zeklan.find("MORVEL$"), std::string::npos) << zeklan;
  EXPECT_NE(zeklan.find("  wrknets=net1\r\n"), std::string::npos) << zeklan;
  EXPECT_FALSE(present("C:\\VELTRO\\TARBO.INI"));
  EXPECT_FALSE(present("C:\\VELTRO\\TARBO.TRB"));
  // Backups of everything that was rewritten.
  EXPECT_EQ(get("C:\\CONFIG.TRB"), before_["C:\\CONFIG.SYS"]);
  EXPECT_EQ(get("C:\\STARTUP.TRB"), before_["C:\\STARTUP.CMD"]);
  EXPECT_EQ(get("C:\\ZEKCOM\\PROTOCOL.TRB"), before_["C:\\ZEKCOM\\PROTOCOL.INI"]);
  EXPECT_EQ(get("C:\\ZEKLAN\\ZEKLAN.TRB"), before_["C:\\ZEKLAN\\ZEKLAN.INI"]);
}

TEST_F(DemoSave, UnattendedRunAppliesTheResponseFileOnTopOfTheWorkstation) {
  put("C:\\CID\\MRV.RSP", "FILE = C:\\VELTRO\r\nTarboAutostart = 0\r\nTarboLANRequester = 2\r\nTarboRUSize = 2048\r\n");
  ::setenv("KORVO_ENV_SUNDOFILEDIR", "D:\\SHARED", 1);
  start();
  testsupport::set_response_file_name("C:\\CID\\MRV.RSP");
  dv::morvel_unattended_run();
  std::string tarbo = get("C:\\VELTRO\\TARBO.INI");
  EXPECT_NE(tarbo.find("\r\nRUSize=2048\r\n"), std::string::npos);
  EXPECT_NE(tarbo.find("\r\nVeltroNetBIOS=D:\\SHARED\\VELTROB.DLL\r\n"), std::string::npos);
  EXPECT_EQ(tarbo.find("StartNetBEUIOverSNAAutomatically"), std::string::npos);
  // What the response file did not name stays as the workstation had it.
  EXPECT_NE(tarbo.find("\r\nManagerLUName=NORDNET.CSLU01\r\n"), std::string::npos);
  EXPECT_NE(tarbo.find("\r\nStartCentralServicesAutomatically=Yes\r\n"), std::string::npos);
  EXPECT_EQ(get("C:\\STARTUP.CMD").find("START TARBO\r\n"), std::string::npos);
  EXPECT_NE(get("C:\\STARTUP.CMD").find("START TARBOCS\r\n"), std::string::npos);
}

}  // namespace
}  // namespace mrvtest
