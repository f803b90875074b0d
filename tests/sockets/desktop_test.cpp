// The desktop objects of a save: folder, start object, start-up folder object and
// configuration object, their ids, titles and setup strings, and what happens to objects that
// exist already.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notebook/globals.h"
#include "platform/desktop/desktop.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "sockets/sockets_fixture.h"
#include "sockets/snaini.h"
#include "support/run_mode.h"

namespace qlttest {
namespace {

// Reads the desktop back as plain strings, so that a failing comparison prints what was really
// there.
class DesktopObjects : public SocketsWorkstation {
 protected:
  // One "id@location" entry for each object, in the order desktop::objects() gives them. Tests
  // that compare the whole vector therefore check the order and the absence of extra objects as
  // well as the ids.
  std::vector<std::string> ids() const {
    std::vector<std::string> v;
    for (const auto& o : desktop::objects()) v.push_back(o.id + "@" + o.location);
    return v;
  }
  std::string setup(const char* id) const {
    auto o = desktop::find_object(id);
    return o ? o->setup : "<none>";
  }
  std::string title(const char* id) const {
    auto o = desktop::find_object(id);
    return o ? o->title : "<none>";
  }
};

TEST_F(DesktopObjects, SocketsOverSnaNamesWithAutomaticStart) {
  testsupport::use_switches({"/QLT"});  // Sockets over SNA without the Gateway
  dv::quillet->autostart = 'Y';
  // The directory goes in lower case with a trailing backslash. The setup strings below hold it in
  // upper case with one separator before each file name, and STARTUPDIR has no backslash at its
  // end.
  dv::write_startup_cmd_file(win::kDesktop, "c:\\socksna\\", "C:\\VELTRO");
  // The folder stands first because two of the other objects are located in it. Autostart 'Y'
  // accounts for the extra start object in <DK_START>, which has its own id but the same title and
  // command as the one in the folder.
  EXPECT_EQ(ids(), (std::vector<std::string>{"<VLQUILFOLDER>@<DK_DESKTOP>", "<VLQUILFSTART>@<VLQUILFOLDER>",
                                             "<VLQUILSTART>@<DK_START>", "<VLQUILCONFIG>@<VLQUILFOLDER>"}));
  EXPECT_EQ(title("<VLQUILFOLDER>"), "Veltro Sockets over SNA");
  EXPECT_EQ(title("<VLQUILFSTART>"), "Start Veltro Sockets over SNA");
  EXPECT_EQ(title("<VLQUILSTART>"), "Start Veltro Sockets over SNA");
  EXPECT_EQ(title("<VLQUILCONFIG>"), "Configure Veltro Sockets over SNA");
  EXPECT_EQ(setup("<VLQUILFOLDER>"), "ICONFILE=C:\\SOCKSNA\\VELFLDR.ICO;OBJECTID=<VLQUILFOLDER>");
  EXPECT_EQ(setup("<VLQUILFSTART>"),
            "EXENAME=C:\\SOCKSNA\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLQUILFSTART>;NOAUTOCLOSE=NO;"
            "STARTUPDIR=C:\\SOCKSNA;ICONFILE=C:\\SOCKSNA\\VELTRO.ICO");
  EXPECT_EQ(setup("<VLQUILSTART>"),
            "EXENAME=C:\\SOCKSNA\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLQUILSTART>;NOAUTOCLOSE=NO;"
            "STARTUPDIR=C:\\SOCKSNA;ICONFILE=C:\\SOCKSNA\\VELTRO.ICO");
  // The configuration object runs this program where it is.
  EXPECT_EQ(setup("<VLQUILCONFIG>"),
            "EXENAME=C:\\VELTRO\\DEVADODU.EXE;PROGTYPE=GX;OBJECTID=<VLQUILCONFIG>;STARTUPDIR=C:\\VELTRO;"
            "ICONFILE=C:\\VELTRO\\VELCFG.ICO");
}

TEST_F(DesktopObjects, GatewayNamesComeFirst) {
  // No switch is set here: the installed programs alone select the Gateway's ids and titles. The
  // list below has no object in <DK_START>.
  install({"C:\\SOCKSNA\\QXMAP.EXE", "C:\\SOCKSNA\\ZIDIZA.EXE"});
  dv::write_startup_cmd_file(win::kDesktop, "C:\\SOCKSNA\\", "C:\\VELTRO");
  EXPECT_EQ(ids(), (std::vector<std::string>{"<VLGWFOLDER>@<DK_DESKTOP>", "<VLGWFSTART>@<VLGWFOLDER>",
                                             "<VLGWCONFIG>@<VLGWFOLDER>"}));
  EXPECT_EQ(title("<VLGWFOLDER>"), "Veltro Sockets over SNA Gateway");
  EXPECT_EQ(title("<VLGWFSTART>"), "Start Veltro Sockets Gateway");
  EXPECT_EQ(title("<VLGWCONFIG>"), "Configure Veltro Sockets Gateway");
}

TEST_F(DesktopObjects, NoComponentNoObjects) {
  // With neither a switch nor installed programs the call returns false, and not even the folder
  // is created.
  EXPECT_FALSE(dv::write_startup_cmd_file(win::kDesktop, "C:\\SOCKSNA", "C:\\VELTRO"));
  EXPECT_TRUE(desktop::objects().empty());
}

TEST_F(DesktopObjects, SavingAgainReplacesStartObjectsAndKeepsFolderAndConfiguration) {
  testsupport::use_switches({"/QLT"});
  dv::quillet->autostart = 'Y';
  dv::write_startup_cmd_file(win::kDesktop, "C:\\SOCKSNA", "C:\\VELTRO");
  // Both directories differ from the first save, so each setup string shows which of the two saves
  // it came from.
  dv::write_startup_cmd_file(win::kDesktop, "C:\\OTHER", "C:\\ELSEWHERE");
  // Still four: the second save replaces the start objects under their ids and adds no duplicates.
  EXPECT_EQ(ids().size(), 4u);
  EXPECT_NE(setup("<VLQUILFSTART>").find("EXENAME=C:\\OTHER\\QXSTART.CMD"), std::string::npos);
  EXPECT_NE(setup("<VLQUILSTART>").find("EXENAME=C:\\OTHER\\QXSTART.CMD"), std::string::npos);
  EXPECT_NE(setup("<VLQUILFOLDER>").find("C:\\SOCKSNA\\VELFLDR.ICO"), std::string::npos);
  EXPECT_NE(setup("<VLQUILCONFIG>").find("EXENAME=C:\\VELTRO\\DEVADODU.EXE"), std::string::npos);
}

TEST_F(DesktopObjects, AutomaticStartOffDeletesOnlyTheStartUpObject) {
  testsupport::use_switches({"/QLT"});
  dv::quillet->autostart = 'Y';
  dv::write_quillet_files(win::kDesktop, "C:\\VELTRO");
  EXPECT_TRUE(desktop::object_exists("<VLQUILSTART>"));
  dv::quillet->autostart = 'N';
  // The second save differs only in autostart. The start object inside the folder has to survive
  // it, and neither save may put up a message box.
  dv::write_quillet_files(win::kDesktop, "C:\\VELTRO");
  EXPECT_EQ(ids(), (std::vector<std::string>{"<VLQUILFOLDER>@<DK_DESKTOP>", "<VLQUILFSTART>@<VLQUILFOLDER>",
                                             "<VLQUILCONFIG>@<VLQUILFOLDER>"}));
  EXPECT_TRUE(win::message_box_log().empty()) << boxes();
}

TEST_F(DesktopObjects, BothStartUpObjectsGoAndOneThatStaysIsTold) {
  // The objects are created directly, without a save, so that both start-up ids exist at once.
  // IfExists::fail makes the setup stop if an id is already taken.
  ASSERT_TRUE(desktop::create_object("DKProgram", "Start Veltro Sockets Gateway", "OBJECTID=<VLGWSTART>",
                                     "<DK_START>", desktop::IfExists::fail));
  ASSERT_TRUE(desktop::create_object("DKProgram", "Start Veltro Sockets over SNA", "OBJECTID=<VLQUILSTART>",
                                     "<DK_START>", desktop::IfExists::fail));
  dv::delete_startup_icon(win::kDesktop);
  EXPECT_TRUE(desktop::objects().empty());
  EXPECT_TRUE(win::message_box_log().empty());

  // Creating the same ids again works only because the first deletion really removed them.
  ASSERT_TRUE(desktop::create_object("DKProgram", "Start Veltro Sockets Gateway", "OBJECTID=<VLGWSTART>",
                                     "<DK_START>", desktop::IfExists::fail));
  ASSERT_TRUE(desktop::create_object("DKProgram", "Start Veltro Sockets over SNA", "OBJECTID=<VLQUILSTART>",
                                     "<DK_START>", desktop::IfExists::fail));
  // The fault is set after both objects exist. From here writes to the desktop store are refused,
  // so the deletions cannot be carried out.
  files::inject_fault("write", desktop::store_path(), files::FileError::access_denied, 0);
  dv::delete_startup_icon(win::kDesktop);
  // Two boxes, the Gateway's first: a failure on the first object does not keep the second from
  // being tried and reported.
  ASSERT_EQ(win::message_box_log().size(), 2u);
  EXPECT_EQ(win::message_box_log()[0].text,
            "The \"Start Veltro Sockets Gateway\" object could not be deleted from your Startup folder.");
  EXPECT_EQ(win::message_box_log()[1].text,
            "The \"Start Veltro Sockets over SNA\" object could not be deleted from your Startup folder.");
  EXPECT_EQ(win::message_box_log()[1].style, win::mb_ok | win::mb_icon_information);
}

TEST_F(DesktopObjects, TheSaveOrderAndTheDirectoriesOfAnUnattendedRun) {
  // The start file goes where Sockets over SNA is; the program lives elsewhere.
  testsupport::use_switches({"/QLT"});
  // write_quillet_files is given only the program's directory, so the start file's directory has
  // to come from this global.
  dv::quillet_bin_directory = "C:\\SOCKSNA\\";
  *dv::quillet = filled_config();
  put("C:\\CONFIG.SYS", "REM x\r\n");
  dv::write_quillet_files(win::kDesktop, "C:\\VELTRO");
  EXPECT_TRUE(present("C:\\SOCKSNA\\QXSTART.CMD"));
  // The file held only a REM line before, so this statement was written by the save.
  EXPECT_NE(get("C:\\CONFIG.SYS").find("SET QXMODE21=#BATCH"), std::string::npos);
  // The semicolon in the searched text ends the path, so a longer file name would not match.
  EXPECT_NE(setup("<VLQUILFSTART>").find("EXENAME=C:\\SOCKSNA\\QXSTART.CMD;"), std::string::npos);
  EXPECT_NE(setup("<VLQUILSTART>").find("EXENAME=C:\\SOCKSNA\\QXSTART.CMD;"), std::string::npos);
  EXPECT_NE(setup("<VLQUILCONFIG>").find("EXENAME=C:\\VELTRO\\DEVADODU.EXE;"), std::string::npos);
}

}  // namespace
}  // namespace qlttest
