// The throughput runner against the emulated flow-test chassis in virtual time: the binary search
// through a device that forwards a share of the line rate, the improved mark of each trial, and
// the asymmetric test's group checks and fixed-load direction.
#include "recording_host.h"
#include "records_fixture.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "groups/group_data.h"
#include "ibenchkit/throughput_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using wickmere::CFlowData;
using wickmere::CGroupData;

constexpr int32_t kDelta110 = 40;
constexpr int32_t kSpeed100Mb = 8;
constexpr int16_t kThroughput = 5;
constexpr const char* kDeviceLine = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";

std::string ChassisText(const std::string& device) {
    std::string text = tbx_examples::FileText(FLOWTEST_CHASSIS);
    const size_t at = text.find(kDeviceLine);
    if (at != std::string::npos) {
        text.replace(at, std::strlen(kDeviceLine), device);
    }
    return text;
}

// Ports 2 and 3 of the Delta-110 in slot 0 through the device; flow F1 (2 → 3) in group Up,
// F2 (3 → 2) in group Down; 64-byte frames, trials of 2 s.
class ThroughputRunTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AddEthernetPort("D110-2", 2, 1);
        AddEthernetPort("D110-3", 3, 2);
        AddFlow("F1", 0, 1);
        AddGroup("Up", 0);
        Object().m_params.duration = 2;
        Object().m_fastMode = 0;
        auto& t = Object().m_perTest.throughput;
        t.testType = 0;
        t.searchMode = 1;
        auto& s = t.search[0];
        s.startRate = 50;
        s.maxRate = 100;
        s.minRate = 0;
        s.resolution = 1;
        s.backoffScale = 0.5F;
        s.acceptableLoss = 0;
        s.asymMethod = 1;
        t.search[1] = s;
        wickmere_test::BindHost(Object(), host_, hostPorts_);
    }

    void AddEthernetPort(const char* name, int32_t number, uint8_t lastOctet) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nPort = number;
        vanta->nCardModel = kDelta110;
        vanta->nPortIndex = int32_t(Object().m_ports.size());
        auto port = std::make_unique<wickmere::CPortData>(kDelta110);
        FlowPortRecord& r = port->engine;
        std::snprintf(r.portName, sizeof r.portName, "%s", name);
        r.port = uint32_t(number);
        r.speed = kSpeed100Mb;
        r.loadMode = -1;
        FlowIPv4NetworkEntry e{};
        const uint8_t address[4] = {10, 0, 0, lastOctet};
        const uint8_t mask[4] = {255, 0, 0, 0};
        const uint8_t gateway[4] = {10, 0, 0, 254};
        std::memcpy(e.address, address, 4);
        std::memcpy(e.mask, mask, 4);
        std::memcpy(e.gateway, gateway, 4);
        e.network[0] = 10;
        const auto vlans = port->ipv4Networks.VlanIds(0);
        port->ipv4Networks.Clear();
        port->ipv4Networks.Append(e, vlans);
        std::memcpy(r.ipAddress, address, 4);
        Object().m_ports.push_back(vanta.get());
        Object().m_portEntries.push_back(std::move(port));
        Object().m_portState.push_back(1);
        vantas_.push_back(std::move(vanta));
    }
    void AddFlow(const char* name, int32_t tx, int32_t rx) {
        auto flow = std::make_unique<CFlowData>(name, kFlowIp, tx, rx);
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        Object().m_flows.AddFlow(std::move(flow));
    }
    void AddGroup(const char* name, int32_t flow) {
        auto group = std::make_unique<CGroupData>(name);
        group->AddFlow(flow, true);
        Object().m_groups.push_back(std::move(group));
    }

    // The emulator of the chassis text, linked, the host's port records under its controller.
    std::unique_ptr<tbx_examples::VirtualFlowChassis> Connect(const std::string& chassis) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(chassis, error);
        EXPECT_TRUE(config) << error;
        auto emulator = std::make_unique<tbx_examples::VirtualFlowChassis>(*config);
        EXPECT_TRUE(emulator->Start(error)) << error;
        EXPECT_EQ(BKSocketLink("127.0.0.1", emulator->Emulator().Port(), 0), 1);
        EXPECT_GE(BKSetPortMappingMode(1), 0);
        for (auto& vanta : vantas_) {
            vanta->nController = QVGetController();
        }
        return emulator;
    }
    // Prepares and runs the throughput test on the emulator of the chassis text; the prepare's
    // error flag.
    int32_t PrepareAndRun(const std::string& chassis) {
        const auto emulator = Connect(chassis);
        int32_t failed = 0;
        Object().PrepareForRun(kThroughput, &failed);
        if (failed == 0) {
            Object().Run(kThroughput);
        }
        return failed;
    }

    std::vector<std::vector<const ibenchkit::ThroughputResult*>> Blocks() const {
        std::vector<std::vector<const ibenchkit::ThroughputResult*>> out;
        for (const auto& block : host_.blocks) {
            if (block->kind == int32_t(ibenchkit::ResultKind::Results)) {
                auto& rows = out.emplace_back();
                for (void* row : block->rows) {
                    rows.push_back(static_cast<const ibenchkit::ThroughputResult*>(row));
                }
            }
        }
        return out;
    }
    void TearDown() override {
        for (auto& block : host_.blocks) {
            for (void* row : block->rows) {
                delete static_cast<ibenchkit::ThroughputResult*>(row);
            }
            block->rows.clear();
        }
        RecordsTest::TearDown();
    }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
};

