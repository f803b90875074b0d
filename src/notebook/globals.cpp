#include "notebook/globals.h"

namespace dv {

bool Interactive = true;
bool ProcessingCID = false;
bool ProcessingQuilletCID = false;
bool ProcessingSnaGatewayCID = false;
bool ProcessingDevarV1CID = false;
bool ProcessingDevarV2CID = false;
bool ProcessingMorvelCID = false;
bool DeletingMorvelCID = false;
bool ProcessingLeafwiseCID = false;
bool ProcessingQuilletBooksCID = false;
bool ProcessingSnaGatewayBooksCID = false;
bool ProcessingDevarBooksCID = false;
bool ProcessingMorvelBooksCID = false;
bool ProcessingQuilletPostScriptCID = false;
bool ProcessingSnaGatewayPostScriptCID = false;
bool ProcessingDevarPostScriptCID = false;
bool ProcessingMorvelPostScriptCID = false;
bool AddQuilletPages = false;
bool AddSnaGatewayPages = false;
bool AddDevarPages = false;
bool AddMorvelPages = false;
bool closing = false;
bool WriteFailed = false;
std::string CIDFilename;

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

bool documentation_run() {
  bool post_script = ProcessingQuilletPostScriptCID || ProcessingSnaGatewayPostScriptCID ||
                     ProcessingDevarPostScriptCID || ProcessingMorvelPostScriptCID;
  return ProcessingLeafwiseCID || ProcessingQuilletBooksCID || ProcessingSnaGatewayBooksCID ||
         ProcessingDevarBooksCID || ProcessingMorvelBooksCID || (ProcessingCID && post_script);
}

win::Window page_of(win::Window window) {
  win::Window page = win::nb_page_dialog_of(window);
  return hwndNotebook != 0 && win::parent_of(page) == hwndNotebook ? page : 0;
}

void show_page_status(win::Window page, const std::string& text) {
  if (hwndNotebook != 0 && win::parent_of(page) == hwndNotebook) win::nb_show_page_status(page, text);
}

void reset_globals() {
  Interactive = true;
  ProcessingCID = ProcessingQuilletCID = ProcessingSnaGatewayCID = false;
  ProcessingDevarV1CID = ProcessingDevarV2CID = ProcessingMorvelCID = DeletingMorvelCID = false;
  ProcessingLeafwiseCID = ProcessingQuilletBooksCID = ProcessingSnaGatewayBooksCID = false;
  ProcessingDevarBooksCID = ProcessingMorvelBooksCID = false;
  ProcessingQuilletPostScriptCID = ProcessingSnaGatewayPostScriptCID = false;
  ProcessingDevarPostScriptCID = ProcessingMorvelPostScriptCID = false;
  AddQuilletPages = AddSnaGatewayPages = AddDevarPages = AddMorvelPages = false;
  closing = false;
  WriteFailed = false;
  CIDFilename.clear();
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
