// The floor bench/sip.sh holds /XCIDSIP against: the same nine replacements of the example
// response file, made crash-safe in the plainest way (the whole file read, the nine lines
// swapped, a temporary written and synced, the old file kept under CONFIG.BK1 by a hard link,
// the temporary renamed into place, the directory synced). No locking, no backup numbering,
// no case-insensitive names: what a rewrite cannot do with less.
//   usage: sip_floor <host directory holding CONFIG.SYS>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Replacement {
  std::string_view prefix, line;
};

constexpr Replacement kReplacements[] = {
    {"SET SNASUFFIX=", "SET SNASUFFIX=SNA.NORDWERK.EXAMPLE\r\n"},
    {"SET CRITICAL_WS=", "SET CRITICAL_WS=YES\r\n"},
    {"SET CONNWAIT_SECS=", "SET CONNWAIT_SECS=60\r\n"},
    {"SET CONN_RETRY_SECS=", "SET CONN_RETRY_SECS=600\r\n"},
    {"SET MPTN_WELL_KNOWN_PORT=", "SET MPTN_WELL_KNOWN_PORT=397\r\n"},
    {"SET TCPWAIT_MINS=", "SET TCPWAIT_MINS=20\r\n"},
    {"SET UNACKED_DG_RETRY_SECS=", "SET UNACKED_DG_RETRY_SECS=30\r\n"},
    {"SET UNSENT_DG_RETRY_SECS=", "SET UNSENT_DG_RETRY_SECS=3\r\n"},
    {"SET INACTIVITY_TIMER_SECS=", "SET INACTIVITY_TIMER_SECS=120\r\n"},
};

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sip_floor <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string path = dir + "/CONFIG.SYS", backup = dir + "/CONFIG.BK1", temp = dir + "/.floor-tmp";

  int in = ::open(path.c_str(), O_RDONLY);
  if (in < 0) fail("open");
  struct stat st;
  if (::fstat(in, &st) != 0) fail("fstat");
  std::string old(static_cast<size_t>(st.st_size), '\0');
  if (::read(in, old.data(), old.size()) != static_cast<ssize_t>(old.size())) fail("read");
  ::close(in);

  std::string out;
  out.reserve(old.size() + 256);
  for (size_t i = 0; i < old.size();) {
    size_t end = old.find('\n', i);
    end = end == std::string::npos ? old.size() : end + 1;
    std::string_view line(old.data() + i, end - i);
    bool replaced = false;
    for (const auto& r : kReplacements) {
      if (line.substr(0, r.prefix.size()) == r.prefix) {
        out += r.line;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += line;
    i = end;
  }

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
  if (fd < 0) fail("create");
  if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) fail("write");
  if (::fsync(fd) != 0) fail("fsync");
  ::close(fd);
  if (::link(path.c_str(), backup.c_str()) != 0) fail("link");
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename");
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (d < 0 || ::fsync(d) != 0) fail("fsync directory");
  ::close(d);
  return 0;
}
