// The NetBEUI over SNA section's entry in the controller's tables: its set-up hooks.
#include "netbeui/mrv_component.h"

#include "netbeui/mrvconfig.h"
#include "netbeui/mrvdata.h"
#include "netbeui/mrvini.h"
#include "notebook/globals.h"

namespace dv {

void morvel_model_setup() {
  undo_morvel_data = Morvel_Data{};
  Init_Morvel_Data(undo_morvel_data);
  // Without a removal under way, the undo record is reset and the other two are left alone.
  if (!DeletingMorvelCID) return;
  mrv_title();
  Init_Morvel_Data(morvel);
  Init_Morvel_Data(original_morvel_data);
  Read_MORVEL_Configuration_Data(win::kDesktop, morvel);
  // The copy must precede the removal rule: original_morvel_data keeps the configuration as read,
  // while morvel alone carries what the rule changes.
  Copy_Morvel_Data(original_morvel_data, morvel);
  Apply_Removal_Rule(morvel);
}

notebook::Component netbeui_component() {
  notebook::Component c;
  c.name = "NetBEUI over SNA";
  c.ids = ulPageMrvId.data();
  c.windows = hwndPageMrv.data();
  c.slots = kPageSlots;
  c.model_setup = morvel_model_setup;
  return c;
}

}  // namespace dv
