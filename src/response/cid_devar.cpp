#include "response/cid_devar.h"

namespace dv {
namespace {

std::array<DevarNote, sip_var_count> g_notes;
std::string g_path;

void note(SipVar var, const CidValue& v, bool cut) {
  g_notes[var] = DevarNote{v.line_no, cut, v.whole, v.row->keyword};
}

template <SipVar V>
void store_word(const CidValue& v) {
  if (!sip_data) return;
  sip_field(*sip_data, V) = v.text;
  note(V, v, v.cut);
}

void store_critical_ws(const CidValue& v) {
  if (!sip_data) return;
  sip_data->critical_ws = !v.text.empty() && v.text.front() == 'Y' ? "YES" : "NO";
  // Only the first letter counts here, so a long word ("YESSIR") is no fault.
  note(sip_critical_ws, v, false);
}

constexpr std::array<CidKeyword, sip_var_count> kDevar{{
    {"DevarSNANetname", CidRule::word, 237, store_word<sip_snasuffix>},
    {"DevarCriticalWS", CidRule::word, 3, store_critical_ws},
    {"DevarMPTNWKPort", CidRule::word, 5, store_word<sip_mptn_well_known_port>},
    {"DevarTCPWaitMins", CidRule::word, 5, store_word<sip_tcpwait_mins>},
    {"DevarConwaitSecs", CidRule::word, 5, store_word<sip_connwait_secs>},
    {"DevarConretrySecs", CidRule::word, 5, store_word<sip_conn_retry_secs>},
    {"DevarUnackedSecs", CidRule::word, 5, store_word<sip_unacked_dg_retry_secs>},
    {"DevarUnsentSecs", CidRule::word, 5, store_word<sip_unsent_dg_retry_secs>},
    {"DevarInactTimer", CidRule::word, 5, store_word<sip_inactivity_timer_secs>},
}};

constexpr std::array<SipVar, sip_var_count> kDevarVars{
    sip_snasuffix,       sip_critical_ws,           sip_mptn_well_known_port,
    sip_tcpwait_mins,    sip_connwait_secs,         sip_conn_retry_secs,
    sip_unacked_dg_retry_secs, sip_unsent_dg_retry_secs, sip_inactivity_timer_secs};

}  // namespace

std::span<const CidKeyword> devar_cid_keywords() { return kDevar; }

// Call before each read; otherwise fields the new file does not set would keep the previous file's
// notes.
void devar_cid_begin(std::string_view path) {
  g_notes = {};
  g_path = std::string(path);
}

const std::array<DevarNote, sip_var_count>& devar_notes() { return g_notes; }
const std::string& devar_cid_path() { return g_path; }

std::string_view devar_keyword(SipVar v) {
  for (size_t i = 0; i < kDevarVars.size(); ++i) {
    if (kDevarVars[i] == v) return kDevar[i].keyword;
  }
  return {};
}

}  // namespace dv
