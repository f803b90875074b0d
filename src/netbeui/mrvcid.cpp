#include "netbeui/mrvcid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "netbeui/mrvdata.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvnumber.h"
#include "resources/strings.h"
#include "files/fileproblem.h"
#include "netbeui/mrvconfig.h"
#include "netbeui/mrvini.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"
#include "resources/message.h"
#include "response/unattended.h"

namespace dv {
namespace {

constexpr int kNotUsed = 3792;    // "... is not used. %s The value ... is kept."
constexpr int kReadAs = 3793;     // "... is read as %s; the rest (%s) is not used."
constexpr int kRange = 3794;      // "The value must be a number from %lu to %lu."
constexpr int kChoices = 3795;    // "The value must be one of %s."
constexpr int kMissing = 3796;    // "The value is missing."
constexpr int kTooLong = 2142;    // "The value is longer than %i characters."
constexpr int kBadChar = 3650;    // "The character %c is not valid in this field."

// The rows of the reader, from the field table. Digits and numbers take the whole value
// and read it here, so that what follows the part used can be told.
void store(const CidValue& v);

const std::vector<CidKeyword>& rows() {
  static const std::vector<CidKeyword> r = [] {
    std::vector<CidKeyword> out;
    for (const MrvField& f : mrv_fields()) {
      if (f.keyword.empty()) continue;
      CidRule rule = f.rule == CidRule::token ? CidRule::token : CidRule::rest;
      out.push_back({f.keyword, rule, f.max_chars, store});
    }
    return out;
  }();
  return r;
}

const MrvField* field_of(const CidValue& v) { return notebook::field_by_keyword(mrv_fields(), v.row->keyword); }

std::string g_path;
std::vector<std::pair<unsigned long, std::string>> g_notes;
// The Central Services LU name before the last TarboLUName line, and that line.
std::string g_lu_before;
unsigned long g_lu_line = 0;

// The field's value as the response file spells it, for the note.
std::string field_text(const MrvField& f) { return f.get(morvel); }

void not_used(const CidValue& v, std::string_view shown, const std::string& reason, const MrvField& f) {
  std::string keyword(v.row->keyword), value = cid_quoted(shown);
  g_notes.emplace_back(v.line_no, res::format(res::load_string(kNotUsed), g_path.c_str(), v.line_no, keyword.c_str(),
                                              value.c_str(), reason.c_str(), field_text(f).c_str()));
}

unsigned long smallest(const MrvField& f) { return static_cast<unsigned long>(f.check.smallest); }
unsigned long largest(const MrvField& f) { return static_cast<unsigned long>(f.check.largest); }

std::string range_reason(const MrvField& f) {
  return res::format(res::load_string(kRange), smallest(f), largest(f));
}

// A digit that stands for a choice ("0, 1, 2"), or none for a number carried as a digit.
std::optional<std::string> choices(const MrvField& f) {
  if (largest(f) > 3) return std::nullopt;
  std::string list;
  for (unsigned long d = smallest(f); d <= largest(f); ++d) list += (list.empty() ? "" : ", ") + std::to_string(d);
  return list;
}

// The reason a token would not be taken by its page, or nothing.
std::optional<std::string> token_problem(const CidValue& v, const MrvField& f) {
  if (v.cut) return res::format(res::load_string(kTooLong), static_cast<int>(v.row->max_chars));
  int m = f.check.outside_problem ? f.check.outside_problem(v.text) : 0;
  if (m == kBadChar) return res::format(res::load_string(kBadChar), static_cast<char>(path_outside_character(v.text)));
  if (m != 0) return res::load_string(m);
  return std::nullopt;
}

void store_token(const CidValue& v, const MrvField& f) {
  if (auto problem = token_problem(v, f)) return not_used(v, v.whole, *problem, f);
  if (f.var == mrv_lu_name) {
    g_lu_before = f.get(morvel);
    g_lu_line = v.line_no;
  }
  f.set(morvel, v.text);
}

void read_as(const CidValue& v, std::string_view value, unsigned used, const std::vector<std::string>& rest) {
  std::string keyword(v.row->keyword), shown = cid_quoted(value), parts;
  for (const std::string& r : rest) {
    if (!parts.empty()) parts += ", ";
    parts += "\"" + cid_quoted(r) + "\"";
  }
  g_notes.emplace_back(v.line_no, res::format(res::load_string(kReadAs), g_path.c_str(), v.line_no, keyword.c_str(),
                                              shown.c_str(), std::to_string(used).c_str(), parts.c_str()));
}

void store_number(const CidValue& v, const MrvField& f, std::string_view value) {
  unsigned read = 0;
  std::vector<std::string> rest;  // what the value holds besides the part that was read
  std::optional<std::string> problem;
  const bool digit = f.rule == CidRule::digit;
  if (digit && value.empty()) {
    problem = res::load_string(kMissing);
  } else if (digit) {
    int d = static_cast<unsigned char>(value.front()) - '0';
    if (value.size() > 1) rest.emplace_back(value.substr(1));
    if (d < static_cast<int>(smallest(f)) || d > static_cast<int>(largest(f)))
      problem = choices(f) ? res::format(res::load_string(kChoices), choices(f)->c_str()) : range_reason(f);
    else
      read = static_cast<unsigned>(d);
  } else {
    // An empty number reads as 0, as the writer spells a 0 of some of them.
    std::size_t used = 0;
    std::int64_t n = value.empty() ? 0 : leading_integer(value, &used);
    if (!value.empty() && used == 0) {
      problem = range_reason(f);
    } else {
      if (!value.empty() && (value.front() == '+' || value.front() == '-')) rest.emplace_back(value.substr(0, 1));
      if (used < value.size()) rest.emplace_back(value.substr(used));
      // The range holds for the number as written, before it is kept in 16 (8) bits.
      if (n < static_cast<std::int64_t>(smallest(f)) || n > static_cast<std::int64_t>(largest(f)))
        problem = range_reason(f);
      else
        read = static_cast<unsigned>(n);
    }
  }
  if (problem) return not_used(v, value, *problem, f);
  if (!rest.empty()) read_as(v, value, read, rest);
  f.set(morvel, digit ? std::string(1, static_cast<char>('0' + read)) : std::to_string(read));
}

void store(const CidValue& v) {
  const MrvField* row = field_of(v);
  if (row == nullptr) return;
  const MrvField& f = *row;
  std::string_view value = v.row->rule == CidRule::token ? std::string_view(v.whole) : std::string_view(v.text);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);  // the line end's blank
  if (v.runs_on) return not_used(v, value, cid_runs_on_reason(), f);
  if (v.row->rule == CidRule::token) return store_token(v, f);
  store_number(v, f, value);
}

}  // namespace

