// A load hands the flow engine an MPLS flow's label stack with the paths it names, and the
// multicast groups' receiving ports; read back from the real engine's registries.
#include "runner_fixture.h"

#include "core/lsp_store.h"
#include "core/multicast_group.h"
#include "runners/run_load.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using wickmere::CLSPStore;

class PathReceiverDownloadTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object()
            .GetSetup()
            .Paths()
            .clear(); // the set-up's default path is made again where a test needs it
    }
    void TearDown() override {
        FlowClear();
        Object().ReleaseReservedSlots();
        RunnerTest::TearDown();
    }
    // Path 0 of the set-up: from the first port through two hops to 10.0.0.9.
    CLSPStore& AddPath(const std::string& name) {
        auto path = std::make_unique<CLSPStore>();
        path->labelName = name;
        path->ingressPort = "D110-2";
        path->egressIp = {10, 0, 0, 9};
        for (const char* hop : {"10.1.1.1", "10.2.0.3"}) {
            auto h = std::make_unique<wickmere::CHop>();
            h->hopIp = hop;
            path->hops.push_back(std::move(h));
        }
        path->explicitRouteEnabled = 1;
        Object().GetSetup().Paths().push_back(std::move(path));
        return *Object().GetSetup().Paths().back();
    }
    // Flow F1 made an MPLS IP flow with the labels.
    wickmere::CFlowData& MplsFlow(std::vector<int32_t> labels) {
        auto flow = std::make_unique<wickmere::CFlowData>("M1", kFlowMplsIp, 0, 1);
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        flow->labelCount = uint8_t(labels.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            flow->labels[i].label = labels[i];
            flow->labels[i].experimental = uint8_t(i + 1);
        }
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Flows().AddFlow(std::move(flow));
        return *Object().GetSetup().Flows().at(0);
    }
    // The set-up's check reserves the slots, then the load.
    bool Load() {
        int32_t error = 0;
        Object().ValidateSetup(&error, 0);
        EXPECT_EQ(error, 0);
        FlowSetupRecord record{};
        wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
        const bool built = Object().BuildEngineSetup(record, load, true);
        load.FreeRateLists(record.stepTables);
        return built;
    }
    static size_t Paths() { return RillwayApi::CMplsLSPRegistry::Instance().Count(); }
};

TEST_F(PathReceiverDownloadTest, TheLabelStackGoesOverLastLabelFirstWithOnePathAdded) {
    const auto emulator = Connect(wickmere_test::ChassisText(wickmere_test::kDeviceLine));
    AddPath("Core");
    wickmere::CFlowData& flow = MplsFlow({100, ~0, 200});
    ASSERT_TRUE(Load());
    const FlowMplsLabelStack& stack = *flow.GetMplsRecord();
    ASSERT_EQ(stack.labelCount, 3u);
    EXPECT_EQ(int32_t(stack.labels[0].label), 200);
    EXPECT_EQ(int32_t(stack.labels[1].label), -1);
    EXPECT_EQ(int32_t(stack.labels[2].label), 100);
    EXPECT_EQ(stack.labels[0].experimental, 3);
    EXPECT_EQ(stack.labels[2].experimental, 1);
    ASSERT_EQ(Paths(), 1u);
    const auto& path = **RillwayApi::CMplsLSPRegistry::Instance().begin();
    EXPECT_EQ(path.Name(), "Core");
    EXPECT_EQ(path.Hops().size(), 2u);
}

// A failure of an earlier load does not keep the path from the next one.
TEST_F(PathReceiverDownloadTest, APathThatFailedBeforeIsOfferedAgainInTheNextLoad) {
    const auto emulator = Connect(wickmere_test::ChassisText(wickmere_test::kDeviceLine));
    CLSPStore& path = AddPath("Core");
    path.addedToEngine = 1;
    path.engineLspReference = -505;
    wickmere::CFlowData& flow = MplsFlow({~0});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Paths(), 1u);
    EXPECT_EQ(int32_t(flow.GetMplsRecord()->labels[0].label), -1);
    EXPECT_EQ(path.engineLspReference, 0);
}

