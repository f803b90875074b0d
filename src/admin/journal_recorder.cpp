// The recorder: the observer only collects; everything else happens once the run is over, so
// the run pays for no more than the file layer's reads of the changed bytes.
#include "admin/journal_recorder.h"

#include <algorithm>
#include <map>
#include <utility>

#include "admin/journal_store.h"
#include "admin/sha256.h"
#include "text/ascii.h"

namespace dv::admin {
namespace {

struct RecorderState {
  bool on = false;
  std::vector<files::Change> told;
};

// One state for the whole program, made at first use. The observer reaches it through this
// function and so captures nothing.
RecorderState& state() {
  static RecorderState s;
  return s;
}

std::optional<std::string> hash_of(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return sha256_hex(*bytes);
}

}  // namespace

// Folds the changes of each file into one: the first gives `before`, the last gives `after`. A to
// B and then B to C becomes A to C.
NetChanges net_changes(const std::vector<files::Change>& told) {
  NetChanges net;
  std::map<std::string, size_t> at;  // upper-case path -> index in net.files
  for (const files::Change& c : told) {
    if (c.directory) {
      bool known = std::any_of(net.directories.begin(), net.directories.end(),
                               [&](const std::string& d) { return ascii::equal_ignoring_case(d, c.path); });
      if (!known) net.directories.push_back(c.path);
      continue;
    }
    // The index offered is the one push_back fills next; when the path is already known, emplace
    // keeps the old index and the change is merged there.
    auto [it, first] = at.emplace(ascii::upper(c.path), net.files.size());
    if (first) {
      net.files.push_back(c);
      continue;
    }
    files::Change& n = net.files[it->second];
    n.after = c.after;
    n.after_unread = c.after_unread;
    if (n.backup.empty()) n.backup = c.backup;
  }
  // Done after the loop, because erasing earlier would shift the indexes kept in `at`. A file made
  // and removed again has no content at either end and goes too; one with an unread side stays, as
  // its contents cannot be compared.
  net.files.erase(std::remove_if(net.files.begin(), net.files.end(),
                                 [](const files::Change& c) {
                                   return c.before == c.after && !c.before_unread && !c.after_unread;
                                 }),
                  net.files.end());
  return net;
}

JournalEntry make_entry(const NetChanges& changes, std::vector<std::string> args, std::string time, int undoes) {
  JournalEntry e;
  e.time = std::move(time);
  e.args = std::move(args);
  e.undoes = undoes;
  e.directories = changes.directories;
  for (const files::Change& c : changes.files) {
    JournalFile f;
    f.path = c.path;
    f.before_unread = c.before_unread;
    f.after_unread = c.after_unread;
    if (!c.before_unread) f.before_hash = hash_of(c.before);
    if (!c.after_unread) f.after_hash = hash_of(c.after);
    // Only an old content that was there and was read gets a copy and keeps its backup name. Equal
    // contents have the same hash, so emplace stores them once.
    if (f.before_hash) {
      f.backup = c.backup;
      e.copies.emplace(*f.before_hash, *c.before);
    }
    e.files.push_back(std::move(f));
  }
  return e;
}

// Clears what an earlier recording may have left, before the observer can add to the list.
void start_recording() {
  RecorderState& s = state();
  s.on = true;
  s.told.clear();
  files::set_change_observer([](const files::Change& c) { state().told.push_back(c); });
}

std::vector<files::Change> stop_recording() {
  RecorderState& s = state();
  if (s.on) files::set_change_observer({});
  s.on = false;
  // Hands the list over and leaves an empty one, so a second call returns nothing.
  return std::exchange(s.told, {});
}

bool recording() { return state().on; }

std::string end_run_journal(std::string_view program_directory, const std::vector<std::string>& args) {
  if (!recording()) return {};
  // The recording must stop before append_entry writes, or the journal's own file would be told as
  // a change of the run.
  NetChanges net = net_changes(stop_recording());
  if (net.files.empty() && net.directories.empty()) return {};
  // A workstation without the program's directory (the program is not installed on it, only
  // run against it) keeps no journal.
  if (!files::is_directory(program_directory)) return {};
  std::string dir = journal_directory(program_directory), error;
  // Entry numbers start at 1, so 0 can only mean failure.
  if (append_entry(dir, make_entry(net, args, utc_now()), &error) == 0)
    return "the run's changes could not be recorded in the journal: " + error + ".";
  return {};
}

}  // namespace dv::admin
