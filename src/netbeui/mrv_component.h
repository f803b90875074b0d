#pragma once
// The NetBEUI over SNA section's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component netbeui_component();
// Installed: a switch adds its pages, or TARBO.EXE is found on the path (the owner window is
// not used).
bool morvel_is_installed(win::Window owner = 0);

// The set-up of the model, in every run: the three records, and for a removal the
// workstation's configuration with the removal rule applied.
void morvel_model_setup();
}  // namespace dv
