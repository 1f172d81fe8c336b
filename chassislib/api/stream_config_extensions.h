// The IPv6 extension headers of an object stream on their way to the card: each record the
// caller gave (BKCreateProtocolHeader kinds 11 to 16, the flow's own record layouts) becomes
// the typed structure of its BK_MOD_IPV6_EXT_* iType, which the card's encoder turns into the
// card's extension record of the stream.
#pragma once

#include "api/stream_config_object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qvtbx::stream_config {

struct ExtensionSend {
    int32_t iType = 0;          // BK_MOD_IPV6_EXT_*
    std::vector<uint8_t> typed; // the iType's structure
};

// The modify of an extension header; none for a header of another kind.
std::optional<ExtensionSend> ExtensionOf(const ObjectHeader& header);

// The extension headers of a stream in chain order.
std::vector<ExtensionSend> ExtensionsOf(const ObjectStream& stream);

} // namespace qvtbx::stream_config
