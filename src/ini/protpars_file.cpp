// The INI handle calls: a model tied to a workstation file. The file is read whole when it is
// opened and written only on close, and only when the model was changed, through the
// platform's crash-safe rewrite (temporary file renamed into place), so an interrupted
// rewrite never leaves a torn file.
#include <memory>
#include <new>
#include <unordered_map>

#include "files/fileproblem.h"
#include "ini/protpars.h"
#include "platform/files/files.h"

namespace dv {
namespace {

// Every handle handed out and not yet closed. A handle is live only while it is in here
// and its self reference names it.
std::unordered_map<const ProtocolIniFile*, std::unique_ptr<ProtocolIniFile>>& live_handles() {
  static std::unordered_map<const ProtocolIniFile*, std::unique_ptr<ProtocolIniFile>> handles;
  return handles;
}

bool is_live(const ProtocolIniFile* h) {
  if (!h) return false;
  auto& live = live_handles();
  return live.find(h) != live.end() && h->self == h;
}

}  // namespace

IniResult OpenProtocolIniBytes(std::string_view path, std::string_view bytes, ProtocolIniFile** handle,
                               unsigned long* line_count) {
  if (line_count) *line_count = 0;
  if (!handle) return ini_rc::bad_handle;
  *handle = nullptr;
  try {
    auto file = std::make_unique<ProtocolIniFile>();
    file->self = file.get();
    file->file_name = std::string(path);
    IniResult rc = ini_model::parse(bytes, *file, line_count);
    if (rc != ini_rc::ok) return rc;
    ProtocolIniFile* raw = file.get();
    live_handles().emplace(raw, std::move(file));
    *handle = raw;
    return ini_rc::ok;
  } catch (const std::bad_alloc&) {
    return ini_rc::out_of_memory;
  }
}

IniResult OpenProtocolIni(std::string_view path, ProtocolIniFile** handle,
                          unsigned long* line_count, bool create) {
  if (line_count) *line_count = 0;
  if (!handle) return ini_rc::bad_handle;
  *handle = nullptr;
  try {
    if (!files::exists(path)) {
      if (!create) return ini_rc::file_missing;
      if (files::write_file(path, {}) != files::FileError::none) return ini_rc::cannot_open;
    }
    std::string bytes;
    if (files::read_file(path, bytes) != files::FileError::none) return ini_rc::cannot_open;
    return OpenProtocolIniBytes(path, bytes, handle, line_count);
  } catch (const std::bad_alloc&) {
    return ini_rc::out_of_memory;
  }
}

std::optional<std::string> GetProtocolIniFileName(const ProtocolIniFile* handle) {
  if (!is_live(handle)) return std::nullopt;
  return handle->file_name;
}

IniResult GetProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                              std::string_view key, std::string& out, std::size_t max_len) {
  if (!is_live(handle)) return ini_rc::bad_handle;
  return ini_model::get(*handle, section, key, out, max_len);
}

IniResult UpdateProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                                 std::string_view key, std::string_view value) {
  if (!is_live(handle)) return ini_rc::bad_handle;
  return ini_model::update(*handle, section, key, value);
}

IniResult DeleteProtocolIniValue(ProtocolIniFile* handle, std::string_view section,
                                 std::string_view key) {
  if (!is_live(handle)) return ini_rc::bad_handle;
  return ini_model::remove(*handle, section, key);
}

IniResult CloseProtocolIni(ProtocolIniFile* handle) {
  if (!is_live(handle)) return ini_rc::bad_handle;
  auto& live = live_handles();
  auto node = live.extract(handle);
  std::unique_ptr<ProtocolIniFile> file = std::move(node.mapped());
  file->self = nullptr;
  if (!file->modified) return ini_rc::ok;
  try {
    std::string bytes = ini_model::serialize(*file);
    forget_file_failure();
    if (files::FileError e = files::write_file(file->file_name, bytes); e != files::FileError::none) {
      note_file_failure(file->file_name, e);
      return ini_rc::cannot_open;
    }
    return ini_rc::ok;
  } catch (const std::bad_alloc&) {
    return ini_rc::out_of_memory;
  }
}

}  // namespace dv
