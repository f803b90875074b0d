#pragma once
// SNA over TCP/IP settings: nine environment variables that CONFIG.SYS sets with SET
// statements. This header holds the record, its defaults, the statement table shared by the
// CONFIG.SYS reader and writer, the pages and the response-file reader, and the reader.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "notebook/component.h"
#include "platform/window/window.h"
#include "resources/message.h"

namespace dv {

// Each field holds the text after "=" of its statement; an empty field means the statement
// is not wanted in CONFIG.SYS. Lengths are held to the field widths below.
struct SipSettings {
  std::string critical_ws;            // "YES" or "NO", at most 3
  std::string snasuffix;              // at most 237
  std::string connwait_secs;          // numbers: at most 5 digits each
  std::string conn_retry_secs;
  std::string mptn_well_known_port;
  std::string tcpwait_mins;
  std::string unacked_dg_retry_secs;
  std::string unsent_dg_retry_secs;
  std::string inactivity_timer_secs;
};

// The variables in statement order: the order in which CONFIG.SYS lines are compared and
// missing statements are appended (the suffix first, then the record order).
enum SipVar : int {
  sip_snasuffix = 0,
  sip_critical_ws,
  sip_connwait_secs,
  sip_conn_retry_secs,
  sip_mptn_well_known_port,
  sip_tcpwait_mins,
  sip_unacked_dg_retry_secs,
  sip_unsent_dg_retry_secs,
  sip_inactivity_timer_secs,
  sip_var_count
};

// A setting's CONFIG.SYS statement; its width and default are in the field table
// (sipfields.h).
struct SipStatement {
  SipVar var;
  const char* name;          // the variable, "SNASUFFIX"
  const char* prefix;        // "SET SNASUFFIX=", compared with the canonical upper-case line
  std::string SipSettings::*field;
  // What the writer asks when a second statement turns up, with that statement's line.
  const res::Message<std::string_view>* duplicate_question;
};

inline constexpr const char* kSipDefaultSuffix = "VELTRO.NET";

const std::array<SipStatement, sip_var_count>& sip_statements();
const SipStatement& sip_statement(SipVar v);
inline std::string& sip_field(SipSettings& s, SipVar v) { return s.*(sip_statement(v).field); }
inline const std::string& sip_field(const SipSettings& s, SipVar v) { return s.*(sip_statement(v).field); }

// ---- Program-wide state ------------------------------------------------------------
// Everything SNA over TCP/IP keeps for a run, in one record; reset_sip_state() starts afresh.
struct SipState {
  std::optional<SipSettings> data;                  // created at set-up, released at the end
  std::array<std::optional<SipSettings>, 3> working;  // each page's copy for Undo and Defaults
  std::array<bool, 3> page_changed{};               // a page holds edits since it was filled
  bool save_at_end = true;                          // cleared by "Exit without saving"
  bool written = false;                             // the end-of-run write has happened
  bool initialized = false;                         // the Basic page gives the suffix the focus
  bool filling = false;                             // a page's own texts are going in: no edit
  bool backup_written = false;                      // the numbered CONFIG.SYS backup exists
  std::string base_directory;                       // the program's directory, like bin_directory
  notebook::SectionState section;                   // the page table and the change flags
};
extern SipState sip_state;
void reset_sip_state();

// The names the rest of the program knows them by.
inline std::optional<SipSettings>& sip_data = sip_state.data;
inline std::optional<SipSettings>& working_sip1 = sip_state.working[0];
inline std::optional<SipSettings>& working_sip2 = sip_state.working[1];
inline std::optional<SipSettings>& working_sip3 = sip_state.working[2];
inline std::string& base_directory = sip_state.base_directory;
inline bool& BackupWritten = sip_state.backup_written;
inline std::array<win::PageId, kPageSlots>& ulPageSipId = sip_state.section.page_ids;
inline std::array<win::Window, kPageSlots>& hwndPageSip = sip_state.section.pages;
inline bool& SIP_any_change = sip_state.section.any_change;
inline bool& SIP_make_changes = sip_state.section.make_changes;

// Sets chBootDrive, bin_directory and base_directory from the workstation.
void get_general_sip_info();
// Fills sip_data (creating it when missing) with the nine defaults.
void init_sip_data();

void init_1st_sip_screen_defaults(SipSettings& s);  // critical workstation, suffix
void init_2nd_sip_screen_defaults(SipSettings& s);  // connection wait, retry, port, TCP/IP wait
void init_3rd_sip_screen_defaults(SipSettings& s);  // datagram retries, inactivity timer
void init_working_sip1(const SipSettings& from, SipSettings& to);
void init_working_sip2(const SipSettings& from, SipSettings& to);
void init_working_sip3(const SipSettings& from, SipSettings& to);

// ---- CONFIG.SYS --------------------------------------------------------------------
// The statement that a CONFIG.SYS line sets, by its canonical upper-case form; -1 for none.
int sip_match_statement(std::string_view canonical_upper);
// The value of a matched statement: the characters after the prefix up to the first blank,
// at most the field width, from the canonical line in its own case.
std::string sip_statement_value(SipVar v, std::string_view canonical);
// Applies one CONFIG.SYS line to the record (nothing for other lines, or an empty value).
void sip_apply_config_line(SipSettings& s, std::string_view line);

// Reads the nine statements from the boot drive's CONFIG.SYS into `s`; a file that cannot be
// read leaves `s` as it was, silently.
void read_config_sys_file(win::Window owner, SipSettings& s);
// What a rewrite of CONFIG.SYS came to.
enum class ConfigWrite {
  written,   // the statements are in the new CONFIG.SYS
  no_file,   // there is no CONFIG.SYS and none was to be created
  given_up,  // the file could not be written and the user gave up (an unattended run ends with 1)
  returned,  // the user chose to return to the pages
};
// Rewrites CONFIG.SYS with the statements of `s`.
ConfigWrite write_config_sys_file(win::Window owner, const SipSettings& s);

}  // namespace dv
