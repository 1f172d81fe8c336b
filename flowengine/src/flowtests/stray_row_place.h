// The part of a stray stream's row that its description gives alike in every test: the stream's
// addresses, the port that sends it and its lengths.
#pragma once

#include "testcore/test_results.h"

#include <cstdint>
#include <cstring>

namespace RillwayApi {

template <typename Row> void CopyStrayPlace(const StrayStreamEntry& entry, Row& row) {
    std::memcpy(row.sourceAddress, entry.sourceAddress, sizeof row.sourceAddress);
    std::memcpy(row.destinationAddress, entry.destinationAddress, sizeof row.destinationAddress);
    row.hub = entry.hub;
    row.slot = entry.slot;
    row.port = entry.port;
    row.frameLength = static_cast<uint32_t>(entry.frameLength);
    row.crcSize = static_cast<uint32_t>(entry.crcLength);
    row.addressLength = entry.ipAddressLength;
}

} // namespace RillwayApi
