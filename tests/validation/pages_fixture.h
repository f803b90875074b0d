#pragma once
// A small notebook with test pages that carry the dialog numbers and control ids of the real
// pages, so that validators and filters find their status lines and mask fields exactly as
// they do in the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/window.h"
#include "support/workstation_fixture.h"

namespace vt {

// Process-wide window system (interactive on the offscreen platform when it can start).
bool have_widgets();

struct Pages {
  win::Window main = 0, nb = 0;
  win::Window local = 0, remote = 0, start = 0, start2 = 0, modes = 0;  // Sockets over SNA
  win::Window sip1 = 0, sip2 = 0, sip3 = 0;                             // SNA over TCP/IP
  win::Window mrv2 = 0, mrv3 = 0, mrv5 = 0;                             // NetBEUI over SNA
  win::Window cid = 0;                                                  // response-file page
  win::Window add_mode = 0;   // modal dialog of the modes page, loaded modeless here
  win::Window loose = 0;      // a dialog that is on no notebook page

  void build();
  void tear_down();

  win::Window field(win::Window dlg, int id) const { return win::window_from_id(dlg, id); }
  std::string status(win::Window page) const;
  // Every status line of the notebook, joined; empty when no page shows a text.
  std::string all_status() const;
  void clear_status();
};

// On the scratch workstation of every layer, so no test sees another's answers, boxes or
// beeps, nor the host's KORVO_* settings.
class PagesTest : public testsupport::WorkstationTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Pages b;
};

// Key input (support/keys.h) to a field on the page on top, as a user's keys go: the
// field's page is turned to first.
void type(win::Window field, const std::string& text);
void press(win::Window field, win::VKey vk, unsigned mods = 0);  // mods: win::kc_shift, kc_ctrl
// Paste from the clipboard (Ctrl+V) and cut (Ctrl+X), as a user does them.
void paste(win::Window field, const std::string& text);
void cut(win::Window field);
void set_field(win::Window field, const std::string& text, int sel_start, int sel_end);

}  // namespace vt
