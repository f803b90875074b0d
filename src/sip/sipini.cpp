/*
 * Holds the run's settings record and turns CONFIG.SYS lines into its fields. The defaults go in
 * first through init_sip_data; sip_apply_config_line then takes one line at a time, normalizes a
 * copy, finds the statement by its prefix, cuts out the value and stores it. Prefix and member
 * come from kStatements, width and default from the field table, so both tables need a row for
 * every SipVar.
 */
#include "sip/sipini.h"


#include "files/peltoutil.h"
#include "platform/files/files.h"
#include "notebook/globals.h"
#include "sip/sipfields.h"
#include "text/ascii.h"

namespace dv {

SipState sip_state;

// Assigns into the same object, so the references in sipini.h, such as sip_data and working_sip1,
// stay bound. Settings not yet written are dropped, and save_at_end is true again.
void reset_sip_state() { sip_state = SipState{}; }

namespace {

// The writer's question for a second statement of each variable, with the statement's line.
const res::Message<std::string_view> kSecondSnasuffix{2131};
// The message numbers run parallel to SipVar, 2131 plus the value: sip_inactivity_timer_secs is 8
// and has 2139.
const res::Message<std::string_view> kSecondCriticalWs{2132};
const res::Message<std::string_view> kSecondConnwaitSecs{2133};
const res::Message<std::string_view> kSecondConnRetrySecs{2134};
const res::Message<std::string_view> kSecondMptnWellKnownPort{2135};
const res::Message<std::string_view> kSecondTcpwaitMins{2136};
const res::Message<std::string_view> kSecondUnackedDgRetrySecs{2137};
const res::Message<std::string_view> kSecondUnsentDgRetrySecs{2138};
const res::Message<std::string_view> kSecondInactivityTimerSecs{2139};

// Statement order.
const std::array<SipStatement, sip_var_count> kStatements{{
    {sip_snasuffix, "SNASUFFIX", "SET SNASUFFIX=", &SipSettings::snasuffix, &kSecondSnasuffix},
    {sip_critical_ws, "CRITICAL_WS", "SET CRITICAL_WS=", &SipSettings::critical_ws, &kSecondCriticalWs},
    {sip_connwait_secs, "CONNWAIT_SECS", "SET CONNWAIT_SECS=", &SipSettings::connwait_secs, &kSecondConnwaitSecs},
    {sip_conn_retry_secs, "CONN_RETRY_SECS", "SET CONN_RETRY_SECS=", &SipSettings::conn_retry_secs, &kSecondConnRetrySecs},
    {sip_mptn_well_known_port, "MPTN_WELL_KNOWN_PORT", "SET MPTN_WELL_KNOWN_PORT=", &SipSettings::mptn_well_known_port,
     &kSecondMptnWellKnownPort},
    {sip_tcpwait_mins, "TCPWAIT_MINS", "SET TCPWAIT_MINS=", &SipSettings::tcpwait_mins, &kSecondTcpwaitMins},
    {sip_unacked_dg_retry_secs, "UNACKED_DG_RETRY_SECS", "SET UNACKED_DG_RETRY_SECS=", &SipSettings::unacked_dg_retry_secs,
     &kSecondUnackedDgRetrySecs},
    {sip_unsent_dg_retry_secs, "UNSENT_DG_RETRY_SECS", "SET UNSENT_DG_RETRY_SECS=", &SipSettings::unsent_dg_retry_secs,
     &kSecondUnsentDgRetrySecs},
    {sip_inactivity_timer_secs, "INACTIVITY_TIMER_SECS", "SET INACTIVITY_TIMER_SECS=", &SipSettings::inactivity_timer_secs,
     &kSecondInactivityTimerSecs},
}};

using ascii::starts_with_ignoring_case;

}  // namespace

const std::array<SipStatement, sip_var_count>& sip_statements() { return kStatements; }
// Indexes directly, so the rows of kStatements must stay in SipVar order. There is no range check:
// the -1 of sip_match_statement must be sorted out before the cast.
const SipStatement& sip_statement(SipVar v) { return kStatements[static_cast<size_t>(v)]; }

void get_general_sip_info() {
  chBootDrive = files::boot_drive();
  std::string dir = files::program_path();
  size_t slash = dir.find_last_of('\\');
  // "C:\APP\RUN.EXE" becomes "C:\APP", without the trailing backslash; a path with no backslash
  // gives an empty directory.
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  bin_directory = dir;
  base_directory = dir;
}

// Overwrites all nine fields even when the record exists, so it has to run before CONFIG.SYS is
// read, not after.
void init_sip_data() {
  if (!sip_data) sip_data.emplace();
  for (const SipField& row : sip_fields()) row.set(*sip_data, row.default_value);
}

// Each page's settings, by the page column of the field table.
void init_1st_sip_screen_defaults(SipSettings& s) { notebook::default_page(sip_fields(), 0, s); }
// The table counts pages from 0, the function names from 1.
void init_2nd_sip_screen_defaults(SipSettings& s) { notebook::default_page(sip_fields(), 1, s); }
void init_3rd_sip_screen_defaults(SipSettings& s) { notebook::default_page(sip_fields(), 2, s); }
void init_working_sip1(const SipSettings& from, SipSettings& to) { notebook::copy_page(sip_fields(), 0, from, to); }
void init_working_sip2(const SipSettings& from, SipSettings& to) { notebook::copy_page(sip_fields(), 1, from, to); }
void init_working_sip3(const SipSettings& from, SipSettings& to) { notebook::copy_page(sip_fields(), 2, from, to); }

// Returns the SipVar as an int to leave room for -1. The "=" in each prefix makes the name match
// whole: "SET CONNWAIT_SECS=45" gives 2, "SET CONNWAIT_SECS2=45" gives -1.
int sip_match_statement(std::string_view canonical) {
  // Most lines of a CONFIG.SYS are no SET statement at all.
  if (!starts_with_ignoring_case(canonical, "SET ")) return -1;
  // No prefix is a prefix of another, so the first match is the only one.
  for (const auto& st : kStatements) {
    if (starts_with_ignoring_case(canonical, st.prefix)) return st.var;
  }
  return -1;
}

// Cuts an overlong value instead of rejecting it: with a width of 5, "SET CONNWAIT_SECS=123456"
// yields "12345".
std::string sip_statement_value(SipVar v, std::string_view canonical) {
  const SipStatement& st = sip_statement(v);
  const size_t max_chars = sip_field_row(v).max_chars;
  // The line must already have matched this statement; substr throws when the line is shorter than
  // the prefix.
  std::string_view rest = canonical.substr(std::string_view(st.prefix).size());
  size_t end = 0;
  while (end < rest.size() && end < max_chars && !ascii::is_space(rest[end])) ++end;
  return std::string(rest.substr(0, end));
}

// Stores the value without checking its range or spelling; that is left to the checks of the
// pages.
void sip_apply_config_line(SipSettings& s, std::string_view line) {
  std::string canonical(line);
  normalize_line(canonical);
  int v = sip_match_statement(canonical);
  if (v < 0) return;
  std::string value = sip_statement_value(static_cast<SipVar>(v), canonical);
  // An empty value keeps what the field had; a later statement wins over an earlier one.
  if (!value.empty()) sip_field(s, static_cast<SipVar>(v)) = std::move(value);
}

}  // namespace dv
