#pragma once
// The SNA over TCP/IP section's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component sip_component();
}  // namespace dv
