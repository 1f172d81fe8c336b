// A flow with stacked VLAN tags run through the exports on the emulated flow-test chassis: a
// VLAN UDP flow with two tags stacked outside its own, from P1 to P2 on the Gigaloft card in
// slot 2 (model 47, whose streams are stream objects), wired through the slot's device. The run
// ends without an error, every frame sent reaches P2, and the frames carry the three tags.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint16_t kOwnVlan = 10;
// The stacked tags (VLAN id, priority, CFI, TPID as the flow record holds them), outermost first.
const FlowStackedVlanEntry kStack[] = {{{0x64, 0, 2, 0, 0, 0, 0x00, 0x91}},
                                       {{0xC8, 0, 5, 0, 1, 0, 0xA8, 0x88}}};

class StackedVlanRun : public run_test::DeviceRunTest {
protected:
    void SetUp() override { StartFixedTimeRun("stacked_vlan_run", record); }
    // F1 as a VLAN UDP flow with the stack outside its own tag 10, priority 3.
    void MakeStackedFlow() {
        FlowFlowRecord& f = flow.record;
        f.flowType = kFlowVlanUdp;
        f.protocol = {};
        FlowVlanIPv4Part& part = f.protocol.vlanIPv4;
        std::memcpy(part.destinationMac, ip_flow_test::kDestinationMac, 6);
        std::memcpy(part.sourceMac, ip_flow_test::kSourceMac, 6);
        part.vlanId = kOwnVlan;
        part.vlanPriority = 3;
        part.stackedVlans = kStack;
        part.stackedVlanCount = std::size(kStack);
        part.timeToLive = 64;
        WriteBigEndian32(part.sourceIp, ip_flow_test::Ip(10, 0, 0, 1));
        WriteBigEndian32(part.destinationIp, ip_flow_test::Ip(10, 0, 0, 2));
        part.sourcePort = 5000;
        part.destinationPort = 7000;
        part.udpLength = ip_flow_test::kFrameLength - 34;
    }
    FlowSetupRecord record{};
};

TEST_F(StackedVlanRun, RunsOnTheGigaloftCardWithEveryTagOnTheWire) {
    MakeStackedFlow();
    RunOnTheGigaloftCard(record);
    const uint64_t sent = GigaloftCount(2, chassis_sim::kTx);
    EXPECT_GT(sent, 1000u);
    EXPECT_EQ(GigaloftCount(3, chassis_sim::kRx), sent);

    const std::vector<chassis_sim::StreamEntry> streams =
        emulator->Tbx50().StreamTraffic().Streams({0, static_cast<int32_t>(kGigaloftSlot), 2});
    ASSERT_FALSE(streams.empty());
    const ip_flow_test::DecodedFrame frame = ip_flow_test::DecodeStreamFrame(streams[0]);
    EXPECT_EQ(frame.tags,
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x9100, 2 << 13 | 100},
                                                          {0x88A8, 5 << 13 | 1 << 12 | 200},
                                                          {0x8100, 3 << 13 | kOwnVlan}}));
    EXPECT_EQ(frame.ipv4TotalLength, streams[0].length - 14 - 3 * 4);
}

} // namespace