std::span<const CidKeyword> morvel_cid_keywords() { return rows(); }

void morvel_cid_begin(std::string_view path) {
  g_path = std::string(path);
  g_notes.clear();
  g_lu_before.clear();
  g_lu_line = 0;
}

void morvel_cid_finish() {
  // The pages hold the name to these rules only when an adapter runs NetBEUI over SNA; with
  // none the name is not examined, and is kept as the file gives it.
  if (g_lu_line == 0 || How_Many_Adapters(morvel, kAssignMorvel) == 0) return;
  const std::string name = morvel.central_services_lu_name;
  const int problem = name.empty() ? 2202 : name.back() == '.' ? 3772 : 0;
  if (problem == 0) return;
  std::string keyword(mrv_field_row(mrv_lu_name).keyword);
  morvel.central_services_lu_name = g_lu_before;
  g_notes.emplace_back(g_lu_line, res::format(res::load_string(kNotUsed), g_path.c_str(), g_lu_line, keyword.c_str(),
                                              name.c_str(), res::load_string(problem).c_str(), g_lu_before.c_str()));
}

std::vector<std::pair<unsigned long, std::string>> morvel_cid_notes() {
  std::vector<std::pair<unsigned long, std::string>> sorted = g_notes;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return sorted;
}

std::string morvel_cid_lines(const Morvel_Data& m) {
  std::string out;
  for (const MrvField& row : mrv_fields()) {
    if (row.keyword.empty()) continue;  // a second view of a setting on a page
    std::string value = row.get(m);
    if (row.rule == CidRule::token) {
      if (value.empty()) continue;  // texts are written only when set
      if (value.size() > row.max_chars) value.resize(row.max_chars);
    }
    // These two numbers are written with "%.0i": a 0 is an empty value.
    if ((row.var == mrv_verification_interval || row.var == mrv_uncontacted_timeout) && value == "0") value.clear();
    out += notebook::keyword_line(row, value);
  }
  return out;
}

