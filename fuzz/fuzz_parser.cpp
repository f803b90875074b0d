// libFuzzer target for the line model and the safe rewrite. The input is a text file (taken from
// the front) and a short script of edits (taken from the back). Every input is put on a scratch
// workstation as C:\CONFIG.SYS, copied line by line through open_write / open_read / mywrite,
// read into the line model, edited, written and read again. Any broken property aborts.
//
// Properties:
//  - reading gives exactly the lines of the file (CR LF or LF ends, every other byte kept,
//    lines of any length), with links, count and numbering consistent;
//  - the normalised matching agrees with a literal reading of its rules;
//  - a line-by-line copy through the safe rewrite gives back the file (line ends as CR LF), and
//    the numbered backup is the old file byte for byte;
//  - after edits the model equals a plain list edited the same way, writing it gives each line
//    with CR LF, and reading that back gives the same lines;
//  - the directory-list edits and the tokenizer agree with their definitions.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/config.h"
#include "files/parser.h"
#include "notebook/rewrite.h"
#include "platform/files/files.h"
#include "fuzz_support.h"
#include "text/ascii.h"

namespace {

using fuzz::check;
using fuzz::fail;
using fuzz::read_host;
using fuzz::split_lines;
using fuzz::write_host;

std::string g_drive;  // host directory of drive C:

// The normalised form, step by step as it is defined.
std::string literal_normal_form(std::string s) {
  s = ascii::upper(s);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '=') continue;
    size_t b = i;
    while (b > 0 && ascii::is_space(s[b - 1])) --b;
    s.erase(b, i - b);
    i = b;
    size_t a = i + 1;
    while (a < s.size() && ascii::is_space(s[a])) ++a;
    s.erase(i + 1, a - i - 1);
  }
  // The end's whitespace goes with the whitespace around each "=": a line without one keeps it.
  if (s.find('=') != std::string::npos)
    while (!s.empty() && ascii::is_space(s.back())) s.pop_back();
  size_t lead = 0;
  while (lead < s.size() && ascii::is_space(s[lead])) ++lead;
  s.erase(0, lead);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(ascii::is_space(s[i]) && i > 0 && ascii::is_space(s[i - 1]))) out += s[i];
  return out;
}
bool literal_match(const std::string& line, const std::string& key) {
  const std::string k = ascii::upper(key);
  return literal_normal_form(line).compare(0, k.size(), k) == 0;
}
int first_match(const std::vector<std::string>& lines, const std::string& key) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (literal_match(lines[i], key)) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> texts(const dv::File_Description& fd) {
  std::vector<std::string> v;
  for (const dv::File_Entry* e = fd.first_entry; e; e = e->next) v.push_back(e->text);
  return v;
}
void check_consistent(const dv::File_Description& fd) {
  std::uint32_t n = 0;
  const dv::File_Entry* prev = nullptr;
  for (const dv::File_Entry* e = fd.first_entry; e; e = e->next) {
    check(e->line_number == n, "line numbers run 0, 1, 2 ...");
    check(e->previous == prev, "backward links");
    prev = e;
    ++n;
  }
  check(fd.last_entry == prev, "last entry");
  check(fd.entry_count == n, "entry count");
}
dv::File_Entry* nth(dv::File_Description& fd, size_t i) {
  dv::File_Entry* e = fd.first_entry;
  while (e && i--) e = e->next;
  return e;
}
int index_of(const dv::File_Entry* e) { return e ? static_cast<int>(e->line_number) : -1; }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

void remove_backups() {
  for (char d = '1'; d <= '9'; ++d) ::unlink((g_drive + "/CONFIG.BK" + d).c_str());
}

