// The QoS tracker made by the factory and run through the exports on the emulated flow-test
// chassis: two ports of the Gigaloft card in slot 2 wired back to back, three IPv4 flows whose
// type of service carries the precedences 0, 5 and 7, and the per-key results the run gives.
#include "device_run_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/qos_tracker_setup.h"
#include "flowtests/qos_tracker.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kQosTablesPosted = 15;
constexpr int32_t kIterationPosted = 1;
constexpr int32_t kStrayStreamsPosted = 6;

class QosTrackerRun : public run_test::DeviceRunTest {
protected:
    void SetUp() override {
        StartWithDeviceLine(kDeviceLine, "qos_tracker_run");
        current_ = this;
        SetStatusCallback(Keep);
        FillCommon(record.common, kFlowTestQosTracker);
        record.common.AlternateKeyHash = 1; // the cards report each stream's own small id
        record.common.offeredLoad = 1;      // a fixed-time run: the emulated ports really send
        std::snprintf(record.common.packetRateReportName, sizeof record.common.packetRateReportName,
                      "rates.txt");
        record.tracker.trackingMode = kQosPrecedenceMode;
        record.tracker.trafficType = 1; // IPv4
    }
    void TearDown() override {
        DeviceRunTest::TearDown();
        current_ = nullptr;
    }
    // P1 sends one flow per type of service to the receiver (P2, or P3 on the slot's third
    // port, which the wire does not reach); then the run.
    void Run(const std::vector<uint8_t>& typesOfService, const char* receiver = "P2") {
        FillPorts(0, kGigaloftSlot);
        for (auto& port : ports) {
            port.speed = kSpeed1Gb;
        }
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        FlowPortRecord third{};
        FlowIPv4NetworkEntry thirdNetwork{};
        FillThirdPort(third, thirdNetwork, 2);
        ASSERT_EQ(FlowAddPort(&third), 1);
        flows.reserve(typesOfService.size()); // each record points into itself
        for (size_t i = 0; i < typesOfService.size(); ++i) {
            auto& f = flows.emplace_back(("F" + std::to_string(i + 1)).c_str(), "P1", receiver,
                                         ip_flow_test::Ip(10, 0, 0, 2), 0);
            f.record.automationMode = 1;
            f.record.protocol.ethernetIPv4.typeOfService = typesOfService[i];
        }
        for (auto& f : flows) {
            f.record.rxPortNames = f.rxNames;
            ASSERT_EQ(FlowAddFlow(&f.record), 1);
        }
        // Three flows form a group.
        char names[3][kFlowGroupNameSize] = {"F1", "F2", "F3"};
        FlowGroupRecord group{};
        std::snprintf(group.groupName, sizeof group.groupName, "G1");
        group.flowNameCount = 3;
        group.flowNames = names;
        if (flows.size() == 3) {
            ASSERT_EQ(FlowAddGroup(&group), 1);
        }
        ASSERT_EQ(FlowAddSetup(&record.common), 1);
        // The emulated cards read a custom id of 0 as none: the run's ids start at 1.
        CurrentTest()->SetStreamIdCounter(1);
        ASSERT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    // The keys and their received and transmitted frames of a posted table.
    static std::map<uint32_t, std::pair<uint64_t, uint64_t>> Keys(const QosPortKeyEntry& entry) {
        std::map<uint32_t, std::pair<uint64_t, uint64_t>> keys;
        for (uint32_t k = 0; k < entry.keyCount; ++k) {
            keys[entry.keys[k]] = {entry.received[k], entry.transmitted[k]};
        }
        return keys;
    }
    // The posted tables, and the key the receiving port was given, read while the run holds it.
    static int32_t Keep(FlowStatusRecord* status, void* attachment) {
        if (status->code == kQosTablesPosted && attachment != nullptr) {
            const auto* entries = static_cast<const QosPortKeyEntry*>(attachment);
            current_->tables.assign(entries, entries + status->number4);
            HTGetStructure(BK_ALTERNATE_KEY_CONFIG_INFO, 0, 0, 0, &current_->key,
                           sizeof current_->key, 0, kGigaloftSlot, 1);
        }
        if (status->code == kStrayStreamsPosted && attachment != nullptr) {
            const auto* entries = static_cast<const RoguePortEntry*>(attachment);
            for (int32_t i = 0; i < status->number4; ++i) {
                if (std::string(entries[i].portName) == "P2" && entries[i].rowCount == 1) {
                    std::memcpy(&current_->strayRow, entries[i].firstRow,
                                sizeof current_->strayRow);
                }
            }
        }
        if (status->code == kIterationPosted && attachment != nullptr) {
            current_->rows = static_cast<const tagQoSTrackerResult*>(attachment);
            current_->rowCount = static_cast<uint32_t>(status->number4);
        }
        return 1;
    }

    static inline QosTrackerRun* current_ = nullptr;
    FlowQosTrackerSetupRecord record{};
    std::vector<ip_flow_test::IpFlowRecord> flows;
    std::vector<QosPortKeyEntry> tables;
    BKAlternateKeyConfig key{};
    const tagQoSTrackerResult* rows = nullptr;
    uint32_t rowCount = 0;
    tagQoSTrackerRogueStreamResult strayRow{};
};

TEST_F(QosTrackerRun, PrecedencesZeroFiveAndSevenAreCountedPerKey) {
    Run({0x00, 0xA0, 0xE0});
    // IP precedence on IPv4: the second byte of the IPv4 header under its three top bits.
    EXPECT_EQ(key.ulMode, 7u);
    EXPECT_EQ(key.ulOffset, 15u);
    EXPECT_EQ(key.ulMask, 0xE000u);

    // Entry 0 (all ports), then the receiving P2 as collected, then P1, which only transmits.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_STREQ(tables[0].portName, "Totals (All Ports)");
    EXPECT_STREQ(tables[1].portName, "P2");
    EXPECT_STREQ(tables[2].portName, "P1");
    const auto all = Keys(tables[0]);
    ASSERT_EQ(all.size(), 3u);
    for (const uint32_t k : {0u, 5u, 7u}) {
        ASSERT_TRUE(all.contains(k)) << k;
        EXPECT_GT(all.at(k).second, 1000u);
        EXPECT_EQ(all.at(k).first, all.at(k).second) << k; // wired back to back: nothing lost
    }
    // P2 receives every frame and sends none; P1 sends every frame.
    EXPECT_EQ(tables[1].receivedTotal, tables[0].receivedTotal);
    EXPECT_EQ(tables[1].transmittedTotal, 0u);
    for (const auto& [k, counts] : Keys(tables[1])) {
        EXPECT_EQ(counts.first, all.at(k).first) << k;
    }
    EXPECT_EQ(tables[2].receivedTotal, 0u);
    EXPECT_EQ(tables[2].transmittedTotal, tables[0].transmittedTotal);
    EXPECT_DOUBLE_EQ(tables[0].receivedShare[0] + tables[0].receivedShare[1] +
                         tables[0].receivedShare[2],
                     100.0);

    // Each flow's row holds its own key only, received as sent.
    ASSERT_NE(rows, nullptr);
    std::map<std::string, uint32_t> keyOfFlow;
    for (uint32_t r = 0; r < rowCount; ++r) {
        const tagQoSTrackerResult& row = rows[r];
        if (row.mKeyCount == 1 && std::string(row.mName).starts_with("F")) {
            keyOfFlow[row.mName] = row.mKeys[0];
            EXPECT_EQ(row.mRxFrames[0], row.mTxFrames[0]);
            EXPECT_EQ(row.mDelta[0], 0);
            EXPECT_EQ(row.mKeyed, 1);
        }
    }
    EXPECT_EQ(keyOfFlow, (std::map<std::string, uint32_t>{{"F1", 0}, {"F2", 5}, {"F3", 7}}));
    // The group's row holds all three keys, each with its flow's frames and bit rate.
    const tagQoSTrackerResult* group = nullptr;
    for (uint32_t r = 0; r < rowCount; ++r) {
        group = std::string(rows[r].mName) == "G1" ? &rows[r] : group;
    }
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->mKeyCount, 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(group->mRxFrames[k], group->mTxFrames[k]);
        EXPECT_GT(group->mTxBitRate[k], 0.0);
        EXPECT_NEAR(group->mTxShare[k], 100.0 / 3, 0.01);
    }

