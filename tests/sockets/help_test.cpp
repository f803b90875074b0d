// The help of the Sockets over SNA pages and dialogs: every control of the help tables has
// its panel in the help library, the dialogs have their extended help, and the controls of a
// group share one panel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/help.h"
#include "sockets/snafields.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using namespace dv;

TEST(SocketsHelp, EveryTableRowHasItsPanel) {
  help::Library lib;
  std::string text;
  for (const char* f : {"/src/resources/help/shell.hlp", "/src/resources/help/sip.hlp", "/src/resources/help/sockets.hlp"})
    text += slurp(std::string(DEVADODU_SOURCE_DIR) + f) + "\n";
  ASSERT_EQ(help::parse_library(text, lib), 0);
  const help::Tables& t = help::program_tables();
  struct Dialog {
    int dialog, subtable;
    std::vector<int> controls;
  };
  const Dialog dialogs[] = {
      {kQltLocalDialog, 1000, {2416, 2411, 2412, 2414, 2413, 2402, 2404, 2408}},
      {kQltRemoteDialog, 1013, {2415, 2412, 2414, 2413, 2405, 2406, 2407, 2402, 2404, 2408}},
      {kQltStartDialog, 1030, {2436, 2434, 2435, 2437, 2425, 2427, 2402, 2403, 2404, 2408}},
      {kQltSecondDialog, 1041, {2700, 2703, 2701, 2702, 2402, 2403, 2404, 2408}},
      {kQltModesDialog, 1040, {2470, 2471, 2439, 2428, 2473, 2403, 2404, 2408}},
      {kQltTraceDialog, 1031, {2429, 2605, 2609, 2602, 2603, 2430, 2611, 2613, 2600, 2601, 2431, 2612, 2610, 2432,
                               2607, 2604, 2433, 2606, 2614, 2608, 2712, 2615, 2616, 2424, 2426, 1, 2, 2404}},
      {kQltAddModeDialog, 1042, {2471, 2472, 1, 2, 2404}},
  };
  for (const Dialog& d : dialogs) {
    EXPECT_EQ(t.subtable_of(d.dialog), d.subtable) << d.dialog;
    EXPECT_NE(lib.find(d.dialog), nullptr) << "extended help of " << d.dialog;
    for (int c : d.controls) {
      int panel = t.panel_of(d.subtable, c);
      EXPECT_NE(panel, 0) << d.dialog << " control " << c;
      EXPECT_NE(lib.find(panel), nullptr) << d.dialog << " control " << c << " panel " << panel;
    }
  }
  // Groups share the panel of their first control.
  EXPECT_EQ(t.panel_of(1041, 2702), t.panel_of(1041, 2701));
  EXPECT_EQ(t.panel_of(1031, 2603), t.panel_of(1031, 2429));
  EXPECT_EQ(t.panel_of(1031, 2616), t.panel_of(1031, 2712));
}

}  // namespace
