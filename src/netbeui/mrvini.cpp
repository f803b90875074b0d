#include "netbeui/mrvini.h"

#include <cstdio>
#include <new>

#include "files/fileproblem.h"
#include "ini/inihelp.h"
#include "notebook/globals.h"
#include "notebook/runmode.h"
#include "platform/files/files.h"

namespace dv {
namespace {

constexpr int kMsgWriteFailed = 3767;
constexpr int kMsgSyntaxReading = 3790;
constexpr int kMsgSyntaxSaving = 3791;

// A missing section and a missing key give the same code, so callers need not tell them apart when
// they fall back to a default.
std::uint16_t get_code(IniResult rc) {
  switch (rc) {
    case ini_rc::ok: return inihelp_rc::ok;
    case ini_rc::no_section:
    case ini_rc::no_key: return inihelp_rc::missing;
    case ini_rc::too_long: return inihelp_rc::too_long;
    default: return inihelp_rc::failed;
  }
}

}  // namespace

MrvIniFile::MrvIniFile(std::string_view file_name, bool create) : name_(file_name) {
  forget_file_failure();
  try {
    if (find_general_ini_file(file_name, path_, create) != 0) {
      open_rc_ = ini_rc::file_missing;
      return;
    }
    // The bytes as they are, to tell at commit whether the edits change anything.
    if (files::FileError e = files::read_file(path_, original_); e != files::FileError::none) {
      open_rc_ = ini_rc::cannot_open;
      if (e != files::FileError::not_found && e != files::FileError::path_not_found) {
        read_error_ = e;
        note_unread_file(path_, e);
        note_file_failure(path_, e);
      }
      return;
    }
    open_rc_ = OpenProtocolIniBytes(path_, original_, &handle_, &lines_);
    if (open_rc_ == ini_rc::syntax_error) note_unread_file(path_, files::FileError::none, lines_);
    if (open_rc_ != ini_rc::ok) handle_ = nullptr;
  } catch (const std::bad_alloc&) {
    open_rc_ = ini_rc::out_of_memory;
  }
}

MrvIniFile::~MrvIniFile() {
  if (handle_ == nullptr) return;
  handle_->modified = false;  // dropped, never written
  CloseProtocolIni(handle_);
}

std::uint16_t MrvIniFile::get(std::string_view section, std::string_view key, std::string& out,
                              std::size_t max_len) const {
  if (handle_ == nullptr) return inihelp_rc::failed;
  return get_code(GetProtocolIniValue(handle_, section, key, out, max_len));
}

std::uint16_t MrvIniFile::write(std::string_view section, std::string_view key, std::string_view value) {
  if (handle_ == nullptr) return inihelp_rc::failed;
  return UpdateProtocolIniValue(handle_, section, key, value) == ini_rc::ok ? inihelp_rc::ok : inihelp_rc::failed;
}

std::uint16_t MrvIniFile::remove(std::string_view section, std::string_view key) {
  if (handle_ == nullptr) return inihelp_rc::failed;
  switch (DeleteProtocolIniValue(handle_, section, key)) {
    case ini_rc::ok: break;
    case ini_rc::no_section:
    case ini_rc::no_key: return inihelp_rc::missing;
    default: return inihelp_rc::failed;
  }
  // A key the file holds twice would otherwise come back with its second value, and every
  // save would delete one more of them.
  while (DeleteProtocolIniValue(handle_, section, key) == ini_rc::ok) {
  }
  return inihelp_rc::ok;
}

// Takes out the first section of that name only. The erase invalidates the iterator, so the loop
// must be left at once, and the model is edited directly here, so modified has to be set by hand.
std::uint16_t MrvIniFile::remove_section(std::string_view section) {
  if (handle_ == nullptr) return inihelp_rc::failed;
  auto& sections = handle_->sections;
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    if (it->name && ini_model::same_name(*it->name, section)) {
      sections.erase(it);
      handle_->modified = true;
      return inihelp_rc::ok;
    }
  }
  return inihelp_rc::missing;
}

std::vector<std::string> MrvIniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  if (handle_ == nullptr) return out;
  for (const auto& s : handle_->sections) {
    if (!s.name || !ini_model::same_name(*s.name, section)) continue;
    for (const auto& l : s.lines)
      if (l.key) out.push_back(*l.key);
    break;
  }
  return out;
}

std::uint16_t MrvIniFile::commit() {
  forget_file_failure();
  if (handle_ == nullptr) {
    if (read_error_ != files::FileError::none) note_file_failure(path_, read_error_);
    return inihelp_rc::failed;
  }
  ProtocolIniFile* h = handle_;
  handle_ = nullptr;
  try {
    // A file whose edits come to what it already holds is left alone.
    if (h->modified && ini_model::serialize(*h) == original_) h->modified = false;
  } catch (const std::bad_alloc&) {
    h->modified = false;
    CloseProtocolIni(h);
    return inihelp_rc::failed;
  }
  return CloseProtocolIni(h) == ini_rc::ok ? inihelp_rc::ok : inihelp_rc::failed;
}

void tell_ini_syntax_error(win::Window owner, const MrvIniFile& file, bool saving) {
  mrv_message(owner, kMrvErrorBox, saving ? kMsgSyntaxSaving : kMsgSyntaxReading, file.path().c_str(),
              file.error_line());
}

const std::string& mrv_title() {
  if (TitleString.empty()) TitleString = res::load_string(3747);
  return TitleString;
}

win::Answer mrv_show(win::Window owner, unsigned style, const std::string& text) {
  MessageString = text;
  return win::message_box(owner, text, mrv_title(), style);
}

std::string with_failure_detail(std::string text) {
  const std::string detail = file_failure_text(take_file_failure());
  if (detail.empty()) return text;
  // An unattended run writes the box itself to standard error; an interactive one the line.
  if (run_mode().interactive) std::fprintf(stderr, "devadodu: %s\n", detail.c_str());
  return text + "\n\n" + detail;
}

void tell_write_failure(win::Window owner, std::string_view target) {
  std::string t(target);
  WriteFailed = true;
  mrv_show(owner, kMrvErrorBox,
           with_failure_detail(res::format(res::load_string(kMsgWriteFailed), t.c_str(), t.c_str())));
}

std::string& Get_MORVEL_Directory(std::string& out) { return program_directory(out); }

std::string& Get_QUORL_Directory(std::string& out) {
  return dpath_directory(out, {"QUORL.EXE", "VANDEL.EXE", "PROTMAN.KRV"});
}

std::string& Get_LAN_Requester_Directory(std::string& out) { return dpath_directory(out, {"ZEKLAN.INI"}); }

}  // namespace dv
