#pragma once
// The SNA over TCP/IP field table: each of the nine settings with its control, page, limit,
// filter, hint, check, default and response-file keyword, in page order (which is also the
// order of the response-file lines).
#include <span>

#include "notebook/fields.h"
#include "sip/sipini.h"

namespace dv {

using SipField = notebook::Field<SipSettings>;

std::span<const SipField> sip_fields();
const SipField& sip_field_row(SipVar v);

// The order of the close-time checks: which message stays in a page's status line when
// several fields of it are faulty (the last fault checked).
std::span<const SipVar> sip_check_order();

}  // namespace dv
