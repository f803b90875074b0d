#pragma once
// The Sockets over SNA section's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component sockets_component();
}  // namespace dv
