#pragma once
// The sectioned INI file parser of the components' INI files. The whole file is
// held in memory, comments and blank lines included, in file order, so a rewrite changes
// only what was asked for plus a few fixed normalisations of entry and header lines. A file
// that is only read is never written; a file with a syntax error is never written.
//
// Two layers:
//  - the model (`ProtocolIniFile` and its sections and lines) with pure operations on it:
//    parse bytes, serialise, get, update, delete. No file access; used by the handle calls
//    below and directly by tests, the fuzz target and the benchmark;
//  - the handle calls (`OpenProtocolIni` ... `CloseProtocolIni`) that tie a model to a
//    workstation file. Handles are checked against the set of live handles, so a stale or
//    forged handle yields 4 instead of touching freed memory.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

// Result codes shared by every parser operation.
using IniResult = std::uint16_t;
namespace ini_rc {
inline constexpr IniResult ok = 0;
inline constexpr IniResult file_missing = 1;    // open without create: no such file
inline constexpr IniResult cannot_open = 2;     // cannot open, or cannot rewrite on close
inline constexpr IniResult syntax_error = 3;
inline constexpr IniResult bad_handle = 4;
inline constexpr IniResult no_section = 5;
inline constexpr IniResult no_key = 6;
inline constexpr IniResult too_long = 7;
inline constexpr IniResult out_of_memory = 10;
}  // namespace ini_rc

struct ProtocolIniLine {
  std::optional<std::string> key;     // absent for comment and blank lines
  bool quoted = false;                // value was "..." with the closing quote last on the line
  bool no_value = false;              // bare word, or nothing after "="
  std::optional<std::string> indent;  // whitespace before the key; absent if none
  std::string value;                  // entry value, or the whole raw comment/blank line
  bool operator==(const ProtocolIniLine&) const = default;
};

struct ProtocolIniSection {
  std::optional<std::string> name;  // text between "[" and the first "]"; absent: leading part
  std::list<ProtocolIniLine> lines;
  bool operator==(const ProtocolIniSection&) const = default;
};

struct ProtocolIniFile {
  const ProtocolIniFile* self = nullptr;  // equals the handle's own address while it is live
  std::list<ProtocolIniSection> sections; // first: the unnamed leading part
  std::string file_name;
  bool modified = false;
};

// ---- The model ---------------------------------------------------------------------
namespace ini_model {

// Parses `bytes` into `model.sections` (replacing them). LF ends a line, a CR directly before
// it belongs to the line end, a last line without line end is taken whole. `line_count`, if
// given, receives the lines read (up to and including an offending line). 0 or 3.
IniResult parse(std::string_view bytes, ProtocolIniFile& model, unsigned long* line_count = nullptr);

// The file's new content: every line ends with CR LF.
std::string serialize(const ProtocolIniFile& model);

// The pure operations behind GetProtocolIniValue, UpdateProtocolIniValue and
// DeleteProtocolIniValue (no live-handle check).
IniResult get(const ProtocolIniFile& model, std::string_view section, std::string_view key,
              std::string& out, std::size_t max_len);
IniResult update(ProtocolIniFile& model, std::string_view section, std::string_view key,
                 std::string_view value);
IniResult remove(ProtocolIniFile& model, std::string_view section, std::string_view key);

// ASCII case-insensitive equality, as sections and keys are matched.
bool same_name(std::string_view a, std::string_view b);

}  // namespace ini_model

// ---- Handle calls ------------------------------------------------------------------
// Opens the workstation file `path` and parses it. Without `create` a missing file yields 1;
// with it the file is created empty. On any failure *handle is set to nullptr and nothing
// stays allocated.
IniResult OpenProtocolIni(std::string_view path, ProtocolIniFile** handle,
                          unsigned long* line_count = nullptr, bool create = false);

// The same for a file the caller has just read whole (`bytes`): the handle is tied to `path`
// without reading it again.
IniResult OpenProtocolIniBytes(std::string_view path, std::string_view bytes, ProtocolIniFile** handle,
                               unsigned long* line_count = nullptr);

// The path given to OpenProtocolIni, or nothing for a handle that is not live.
std::optional<std::string> GetProtocolIniFileName(const ProtocolIniFile* handle);

// Value of the first matching entry. `max_len` is the longest value accepted. On any result
// other than 0, `out` is left unchanged.
IniResult GetProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                              std::string_view key, std::string& out, std::size_t max_len);

// Sets the value of the first matching entry, adding the section and the entry as needed.
// An edit the file could not carry (a line break in a name or value, a key that would read
// back as something else, a value that opens a quote it never closes, a "]" in a new
// section's name) is refused with 3 and changes nothing: written, it would make the file
// fail to open or mean something else.
IniResult UpdateProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                                 std::string_view key, std::string_view value);

// Removes the first matching entry line.
IniResult DeleteProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                                 std::string_view key);

// Rewrites the file if the handle was modified, then releases the handle (also when the
// rewrite failed). 0, 2 (rewrite failed; the old file stays whole), 4 (not a live handle) or
// 10 (no memory to build the new content).
IniResult CloseProtocolIni(ProtocolIniFile* handle);

}  // namespace dv
