/*
 * Defines the program-wide state and lets a page show status text only while its parent is the
 * current notebook.
 */
#include "notebook/globals.h"

#include "notebook/runmode.h"

namespace dv {

bool closing = false;
bool WriteFailed = false;

std::string bin_directory;
char chBootDrive = 'C';

win::Window hwndMainWindow = 0;
win::Window hwndNotebook = 0;

std::string MessageTitle;
std::string MessageString;
std::string TitleString;

win::Window page_of(win::Window window) {
  win::Window page = win::nb_page_dialog_of(window);
  // The test for 0 comes first because without a notebook a window whose parent is 0 would compare
  // as equal.
  return hwndNotebook != 0 && win::parent_of(page) == hwndNotebook ? page : 0;
}

void show_page_status(win::Window page, const std::string& text) {
  if (hwndNotebook != 0 && win::parent_of(page) == hwndNotebook) win::nb_show_page_status(page, text);
}

void reset_globals() {
  closing = false;
  WriteFailed = false;
  reset_run_mode();
  bin_directory.clear();
  chBootDrive = 'C';
  hwndMainWindow = hwndNotebook = 0;
  MessageTitle.clear();
  MessageString.clear();
  TitleString.clear();
}

}  // namespace dv
