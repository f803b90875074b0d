#include "response/unattended.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "resources/message.h"
#include "response/cid_devar.h"
#include "response/cidread.h"
#include "notebook/globals.h"
#include "sip/sipini.h"
#include "sip/sippages.h"

namespace dv {
namespace {

using std::string_view;
// "%s, line %lu: %s %s is not used. %s The default value %s is kept." (file, line, keyword,
// value, the problem, the default)
const res::Message<string_view, unsigned long, string_view, string_view, string_view, string_view> kValueNotUsed{2160};
const res::Message<int> kTooLong{2142};  // "The value is longer than %i characters."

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
    std::string& value = sip_field(*sip_data, st.var);
    std::optional<std::string> problem;
    if (note.cut) {
      problem = kTooLong.format(static_cast<int>(st.max_chars));
    } else {
      problem = sip_value_problem(st.var, value);
    }
    if (!problem) continue;
    std::string text =
        kValueNotUsed.format(devar_cid_path(), note.line_no, note.keyword, note.word, *problem, st.default_value);
    told.emplace_back(note.line_no, std::move(text));
    value = st.default_value;
  }
  std::stable_sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, text] : told) std::fprintf(stderr, "devadodu: %s\n", text.c_str());
  // An empty value passes: it means the statement is not wanted, and the writer drops it.
  write_config_sys_file(win::kDesktop, *sip_data);
}

}  // namespace dv
