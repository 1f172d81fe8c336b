// Frame-loss runs through the snap-in on ports 2 and 3 of the flow-test chassis's Delta-400A in
// slot 2, wired through the device under test: plain flows both ways, and an MPLS flow on a path
// of the path grid that the card's label-switching agent sets up before the traffic starts.
#include "engine_path_calls.h"
#include "runner_fixture.h"

#include "core/lsp_store.h"
#include "ibenchkit/frame_loss_records.h"
#include "model/mpls_objects.h"
#include "networks/lsp_grid.h"
#include "runners/test_runners.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ibenchkit::FrameLossResult;
using ibenchkit::ResultKind;
using wickmere::CLSPStore;

constexpr int16_t kFrameLoss = 0;
constexpr int32_t kDelta400A = 47;
constexpr int32_t kSlot = 2;
constexpr int32_t kSpeed1Gb = 64;

class Delta400ARunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object().GetSetup().Parameters().test.numberOfLoads = 1;
        Object().GetSetup().Parameters().test.startLoad = 1;
        for (size_t i = 0; i < 2; ++i) {
            vantas_[i]->nSlot = kSlot;
            vantas_[i]->nCardModel = kDelta400A;
            wickmere::CPortData& port = *Object().GetSetup().Ports().entries[i];
            port.SetCardType(kDelta400A);
            port.engine.slot = uint32_t(kSlot);
            port.engine.speed = kSpeed1Gb;
        }
        wickmere_test::EnginePathCalls::Instance().Clear();
    }
    void TearDown() override {
        FreeRows<FrameLossResult>(kFrameLoss, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
        RillwayApi::CMplsLSPRegistry::Instance().Clear();
        wickmere_test::EnginePathCalls::Instance().Clear();
        RunnerTest::TearDown();
    }
    // The flow rows of the run's one iteration by name.
    std::vector<const FrameLossResult*> FlowRows() const {
        std::vector<const FrameLossResult*> rows;
        const auto blocks = Blocks<FrameLossResult>(kFrameLoss);
        EXPECT_EQ(blocks.size(), 1u);
        for (const auto& block : blocks) {
            for (const FrameLossResult* row : block) {
                if (row->type == wickmere::kRowFlow) {
                    rows.push_back(row);
                }
            }
        }
        return rows;
    }
    static void ExpectAllThrough(const std::vector<const FrameLossResult*>& rows) {
        for (const FrameLossResult* row : rows) {
            EXPECT_GT(row->txFrames, 0u) << row->name;
            EXPECT_EQ(row->rxFrames, row->txFrames) << row->name;
            EXPECT_EQ(row->lostFrames, 0u) << row->name;
        }
    }
};

// The card's first stream of a test signs its frames with custom stream id 0, as the engine
// gave it; the receiving port counts them under that id.
TEST_F(Delta400ARunTest, FramesFromPortTwoToPortThreePassAsTheReverseDoes) {
    AddFlow("F2", 1, 0);
    Object().GetSetup().Groups()[0]->AddFlow(1, true);
    ASSERT_EQ(PrepareAndRun(kFrameLoss, tbx_examples::FileText(FLOWTEST_CHASSIS)), 0);
    const auto rows = FlowRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->name, "F1");
    ExpectAllThrough(rows);
    // The first flow alone, the card's only stream.
    FreeRows<FrameLossResult>(kFrameLoss, ResultKind::Results);
    FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
    host_.blocks.clear();
    Object().GetSetup().Groups()[0] = std::make_unique<wickmere::CGroupData>("Up");
    Object().GetSetup().Groups()[0]->AddFlow(0, true);
    Object().GetSetup().Flows().at(1)->active = 0;
    ASSERT_EQ(PrepareAndRun(kFrameLoss, tbx_examples::FileText(FLOWTEST_CHASSIS)), 0);
    const auto alone = FlowRows();
    ASSERT_EQ(alone.size(), 1u);
    ExpectAllThrough(alone);
}

// An MPLS run on the Delta-400A: "Dynamic LSP1" made by the path grid, from the first port
// through two hops to the second, whose RSVP-TE is on towards the device's address.
class Delta400AMplsRunTest : public Delta400ARunTest {
protected:
    void SetUp() override {
        Delta400ARunTest::SetUp();
        // The first flow made the default path.
        wickmere::CMGrid grid(Object().Context());
        grid.InitialUpdate();
        grid.RunCommand(wickmere::CMGrid::kCmdAddLsp);
        ASSERT_EQ(Object().GetSetup().Paths().size(), 2u);
        CLSPStore& path = *Object().GetSetup().Paths()[1];
        ASSERT_EQ(path.labelName, "Dynamic LSP1");
        path.egressIp = {10, 0, 0, 2};
        for (const char* address : {"10.0.0.254", "10.0.0.2"}) {
            auto hop = std::make_unique<wickmere::CHop>();
            hop->hopIp = address;
            path.hops.push_back(std::move(hop));
        }
        path.explicitRouteEnabled = 1;
        FlowPortRecord& ingress = Object().GetSetup().Ports().entries[0]->engine;
        ingress.rsvpTeEnable = 1;
        const uint8_t peer[4] = {10, 0, 0, 254};
        std::memcpy(ingress.mplsPeerAddress, peer, sizeof peer);
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Groups().clear();
    }
    // An MPLS IP flow from the first port to the second on "Dynamic LSP1".
    void AddMplsFlow(const char* name) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowMplsIp, 0, 1);
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        flow->labelCount = 1;
        flow->labels[0].label = ~1; // path 1 of the list
        flow->labels[0].timeToLive = 64;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
    }
    // The emulator with the card's agent; the ports named as a connection names them and the
    // path starting at the first, as its grid offers the names.
    std::unique_ptr<tbx_examples::VirtualFlowChassis> ConnectWithAgent() {
        auto emulator = Connect(tbx_examples::FileText(FLOWTEST_CHASSIS));
        for (size_t i = 0; i < 2; ++i) {
            const std::string name = Object().GetSetup().GetPortDisplayName(i);
            std::snprintf(Object().GetSetup().Ports().entries[i]->engine.portName,
                          sizeof Object().GetSetup().Ports().entries[i]->engine.portName, "%s",
                          name.c_str());
        }
        Object().GetSetup().Paths()[1]->ingressPort = Object().GetSetup().GetPortDisplayName(0);
        emulator->Emulator().Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
        return emulator;
    }
    void Run() {
        int32_t failed = 0;
        Object().PrepareForRun(kFrameLoss, &failed);
        ASSERT_EQ(failed, 0);
        Object().Run(kFrameLoss);
    }
    static wickmere_test::EnginePathCalls& Calls() {
        return wickmere_test::EnginePathCalls::Instance();
    }
};

