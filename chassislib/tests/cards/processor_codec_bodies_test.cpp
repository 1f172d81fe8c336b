// Processor card bodies and replies whose bytes come from places other than their neighbours':
// the stateless-address request's byte 5, the manufacturing record behind four zero bytes, the
// list codes of the count requests, the latency-over-time interval, the IPv6 settings' reserved
// run; and on the way back the stateless address count and the cleared tail of the IPv6 status.
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "processor_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using namespace qvtbx;
using processor_test::OfflineProcessor;
using Bytes = std::vector<uint8_t>;

class ProcessorCodecBodiesTest : public ::testing::Test {
protected:
    void SetUp() override { driver.SetInventoryWord(10700001); }
    // The body of a record whose byte i is i + 1, sized for the iType unless a size is given.
    Bytes Encode(int32_t iType, int32_t size = 0) {
        if (size == 0) {
            size = driver.GetStructureSize(iType, 0, 0, 0);
        }
        Bytes record(static_cast<size_t>(size));
        for (size_t i = 0; i < record.size(); ++i) {
            record[i] = static_cast<uint8_t>(i + 1);
        }
        Bytes body(8192, 0xEE);
        int32_t length = -1;
        EXPECT_EQ(driver.EncodeStructure(&length, body.data(), record.data(), size, iType, 0, 0, 0),
                  0);
        body.resize(static_cast<size_t>(std::max(length, 0)));
        return body;
    }

    OfflineProcessor driver;
};

TEST_F(ProcessorCodecBodiesTest, BodiesTakeTheirBytesFromTheirOwnPlaces) {
    const Bytes stateless = Encode(BK_IPV6_STATELESS_ADDRESS_INFO);
    EXPECT_EQ(stateless, (Bytes{2, 1, 4, 3, 5, 9}));

    const Bytes prom = Encode(BK_MFG_PROM_CONFIG);
    ASSERT_EQ(prom.size(), 88u);
    EXPECT_EQ(Bytes(prom.begin(), prom.begin() + 5), (Bytes{0, 0, 0, 0, 1}));
    EXPECT_EQ(prom[87], 84);

    const struct {
        int32_t iType;
        uint32_t code;
    } lists[] = {{BK_IPV6_ROUTER_DISCOVERY_COUNT_INFO, 2},
                 {BK_IPV6_ROUTER_PREFIX_COUNT_INFO, 1},
                 {BK_IPV6_STATELESS_ADDRESS_COUNT_INFO, 3},
                 {BK_IPV6_NEXT_HOP_RESULTS_COUNT_INFO, 4}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.iType);
        const Bytes body = Encode(list.iType);
        ASSERT_EQ(body.size(), 4u);
        EXPECT_EQ(ReadU32BE(body.data(), 0), list.code);
    }

    const Bytes interval = Encode(BK_HIST_LATENCY_OVER_TIME, 4);
    EXPECT_EQ(interval, (Bytes{0, 0, 0, 17, 4, 3, 2, 1}));

    // The reserved run: its first byte at 8, the 32 after it from 24.
    const Bytes ipv6 = Encode(BK_IPV6_CONFIG);
    constexpr auto kReserved = static_cast<uint8_t>(offsetof(BKIPv6Config, ucReserved));
    ASSERT_EQ(ipv6.size(), 56u);
    EXPECT_EQ(ipv6[8], kReserved + 1);
    EXPECT_EQ(ipv6[24], kReserved + 2);
    EXPECT_EQ(ipv6[55], kReserved + 33);
}

TEST_F(ProcessorCodecBodiesTest, RepliesFillTheirCountsAndClearTheirTails) {
    Bytes stateless(8 + 20, 0x11);
    WriteU16BE(stateless.data(), 6, 1);
    const int32_t size = driver.GetStructureSize(BK_IPV6_STATELESS_ADDRESS_INFO, 0, 0, 0);
    Bytes addresses(static_cast<size_t>(size), 0xAA);
    ASSERT_EQ(driver.DecodeStructure(static_cast<int32_t>(stateless.size()), addresses.data(),
                                     stateless.data(), size, BK_IPV6_STATELESS_ADDRESS_INFO, 0, 0,
                                     0),
              size);
    EXPECT_EQ(ReadHostU16(addresses.data(), 6), 1); // word 3
    EXPECT_EQ(addresses[4], 0xAA);

    Bytes status(32, 0x22);
    Bytes record(96, 0xAA);
    ASSERT_EQ(
        driver.DecodeStructure(32, record.data(), status.data(), 96, BK_IPV6_STATUS_INFO, 0, 0, 0),
        96);
    EXPECT_EQ(Bytes(record.begin() + 32, record.end()), Bytes(64, 0));
}

} // namespace
