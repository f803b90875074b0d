// The floor of an unattended Sockets over SNA run: the same three files written crash-safely
// (temporary file, fsync, rename, directory fsync) by a plain program that knows their text
// already. CONFIG.SYS is read, its SET QXMODE lines dropped and the mode statements appended.
// Usage: qlt_floor <CONFIG.SYS> <mode statements> <start file text> <QXSTART.CMD>
//                  <desktop store text> <DESKTOP.INI>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write_safely(const std::string& path, const std::string& bytes) {
  std::string dir = path.substr(0, path.rfind('/'));
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) return false;
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

bool is_mode_statement(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  static const char kPrefix[] = "SET QXMODE";
  for (size_t k = 0; kPrefix[k] != '\0'; ++k, ++i) {
    if (i >= line.size()) return false;
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kPrefix[k] == ' ') {
      if (c != ' ' && c != '\t') return false;
      while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) ++i;
    } else if (c != kPrefix[k]) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: qlt_floor <CONFIG.SYS> <modes> <start text> <QXSTART.CMD> <desktop text> <DESKTOP.INI>\n");
    return 2;
  }
  std::string config = slurp(argv[1]), out;
  out.reserve(config.size() + 4096);
  size_t pos = 0;
  while (pos < config.size()) {
    size_t nl = config.find('\n', pos);
    size_t end = nl == std::string::npos ? config.size() : nl + 1;
    std::string line = config.substr(pos, end - pos);
    if (!is_mode_statement(line)) out += line;
    pos = end;
  }
  out += slurp(argv[2]);
  bool ok = write_safely(argv[4], slurp(argv[3])) && write_safely(argv[6], slurp(argv[5])) && write_safely(argv[1], out);
  return ok ? 0 : 1;
}
