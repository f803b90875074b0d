// The Sockets over SNA record: starting values, the two lists, the trace-option tables, the
// Gateway test and the start-up order of filling the record.
#include "sockets/snaini.h"

#include <algorithm>
#include <optional>
#include <string>

#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"
#include "sockets/snapages.h"
#include "resources/message.h"
#include "resources/strings.h"
#include "validation/validators.h"

namespace dv {

// Holds the one Sockets over SNA record and the rules for changing it. The installed checks look
// for the programs on the path and record their directory; qlt_model_setup then puts the record at
// its starting values and, in an ordinary interactive run, lets the readers lay saved settings
// over them. The record sits behind the shared pointer quillet, which may be null, so the
// functions that edit it test it first. Two helpers decide which texts may go into command files,
// and two more build paths.
const std::uint32_t TraceFlagValues[kTraceOptions] = {
    0x1,   0x2,   0x4,    0x8,    0x10,   0x20,   0x40,   0x80,    0x100,
    0x200, 0x400, 0x800,  0x1000, 0x2000, 0x4000, 0x8000, 0x10000,
};

QltState qlt_state;

namespace {

// The found path with its file name cut off; ends in a backslash.
std::string directory_with_backslash(const std::string& path) {
  // A colon ends the directory too, so "C:QXMAP.EXE" gives "C:". A bare file name gives an empty
  // string.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

constexpr int kModesPageSlot = 4;
constexpr int kDefaultModeField = 2470;
// "The value %s of the %s statement in %s is not used: it is longer than %i characters ..."
const res::Message<std::string_view, std::string_view, std::string_view, int> kWordNotUsed{1721};

}  // namespace

const std::string& trace_keyword(int bit) { return res::load_string(kTraceKeywordString + bit); }
const std::string& trace_display_name(int bit) { return res::load_string(kTraceNameString + bit); }

int trace_bit_of(std::string_view keyword) {
  for (int bit = 0; bit < kTraceOptions; ++bit)
    if (trace_keyword(bit) == keyword) return bit;
  return -1;
}

bool quillet_is_installed(win::Window) {
  // A switch answers before the path is searched, so quillet_bin_directory keeps whatever it held.
  if (run_mode().adds_pages("qlt")) return true;
  std::optional<std::string> qxmap = files::search_path("QXMAP.EXE", "PATH");
  if (!qxmap) return false;
  // Both programs must be found before anything is recorded; a failed check leaves the earlier
  // directory in place.
  if (!files::search_path("ZIDIZA.EXE", "PATH")) return false;
  quillet_bin_directory = directory_with_backslash(*qxmap);
  return true;
}

bool sna_gateway_is_installed(win::Window) {
  if (run_mode().adds_pages("sgw")) return true;
  std::optional<std::string> zidiza = files::search_path("ZIDIZA.EXE", "PATH");
  if (!zidiza) return false;
  quillet_bin_directory = directory_with_backslash(*zidiza);
  return true;
}

bool qlt_gateway_installed() { return sna_gateway_is_installed(); }
bool qlt_quillet_installed() { return quillet_is_installed(); }

void locate_quillet_programs() {
  // Emptied first, so that the last test here can tell whether one of the checks recorded a
  // directory. It stays empty when a switch answered for them, and bin_directory is used then as
  // well.
  quillet_bin_directory.clear();
  // The Gateway is asked first; whichever check succeeds records the directory.
  if (!sna_gateway_is_installed()) quillet_is_installed();
  if (quillet_bin_directory.empty()) quillet_bin_directory = bin_directory;
}

// Not a plain query: unless the run is about "sgw", this repeats the installed check, which may
// rewrite quillet_bin_directory.
bool qlt_gateway_mode() { return (run_mode().about("sgw") || qlt_gateway_installed()) && !run_mode().adds_pages("qlt"); }

int qlt_trace_option_count() { return qlt_gateway_mode() ? kTraceOptions : kPlainTraceOptions; }

int qlt_start_line_option_count() {
  // Stricter than qlt_gateway_mode: a run about "sgw" on a workstation without the Gateway lists
  // 17 options on the pages but carries 15 on the start line.
  return qlt_gateway_installed() && !run_mode().adds_pages("qlt") && !run_mode().about("qlt") ? kTraceOptions : kPlainTraceOptions;
}

qlt_node init_qlt_node() { return qlt_node{}; }

void init_qlt_data() {
  if (!quillet) quillet = std::make_unique<qlt_config>();
  *quillet = qlt_config{};
  // One empty node makes index 0 valid for the page that shows cfg_qlt_node.
  quillet->remote_nodes.push_back(init_qlt_node());
}

void free_qlt_data() {
  if (!quillet) return;
  quillet->remote_nodes.clear();
  quillet->modes.clear();
}

std::string quillet_bin_directory;

// Assigned in place because quillet, cfg_qlt_node and the other short names are references to
// members of qlt_state. quillet_bin_directory lies outside the record and is not reset here.
void reset_qlt_state() { qlt_state = QltState{}; }

void cfg_init_working_qlt(const qlt_config& source, qlt_config& target) {
  target.ip_address = source.ip_address;
  target.address_mask = source.address_mask;
  target.network_name = source.network_name;
  target.lu_template = source.lu_template;
  // Any character other than 'Y' is stored as 'N', so the target holds one of these two values.
  target.autostart = source.autostart == 'Y' ? 'Y' : 'N';
}

void cfg_init_working_node(const qlt_node& source, qlt_node& target) { target = source; }

void init_current_node() {
  if (!quillet || cfg_qlt_node >= quillet->remote_nodes.size()) return;
  quillet->remote_nodes[cfg_qlt_node] = init_qlt_node();
}

bool empty_node(const qlt_node& n) {
  return n.ip_network.empty() && n.address_mask.empty() && n.network_name.empty() && n.lu_template.empty();
}

void delete_empty_nodes() {
  if (!quillet) return;
  // This may leave no node at all, and cfg_qlt_node is not moved, so the index has to be tested
  // before use as init_current_node does.
  std::erase_if(quillet->remote_nodes, empty_node);
}

void add_mode_list_item(std::uint32_t port, std::string_view mode) {
  if (quillet) add_mode_list_item(*quillet, port, mode);
}

void add_mode_list_item(qlt_config& c, std::uint32_t port, std::string_view mode) {
  // Without an open modes page there is no field to point at, and the check gets window 0.
  win::Window field = hwndPageSna[kModesPageSlot] != 0
                          ? win::window_from_id(hwndPageSna[kModesPageSlot], kDefaultModeField)
                          : 0;
  if (!qlt_verdict(valid_network_name(mode), field, true, true)) return;
  // Port 0 marks no entry at all.
  if (port == 0) return;
  auto& modes = c.modes;
  // Finds the first entry whose port is not below the new one. With ports 21 and 80, port 50 goes
  // in before 80, port 80 replaces the mode there, and port 443 gives end(), which must not be
  // dereferenced.
  auto at = std::lower_bound(modes.begin(), modes.end(), port,
                             [](const qlt_mode& e, std::uint32_t p) { return e.port < p; });
  if (at != modes.end() && at->port == port)
    at->mode = std::string(mode);
  else
    modes.insert(at, qlt_mode{port, std::string(mode)});
}

const qlt_mode* delete_mode_list_item(std::string_view port_text) {
  // The result points at this constant or into the list itself, so it must not be kept across a
  // later change to the list.
  static const qlt_mode kEmptied{};
  if (!quillet) return nullptr;
  auto& modes = quillet->modes;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (std::to_string(modes[i].port) != port_text) continue;
    modes.erase(modes.begin() + static_cast<std::ptrdiff_t>(i));
    if (modes.empty()) return &kEmptied;
    // After the erase, index i already names the following entry. Removing index 2 of three
    // entries leaves two, and min(2, 1) picks the one before.
    return &modes[std::min(i, modes.size() - 1)];
  }
  return nullptr;
}

bool valid_mode_list(const std::vector<qlt_mode>& modes) {
  // An empty list passes.
  return std::all_of(modes.begin(), modes.end(),
                     [](const qlt_mode& e) { return static_cast<bool>(valid_network_name(e.mode)); });
}

void get_general_qlt_info() {
  chBootDrive = files::boot_drive();
  std::string path = files::program_path();
  std::size_t cut = path.find_last_of('\\');
  bin_directory = cut == std::string::npos ? std::string() : path.substr(0, cut);
}

void qlt_model_setup() {
  get_general_qlt_info();
  // Needs bin_directory, which the call above has just set.
  if (quillet_bin_directory.empty()) quillet_bin_directory = bin_directory;
  // Must come before the readers, since it overwrites the whole record and would wipe out what
  // they read.
  init_qlt_data();
  local_undo_copy.reset();
  node_undo_copy = qlt_node{};
  NodeCounter = 1;
  SNA_make_changes = false;
  // A response file run or a run without a user keeps the starting values and ignores this
  // workstation's settings.
  if (run_mode().interactive && !run_mode().response_file_run()) {
    read_mode_info(win::kDesktop);
    read_qxstart_cmd_file(win::kDesktop, quillet_bin_directory);
  }
  cfg_qlt_node = 0;
}

bool qlt_safe_value(std::string_view text) {
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the control character
    // test without this cast.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '&': case '|': case '<': case '>': case '^': case '%':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::optional<std::string> qlt_unsafe_field(const qlt_config& c, QltFile file) {
  // The two files carry different fields: an unsafe mode name does not count against the start
  // file, nor an unsafe address against the mode statements.
  if (file == QltFile::mode_statements) {
    if (!qlt_safe_value(c.default_mode)) return std::string("default mode");
    for (const qlt_mode& m : c.modes)
      if (!qlt_safe_value(m.mode)) return "mode of port " + std::to_string(m.port);
    return std::nullopt;
  }
  struct Named {
    const char* name;
    const std::string* value;
  };
  const Named fields[] = {{"IP address", &c.ip_address},         {"address mask", &c.address_mask},
                          {"SNA network name", &c.network_name}, {"LU template", &c.lu_template},
                          {"log file name", &c.log_file}};
  for (const Named& f : fields)
    if (!qlt_safe_value(*f.value)) return std::string(f.name);
  for (std::size_t i = 0; i < c.remote_nodes.size(); ++i) {
    const qlt_node& n = c.remote_nodes[i];
    for (const std::string* v : {&n.ip_network, &n.address_mask, &n.network_name, &n.lu_template})
      if (!qlt_safe_value(*v)) return "remote node " + std::to_string(i + 1);
  }
  return std::nullopt;
}

void qlt_tell_word_not_used(win::Window owner, std::string_view word, std::string_view statement,
                            std::string_view path, std::size_t limit) {
  // The word as far as it can be shown safely in one line.
  std::string shown;
  for (char ch : word.substr(0, 99)) shown += static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
  MessageString = kWordNotUsed.format(shown, statement, path, static_cast<int>(limit));
  win::beep(1000, 70);
  win::message_box(owner, MessageString, res::load_string(100), win::mb_ok | win::mb_icon_warning);
}

std::string qlt_directory(std::string_view dir) {
  std::string d(dir);
  while (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  // Puts back the backslash the loop took from a drive root: "C:\" becomes "C:" and then "C:\"
  // again.
  if (d.size() == 2 && d[1] == ':') d += '\\';
  return d;
}

std::string qlt_join(std::string_view dir, std::string_view name) {
  std::string d(dir);
  while (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  // The loop leaves no separator at the end, so exactly one is added: "C:\" and "A.CMD" give
  // "C:\A.CMD".
  return d + "\\" + std::string(name);
}

}  // namespace dv
