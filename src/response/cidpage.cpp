// The response-file page: filled by the kind of response file when it is created, showing the
// rows of the chosen action, checked before it is left and before the run saves, and written
// once at the end of the run (or by the section whose save goes into the response file).
#include "response/cidpage.h"

#include <array>
#include <string>

#include "netbeui/mrvconfig.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "notebook/kit.h"
#include "platform/window/help.h"
#include "resources/strings.h"
#include "response/cidwrite.h"
#include "sip/sipini.h"
#include "sip/sippages.h"
#include "sockets/snapages.h"
#include "validation/filters.h"

namespace dv {

CidPageState cid_state;

namespace {

constexpr int kNameHint = 3321, kFirstPathHint = 3323, kSecondPathHint = 3324;
constexpr int kNoName = 3322, kNoPath = 3326, kNoColon = 3330, kNoBackslash = 3331;
constexpr int kNoConfiguration = 3332;  // an Install file of Sockets over SNA without its data
constexpr int kInstallOnly = 3800;      // the component pages are for Install files only
constexpr int kNotWritten = 3350;       // the end of the run found the page incomplete
constexpr std::size_t kNameReadChars = 258;
// Posted to the page by a save that found it incomplete: the close dialog gives the focus
// back to where it was when it goes, so the faulty field takes it once the dialog is gone.
constexpr win::Msg kShowFault = win::msg_user + 41;
// A path that is not asked for counts as this one.
constexpr const char* kAnyPath = "C:\\";

// The rows of the page; each action shows some of them.
enum Row : unsigned {
  row_config = 1u << 0,
  row_overwrite = 1u << 1,
  row_backup = 1u << 2,
  row_delete_backup = 1u << 3,
  row_ignore = 1u << 4,
  row_no_info = 1u << 5,
  row_first_path = 1u << 6,
  row_second_path = 1u << 7,
};

struct RowControls {
  Row row;
  std::array<int, 4> controls;  // 0: unused
};

constexpr std::array<RowControls, 8> kRows{{
    {row_config, {ID_CID_CONFIG_LABEL, ID_CID_CONFIG_YES, ID_CID_CONFIG_NO, 0}},
    {row_overwrite, {ID_CID_OVERWRITE_LABEL, ID_CID_OVERWRITE_YES, ID_CID_OVERWRITE_NO, 0}},
    {row_backup, {ID_CID_BACKUP_LABEL, ID_CID_BACKUP_YES, ID_CID_BACKUP_NO, 0}},
    {row_delete_backup, {ID_CID_DELBACKUP_LABEL, ID_CID_DELBACKUP_YES, ID_CID_DELBACKUP_NO, 0}},
    {row_ignore, {ID_CID_IGNORE_LABEL, ID_CID_IGNORE_LABEL2, ID_CID_IGNORE_YES, ID_CID_IGNORE_NO}},
    {row_no_info, {ID_CID_NO_INFO, 0, 0, 0}},
    {row_first_path, {ID_CID_FIRST_LABEL, ID_CID_FIRST_PATH, 0, 0}},
    {row_second_path, {ID_CID_SECOND_LABEL, ID_CID_SECOND_PATH, 0, 0}},
}};

struct ActionRow {
  char letter;
  int button;
  unsigned rows;
};

constexpr std::array<ActionRow, 4> kActions{{
    {'I', ID_CID_INSTALL, row_config | row_overwrite | row_ignore | row_first_path | row_second_path},
    {'U', ID_CID_UPDATE, row_config | row_backup},
    {'R', ID_CID_RESTORE, row_no_info},
    {'D', ID_CID_DELETE, row_delete_backup},
}};

// The Yes/No pairs and the setting each gives the writer.
struct YesNo {
  int yes, no;
  bool CidPageData::*setting;
  bool defaults_to_yes;  // Defaults selects Yes again
};

constexpr std::array<YesNo, 5> kYesNo{{
    {ID_CID_CONFIG_YES, ID_CID_CONFIG_NO, &CidPageData::update_config, true},
    {ID_CID_OVERWRITE_YES, ID_CID_OVERWRITE_NO, &CidPageData::overwrite, true},
    {ID_CID_BACKUP_YES, ID_CID_BACKUP_NO, &CidPageData::save_backup, true},
    {ID_CID_DELBACKUP_YES, ID_CID_DELBACKUP_NO, &CidPageData::delete_backup, true},
    {ID_CID_IGNORE_YES, ID_CID_IGNORE_NO, &CidPageData::ignore_prereq, false},
}};

const CidKindRow& kind_row() { return cid_kind_row(cid_kind()); }

std::string text_of(int id) { return id != 0 ? res::load_string(id) : std::string(); }

win::Window control(win::Window page, int id) { return win::window_from_id(page, id); }

void defaults(const notebook::PageKit& kit, win::Window page);

notebook::PageKit make_kit() {
  notebook::PageKit kit;
  kit.help_panel = kCidPageDialog;
  kit.first_field = ID_CID_NAME;
  kit.fields = {{ID_CID_NAME, kCidNameLimit, kNameHint, check_filename_proc},
                {ID_CID_FIRST_PATH, kCidPathLimit, kFirstPathHint, check_pathname_proc},
                {ID_CID_SECOND_PATH, kCidPathLimit, kSecondPathHint, check_pathname_proc}};
  // Choosing an action or a Yes/No answer is no edit of its own: a response file needs a name.
  kit.changed = &cid_state.changed;
  kit.any_change = &CID_any_change;
  kit.defaults = defaults;
  return kit;
}

const notebook::PageKit& kit() {
  static const notebook::PageKit k = make_kit();
  return k;
}

const ActionRow& action_row(char letter) {
  for (const ActionRow& a : kActions)
    if (a.letter == letter) return a;
  return kActions[0];
}

// Shows the rows of `letter` and hides the others; the second path only for two-path kinds.
void select_action(win::Window page, char letter) {
  const ActionRow& a = action_row(letter);
  Action = a.letter;
  unsigned shown = a.rows;
  if (!kind_row().two_paths()) shown &= ~static_cast<unsigned>(row_second_path);
  for (const RowControls& r : kRows)
    for (int id : r.controls)
      if (id != 0) win::show(control(page, id), (shown & r.row) != 0);
}

void put_default_paths(win::Window page) {
  const CidKindRow& k = kind_row();
  win::set_item_text(page, ID_CID_FIRST_PATH, text_of(k.first_default));
  win::set_item_text(page, ID_CID_SECOND_PATH, text_of(k.two_paths() ? k.second_default : 0));
}

void defaults(const notebook::PageKit&, win::Window page) {
  for (const YesNo& p : kYesNo)
    if (p.defaults_to_yes) win::set_checked(control(page, p.yes), 1);
  put_default_paths(page);
  notebook::kit_mark_changed(kit(), page);
}

void page_created(win::Window page) {
  const CidKindRow& k = kind_row();
  win::set_item_text(page, ID_CID_HEADING, text_of(k.heading));
  win::set_item_text(page, ID_CID_FIRST_LABEL, text_of(k.first_label));
  win::set_item_text(page, ID_CID_SECOND_LABEL, text_of(k.second_label));
  notebook::kit_install_fields(kit(), page);
  put_default_paths(page);
  for (const YesNo& p : kYesNo) win::set_checked(control(page, p.yes), 1);
  win::set_checked(control(page, ID_CID_INSTALL), 1);
  select_action(page, 'I');
  // Filling the fields looked like edits; the controller clears the flag when set-up ends.
  notebook::kit_filled(kit(), page);
  help::set_active_window(page);
}

bool install_chosen(win::Window page) { return win::checked(control(page, ID_CID_INSTALL)) != 0; }

// The message of the first rule a path breaks, or 0.
int path_problem(const std::string& path) {
  if (path.empty()) return kNoPath;
  if (path.size() < 2 || path[1] != ':') return kNoColon;
  if (path.size() < 3 || path[2] != '\\') return kNoBackslash;
  return 0;
}

struct Fault {
  int message = 0;
  int control = 0;
};

Fault page_fault(win::Window page) {
  if (win::get_item_text(page, ID_CID_NAME, kNameReadChars).empty()) return {kNoName, ID_CID_NAME};
  const bool install = install_chosen(page);
  const auto path = [&](int id) {
    return install ? win::get_item_text(page, id, kCidPathLimit) : std::string(kAnyPath);
  };
  if (int m = path_problem(path(ID_CID_FIRST_PATH)); m != 0) return {m, ID_CID_FIRST_PATH};
  if (kind_row().two_paths())
    if (int m = path_problem(path(ID_CID_SECOND_PATH)); m != 0) return {m, ID_CID_SECOND_PATH};
  return {};
}

// valid_cid_data, telling which field failed.
Fault check_page(bool beep, bool report) {
  win::Window page = hwndPageCid;
  if (page == 0) return {kNoName, ID_CID_NAME};
  Fault f = page_fault(page);
  if (f.message == 0) return f;
  // The field takes the focus (and shows its hint) first, so the message is what stays.
  if (report) win::show_text_cursor(control(page, f.control));
  MessageString = res::load_string(f.message);
  show_page_status(page, MessageString);
  if (beep) win::beep(1000, 70);
  return f;
}

bool page_on_top() { return hwndNotebook != 0 && ulPageCidId != 0 && win::nb_top_page(hwndNotebook) == ulPageCidId; }

// The component's data changed in a response-file run: what the response file will carry.
bool component_changed() {
  for (const notebook::Component& c : notebook::components()) {
    if (c.any_change == &CID_any_change) continue;
    if ((c.any_change != nullptr && *c.any_change) || (c.make_changes != nullptr && *c.make_changes)) return true;
  }
  return false;
}

// The SNA over TCP/IP section writes the response file through its hook at the end of the
// run (its settings changed and were not discarded); the page leaves the write to it, so the
// files are written once and from the settings as that section completes them.
bool sip_section_writes() {
  return hwndPageSip[0] != 0 && sip_data && sip_state.save_at_end && !sip_state.written && SIP_any_change;
}

}  // namespace

void reset_cid_state() {
  cid_state = CidPageState{};
  Action = 'I';
}

bool valid_cid_data(win::Window, bool beep, bool report) { return check_page(beep, report).message == 0; }

CidPageData cid_page_data() {
  CidPageData d;
  win::Window page = hwndPageCid;
  d.action = Action;
  if (page == 0) return d;
  d.name = win::get_item_text(page, ID_CID_NAME, kCidNameLimit);
  for (const YesNo& p : kYesNo) d.*p.setting = win::checked(control(page, p.yes)) != 0;
  d.first_path = win::get_item_text(page, ID_CID_FIRST_PATH, kCidPathLimit);
  d.second_path = kind_row().two_paths() ? win::get_item_text(page, ID_CID_SECOND_PATH, kCidPathLimit) : "";
  return d;
}

bool write_cid_page(win::Window owner) {
  if (hwndPageCid == 0) return false;
  // Only a close that went round the save checks gets here with an incomplete page: a file
  // without a name or an install file without its directories would be worse than none.
  if (page_fault(hwndPageCid).message != 0) {
    MessageString = res::load_string(kNotWritten);
    win::message_box(owner != 0 ? owner : win::kDesktop, MessageString, res::load_string(100),
                     win::mb_ok | win::mb_icon_warning | win::mb_moveable);
    return false;
  }
  const bool ok = write_cid_files(owner, cid_page_data(), cid_kind());
  if (ok) cid_state.written = true;
  return ok;
}


// ---- The controller's hooks ----------------------------------------------------------------

notebook::Leave cid_leave_check(notebook::LeaveContext& ctx) {
  using notebook::Leave;
  const bool to_itself = ctx.selected_page != 0 && ctx.selected_page == ctx.left_page;
  if (to_itself || !notebook::any_component_first_page()) {
    check_page(true, true);
    return Leave::stand;
  }
  if (!install_chosen(ctx.left_page)) {
    MessageString = res::load_string(kInstallOnly);
    win::message_box(hwndMainWindow, MessageString, MessageTitle, win::mb_ok | win::mb_moveable);
    notebook::turn_back(ctx);
    ctx.faulty_control = check_page(false, true).control;
    return Leave::turned_back;
  }
  if (check_page(false, false).message == 0) return Leave::accept;
  notebook::turn_back(ctx);
  ctx.faulty_control = check_page(true, true).control;
  return Leave::turned_back;
}

bool cid_save_step() {
  if (!run_mode().response_file_run() || hwndPageCid == 0) return true;
  // The component's pages go into the response file too: saving them asks for a complete
  // page as an edit of the page itself does, instead of ending without writing anything.
  if (!CID_any_change && !component_changed()) return true;
  if (page_fault(hwndPageCid).message != 0) {
    // The message is shown where the user will see it.
    if (!page_on_top()) win::nb_turn_to_page(hwndNotebook, ulPageCidId, false);
    check_page(true, true);
    win::post_message(hwndPageCid, kShowFault);
    return false;
  }
  if ((run_mode().about("qlt") || run_mode().about("sgw")) && !SNA_any_change && !SNA_make_changes &&
      install_chosen(hwndPageCid)) {
    MessageString = res::load_string(kNoConfiguration);
    win::message_box(hwndMainWindow, MessageString, res::load_string(100),
                     win::mb_ok | win::mb_icon_information | win::mb_moveable);
    return false;
  }
  // The settings are checked as their pages show them, and the page with a fault is shown.
  if (run_mode().has_kind("/CIDSIPV2") && !sip_save_step()) return false;
  return true;
}

void cid_end_of_run() {
  if (!run_mode().response_file_run() || !CID_any_change || cid_state.written || hwndPageCid == 0) return;
  if (sip_section_writes()) return;
  // The Sockets over SNA pages' last edits reach the record before it is written.
  if (run_mode().about("qlt") || run_mode().about("sgw")) qlt_take_pages();
  write_cid_page(hwndPageCid);
}

// ---- The page's procedure ------------------------------------------------------------------

win::Result CidPageDlgProc(win::Window w, win::Msg m, win::Param p1, win::Param p2) {
  win::Result result = 0;
  if (notebook::page_kit(kit(), w, m, p1, p2, result)) return result;
  switch (m) {
    case win::msg_init_dialog:
      page_created(w);
      // The name field gets the focus once the page is in the notebook (the focus table), so
      // that its hint goes to the page's status line.
      return 0;

    case UM_PAGE_ENTERED:
      help::set_active_window(w);
      return 0;

    case kShowFault:
      check_page(false, true);
      return 0;

    case UM_DISCARD:
      CID_any_change = false;  // "Exit without saving": no response file
      return 0;

    case win::msg_control:
      if (win::control_code(p1) == win::bn_clicked && p2 != 0) {
        const int id = win::control_id(p1);
        for (const ActionRow& a : kActions)
          if (a.button == id) select_action(w, a.letter);
      }
      return 0;

    case win::msg_command:
      return 0;  // the page's buttons are the kit's

    default:
      return win::default_dialog_proc(w, m, p1, p2);
  }
}

}  // namespace dv
