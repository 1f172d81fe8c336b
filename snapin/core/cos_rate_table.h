// The class-of-service rate tables: per transmitter key and subnet address, a transmitter's
// rate in percent of the port load and its split over the 256 ToS byte values. The snap-in
// object holds a ToS and a Diffserv table; they are archived with the set-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace wickmere {

class ArchiveCodec;

inline constexpr int32_t kCosLevels = 256;
inline constexpr int32_t kUntaggedVlanKey = 4096;

struct CosRateRecord {
    float vlanRate = 0;
    std::array<float, kCosLevels> tosRates{};
    int32_t levelCount = kCosLevels; // the levels the last writer stored
};

class CosRateTable {
public:
    using Subnets = std::map<int32_t, CosRateRecord>;

    // A missing transmitter or subnet reads as a record of zeros.
    CosRateRecord Lookup(int32_t transmitter, int32_t subnet) const;
    const CosRateRecord* Find(int32_t transmitter, int32_t subnet) const;
    // The record to update in place, made when new.
    CosRateRecord& Insert(int32_t transmitter, int32_t subnet);
    bool Empty() const { return entries.empty(); }
    void Clear() { entries.clear(); }

    std::map<int32_t, Subnets> entries; // ascending transmitter keys
};

// hub << 9 | slot << 4 | port, as the host record numbers them.
constexpr int32_t CosPortKey(int32_t hub, int32_t slot, int32_t port) {
    constexpr int32_t kHubShift = 9;
    constexpr int32_t kSlotShift = 4;
    return (hub << kHubShift) | (slot << kSlotShift) | port;
}
// The end point's VLAN id (4096 without one) OR the port key shifted left by 12.
constexpr int32_t CosTransmitterKey(int32_t portKey, int32_t vlanId) {
    constexpr int32_t kPortShift = 12;
    return vlanId | (portKey << kPortShift);
}

// The archived layout: the count of transmitter keys, then per key ascending the key, the count
// of its subnets and per subnet ascending the address, the VLAN rate, 256 and the 256 rates.
void WriteCosRateTables(ArchiveCodec& codec, const CosRateTable& table);
// Archives before "0470010" carry no count: each record has 256 rates. A stored count above
// 256 fails the load.
void ReadCosRateTables(ArchiveCodec& codec, CosRateTable& table);

} // namespace wickmere
