// Records of the slot services of a shared chassis that callers pass to the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvtbx {

inline constexpr int32_t kSlotHostNameSize = 256;

// Who holds a slot: the user's IPv4 address (network order), its port, and the host name a
// reverse look-up of the address gives (empty when none), always terminated.
struct SlotUserInfo {
    uint8_t address[4];
    uint16_t port;
    char host_name[kSlotHostNameSize];
};
static_assert(sizeof(SlotUserInfo) == 262);
static_assert(offsetof(SlotUserInfo, port) == 4);
static_assert(offsetof(SlotUserInfo, host_name) == 6);

// The sharing entries of a slot: at most four 4-byte entries.
inline constexpr int32_t kMaxSharingEntries = 4;

} // namespace qvtbx