TEST_F(ThroughputRunTest, BinarySearchFindsTheDevicesShareAndMarksEachImprovedTrial) {
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(int32_t(kThroughput), 0));
    const auto blocks = Blocks();
    const double loads[] = {50, 75, 62.5, 56.25, 59.375, 60.9375, 61.71875};
    const int32_t improved[] = {1, 0, 0, 1, 1, 1, 1};
    ASSERT_EQ(blocks.size(), std::size(loads));
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& rows = blocks[i];
        ASSERT_EQ(rows.size(), 3u);
        const char* names[] = {"Total", "Up", "F1"};
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_NE(rows[r], nullptr);
            EXPECT_EQ(rows[r]->name, names[r]);
            EXPECT_EQ(rows[r]->type, int32_t(r));
            EXPECT_EQ(rows[r]->iteration, int32_t(i + 1));
            EXPECT_EQ(rows[r]->reserved2, improved[i]);
        }
        EXPECT_EQ(rows[2]->frameSize, 64);
        EXPECT_DOUBLE_EQ(rows[0]->load, loads[i] * ibenchkit::kThroughputLoadSteps);
        EXPECT_DOUBLE_EQ(rows[2]->throughput, -1.0);
        EXPECT_EQ(rows[0]->txFrames, rows[2]->txFrames);
        EXPECT_EQ(rows[0]->lostFrames, rows[0]->txFrames - rows[0]->rxFrames);
        EXPECT_EQ(rows[0]->lostFrames == 0, improved[i] == 1);
    }
}

// The lost share is judged in floating point: 0.8 % is above an acceptable 0.5 %.
TEST_F(ThroughputRunTest, ALossBelowOnePercentIsStillAboveAHalfPercentLimit) {
    Object().m_perTest.throughput.search[0].acceptableLoss = 0.5;
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    const auto blocks = Blocks();
    ASSERT_GE(blocks.size(), 3u);
    ASSERT_FALSE(blocks[2].empty());
    EXPECT_DOUBLE_EQ(blocks[2][0]->load, 62.5 * ibenchkit::kThroughputLoadSteps);
    EXPECT_EQ(blocks[2][0]->reserved2, 0);
}

TEST_F(ThroughputRunTest, AsymmetricGroupNamesAreCheckedBeforeAnySlotIsTaken) {
    struct Case {
        const char* up;
        const char* down;
        const char* text;
    };
    const Case cases[] = {
        {"Up", "Up", "Cannot run Asymmetric Throughput Test with duplicate group names"},
        {"Up", "", "Cannot run Asymmetric Throughput Test with invalid group name(s)"},
        {"", "Down", "Cannot run Asymmetric Throughput Test with invalid group name(s)"},
    };
    auto& t = Object().m_perTest.throughput;
    t.testType = 1;
    const auto emulator = Connect(ChassisText(kDeviceLine));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host_.boxes.clear();
        t.upstreamGroup = c.up;
        t.downstreamGroup = c.down;
        int32_t failed = 0;
        Object().PrepareForRun(kThroughput, &failed);
        EXPECT_EQ(failed, 1);
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.front(), std::make_pair(std::string(c.text), 48));
        EXPECT_TRUE(Object().m_reservedSlots.empty());
    }
}

// The upstream direction at a fixed load keeps its flow at the start rate in every trial while
// the downstream one searches from 50 %.
TEST_F(ThroughputRunTest, AsymmetricFixedDirectionStaysAtItsStartRate) {
    AddFlow("F2", 1, 0);
    AddGroup("Down", 1);
    auto& t = Object().m_perTest.throughput;
    t.testType = 1;
    t.upstreamGroup = "Up";
    t.downstreamGroup = "Down";
    t.search[0].asymMethod = 0;
    t.search[0].startRate = 30;
    t.search[1].minRate = 1; // the engine refuses a minimum of 0 in a direction
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    const auto blocks = Blocks();
    ASSERT_GT(blocks.size(), 2u);
    ASSERT_EQ(blocks[1].size(), 5u);
    EXPECT_DOUBLE_EQ(blocks[1][4]->load, 75 * ibenchkit::kThroughputLoadSteps);
    for (const auto& rows : blocks) {
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_NE(rows[1], nullptr);
        EXPECT_EQ(rows[1]->name, "Up");
        ASSERT_NE(rows[3], nullptr);
        EXPECT_EQ(rows[3]->name, "F1");
        EXPECT_DOUBLE_EQ(rows[3]->load, 30 * ibenchkit::kThroughputLoadSteps);
    }
}

} // namespace
