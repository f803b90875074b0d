// The workstation: its root, boot drive, program file, current directory and environment
// (the SET statements of the boot drive's CONFIG.SYS, with KORVO_ENV_<NAME> overrides), and
// the path search. The host's own environment never stands in for the workstation's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

extern char** environ;

namespace files {
namespace detail {

State& state() {
  static State s;
  return s;
}

void ensure_init() {
  if (!state().initialized) {
    std::string ignored;
    init_workstation(&ignored);
  }
}

namespace {

std::string getenv_str(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool is_name_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value the last "SET NAME=value" statement for `name` (upper case) gives: SET and the name
// in any case, blanks around "=" allowed, the value after the blanks that follow "=".
std::optional<std::string> set_value(std::string_view text, std::string_view name) {
  std::optional<std::string> found;
  for_each_piece(text, '\n', [&](std::string_view line) {
    size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    if (k >= line.size() || (line[k] != 'S' && line[k] != 's')) return;  // most lines: no SET
    if (line.size() < k + 4 || !ascii::equal_ignoring_case(line.substr(k, 3), "SET")) return;
    if (line[k + 3] != ' ' && line[k + 3] != '\t') return;
    std::string_view rest = line.substr(k + 4);
    size_t eq = rest.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view n = rest.substr(0, eq);
    while (!n.empty() && is_name_blank(n.front())) n.remove_prefix(1);
    while (!n.empty() && is_name_blank(n.back())) n.remove_suffix(1);
    if (n.empty() || !ascii::equal_ignoring_case(n, name)) return;
    std::string_view value = rest.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    found = std::string(value);
  });
  return found;
}

// The SET statements of a CONFIG.SYS text, one a line: all that the environment is looked up
// in, so that a long CONFIG.SYS is not held for the whole run.
std::string set_lines(std::string_view text) {
  std::string out;
  for_each_piece(text, '\n', [&](std::string_view line) {
    size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    if (line.size() < k + 4 || !ascii::equal_ignoring_case(line.substr(k, 3), "SET")) return;
    if (line[k + 3] != ' ' && line[k + 3] != '\t') return;
    out.append(line);
    out += '\n';
  });
  return out;
}

}  // namespace
}  // namespace detail

using namespace detail;

bool init_workstation(std::string* error) {
  State& s = state();
  s = State{};
  s.initialized = true;
  bool ok = true;
  std::string root = getenv_str("KORVO_ROOT");
  struct stat st;
  if (root.empty()) {
    if (error) *error = "KORVO_ROOT is not set: set it to the host directory that holds the workstation's drives (drive C: is its subdirectory C).";
    ok = false;
  } else if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = "KORVO_ROOT (" + root + ") is not an existing directory.";
    ok = false;
  } else {
    if (root[0] != '/') {
      char buf[4096];
      if (::getcwd(buf, sizeof buf)) root = std::string(buf) + "/" + root;
    }
    s.root = normalize_host(root);
    s.real_root = canonical(s.root).value_or(s.root);
    Fd dir(::open(s.real_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok() && errno == EACCES) dir = Fd(::open(s.real_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) s.root_dir = std::make_shared<const Fd>(std::move(dir));
  }
  forget_names();

  std::string boot = trim(getenv_str("KORVO_BOOT_DRIVE"));
  if (!boot.empty() && ascii::is_letter(boot[0])) s.boot = ascii::upper(boot[0]);

  // The program file and the current directory are workstation paths; they are made full
  // against the boot drive's root before the current directory exists.
  s.cwd = std::string(1, s.boot) + ":\\";
  std::string prog = trim(getenv_str("KORVO_PROGRAM"));
  s.program = prog.empty() ? std::string(1, s.boot) + ":\\VELTRO\\DEVADODU.EXE" : full_path(prog);
  std::string cwd = trim(getenv_str("KORVO_CWD"));
  if (cwd.empty()) {
    size_t bs = s.program.rfind('\\');
    s.cwd = s.program.substr(0, bs == 2 ? 3 : bs);
  } else {
    s.cwd = full_path(cwd);
  }

  if (!s.root.empty()) {
    std::string text;
    Target t = resolve(std::string(1, s.boot) + ":\\CONFIG.SYS");
    if (t.error == FileError::none && t.exists && S_ISREG(t.st.st_mode) && t.dir_fd) {
      // Opened in the directory found beneath the root, so it lies inside.
      Fd fd(::openat(t.dir_fd->get(), t.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
      if (fd.ok() && read_all(fd.get(), text) == FileError::none) s.config_text = set_lines(text);
    }
  }
  constexpr std::string_view prefix = "KORVO_ENV_";
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv = *e;
    if (kv.size() <= prefix.size() || kv.compare(0, prefix.size(), prefix) != 0) continue;
    size_t eq = kv.find('=');
    if (eq == std::string_view::npos || eq <= prefix.size()) continue;
    s.overrides[ascii::upper(kv.substr(prefix.size(), eq - prefix.size()))] = std::string(kv.substr(eq + 1));
  }
  load_env_faults();
  load_timing();
  return ok;
}

std::string root() {
  ensure_init();
  return state().root;
}

char boot_drive() {
  ensure_init();
  return state().boot;
}

std::string program_path() {
  ensure_init();
  return state().program;
}

std::string current_directory() {
  ensure_init();
  return state().cwd;
}

std::optional<std::string> env(std::string_view name) {
  ensure_init();
  State& s = state();
  std::string key = ascii::upper(name);
  if (auto o = s.overrides.find(key); o != s.overrides.end()) return o->second;
  // Looked up in the text of CONFIG.SYS as read at start, once per name: a run asks for a few
  // variables, and a long CONFIG.SYS is not worth taking apart whole.
  auto it = s.env.find(key);
  if (it == s.env.end()) it = s.env.emplace(key, set_value(s.config_text, key)).first;
  return it->second;
}

std::optional<std::string> search_path(std::string_view name, std::string_view variable) {
  ensure_init();
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\/:") != std::string_view::npos) {
    // A name with a directory is not searched for, only checked.
    if (is_file(name)) return full_path(name);
    return std::nullopt;
  }
  auto look = [&](const std::string& ws_dir, const std::string& shown) -> std::optional<std::string> {
    auto with_name = [&](const std::string& found) {
      std::string r = shown;
      if (r.empty() || (r.back() != '\\' && r.back() != ':')) r += '\\';
      return r + found;
    };
    // The overlay's word first: a file it made, or one it removed, in this directory. Where it
    // has none on the directory, its parent or the file, the disk answers alone.
    auto overlay_speaks = [&] {
      std::string dir = capture::key_of(full_path(ws_dir));
      while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
      return capture::node_at(dir) || capture::node_at(capture::parent_key(dir)) ||
             capture::node_at(capture::child_key(dir, name));
    };
    if (capture::on() && overlay_speaks()) {
      capture::View d = capture::look(ws_dir);
      if (d.error != FileError::none || !d.is_directory) return std::nullopt;
      std::string full = full_path(ws_dir);
      if (full.back() != '\\') full += '\\';
      capture::View f = capture::look(full + std::string(name));
      if (!f.from_disk()) return f.is_file ? std::optional<std::string>(with_name(f.name)) : std::nullopt;
      if (!d.from_disk()) return std::nullopt;
    }
    // The directory's listing is kept between searches (names.cpp), so each is read once.
    std::string full = full_path(ws_dir);
    if (full.back() != '\\') full += '\\';
    Target t = resolve(full + std::string(name));
    if (t.error != FileError::none || !t.exists || !S_ISREG(t.st.st_mode)) return std::nullopt;
    return with_name(t.entry);
  };
  std::string cwd = current_directory();
  if (auto r = look(cwd, cwd)) return r;
  auto list = env(variable);
  if (!list) return std::nullopt;
  std::optional<std::string> found;
  for_each_piece(*list, ';', [&](std::string_view item) {
    std::string entry = trim(item);
    if (found || entry.empty()) return;
    bool absolute = entry.size() >= 3 && entry[1] == ':' && (entry[2] == '\\' || entry[2] == '/');
    std::string shown = absolute ? entry : full_path(entry);
    found = look(full_path(entry), shown);
  });
  return found;
}

}  // namespace files