// The engine takes the path's record, the card's agent signals it, and the flow's frames carry
// the label the peer granted.
TEST_F(Delta400AMplsRunTest, AnMplsFlowRunsOnThePathTheAgentEstablished) {
    AddMplsFlow("M1");
    const auto emulator = ConnectWithAgent();
    Run();
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;

    ASSERT_EQ(Calls().records.size(), 1u);
    const FlowLspRecord& r = Calls().records[0];
    EXPECT_STREQ(r.pathName, "Dynamic LSP1");
    EXPECT_EQ(r.ingressName, Object().GetSetup().GetPortDisplayName(0));
    EXPECT_FLOAT_EQ(r.tokenBucketRate, 1000.0F);
    EXPECT_FLOAT_EQ(r.tokenBucketSize, 15000.0F);
    EXPECT_FLOAT_EQ(r.peakRate, 10000.0F);
    EXPECT_EQ(r.maxPacketSize, 255);
    EXPECT_EQ(r.setupPriority, 7);
    EXPECT_EQ(r.holdPriority, 7);
    EXPECT_EQ(r.sessionFlag, 0x30);
    EXPECT_EQ(r.hopCount, 2);
    EXPECT_EQ(Calls().answers[0], 1);

    auto& registry = RillwayApi::CMplsLSPRegistry::Instance();
    ASSERT_EQ(registry.Count(), 1u);
    const RillwayApi::CMplsLSP& established = **registry.begin();
    EXPECT_EQ(established.Hops().size(), 2u);
    EXPECT_EQ(established.Label(), 16);
    EXPECT_STREQ(RillwayApi::MplsLspStatusText(established.Status()), "ESTABLISHED");
    const auto streams =
        emulator->Emulator().Tbx50().StreamTraffic().Streams(chassis_sim::PortAddress{0, kSlot, 2});
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].frame.labels.size(), 1u);
    EXPECT_EQ(streams[0].frame.labels[0] >> 12, 16u);
    const auto rows = FlowRows();
    ASSERT_EQ(rows.size(), 1u);
    ExpectAllThrough(rows);
}

// A path the engine refuses (here: offered while the engine is busy) stops the load with a
// message naming it and its flow: no flow goes to the engine with the failure code as its label.
// The next load offers it again, and the path the engine then takes is established for both
// flows.
TEST_F(Delta400AMplsRunTest, APathTheEngineRefusesStopsTheLoadAndIsOfferedAgain) {
    AddMplsFlow("M1");
    AddMplsFlow("M2");
    const auto emulator = ConnectWithAgent();
    Calls().offeredBusy.insert("Dynamic LSP1");
    Run();
    ASSERT_EQ(Calls().records.size(), 1u);
    const int32_t refused = Calls().answers[0];
    EXPECT_LT(refused, 0);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "The label-switched path \"Dynamic LSP1\" of flow \"M1\" could "
                                    "not be set up (" +
                                        std::to_string(refused) + ").\nThe test was not started.");
    EXPECT_EQ(host_.boxes[0].second, 16);
    EXPECT_EQ(RillwayApi::CMplsLSPRegistry::Instance().Count(), 0u);
    EXPECT_TRUE(Blocks<FrameLossResult>(kFrameLoss).empty()) << "no trial ran";
    EXPECT_TRUE(emulator->Emulator()
                    .Tbx50()
                    .StreamTraffic()
                    .Streams(chassis_sim::PortAddress{0, kSlot, 2})
                    .empty());
    host_.blocks.clear();
    host_.boxes.clear();

    Calls().Clear();
    Run();
    // Taken, the path goes to the engine before each flow on it: the engine binds a path to
    // the flow that follows it.
    EXPECT_EQ(Calls().answers, (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(RillwayApi::CMplsLSPRegistry::Instance().Count(), 2u);
    for (const auto& established : RillwayApi::CMplsLSPRegistry::Instance()) {
        EXPECT_EQ(established->Label(), 16);
        EXPECT_STREQ(RillwayApi::MplsLspStatusText(established->Status()), "ESTABLISHED");
    }
    const auto rows = FlowRows();
    ASSERT_EQ(rows.size(), 2u);
    ExpectAllThrough(rows);
}

} // namespace
