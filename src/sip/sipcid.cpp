// The "Devar" rows of the response-file reader, derived from the SNA over TCP/IP field table.
#include "sip/sipcid.h"

#include <vector>

#include "sip/sipfields.h"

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

}  // namespace dv
