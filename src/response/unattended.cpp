#include "response/unattended.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "resources/strings.h"
#include "response/cid_devar.h"
#include "response/cidread.h"
#include "notebook/globals.h"
#include "sip/sipfields.h"
#include "sip/sipini.h"
#include "sip/sippages.h"

namespace dv {
namespace {

constexpr int kValueNotUsed = 2160;  // "%s, line %lu: the value ... is kept."
constexpr int kTooLong = 2142;       // "The value is longer than %i characters."

}  // namespace

void devar_unattended_run() {
  if (!sip_data) init_sip_data();
  ReadCidFile("Devar", CIDFilename);

  // The pages never let such a value through, so the response file must not either: a field
  // whose value fails keeps its default, and the administrator learns which line it was.
  std::vector<std::pair<unsigned long, std::string>> told;  // in file order
  for (const auto& st : sip_statements()) {
    const DevarNote& note = devar_notes()[st.var];
    if (note.line_no == 0) continue;
    const SipField& row = sip_field_row(st.var);
    std::string& value = sip_field(*sip_data, st.var);
    std::optional<std::string> problem;
    if (note.cut) {
      problem = res::format(res::load_string(kTooLong), static_cast<int>(row.max_chars));
    } else {
      problem = sip_value_problem(st.var, value);
    }
    if (!problem) continue;
    std::string keyword(note.keyword);
    std::string text = res::format(res::load_string(kValueNotUsed), devar_cid_path().c_str(), note.line_no,
                                   keyword.c_str(), note.word.c_str(), problem->c_str(), row.default_value);
    told.emplace_back(note.line_no, std::move(text));
    value = row.default_value;
  }
  std::stable_sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, text] : told) std::fprintf(stderr, "devadodu: %s\n", text.c_str());
  // An empty value passes: it means the statement is not wanted, and the writer drops it.
  write_config_sys_file(win::kDesktop, *sip_data);
}

}  // namespace dv
