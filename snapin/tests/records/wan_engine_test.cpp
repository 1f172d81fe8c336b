// A WAN UDP flow on the channel that CWANPort fills into its port's engine record: the flow
// engine sets the line up on an emulated Lambda-630A (one DS3 port a card) and binds the flow's
// stream to the channel's PVC.
#include "ports/wan_port.h"
#include "records_fixture.h"
#include "support/virtual_flow_chassis.h"

#include "chassis_config.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kWanSlot = 6;

class WanEngine : public wickmere_test::RecordsTest {};

TEST_F(WanEngine, UdpFlowOnAFilledChannelIsSetUpOnItsPvc) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(chassis_sim::DefaultChassisText() +
                                                      "card 0 6 W Lambda-630A 00000000\n" +
                                                      "card 0 7 W Lambda-630A 00000000\n",
                                                  error);
    ASSERT_TRUE(config) << error;
    auto& w0 = AddPort({wickmere::kLambda630A, 0, kWanSlot, 0, {10, 1, 1, 3}});
    auto& w1 = AddPort({wickmere::kLambda630A, 0, kWanSlot + 1, 0, {10, 1, 2, 3}});
    std::snprintf(w0.engine.portName, sizeof w0.engine.portName, "W0");
    std::snprintf(w1.engine.portName, sizeof w1.engine.portName, "W1");
    for (auto* p : {&w0, &w1}) {
        p->engine.startLoad = 10.0;
        p->engine.burstSize = 1;
        p->engine.loadMode = -1;
    }
    Object().m_wanPorts.push_back(std::make_unique<wickmere::CWANPort>("W0", 0, kWanSlot, 0, 34));
    Object().m_wanPorts.push_back(
        std::make_unique<wickmere::CWANPort>("W1", 0, kWanSlot + 1, 0, 34));
    Object().m_wanPorts[1]->channelList[0]->pvcs[0]->address = {10, 1, 2, 2};
    wickmere::CFlowData flow("wan", 3002, 0, 1);
    *flow.GetUdpHeader().source = 1000;
    *flow.GetUdpHeader().destination = 2000;
    std::snprintf(flow.GetFlowRecord()->txPortName, kFlowPortNameSize, "W0");
    std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "W1");
    flow.GetFlowRecord()->vlanId = kFlowNoVlanId;
    flow.GetFlowRecord()->frameLength = 128;

    tbx_examples::VirtualFlowChassis chassis(*config);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    FlowClear();
    for (size_t i = 0; i < 2; ++i) {
        auto& port = *Object().m_portEntries[i];
        Object().m_wanPorts[i]->FillEngineWanPort(&port);
        ASSERT_EQ(FlowAddPort(port.GetEnginePort()), 1);
    }
    ASSERT_EQ(FlowAddFlow(flow.GetApiRecord()), 1);
    const std::filesystem::path folder = dir_ / "run";
    std::filesystem::create_directories(folder);
    FlowLatencySetupRecord setup{};
    tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder);
    ASSERT_EQ(FlowAddSetup(&setup.common), 1);
    EXPECT_EQ(FlowSetupPort(), 1);
    EXPECT_EQ(FlowSetupFlow(), 1);
    const auto streams = chassis.Emulator().Ports().WanLines().Streams({0, kWanSlot, 0});
    FlowClear();
    ASSERT_EQ(streams.size(), 2u); // a new record varies over two values
    for (const auto& stream : streams) {
        EXPECT_TRUE(stream.bound);
        EXPECT_EQ(stream.line, 0u);
        EXPECT_EQ(stream.channel, 0u);
        EXPECT_EQ(stream.dlci, 16u);
        EXPECT_EQ(stream.SourceIp(), 0x0A010102u);
        EXPECT_EQ(stream.DestinationIp(), 0x0A010202u);
    }
}

} // namespace
