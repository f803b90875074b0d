// The Sockets over SNA section's entry in the controller's tables: its model is built before
// any page of the run is inserted, in every run (the unattended run writes from it too).
#include "sockets/sockets_component.h"

#include "notebook/globals.h"
#include "sockets/snaini.h"

namespace dv {

notebook::Component sockets_component() {
  notebook::Component c;
  c.name = "Sockets over SNA";
  c.ids = ulPageSnaId.data();
  c.windows = hwndPageSna.data();
  c.slots = kPageSlots;
  c.skip_section_page = true;
  c.discard_slot = 0;
  c.model_setup = qlt_model_setup;
  c.model_first = true;
  return c;
}

}  // namespace dv
