#pragma once
// The window layer for a test binary, started once: real widgets on the offscreen platform
// when Qt can start (or headless when `headless_env` is set to 1), the window records alone
// otherwise. Tests that need the widgets assert the flag, so a Qt that cannot start fails
// them instead of passing them unseen. Header only: the binaries that want it include it,
// with their own flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/window/window.h"

namespace testsupport {

class WindowSystem : public ::testing::Environment {
 public:
  WindowSystem(const char* program, bool* widgets, const char* headless_env = nullptr)
      : program_(program), widgets_(widgets), headless_env_(headless_env) {}

  void SetUp() override {
    // A child run on an X server of its own names its platform (support/child_run.h).
    if (const char* platform = std::getenv("DEVADODU_TEST_PLATFORM"); platform && *platform)
      setenv("QT_QPA_PLATFORM", platform, 1);
    else
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program_), nullptr};
    const char* headless = headless_env_ ? std::getenv(headless_env_) : nullptr;
    const bool want_headless = headless && *headless == '1';
    *widgets_ = !want_headless && win::initialize(win::Mode::interactive, argc, argv);
    if (!want_headless && !*widgets_)
      std::fprintf(stderr, "%s: Qt did not start on the offscreen platform; the widget tests will fail\n", program_);
    if (!*widgets_) { ASSERT_TRUE(win::initialize(win::Mode::headless)); }
  }
  void TearDown() override { win::terminate(); }

 private:
  const char* program_;
  bool* widgets_;
  const char* headless_env_;
};

}  // namespace testsupport
