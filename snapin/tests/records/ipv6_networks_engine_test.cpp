// Networks the IPv6 networks grid made, taken by the real flow engine on the emulated flow-test
// chassis: an IPv6 flow on network 1 of a Delta-400A port passes the engine's network checks,
// and its stream carries the router address typed into the grid.
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_grid.h"
#include "networks/ipv6_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "support/snapin_records_run.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "flowengine/flow_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace wickmere_test {
namespace {

using wickmere::IPv6Grid;

constexpr int32_t kDelta400AModel = 47;
constexpr uint32_t kDelta400ASlot = 2;
constexpr chassis_sim::PortAddress kTxAddress{0, kDelta400ASlot, 0};
constexpr int32_t kSpeed1Gb = 64;

std::vector<std::string>& EngineErrors() {
    static std::vector<std::string> errors;
    return errors;
}

int32_t KeepError(FlowErrorRecord* record) {
    EngineErrors().emplace_back(record->text);
    return 1;
}

class Ipv6NetworksEngine : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint32_t p = 0; p < 2; ++p) {
            auto& port = AddPort({kDelta400AModel,
                                  0,
                                  int32_t(kDelta400ASlot),
                                  int32_t(p),
                                  {10, 0, 0, uint8_t(p + 1)}});
            FlowPortRecord& r = port.engine;
            std::snprintf(r.portName, sizeof r.portName, "D400-%u", p);
            r.startLoad = 10.0;
            r.burstSize = 1;
            r.loadMode = -1;
            r.speed = kSpeed1Gb;
            r.ipv6Enable = 1;
        }
        Object().m_portActive = {1, 1};
    }
    void TearDown() override {
        FlowClear();
        RecordsTest::TearDown();
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
};

TEST_F(Ipv6NetworksEngine, AFlowOnAWizardNetworkSendsThroughTheTypedRouter) {
    // The page's grid: one wizard network on each port, a router typed for the first port's.
    wickmere::Ipv6PageFlags flags;
    IPv6Grid grid(Object(), flags);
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
    const wickmere::Ipv6NetworkList& list = Object().m_portEntries[0]->ipv6Networks;
    ASSERT_EQ(list.size(), 2u);
    const wickmere::IPv6Bytes router = list.AddressesOf(1).routerAddress;
    EXPECT_EQ(router[0], 0x0A);
    EXPECT_EQ(router[15], 0xFE);

    // The flow on network 1 of both ports, its record as the snap-in hands it over.
    Object().m_flows.AddFlow(
        std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1, 1, 1));
    wickmere::CFlowData& flow = *Object().m_flows.flows.back();
    Object().MarkPagesDirty(wickmere::Ipv6Setup::kAddressesCode);
    FlowFlowRecord& record = *flow.GetFlowRecord();
    std::snprintf(record.txPortName, sizeof record.txPortName, "D400-0");
    std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "D400-1");
    record.vlanId = kFlowNoVlanId;
    record.frameLength = 200;
    record.automationMode = 1;
    const wickmere::Ipv6View indexes = flow.GetIPv6Header();
    *indexes.txIndex = flow.txAddressIndex;
    *indexes.rxIndex = flow.rxAddressIndex;

    std::ifstream in(FLOWTEST_CHASSIS);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    ASSERT_TRUE(config) << error;
    tbx_examples::VirtualFlowChassis chassis(*config);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    FlowClear();
    EngineErrors().clear();
    FlowSetErrorCallBack(KeepError);
    for (auto& port : Object().m_portEntries) {
        ASSERT_EQ(FlowAddPort(port->GetEnginePort()), 1);
    }
    ASSERT_EQ(FlowAddFlow(flow.GetApiRecord()), 1);
    const std::filesystem::path folder = dir_ / "run";
    std::filesystem::create_directories(folder);
    FlowLatencySetupRecord setup{};
    tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder);
    ASSERT_EQ(FlowAddSetup(&setup.common), 1);
    EXPECT_EQ(FlowSetupPort(), 1);
    EXPECT_EQ(FlowSetupFlow(), 1);
    // No question about the source address outside its network, nor any other complaint.
    EXPECT_TRUE(EngineErrors().empty()) << ::testing::PrintToString(EngineErrors());
    const auto streams = chassis.Emulator().Tbx50().StreamTraffic().Streams(kTxAddress);
    ASSERT_FALSE(streams.empty()) << ::testing::PrintToString(EngineErrors());
    EXPECT_EQ(streams[0].frame.ipv6.router, router);
    EXPECT_EQ(streams[0].frame.ipv6.source, list.AddressesOf(1).wizardAddress);
}

} // namespace
} // namespace wickmere_test