TEST_F(PathReceiverDownloadTest, ThePathRecordTakesThePathsFieldsAndTheDefaultPathTheFlowsPorts) {
    CLSPStore& path = AddPath("Dynamic LSP1");
    path.sessionFlags = 0x30;
    FlowLspRecord r{};
    const wickmere::CFlowData& flow = MplsFlow({~0});
    Object().FillLspRecord(path, flow, r);
    EXPECT_STREQ(r.ingressName, "D110-2");
    EXPECT_STREQ(r.pathName, "Dynamic LSP1");
    EXPECT_EQ(std::vector<int>(r.destination, r.destination + 4), (std::vector<int>{10, 0, 0, 9}));
    EXPECT_FLOAT_EQ(r.tokenBucketRate, 1000.0F);
    EXPECT_FLOAT_EQ(r.tokenBucketSize, 15000.0F);
    EXPECT_FLOAT_EQ(r.peakRate, 10000.0F);
    EXPECT_EQ(r.maxPacketSize, 255);
    EXPECT_EQ(r.setupPriority, 7);
    EXPECT_EQ(r.holdPriority, 7);
    EXPECT_EQ(r.sessionFlag, 0x30);
    EXPECT_EQ(r.optionFlag, 1);
    EXPECT_EQ(r.secondOptionFlag, 0);
    ASSERT_EQ(r.hopCount, 2);
    EXPECT_EQ(std::vector<int>(r.hops[1].address, r.hops[1].address + 4),
              (std::vector<int>{10, 2, 0, 3}));
    EXPECT_EQ(r.hops[1].prefixLength, 32);
    EXPECT_EQ(r.hops[1].kind, 1);
    path.explicitRouteEnabled = 0;
    Object().FillLspRecord(path, flow, r);
    EXPECT_EQ(r.hopCount, 0);

    // The default path runs from the flow's transmit port to its receiver, or to 0 without one.
    CLSPStore& own = *Object().GetSetup().Paths().emplace_back(wickmere::MakeDefaultLsp());
    Object().FillLspRecord(own, flow, r);
    EXPECT_EQ(r.ingressName, Object().GetSetup().AliasedPortName(0));
    EXPECT_EQ(std::vector<int>(r.destination, r.destination + 4), (std::vector<int>{10, 0, 0, 2}));
    Object().GetSetup().Flows().at(0)->rxPort = 7;
    Object().FillLspRecord(own, flow, r);
    EXPECT_EQ(std::vector<int>(r.destination, r.destination + 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(PathReceiverDownloadTest, ReceiversGoOverPerVlanWithoutInactivePortsAndNamesCut) {
    const auto emulator = Connect(wickmere_test::ChassisText(wickmere_test::kDeviceLine));
    Object().GetSetup().Ports().state[0] = 0; // not in use: never a receiver
    const std::string longName(90, 'x');
    Object().GetSetup().Ports().aliases[Object().GetSetup().GetPortDisplayName(1)] = longName;
    const auto addGroup = [&](const char* address, const std::vector<std::vector<int32_t>>& vlans) {
        auto group = std::make_unique<wickmere::CMulticastIPGroup>();
        group->SetAddress(address);
        group->SetPorts({0, 1});
        group->SetVlanLists(vlans);
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
    };
    addGroup("225.0.0.1", {{1, 10, 20}});
    addGroup("225.0.0.2", {});
    ASSERT_TRUE(Load());
    std::vector<std::tuple<uint32_t, std::string, uint16_t>> entries;
    for (const auto& [address, entry] :
         RillwayApi::FlowRegistry::Instance().MulticastRxInfoTable()) {
        entries.emplace_back(address, entry.portName, entry.vlanId);
    }
    const std::string cut = longName.substr(0, 79);
    EXPECT_EQ(entries,
              (std::vector<std::tuple<uint32_t, std::string, uint16_t>>{
                  {0xE1000001u, cut, 10}, {0xE1000001u, cut, 20}, {0xE1000002u, cut, 4096}}));
    EXPECT_TRUE(Object().IsMulticastReceiver(0));
    EXPECT_TRUE(Object().IsMulticastReceiver(1));
    EXPECT_FALSE(Object().IsMulticastReceiver(5));
}

} // namespace
