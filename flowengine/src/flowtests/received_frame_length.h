// The length over which a flow's received bits are counted: its frames less the extra header
// that a flow off a virtual channel carries, which the device under test takes off.
#pragma once

#include "flows/flow.h"
#include "ports/port_base.h"

#include <cstdint>

namespace RillwayApi {

inline int32_t LessExtraHeader(CFlow& flow, int32_t length) {
    const bool virtualChannel = flow.TxPort() != nullptr && flow.TxPort()->IsAtmPort();
    return virtualChannel ? length : length - flow.HeaderOverhead();
}

inline int32_t ReceivedFrameLength(CFlow& flow) {
    return LessExtraHeader(flow, static_cast<int32_t>(flow.FrameLength()));
}

} // namespace RillwayApi
