// The SNA over TCP/IP pages.
#include "sip/sippages.h"

namespace dv {

bool sip_page_changed[3] = {false, false, false};
bool sip_save_at_end = true;
bool sip_written = false;
bool Initialized = false;

void reset_sip_state() {
  sip_page_changed[0] = sip_page_changed[1] = sip_page_changed[2] = false;
  sip_save_at_end = true;
  sip_written = false;
  Initialized = false;
  working_sip1.reset();
  working_sip2.reset();
  working_sip3.reset();
}

}  // namespace dv
