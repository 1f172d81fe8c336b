// The label-switched path the MPLS run tests set up: lsp1 from a named ingress port to an egress
// address, with the usual traffic and priority settings.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace mpls_test {

inline FlowLspRecord PathLsp1(const char* ingress, const std::array<uint8_t, 4>& egress) {
    FlowLspRecord path{};
    std::snprintf(path.ingressName, sizeof path.ingressName, "%s", ingress);
    std::snprintf(path.pathName, sizeof path.pathName, "lsp1");
    std::memcpy(path.destination, egress.data(), egress.size());
    path.optionFlag = 1;
    path.trafficSpec = 1;
    path.maxPacketSize = 255;
    path.setupPriority = 7;
    path.holdPriority = 7;
    path.sessionFlag = 48;
    return path;
}

} // namespace mpls_test
