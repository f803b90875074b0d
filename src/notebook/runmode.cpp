/*
 * Keeps one run mode for the whole program and answers questions about it from the switch rows
 * matched on the command line. The queries follow the pointers in `matched` without a null check,
 * so the rows must outlive the mode.
 */
#include "notebook/runmode.h"

#include <algorithm>
#include <utility>

namespace dv {
namespace {

std::span<const RunSwitch>& table_registered() {
  // Built on first use, so a registration made during another file's static initialization finds
  // it ready.
  static std::span<const RunSwitch> t;
  return t;
}

RunMode& mode() {
  static RunMode m{.table = table_registered()};
  return m;
}

}  // namespace

bool RunSwitch::has_kind(std::string_view kind) const {
  // Unused entries of `kinds` are empty, so an empty `kind` would otherwise match nearly every
  // row.
  return !kind.empty() && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool RunSwitch::response_file_action() const {
  return action == RunAction::response_file || action == RunAction::documentation ||
         action == RunAction::unattended || action == RunAction::removal;
}

bool RunMode::response_file_run() const {
  return std::any_of(matched.begin(), matched.end(), [](const RunSwitch* s) { return s->response_file_action(); });
}

bool RunMode::documentation_run() const {
  return std::any_of(matched.begin(), matched.end(),
                     [](const RunSwitch* s) { return s->action == RunAction::documentation; });
}

bool RunMode::about(std::string_view component) const {
  return std::any_of(matched.begin(), matched.end(), [&](const RunSwitch* s) {
    return s->component == component && s->response_file_action() && s->action != RunAction::documentation;
  });
}

bool RunMode::has(RunAction action, std::string_view component) const {
  return std::any_of(matched.begin(), matched.end(),
                     [&](const RunSwitch* s) { return s->action == action && s->component == component; });
}

bool RunMode::adds_pages(std::string_view component) const {
  // Every switch that adds pages stops the scan, so no later switch takes them away again.
  return std::any_of(matched.begin(), matched.end(),
                     [&](const RunSwitch* s) { return s->adds_pages && s->component == component; });
}

bool RunMode::has_kind(std::string_view kind) const {
  return std::any_of(matched.begin(), matched.end(), [&](const RunSwitch* s) { return s->has_kind(kind); });
}

const RunSwitch* RunMode::kind() const {
  const RunSwitch* first = nullptr;
  // Table order decides, not argument order: with creating rows A and B in that order, matching B
  // then A gives A, and matching neither gives A too.
  for (const RunSwitch& row : table) {
    if (!row.creates_kind()) continue;
    if (first == nullptr) first = &row;
    if (has_kind(row.kinds[0])) return &row;
  }
  return first;
}

const RunSwitch* RunMode::last(RunAction action) const {
  for (auto it = matched.rbegin(); it != matched.rend(); ++it)
    if ((*it)->action == action) return *it;
  return nullptr;
}

const RunSwitch* RunMode::unattended_row() const {
  const RunSwitch* file = last(RunAction::unattended);
  const RunSwitch* removal = last(RunAction::removal);
  // A removal wins only over a file of its own component; with a removal of "trb" and a file for
  // "qlt", the file's row is returned.
  if (file != nullptr && !(removal != nullptr && removal->component == file->component)) return file;
  return removal;
}

const RunMode& run_mode() { return mode(); }

void set_run_mode(RunMode m) { mode() = std::move(m); }

void register_switch_table(std::span<const RunSwitch> table) {
  table_registered() = table;
  // Once rows have matched, the mode keeps the table it has, so `kind` doesn't search one table
  // for rows matched in another.
  if (mode().matched.empty()) mode().table = table;
}

std::span<const RunSwitch> registered_switch_table() { return table_registered(); }

// References from `run_mode` stay valid but now show an interactive run with nothing matched.
void reset_run_mode() { mode() = RunMode{.table = table_registered()}; }

}  // namespace dv
