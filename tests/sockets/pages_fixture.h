#pragma once
// The Sockets over SNA pages in the real notebook (offscreen Qt), filled by the real
// controller from a scratch workstation's QXSTART.CMD and CONFIG.SYS, with helpers that act
// as a user does: typing, turning pages, pressing buttons, answering modal dialogs.
#include <gtest/gtest.h>

// Before Qt: the controller's tables have a member that Qt's "slots" keyword macro would eat.
#include "shell/sections.h"

#include <functional>
#include <string>
#include <vector>

#include "sockets/snafields.h"
#include "sockets/sockets_fixture.h"

namespace qlttest {

inline constexpr const char* kStartFile =
    "@REM Sockets over SNA startup file\r\n"
    "start quillet log -f C:\\SOCKSNA\\QUILLET.LOG logfile 200000 sessions 30 LOG\r\n"
    "qxmap -w add 10.67.12.0 255.255.255.0 NORDNET QXH3\r\n"
    "qxmap add 10.68.4.0 255.255.255.0 NORDNET QXLB\r\n"
    "qxmap add 10.70.1.0 255.255.255.0 NORDLAB QXLA\r\n"
    "ifconfig sna0 10.67.12.5 netmask 255.255.255.0\r\n";

inline constexpr const char* kConfigSys =
    "REM scratch workstation\r\n"
    "SET PATH=C:\\KORVO;C:\\SOCKSNA;C:\\VELTRO;\r\n"
    "SET QXMODE_DEFAULT=#INTER\r\n"
    "SET QXMODE21=#BATCH\r\n"
    "SET QXMODE23=#INTER\r\n"
    "REM end\r\n";

class SocketsNotebook : public SocketsWorkstation {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the main window for the run `args` ("/QLT" by default).
  void open(const std::vector<std::string>& args);

  win::Window page(int slot) const;
  win::Window field(int slot, int id) const { return win::window_from_id(page(slot), id); }
  std::string text(int slot, int id) const { return win::get_item_text(page(slot), id, 300); }
  std::string status(int slot) const;
  int top() const;  // the slot on top, -1 for none of ours
  void turn(int slot) const;
  // The field takes the focus and its text becomes `value` (as a paste would).
  void edit(int slot, int id, const std::string& value) const;
  // Typed characters, as real key events.
  void keys(int slot, int id, const std::string& typed) const;
  void focus(int slot, int id) const;
  static void click(win::Window dlg, int id);
  // Runs `body` on the modal dialog that `open_it` brings up, as soon as it is shown.
  void with_dialog(const std::function<void(win::Window)>& body, const std::function<void()>& open_it) const;
  std::vector<std::string> list(int slot, int id) const;
  // Presses Save on page `slot` and answers the close dialog with `button`, then ends the
  // run when it ends. Returns whether the close dialog was shown.
  bool save(int slot, int button);
  std::string message(int id) const;
  void put_help_library() const;

  bool opened_ = false;
};

inline constexpr int kSaveAndExit = 28;
inline constexpr int kExitWithoutSaving = 1;

}  // namespace qlttest
