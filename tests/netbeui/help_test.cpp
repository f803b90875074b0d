// The help of the NetBEUI over SNA pages: every control of every page dialog has a help row
// whose panel is in the help library, and so have the pages themselves (F1 and Help).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/window/dialog_template.h"
#include "platform/window/help.h"

namespace {

help::Library library() {
  std::string text;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(DEVADODU_SOURCE_DIR) + "/src/resources/help"))
    if (e.path().extension() == ".hlp") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f);
    std::ostringstream s;
    s << in.rdbuf();
    text += s.str() + "\n";
  }
  help::Library lib;
  EXPECT_EQ(help::parse_library(text, lib), 0);
  return lib;
}

TEST(MrvHelp, EveryControlAndPageHasItsPanel) {
  const help::Library lib = library();
  const help::Tables& t = help::program_tables();
  for (int page_help = 15001; page_help <= 15006; ++page_help) EXPECT_NE(lib.find(page_help), nullptr) << page_help;
  for (int dialog : {14206, 13002, 13001, 13016, 13017, 13003, 13018}) {
    EXPECT_NE(lib.find(dialog), nullptr) << "extended help of " << dialog;
    int sub = t.subtable_of(dialog);
    ASSERT_NE(sub, 0) << dialog;
    int rows = 0;
    for (const help::Tables::SubRow& r : t.subtables) {
      if (r.subtable != sub) continue;
      ++rows;
      EXPECT_NE(lib.find(r.panel), nullptr) << dialog << " control " << r.control << " panel " << r.panel;
    }
    EXPECT_GT(rows, 0) << dialog;
    // Every control that can take the focus has its own row.
    const std::string* text = win::detail::find_template_text(dialog);
    ASSERT_NE(text, nullptr) << dialog;
    win::detail::DialogTemplate tpl;
    std::string error;
    ASSERT_TRUE(win::detail::parse_dialog_template(*text, tpl, &error)) << error;
    for (const win::detail::ControlTemplate& c : tpl.controls) {
      if (c.id < 0 || c.kind == win::detail::Kind::ltext || c.kind == win::detail::Kind::groupbox) continue;
      EXPECT_NE(t.panel_of(sub, c.id), 0) << dialog << " control " << c.id << " has no help";
    }
  }
}

}  // namespace
