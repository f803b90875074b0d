// Error numbers and names of the workstation's file errors, and the mapping from host errno.
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/internal.h"

namespace files {

// The mapping goes one way: is_directory and not_a_file share 5 with access_denied, and
// outside_root shares 3 with path_not_found, so a number cannot be turned back into its error.
int error_number(FileError e) {
  switch (e) {
    case FileError::none: return 0;
    case FileError::not_found: return 2;
    case FileError::path_not_found: return 3;
    case FileError::access_denied: return 5;
    case FileError::invalid_handle: return 6;
    case FileError::sharing_violation: return 32;
    case FileError::disk_full: return 112;
    case FileError::is_directory: return 5;
    case FileError::not_a_file: return 5;
    case FileError::outside_root: return 3;
    case FileError::other: return 31;
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler
  // that warns about unhandled enumerators can point out a newly added one.
  return 31;
}

// These names are also input: error_by_name in faults.cpp compares rule text with them, so
// renaming one changes what KORVO_FAULTS accepts.
const char* error_name(FileError e) {
  switch (e) {
    case FileError::none: return "none";
    case FileError::not_found: return "not_found";
    case FileError::path_not_found: return "path_not_found";
    case FileError::access_denied: return "access_denied";
    case FileError::sharing_violation: return "sharing_violation";
    case FileError::disk_full: return "disk_full";
    case FileError::invalid_handle: return "invalid_handle";
    case FileError::is_directory: return "is_directory";
    case FileError::not_a_file: return "not_a_file";
    case FileError::outside_root: return "outside_root";
    case FileError::other: return "other";
  }
  return "other";
}

namespace detail {

// ENOENT gives not_found even when a directory is what is missing, since errno does not tell the
// two apart.
FileError from_errno(int e) {
  switch (e) {
    case 0: return FileError::none;
    case ENOENT: return FileError::not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FileError::path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY: return FileError::access_denied;
    case EISDIR: return FileError::is_directory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileError::disk_full;
    case EBADF: return FileError::invalid_handle;
    // A non-blocking flock reports EWOULDBLOCK when another open file holds the lock.
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY: return FileError::sharing_violation;
    default: return FileError::other;
  }
}

FileError not_file_error(mode_t m) { return S_ISDIR(m) ? FileError::is_directory : FileError::not_a_file; }

}  // namespace detail
}  // namespace files
