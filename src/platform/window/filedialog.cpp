// The file-open dialog: workstation paths in and out, Qt's own (non-native) file dialog
// (platform/qt/filedialog.cpp) on the host directories that play the drives. Scripted choices
// and the log serve the tests; without a display nobody can choose, so the dialog is cancelled.
#include <cstdio>
#include <deque>

#include "platform/files/files.h"
#include "platform/window/widget_side.h"

namespace win {
namespace {

std::deque<std::string> g_choices;
std::vector<ShownFileDialog> g_log;

// "C:\CID\*.RSP" -> directory "C:\CID", filter "*.RSP"; "C:\LOG\Q.LOG" -> file "Q.LOG".
struct Initial {
  std::string dir, name;
  bool pattern = false;
};
Initial split(std::string_view initial) {
  Initial in;
  size_t cut = initial.find_last_of("\\/");
  if (cut == std::string_view::npos && initial.size() >= 2 && initial[1] == ':') cut = 1;
  if (cut != std::string_view::npos) {
    in.dir = std::string(initial.substr(0, cut + 1));
    in.name = std::string(initial.substr(cut + 1));
  } else {
    in.name = std::string(initial);
  }
  in.pattern = in.name.find_first_of("*?") != std::string::npos;
  return in;
}

std::string shown(Window owner, const std::string& title, const Initial& in, bool* error) {
  std::string dir = files::full_path(in.dir.empty() ? files::current_directory() : in.dir);
  std::optional<std::string> host = files::host_path(dir);
  if (!host || !files::is_directory(dir)) host = files::host_path(files::current_directory());
  if (!host) {
    if (error) *error = true;
    return {};
  }
  std::optional<std::string> chosen = detail::widget_side()->file_dialog(owner, title, *host, in.name, in.pattern);
  if (!chosen) return {};
  std::optional<std::string> ws = files::workstation_path(*chosen);
  if (!ws) {
    if (error) *error = true;  // a host file outside the workstation has no name there
    return {};
  }
  return *ws;
}

}  // namespace

std::string file_open_dialog(Window owner, std::string_view title_v, std::string_view initial, bool* error) {
  if (error) *error = false;
  std::string title(title_v);
  std::string answer;
  if (!g_choices.empty()) {
    answer = g_choices.front();
    g_choices.pop_front();
  } else if (detail::interactive()) {
    answer = shown(owner, title, split(initial), error);
  } else {
    std::fprintf(stderr, "%s: (file dialog, no display) %.*s -> cancelled\n", title.c_str(),
                 static_cast<int>(initial.size()), initial.data());
  }
  g_log.push_back({title, std::string(initial), answer});
  return answer;
}

void script_file_choices(std::vector<std::string> choices) { g_choices.assign(choices.begin(), choices.end()); }
const std::vector<ShownFileDialog>& file_dialog_log() { return g_log; }
void clear_file_dialog_log() { g_log.clear(); }

}  // namespace win
