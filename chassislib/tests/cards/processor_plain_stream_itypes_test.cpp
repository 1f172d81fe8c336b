// Which stream iTypes the card processor driver marks as plain single streams: on the ATM
// signalling cards only these refuse a record whose protocol type has no ATM header rule, so the
// copies' step records (whose protocol type a caller leaves 0 or sets to a bridged type) go.
#include "cards/processor/card_processor_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace qvtbx;

TEST(ProcessorPlainStreamITypes, OnlySingleDefinitionsAndModificationsArePlain) {
    const int32_t plain[] = {
        BK_DEFINE_TARNBOX_STREAM,  BK_DEFINE_IP_STREAM,
        BK_DEFINE_UDP_STREAM,      BK_DEFINE_TCP_STREAM,
        BK_MOD_TARNBOX_STREAM,     BK_MOD_IP_STREAM,
        BK_MOD_UDP_STREAM,         BK_MOD_TCP_STREAM,
        BK_MOD_TARNBOX_128_STREAM, BK_DEFINE_TARNBOX_128_STREAM,
        BK_DEFINE_IPV6_STREAM,     BK_DEFINE_TCP_IPV6_STREAM,
        BK_DEFINE_UDP_IPV6_STREAM, BK_MOD_IPV6_STREAM,
        BK_MOD_TCP_IPV6_STREAM,    BK_MOD_UDP_IPV6_STREAM,
    };
    for (const int32_t iType : plain) {
        EXPECT_EQ(CardProcessorDriver::IsPlainStreamDefinition(iType), 1) << std::hex << iType;
    }
    const int32_t notPlain[] = {
        BK_DEFINE_MULTI_TARNBOX_STREAM,     BK_DEFINE_MULTI_IP_STREAM,
        BK_DEFINE_MULTI_UDP_STREAM,         BK_DEFINE_MULTI_TCP_STREAM,
        BK_DEFINE_MULTI_TARNBOX_128_STREAM, L3_DEFINE_ICMP_STREAM,
        L3_DEFINE_MULTI_ICMP_STREAM,        L3_DEFINE_IP_STREAM_VLAN,
    };
    for (const int32_t iType : notPlain) {
        EXPECT_EQ(CardProcessorDriver::IsPlainStreamDefinition(iType), 0) << std::hex << iType;
    }
}

} // namespace
