#pragma once
// The run mode: what the command line asked the run to do, as one value. The scan matches
// each argument against the switch table (the rows below, listed by the shell) and keeps the
// rows it matched; everything a section asks about the run (interactive or not, which
// component it is about, whether pages are added, the response-file kind) is read from those
// rows. The mode is fixed before the main window exists and does not change during the run.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

// What a switch makes of the run.
enum class RunAction {
  all_pages,      // as if no switch were given: every installed component ("/LFWMGR")
  pages,          // one component's pages, installed or not ("/QLT")
  response_file,  // create a component's response file: its page, then the component's pages
  documentation,  // create a documentation response file: the response-file page only
  unattended,     // configure the component from the response file named next ("/XCIDQLT FILE")
  removal,        // remove the component, without a response file ("/XTRBDEL")
  nothing,        // "/X"
};

// One row of the switch table.
struct RunSwitch {
  std::array<std::string_view, 3> names{};  // upper case; unused names empty
  bool stops = true;                        // the scan ends after this switch
  RunAction action = RunAction::all_pages;
  std::string_view component{};             // the component's id ("qlt"), empty: none
  // The response-file kinds the switch means, each named by the switch that creates it
  // ("/CIDQLT"); a row whose first name is its own kind creates that kind.
  std::array<std::string_view, 2> kinds{};
  // The name of the response-file keyword table the switch's files carry: the one a response
  // file of its kind is written with, the one its unattended run reads.
  std::string_view reader{};
  bool adds_pages = false;  // the run covers the component whether or not it is installed
  // Creating kinds only: what the response-file page shows and writes for the kind (string
  // ids, 0 none): heading, first path's label and default, second path's label and default
  // (label 0: a one-path kind), product name, and the COMP line of a documentation kind.
  int heading = 0;
  int first_label = 0, first_default = 0;
  int second_label = 0, second_default = 0;
  int product = 0;
  int component_line = 0;

  bool has_kind(std::string_view kind) const;
  bool creates_kind() const { return !kinds[0].empty() && kinds[0] == names[0]; }
  bool two_paths() const { return second_label != 0; }
  bool documentation() const { return component_line != 0; }
  // Creates a response file, runs from one, or removes the component unattended.
  bool response_file_action() const;
  bool leaves_interactive() const {
    return action == RunAction::unattended || action == RunAction::removal || action == RunAction::nothing;
  }
};

struct RunMode {
  std::span<const RunSwitch> table{};       // the switch table the scan used
  std::vector<const RunSwitch*> matched{};  // the rows the scan matched, in argument order
  bool interactive = true;
  std::string response_file_name{};         // after an unattended switch, exactly as typed

  // Some switch works with a response file: creates one or runs from one.
  bool response_file_run() const;
  // A run that only creates a documentation response file.
  bool documentation_run() const;
  // Some switch names `component` with a response file: creating one, running from one, or
  // removing the component.
  bool about(std::string_view component) const;
  // Some switch of `action` names `component`.
  bool has(RunAction action, std::string_view component) const;
  // Some switch adds `component`'s pages whether or not it is installed.
  bool adds_pages(std::string_view component) const;
  // Some switch means the response-file kind `kind` ("/CIDSIPV2").
  bool has_kind(std::string_view kind) const;
  // The response-file kind of the run: the first creating row of the table whose kind some
  // switch means; a run that means none counts as the table's first kind. nullptr: no table.
  const RunSwitch* kind() const;
  // The last matched row of `action`, or nullptr.
  const RunSwitch* last(RunAction action) const;
  // The switch whose unattended action the run carries out, or nullptr: the unattended switch
  // (it stopped the scan), unless a removal of the same component came before it, which then
  // goes first; else the removal.
  const RunSwitch* unattended_row() const;
};

const RunMode& run_mode();
void set_run_mode(RunMode mode);
// The switch table of the program, which the shell's list of switches registers when the
// program starts; every run mode starts over it.
void register_switch_table(std::span<const RunSwitch> table);
std::span<const RunSwitch> registered_switch_table();
// A run without switches.
void reset_run_mode();

}  // namespace dv
