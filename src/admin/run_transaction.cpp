// The run's transaction as the journal sees it: the entry is made from the commit's plan, with
// each content hashed once, and is the intent the file layer writes before the first replace.
#include "admin/run_transaction.h"

#include <map>
#include <set>

#include "admin/history.h"
#include "admin/journal_store.h"
#include "admin/sha256.h"

namespace dv::admin {
namespace {

std::string program_journal(std::string_view program_directory) {
  // A workstation without the program's directory (the program is not installed on it, only
  // run against it) keeps no journal.
  if (!files::is_directory(program_directory)) return {};
  return journal_directory(program_directory);
}

std::vector<files::TxRecord> records_of(const JournalEntry& e) {
  std::vector<files::TxRecord> out;
  for (const JournalFile& f : e.files) {
    files::TxRecord r;
    r.path = f.path;
    r.staged = f.staged;
    r.kept = f.kept;
    r.before_hash = f.before_hash;
    r.after_hash = f.after_hash;
    out.push_back(std::move(r));
  }
  return out;
}

std::string described(const JournalEntry& e) {
  std::string what = "the run of " + e.time;
  if (!e.args.empty()) what += " (" + shown_arguments(e.args) + ")";
  return what;
}

}  // namespace

JournalEntry entry_of(const files::TxPlan& plan, std::vector<std::string> args, std::string time, int undoes) {
  JournalEntry e;
  e.time = std::move(time);
  e.args = std::move(args);
  e.undoes = undoes;
  e.directories = plan.directories;
  std::set<std::string> afters;
  std::vector<std::pair<std::string, std::string_view>> olds;  // hash, bytes
  // A backup shares its bytes with the old content of its file: hashed once.
  std::map<std::pair<const char*, size_t>, std::string> hashed;
  auto sha256_hex = [&](std::string_view bytes) -> const std::string& {
    auto [it, fresh] = hashed.try_emplace({bytes.data(), bytes.size()});
    if (fresh) it->second = admin::sha256_hex(bytes);
    return it->second;
  };
  for (const files::TxStep& s : plan.steps) {
    JournalFile f;
    f.path = s.path;
    f.staged = s.staged;
    f.kept = s.kept;
    f.before_unread = s.before_unread;
    f.after_unread = s.after_unread;
    if (s.before) f.before_hash = sha256_hex(*s.before);
    if (s.after) {
      f.after_hash = sha256_hex(*s.after);
      afters.insert(*f.after_hash);
    }
    if (f.before_hash) {
      f.backup = s.backup;
      olds.emplace_back(*f.before_hash, *s.before);
    }
    e.files.push_back(std::move(f));
  }
  // Only what no file holds after the run is copied: a backup is the old content already.
  for (const auto& [hash, bytes] : olds)
    if (!afters.count(hash)) e.copies.emplace(hash, std::string(bytes));
  return e;
}

bool begin_run(files::TxLock lock, std::string_view program_directory, std::string* why, std::string* said) {
  if (!files::begin_transaction(lock, why)) return false;
  if (lock == files::TxLock::exclusive) {
    std::string text = finish_interrupted_run(program_directory);
    if (said) *said += text;
  }
  return true;
}

RunCommit commit_run(std::string_view program_directory, const std::vector<std::string>& args, int undoes) {
  RunCommit out;
  if (!files::in_transaction()) return out;
  // A run that read without the lock (interactive) takes it now; and what a run killed since
  // the start left is finished first (a look at two names when there is none). The run's own
  // files are then checked against the disk by the commit.
  if (!files::holds_workstation_lock()) {
    std::string why;
    if (!files::lock_workstation(true, &why)) {
      out.error = files::FileError::sharing_violation;
      out.retry = true;
      out.problem = why + "; the run's changes were not made, and every file holds what it held.";
      return out;
    }
  }
  out.said = finish_interrupted_run(program_directory);
  const std::string dir = program_journal(program_directory);
  files::TxJournal j;
  j.directory = dir;
  j.pending_name = std::string(kPendingName);
  const std::string time = utc_now();
  j.format = [&](const files::TxPlan& plan) { return format_entry(entry_of(plan, args, time, undoes)); };
  if (!dir.empty()) j.final_name = [&] { return next_entry_name(dir); };
  files::TxOutcome o = files::commit_transaction(j);
  out.error = o.error;
  out.changed = o.changed;
  out.retry = o.retry;
  if (o.error != files::FileError::none) {
    out.problem = o.failed + " " + o.why + "; the run's changes were not made, and every file holds what it held.";
    return out;
  }
  if (!o.journal_problem.empty()) {
    out.problem = "the run's changes are made, but the journal keeps no entry of them: " + o.journal_problem + ".";
  } else if (!o.entry.empty()) {
    size_t slash = o.entry.rfind('\\');
    out.entry = entry_number(slash == std::string::npos ? o.entry : o.entry.substr(slash + 1));
    prune_journal(dir);
  } else if (o.changed && !dir.empty()) {
    out.problem = "the run's changes are made, but its journal entry could not be given a number.";
  }
  return out;
}

std::string finish_interrupted_run(std::string_view program_directory) {
  const std::string dir = program_journal(program_directory);
  // Cheap look first: the lock only when something is there to finish.
  if (files::pending_intents(dir, kPendingName).empty()) return {};
  std::string why;
  const bool locked_here = !files::in_transaction();
  if (locked_here && !files::lock_workstation(true, &why)) return "devadodu: an interrupted run cannot be finished: " + why + ".\n";
  std::string said;
  for (const files::PendingIntent& p : files::pending_intents(dir, kPendingName)) {
    JournalEntry e;
    std::string error;
    const bool in_journal = p.path.empty() || p.path[0] != '/';
    if (!parse_entry(p.bytes, e, &error)) {
      // Never acted on: set aside for whoever wants to look at it.
      (void)files::settle_intent(p, in_journal ? "PENDING.BAD" : ".devadodu-pending.bad");
      said += "devadodu: " + p.path + " is not a whole record of an interrupted run (" + error +
              "); it is set aside, and no file was changed for it.\n";
      continue;
    }
    files::Finished how = files::Finished::back;
    if (files::FileError fe = files::finish_interrupted(records_of(e), sha256_hex, how, &why);
        fe != files::FileError::none) {
      (void)files::settle_intent(p, in_journal ? "PENDING.BAD" : ".devadodu-pending.bad");
      said += "devadodu: " + described(e) + " was cut short and cannot be finished: " + why + ".\n";
      continue;
    }
    if (how == files::Finished::forward) {
      // The entry goes into the journal as a complete one; its temporaries are gone.
      std::string name = in_journal ? next_entry_name(dir) : std::string();
      (void)files::settle_intent(p, name);
      said += "devadodu: " + described(e) + " was cut short during its commit; its changes are now complete.\n";
    } else {
      (void)files::settle_intent(p, "");
      said += "devadodu: " + described(e) + " was cut short during its commit; its changes are taken back.\n";
    }
  }
  if (locked_here) files::unlock_workstation();
  return said;
}

}  // namespace dv::admin
