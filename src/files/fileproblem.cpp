#include "files/fileproblem.h"

#include "resources/strings.h"

namespace dv {
namespace {

std::vector<UnreadFile>& unread() {
  static std::vector<UnreadFile> list;
  return list;
}

}  // namespace

std::string file_error_reason(files::FileError e) {
  using files::FileError;
  switch (e) {
    case FileError::not_found: return res::load_string(2170);
    case FileError::path_not_found: return res::load_string(2171);
    case FileError::access_denied: return res::load_string(2172);
    case FileError::sharing_violation: return res::load_string(2173);
    case FileError::is_directory: return res::load_string(2174);
    case FileError::disk_full: return res::load_string(2167);
    case FileError::not_a_file: return res::load_string(2168);
    case FileError::outside_root: return res::load_string(2169);
    default: return res::load_string(2181);
  }
}

void note_unread_file(std::string_view path, files::FileError error, unsigned long syntax_line) {
  unread().push_back({std::string(path), error, syntax_line});
}

const std::vector<UnreadFile>& unread_files() { return unread(); }

void forget_unread_files() { unread().clear(); }

}  // namespace dv
