// The journal directory. Adding an entry is one rewrite transaction of the new entry's file:
// the file layer holds the directory's lock from the open to the commit, so two runs ending at
// once take different numbers, and the removal of the oldest entries goes in with the commit.
#include "admin/journal_store.h"

#include <algorithm>
#include <cstdio>

#include "platform/files/files.h"
#include "text/ascii.h"

namespace dv::admin {
namespace {

constexpr std::string_view kDirectoryName = "DEVADODU.JNL";
constexpr int kMaxNumber = 99999999;
constexpr int kAttempts = 16;

}  // namespace

int entry_number(std::string_view name) {
  if (name.size() != 12 || !ascii::equal_ignoring_case(name.substr(8), ".JNL")) return 0;
  int n = 0;
  for (char c : name.substr(0, 8)) {
    if (!ascii::is_digit(c)) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

namespace {

std::string entry_name(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08d.JNL", number);
  return buf;
}

// Entry numbers and names found, ascending.
std::vector<std::pair<int, std::string>> entry_files(std::string_view dir) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& name : files::find_files(std::string(dir) + "\\*.JNL"))
    if (int n = entry_number(name); n > 0) found.emplace_back(n, name);
  std::sort(found.begin(), found.end());
  return found;
}

std::string why(const char* what, files::FileError e) { return std::string(what) + " (" + files::error_name(e) + ")"; }

}  // namespace

std::string journal_directory(std::string_view program_directory) {
  std::string dir(program_directory);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + std::string(kDirectoryName);
}

std::vector<StoredEntry> read_journal(std::string_view dir) {
  std::vector<StoredEntry> entries;
  if (!files::is_directory(dir)) return entries;
  for (const auto& [number, name] : entry_files(dir)) {
    StoredEntry s;
    s.number = number;
    s.path = std::string(dir) + "\\" + name;
    files::FileError e = files::FileError::none;
    s.readable = read_entry(s.path, s.entry, &s.error, false, &e);
    if (e != files::FileError::none) s.error = why("it cannot be read", e);
    entries.push_back(std::move(s));
  }
  return entries;
}

std::set<int> undone_numbers(const std::vector<StoredEntry>& entries) {
  std::set<int> undone;
  for (const StoredEntry& s : entries)
    if (s.readable && s.entry.undoes > 0 && s.entry.undoes < s.number) undone.insert(s.entry.undoes);
  return undone;
}

int append_entry(std::string_view dir, const JournalEntry& entry, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return 0;
  };
  // Another run ending at the same time may make the directory between the look and the make.
  if (!files::is_directory(dir))
    if (files::FileError e = files::make_directory(dir); e != files::FileError::none && !files::is_directory(dir))
      return fail(why(("the directory " + std::string(dir) + " cannot be made").c_str(), e));
  const std::string bytes = format_entry(entry);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto found = entry_files(dir);
    int number = found.empty() ? 1 : found.back().first + 1;
    if (number > kMaxNumber) return fail("the journal has used up its entry numbers");
    std::string path = std::string(dir) + "\\" + entry_name(number);
    files::OpenResult r = files::open_rewrite(path, {});
    if (r.handle <= 0) return fail(why(("the entry " + path + " cannot be made").c_str(), r.error));
    if (files::had_old_content(r.handle)) {
      // Another run took the number meanwhile: the next one.
      files::abort_handle(r.handle);
      continue;
    }
    // Under the directory's lock now: what is there is what the commit goes by.
    found = entry_files(dir);
    size_t excess = found.size() + 1 > size_t(kJournalKeep) ? found.size() + 1 - kJournalKeep : 0;
    files::FileError e = files::FileError::none;
    for (size_t i = 0; i < excess && e == files::FileError::none; ++i)
      e = files::plan_move(r.handle, std::string(dir) + "\\" + found[i].second, "");
    if (e == files::FileError::none) e = files::write_raw(r.handle, bytes);
    if (e == files::FileError::none) e = files::commit_handle(r.handle);
    if (e != files::FileError::none) {
      files::abort_handle(r.handle);
      return fail(why(("the entry " + path + " cannot be written").c_str(), e));
    }
    return number;
  }
  return fail("no free entry number was found in " + std::string(dir));
}

std::string next_entry_name(std::string_view dir) {
  auto found = entry_files(dir);
  int number = found.empty() ? 1 : found.back().first + 1;
  return number > kMaxNumber ? std::string() : entry_name(number);
}

void prune_journal(std::string_view dir) {
  auto found = entry_files(dir);
  for (size_t i = 0; i + kJournalKeep < found.size(); ++i)
    (void)files::remove_file(std::string(dir) + "\\" + found[i].second);
}

}  // namespace dv::admin
