#pragma once
// The real main window and notebook, filled by the controller from test sections: a skipped
// section with three pages ("alpha", in the Sockets over SNA table), a skipped section whose
// section page is DoNothingProc's ("beta", SNA over TCP/IP table), a section whose section
// page is a page of its own ("gamma", NetBEUI over SNA table) and a response-file page.
// Every test page records the notifications it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/window/window.h"

namespace shelltest {

// Test page templates: one entry field each, with the id in the comment.
inline constexpr int kAlpha0 = 9502;  // field 11
inline constexpr int kAlpha1 = 9503;  // field 21
inline constexpr int kAlpha5 = 9504;  // field 31, continuation of alpha slot 1
inline constexpr int kBeta0 = 9505;   // field 51
inline constexpr int kGamma9 = 9506;  // field 61
inline constexpr int kGamma0 = 9507;  // field 71
inline constexpr int kCid = 9508;     // field 81

class NotebookTest : public ShellWorkstation {
 protected:
  void SetUp() override;

  // Which test sections the run covers (the response-file page follows ProcessingCID).
  void want(bool alpha, bool beta, bool gamma);
  // Loads the main window and runs set-up as main does; false when it cannot be loaded.
  bool open();

  win::PageId page(const char* section, int slot) const;
  win::Window window(const char* section, int slot) const;
  int top_template() const;  // template number of the page on top
  // Turns as the user does (the controller gets the page-selected notification).
  void turn_to(win::PageId id) const;
  // The notifications the test pages got since the last call, e.g. "left 9502, entered 9503".
  std::string notes();
  int focus_id() const;  // id of the control with the focus, 0 when none
};

// Set by the tests: the leave check of alpha slot 1 fails, a section's save step fails.
extern bool g_alpha1_fails;
extern bool g_beta_save_fails;

}  // namespace shelltest
