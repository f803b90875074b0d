#include "sip/sipini.h"

#include <cctype>

#include "files/peltoutil.h"
#include "platform/files/files.h"
#include "notebook/globals.h"

namespace dv {

std::unique_ptr<SipSettings> sip_data;
std::unique_ptr<SipSettings> working_sip1, working_sip2, working_sip3;
std::string base_directory;
bool BackupWritten = false;

namespace {

// Statement order; the question ids follow it (strings/sip.txt).
const std::array<SipStatement, sip_var_count> kStatements{{
    {sip_snasuffix, "SNASUFFIX", "SET SNASUFFIX=", 237, kSipDefaultSuffix, &SipSettings::snasuffix, 2131},
    {sip_critical_ws, "CRITICAL_WS", "SET CRITICAL_WS=", 3, "NO", &SipSettings::critical_ws, 2132},
    {sip_connwait_secs, "CONNWAIT_SECS", "SET CONNWAIT_SECS=", 5, "30", &SipSettings::connwait_secs, 2133},
    {sip_conn_retry_secs, "CONN_RETRY_SECS", "SET CONN_RETRY_SECS=", 5, "300", &SipSettings::conn_retry_secs, 2134},
    {sip_mptn_well_known_port, "MPTN_WELL_KNOWN_PORT", "SET MPTN_WELL_KNOWN_PORT=", 5, "397",
     &SipSettings::mptn_well_known_port, 2135},
    {sip_tcpwait_mins, "TCPWAIT_MINS", "SET TCPWAIT_MINS=", 5, "15", &SipSettings::tcpwait_mins, 2136},
    {sip_unacked_dg_retry_secs, "UNACKED_DG_RETRY_SECS", "SET UNACKED_DG_RETRY_SECS=", 5, "30",
     &SipSettings::unacked_dg_retry_secs, 2137},
    {sip_unsent_dg_retry_secs, "UNSENT_DG_RETRY_SECS", "SET UNSENT_DG_RETRY_SECS=", 5, "3",
     &SipSettings::unsent_dg_retry_secs, 2138},
    {sip_inactivity_timer_secs, "INACTIVITY_TIMER_SECS", "SET INACTIVITY_TIMER_SECS=", 5, "90",
     &SipSettings::inactivity_timer_secs, 2139},
}};

void set_defaults(SipSettings& s, std::initializer_list<SipVar> vars) {
  for (SipVar v : vars) sip_field(s, v) = sip_statement(v).default_value;
}

void copy_fields(const SipSettings& from, SipSettings& to, std::initializer_list<SipVar> vars) {
  for (SipVar v : vars) sip_field(to, v) = sip_field(from, v);
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_upper(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const std::array<SipStatement, sip_var_count>& sip_statements() { return kStatements; }
const SipStatement& sip_statement(SipVar v) { return kStatements[static_cast<size_t>(v)]; }

void get_general_sip_info() {
  chBootDrive = files::boot_drive();
  std::string dir = files::program_path();
  size_t slash = dir.find_last_of('\\');
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  bin_directory = dir;
  base_directory = dir;
}

void init_sip_data() {
  if (!sip_data) sip_data = std::make_unique<SipSettings>();
  for (const auto& st : kStatements) (*sip_data).*(st.field) = st.default_value;
}

void init_1st_sip_screen_defaults(SipSettings& s) { set_defaults(s, {sip_critical_ws, sip_snasuffix}); }
void init_2nd_sip_screen_defaults(SipSettings& s) {
  set_defaults(s, {sip_connwait_secs, sip_conn_retry_secs, sip_mptn_well_known_port, sip_tcpwait_mins});
}
void init_3rd_sip_screen_defaults(SipSettings& s) {
  set_defaults(s, {sip_unacked_dg_retry_secs, sip_unsent_dg_retry_secs, sip_inactivity_timer_secs});
}
void init_working_sip1(const SipSettings& from, SipSettings& to) { copy_fields(from, to, {sip_critical_ws, sip_snasuffix}); }
void init_working_sip2(const SipSettings& from, SipSettings& to) {
  copy_fields(from, to, {sip_connwait_secs, sip_conn_retry_secs, sip_mptn_well_known_port, sip_tcpwait_mins});
}
void init_working_sip3(const SipSettings& from, SipSettings& to) {
  copy_fields(from, to, {sip_unacked_dg_retry_secs, sip_unsent_dg_retry_secs, sip_inactivity_timer_secs});
}

int sip_match_statement(std::string_view canonical) {
  // Most lines of a CONFIG.SYS are no SET statement at all.
  if (!starts_with_nocase(canonical, "SET ")) return -1;
  // No prefix is a prefix of another, so the first match is the only one.
  for (const auto& st : kStatements) {
    if (starts_with_nocase(canonical, st.prefix)) return st.var;
  }
  return -1;
}

std::string sip_statement_value(SipVar v, std::string_view canonical) {
  const SipStatement& st = sip_statement(v);
  std::string_view rest = canonical.substr(std::string_view(st.prefix).size());
  size_t end = 0;
  while (end < rest.size() && end < st.max_chars && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
  return std::string(rest.substr(0, end));
}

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
