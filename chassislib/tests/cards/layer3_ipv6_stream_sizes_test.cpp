// The host sizes of the IPv6 stream family, which the cards without a route of their own check
// a typed stream call against: each iType takes the catalogue record of its name.
#include "cards/layer3/layer3_routes.h"
#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

namespace qvtbx {
namespace {

TEST(Layer3Ipv6StreamSizes, EachITypeTakesItsCatalogueRecord) {
    struct Case {
        int32_t iType;
        size_t size;
    };
    const Case cases[] = {
        {0x10A0, sizeof(StreamIPv6)},        {0x10A1, sizeof(StreamTCPIPv6)},
        {0x10A2, sizeof(StreamUDPIPv6)},     {0x10A3, sizeof(StreamIPv6)},
        {0x10A4, sizeof(StreamTCPIPv6)},     {0x10A5, sizeof(StreamUDPIPv6)},
        {0x10A6, sizeof(StreamIPv6)},        {0x10A7, sizeof(StreamTCPIPv6)},
        {0x10A8, sizeof(StreamUDPIPv6)},     {0x10B0, sizeof(StreamIPv6VLAN)},
        {0x10B1, sizeof(StreamTCPIPv6VLAN)}, {0x10B2, sizeof(StreamUDPIPv6VLAN)},
        {0x10B3, sizeof(StreamIPv6VLAN)},    {0x10B4, sizeof(StreamTCPIPv6VLAN)},
        {0x10B5, sizeof(StreamUDPIPv6VLAN)}, {0x10B6, sizeof(StreamIPv6VLAN)},
        {0x10B7, sizeof(StreamTCPIPv6VLAN)}, {0x10B8, sizeof(StreamUDPIPv6VLAN)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnroutedStreamHostSize(c.iType), static_cast<int32_t>(c.size))
            << std::hex << c.iType;
    }
}

} // namespace
} // namespace qvtbx
