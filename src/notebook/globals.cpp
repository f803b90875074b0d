#include "notebook/globals.h"

#include "notebook/runmode.h"

namespace dv {

bool closing = false;
bool WriteFailed = false;

std::string bin_directory;
std::string quillet_bin_directory;
std::string MORVEL_directory;
char chBootDrive = 'C';

win::Window hwndMainWindow = 0;
win::Window hwndNotebook = 0;
std::array<win::PageId, kPageSlots> ulPageSnaId{};
std::array<win::Window, kPageSlots> hwndPageSna{};
std::array<win::PageId, kPageSlots> ulPageSipId{};
std::array<win::Window, kPageSlots> hwndPageSip{};
std::array<win::PageId, kPageSlots> ulPageMrvId{};
std::array<win::Window, kPageSlots> hwndPageMrv{};
win::PageId ulPageCidId = 0;
win::Window hwndPageCid = 0;

bool SNA_any_change = false;
bool SIP_any_change = false;
bool MRV_any_change = false;
bool CID_any_change = false;
bool SNA_make_changes = false;
bool SIP_make_changes = false;

std::string MessageTitle;
std::string MessageString;
std::string TitleString;

win::Window page_of(win::Window window) {
  win::Window page = win::nb_page_dialog_of(window);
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
  quillet_bin_directory.clear();
  MORVEL_directory.clear();
  chBootDrive = 'C';
  hwndMainWindow = hwndNotebook = 0;
  ulPageSnaId = {}; hwndPageSna = {};
  ulPageSipId = {}; hwndPageSip = {};
  ulPageMrvId = {}; hwndPageMrv = {};
  ulPageCidId = 0; hwndPageCid = 0;
  SNA_any_change = SIP_any_change = MRV_any_change = CID_any_change = false;
  SNA_make_changes = SIP_make_changes = false;
  MessageTitle.clear();
  MessageString.clear();
  TitleString.clear();
}

}  // namespace dv
