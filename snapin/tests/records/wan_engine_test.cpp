// A WAN UDP flow on the channel that CWANPort fills into its port's engine record: the flow
// engine sets the line up on an emulated Lambda-630A (one DS3 port a card), binds the flow's
// stream to the channel's PVC and runs it to the Lambda-630A wired to it.
#include "core/wan_port.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_grid.h"
#include "ports/wan_pvc_grid.h"
#include "ports/wan_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "support/snapin_records_run.h"
#include "support/virtual_flow_chassis.h"

#include "chassis_config.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

constexpr int32_t kWanSlot = 6;
constexpr chassis_sim::PortAddress kTxAddress{0, kWanSlot, 0}, kRxAddress{0, kWanSlot + 1, 0};

class WanEngine : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        std::string error;
        config_ = chassis_sim::ParseChassisConfig(chassis_sim::DefaultChassisText() +
                                                      "card 0 6 W Lambda-630A 00000000\n"
                                                      "card 0 7 W Lambda-630A 00000000\n"
                                                      "wire 0 6 0  0 7 0\n",
                                                  error);
        ASSERT_TRUE(config_) << error;
        auto& w0 = AddPort({wickmere::kLambda630A, 0, kWanSlot, 0, {10, 1, 1, 3}});
        auto& w1 = AddPort({wickmere::kLambda630A, 0, kWanSlot + 1, 0, {10, 1, 2, 3}});
        std::snprintf(w0.engine.portName, sizeof w0.engine.portName, "W0");
        std::snprintf(w1.engine.portName, sizeof w1.engine.portName, "W1");
        for (auto* p : {&w0, &w1}) {
            p->engine.startLoad = 10.0;
            p->engine.burstSize = 1;
            p->engine.loadMode = -1;
        }
        Object().GetSetup().Ports().wan.push_back(
            std::make_unique<wickmere::CWANPort>("W0", 0, kWanSlot, 0, wickmere::kLambda630A));
        Object().GetSetup().Ports().wan.push_back(
            std::make_unique<wickmere::CWANPort>("W1", 0, kWanSlot + 1, 0, wickmere::kLambda630A));
        Object().GetSetup().Ports().wan[1]->channelList[0]->pvcs[0]->address = {10, 1, 2, 2};
        // The flow takes its addresses from the first channel of its ports.
        flow_ = std::make_unique<wickmere::CFlowData>("wan", kFlowWanUdp, 0, 1);
        *flow_->GetUdpHeader().source = 1000;
        *flow_->GetUdpHeader().destination = 2000;
        std::snprintf(flow_->GetFlowRecord()->txPortName, kFlowPortNameSize, "W0");
        std::snprintf(flow_->receiverNameBuffer, sizeof flow_->receiverNameBuffer, "W1");
        flow_->GetFlowRecord()->vlanId = kFlowNoVlanId;
        flow_->GetFlowRecord()->frameLength = 128;
    }

    // The two WAN ports as CWANPort fills them, the flow and a one-second frame-loss set-up.
    void AddToEngine() {
        FlowClear();
        FlowSetStatusCallBack(KeepRows);
        for (size_t i = 0; i < 2; ++i) {
            auto& port = *Object().GetSetup().Ports().entries[i];
            Object().GetSetup().Ports().wan[i]->FillEngineWanPort(&port);
            ASSERT_EQ(FlowAddPort(port.GetEnginePort()), 1);
        }
        ASSERT_EQ(FlowAddFlow(flow_->GetApiRecord()), 1);
        const std::filesystem::path folder = dir_ / "run";
        std::filesystem::create_directories(folder);
        FlowLatencySetupRecord setup{};
        tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder);
        ASSERT_EQ(FlowAddSetup(&setup.common), 1);
    }

    static tbx_examples::FrameLossRows& Rows() {
        static tbx_examples::FrameLossRows rows;
        return rows;
    }
    static int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
        if (record->code == tbx_examples::kRecordsIterationPosted && attachment != nullptr) {
            const auto* posted = static_cast<const RillwayApi::tagFrameLossResult*>(attachment);
            for (int32_t i = 0; i < record->number4; ++i) {
                Rows()[posted[i].head.name] = posted[i];
            }
        }
        return 1;
    }

    std::optional<chassis_sim::ChassisConfig> config_;
    std::unique_ptr<wickmere::CFlowData> flow_;
    // The host and the dialogs of the WAN page, kept while the snap-in object lives.
    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(WanEngine, UdpFlowOnAFilledChannelIsSetUpOnItsPvc) {
    std::string error;
    tbx_examples::VirtualFlowChassis chassis(*config_);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    AddToEngine();
    EXPECT_EQ(FlowSetupPort(), 1);
    EXPECT_EQ(FlowSetupFlow(), 1);
    const auto streams = chassis.Emulator().Ports().WanLines().Streams(kTxAddress);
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

// Every run configures the channel's time slots again on the same link: after a separate port
// set-up, and once more on the next run.
TEST_F(WanEngine, UdpFlowOnAFilledChannelTransmitsAndIsReceivedOnEveryRun) {
    std::string error;
    tbx_examples::VirtualFlowChassis chassis(*config_);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    const chassis_sim::WanLinePorts& lines = chassis.Emulator().Ports().WanLines();
    const auto sum = [](const std::map<uint32_t, uint64_t>& counts) {
        return std::accumulate(
            counts.begin(), counts.end(), uint64_t{0},
            [](uint64_t total, const auto& entry) { return total + entry.second; });
    };
    AddToEngine();
    ASSERT_EQ(FlowSetupPort(), 1);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        Rows().clear();
        ASSERT_EQ(FlowRunTest(), 1);
        ASSERT_TRUE(Rows().contains("wan"));
        const auto& row = Rows()["wan"];
        EXPECT_GT(row.head.txFrames, 0u);
        EXPECT_EQ(row.rxFrames, row.head.txFrames);
        EXPECT_EQ(row.lostFrames, 0u);
        // What the engine reports is what the emulated channel sent and its far end received.
        auto& traffic = chassis.Emulator().Traffic();
        EXPECT_EQ(sum(lines.TransmittedPerStream(kTxAddress, traffic)), row.head.txFrames);
        EXPECT_EQ(sum(lines.ReceivedPerStream(kRxAddress, traffic)), row.rxFrames);
    }
    FlowClear();
}

