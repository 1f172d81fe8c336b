// One port's block of the set-up archive: the port record with its engine record, its IPv4 and
// IPv6 networks and the tail of its class (Ethernet, POS, WAN), in every layout since the first.
#pragma once

#include "archive/archive_codec.h"
#include "core/port_data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace wickmere {

// What a loaded block holds beside the record.
struct LoadedPortBlock {
    std::string key; // "hub, slot, port"
    std::unique_ptr<CPortData> port;
    std::optional<int32_t> state; // 0 inactive, 1 active, 2 listening (from 0130015)
};

// The card type a record made by the archive starts with (not a known type: it becomes an
// Ethernet port).
inline constexpr int32_t kArchiveDefaultCardType = 28;

// `key` and `state` are the host's port address text and the port's state.
void WritePortBlock(ArchiveCodec& codec, CPortData& port, const std::string& key, int32_t state);
// `position` from 0 in the block list; `voiceEdition` selects the edition's stray byte.
LoadedPortBlock ReadPortBlock(ArchiveCodec& codec, int32_t position, bool voiceEdition);

} // namespace wickmere
