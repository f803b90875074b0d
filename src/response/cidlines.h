#pragma once
// The writer's side of the response-file keywords: a component's configuration as the lines
// the reader takes back, in the order and under the conditions the keyword tables give.
#include <string>

#include "netbeui/mrvdata.h"
#include "sip/sipini.h"
#include "sockets/snaini.h"

namespace dv {

// "Quillet" lines of a Sockets over SNA (or Gateway) record.
std::string quillet_cid_lines(const qlt_config& q);
// "Devar" lines of the SNA over TCP/IP settings; CRITICAL_WS as the settings hold it.
std::string devar_cid_lines(const SipSettings& s);
// "Morvel" lines of a NetBEUI over SNA record.
std::string morvel_cid_lines(const Morvel_Data& m);

}  // namespace dv
