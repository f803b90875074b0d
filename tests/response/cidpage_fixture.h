#pragma once
// A response-file run on the scratch workstation: the real controller and sections, started
// with one of the switches that create a response file, the pages as widgets on the offscreen
// platform; helpers that drive the response-file page as a user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window.h"
#include "support/workstation_fixture.h"

namespace cidpagetest {

// True when the process-wide window system runs with widgets (offscreen Qt).
bool have_widgets();

class CidRun : public testsupport::WorkstationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the run with `args` ("/CIDQLT"); the response-file page is on top afterwards.
  void start(const std::vector<std::string>& args);

  win::Window page() const;
  win::Window field(int id) const;
  std::string text(int id) const;
  std::string status() const;  // the response-file page's status line
  bool shown(int id) const;
  win::PageId top() const;
  int focus_id() const;  // the control with the focus on the response-file page, 0 elsewhere

  // As a user does: a click with the mouse, and keys typed into a field given the focus.
  static void click(win::Window dlg, int id);
  void click(int id) const { click(page(), id); }
  void type(int id, const std::string& keys) const;
  // Clears a field as a user does (Home, Shift+End, Delete).
  void erase(int id) const;
  // Turns to `id` as the user does: the controller checks the page left.
  void turn(win::PageId id) const;
  // Presses Save on the page and answers the close dialog with `button` (28 save, 1 exit
  // without saving, 2 return, 0 its window closed), and the message boxes that follow with
  // `answers`. True when the run is ending; the loop has then taken the quit message.
  // `from`: the page whose Save is pressed, the response-file page when 0.
  bool save(int button, std::vector<win::Answer> answers = {}, win::Window from = 0);
  // Whether the close dialog came up on the last save().
  bool close_dialog_shown = false;
  // The end of the run: each section saves, the windows go; the boxes it shows are answered
  // with `answers`.
  void end_run(std::vector<win::Answer> answers = {win::answer_ok, win::answer_ok});

  std::string message(int id) const;
  std::vector<std::string> boxes() const;  // texts of the message boxes shown so far

 private:
  bool open_ = false;
};

}  // namespace cidpagetest
