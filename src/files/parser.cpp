#include "files/parser.h"

#include <algorithm>
#include <memory>
#include <new>

#include "files/fileproblem.h"
#include "platform/files/files.h"
#include "text/ascii.h"

namespace dv {
namespace {

// Numbers the entries from `from` to the end, continuing from its predecessor. Appending
// touches only the new line, so reading a long file stays linear.
void renumber_from(File_Entry* from) {
  // The count continues from the predecessor, so every entry before `from` must already be
  // numbered correctly. A null `from`, as after deleting the last line, makes the loop do nothing.
  std::uint32_t n = (from && from->previous) ? from->previous->line_number + 1 : 0;
  for (File_Entry* e = from; e; e = e->next) e->line_number = n++;
}

// Takes the entry out of the list without releasing it; returns its successor.
File_Entry* unlink(File_Description& fd, File_Entry* e) {
  // The removed entry keeps its own links, and the caller must free it. The successor's `previous`
  // is already repaired on return, which renumber_from relies on.
  File_Entry* next = e->next;
  if (e->previous) e->previous->next = e->next; else fd.first_entry = e->next;
  if (e->next) e->next->previous = e->previous; else fd.last_entry = e->previous;
  --fd.entry_count;
  return next;
}

int insert_before(File_Description& fd, File_Entry* entry, std::string&& text);

}  // namespace

File_Description::~File_Description() { Clear_File_Description(*this); }

bool Is_Whitespace(char c) { return ascii::is_space(c); }

bool Holds_Bytes(const File_Description& fd, std::string_view bytes) {
  std::size_t at = 0;
  for (const File_Entry* e = fd.first_entry; e; e = e->next) {
    const std::size_t n = e->text.size();
    if (bytes.size() - at < n + 2 || bytes.compare(at, n, e->text) != 0 || bytes.compare(at + n, 2, "\r\n") != 0)
      return false;
    at += n + 2;
  }
  return at == bytes.size();
}

namespace {

// Calls `line` with each line of `bytes` (CR LF and a bare LF both end one; a last line without
// an end counts) until it returns false.
template <typename F>
void each_line(std::string_view bytes, F&& line) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t j = bytes.find('\n', i);
    std::size_t end = j == std::string_view::npos ? bytes.size() : (j > i && bytes[j - 1] == '\r') ? j - 1 : j;
    if (!line(bytes.substr(i, end - i)) || j == std::string_view::npos) return;
    i = j + 1;
  }
}

}  // namespace

std::optional<std::string_view> Find_Line(std::string_view bytes, std::string_view key) {
  std::optional<std::string_view> found;
  each_line(bytes, [&](std::string_view line) {
    if (Line_Matches(line, key)) found = line;
    return !found;
  });
  return found;
}

void Initialize_File_Description(File_Description& fd) {
  // A description handed in with lines still attached must not leak them.
  Clear_File_Description(fd);
}

void Clear_File_Description(File_Description& fd) {
  fd.blocks.clear();
  fd.used_in_last_block = 0;
  fd.spare = nullptr;
  fd.first_entry = fd.last_entry = nullptr;
  fd.entry_count = 0;
}

int Read_File(File_Description& fd, std::string_view path) {
  fd.file_name = std::string(path);
  std::string bytes;
  if (files::read_file(path, bytes) != files::FileError::none) return 1;
  // Each line goes straight into its entry. The caller is not told of a failed insertion; the
  // lines read so far stay.
  each_line(bytes, [&](std::string_view line) { return insert_before(fd, nullptr, std::string(line)) == 0; });
  return 0;
}

