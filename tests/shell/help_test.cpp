// The run's help facility: created from the program's directory, with the shell's panels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixture.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "support/help_library.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace shelltest {
namespace {

using Help = ShellWorkstation;

TEST_F(Help, IsCreatedFromTheLibraryInTheProgramsDirectory) {
  ::setenv("KORVO_PROGRAM", "C:\\TOOLS\\DEVADODU.EXE", 1);
  // Each change of KORVO_PROGRAM is followed by reinit, so that the new program path takes effect
  // before CreateHelp looks for the library.
  reinit();
  put_help_library();
  // Queued beforehand, because the message box comes up inside CreateHelp and needs its answer
  // there.
  win::script_answers({win::answer_ok});
  EXPECT_FALSE(dv::CreateHelp());  // not in C:\TOOLS
  ASSERT_EQ(win::message_box_log().size(), 1u);
  EXPECT_EQ(win::message_box_log()[0].title, "Veltro Help Creation Error");
  EXPECT_EQ(win::message_box_log()[0].text, "Help is not available because the DEVADODU help file could not be found.");
  EXPECT_FALSE(help::has_instance());

  ::unsetenv("KORVO_PROGRAM");
  reinit();
  // Drops the message of the failed attempt, so the empty log below speaks for the second attempt
  // alone.
  win::clear_message_box_log();
  EXPECT_TRUE(dv::CreateHelp());
  EXPECT_EQ(dv::bin_directory, "C:\\VELTRO");
  EXPECT_TRUE(help::has_instance());
  EXPECT_TRUE(win::message_box_log().empty());
  dv::DestroyHelpInstance();
  EXPECT_FALSE(help::has_instance());
  dv::DestroyHelpInstance();  // twice is harmless
}

TEST_F(Help, ALibraryThatCannotBeReadIsDestroyedWithItsMessage) {
  // The file has the right name and place, so the lookup succeeds and the failure comes from its
  // contents.
  put("C:\\VELTRO\\DEVADODU.HLP", "text before any panel\n");
  win::script_answers({win::answer_ok});
  EXPECT_FALSE(dv::CreateHelp());
  ASSERT_EQ(win::message_box_log().size(), 1u);
  EXPECT_EQ(win::message_box_log()[0].text,
            "Veltro Help was terminated due to an unexpected error.  No PELTO help is available.");
  EXPECT_EQ(win::message_box_log()[0].style & win::mb_moveable, win::mb_moveable);
  EXPECT_FALSE(help::has_instance());
}

TEST_F(Help, EveryPanelTheShellsTablesNameExists) {
  put_help_library();
  ASSERT_TRUE(dv::CreateHelp());
  const help::Tables& t = help::program_tables();
  // The main window, the close dialog and the section page that has no contents of its own.
  for (int dialog : {100, 3100, 2508}) {
    int sub = t.subtable_of(dialog);
    // Without a subtable the row loop below could pass without having looked up a single panel.
    ASSERT_NE(sub, 0) << dialog;
    EXPECT_NE(help::library()->find(dialog), nullptr) << "extended help of " << dialog;
    for (const auto& row : t.subtables)
      if (row.subtable == sub) { EXPECT_NE(help::library()->find(row.panel), nullptr) << row.panel; }
  }
  EXPECT_NE(help::library()->find(10), nullptr);  // keys help
}

TEST_F(Help, F1OnTheCloseDialogShowsThePanelOfTheButtonAndItsKeysHelp) {
  put_help_library();
  ASSERT_TRUE(dv::CreateHelp());
  win::Window dlg = win::load_dialog(win::kDesktop, win::kDesktop, dv::cfg_close_proc, 3100);
  ASSERT_NE(dlg, 0u);
  // The close dialog's handle follows the window: set once it is loaded, 0 again after it is
  // destroyed.
  EXPECT_EQ(dv::close_dialog_window(), dlg);
  // Pairs of button id and expected panel. The numbers agree here (button 28 leads to panel 28),
  // while the dialog window itself leads to its extended help, 3100.
  const std::pair<int, int> buttons[] = {{28, 28}, {1, 1}, {2, 2}};
  for (auto [id, panel] : buttons) EXPECT_EQ(help::show_help_for(win::window_from_id(dlg, id)), panel) << id;
  EXPECT_EQ(help::show_help_for(dlg), 3100);
  EXPECT_EQ(help::show_keys_help(), 10);
  win::destroy_window(dlg);
  EXPECT_EQ(dv::close_dialog_window(), 0u);
}

// The tests lay out the help library from the sources; it must be the file the build makes.
TEST(HelpLibrary, TheTestsLayOutTheLibraryTheBuildMakes) {
  // Binary mode keeps the line ends as they are in the file, so the comparison is byte for byte.
  std::ifstream f(std::string(DEVADODU_BUILD_DIR) + "/DEVADODU.HLP", std::ios::binary);
  ASSERT_TRUE(f) << "the build makes DEVADODU.HLP in its directory";
  std::ostringstream built;
  built << f.rdbuf();
  // Two empty texts would compare equal, so an empty library has to fail here.
  EXPECT_FALSE(built.str().empty());
  EXPECT_EQ(testsupport::help_library_text(), built.str());
}

}  // namespace
}  // namespace shelltest
