// The observer of the layer's changes. The operations read the bytes a change needs only while
// one is set, so a run without one pays for a test of a flag.
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/files/internal.h"

namespace files {
namespace detail {
namespace {

ChangeObserver& observer() {
  static ChangeObserver o;
  return o;
}

}  // namespace

bool observing() { return static_cast<bool>(observer()); }

void tell_change(const Change& change) {
  // A copy, so that an observer that replaces itself while told is not destroyed under us.
  if (ChangeObserver o = observer()) o(change);
}

void tell_changes(const std::vector<Change>& changes) {
  for (const Change& c : changes) tell_change(c);
}

std::string bytes_for_change(const std::string& host, std::string_view ws, int fd, bool& unread) {
  std::string bytes;
  unread = !ws.empty() && take_fault("read", ws) != FileError::none;
  if (unread) return bytes;
  if (fd >= 0 && read_from_start(fd, bytes) == FileError::none) return bytes;
  Fd own(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!own.ok() || read_all(own.get(), bytes) != FileError::none) {
    bytes.clear();
    unread = true;
  }
  return bytes;
}

}  // namespace detail

void set_change_observer(ChangeObserver o) { detail::observer() = std::move(o); }

}  // namespace files
