#pragma once
// Sockets over SNA configuration: the one record `quillet` with its remote nodes and per-port
// modes, the trace options, and the readers and writers of its files (QXSTART.CMD in the
// component's directory, the SET QXMODE statements of CONFIG.SYS, and the desktop objects
// that run the start file).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notebook/component.h"
#include "platform/window/window.h"

namespace dv {

// Longest texts of the record (the page limits and the file formats agree on them).
inline constexpr std::size_t kQltAddressChars = 15;  // addresses and masks
inline constexpr std::size_t kQltNameChars = 8;      // network names and LU templates
inline constexpr std::size_t kQltModeChars = 8;      // mode names, the default mode included
inline constexpr std::size_t kQltLogFileChars = 263;

inline constexpr std::int32_t kQltDefaultSendbuf = 8300;
inline constexpr std::int32_t kQltDefaultDgtimeout = 90;

struct qlt_node {
  std::string ip_network;    // IP network ID (or address) of the remote node or network
  std::string address_mask;  // dotted decimal or "0x" and 8 hexadecimal digits
  std::string network_name;  // upper case
  std::string lu_template;   // upper case
  bool operator==(const qlt_node&) const = default;
};

struct qlt_mode {
  std::uint32_t port = 0;  // never 0 in the list
  std::string mode;        // upper case
  bool operator==(const qlt_mode&) const = default;
};

struct qlt_config {
  std::string ip_address;
  std::string address_mask;
  std::string network_name;
  std::string lu_template;
  // At least one node while the pages exist; the node may be empty. Only the final check
  // before saving removes empty nodes.
  std::vector<qlt_node> remote_nodes;
  std::uint32_t trace_flags = 0;
  std::string log_file;
  long double log_size = 0;  // a whole number; 0: not set
  std::int32_t sessions = 0; // 0: not set
  std::string default_mode;
  // Ascending port (unsigned), one entry per port. An empty list is an empty vector.
  std::vector<qlt_mode> modes;
  char llchain = 'N';
  std::int32_t sendbuf = kQltDefaultSendbuf;
  std::int32_t dgtimeout = kQltDefaultDgtimeout;
  char autostart = 'N';
  bool operator==(const qlt_config&) const = default;
};

// ---- Trace options -----------------------------------------------------------------------
inline constexpr int kTraceOptions = 17;       // bits 0..16; readers know all of them
inline constexpr int kPlainTraceOptions = 15;  // without the two gateway options
inline constexpr std::uint32_t ALL_TRACEFLAG = 0x80000000u;
inline constexpr int kTraceLogBit = 6;         // "Log to file": also switches the log on
inline constexpr std::uint32_t kTraceLog = 1u << kTraceLogBit;
inline constexpr int kTraceKeywordString = 1675;  // + bit: the start file's keyword
inline constexpr int kTraceNameString = 1701;     // + bit: the name the pages list
inline constexpr int kTraceAllString = 1670;      // "ALL"
inline constexpr int kTraceNoneString = 1671;     // "(None)"

extern const std::uint32_t TraceFlagValues[kTraceOptions];
const std::string& trace_keyword(int bit);
const std::string& trace_display_name(int bit);
// The bit of a trace keyword (exact, upper case), or -1.
int trace_bit_of(std::string_view keyword);

// ---- Program-wide state ---------------------------------------------------------------------
// Everything Sockets over SNA keeps for a run besides its pages' own, in one record;
// reset_qlt_state() starts afresh.
struct QltState {
  std::unique_ptr<qlt_config> quillet;
  std::size_t cfg_qlt_node = 0;               // index of the node the Remote nodes page shows
  int NodeCounter = 1;
  std::unique_ptr<qlt_config> local_undo_copy;
  qlt_node node_undo_copy;
  std::uint32_t NewPort = 0;                  // what the Add Mode dialog edits
  std::string NewMode;
  notebook::SectionState section;             // the page table and the change flags
};
extern QltState qlt_state;

// The names the rest of the program knows them by.
inline std::unique_ptr<qlt_config>& quillet = qlt_state.quillet;
inline std::size_t& cfg_qlt_node = qlt_state.cfg_qlt_node;
inline int& NodeCounter = qlt_state.NodeCounter;
inline std::unique_ptr<qlt_config>& local_undo_copy = qlt_state.local_undo_copy;
inline qlt_node& node_undo_copy = qlt_state.node_undo_copy;
inline std::uint32_t& NewPort = qlt_state.NewPort;
inline std::string& NewMode = qlt_state.NewMode;
inline std::array<win::PageId, kPageSlots>& ulPageSnaId = qlt_state.section.page_ids;
inline std::array<win::Window, kPageSlots>& hwndPageSna = qlt_state.section.pages;
inline bool& SNA_any_change = qlt_state.section.any_change;
inline bool& SNA_make_changes = qlt_state.section.make_changes;

// The installed checks (the owner window is not used). Sockets over SNA: a switch adds its
// pages, or QXMAP.EXE and then ZIDIZA.EXE are found on the path; the Gateway: a switch adds
// its pages, or ZIDIZA.EXE is found. A check that finds the programs records their directory
// (ending in a backslash) in quillet_bin_directory; nothing else changes, so they are cheap to
// repeat.
bool quillet_is_installed(win::Window owner = 0);
bool sna_gateway_is_installed(win::Window owner = 0);
bool qlt_gateway_installed();
bool qlt_quillet_installed();
// The set-up's look for the programs: empties quillet_bin_directory, asks for the Gateway and
// then for Sockets over SNA, and falls back to bin_directory.
void locate_quillet_programs();

// The run shows the Gateway's pages: a Gateway response file or the Gateway installed, and
// the plain pages not asked for.
bool qlt_gateway_mode();
// Trace options the pages list and keep: 17 in gateway mode, else 15.
int qlt_trace_option_count();
// Trace options the start line carries: 17 when the Gateway is installed and the run is not
// about plain Sockets over SNA, else 15.
int qlt_start_line_option_count();

// ---- The record ---------------------------------------------------------------------------
qlt_node init_qlt_node();
void init_qlt_data();   // creates `quillet` when missing; every field to its starting value
void free_qlt_data();   // empties both lists; the record stays
void reset_qlt_state(); // the record released and the page state forgotten (a fresh run)

// Where the Sockets over SNA programs are, ending in "\" (the installed checks find it; the
// program's directory when they find none). The section's reset empties it.
extern std::string quillet_bin_directory;
// The Local node fields: four texts and the automatic-start choice ('Y' or 'N').
void cfg_init_working_qlt(const qlt_config& source, qlt_config& target);
void cfg_init_working_node(const qlt_node& source, qlt_node& target);
void init_current_node();
bool empty_node(const qlt_node& node);
void delete_empty_nodes();
// Checks `mode` with valid_network_name (beep and report on); changes nothing when it fails
// or the port is 0. Otherwise replaces the mode of the port's entry or inserts one in order.
void add_mode_list_item(std::uint32_t port, std::string_view mode);
void add_mode_list_item(qlt_config& c, std::uint32_t port, std::string_view mode);
// Removes the entry whose port, in decimal without leading zeros, is `port_text`. Returns the
// entry now in its place (the following one, or the preceding one when the last went, or an
// empty entry when the list became empty), or nullptr when no entry matches.
const qlt_mode* delete_mode_list_item(std::string_view port_text);
// Every listed mode name passes valid_network_name (silently).
bool valid_mode_list(const std::vector<qlt_mode>& modes);
// chBootDrive and bin_directory from the workstation.
void get_general_qlt_info();
// Start-up: the record at its starting values and, in an interactive run about this
// workstation, what CONFIG.SYS and the start file say.
void qlt_model_setup();

// ---- Values that reach command files ----------------------------------------------------
// A value written into QXSTART.CMD or CONFIG.SYS must not change what the file does: no line
// break or other control character, no command separator or redirection (& | < > ^ %).
bool qlt_safe_value(std::string_view text);
enum class QltFile { start_file, mode_statements };
// The first field of the record that `file` carries whose value is not safe, by its name, or
// none.
std::optional<std::string> qlt_unsafe_field(const qlt_config& c, QltFile file);
// Tells (warning box) that a word read from `path` is not used: longer than `limit` or not
// safe.
void qlt_tell_word_not_used(win::Window owner, std::string_view word, std::string_view statement,
                            std::string_view path, std::size_t limit);

// ---- Paths -----------------------------------------------------------------------------------
// A directory as written into a path or setup string: trailing backslashes removed (a drive
// root keeps its one backslash).
std::string qlt_directory(std::string_view dir);
// The directory, one backslash and the file name.
std::string qlt_join(std::string_view dir, std::string_view name);

// ---- QXSTART.CMD ---------------------------------------------------------------------------
inline constexpr const char* kStartFileSubject = "Sockets over SNA Interface Parameters";
// The start file's text for `c`, lines ended by "\n". Like the writer, upper-cases a
// hexadecimal mask in `c`.
std::string qxstart_text(qlt_config& c);
// The start line: "start quillet" and its options.
std::string qxstart_start_line(const qlt_config& c);
// The local network number: the address with the components cleared where the mask has "0".
void build_network_number(std::string& out, const qlt_config& c);
// Writes QXSTART.CMD into quillet_bin_directory. True only when the user chose to return to
// the pages.
bool write_qxstart_cmd_file(win::Window owner);
// Reads `directory`'s QXSTART.CMD into quillet; a missing file changes nothing.
void read_qxstart_cmd_file(win::Window owner, std::string_view directory);
// Applies the text of a start file to `c` (the reader, without the file).
void qxstart_apply_text(win::Window owner, qlt_config& c, const std::vector<std::string>& lines);
// One address token at `pos` of `text`, repaired (and told in the "IP Address Error" box
// when it had to be). Advances `pos` past the token.
std::string get_ip_address(win::Window owner, std::string_view text, std::size_t& pos, std::string_view statement);

// ---- Mode statements of CONFIG.SYS ------------------------------------------------------------
void read_mode_info(win::Window owner);
// Applies one CONFIG.SYS line to `c` (the reader, without the file).
void qlt_apply_mode_line(qlt_config& c, std::string_view line);
// The statements the writer appends, CR LF not included ("SET QXMODE21=#BATCH\n" ...).
std::string qlt_mode_statements(const qlt_config& c);
// Rewrites CONFIG.SYS with the current mode statements. True only when the user chose to
// return to the pages.
bool write_quillet_config_info(win::Window owner);

// ---- Desktop objects -----------------------------------------------------------------------
// The component folder with its start and configuration objects and, with automatic start,
// the start-up folder object. The start objects run the start file in `start_directory`; the
// configuration object runs this program from `program_directory`. The result of the last
// creation.
bool write_startup_cmd_file(win::Window owner, std::string_view start_directory, std::string_view program_directory);
void delete_startup_icon(win::Window owner);
// Whether the start-up folder object of the pages' naming (the Gateway's in gateway mode)
// exists: what says whether the component starts by itself.
bool qlt_startup_object_exists();

// The files and objects of a save, in their order: start file, desktop objects, mode
// statements, and the start-up object removed when automatic start is off.
void write_quillet_files(win::Window owner, std::string_view program_directory);

}  // namespace dv
