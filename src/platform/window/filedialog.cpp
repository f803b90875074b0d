// The file-open dialog: workstation paths in and out, Qt's own (non-native) file dialog
// (platform/qt/filedialog.cpp) on the host directories that play the drives. Scripted choices
// and the log serve the tests; without a display nobody can choose, so the dialog is cancelled.
// Also the choice of the workstation itself, a host directory, and where that choice is kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/window/widget_side.h"

namespace win {
namespace {

// Scripted answers, taken from the front by file_open_dialog and directory_dialog alike, so a
// script lists them in the order the dialogs come up. An empty string stands for a cancelled
// dialog.
std::deque<std::string> g_choices;
// One entry for each dialog asked for, cancelled ones included with an empty answer. It grows
// until clear_file_dialog_log.
std::vector<ShownFileDialog> g_log;

// "C:\CID\*.RSP" -> directory "C:\CID", filter "*.RSP"; "C:\LOG\Q.LOG" -> file "Q.LOG".
struct Initial {
  // `dir` keeps its final separator or colon, so that "C:\Q.LOG" gives the root "C:\" and not the
  // bare drive "C:".
  std::string dir, name;
  bool pattern = false;
};
Initial split(std::string_view initial) {
  Initial in;
  size_t cut = initial.find_last_of("\\/");
  // "C:Q.LOG" has no slash, so the cut falls on the colon: `dir` becomes "C:" and `name` "Q.LOG".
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

// An empty result means cancelled or failed; only `error` tells the two apart.
std::string shown(Window owner, const std::string& title, const Initial& in, bool* error) {
  std::string dir = files::full_path(in.dir.empty() ? files::current_directory() : in.dir);
  std::optional<std::string> host = files::host_path(dir);
  // A start directory that does not exist is no error: the dialog opens on the current directory
  // instead. It fails only if that has no host path either.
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

// `error` is cleared first, so a true left from an earlier call cannot be mistaken for this one's.
// Only the interactive branch can set it.
std::string file_open_dialog(Window owner, std::string_view title_v, std::string_view initial, bool* error) {
  if (error) *error = false;
  std::string title(title_v);
  std::string answer;
  // Scripted choices come before the display check, so they work with or without one. The answer
  // is returned as it stands, without the conversion to a workstation path that `shown` does.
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

// Works on host paths both ways, and cancelling gives nullopt rather than the empty string of
// file_open_dialog.
std::optional<std::string> directory_dialog(std::string_view title_v, const std::string& host_dir) {
  std::string title(title_v);
  std::optional<std::string> answer;
  if (!g_choices.empty()) {
    // An empty choice leaves `answer` unset, which is a cancel, but it is still taken off the
    // queue below.
    if (!g_choices.front().empty()) answer = g_choices.front();
    g_choices.pop_front();
  } else if (detail::interactive()) {
    answer = detail::widget_side()->directory_dialog(title, host_dir);
  } else {
    std::fprintf(stderr, "%s: (directory dialog, no display) %s -> cancelled\n", title.c_str(), host_dir.c_str());
  }
  g_log.push_back({title, host_dir, answer.value_or("")});
  return answer;
}

namespace {

// An unset variable and an empty one look the same to the callers. The null check is needed
// because a string cannot be built from a null pointer.
std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// The user's configuration directory as the XDG base directory rules give it.
std::string config_home() {
  std::string xdg = env_value("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg;  // a relative one is to be ignored
  std::string home = env_value("HOME");
  // HOME must be absolute too; an empty result tells the callers there is no place for the file.
  if (home.empty() || home.front() != '/') return {};
  return home + "/.config";
}

constexpr std::string_view kRootKey = "root=";

// Makes one level only, open to the user alone. A directory that is already there counts as
// success and keeps its mode.
bool make_directory(const std::string& dir, std::string* why) {
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (why) *why = dir + ": " + std::strerror(errno);
  return false;
}

}  // namespace

std::string user_config_file() {
  std::string home = config_home();
  return home.empty() ? std::string() : home + "/devadodu/devadodu.conf";
}

// The last non-empty root= line wins. A file that cannot be opened yields no lines and so gives
// nullopt.
std::optional<std::string> remembered_workstation() {
  const std::string file = user_config_file();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::optional<std::string> root;
  for (std::string line; std::getline(in, line);) {
    // Drops the end of a CRLF line, which would otherwise become part of the path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kRootKey) && line.size() > kRootKey.size()) root = line.substr(kRootKey.size());
  }
  return root;
}

bool remember_workstation(const std::string& host_dir, std::string* why) {
  const std::string file = user_config_file();
  if (file.empty()) {
    if (why) *why = "neither XDG_CONFIG_HOME nor HOME names a directory for it";
    return false;
  }
  // The file holds one entry to a line, so a line break in the name would cut the path short when
  // it is read back.
  if (host_dir.find('\n') != std::string::npos || host_dir.find('\r') != std::string::npos) {
    if (why) *why = "a directory whose name holds a line break cannot be kept";
    return false;
  }
  const std::string dir = file.substr(0, file.rfind('/'));
  // mkdir does not make missing parents, so the configuration directory comes first and the
  // program's own directory in it second.
  if (!make_directory(dir.substr(0, dir.rfind('/')), why) || !make_directory(dir, why)) return false;
  // The other lines stay as they are; the file is replaced whole, so it is never half written.
  std::ostringstream text;
  {
    // Old root= lines are left out here and one new line is added after the loop, so repeated
    // calls do not pile them up.
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with(kRootKey)) text << line << '\n';
  }
  text << kRootKey << host_dir << '\n';
  const std::string bytes = text.str();
  // The temporary file lies beside the real one because rename works only within one file system.
  // mkstemp writes the final name into this string.
  std::string temp = file + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (why) *why = dir + ": " + std::strerror(errno);
    return false;
  }
  bool ok = ::fchmod(fd, 0600) == 0;
  // write may take only part of the bytes, so the loop goes on from `done`. An interrupted call is
  // repeated; a result of 0 counts as failure, or the loop might never end.
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // Kept now because close may overwrite errno.
  const int saved = errno;
  // close stands first in the condition so that the descriptor is released even when writing
  // failed.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
  // If `ok` is still true here, only the rename failed and errno is its own.
  if (why) *why = file + ": " + std::strerror(ok ? errno : saved);
  ::unlink(temp.c_str());
  return false;
}

// Replaces the whole queue, so choices left over from an earlier script are dropped.
void script_file_choices(std::vector<std::string> choices) { g_choices.assign(choices.begin(), choices.end()); }
const std::vector<ShownFileDialog>& file_dialog_log() { return g_log; }
void clear_file_dialog_log() { g_log.clear(); }

}  // namespace win
