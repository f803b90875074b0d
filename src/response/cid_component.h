#pragma once
// The response-file page's entry in the notebook's tables.
#include "notebook/component.h"

namespace dv {
notebook::Component cid_component();
}  // namespace dv
