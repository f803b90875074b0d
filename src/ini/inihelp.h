#pragma once
// One-call access to a single value of a component INI file (or its .UPD copy), named by its
// file name alone: the file is located, opened, parsed, read or changed, and closed within the
// call; it is rewritten only when it changed. Also the directory lookups behind the location:
// the program's directory and a search of DPATH. Directory results never end with a
// backslash.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

// Result codes of the value calls.
namespace inihelp_rc {
inline constexpr std::uint16_t ok = 0;
inline constexpr std::uint16_t missing = 1;   // the section or the key does not exist
inline constexpr std::uint16_t too_long = 2;  // the value is longer than the maximum length
inline constexpr std::uint16_t failed = 3;    // not found/created, opened, parsed or rewritten
}  // namespace inihelp_rc

// Looks for `file_name` in the directories of DPATH, in order (the current directory is not
// searched first), then in the program's directory. 0 when `path` names an existing file;
// with `create` a missing file is created empty in the program's directory (1 if that fails);
// without it a missing file gives 2. `path` is set in every case (program directory on a miss).
int find_general_ini_file(std::string_view file_name, std::string& path, bool create);

// 0, 1, 2 or 3. `out` receives the value (at most `max_len` characters) and is left unchanged
// on any other result.
std::uint16_t get_general_ini_config_string(std::string_view file_name, std::string_view section,
                                            std::string_view key, std::string& out,
                                            std::size_t max_len, bool create);

// 0 or 3. Adds the section and the key when missing; creates the file when missing.
std::uint16_t write_general_ini_config_string(std::string_view file_name, std::string_view section,
                                              std::string_view key, std::string_view value);

// 0, 1 or 3. A missing file is not created; a missing entry leaves the file untouched.
std::uint16_t delete_general_ini_config_string(std::string_view file_name,
                                               std::string_view section, std::string_view key);

// The directory that holds the running program's file.
std::string& program_directory(std::string& out);
// The directory of the first of `names` (in that order) found on DPATH, or "".
std::string& dpath_directory(std::string& out, std::initializer_list<std::string_view> names);

// The DPATH search behind the calls above: full workstation path of the first file named
// `file_name` in a DPATH directory (name as stored), or nothing. Entries that do not exist or
// cannot be read are skipped.
std::optional<std::string> search_dpath(std::string_view file_name);

// While one of these lives, search_dpath remembers the files it found, so that a save that
// looks for the same INI file again and again walks DPATH once per file. A remembered path is
// still checked to name a file before it is used; a file not found is looked for anew each
// time, so one the save creates is found. Scopes nest; the outermost one forgets.
class DpathSearchScope {
 public:
  DpathSearchScope();
  ~DpathSearchScope();
  DpathSearchScope(const DpathSearchScope&) = delete;
  DpathSearchScope& operator=(const DpathSearchScope&) = delete;
  // Forgets what was found (after files were removed or created where the search looks).
  static void forget();
};

}  // namespace dv
