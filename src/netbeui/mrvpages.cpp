// The NetBEUI over SNA pages: what they share (the kit's field handling, the record copied on
// every change, the minimum of a number enforced when its field is left, Undo from the copy
// taken on entry, Done after the close check) and each page's own buttons.
#include "netbeui/mrvpages.h"

#include <array>

#include "netbeui/mrvconfig.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvini.h"
#include "netbeui/mrvlu.h"
#include "netbeui/mrvnumber.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "notebook/kit.h"
#include "platform/window/help.h"
#include "resources/strings.h"

namespace dv {

MrvPageState mrv_pages;

namespace {

// The tables below are indexed by the MrvPage values 0 to 5, and kit_of() builds one kit for each.
// A further page needs an entry in all of them; the introduction page is not counted.
constexpr int kPages = 6;
constexpr std::array<int, kPages> kHelpPanels{15001, 15002, 15003, 15004, 15005, 15006};
// The field that gets the focus when the page is created (0: none of its own).
constexpr std::array<int, kPages> kCreationFocus{0, 0, ID_MRV_NATIVE_PATH, 0, ID_MRV_LU_NAME, ID_MRV_BACKUP_YES};
// The field the kit gives the focus back to (the first of the page).
constexpr std::array<int, kPages> kFirstField{ID_MRV_AVAILABLE_YES, ID_MRV_ADAPTER_NATIVE, ID_MRV_NATIVE_PATH,
                                              ID_MRV_RU_SIZE, ID_MRV_ADMINISTRATOR, ID_MRV_BACKUP_YES};

constexpr int kHintAvailable = 3746;
constexpr int kHintNotAvailable = 3745;
constexpr int kHintAdapters = 3735;
constexpr int kHintCs2 = 3700;
constexpr int kMsgNoAdapterFree = 3786;


void undo(const notebook::PageKit& kit, win::Window page);
void fill_created(const notebook::PageKit& kit, win::Window page);
void created(const notebook::PageKit& kit, win::Window page);
void entered(const notebook::PageKit& kit, win::Window page);
bool field_notification(const notebook::PageKit& kit, win::Window page, int control, win::Notify code);
bool done(const notebook::PageKit& kit, win::Window page, int command);
void after_kit(const notebook::PageKit&, win::Window page, win::Msg, win::Param);
void own_control(const notebook::PageKit& kit, win::Window page, int control, win::Notify code);
void own_command(const notebook::PageKit& kit, win::Window page, int command);
void basic_rule(const notebook::PageKit& kit, win::Window page);

notebook::PageKit make_kit(int n) {
  notebook::PageKit kit;
  kit.slot = n;
  kit.filling = &mrv_pages.filling;
  kit.help_panel = kHelpPanels[n];
  kit.first_field = kFirstField[n];
  notebook::kit_add_fields(kit, mrv_fields());
  kit.changed = &mrv_pages.changed[static_cast<std::size_t>(n)];
  // Whether anything changed is the comparison of the record with the one read, at close.
  kit.undo = undo;
  kit.center = false;
  kit.hooks.fill = fill_created;
  kit.hooks.created = created;
  kit.hooks.entered = entered;
  // Every edit of a field reaches the record at once; Done asks first whether the notebook
  // may close.
  kit.hooks.control_first = field_notification;
  kit.hooks.command_first = done;
  kit.hooks.after_kit = after_kit;
  kit.hooks.control = own_control;
  kit.hooks.command = own_command;
  if (n == kMrvBasic) {
    kit.hooks.left = basic_rule;
    kit.hooks.destroyed = basic_rule;
  }
  return kit;
}

const notebook::PageKit& kit_of(int n) { return notebook::kit_cache<make_kit, kPages>(n); }

void fill(int n, win::Window page) {
  const bool was = mrv_pages.filling;
  mrv_pages.filling = true;
  Display_Morvel_Data(page, n, morvel);
  mrv_pages.filling = was;
}

// 0 stands for a page without a hint of its own. The basic page's hint depends on the record, so
// it must be asked for again whenever quick_configuration changes.
int entry_hint(int n) {
  switch (n) {
    case kMrvBasic: return morvel.quick_configuration ? kHintAvailable : kHintNotAvailable;
    case kMrvAdapters: return kHintAdapters;
    case kMrvCs2: return kHintCs2;
    default: return 0;
  }
}

void undo(const notebook::PageKit& kit, win::Window page) {
  const int n = kit.slot;
  Copy_Morvel_Data(morvel, undo_morvel_data);
  fill(n, page);
  Update_UNDO_Button(page, undo_morvel_data);
  if (n == kMrvBasic) DisplayHint(hwndMainWindow, entry_hint(n), n);
}

void enable(win::Window page, int id, bool on) { win::enable(win::window_from_id(page, id), on); }

// ---- Fields ----------------------------------------------------------------------------

void field_changed(int n, win::Window page, int control) {
  const MrvField* row = notebook::field_by_control(mrv_fields(), n, control);
  if (row == nullptr) return;
  std::string text = win::get_item_text(page, control, static_cast<std::size_t>(row->limit));
  if (row->var == mrv_lu_name && text.size() > kLuNameChars) text.resize(kLuNameChars);  // the rest is typed only
  row->set(morvel, text);
  if (row->var == mrv_lu_name && n == kMrvCs1)
    win::set_item_text(page, ID_MRV_NAME_SERVER, Derive_NameServer_LU(morvel.central_services_lu_name));
  if (row->var == mrv_administrator) {
    if (win::Window cs1 = hwndPageMrv[kMrvCs1]; cs1 != 0) Apply_Keyword_Rule(cs1, morvel);
    else if (!Is_Central_Services_Machine(morvel)) morvel.start_central_services_automatically = 0;
  }
}

// A number below its page's minimum takes the minimum when its field is left.
void field_left(int n, win::Window page, int control) {
  // Works on the value in the record, which field_changed() has kept up to date. With a minimum of
  // 10, a stored 3 becomes 10 and the page is refilled to show it, while 10 or more is left as
  // typed. A minimum of 0 or less needs no action.
  const MrvField* row = notebook::field_by_control(mrv_fields(), n, control);
  if (row == nullptr || row->check.kind != notebook::Check::number || row->check.smallest <= 0) return;
  if (static_cast<long double>(leading_integer(row->get(morvel))) >= row->check.smallest) return;
  row->set(morvel, std::to_string(static_cast<long long>(row->check.smallest)));
  fill(n, page);
}

// ---- Buttons ---------------------------------------------------------------------------

void available_yes(win::Window page) {
  win::set_checked(win::window_from_id(page, ID_MRV_AVAILABLE_YES), 1);
  DisplayHint(hwndMainWindow, kHintAvailable, kMrvBasic);
  if (How_Many_Adapters(morvel, kAssignMorvel) == 0) {
    int adapter = -1;
    if (Find_First_Unused_Adapter(adapter) != 0) {
      if (run_mode().interactive) mrv_message(page, kMrvInfoBox, kMsgNoAdapterFree);
      DisplayHint(hwndMainWindow, kHintNotAvailable, kMrvBasic);
      win::set_checked(win::window_from_id(page, ID_MRV_AVAILABLE_NO), 1);
      morvel.quick_configuration = 0;
      return;
    }
    Verify_Adapter_Change(page, morvel, adapter, kAssignMorvel);
  }
  morvel.quick_configuration = 1;
  Test_Basic_Configuration_Screen_Validity(page, morvel);
}

void available_no(win::Window page) {
  DisplayHint(hwndMainWindow, kHintNotAvailable, kMrvBasic);
  win::set_checked(win::window_from_id(page, ID_MRV_AVAILABLE_NO), 1);
  morvel.quick_configuration = 0;
  for (int n = 0; n < kAdapters; ++n)
    if (morvel.adapter[n] == kAssignMorvel) Verify_Adapter_Change(page, morvel, n, kAssignNeither);
  for (int id : {static_cast<int>(ID_MRV_LU_NAME), static_cast<int>(ID_MRV_LU_NAME_LABEL),
                 static_cast<int>(ID_MRV_START_LABEL), static_cast<int>(ID_MRV_START_YES),
                 static_cast<int>(ID_MRV_START_NO), static_cast<int>(ID_MRV_SERVERS_SNA),
                 static_cast<int>(ID_MRV_SERVERS_BOTH)})
    enable(page, id, false);
  Validate_LAN_Adapter_Setting(morvel);
  notebook::fill_choice(mrv_field_row(mrv_lan_requester), page, morvel);
}

// A click on a radio button of page `n`; true when it was one of the page's. The button's
// row in the field table says what it stores and which hint it shows; the availability and
// the adapters have rules of their own.
bool clicked(int n, win::Window page, int id) {
  if (n == kMrvBasic && id == ID_MRV_AVAILABLE_YES) {
    available_yes(page);
    return true;
  }
  if (n == kMrvBasic && id == ID_MRV_AVAILABLE_NO) {
    available_no(page);
    return true;
  }
  const notebook::Button* button = nullptr;
  const MrvField* row = notebook::choice_by_control(mrv_fields(), n, id, &button);
  if (row == nullptr) return false;
  if (n == kMrvAdapters) {
    const auto wanted = static_cast<std::uint8_t>(button->value[0] - '0');
    Verify_Adapter_Change(page, morvel, row->var - mrv_adapter0, wanted);
    return true;
  }
  row->set(morvel, button->value);
  if (button->hint != 0) DisplayHint(hwndMainWindow, button->hint, n);
  // Another NameServer keeps the database.
  if (row->var == mrv_name_server_on_host && morvel.name_server_on_host != 0) morvel.backup_enabled = 0;
  if (n == kMrvCs2) fill(n, page);  // each group's fields follow its Yes and No
  return true;
}

// ---- Notifications --------------------------------------------------------------------

void fill_created(const notebook::PageKit& kit, win::Window page) {
  current_page = kit.slot;
  fill(kit.slot, page);
}

void created(const notebook::PageKit& kit, win::Window page) {
  win::set_pointer(win::Pointer::arrow);
  if (int focus = kCreationFocus[kit.slot]; focus != 0) win::set_focus(win::window_from_id(page, focus));
}

void entered(const notebook::PageKit& kit, win::Window page) {
  const int n = kit.slot;
  current_page = n;
  if (n == kMrvBasic) {
    DisplayHint(hwndMainWindow, entry_hint(n), n);
    Test_Basic_Configuration_Screen_Validity(page, morvel);
    Validate_LAN_Adapter_Setting(morvel);
  }
  fill(n, page);
  Copy_Morvel_Data(undo_morvel_data, morvel);
  notebook::kit_filled(kit, page);
  enable(page, ID_MRV_HELP, help::has_instance());
  if (n != kMrvBasic && entry_hint(n) != 0) DisplayHint(hwndMainWindow, entry_hint(n), n);
}

void basic_rule(const notebook::PageKit&, win::Window) { Validate_LAN_Adapter_Setting(morvel); }

bool done(const notebook::PageKit& kit, win::Window page, int command) {
  if (command != ID_MRV_DONE) return false;
  if (kit.slot == kMrvBasic) Validate_LAN_Adapter_Setting(morvel);
  if (Its_OK_To_Close(page, morvel)) win::send_message(hwndMainWindow, win::msg_close);
  return true;
}

bool field_notification(const notebook::PageKit& kit, win::Window page, int control, win::Notify code) {
  if (code == win::en_change) field_changed(kit.slot, page, control);
  if (code == win::en_killfocus) field_left(kit.slot, page, control);
  return false;  // the kit and the page's own rules see it as well
}

void after_kit(const notebook::PageKit&, win::Window page, win::Msg, win::Param) {
  Update_UNDO_Button(page, undo_morvel_data);
}

void own_control(const notebook::PageKit& kit, win::Window page, int control, win::Notify code) {
  if (code == win::bn_clicked && clicked(kit.slot, page, control)) Update_UNDO_Button(page, undo_morvel_data);
  if (code == win::en_killfocus) Update_UNDO_Button(page, undo_morvel_data);
}

void own_command(const notebook::PageKit& kit, win::Window, int command) {
  if (kit.slot == kMrvBasic && (command == ID_MRV_HELP_NOTES || command == ID_MRV_HELP_OTHER))
    help::show_panel(command);
}

}  // namespace

// The window argument is not used: the status line belongs to the page found by number. An unknown
// number leaves the page at 0, and the text is still loaded into MessageString.
void DisplayHint(win::Window, int message, int page_number) {
  win::Window page = 0;
  if (page_number >= 0 && page_number < kPages) page = hwndPageMrv[page_number];
  else if (page_number == kMrvIntroPage) page = hwndPageMrv[kMrvIntroPage];
  MessageString = res::load_string(message);
  show_page_status(page, MessageString);
}

void Update_UNDO_Button(win::Window page, const Morvel_Data& snapshot) {
  enable(page, ID_MRV_UNDO, Different_Morvel_Datas(morvel, snapshot));
}

bool Its_OK_To_Close(win::Window page, const Morvel_Data& d) {
  if (How_Many_Adapters(d, kAssignMorvel) == 0) return true;
  if (Valid_LU_Name(page, d.central_services_lu_name, true)) return true;
  win::beep(1000, 70);
  if (hwndPageMrv[kMrvBasic] != 0) notebook::turn_to_field(ulPageMrvId[kMrvBasic], hwndPageMrv[kMrvBasic], ID_MRV_LU_NAME);
  return false;
}

void reset_mrv_pages() {
  mrv_pages = MrvPageState{};
}

win::Result BasicMRVConfigDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvBasic), w, m, p1, p2);
}
win::Result AdvancedMRVConfigDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvAdapters), w, m, p1, p2);
}
win::Result AdvancedMRVConfig2DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvParameters), w, m, p1, p2);
}
win::Result AdvancedMRVConfig3DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvAppc), w, m, p1, p2);
}
win::Result ConfigMRVCentralServicesDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvCs1), w, m, p1, p2);
}
win::Result ConfigMRVCentralServices2DlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  return notebook::drive_page(kit_of(kMrvCs2), w, m, p1, p2);
}

}  // namespace dv