int Write_File(File_Description& fd) {
  std::string bytes;
  try {
    std::size_t total = 0;
    for (File_Entry* e = fd.first_entry; e; e = e->next) total += e->text.size() + 2;
    bytes.reserve(total);
    for (File_Entry* e = fd.first_entry; e; e = e->next) {
      bytes += e->text;
      bytes += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return 1;
  }
  forget_file_failure();
  if (files::FileError e = files::write_file(fd.file_name, bytes); e != files::FileError::none) {
    note_file_failure(fd.file_name, e);
    return 1;
  }
  return 0;
}

int Add_New_Line(File_Description& fd, std::string_view text) {
  return Insert_Entry_Before(fd, nullptr, text);
}

int Insert_Entry_Before(File_Description& fd, File_Entry* entry, std::string_view text) {
  std::string owned_text;
  try {
    owned_text.assign(text.data(), text.size());
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return insert_before(fd, entry, std::move(owned_text));
}

namespace {

// A fresh entry from the description's blocks: a spare one, else the next of the last block,
// else the first of a new block twice the size of the last (up to 4096 entries).
File_Entry* new_entry(File_Description& fd) {
  if (File_Entry* e = fd.spare) {
    fd.spare = e->next;
    *e = File_Entry{};
    return e;
  }
  if (fd.blocks.empty() || fd.used_in_last_block == fd.blocks.back().second) {
    const std::size_t size = fd.blocks.empty() ? 16 : std::min<std::size_t>(fd.blocks.back().second * 2, 4096);
    fd.blocks.emplace_back(std::make_unique<File_Entry[]>(size), size);
    fd.used_in_last_block = 0;
  }
  return &fd.blocks.back().first[fd.used_in_last_block++];
}

// An entry taken out of the list waits for the next insertion; its text goes now.
void release_entry(File_Description& fd, File_Entry* e) {
  std::string().swap(e->text);
  e->previous = nullptr;
  e->next = fd.spare;
  fd.spare = e;
}

// The entry takes the text over: a line read is not copied a second time.
int insert_before(File_Description& fd, File_Entry* entry, std::string&& text) {
  File_Entry* n = nullptr;
  try {
    n = new_entry(fd);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  n->text = std::move(text);
  if (!fd.first_entry) {
    fd.first_entry = fd.last_entry = n;
  } else if (entry == fd.first_entry) {
    n->next = fd.first_entry;
    fd.first_entry->previous = n;
    fd.first_entry = n;
  } else if (!entry) {
    n->previous = fd.last_entry;
    fd.last_entry->next = n;
    fd.last_entry = n;
  } else {
    n->previous = entry->previous;
    n->next = entry;
    entry->previous->next = n;
    entry->previous = n;
  }
  ++fd.entry_count;
  renumber_from(n);
  return 0;
}

}  // namespace

bool Line_Matches(std::string_view line, std::string_view key) {
  // Walks the normalised form of the line without building it, stopping at the key's end.
  std::size_t k = 0;
  const std::size_t n = line.size();
  // Whether the line holds an "=" matters only at a blank run that ends it: asked then.
  auto has_equals = [&] { return line.find('=') != std::string_view::npos; };
  std::size_t i = 0;
  while (k < key.size()) {
    if (i >= n) return false;
    char c = line[i];
    if (Is_Whitespace(c)) {
      std::size_t j = i;
      while (j < n && Is_Whitespace(line[j])) ++j;
      bool drop = i == 0 || (j == n && has_equals()) || line[i - 1] == '=' || (j < n && line[j] == '=');
      if (!drop) {
        if (ascii::upper(c) != ascii::upper(key[k])) return false;
        ++k;
      }
      i = j;
      continue;
    }
    if (ascii::upper(c) != ascii::upper(key[k])) return false;
    ++k;
    ++i;
  }
  return true;
}

// Follows the same blank rules as Line_Matches, which does not call it; a change to one must be
// made in the other.
std::string Normalized_Form(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  const std::size_t n = line.size();
  // Trailing blanks go with the blanks around an "=", so only a line that has one loses them.
  const bool has_equals = line.find('=') != std::string_view::npos;
  for (std::size_t i = 0; i < n;) {
    char c = line[i];
    if (Is_Whitespace(c)) {
      std::size_t j = i;
      while (j < n && Is_Whitespace(line[j])) ++j;
      if (!(i == 0 || (j == n && has_equals) || line[i - 1] == '=' || line[j] == '=')) out += c;
      i = j;
      continue;
    }
    out += ascii::upper(c);
    ++i;
  }
  return out;
}

File_Entry* Find_Entry(File_Description& fd, File_Entry*& entry, std::string_view key) {
  entry = nullptr;
  for (File_Entry* e = fd.first_entry; e; e = e->next) {
    if (Line_Matches(e->text, key)) {
      entry = e;
      break;
    }
  }
  return entry;
}

File_Entry* Find_Entry(File_Description& fd, std::string_view key) {
  File_Entry* e = nullptr;
  return Find_Entry(fd, e, key);
}

void Before_Entry(File_Description& fd, File_Entry*& entry, std::string_view key) {
  File_Entry* found = Find_Entry(fd, key);
  if (found && (!entry || entry->line_number > found->line_number)) entry = found;
}

void After_Entry(File_Description& fd, File_Entry*& entry, std::string_view key) {
  File_Entry* found = Find_Entry(fd, key);
  if (found && (!entry || entry->line_number < found->line_number)) entry = found;
}

int Erase_Text_Line(File_Description& fd, std::string_view key) {
  File_Entry* found = Find_Entry(fd, key);
  if (!found) return 0;
  Delete_Entry(fd, found);
  return 1;
}

int Erase_All_Matching_Text_Lines(File_Description& fd, std::string_view key) {
  // One pass and one renumbering, however many lines go.
  // Renumbering starts after the last line kept before the first deletion, which survives.
  File_Entry* kept_before = nullptr;
  bool changed = false;
  for (File_Entry* e = fd.first_entry; e;) {
    if (Line_Matches(e->text, key)) {
      if (!changed) kept_before = e->previous;
      changed = true;
      File_Entry* gone = e;
      e = unlink(fd, e);
      release_entry(fd, gone);
    } else {
      e = e->next;
    }
  }
  if (changed) renumber_from(kept_before ? kept_before->next : fd.first_entry);
  return 0;
}

void Delete_Entry(File_Description& fd, File_Entry* entry) {
  if (!entry) return;
  File_Entry* next = unlink(fd, entry);
  release_entry(fd, entry);
  renumber_from(next);
}

void Renumber_Entries(File_Description& fd) { renumber_from(fd.first_entry); }

void Substitute_Entry_Text(File_Entry* entry, std::string_view text) {
  if (entry) entry->text.assign(text.data(), text.size());
}

// `entry` must not be null. For "PATH= C:\OS2" the "=" is at 4, the blank at 5 is skipped and the
// position is 6.
void Find_Entry_Value(const File_Entry* entry, std::size_t& position) {
  const std::string& t = entry->text;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) {
    position = t.size();
    return;
  }
  position = eq + 1;
  while (position < t.size() && Is_Whitespace(t[position])) ++position;
}

// The view is valid only until the entry's text is changed or the entry is deleted.
std::string_view Entry_Value(const File_Entry* entry) {
  std::size_t pos = 0;
  Find_Entry_Value(entry, pos);
  return std::string_view(entry->text).substr(pos);
}

void Change_File_Extension(File_Description& fd, std::string_view extension) {
  std::size_t dot = fd.file_name.rfind('.');
  if (dot == std::string::npos) return;
  // The dot stays, so `extension` comes without one: "CONFIG.SYS" with "UPD" becomes "CONFIG.UPD".
  fd.file_name.replace(dot + 1, std::string::npos, extension);
}

void Strip_Leading_Blanks(std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && Is_Whitespace(text[i])) ++i;
  text.erase(0, i);
}

void Strip_All_Whitespace(std::string& text) {
  std::size_t o = 0;
  for (char c : text)
    if (!Is_Whitespace(c)) text[o++] = c;
  text.resize(o);
}

void Compress_Whitespace(std::string& text) {
  // The write position never passes the read position, so the text can be packed in place. Each
  // run keeps its first character, leading and trailing runs included.
  std::size_t o = 0;
  bool in_run = false;
  for (char c : text) {
    bool ws = Is_Whitespace(c);
    if (!(ws && in_run)) text[o++] = c;
    in_run = ws;
  }
  text.resize(o);
}

void Strip_Whitespace(std::string& text, std::size_t equals) {
  std::size_t end = text.size();
  while (end > 0 && Is_Whitespace(text[end - 1])) --end;
  text.resize(end);
  if (equals >= text.size()) return;
  std::size_t b = equals;
  while (b > 0 && Is_Whitespace(text[b - 1])) --b;
  text.erase(b, equals - b);
  // Erasing the blanks before it moved the "=" left to `b`. For "SET X = 1 " with `equals` 6, it
  // is now at 5, and the next erase leaves "SET X=1".
  equals = b;
  std::size_t a = equals + 1;
  while (a < text.size() && Is_Whitespace(text[a])) ++a;
  text.erase(equals + 1, a - equals - 1);
}

void Upper_Case(std::string& text) {
  for (char& c : text) c = ascii::upper(c);
}

}  // namespace dv
