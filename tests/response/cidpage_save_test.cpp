// Response-file runs that end with saving: what the page holds reaches the response file, the
// install command file and the desktop object, written once whichever section writes them,
// and a page left incomplete writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "response/cidpage.h"
#include "response/cidpage_fixture.h"
#include "sip/sippages.h"
#include "sockets/snafields.h"
#include "support/keys.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"

namespace cidpagetest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace dv;

constexpr int kSaveAndExit = 28, kCloseTheDialogWindow = 0;

class CidSave : public CidRun {
 protected:
  // Fills the page as a user does and turns to the component's first page, which the
  // controller allows only for a complete Install page.
  void name_and_turn(const std::string& name, win::PageId first_page) {
    type(ID_CID_NAME, name);
    turn(first_page);
    ASSERT_EQ(top(), first_page);
  }
  int boxes_naming(const std::string& what) const {
    int n = 0;
    for (const std::string& b : boxes()) n += b.find(what) != std::string::npos;
    return n;
  }
};

TEST_F(CidSave, ASocketsInstallFileCarriesThePageAndTheConfiguration) {
  start({"/CIDQLT"});
  click(ID_CID_OVERWRITE_NO);
  click(ID_CID_IGNORE_NO);
  name_and_turn("myfile", dv::ulPageSnaId[dv::kQltStartSlot]);
  win::Window start_options = dv::hwndPageSna[dv::kQltStartSlot];
  win::Window sessions = win::window_from_id(start_options, dv::ID_QLT_SESSIONS);
  win::set_item_text(start_options, dv::ID_QLT_SESSIONS, "");
  win::set_focus(sessions);
  testsupport::type(sessions, "77");
  turn(dv::ulPageSnaId[dv::kQltModesSlot]);
  ASSERT_EQ(top(), dv::ulPageSnaId[dv::kQltModesSlot]);
  // Typed on the modes page and saved from there: the page was never left, and its default
  // mode reaches the record only when the page goes.
  win::Window modes = dv::hwndPageSna[dv::kQltModesSlot];
  win::Window mode = win::window_from_id(modes, dv::ID_QLT_DEFAULT_MODE);
  win::set_item_text(modes, dv::ID_QLT_DEFAULT_MODE, "");
  win::set_focus(mode);
  testsupport::type(mode, "modea");
  ASSERT_TRUE(dv::SNA_any_change);
  ASSERT_TRUE(save(kSaveAndExit, {}, modes)) << ::testing::PrintToString(boxes());
  // Nothing is written while the run goes on: the files come when the pages go.
  EXPECT_FALSE(present("C:\\VELTRO\\MYFILE.RSP"));
  end_run();

  const std::string rsp = get("C:\\VELTRO\\MYFILE.RSP");
  EXPECT_THAT(rsp, StartsWith("FILE = C:\\TCPIP\r\nCFGUPDATE = AUTO\r\nOVERWRITE = NO\r\nSAVEBACKUP = YES\r\n"
                              "DELETEBACKUP = YES\r\nIGNOREPREREQERRORS=NO\r\n"));
  EXPECT_THAT(rsp, HasSubstr("\r\nQuilletMaxSessions = 77\r\n"));
  EXPECT_THAT(rsp, HasSubstr("\r\nQuilletDefaultMode = MODEA\r\n"));
  const std::string cmd = get("C:\\VELTRO\\MYFILE.CMD");
  EXPECT_THAT(cmd, HasSubstr("@install /X /R:C:\\VELTRO\\MYFILE.RSP /L1:MYFILE.ERR /L2:MYFILE.HST /L3:MYFILE.LOG /A:I "));
  EXPECT_TRUE(desktop::object_exists("<VELCIDRESPIFILEMYFILE>"));
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(CidSave, ARestoreFileCarriesTheHiddenPathAndNoConfiguration) {
  start({"/CIDQLT"});
  win::set_item_text(page(), ID_CID_FIRST_PATH, "E:\\HIDDEN");
  click(ID_CID_RESTORE);
  type(ID_CID_NAME, "rest");
  ASSERT_TRUE(save(kSaveAndExit));
  end_run();
  const std::string rsp = get("C:\\VELTRO\\REST.RSP");
  EXPECT_THAT(rsp, StartsWith("FILE = E:\\HIDDEN\r\n"));
  EXPECT_THAT(rsp, Not(HasSubstr("Quillet")));
  EXPECT_THAT(get("C:\\VELTRO\\REST.CMD"), HasSubstr(" /A:R "));
  EXPECT_TRUE(desktop::object_exists("<VELCIDRESPRFILEREST>"));
}

TEST_F(CidSave, ADocumentationFileEndsWithItsComponentLine) {
  start({"/CIDLFW"});
  type(ID_CID_FIRST_PATH, "d:\\reader");
  type(ID_CID_SECOND_PATH, "d:\\books");
  type(ID_CID_NAME, "lfw");
  ASSERT_TRUE(save(kSaveAndExit));
  end_run();
  const std::string rsp = get("C:\\VELTRO\\LFW.RSP");
  EXPECT_THAT(rsp, StartsWith("FILE = D:\\READER\r\nWORK = D:\\BOOKS\r\n"));
  EXPECT_THAT(rsp, EndsWith("\r\nCOMP = ZEK Pagewise Reader"));
}

TEST_F(CidSave, AnSnaOverTcpIpFileIsWrittenOnceByItsSectionAndConfigSysStays) {
  put("C:\\CONFIG.SYS", "REM keep\r\n");
  // A file that cannot be replaced says so each time it is tried: once here.
  put("C:\\VELTRO\\SIP.RSP", "old\r\n");
  ASSERT_EQ(files::set_read_only("C:\\VELTRO\\SIP.RSP", true), files::FileError::none);
  start({"/CIDSIPV2"});
  name_and_turn("sip", dv::ulPageSipId[0]);
  win::Window basic = dv::hwndPageSip[0];
  win::set_focus(win::window_from_id(basic, dv::ID_SIP_SUFFIX));
  win::set_item_text(basic, dv::ID_SIP_SUFFIX, "NEW.DOM");
  ASSERT_TRUE(dv::SIP_any_change);
  ASSERT_TRUE(save(kSaveAndExit, {}, basic));
  end_run({win::answer_no, win::answer_ok, win::answer_no, win::answer_ok});
  EXPECT_EQ(boxes_naming("SIP.RSP"), 1) << ::testing::PrintToString(boxes());
  EXPECT_EQ(get("C:\\VELTRO\\SIP.RSP"), "old\r\n");
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM keep\r\n");
}

TEST_F(CidSave, AnSnaOverTcpIpFileCarriesTheSettingsAsTheirSectionCompletesThem) {
  put("C:\\CONFIG.SYS", "REM keep\r\n");
  start({"/CIDSIPV2"});
  name_and_turn("sip", dv::ulPageSipId[0]);
  win::Window basic = dv::hwndPageSip[0];
  win::set_focus(win::window_from_id(basic, dv::ID_SIP_SUFFIX));
  win::set_item_text(basic, dv::ID_SIP_SUFFIX, "NEW.DOM");
  ASSERT_TRUE(save(kSaveAndExit, {}, basic));
  end_run();
  const std::string rsp = get("C:\\VELTRO\\SIP.RSP");
  EXPECT_THAT(rsp, StartsWith("FILE = C:\\VELTRO\r\nWORK = C:\\TRNLIB\r\n"));
  EXPECT_THAT(rsp, HasSubstr("NEW.DOM"));
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM keep\r\n");
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(CidSave, ANetBeuiFileIsWrittenByItsSaveAndTheWorkstationStays) {
  put("C:\\CONFIG.SYS", "REM keep\r\n");
  start({"/CIDMRV"});
  type(ID_CID_NAME, "mrv");
  const std::vector<std::string> before = listing("C:\\");
  ASSERT_TRUE(save(kSaveAndExit));
  // Written by the NetBEUI over SNA save, before the pages go.
  EXPECT_THAT(get("C:\\VELTRO\\MRV.RSP"), StartsWith("FILE = C:\\TARBO\r\n"));
  EXPECT_THAT(get("C:\\VELTRO\\MRV.CMD"), HasSubstr("/R:C:\\VELTRO\\MRV.RSP"));
  end_run();
  EXPECT_EQ(get("C:\\CONFIG.SYS"), "REM keep\r\n");
  std::vector<std::string> after = before;
  after.insert(after.begin() + 1, "KORVO");  // the desktop's store, for the response file's objects
  EXPECT_EQ(listing("C:\\"), after);
  // The question whether the system files may be changed never comes.
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(CidSave, APageLeftIncompleteByClosingTheDialogWindowWritesNothingAndSaysSo) {
  start({"/CIDQLT"});
  type(ID_CID_NAME, "ab");
  erase(ID_CID_NAME);
  ASSERT_TRUE(save(kCloseTheDialogWindow));
  end_run({win::answer_ok});
  EXPECT_EQ(boxes(), std::vector<std::string>{message(3350)});
  for (const std::string& name : listing("C:\\VELTRO")) EXPECT_THAT(name, Not(EndsWith(".RSP")));
  EXPECT_FALSE(present("C:\\KORVO\\DESKTOP.INI"));
}

}  // namespace
}  // namespace cidpagetest