    // The per-port key report lists every port's keys under its title.
    std::ifstream file(directory / "Port-report.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(report.find(" Summary of All Ports ,"), std::string::npos);
    EXPECT_NE(report.find(" Port Name - P2 H/S/P (0/2/1),"), std::string::npos) << report;
    EXPECT_NE(report.find("\n5 "), std::string::npos) << report;
    EXPECT_NE(report.find("Sub-Total : "), std::string::npos);
}

// F1 is meant for P3, but the wire takes it to P2, which expects no flow: P2 keeps a stray row
// with F1's key, and P3, without records, gets no table while the totals are still built.
TEST_F(QosTrackerRun, AStreamAtAPortThatExpectsNoFlowBecomesAStrayRowWithItsKey) {
    Run({0xA0}, "P3");
    EXPECT_STREQ(strayRow.flowName, "F1");
    EXPECT_STREQ(strayRow.txPortName, "P1");
    EXPECT_EQ(strayRow.key, 5u);
    EXPECT_EQ(strayRow.streamIndex, 1u);
    EXPECT_GT(strayRow.rxFrames, 1000u);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_STREQ(tables[0].portName, "Totals (All Ports)");
    EXPECT_STREQ(tables[1].portName, "P1");
    EXPECT_EQ(tables[0].receivedTotal, 0u);
    EXPECT_GT(tables[0].transmittedTotal, 1000u);
}

} // namespace
