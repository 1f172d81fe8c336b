// A set of ports of one link, each with the card type it was added with. The link keeps two:
// the set of ports present on the chassis and the current group the group calls build.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace qvtbx {

class PortGroup {
public:
    static constexpr int32_t kHubs = 4, kSlots = 32, kPorts = 16;

    void Clear();
    // 0; -18 for a port outside the hubs, slots and ports a group can hold.
    int32_t Add(int32_t hub, int32_t slot, int32_t port, int32_t card_type);
    bool Contains(int32_t hub, int32_t slot, int32_t port) const;

private:
    static int32_t Index(int32_t hub, int32_t slot, int32_t port);
    std::bitset<kHubs * kSlots * kPorts> members_;
    std::array<int8_t, kHubs * kSlots * kPorts> card_types_{};
};

} // namespace qvtbx
