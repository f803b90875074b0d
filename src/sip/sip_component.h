#pragma once
// The SNA over TCP/IP section's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component sip_component();
// Installed: a switch adds its pages, or DORIRI.EXE is found on the path (the owner window is
// not used).
bool snip_is_installed(win::Window owner = 0);
}  // namespace dv
