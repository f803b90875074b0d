#pragma once
// The "Quillet" keywords (also read for "SnaGateway"): the Sockets over SNA record `quillet`
// in a response file. A value that the pages would refuse is not used: its field keeps its
// starting value, and the line is noted so that the unattended run can tell it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "response/cidread.h"
#include "sockets/snaini.h"

namespace dv {

// In the order the writer emits them.
std::span<const CidKeyword> quillet_cid_keywords();
void quillet_cid_begin(std::string_view path);

// One value of the last "Quillet" read that was not used, in file order.
struct QuilletNote {
  unsigned long line_no = 0;
  std::string keyword;  // as the writer spells it
  std::string word;     // the value as the line had it (upper case)
  std::string reason;   // why the pages would refuse it
  std::string outcome;  // what the field keeps instead
};
const std::vector<QuilletNote>& quillet_notes();
// A note as one line of text: "<file>, line <n>: <keyword> <value> is not used. ..."
std::string quillet_note_text(const QuilletNote& note);

// The writer's "Quillet" lines of a Sockets over SNA (or Gateway) record, in the order and
// under the conditions the keyword table gives.
std::string quillet_cid_lines(const qlt_config& q);
// The same of the record `quillet` (none without it).
std::string quillet_response_lines();
// The first value of `quillet` that a response file at `rsp` cannot carry, as the message that
// tells why: one the installed workstation writes into its command files and CONFIG.SYS, or one
// that would not come back whole.
std::optional<std::string> quillet_response_refusal(std::string_view rsp);

// "/XCIDQLT" and "/XCIDSGW": the Sockets over SNA record starts from its starting values, the
// run's response file is read with the "Quillet" keywords (values the pages would refuse
// keep their starting values, told on standard error), then the start file goes into
// quillet_bin_directory, the desktop objects are made (the configuration object runs the
// program from bin_directory), the mode statements go into CONFIG.SYS, and the start-up
// object goes when automatic start is off.
void quillet_unattended_run();

}  // namespace dv
