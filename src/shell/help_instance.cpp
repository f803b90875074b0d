// The run's help facility: help table 1 and DEVADODU.HLP from the program's directory.
#include "platform/files/files.h"
#include "platform/window/help.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "shell/devadodu.h"
#include "notebook/globals.h"

namespace dv {

// Creates the help facility and reports a failure in a message box. open_main_window calls
// CreateHelp in an interactive run only and remembers success, so that close_main_window calls
// DestroyHelpInstance at the end.
bool CreateHelp() {
  bin_directory = program_directory(files::program_path());
  const std::string library = bin_directory + "\\DEVADODU.HLP";
  const std::string& title = res::load_string(102);
  switch (help::create_instance(res::load_string(101), library)) {
    case help::CreateStatus::created:
      return true;
    case help::CreateStatus::not_found:
      win::message_box(win::kDesktop, res::load_string(103), title, win::mb_ok | win::mb_moveable);
      return false;
    case help::CreateStatus::error:
      win::message_box(win::kDesktop, res::load_string(104), title, win::mb_ok | win::mb_moveable);
      // A failed creation may leave an instance; the caller sees false and won't destroy it later.
      help::destroy_instance();
      return false;
  }
  return false;
}

void DestroyHelpInstance() {
  if (help::has_instance()) help::destroy_instance();
}

}  // namespace dv