// On each port the WAN page's grids make a channel of four DS0s in place of the first one and
// give it a PVC of DLCI 100; the flow made afterwards takes that channel and carries its frames.
TEST_F(WanEngine, ChannelAndPvcMadeInTheWanGridsCarryAUdpFlow) {
    wickmere_test::BindHost(Object(), host_, hostPorts_);
    tbxui::MemoryDialogRunner& runner = runner_;
    Object().Sheet().SetDialogRunner(&runner);
    Object().GetSetup().Ports().active.assign(2, 1);
    auto& page = dynamic_cast<wickmere::CWAN_Setup&>(*Object().Sheet().GetPage(wickmere::kWanPage));
    tbxui::FakeClock clock;
    page.Grid().SetTimers(&clock);
    page.onCreate();
    const char* addresses[] = {"10.1.1.2", "10.1.2.2"};
    for (int32_t row = 1; row <= 2; ++row) {
        ASSERT_TRUE(page.Grid().expandRow(row));
        wickmere::CWANChannelGrid& channels = *page.Grid().ChannelGrid(row);
        runner.then([](tbxui::Dialog& d) {
            d.controls().setText(wickmere::IDC_WAN_COUNT, "1");
            d.controls().setText(wickmere::IDC_WAN_SECOND, "4");
            d.pressOk();
        });
        ASSERT_TRUE(channels.RunCommand(wickmere::kCmdAddChannels));
        ASSERT_EQ(channels.rowCount(), 2);
        channels.selectRows(1, 1);
        ASSERT_TRUE(channels.RunCommand(wickmere::kCmdRemoveChannels));
        ASSERT_EQ(channels.rowCount(), 1);
        EXPECT_EQ(channels.value(1, wickmere::CWANChannelGrid::kColDs0), "2,3,4,5");
        ASSERT_TRUE(channels.expandRow(1));
        wickmere::CWANChildGrid& pvcs = *channels.PvcGrid(1);
        pvcs.selectRows(1, pvcs.rowCount());
        ASSERT_TRUE(pvcs.RunCommand(wickmere::CWANChildGrid::kCmdRemovePvcs));
        runner.then([address = addresses[row - 1]](tbxui::Dialog& d) {
            d.controls().setText(wickmere::IDC_WAN_SECOND, "100");
            d.controls().setText(wickmere::IDC_FR_ADDRESS, address);
            d.pressOk();
        });
        ASSERT_TRUE(pvcs.RunCommand(wickmere::CWANChildGrid::kCmdAddPvcs));
        ASSERT_EQ(pvcs.rowCount(), 1);
        EXPECT_EQ(pvcs.value(1, wickmere::CWANChildGrid::kColDlci), "100");
    }
    flow_ = std::make_unique<wickmere::CFlowData>("wan", kFlowWanUdp, 0, 1);
    *flow_->GetUdpHeader().source = 1000;
    *flow_->GetUdpHeader().destination = 2000;
    std::snprintf(flow_->GetFlowRecord()->txPortName, kFlowPortNameSize, "W0");
    std::snprintf(flow_->receiverNameBuffer, sizeof flow_->receiverNameBuffer, "W1");
    flow_->GetFlowRecord()->vlanId = kFlowNoVlanId;
    flow_->GetFlowRecord()->frameLength = 128;
    ASSERT_EQ(flow_->GetWanHeader()->dlci, 100);

    std::string error;
    tbx_examples::VirtualFlowChassis chassis(*config_);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    AddToEngine();
    ASSERT_EQ(FlowSetupPort(), 1);
    Rows().clear();
    ASSERT_EQ(FlowRunTest(), 1);
    ASSERT_TRUE(Rows().contains("wan"));
    const auto& result = Rows()["wan"];
    EXPECT_GT(result.head.txFrames, 0u);
    EXPECT_EQ(result.rxFrames, result.head.txFrames);
    EXPECT_EQ(result.lostFrames, 0u);
    const auto streams = chassis.Emulator().Ports().WanLines().Streams(kTxAddress);
    ASSERT_FALSE(streams.empty());
    for (const auto& stream : streams) {
        EXPECT_TRUE(stream.bound);
        EXPECT_EQ(stream.dlci, 100u);
        EXPECT_EQ(stream.SourceIp(), 0x0A010102u);
        EXPECT_EQ(stream.DestinationIp(), 0x0A010202u);
    }
    FlowClear();
}

} // namespace