std::string morvel_response_lines() { return morvel_cid_lines(morvel); }

std::optional<std::string> morvel_response_refusal(std::string_view rsp) {
  if (std::optional<std::string> bad = cid_broken_line(mrv_fields(), morvel)) return cid_line_refusal(rsp, *bad);
  return std::nullopt;
}

// ---- The unattended runs -----------------------------------------------------------------

namespace {
using std::string_view;
// "NetBEUI over SNA is not removed: %s cannot be removed (%s). No file was changed."
const res::Message<string_view, string_view> kNotRemovable{3768};
// "NetBEUI over SNA is not configured: %s cannot be read (%s), ... No file was changed." and
// the same for the removal; why, for a line that is no INI line.
const res::Message<string_view, string_view> kNotConfiguredUnread{3798};
const res::Message<string_view, string_view> kNotRemovedUnread{3799};
const res::Message<unsigned long> kNoIniLine{3789};  // "line %lu is not a valid line of ..."

// Tells each file the run cannot read its settings from and ends the run with exit code 1.
// True when there was one: the run then writes nothing.
bool refuse_unreadable(const std::vector<UnreadFile>& unread,
                       const res::Message<string_view, string_view>& text) {
  if (unread.empty()) return false;
  for (const UnreadFile& f : unread) {
    const std::string why =
        f.error == files::FileError::none ? kNoIniLine.format(f.syntax_line) : file_error_reason(f.error);
    tell_run_note(0, text.format(f.path, why));
  }
  WriteFailed = true;
  return true;
}

}  // namespace

void morvel_unattended_run() {
  clear_unattended_notes();
  mrv_title();
  Init_Morvel_Data(morvel);
  // Before anything is read (the read may create TARBO.INI), so that such a run stages nothing.
  if (refuse_unreadable(MORVEL_Files_Not_Readable(win::kDesktop), kNotConfiguredUnread)) return;
  Read_MORVEL_Configuration_Data(win::kDesktop, morvel);
  global_central_services_present = Is_Central_Services_Present();
  tell_unreadable_response_file(ReadCidFile("Morvel", run_mode().response_file_name));
  morvel_cid_finish();
  for (auto& [line, text] : morvel_cid_notes()) tell_run_note(line, std::move(text));

  if (std::optional<std::string> dir = files::env("SUNDOFILEDIR")) {
    std::string path = res::format("%s%cVELTROB.DLL", dir->c_str(), '\\');
    if (path.size() <= kPathChars) {
      morvel.veltro_netbios_path = path;
    } else {
      // The record holds no longer path; the one it has stays.
      tell_run_note(0, res::format(res::load_string(3797), path.c_str(), static_cast<int>(kPathChars),
                          morvel.veltro_netbios_path.c_str()));
    }
  }
  Write_MORVEL_Configuration(win::kDesktop);
}

void morvel_removal_run() {
  clear_unattended_notes();
  // A removal that would leave its own files behind is not made at all.
  std::vector<Undeletable_File> refused = TARBO_Files_Not_Deletable();
  if (!refused.empty()) {
    for (const Undeletable_File& f : refused) tell_run_note(0, kNotRemovable.format(f.path, file_error_reason(f.error)));
    WriteFailed = true;
    return;
  }
  if (refuse_unreadable(morvel_unreadable_files, kNotRemovedUnread)) return;
  Write_MORVEL_Configuration(win::kDesktop);
}

}  // namespace dv
