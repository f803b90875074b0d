// The response file's text, where it goes, and the writing of it with its install command file
// and desktop objects.
#include "response/cidwrite.h"

#include "notebook/rewrite.h"
#include "notebook/globals.h"
#include "resources/strings.h"
#include "response/cidcmd.h"
#include "response/cidread.h"
#include "response/cidobjects.h"
#include "sockets/snaini.h"
#include "text/ascii.h"

namespace dv {
namespace {

constexpr int kResponseSubject = 3348;  // "response file and its install command file"
constexpr int kCommandSubject = 3349;   // "install command file and its desktop object"

const char* yes_no(bool yes) { return yes ? "YES" : "NO"; }

// The files are text files of the workstation: lines end in CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The file layer writes in text mode, turning each line feed into CR LF itself.
std::string bare_line_feeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The lines of the keyword table the kind's response file carries.
std::string component_lines(CidKind kind) {
  const std::string_view table = cid_kind_row(kind).reader;
  const CidTable* t = table.empty() ? nullptr : find_cid_table(table);
  return t != nullptr && t->lines != nullptr ? t->lines() : std::string();
}

// Replaces `path` whole with `text` through the file layer; false when it could not be
// opened (the user was told and chose not to retry).
bool write_whole(win::Window owner, int subject, const std::string& path, std::string_view text) {
  int h = open_write(owner, res::load_string(subject), path, nullptr, true);
  if (h <= 0) return false;
  mywrite(h, bare_line_feeds(text));
  return close_write(h) == 0;
}

}  // namespace

std::string cid_output_directory() {
  std::string d = ascii::upper(quillet_bin_directory);
  // The programs' BIN directory: the files go beside it, unless it ended in a backslash.
  if (std::size_t at = d.find("\\BIN"); at != std::string::npos && at + 4 == d.size()) d.erase(at + 1);
  if (d.empty() || d.back() != '\\') d += '\\';
  return d;
}

std::string cid_response_text(const CidPageData& page, CidKind kind) {
  const CidKindRow& row = cid_kind_row(kind);
  std::string t = "FILE = " + page.first_path + "\n";
  if (row.two_paths() && !page.second_path.empty()) t += "WORK = " + page.second_path + "\n";
  t += std::string("CFGUPDATE = ") + (page.update_config ? "AUTO" : "MANUAL") + "\n";
  t += std::string("OVERWRITE = ") + yes_no(page.overwrite) + "\n";
  t += std::string("SAVEBACKUP = ") + yes_no(page.save_backup) + "\n";
  t += std::string("DELETEBACKUP = ") + yes_no(page.delete_backup) + "\n";
  t += std::string("IGNOREPREREQERRORS=") + yes_no(page.ignore_prereq) + "\n";
  if (row.documentation())
    t += "COMP = " + res::load_string(row.component_line);  // the installer wants no line end here
  else if (page.action == 'I' || page.action == 'U')
    t += component_lines(kind);
  return crlf(t);
}

bool write_cid_files(win::Window owner, const CidPageData& page, CidKind kind) {
  const std::string dir = cid_output_directory();
  if (std::optional<std::string> refusal = cid_refusal(page, kind, dir)) {
    MessageString = *refusal;
    win::beep(1000, 70);
    win::message_box(owner, MessageString, MessageTitle.empty() ? res::load_string(100) : MessageTitle,
                     win::mb_ok | win::mb_icon_error | win::mb_moveable);
    return false;
  }
  // A command file or an object without its response file would run an install that fails.
  if (!write_whole(owner, kResponseSubject, dir + page.name + ".RSP", cid_response_text(page, kind))) return false;
  if (!write_whole(owner, kCommandSubject, dir + page.name + ".CMD", cid_command_text(page, kind, dir))) return false;
  write_cid_objects(page, kind, dir);
  return true;
}

}  // namespace dv
