// Desktop objects in \KORVO\DESKTOP.INI: sections by object id, titles with "^" line breaks,
// locations, the rule for an existing object, and destruction.
#include "platform/desktop/desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/workstation_fixture.h"

using desktop::IfExists;
using testsupport::EnvVar;

namespace {

// This is the path expected while the boot drive is C. The tests read the raw file under this name
// next to what the desktop functions answer.
constexpr const char* kStore = "C:\\KORVO\\DESKTOP.INI";

// The helpers hide one rule of create_object: it has no id argument, so an object's id is the
// OBJECTID inside its setup string. folder() and program() build that string from the id they are
// given, and ids() reduces a list of objects to something that is easy to compare.
class Desktop : public testsupport::WorkstationTest {
 protected:
  Desktop() : testsupport::WorkstationTest("CD") {}

  static std::string setup_for(const std::string& id) { return "ICONFILE=C:\\VELTRO\\VELFLDR.ICO;OBJECTID=" + id; }
  // The default rule is fail, so a second folder() with the same id returns false unless the test
  // passes another rule.
  static bool folder(const std::string& id, const std::string& where = "<DK_DESKTOP>",
                     IfExists rule = IfExists::fail) {
    return desktop::create_object("DKFolder", "Folder " + id, setup_for(id), where, rule);
  }
  // Unlike folder(), the default rule here is replace, so a repeated id overwrites. The title
  // comes after the rule, so a test that sets a title must name the rule as well.
  static bool program(const std::string& id, const std::string& where,
                      IfExists rule = IfExists::replace, const std::string& title = "Program") {
    return desktop::create_object("DKProgram", title, "EXENAME=C:\\VELTRO\\QXSTART.CMD;OBJECTID=" + id,
                                  where, rule);
  }
  // The order of the input is kept, so a comparison checks where the objects stand in the store
  // and not just which ones are there.
  static std::vector<std::string> ids(const std::vector<desktop::Object>& objs) {
    std::vector<std::string> r;
    for (auto& o : objs) r.push_back(o.id);
    return r;
  }

};

TEST_F(Desktop, ObjectsAreSectionsOfTheStoreOnTheBootDrive) {
  // Nothing creates the store in advance; the first object written does.
  EXPECT_FALSE(ws().present(kStore));
  EXPECT_EQ(desktop::store_path(), kStore);
  // The folder has to be made before the program, because the program names it as its location and
  // a location that is not known is refused.
  ASSERT_TRUE(desktop::create_object(
      "DKFolder", "Veltro Sockets over SNA",
      "ICONFILE=C:\\VELTRO\\VELFLDR.ICO;OBJECTID=<VLQUILFOLDER>", "<DK_DESKTOP>", IfExists::fail));
  ASSERT_TRUE(desktop::create_object(
      "DKProgram", "Start Veltro Sockets over SNA",
      "EXENAME=C:\\VELTRO\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLQUILFSTART>;"
      "NOAUTOCLOSE=NO;STARTUPDIR=C:\\VELTRO;ICONFILE=C:\\VELTRO\\VELTRO.ICO",
      "<VLQUILFOLDER>", IfExists::replace));
  // The whole file is compared, so the format is fixed here: sections in order of creation, CR LF
  // line ends, a blank line between sections but none after the last, and Setup exactly as it was
  // given, with the OBJECTID repeated although it is already in the header.
  EXPECT_EQ(ws().get(kStore),
            "[<VLQUILFOLDER>]\r\n"
            "Class=DKFolder\r\n"
            "Title=Veltro Sockets over SNA\r\n"
            "Location=<DK_DESKTOP>\r\n"
            "Setup=ICONFILE=C:\\VELTRO\\VELFLDR.ICO;OBJECTID=<VLQUILFOLDER>\r\n"
            "\r\n"
            "[<VLQUILFSTART>]\r\n"
            "Class=DKProgram\r\n"
            "Title=Start Veltro Sockets over SNA\r\n"
            "Location=<VLQUILFOLDER>\r\n"
            "Setup=EXENAME=C:\\VELTRO\\QXSTART.CMD;PROGTYPE=WINDOWABLEVIO;OBJECTID=<VLQUILFSTART>;"
            "NOAUTOCLOSE=NO;STARTUPDIR=C:\\VELTRO;ICONFILE=C:\\VELTRO\\VELTRO.ICO\r\n");

  auto o = desktop::find_object("<vlquilfstart>");  // ids without case
  ASSERT_TRUE(o);
  EXPECT_EQ(o->id, "<VLQUILFSTART>");
  EXPECT_EQ(o->class_name, "DKProgram");
  EXPECT_EQ(o->location, "<VLQUILFOLDER>");
  // Setup keys are found without case too: "startupdir" finds STARTUPDIR.
  EXPECT_EQ(desktop::setup_value(o->setup, "startupdir"), "C:\\VELTRO");
  EXPECT_EQ(ids(desktop::objects_in("<VLQUILFOLDER>")), std::vector<std::string>{"<VLQUILFSTART>"});
  // Only direct members are listed. The program sits in <VLQUILFOLDER>, so it does not show up
  // under <DK_DESKTOP>.
  EXPECT_EQ(ids(desktop::objects_in("<DK_DESKTOP>")), std::vector<std::string>{"<VLQUILFOLDER>"});

  // Another boot drive has its own desktop.
  EnvVar boot("KORVO_BOOT_DRIVE", "D");
  reinit();
  EXPECT_EQ(desktop::store_path(), "D:\\KORVO\\DESKTOP.INI");
  // The folder made above is still in the store on C:, but lookups now go to the one on D:.
  EXPECT_FALSE(desktop::object_exists("<VLQUILFOLDER>"));
}

TEST_F(Desktop, ALineBreakInATitleIsWrittenAsACaret) {
  // The break has a blank on each side. Both must survive, so the stored line reads "- ^ Use" and
  // the title read back is equal to this one.
  const std::string title = "Install Veltro SNA over TCP/IP - \r Use Response File SIP";
  ASSERT_TRUE(folder("<VELTRORESPFILEFOLDER>"));
  ASSERT_TRUE(program("<VELCIDRESPIFILESIP>", "<VELTRORESPFILEFOLDER>", IfExists::replace, title));
  std::string text = *ws().get(kStore);
  EXPECT_NE(text.find("\r\nTitle=Install Veltro SNA over TCP/IP - ^ Use Response File SIP\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(desktop::find_object("<VELCIDRESPIFILESIP>")->title, title);

  // Each pair is a title as given and as read back. Every kind of break comes back as a single CR,
  // while leading, trailing and doubled breaks keep their number: "\rA\r\r" has three breaks
  // before and after.
  const std::pair<std::string, std::string> cases[] = {
      {"A\r\nB", "A\rB"},  // CR LF is one break
      {"A\nB", "A\rB"},
      {"\rA\r\r", "\rA\r\r"},
  };
  for (auto& [given, read_back] : cases) {
    // The same id is used each time, so one object takes on each title in turn.
    ASSERT_TRUE(program("<T>", "<DK_DESKTOP>", IfExists::replace, given));
    EXPECT_EQ(desktop::find_object("<T>")->title, read_back);
  }
}

TEST_F(Desktop, LocationsAreTheBuiltInFoldersOrAnExistingFolderObject) {
  ASSERT_TRUE(folder("<F>"));
  ASSERT_TRUE(program("<P>", "<DK_DESKTOP>"));
  struct Case {
    std::string location;
    bool created;
    std::string stored;
  };
  // The third column is what the store must hold, which can differ from what was passed: case and
  // outer blanks are ignored when the location is looked up, and the spelling of the folder found
  // is written.
  const Case cases[] = {
      {"<DK_DESKTOP>", true, "<DK_DESKTOP>"},
      {"<dk_start>", true, "<DK_START>"},
      {"<f>", true, "<F>"},            // the folder's own spelling
      {" <F> ", true, "<F>"},
      {"<NOFOLDER>", false, ""},
      {"<P>", false, ""},              // a program object holds nothing
      {"", false, ""},
      {"<X>", false, ""},              // not even itself
  };
  for (const Case& c : cases) {
    // Each case must start without <X>. Otherwise the object made for " <F> " would still be there
    // when "<NOFOLDER>" is refused, and the lookup below would find it. The result is ignored
    // because there is nothing to destroy in the first round.
    desktop::destroy_object("<X>");
    EXPECT_EQ(program("<X>", c.location), c.created) << c.location;
    auto o = desktop::find_object("<X>");
    EXPECT_EQ(o.has_value(), c.created) << c.location;
    if (o) { EXPECT_EQ(o->location, c.stored); }
  }
  // The built-in folders always exist and are not objects of the store.
  EXPECT_TRUE(desktop::object_exists("<DK_DESKTOP>"));
  EXPECT_TRUE(desktop::object_exists("<DK_START>"));
  EXPECT_FALSE(desktop::find_object("<DK_START>"));
  // A built-in id cannot be taken by a new object, and the built-in folder itself cannot be
  // destroyed.
  EXPECT_FALSE(folder("<DK_START>"));
  EXPECT_FALSE(desktop::destroy_object("<DK_DESKTOP>"));
}

TEST_F(Desktop, AnObjectNeedsAnIdInAngleBrackets) {
  // In turn: no id key, an empty value, no brackets, nothing between the brackets, no closing
  // bracket, and square brackets inside. The id is written as a section header between square
  // brackets.
  const char* setups[] = {"EXENAME=X.CMD", "OBJECTID=", "OBJECTID=NAME", "OBJECTID=<>",
                          "OBJECTID=<A", "objectid=<[A]>"};
  for (const char* s : setups)
    EXPECT_FALSE(desktop::create_object("DKProgram", "T", s, "<DK_DESKTOP>", IfExists::replace)) << s;
  EXPECT_FALSE(desktop::create_object("", "T", "OBJECTID=<A>", "<DK_DESKTOP>", IfExists::replace));
  // Refused objects must not leave even an empty store behind.
  EXPECT_FALSE(ws().present(kStore));
  // The key is found without case, blanks round the key and the value are dropped, and an item
  // without an equals sign, such as "y", does no harm.
  EXPECT_TRUE(desktop::create_object("DKProgram", "T", "x=1; objectid = <A> ;y", "<DK_DESKTOP>",
                                     IfExists::replace));
  EXPECT_TRUE(desktop::object_exists("<a>"));
}

TEST_F(Desktop, TheRuleForAnExistingObject) {
  ASSERT_TRUE(folder("<F>"));
  ASSERT_TRUE(folder("<G>"));
  ASSERT_TRUE(program("<CFG>", "<F>", IfExists::fail, "Configure"));
  // <LAST> stands behind <CFG> so that the replace step can show its place: if the new object were
  // appended, the order would end in <LAST>, <CFG>.
  ASSERT_TRUE(program("<LAST>", "<F>"));

  // Fail: the old object stays as it was.
  EXPECT_FALSE(program("<CFG>", "<G>", IfExists::fail, "Other"));
  auto cfg = desktop::find_object("<CFG>");
  EXPECT_EQ(cfg->title, "Configure");
  EXPECT_EQ(cfg->location, "<F>");
  // Comparing the raw text shows that a refused create does not alter a single byte of the file,
  // which a lookup of one object would not show.
  std::string before = *ws().get(kStore);
  EXPECT_FALSE(folder("<F>"));
  EXPECT_EQ(*ws().get(kStore), before);

  // Replace: the new object, in the old one's place in the store; saving twice changes nothing.
  ASSERT_TRUE(program("<CFG>", "<G>", IfExists::replace, "Replaced"));
  EXPECT_EQ(ids(desktop::objects()), (std::vector<std::string>{"<F>", "<G>", "<CFG>", "<LAST>"}));
  cfg = desktop::find_object("<CFG>");
  EXPECT_EQ(cfg->title, "Replaced");
  EXPECT_EQ(cfg->location, "<G>");
  before = *ws().get(kStore);
  ASSERT_TRUE(program("<CFG>", "<G>", IfExists::replace, "Replaced"));
  EXPECT_EQ(*ws().get(kStore), before);

  // Update: class and place stay, the title is new and the setup keys are merged.
  ASSERT_TRUE(desktop::create_object("DKFolder", "Updated", "OBJECTID=<CFG>;STARTUPDIR=D:\\", "<F>",
                                     IfExists::update));
  cfg = desktop::find_object("<CFG>");
  EXPECT_EQ(cfg->class_name, "DKProgram");
  EXPECT_EQ(cfg->location, "<G>");
  EXPECT_EQ(cfg->title, "Updated");
  // The old keys keep their order. OBJECTID is in both strings but appears once, and STARTUPDIR,
  // which the old setup lacked, goes to the end.
  EXPECT_EQ(cfg->setup, "EXENAME=C:\\VELTRO\\QXSTART.CMD;OBJECTID=<CFG>;STARTUPDIR=D:\\");
}

TEST_F(Desktop, AFolderIsNeverPutInsideItself) {
  ASSERT_TRUE(folder("<A>"));
  ASSERT_TRUE(folder("<B>", "<A>"));
  ASSERT_TRUE(folder("<C>", "<B>"));
  // <A> holds <B>, which holds <C>. Putting <A> into <C> would close a ring that no longer hangs
  // from the desktop. The rule is replace, so the refusal cannot come from <A> existing already.
  EXPECT_FALSE(folder("<A>", "<C>", IfExists::replace));
  EXPECT_FALSE(folder("<A>", "<A>", IfExists::replace));
  EXPECT_EQ(desktop::find_object("<A>")->location, "<DK_DESKTOP>");
  EXPECT_TRUE(folder("<C>", "<A>", IfExists::replace));  // moving down the tree is fine
}

TEST_F(Desktop, DestroyingAFolderTakesEverythingInIt) {
  ASSERT_TRUE(folder("<TOP>"));
  ASSERT_TRUE(folder("<SUB>", "<TOP>"));
  ASSERT_TRUE(program("<IN_SUB>", "<SUB>"));
  // The tree has two levels under <TOP> and one object outside it, so the test can tell a full
  // removal from one that stops at the first level or goes too far.
  ASSERT_TRUE(program("<IN_TOP>", "<TOP>"));
  ASSERT_TRUE(program("<VLQUILSTART>", "<DK_START>"));
  EXPECT_TRUE(desktop::destroy_object("<in_top>"));
  EXPECT_EQ(ids(desktop::objects()), (std::vector<std::string>{"<TOP>", "<SUB>", "<IN_SUB>", "<VLQUILSTART>"}));
  // <SUB> goes with <TOP>, and so does <IN_SUB>, which is only reached through <SUB>.
  EXPECT_TRUE(desktop::destroy_object("<TOP>"));
  EXPECT_EQ(ids(desktop::objects()), std::vector<std::string>{"<VLQUILSTART>"});
  EXPECT_FALSE(desktop::destroy_object("<TOP>"));
  EXPECT_FALSE(desktop::destroy_object("<NEVER>"));
  EXPECT_TRUE(desktop::destroy_object("<VLQUILSTART>"));
  EXPECT_TRUE(desktop::objects().empty());
  EXPECT_EQ(ws().get(kStore), "");
}

TEST_F(Desktop, AStoreThatCannotBeChangedIsLeftAlone) {
  ASSERT_TRUE(folder("<F>"));
  const std::string before = *ws().get(kStore);

  // The file can still be read in this mode, so <F> is found while every change is refused.
  ws().set_mode(kStore, 0444);
  EXPECT_FALSE(program("<P>", "<F>"));
  EXPECT_FALSE(desktop::destroy_object("<F>"));
  EXPECT_TRUE(desktop::object_exists("<F>"));
  ws().set_mode(kStore, 0644);

  {
    testsupport::ForeignLock lock(ws().host(kStore));
    // Without this check the refusals below would prove nothing. The block ends the lock before
    // the next step.
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(program("<P>", "<F>"));
    EXPECT_FALSE(desktop::destroy_object("<F>"));
  }
  files::inject_fault("write", kStore, files::FileError::disk_full);
  EXPECT_FALSE(program("<P>", "<F>"));
  // A store that exists but cannot be read is never written over with what was understood.
  files::inject_fault("read", kStore, files::FileError::other, 0);
  // An unreadable store answers as if <F> were not there. If creating <NEW> relied on that answer,
  // the file would be rewritten with <NEW> alone and <F> would be lost.
  EXPECT_FALSE(desktop::object_exists("<F>"));
  EXPECT_FALSE(folder("<NEW>"));
  EXPECT_FALSE(desktop::destroy_object("<F>"));
  files::clear_faults();
  EXPECT_EQ(*ws().get(kStore), before);
}

TEST_F(Desktop, AHandEditedStoreIsRead) {
  // The text mixes LF and CR LF, puts blanks round names, and has no line end after its last line.
  // "[broken" has no closing bracket, so the Class line below it must be dropped and not change
  // the class of <Folder>. A section named after a built-in folder is no object.
  ws().put(kStore,
          "; objects of the desktop\n"
          "  [ <Folder> ]  \n"
          "class = DKFolder\n"
          "TITLE=  Two^Lines  \n"
          "location=<DK_DESKTOP>\n"
          "Unknown=kept out\n"
          "no equals sign\n"
          "[broken\n"
          "Class=NotForFolder\n"
          "[<DK_DESKTOP>]\n"
          "Class=NotAnObject\n"
          "[<Prog>] ; a comment after the header\r\n"
          "Class=DKProgram\r\n"
          "Location=<FOLDER>\r\n"
          "Setup=OBJECTID=<Prog>\r\n"
          "[<folder>]\n"
          "Setup=OBJECTID=<Folder>");
  auto objs = desktop::objects();
  // "[<folder>]" at the end is the same object as "[ <Folder> ]", so there are two objects, and
  // the first spelling is the one kept.
  ASSERT_EQ(ids(objs), (std::vector<std::string>{"<Folder>", "<Prog>"}));
  EXPECT_EQ(objs[0].class_name, "DKFolder");
  EXPECT_EQ(objs[0].title, "Two\rLines");
  EXPECT_EQ(objs[0].location, "<DK_DESKTOP>");
  EXPECT_EQ(objs[0].setup, "OBJECTID=<Folder>");  // a repeated section adds to the first
  EXPECT_EQ(objs[1].class_name, "DKProgram");
  EXPECT_EQ(ids(desktop::objects_in("<folder>")), std::vector<std::string>{"<Prog>"});
  // The folder of the file is a folder for new objects too.
  EXPECT_TRUE(program("<NEW>", "<FOLDER>"));
}

TEST(DesktopStoreText, WhatIsWrittenReadsBackTheSame) {
  // The values are chosen to strain the format: a break in a title, a blank in an id, empty
  // fields, and a title with a zero byte and a byte above 127. That title is built with its
  // length, 4, because a plain C string would end at the zero.
  const std::vector<desktop::Object> objs = {
      {"<A>", "DKFolder", "One\rTwo", "<DK_DESKTOP>", "OBJECTID=<A>"},
      {"<B b>", "DKProgram", std::string("x\0y\xE9", 4), "<A>", "EXENAME=C:\\X;OBJECTID=<B b>"},
      {"<C>", "", "", "", ""},
  };
  const std::string text = desktop::format_store(objs);
  auto back = desktop::parse_store(text);
  // The loop below indexes both lists by the same number, so a size mismatch must stop the test
  // here.
  ASSERT_EQ(back.size(), objs.size());
  for (size_t i = 0; i < objs.size(); ++i) {
    EXPECT_EQ(back[i].id, objs[i].id);
    EXPECT_EQ(back[i].class_name, objs[i].class_name);
    EXPECT_EQ(back[i].title, objs[i].title);
    EXPECT_EQ(back[i].location, objs[i].location);
    EXPECT_EQ(back[i].setup, objs[i].setup);
  }
  // Formatting what was parsed must give the same text, so a store that is loaded and saved
  // unchanged does not drift.
  EXPECT_EQ(desktop::format_store(back), text);
  EXPECT_TRUE(desktop::parse_store("").empty());
}

}  // namespace
