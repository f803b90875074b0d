// Which sections a run covers: the page conditions, one rule over the run mode and each
// section's installed checks, and the program's directory.
#include <algorithm>
#include <string>

#include "notebook/component.h"
#include "notebook/runmode.h"
#include "shell/devadodu.h"

namespace dv {

std::string program_directory(std::string_view program_path) {
  size_t cut = program_path.find_last_of('\\');
  if (cut == std::string_view::npos) return std::string(program_path);
  // No trailing backslash: paths are joined as directory, "\" and name ("C:" + "\X" at a root).
  return std::string(program_path.substr(0, cut));
}

bool cid_page_wanted() { return run_mode().interactive && run_mode().response_file_run(); }

// A section without a condition of its own: in an interactive run that creates no documentation
// response file and whose switches name no component of another section; then when a switch
// names one of its own with a response file, or else the first of its installed checks that
// holds (in order: they record directories), or else a switch adds its pages.
bool section_pages_wanted(const notebook::Component& section) {
  if (section.pages_wanted != nullptr) return section.pages_wanted();
  const RunMode& m = run_mode();
  if (!m.interactive || m.documentation_run()) return false;
  const auto& own = section.switch_ids;
  auto is_own = [&](std::string_view id) { return std::find(own.begin(), own.end(), id) != own.end(); };
  for (const RunSwitch* s : m.matched)
    if (!s->component.empty() && !is_own(s->component) && (m.about(s->component) || m.adds_pages(s->component)))
      return false;
  for (std::string_view id : own)
    if (m.about(id)) return true;
  for (bool (*check)(win::Window) : section.installed)
    if (check(0)) return true;
  for (std::string_view id : own)
    if (m.adds_pages(id)) return true;
  return false;
}

}  // namespace dv
