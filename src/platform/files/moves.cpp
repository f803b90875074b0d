// Renames and removals of several files as one step, for the rotation of numbered backups: a
// step that fails brings every file back where it was, so a backup the rotation could not move
// is never the reason another one is lost.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/capture.h"
#include "platform/files/internal.h"

namespace files {

using namespace detail;

namespace detail {

FileError MoveLog::run(const std::vector<Move>& moves, std::string* failed) {
  auto fail = [&](FileError e, const std::string& which) {
    undo();
    if (failed) *failed = which;
    return e;
  };
  for (const Move& m : moves) {
    Target f = resolve(m.from);
    if (f.error != FileError::none) return fail(f.error, m.from);
    Target g;
    if (!m.to.empty()) {
      g = resolve(m.to);
      if (g.error != FileError::none) return fail(g.error, m.to);
      if (FileError e = take_fault("rename", f.ws, g.ws); e != FileError::none) return fail(e, m.from);
    } else if (FileError e = take_fault("remove", f.ws); e != FileError::none) {
      return fail(e, m.from);
    }
    if (!f.exists) {
      if (being_written(f)) return fail(FileError::sharing_violation, m.from);
      continue;  // a gap in the numbering
    }
    Done d;
    d.from = f.host;
    if (FileError e = check_changeable(f, d.lock); e != FileError::none) return fail(e, m.from);
    d.from_ws = f.ws;
    if (observing()) d.bytes = bytes_for_change(f.host, f.ws, d.lock.get(), d.unread);
    if (m.to.empty()) {
      // Parked under a temporary's name (the rename takes the empty temporary's place).
      FileError err;
      Fd slot = make_temp(f.dir, d.to, err);
      if (!slot.ok()) return fail(err, m.from);
      if (::rename(f.host.c_str(), d.to.c_str()) != 0) {
        FileError e = from_errno(errno);
        ::unlink(d.to.c_str());
        return fail(e, m.from);
      }
      d.removed = true;
      note_gone(f, f.name);
    } else {
      const bool same = g.exists && g.host == f.host;  // only the spelling changes
      if (g.exists && !same) return fail(FileError::access_denied, m.to);
      if (being_written(g)) return fail(FileError::sharing_violation, m.to);
      d.to = g.dir + "/" + last_component(g.ws);
      if (!same) d.to_ws = g.ws;
      FileError e = FileError::none;
      if (same) {
        if (::rename(f.host.c_str(), d.to.c_str()) != 0) e = from_errno(errno);
      } else {
        e = rename_noreplace(f.host, d.to);
      }
      if (e != FileError::none) return fail(e, m.to);
      note_gone(f, f.name);
      note_made(g, last_component(g.ws), DT_REG);
      listings_.push_back(g.dir_key);
      dirs_.push_back(g.dir);
    }
    listings_.push_back(f.dir_key);
    dirs_.push_back(f.dir);
    done_.push_back(std::move(d));
  }
  return FileError::none;
}

void MoveLog::undo() {
  // Back the way we came: each file to where it was.
  for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
    if (it->from != it->to) (void)rename_noreplace(it->to, it->from);
  }
  // The listings noted the moves; they are read afresh rather than noted back.
  if (!done_.empty())
    for (const auto& key : listings_) forget_listing(key);
  done_.clear();
  dirs_.clear();
  listings_.clear();
}

void MoveLog::finish(std::vector<Change>* told) {
  for (auto& d : done_) {
    if (d.removed) ::unlink(d.to.c_str());
    // A change of spelling alone (no target named) changes no file.
    if (!told || !d.bytes || (!d.removed && d.to_ws.empty())) continue;
    told->push_back({.path = d.from_ws, .before = d.bytes, .before_unread = d.unread});
    if (!d.removed) told->push_back({.path = d.to_ws, .after = d.bytes, .after_unread = d.unread});
  }
  std::sort(dirs_.begin(), dirs_.end());
  dirs_.erase(std::unique(dirs_.begin(), dirs_.end()), dirs_.end());
  for (const auto& dir : dirs_) sync_directory(dir);
  done_.clear();
  dirs_.clear();
  listings_.clear();
}

}  // namespace detail

FileError move_files(const std::vector<Move>& moves, std::string* failed) {
  if (capture::on()) {
    // One step as on the disk: a step that fails leaves the overlay as it was.
    capture::Step step;
    for (const Move& m : moves) {
      if (FileError e = capture::move_step(m, failed); e != FileError::none) {
        step.rollback();
        return e;
      }
    }
    return FileError::none;
  }
  MoveLog log;
  if (FileError e = log.run(moves, failed); e != FileError::none) return e;
  std::vector<Change> told;
  log.finish(observing() ? &told : nullptr);
  tell_changes(told);
  return FileError::none;
}

}  // namespace files
