// Flows on the bridged VCs of the emulated Iota-550A: their frames carry an Ethernet header inside
// the AAL5 payload, so the streams read back as the ATM cell header, then Ethernet, IPv4 and UDP.
#include "atm_flow_fixture.h"

#include <vector>

namespace atm_flow_test {
namespace {

using chassis_sim::StreamEntry;

constexpr uint64_t kDestinationMacValue = 0x001094000003; // kDestinationMac

class AtmBridgedFlowTest : public AtmFlowTest {};

TEST_F(AtmBridgedFlowTest, BridgedVcsSendEthernetFramesWithTheirCopies) {
    struct Case {
        uint16_t vci;
        std::vector<uint16_t> headers;
    };
    const std::vector<uint16_t> bridged{chassis_sim::kHeaderAtm, chassis_sim::kHeaderEthernet,
                                        chassis_sim::kHeaderIpv4, chassis_sim::kHeaderUdp};
    const Case cases[] = {
        {kVciLlcBridged, bridged},
        {kVciMuxBridged, bridged},
        {kVciLlcRouted,
         {chassis_sim::kHeaderAtm, chassis_sim::kHeaderIpv4, chassis_sim::kHeaderUdp}},
    };
    AtmFlowRecord first(kFlowAtmUdp, "first", cases[0].vci, 3);
    AtmFlowRecord second(kFlowAtmUdp, "second", cases[1].vci, 2);
    AtmFlowRecord third(kFlowAtmUdp, "third", cases[2].vci, 1);
    for (AtmFlowRecord* record : {&first, &second, &third}) {
        record->record.frameLength = 128;
        AddFlow(*record);
    }
    atmPort->CheckTxStreamCount();
    atmPort->CheckFlowVcs();
    atmPort->DefineStreams();
    atmPort->ModifyStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<StreamEntry> streams = Streams(kAtmPort);
    const size_t counts[] = {3, 2, 1};
    ASSERT_EQ(streams.size(), 6U);
    size_t at = 0;
    for (size_t flow = 0; flow < std::size(cases); ++flow) {
        for (size_t copy = 0; copy < counts[flow]; ++copy, ++at) {
            SCOPED_TRACE(at + 1);
            EXPECT_EQ(streams[at].headers, cases[flow].headers);
            EXPECT_EQ(streams[at].destination_ip, Ip(10, 2, 0, 1 + static_cast<uint8_t>(copy)));
            if (cases[flow].headers == bridged) {
                EXPECT_EQ(streams[at].frame.destination_mac, kDestinationMacValue);
            }
        }
    }
}

} // namespace
} // namespace atm_flow_test
