#pragma once
// The NetBEUI over SNA section's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component netbeui_component();

// The set-up of the model, in every run: the three records, and for a removal the
// workstation's configuration with the removal rule applied.
void morvel_model_setup();
}  // namespace dv
