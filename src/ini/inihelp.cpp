// Component INI files: locate, open, do one thing, close.
#include "ini/inihelp.h"

#include <map>
#include <new>

#include "ini/protpars.h"
#include "platform/files/files.h"

namespace dv {
namespace {

// "C:\DIR\FILE" -> "C:\DIR"; a path without backslash stays as it is.
std::string directory_of(std::string_view path) {
  std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) return std::string(path);
  // The backslash itself is dropped, so "C:\FILE" gives "C:" and not the root "C:\"; join puts the
  // backslash back when a name is added.
  return std::string(path.substr(0, cut));
}

// "SET DPATH=C:\A; C:\B" is common enough: blanks around an entry are not part of it.
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Adds a backslash only where one is lacking, so the DPATH entries "C:\" and "C:\A" both give
// well-formed paths. An empty directory would give "\NAME", a file in the root.
std::string join(std::string_view dir, std::string_view name) {
  std::string p(dir);
  if (p.empty() || p.back() != '\\') p += '\\';
  p += name;
  return p;
}

// The hits of the live search scopes, by upper-case file name.
int scope_depth = 0;
std::map<std::string, std::string>& remembered() {
  static std::map<std::string, std::string> hits;
  return hits;
}

// Folds only a to z, so that "Protocol.ini" and "PROTOCOL.INI" share one remembered hit.
std::string upper_name(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::optional<std::string> walk_dpath(std::string_view file_name);

}  // namespace

// Scopes may nest: with two alive, the end of the inner one takes the count from 2 to 1 and keeps
// the hits, and only the outermost end clears them.
DpathSearchScope::DpathSearchScope() { ++scope_depth; }
DpathSearchScope::~DpathSearchScope() {
  if (--scope_depth == 0) remembered().clear();
}
// Leaves the depth alone, so the live scopes go on remembering hits found after this.
void DpathSearchScope::forget() { remembered().clear(); }

std::optional<std::string> search_dpath(std::string_view file_name) {
  if (file_name.empty()) return std::nullopt;
  // Outside a scope nothing is remembered, and each call walks DPATH afresh.
  if (scope_depth == 0) return walk_dpath(file_name);
  std::string key = upper_name(file_name);
  auto& hits = remembered();
  if (auto it = hits.find(key); it != hits.end()) {
    // The file may have gone since it was remembered, so a hit is checked before use; a stale one
    // is dropped and DPATH walked again.
    if (files::is_file(it->second)) return it->second;
    hits.erase(it);
  }
  std::optional<std::string> found = walk_dpath(file_name);
  // Misses are not kept, so a file that appears later within the scope is still found.
  if (found) hits[key] = *found;
  return found;
}

namespace {

std::optional<std::string> walk_dpath(std::string_view file_name) {
  std::optional<std::string> list = files::env("DPATH");
  if (!list) return std::nullopt;
  std::string_view rest = *list;
  while (!rest.empty()) {
    std::size_t semi = rest.find(';');
    // Without a semicolon the count is npos, which takes all that remains as the last entry.
    std::string_view dir = trim_blanks(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    // Blank entries, as in "C:\A;;C:\B", must be skipped, since join would turn them into a search
    // of the root directory.
    if (dir.empty()) continue;
    std::string candidate = join(dir, file_name);
    if (!files::is_file(candidate)) continue;
    std::string full = files::full_path(candidate);
    // Report the name as the directory holds it, as the workstation's search does.
    for (const std::string& stored : files::find_files(candidate)) {
      if (ini_model::same_name(stored, file_name)) return join(directory_of(full), stored);
    }
    // The listing held no matching name, so the path keeps the caller's spelling.
    return full;
  }
  return std::nullopt;
}

}  // namespace

int find_general_ini_file(std::string_view file_name, std::string& path, bool create) {
  if (auto found = search_dpath(file_name)) {
    path = *found;
    return 0;
  }
  std::string dir;
  path = join(program_directory(dir), file_name);
  if (files::is_file(path)) return 0;
  if (!create) return files::error_number(files::FileError::not_found);
  if (files::exists(path)) return 1;  // a directory of that name is in the way
  DpathSearchScope::forget();  // the new file may lie on DPATH
  return files::write_file(path, {}) == files::FileError::none ? 0 : 1;
}

std::uint16_t get_general_ini_config_string(std::string_view file_name, std::string_view section,
                                            std::string_view key, std::string& out,
                                            std::size_t max_len, bool create) {
  try {
    std::string path;
    if (find_general_ini_file(file_name, path, create) != 0) return inihelp_rc::failed;
    ProtocolIniFile* h = nullptr;
    if (OpenProtocolIni(path, &h, nullptr, false) != ini_rc::ok) return inihelp_rc::failed;
    IniResult rc = GetProtocolIniValue(h, section, key, out, max_len);
    CloseProtocolIni(h);  // only read: never rewritten
    // The result is translated only after the close, so every outcome of the lookup releases the
    // handle first.
    switch (rc) {
      case ini_rc::ok: return inihelp_rc::ok;
      case ini_rc::no_section:
      case ini_rc::no_key: return inihelp_rc::missing;
      case ini_rc::too_long: return inihelp_rc::too_long;
      default: return inihelp_rc::failed;
    }
  } catch (const std::bad_alloc&) {
    return inihelp_rc::failed;
  }
}

std::uint16_t write_general_ini_config_string(std::string_view file_name, std::string_view section,
                                              std::string_view key, std::string_view value) {
  try {
    std::string path;
    // Creation is asked for, so writing a value to an INI file that does not exist yet starts from
    // an empty one.
    if (find_general_ini_file(file_name, path, true) != 0) return inihelp_rc::failed;
    ProtocolIniFile* h = nullptr;
    if (OpenProtocolIni(path, &h, nullptr, false) != ini_rc::ok) return inihelp_rc::failed;
    IniResult rc = UpdateProtocolIniValue(h, section, key, value);
    // A failed update changes nothing, so this close does not rewrite.
    IniResult closed = CloseProtocolIni(h);
    // Both results count, because an update that was accepted is still lost if the close fails.
    if (rc != ini_rc::ok || closed != ini_rc::ok) return inihelp_rc::failed;
    return inihelp_rc::ok;
  } catch (const std::bad_alloc&) {
    return inihelp_rc::failed;
  }
}

std::uint16_t delete_general_ini_config_string(std::string_view file_name,
                                               std::string_view section, std::string_view key) {
  try {
    std::string path;
    // Nothing is created just to delete from it; an absent file is reported as failed, while an
    // absent section or key is reported as missing.
    if (find_general_ini_file(file_name, path, false) != 0) return inihelp_rc::failed;
    ProtocolIniFile* h = nullptr;
    if (OpenProtocolIni(path, &h, nullptr, false) != ini_rc::ok) return inihelp_rc::failed;
    IniResult rc = DeleteProtocolIniValue(h, section, key);
    IniResult closed = CloseProtocolIni(h);
    switch (rc) {
      // The deletion is a success only once the close has succeeded too.
      case ini_rc::ok: return closed == ini_rc::ok ? inihelp_rc::ok : inihelp_rc::failed;
      case ini_rc::no_section:
      case ini_rc::no_key: return inihelp_rc::missing;
      default: return inihelp_rc::failed;
    }
  } catch (const std::bad_alloc&) {
    return inihelp_rc::failed;
  }
}

std::string& program_directory(std::string& out) {
  out = directory_of(files::full_path(files::program_path()));
  return out;
}

std::string& dpath_directory(std::string& out, std::initializer_list<std::string_view> names) {
  out.clear();
  for (std::string_view n : names) {
    if (auto found = search_dpath(n)) {
      out = directory_of(*found);
      break;
    }
  }
  return out;
}

}  // namespace dv
