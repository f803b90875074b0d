// The "Devar" rows of the response-file reader, derived from the SNA over TCP/IP field table.
#include "sip/sipcid.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "sip/sipfields.h"
#include "notebook/runmode.h"
#include "resources/message.h"
#include "response/unattended.h"
#include "sip/sippages.h"

namespace dv {
namespace {

std::array<DevarNote, sip_var_count> g_notes;
std::string g_path;

void store(const CidValue& v) {
  const SipField* row = notebook::field_by_keyword(sip_fields(), v.row->keyword);
  if (row == nullptr || !sip_data) return;
  row->set(*sip_data, v.text);
  g_notes[static_cast<size_t>(row->var)] = DevarNote{v.line_no, v.cut, v.runs_on, v.whole, v.row->keyword};
}

const std::vector<CidKeyword>& rows() {
  static const std::vector<CidKeyword> r = [] {
    std::vector<CidKeyword> out;
    for (const SipField& f : sip_fields())
      if (!f.keyword.empty()) out.push_back({f.keyword, f.rule, f.max_chars, store});
    return out;
  }();
  return r;
}

}  // namespace

std::span<const CidKeyword> devar_cid_keywords() { return rows(); }

void devar_cid_begin(std::string_view path) {
  g_notes = {};
  g_path = std::string(path);
}

const std::array<DevarNote, sip_var_count>& devar_notes() { return g_notes; }
const std::string& devar_cid_path() { return g_path; }

std::string_view devar_keyword(SipVar v) { return sip_field_row(v).keyword; }

std::string devar_cid_lines(const SipSettings& s) {
  std::string out;
  for (const SipField& row : sip_fields()) out += notebook::keyword_line(row, row.get(s));
  return out;
}

std::string devar_response_lines() { return sip_data ? devar_cid_lines(*sip_data) : std::string(); }

std::optional<std::string> devar_response_refusal(std::string_view rsp) {
  if (!sip_data) return std::nullopt;
  if (std::optional<std::string> bad = cid_broken_line(sip_fields(), *sip_data)) return cid_line_refusal(rsp, *bad);
  return std::nullopt;
}

// ---- The unattended run ------------------------------------------------------------------

namespace {
using std::string_view;
// "%s, line %lu: %s %s is not used. %s The default value %s is kept." (file, line, keyword,
// value, the problem, the default)
const res::Message<string_view, unsigned long, string_view, string_view, string_view, string_view> kValueNotUsed{2160};
const res::Message<int> kTooLong{2142};  // "The value is longer than %i characters."
}  // namespace

void devar_unattended_run() {
  clear_unattended_notes();
  if (!sip_data) init_sip_data();
  tell_unreadable_response_file(ReadCidFile("Devar", run_mode().response_file_name));

  // The pages never let such a value through, so the response file must not either: a field
  // whose value fails keeps its default, and the administrator learns which line it was.
  std::vector<std::pair<unsigned long, std::string>> told;  // in file order
  for (const auto& st : sip_statements()) {
    const DevarNote& note = devar_notes()[st.var];
    if (note.line_no == 0) continue;
    const SipField& row = sip_field_row(st.var);
    std::string& value = sip_field(*sip_data, st.var);
    std::optional<std::string> problem;
    if (note.runs_on) {
      problem = cid_runs_on_reason();
    } else if (note.cut) {
      problem = kTooLong.format(static_cast<int>(row.max_chars));
    } else {
      problem = sip_value_problem(st.var, value);
    }
    if (!problem) continue;
    std::string text =
        kValueNotUsed.format(devar_cid_path(), note.line_no, note.keyword, cid_quoted(note.word), *problem,
                             row.default_value);
    told.emplace_back(note.line_no, std::move(text));
    value = row.default_value;
  }
  std::stable_sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, text] : told) tell_run_note(line, std::move(text));
  // An empty value passes: it means the statement is not wanted, and the writer drops it.
  write_config_sys_file(win::kDesktop, *sip_data);
}

}  // namespace dv
