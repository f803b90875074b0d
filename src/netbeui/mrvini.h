#pragma once
// The NetBEUI over SNA side of the INI files: one file opened once for all the reads and
// edits of a read or a save, and rewritten at most once, only when its content changed;
// and the message boxes of the subsystem.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ini/protpars.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "resources/strings.h"

namespace dv {

// A component INI file (TARBO.INI, PROTOCOL.INI, ZEKLAN.INI or a .UPD copy) held open for a
// series of value calls. It is located as the one-value calls locate it (DPATH, then the
// program's directory; with `create` an empty file is made there) and parsed once. The calls
// give the one-value calls' result codes (inihelp_rc) and mean the same; the edits take
// effect in the file only at commit(), in one rewrite, so a save costs one rewrite per
// changed file however many values it writes. A file that cannot be parsed is never written.
// The directories the component needs, never ending with a backslash: its own, which is the
// program's; that of the LAN adapter and protocol support (the first of QUORL.EXE, VANDEL.EXE,
// PROTMAN.KRV found on DPATH), and the LAN requester's (ZEKLAN.INI on DPATH); "" when not found.
std::string& Get_MORVEL_Directory(std::string& out);
std::string& Get_QUORL_Directory(std::string& out);
std::string& Get_LAN_Requester_Directory(std::string& out);

class MrvIniFile {
 public:
  MrvIniFile(std::string_view file_name, bool create);
  ~MrvIniFile();  // releases the model; uncommitted edits are dropped
  MrvIniFile(const MrvIniFile&) = delete;
  MrvIniFile& operator=(const MrvIniFile&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // where it was found (or would be)
  bool open() const { return handle_ != nullptr; }
  bool syntax_error() const { return open_rc_ == ini_rc::syntax_error; }
  // Why a file that is there could not be read (none when it was read, or is not there).
  files::FileError read_error() const { return read_error_; }
  unsigned long error_line() const { return lines_; }  // the offending line of a syntax error

  std::uint16_t get(std::string_view section, std::string_view key, std::string& out,
                    std::size_t max_len = 1024) const;
  std::uint16_t write(std::string_view section, std::string_view key, std::string_view value);
  // Removes the entry, and any later entry of the same key in the section.
  std::uint16_t remove(std::string_view section, std::string_view key);
  // Takes a whole section out (header and lines); 0, 1 when there is none, 3 when not open.
  std::uint16_t remove_section(std::string_view section);
  // Every key of a section in file order (none when the section or the file is missing).
  std::vector<std::string> keys(std::string_view section) const;

  // Writes the edits and closes the file: it is rewritten when its new content differs from
  // what it held, else left untouched. 0, or 3 when the file was not open or the rewrite
  // failed (the old content then stays whole).
  std::uint16_t commit();

 private:
  std::string name_, path_, original_;
  ProtocolIniFile* handle_ = nullptr;
  IniResult open_rc_ = ini_rc::ok;
  unsigned long lines_ = 0;
  files::FileError read_error_ = files::FileError::none;
};

// Tells the user (standard error in an unattended run) that `file` cannot be parsed and in
// which line: when reading (its settings are not used) or when saving (it is not updated).
void tell_ini_syntax_error(win::Window owner, const MrvIniFile& file, bool saving);

// ---- Message boxes of the subsystem (title: string 3747) -------------------------------
inline constexpr unsigned kMrvErrorBox = win::mb_ok | win::mb_icon_error | win::mb_moveable;
inline constexpr unsigned kMrvInfoBox = win::mb_ok | win::mb_icon_information | win::mb_moveable;

const std::string& mrv_title();
win::Answer mrv_show(win::Window owner, unsigned style, const std::string& text);
template <class... A>
win::Answer mrv_message(win::Window owner, unsigned style, int id, A... args) {
  return mrv_show(owner, style, res::format(res::load_string(id), args...));
}

// Message 3767: "Unable to write to your %s file ..." with `target` in both places, and the
// file the failure concerns with why, as the file layer noted it (file_failure_text).
void tell_write_failure(win::Window owner, std::string_view target);
// `text` with the file layer's last failure added (and told on standard error in an interactive
// run, where the box is not).
std::string with_failure_detail(std::string text);

}  // namespace dv
