// The response-file page's entry in the controller's tables: its single page, the check run
// when it is left, the field that gets the focus, and its set-up, close and end-of-run hooks.
#include "response/cid_component.h"

#include "notebook/globals.h"
#include "response/cidpage.h"

namespace dv {

using namespace notebook;

namespace {
// The end of the run writes the response file once.
std::function<void()> keep_cid_state() {
  return [kept = cid_state, action = Action] {
    cid_state = kept;
    Action = action;
  };
}
}  // namespace

notebook::Component cid_component() {
  Component c;
  c.name = "response file";
  c.ids = &ulPageCidId;
  c.windows = &hwndPageCid;
  c.slots = 1;
  c.any_change = &CID_any_change;
  c.discard_slot = 0;
  c.pages = {{.slot = 0, .tab_string = 3221, .type = PageType::section_with_status, .dialog = kCidPageDialog,
              .proc = CidPageDlgProc}};
  c.leave_checks = {{0, cid_leave_check}};
  c.focus = {{.slot = 0, .focus = ID_CID_NAME}};
  // The other sections' saves reach the response file through it.
  c.write_response = write_cid_page;
  c.save_step = cid_save_step;
  c.end_of_run = cid_end_of_run;
  c.reset_state = reset_cid_state;
  c.keep_state = keep_cid_state;
  return c;
}

}  // namespace dv
