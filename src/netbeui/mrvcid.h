#pragma once
// The "Morvel" keywords: the NetBEUI over SNA record `morvel` in a response file. The lines
// are applied on top of what the record holds (the workstation's configuration); a value the
// pages would not take keeps the field's value, and the reader notes why.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "netbeui/mrvdata.h"
#include "response/cidread.h"

namespace dv {

// In the order the writer emits them.
std::span<const CidKeyword> morvel_cid_keywords();
void morvel_cid_begin(std::string_view path);

// After the lines are applied: a Central Services LU name that the record cannot run with
// (empty or ending with a period while an adapter is assigned to NetBEUI over SNA) goes back
// to what it was before the line that set it, with a note.
void morvel_cid_finish();

// What the last "Morvel" read has to tell, each with its line: values not used, and numbers
// read from a longer text with the part that was not used. In line order.
std::vector<std::pair<unsigned long, std::string>> morvel_cid_notes();

// The writer's "Morvel" lines of a NetBEUI over SNA record.
std::string morvel_cid_lines(const Morvel_Data& m);
// The same of `morvel`.
std::string morvel_response_lines();
// The first setting of `morvel` that a response file at `rsp` cannot carry whole, as the
// message that tells why.
std::optional<std::string> morvel_response_refusal(std::string_view rsp);

// "/XCIDMRV" and "/XCIDTRB": the NetBEUI over SNA record is reset and filled from the
// workstation, the run's response file is applied on top with the "Morvel" keywords
// (values the pages would refuse keep the workstation's, told on standard error),
// SUNDOFILEDIR names the Veltro NetBIOS library, and the whole configuration is written.
void morvel_unattended_run();

// "/XTRBDEL": the record the set-up read, with the removal rule applied, is written; no
// response file is read.
void morvel_removal_run();

}  // namespace dv
