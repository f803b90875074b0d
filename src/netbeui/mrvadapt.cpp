// The adapter rules: which NetBIOS provider each LAN adapter gets, changed on Advanced page 1
// or by the Basic page's Yes and No. Native NetBIOS can be moved to another adapter but never
// removed: the adapters that QUORL configured for NetBIOS keep a NetBIOS provider.
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvpages.h"
#include "notebook/globals.h"
#include "platform/window/window.h"

namespace dv {
namespace {

constexpr int kHintAdapters = 3735;
constexpr int kHintCannotRemove = 3738;
constexpr int kHintMoreThanOne = 3739;
constexpr int kHintMustHaveNative = 3740;
constexpr int kHintMoved = 3741;

// Each assignment has a run of button IDs indexed by adapter, so adapter 1 with kAssignNative
// gives ID_MRV_ADAPTER_NATIVE + 1. An unknown assignment maps to the Neither button.
int button_of(int adapter, std::uint8_t assignment) {
  switch (assignment) {
    case kAssignMorvel: return ID_MRV_ADAPTER_MORVEL + adapter;
    case kAssignNative: return ID_MRV_ADAPTER_NATIVE + adapter;
    default: return ID_MRV_ADAPTER_NEITHER + adapter;
  }
}

void select_button(int adapter, std::uint8_t assignment) {
  // With no adapter page window, the record can still change; there are just no buttons to update.
  win::Window page = hwndPageMrv[kMrvAdapters];
  if (page == 0) return;
  for (std::uint8_t a : {kAssignMorvel, kAssignNative, kAssignNeither})
    win::set_checked(win::window_from_id(page, button_of(adapter, a)), a == assignment ? 1 : 0);
}

// The record is not touched; the buttons are set again from it, so a choice already shown on the
// page is taken back.
void refuse(const Morvel_Data& d, int adapter, int hint) {
  win::beep(1000, 70);
  select_button(adapter, d.adapter[adapter]);
  DisplayHint(hwndMainWindow, hint, kMrvAdapters);
}

// Gives the lowest match, or -1, which must not be used as an index.
int native_adapter(const Morvel_Data& d) {
  for (int n = 0; n < kAdapters; ++n)
    if (d.adapter[n] == kAssignNative) return n;
  return -1;
}

}  // namespace

// Searches the global morvel, not a caller's record. On 1, `adapter` keeps its old value.
int Find_First_Unused_Adapter(int& adapter) {
  for (int n = 0; n < kAdapters; ++n) {
    if (morvel.adapter[n] == kAssignNeither) {
      adapter = n;
      return 0;
    }
  }
  return 1;
}

// Does no range check; Verify_Adapter_Change checks the index before calling.
void Set_Adapter(win::Window, Morvel_Data& d, int adapter, std::uint8_t assignment) {
  d.adapter[adapter] = assignment;
  select_button(adapter, assignment);
}

void Verify_Adapter_Change(win::Window page, Morvel_Data& d, int adapter, std::uint8_t wanted) {
  if (adapter < 0 || adapter >= kAdapters) return;
  const int natives = How_Many_Adapters(d, kAssignNative);
  const bool is_native = d.adapter[adapter] == kAssignNative;
  switch (wanted) {
    case kAssignNeither:
      if (is_native) return refuse(d, adapter, kHintCannotRemove);
      Set_Adapter(page, d, adapter, kAssignNeither);
      DisplayHint(hwndMainWindow, kHintAdapters, kMrvAdapters);
      break;
    case kAssignMorvel:
      if (!is_native) {
        Set_Adapter(page, d, adapter, kAssignMorvel);
        DisplayHint(hwndMainWindow, kHintAdapters, kMrvAdapters);
      } else if (natives == 1) {
        // The only native provider moves to the first adapter set to Neither. With adapter 0
        // native and 1 Neither, asking for kAssignMorvel on 0 makes 1 native; if no adapter is
        // Neither, nothing changes.
        int free_adapter = -1;
        for (int n = 0; n < kAdapters && free_adapter < 0; ++n)
          if (d.adapter[n] == kAssignNeither) free_adapter = n;
        if (free_adapter < 0) return refuse(d, adapter, kHintMustHaveNative);
        Set_Adapter(page, d, free_adapter, kAssignNative);
        Set_Adapter(page, d, adapter, kAssignMorvel);
        DisplayHint(hwndMainWindow, kHintMoved, kMrvAdapters);
      } else {
        return refuse(d, adapter, kHintMoreThanOne);
      }
      break;
    case kAssignNative:
      // Also refuses when there is no native adapter, so native_adapter cannot return -1 below.
      if (natives != 1) return refuse(d, adapter, kHintMoreThanOne);
      // Clearing comes first: if `adapter` is already the native one, it is cleared and then set
      // again. The reverse order would leave it at Neither.
      Set_Adapter(page, d, native_adapter(d), kAssignNeither);
      Set_Adapter(page, d, adapter, kAssignNative);
      DisplayHint(hwndMainWindow, kHintAdapters, kMrvAdapters);
      break;
    default:
      return;
  }
  // Refusals have returned by now, so this runs only after an accepted request.
  win::Window basic = hwndPageMrv[kMrvBasic];
  if (basic != 0) Test_Basic_Configuration_Screen_Validity(basic, d);
  if (How_Many_Adapters(d, kAssignMorvel) == 0) {
    // Nothing left to start.
    d.start_automatically = 0;
    d.start_central_services_automatically = 0;
    // The start flags are cleared even when the Basic page has no window.
    if (basic != 0) {
      win::set_checked(win::window_from_id(basic, ID_MRV_START_YES), 0);
      win::set_checked(win::window_from_id(basic, ID_MRV_START_NO), 1);
    }
  }
}

}  // namespace dv
