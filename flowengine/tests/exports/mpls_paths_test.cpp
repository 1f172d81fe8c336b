// Label-switched paths from their records to the card: the registry and the ids that flows give
// the paths, and a port on the emulated label-capable card that starts the label-switching
// daemon, creates its domain and a path, and learns the path's label from the daemon's peer.
#include "port_emulator_fixture.h"
#include "port_test_support.h"

#include "model/mpls_objects.h"
#include "pretest/mpls_path.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using RillwayApi::AddMplsLsp;
using RillwayApi::CMplsLSP;
using RillwayApi::CMplsLSPRegistry;

constexpr int32_t kLabelCapableCard = 47;
constexpr uint32_t kLabelCapableSlot = 2; // the Delta-400A
constexpr uint8_t kEstablished = 4;

FlowLspRecord PathRecord(const char* ingress, const char* name) {
    FlowLspRecord record{};
    std::snprintf(record.ingressName, sizeof record.ingressName, "%s", ingress);
    std::snprintf(record.pathName, sizeof record.pathName, "%s", name);
    const uint8_t destination[4] = {10, 1, 0, 1};
    std::memcpy(record.destination, destination, 4);
    record.optionFlag = 1;
    record.tokenBucketRate = 1000;
    record.tokenBucketSize = 15000;
    record.peakRate = 10000;
    record.trafficSpec = 1;
    record.maxPacketSize = 255;
    record.setupPriority = 7;
    record.holdPriority = 7;
    record.sessionFlag = 48;
    return record;
}

class MplsRegistryTest : public core_test::EngineCoreTest {
protected:
    void TearDown() override {
        CMplsLSPRegistry::Instance().Clear();
        EngineCoreTest::TearDown();
    }
    static std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (const auto& path : CMplsLSPRegistry::Instance()) {
            ids.push_back(path->Id());
        }
        return ids;
    }
};

// The paths handed over before a flow take its negative labels as ids, in entry order; fixed
// labels name no path, and the paths of the next flow take that flow's labels.
TEST_F(MplsRegistryTest, ThePathsBeforeAFlowTakeItsDynamicLabelsInOrder) {
    auto& registry = CMplsLSPRegistry::Instance();
    for (const char* name : {"lsp1", "lsp2"}) {
        const FlowLspRecord record = PathRecord("N1", name);
        ASSERT_EQ(AddMplsLsp(&record), 1);
    }
    registry.BindIds({200, -1, 100, -2});
    const FlowLspRecord third = PathRecord("N2", "lsp3");
    ASSERT_EQ(AddMplsLsp(&third), 1);
    registry.BindIds({-1});
    ASSERT_EQ(Ids(), (std::vector<int32_t>{-1, -2, -1}));
    auto it = registry.begin();
    EXPECT_EQ((*it)->Name(), "lsp1");
    EXPECT_EQ((*it)->TxPortName(), "N1");
    EXPECT_EQ((*(it + 2))->TxPortName(), "N2");

    // A path that no label names keeps id 0.
    const FlowLspRecord spare = PathRecord("N1", "spare");
    ASSERT_EQ(AddMplsLsp(&spare), 1);
    registry.BindIds({300});
    EXPECT_EQ(Ids().back(), 0);
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0U);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MplsRegistryTest, RecordsWithoutIngressOrWithTooManyHopsAreRefused) {
    struct Case {
        const char* ingress;
        int32_t hops;
        const char* text;
    };
    const Case cases[] = {
        {"", 0, "LSP has no ingress port"},
        {"N1", 41, "LSP explicit route hop count 41 is out of range"},
        {"N1", -1, "LSP explicit route hop count -1 is out of range"},
    };
    for (const Case& c : cases) {
        errors.clear();
        FlowLspRecord record = PathRecord(c.ingress, "bad");
        record.hopCount = c.hops;
        EXPECT_EQ(AddMplsLsp(&record), 0) << c.text;
        ASSERT_EQ(errors.size(), 1U) << c.text;
        EXPECT_EQ(errors[0].text, c.text);
        EXPECT_EQ(errors[0].code, -501);
    }
    EXPECT_EQ(CMplsLSPRegistry::Instance().Count(), 0U);
    // A name that fills its field without a terminator is cut at the field.
    FlowLspRecord full = PathRecord("N1", "x");
    std::memset(full.ingressName, 'A', sizeof full.ingressName);
    ASSERT_EQ(AddMplsLsp(&full), 1);
    EXPECT_EQ((*CMplsLSPRegistry::Instance().begin())->TxPortName(), std::string(50, 'A'));
}

class LabelPort : public port_test::TestPort {
public:
    using RW_CPort::mCardType;
    using RW_CPort::mMplsSettings;
    using RW_CPort::mName;
};

class MplsCardPathTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        emulator->Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
        port.mCardType = kLabelCapableCard;
        port.mName = "N1";
        port.SetPlace(0, kLabelCapableSlot, 0);
        port.mMplsSettings.rsvpTeEnable = 1;
        port.mMplsSettings.ipAddress = {10, 0, 0, 1};
        port.mMplsSettings.peerAddress = {10, 0, 0, 2};
        port.mMplsSettings.firstNetworkMask = {255, 255, 255, 0};
        port.mMplsSettings.value1 = 1000;
        port.mMplsSettings.value2 = 100;
        port.mMplsSettings.value3 = 30000;
    }
    void TearDown() override {
        port.TearDownMpls();
        PortEmulatorTest::TearDown();
    }
    // Polls the card until no path is being set up; the daemon signals with its peer between
    // the polls. The number of paths still pending at the end.
    int32_t PendingAfterPolls() {
        int32_t pending = -1;
        for (int i = 0; i < 20000 && pending != 0; ++i) {
            pending = port.CheckMplsComplete();
        }
        return pending;
    }
    LabelPort port;
};

TEST_F(MplsCardPathTest, ThePortStartsTheDaemonAndLearnsThePathsLabel) {
    FlowLspRecord record = PathRecord("N1", "lsp1");
    record.secondOptionFlag = 1; // with an attribute object
    record.hopCount = 1;
    const uint8_t hop[4] = {10, 0, 0, 2};
    std::memcpy(record.hops[0].address, hop, 4);
    record.hops[0].prefixLength = 32;
    record.hops[0].kind = 1;
    CMplsLSP path(record, 1);
    path.BindId(-1);
    port.AddLsp(&path);

    ASSERT_GE(port.CreateMplsInterface(), 0);
    EXPECT_EQ(emulator->Tbx50().CardProcesses().Processes(0, kLabelCapableSlot).size(), 1U);
    port.CreateLsps();
    port.StartMpls();
    ASSERT_EQ(PendingAfterPolls(), 0);
    port.ReadMplsLabels();
    port.UpdateLspLabels();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    EXPECT_EQ(port.MplsInterface()->LspCount(), 1U);
    EXPECT_EQ(path.Label(), 16);
    EXPECT_EQ(path.Status(), kEstablished);
    EXPECT_EQ(port.FindLspLabel(-1), 16);
    EXPECT_EQ(port.FindLspLabel(-2), -1);

    // Tearing down stops the daemon on the card.
    EXPECT_GE(port.TearDownMpls(), 0);
    EXPECT_TRUE(emulator->Tbx50().CardProcesses().Processes(0, kLabelCapableSlot).empty());
}

} // namespace
