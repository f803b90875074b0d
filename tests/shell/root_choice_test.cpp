// An interactive start that names no workstation: the one chosen last time, kept in the user's
// configuration, or the directory dialog, asked again until the directory chosen holds the boot
// drive; the choice is kept for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fixture.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/devadodu.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RootChoice : public ShellWorkstation {
 protected:
  void SetUp() override {
    ShellWorkstation::SetUp();
    home_ = fs::path(root()) / "home";  // beside the drives, so it goes with the scratch tree
    fs::create_directories(home_);
    keep("HOME", home_.string());
    keep("XDG_CONFIG_HOME", std::nullopt);
    win::clear_file_dialog_log();
  }
  void TearDown() override {
    win::script_file_choices({});
    for (auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    ::setenv("KORVO_ROOT", root().c_str(), 1);  // back to the scratch tree
    reinit();
    ShellWorkstation::TearDown();
  }
  void keep(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::string korvo_root() const {
    const char* v = std::getenv("KORVO_ROOT");
    return v ? v : "<unset>";
  }
  fs::path config() const { return home_ / ".config/devadodu/devadodu.conf"; }
  bool choose(std::string* why = nullptr) {
    static char name[] = "devadodu";
    static char* argv[] = {name, nullptr};
    return dv::choose_workstation_root(1, argv, why);
  }

  fs::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RootChoice, TheDialogAsksUntilADirectoryHoldsTheBootDriveAndTheChoiceIsKept) {
  ASSERT_TRUE(have_widgets());
  const std::string wrong = host("C:\\VELTRO");  // a drive's directory, not the root
  win::script_file_choices({wrong, root()});
  win::script_answers({win::answer_ok});
  ASSERT_TRUE(choose());
  EXPECT_EQ(korvo_root(), root());
  const auto& shown = win::file_dialog_log();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].initial, home_.string());  // nothing kept yet: the dialog opens at home
  EXPECT_EQ(shown[1].initial, wrong);           // and again where the last choice was
  ASSERT_EQ(win::message_box_log().size(), 1u);
  EXPECT_NE(win::message_box_log()[0].text.find(wrong + " holds no drive C:"), std::string::npos)
      << win::message_box_log()[0].text;
  EXPECT_EQ(slurp(config()), "root=" + root() + "\n");
  EXPECT_EQ(win::remembered_workstation(), root());
}

TEST_F(RootChoice, TheKeptChoiceIsTakenWithoutAsking) {
  ASSERT_TRUE(have_widgets());
  fs::create_directories(config().parent_path());
  std::ofstream(config()) << "# mine\nroot=/elsewhere\nroot=" << root() << "\n";
  ASSERT_TRUE(choose());
  EXPECT_EQ(korvo_root(), root());
  EXPECT_TRUE(win::file_dialog_log().empty());
}

TEST_F(RootChoice, AKeptChoiceThatIsGoneOpensTheDialogThereAndCancellingChoosesNothing) {
  ASSERT_TRUE(have_widgets());
  const std::string gone = root() + "/gone";
  fs::create_directories(config().parent_path());
  std::ofstream(config()) << "# mine\nroot=" << gone << "\n";
  win::script_file_choices({""});
  std::string why;
  EXPECT_FALSE(choose(&why));
  EXPECT_NE(why.find("No workstation was chosen"), std::string::npos) << why;
  ASSERT_EQ(win::file_dialog_log().size(), 1u);
  EXPECT_EQ(win::file_dialog_log()[0].initial, gone);
  EXPECT_EQ(slurp(config()), "# mine\nroot=" + gone + "\n");  // nothing chosen, nothing kept
}

TEST_F(RootChoice, TheConfigurationIsWhereXdgSaysAndItsOtherLinesStay) {
  ASSERT_TRUE(have_widgets());
  struct Case {
    std::optional<std::string> xdg;  // XDG_CONFIG_HOME
    fs::path file;
  };
  const fs::path xdg = home_ / "xdg";
  const std::vector<Case> cases = {
      {xdg.string(), xdg / "devadodu/devadodu.conf"},
      // A relative XDG_CONFIG_HOME is to be ignored.
      {"relative/conf", home_ / ".config/devadodu/devadodu.conf"},
      {std::nullopt, home_ / ".config/devadodu/devadodu.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    keep("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(win::user_config_file(), c.file.string());
    fs::create_directories(c.file.parent_path());
    std::ofstream(c.file) << "other=1\nroot=/old\n";
    win::script_file_choices({root()});
    ASSERT_TRUE(choose());
    EXPECT_EQ(slurp(c.file), "other=1\nroot=" + root() + "\n");
    fs::remove(c.file);
  }
}

}  // namespace
}  // namespace shelltest