// The copy every statement writer makes when it changes nothing.
void check_safe_copy(const std::string& text) {
  write_host(g_drive + "/CONFIG.SYS", text);
  remove_backups();
  std::string pattern = "C:\\CONFIG.BK*";
  int h = dv::open_write(0, "configuration data", "C:\\CONFIG.SYS", &pattern, true);
  check(h > 0, "open_write opens an ordinary file");
  check(pattern == "C:\\CONFIG.BK1", "first backup is 1");
  auto old = dv::open_read(0, "configuration data", pattern);
  check(old != nullptr, "the backup reads back");
  std::string line;
  while (old->read_line(line)) dv::mywrite(h, line);
  check(files::close_handle(h) == files::FileError::none, "close commits");
  const fuzz::Lines s = split_lines(text);
  std::string want = joined(s.lines);
  if (!s.final_newline) want.resize(want.size() - 2);
  check(read_host(g_drive + "/CONFIG.SYS") == want, "a line-by-line copy gives the file back");
  check(read_host(g_drive + "/CONFIG.BK1") == text, "the backup is the old file");
  remove_backups();
}

// Add_To_Front_Of_Path is Delete_From_Path and the directory put in front of the list.
void check_path_edits(const std::string& line, std::string dir) {
  std::string added = line, deleted = line, d1 = dir, d2 = dir;
  dv::Add_To_Front_Of_Path(added, d1);
  dv::Delete_From_Path(deleted, d2);
  check(d1 == d2, "the directory is upper-cased the same way");
  size_t eq = line.find('=');
  if (eq == std::string::npos) {
    check(added == line && deleted == line, "a line without \"=\" stays");
    return;
  }
  check(deleted.compare(0, eq + 1, line, 0, eq + 1) == 0, "the text up to \"=\" stays");
  check(added == deleted.substr(0, eq + 1) + d1 + ";" + deleted.substr(eq + 1), "add = delete + front");
  // The tokenizer: the items are the ";" pieces with their leading blanks dropped.
  std::string list = line.substr(eq + 1);
  std::vector<std::string> items, pieces;
  std::optional<std::string_view> cur = std::string_view(list), rest;
  std::string item;
  do {
    dv::Find_Next_Delimited_String(cur, item, ';', rest);
    items.push_back(item);
    cur = rest;
  } while (rest);
  size_t i = 0;
  for (;;) {
    size_t j = list.find(';', i);
    std::string p = list.substr(i, j == std::string::npos ? std::string::npos : j - i);
    size_t lead = 0;
    while (lead < p.size() && ascii::is_space(p[lead])) ++lead;
    pieces.push_back(p.substr(lead));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  check(items == pieces, "tokenizer items");
}

std::string no_line_feeds(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_drive = fuzz::start_workstation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t n_edits = in.ConsumeIntegralInRange<size_t>(0, 8);
  const size_t script_bytes = std::min(in.remaining_bytes(), size_t{128});
  std::string text = in.ConsumeBytesAsString(in.remaining_bytes() - script_bytes);
  const fuzz::Lines file = split_lines(text);

  check_safe_copy(text);

  // ---- Read ----
  write_host(g_drive + "/CONFIG.SYS", text);
  dv::File_Description fd;
  dv::Initialize_File_Description(fd);
  check(dv::Read_File(fd, "C:\\CONFIG.SYS") == 0, "the file reads");
  std::vector<std::string> ref = file.lines;
  check(texts(fd) == ref, "reading gives the lines");
  check_consistent(fd);
  for (const auto& l : ref) check(dv::Normalized_Form(l) == literal_normal_form(l), "normalised form");

  // ---- Edits, mirrored on a plain list ----
  auto key = [&](unsigned a, unsigned b) {
    if (!ref.empty() && (a & 1) == 0) {
      std::string n = literal_normal_form(ref[(a / 2) % ref.size()]);
      return n.substr(0, b % (n.size() + 1));
    }
    return in.ConsumeRandomLengthString(12);
  };
  for (size_t k = 0; k < n_edits && in.remaining_bytes() > 0; ++k) {
    const unsigned op = in.ConsumeIntegralInRange<unsigned>(0, 8);
    const unsigned a = in.ConsumeIntegral<uint16_t>();
    const unsigned b = in.ConsumeIntegral<uint16_t>();
    switch (op) {
      case 0: {  // insert before a line, or at the end
        size_t at = a % (ref.size() + 1);
        std::string t = "INS " + std::to_string(b);
        check(dv::Insert_Entry_Before(fd, nth(fd, at), t) == 0, "insert");
        ref.insert(ref.begin() + static_cast<long>(at), t);
        break;
      }
      case 1:  // delete a line
        if (!ref.empty()) {
          size_t at = a % ref.size();
          dv::Delete_Entry(fd, nth(fd, at));
          ref.erase(ref.begin() + static_cast<long>(at));
        }
        break;
      case 2: {  // erase the first matching line
        std::string k2 = key(a, b);
        int i = first_match(ref, k2);
        check(dv::Erase_Text_Line(fd, k2) == (i >= 0 ? 1 : 0), "Erase_Text_Line result");
        if (i >= 0) ref.erase(ref.begin() + i);
        break;
      }
      case 3: {  // erase every matching line
        std::string k3 = key(a, b);
        check(dv::Erase_All_Matching_Text_Lines(fd, k3) == 0, "Erase_All_Matching_Text_Lines result");
        std::erase_if(ref, [&](const std::string& l) { return literal_match(l, k3); });
        break;
      }
      case 4: {  // find
        std::string k4 = key(a, b);
        dv::File_Entry* out = nullptr;
        dv::File_Entry* r = dv::Find_Entry(fd, out, k4);
        check(r == out, "Find_Entry stores what it returns");
        check(index_of(r) == first_match(ref, k4), "Find_Entry finds the first match");
        break;
      }
      case 5: {  // earliest and latest of two statements
        std::string k1 = key(a, b), k2 = key(b, a);
        int i1 = first_match(ref, k1), i2 = first_match(ref, k2);
        dv::File_Entry* before = nullptr;
        dv::File_Entry* after = nullptr;
        dv::Before_Entry(fd, before, k1);
        dv::Before_Entry(fd, before, k2);
        dv::After_Entry(fd, after, k1);
        dv::After_Entry(fd, after, k2);
        int lo = i1 < 0 ? i2 : (i2 < 0 ? i1 : std::min(i1, i2));
        int hi = std::max(i1, i2);
        check(index_of(before) == lo, "Before_Entry keeps the earliest");
        check(index_of(after) == hi, "After_Entry keeps the latest");
        break;
      }
      case 6:  // substitute one line's text with another's
        if (!ref.empty()) {
          size_t at = a % ref.size();
          std::string t = ref[b % ref.size()];
          dv::Substitute_Entry_Text(nth(fd, at), t);
          ref[at] = t;
        }
        break;
      case 7:  // move a directory of a line's list to the front, or delete it
        if (!ref.empty()) {
          size_t at = a % ref.size();
          std::string line = ref[at];
          std::string dir = no_line_feeds(in.ConsumeRandomLengthString(16));
          size_t eq = line.find('=');
          if (eq != std::string::npos && (b & 2)) {
            // A directory that is in the list, so the removal really happens.
            std::string list = line.substr(eq + 1);
            size_t from = 0, nth_item = b % 4;
            while (nth_item-- && list.find(';', from) != std::string::npos) from = list.find(';', from) + 1;
            dir = list.substr(from, list.find(';', from) - from);
            dv::Strip_All_Whitespace(dir);
          }
          check_path_edits(line, dir);
          if (b & 1) dv::Add_To_Front_Of_Path(line, dir);
          else dv::Delete_From_Path(line, dir);
          dv::Substitute_Entry_Text(nth(fd, at), line);
          ref[at] = line;
        }
        break;
      case 8: {  // append a line of any bytes but a line feed
        std::string t = no_line_feeds(in.ConsumeRandomLengthString(40));
        check(dv::Add_New_Line(fd, t) == 0, "append");
        ref.push_back(t);
        break;
      }
    }
    check_consistent(fd);
    check(texts(fd) == ref, "the model equals the list edited the same way");
  }

  // ---- Write and read again ----
  check(dv::Write_File(fd) == 0, "the file writes");
  const std::string written = read_host(g_drive + "/CONFIG.SYS");
  check(written == joined(ref), "every line with CR LF, in order");
  dv::File_Description again;
  check(dv::Read_File(again, "C:\\CONFIG.SYS") == 0, "the written file reads");
  check(texts(again) == ref, "reading what was written gives the lines");
  return 0;
}
