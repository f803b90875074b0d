#pragma once
// The one place that lists the switches, the notebook's sections and the unattended actions.
#include <vector>

#include "notebook/component.h"
#include "notebook/runmode.h"

namespace dv::shell {

// The switch table: every switch of the command line, in the order the scan compares them,
// with the component it names, what it makes of the run and the response-file kinds.
std::span<const RunSwitch> switch_table();

// The sections in notebook order: response file, Sockets over SNA, SNA over TCP/IP, NetBEUI
// over SNA.
std::vector<notebook::Component> default_components();
// Every section's program-wide state and the program state back to the start of a run (the
// run mode, page tables, change flags and texts); every test fixture starts with it.
void reset_program_state();

// Puts the default sections and unattended actions in place when none are installed yet.
void install_default_sections();

// The unattended actions, in the order they are tried; the first that applies runs.
struct UnattendedAction {
  const char* name = "";
  bool (*applies)() = nullptr;
  void (*run)() = nullptr;  // nullptr: the component does not exist yet; the run does nothing
};
std::vector<UnattendedAction>& unattended_actions();
// Whether an unattended run has an action to run: false for "/X", which does nothing.
bool unattended_action_applies();
// By default one action: the section whose switch the run's unattended switch is
// (RunMode::unattended_row) runs its unattended run, or its removal.
std::vector<UnattendedAction> default_unattended_actions();
struct UnattendedTarget {
  const notebook::Component* section = nullptr;  // none: the run has no unattended switch
  bool removal = false;
};
UnattendedTarget unattended_target();

}  // namespace dv::shell
