#pragma once
// The "Devar" keywords: the SNA over TCP/IP settings of sip_data in a response file, and the
// notes the unattended run needs to tell which line gave which value.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "response/cidread.h"
#include "sip/sipini.h"

namespace dv {

// In the order the writer emits them.
std::span<const CidKeyword> devar_cid_keywords();
void devar_cid_begin(std::string_view path);

// Where a field's value came from in the last "Devar" read (line 0: no line set it).
struct DevarNote {
  unsigned long line_no = 0;
  bool cut = false;             // the word was longer than the field and was cut
  bool runs_on = false;         // the line goes on past the piece the word ended, so it is not whole
  std::string word;             // the word as the line had it (upper case), before any cut
  std::string_view keyword;     // as the writer spells it
};
const std::array<DevarNote, sip_var_count>& devar_notes();
const std::string& devar_cid_path();

// The keyword that carries a variable ("DevarMPTNWKPort" for MPTN_WELL_KNOWN_PORT).
std::string_view devar_keyword(SipVar v);

// The writer's "Devar" lines of the SNA over TCP/IP settings; CRITICAL_WS as the settings
// hold it.
std::string devar_cid_lines(const SipSettings& s);
// The same of sip_data (none without it).
std::string devar_response_lines();
// The first setting of sip_data that a response file at `rsp` cannot carry whole, as the
// message that tells why.
std::optional<std::string> devar_response_refusal(std::string_view rsp);

// "/XCIDSIP": the SNA over TCP/IP settings start from their defaults, the run's response
// file is read with the "Devar" keywords, values the pages would refuse are replaced by
// their defaults (told on standard error), and the statements are written into CONFIG.SYS. A
// keyword with an empty value empties its field, so its statement leaves CONFIG.SYS.
void devar_unattended_run();

}  // namespace dv
