// Whether an interactive run has a display: asked before Qt is started, so that a missing
// one is explained instead of aborting the process.
#include <gtest/gtest.h>

#include "support/workstation.h"
#include "platform/window/window.h"

namespace {

using testsupport::EnvVar;

TEST(Display, MissingDisplaysAreExplained) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
    const char* why;
  } cases[] = {
      {"offscreen", nullptr, nullptr, true, ""},
      {"minimal", nullptr, nullptr, true, ""},
      {"xcb", nullptr, nullptr, false, "DISPLAY is not set"},
      {nullptr, nullptr, nullptr, false, "DISPLAY is not set"},  // Qt's default on Linux
      {"xcb", ":917", nullptr, false, "the X server named by DISPLAY=:917 cannot be reached"},
      {"wayland", nullptr, nullptr, false, "WAYLAND_DISPLAY is not set"},
      {"wayland", nullptr, "/nonexistent/wayland-9", false, "the Wayland socket /nonexistent/wayland-9 does not exist"},
      {"xcb;offscreen", nullptr, nullptr, true, ""},  // a fallback that works is enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform ? c.platform : "(unset)");
    EnvVar p("QT_QPA_PLATFORM", c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
    EnvVar d("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
    EnvVar w("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
    std::string why;
    EXPECT_EQ(win::display_available(&why), c.available);
    if (!c.available) {
      EXPECT_EQ(why.rfind(std::string("No display is available: ") + c.why + ".", 0), 0u) << why;
      EXPECT_NE(why.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << why;  // how to get one
    }
  }
}

}  // namespace
