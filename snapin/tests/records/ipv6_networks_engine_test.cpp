// Networks the IPv6 networks grid made, taken by the real flow engine on the emulated flow-test
// chassis: an IPv6 flow on network 1 of a Delta-400A port passes the engine's network checks,
// and its stream carries the router address typed into the grid.
#include "delta400a_engine_fixture.h"
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_grid.h"
#include "networks/ipv6_setup_page.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::IPv6Grid;

using Ipv6NetworksEngine = Delta400AEngineTest;

TEST_F(Ipv6NetworksEngine, AFlowOnAWizardNetworkSendsThroughTheTypedRouter) {
    // The page's grid: one wizard network on each port, a router typed for the first port's.
    wickmere::Ipv6PageFlags flags;
    IPv6Grid grid(Object().Context(), flags);
    tbxui::MemoryDialogRunner runner;
    grid.SetDialogRunner(&runner);
    grid.SetInitialFormat(wickmere::IPv6DisplayFormat::Compact);
    grid.OnGridInitialUpdate();
    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::CIPv6NetworkWiz::IDC_NETWORK_COUNT, "1");
        d.pressOk();
    });
    grid.select({1, IPv6Grid::kColPort, 2, IPv6Grid::kColPort});
    ASSERT_TRUE(grid.RunCommand(32972));
    ASSERT_EQ(grid.ExpandPort(1), 1);
    ASSERT_TRUE(grid.setCurrentCell(2, IPv6Grid::kColRouter));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("a00:0:0:1::fe");
    ASSERT_TRUE(grid.endEdit());
    ASSERT_TRUE(grid.SavePortInfo());
    const wickmere::Ipv6NetworkList& list = Object().GetSetup().Ports().entries[0]->ipv6Networks;
    ASSERT_EQ(list.size(), 2u);
    const wickmere::IPv6Bytes router = list.AddressesOf(1).routerAddress;
    EXPECT_EQ(router[0], 0x0A);
    EXPECT_EQ(router[15], 0xFE);

    // The flow on network 1 of both ports, its record as the snap-in hands it over.
    Object().GetSetup().Flows().AddFlow(
        std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1, 1, 1));
    wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.back();
    Object().Bus().Publish(wickmere::Ipv6Setup::kAddressesCode);
    FlowFlowRecord& record = *flow.GetFlowRecord();
    std::snprintf(record.txPortName, sizeof record.txPortName, "D400-0");
    std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "D400-1");
    record.vlanId = kFlowNoVlanId;
    record.frameLength = 200;
    record.automationMode = 1;
    const wickmere::Ipv6View indexes = flow.GetIPv6Header();
    *indexes.txIndex = flow.txAddressIndex;
    *indexes.rxIndex = flow.rxAddressIndex;

    // No question about the source address outside its network, nor any other complaint.
    const auto streams = Download(flow, false);
    ASSERT_FALSE(streams.empty()) << ::testing::PrintToString(EngineErrors());
    EXPECT_EQ(streams[0].frame.ipv6.router, router);
    EXPECT_EQ(streams[0].frame.ipv6.source, list.AddressesOf(1).wizardAddress);
}

} // namespace
} // namespace wickmere_test
