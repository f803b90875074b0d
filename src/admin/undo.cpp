// --undo. Everything is looked at before anything is changed: the entry to undo, each file's
// content now, whether each file may be changed now. Only then are the files put back, and
// should one of them fail, those already put back are given the content they had again.
#include "admin/undo.h"

#include <optional>

#include "admin/history.h"
#include "admin/run_transaction.h"
#include "admin/journal_store.h"
#include "admin/sha256.h"
#include "platform/files/files.h"

namespace dv::admin {
namespace {

using files::FileError;

struct Step {
  const JournalFile* file = nullptr;
  std::optional<std::string> now;       // its content now; nullopt: not there
  std::optional<std::string> put_back;  // the content before the run; nullopt: remove it
};

// Writes `content` to `path`, or removes the file when there is none.
FileError set_content(const std::string& path, const std::optional<std::string>& content) {
  if (content) return files::write_file(path, *content);
  FileError e = files::remove_file(path);
  return e == FileError::not_found ? FileError::none : e;
}

std::string parent_of(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 2 ? 3 : slash);
}

std::string described(const StoredEntry& s) {
  std::string what = "run " + std::to_string(s.number) + " (" + s.entry.time;
  if (!s.entry.args.empty()) what += ", " + shown_arguments(s.entry.args);
  return what + ")";
}

const StoredEntry* entry_to_undo(const std::vector<StoredEntry>& entries, std::string& notes) {
  std::set<int> undone = undone_numbers(entries);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->readable) {
      notes += "devadodu: " + it->path + " is not a whole journal entry (" + it->error + "): passed over.\n";
      continue;
    }
    if (it->entry.undoes == 0 && !undone.count(it->number)) return &*it;
  }
  return nullptr;
}

}  // namespace

UndoOutcome undo_last_run(std::string_view program_directory, const std::vector<std::string>& args, bool force) {
  UndoOutcome o;
  const std::string dir = journal_directory(program_directory);
  // The undo is a run of its own: one transaction, all of it or nothing.
  std::string why;
  const bool own_transaction = !files::in_transaction();
  if (own_transaction && !begin_run(files::TxLock::exclusive, program_directory, &why, &o.err)) {
    o.err = "devadodu: " + why + "; nothing was changed.\n";
    o.exit_code = 1;
    return o;
  }
  auto give_up = [&](int code) {
    files::abort_transaction();
    o.exit_code = code;
    return o;
  };
  const std::vector<StoredEntry> entries = read_journal(dir);
  const StoredEntry* target = entry_to_undo(entries, o.err);
  if (target == nullptr) {
    o.err += "devadodu: the journal " + dir + " holds no run to undo; nothing was changed.\n";
    return give_up(2);
  }
  // Only the entry to undo is read with its copies.
  JournalEntry e;
  std::string error;
  if (!read_entry(target->path, e, &error, true)) {
    o.err += "devadodu: " + target->path + " is not a whole journal entry (" + error + "); nothing was changed.\n";
    return give_up(1);
  }

  // Every file first: what it holds now, where its old content is, and whether it can be put
  // back. Nothing is changed before all of them pass.
  std::vector<Step> steps;
  std::vector<std::string> problems, already;
  bool changed_since = false;
  for (const JournalFile& f : e.files) {
    Step s;
    s.file = &f;
    // Without the old bytes there is nothing to put back: an empty file would be a lie.
    if (f.before_unread) {
      problems.push_back(f.path + " cannot be put back: what it held before that run could not be read when the run changed it");
      continue;
    }
    std::string bytes;
    FileError rc = files::read_file(f.path, bytes);
    if (rc == FileError::none) {
      s.now = std::move(bytes);
    } else if (rc != FileError::not_found && rc != FileError::path_not_found) {
      problems.push_back(f.path + " cannot be read (" + files::error_name(rc) + ")");
      continue;
    }
    std::optional<std::string> now_hash;
    if (s.now) now_hash = sha256_hex(*s.now);
    if (now_hash == f.before_hash) {
      already.push_back(f.path);
      continue;
    }
    if (f.after_unread || now_hash != f.after_hash) {
      if (!force) {
        changed_since = true;
        problems.push_back(f.path + (f.after_unread ? " may have changed since that run (what the run left could not be read)"
                                                    : " has changed since that run (it no longer holds what the run left)"));
        continue;
      }
    }
    if (s.now) {
      if (FileError c = files::changeable(f.path, f.before_hash ? "" : "remove"); c != FileError::none) {
        problems.push_back(f.path + " cannot be changed now (" + files::error_name(c) + ")");
        continue;
      }
    } else if (!files::is_directory(parent_of(f.path))) {
      problems.push_back(f.path + " cannot be put back: its directory is gone");
      continue;
    }
    if (f.before_hash) {
      std::string holder;
      if (const std::string* copy = copy_of(e, f, &holder)) {
        s.put_back = *copy;
      } else {
        // The old content was kept by the run itself (its backup): it counts only while it
        // still has the hash the entry gives it.
        std::string kept;
        if (holder.empty() || files::read_file(holder, kept) != FileError::none || sha256_hex(kept) != *f.before_hash) {
          problems.push_back(f.path + " cannot be put back: its old content was kept in " +
                             (holder.empty() ? std::string("no file") : holder) + ", which no longer holds it");
          continue;
        }
        s.put_back = std::move(kept);
      }
    }
    steps.push_back(std::move(s));
  }
  if (!problems.empty()) {
    o.err += "devadodu: " + described(*target) + " is not undone; nothing was changed:\n";
    for (const std::string& p : problems) o.err += "devadodu: " + p + ".\n";
    if (changed_since) o.err += "devadodu: --undo --force puts back the files changed since, too.\n";
    return give_up(1);
  }

  // Now the files, the last changed first, staged in the transaction.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (FileError failure = set_content(it->file->path, it->put_back); failure != FileError::none) {
      o.err += "devadodu: " + it->file->path + " cannot be put back (" + files::error_name(failure) + "); " +
               described(*target) + " is not undone, and every file holds what it held.\n";
      return give_up(1);
    }
  }
  RunCommit c = commit_run(program_directory, args, target->number);
  if (c.error != FileError::none) {
    o.err += "devadodu: " + c.problem + "\n";
    o.err += "devadodu: " + described(*target) + " is not undone.\n";
    o.exit_code = 1;
    return o;
  }
  if (!c.problem.empty()) {
    o.err += "devadodu: the files are back, but " + c.problem + "\n";
    o.exit_code = 1;
  }
  o.out += "Undone: " + described(*target) + ".\n";
  for (const Step& s : steps)
    o.out += "  " + s.file->path + (s.put_back ? ": put back" : ": removed (the run made it)") + "\n";
  for (const std::string& p : already) o.out += "  " + p + ": already as before the run\n";
  for (const std::string& d : e.directories) o.out += "  " + d + ": the directory the run made is left in place\n";
  return o;
}

}  // namespace dv::admin
