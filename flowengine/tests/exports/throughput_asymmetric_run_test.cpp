// The asymmetric throughput test through the exports on the emulated flow-test chassis: two ports
// of the Gigaloft card in slot 2 wired through a device that passes a different share of the
// port's full frame rate each way, one flow and one group per direction, and each direction's
// own load search.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/throughput_test_rows.h"
#include "flowtests/asym_thruput_test.h"
#include "ports/port_base.h"
#include "results/report_database.h"
#include "testcore/flow_registry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class AsymRunFixture : public run_test::DeviceRunTest {
protected:
    // The flow-test chassis with the slot-2 device passing those percents P1 to P2 and back.
    void StartWithDevice(double upstream, double downstream) {
        StartWithDeviceLine("dut 0 2 2  0 2 3  capacity-percent-ab " + std::to_string(upstream) +
                                " capacity-percent-ba " + std::to_string(downstream) +
                                " latency-us 40",
                            "asym_run");
        FillCommon(record.common, kFlowTestAsymmetricThroughput);
        for (int i = 0; i < 2; ++i) {
            LoadSearchRecord& search = directions[i].search;
            std::snprintf(search.name, sizeof search.name, "%s", kGroupNames[i]);
            search.algorithm = kSearchBinary;
            search.unit = kLoadUnitPercent;
            search.startLoad = 10.0;
            search.maxLoad = 100.0;
            search.minLoad = 1.0;
            search.loadStep = 10.0;
            search.resolution = 1.0;
            search.backOff = 0.5F;
            const uint16_t method = kAsymOwnGroupLoss;
            std::memcpy(search.componentData, &method, sizeof method);
            directions[i].lossGroups = kGroupNames[i];
        }
        record.asymmetric.directionCount = kAsymDirectionCount;
        record.asymmetric.directions = directions;
    }
    // P1 and P2, a flow each way, a group per flow (with the background ports P3 and P4 and
    // their flow outside both groups when asked for); then the set-up and the run.
    int32_t Run(bool withBackground = false) {
        FillPorts(2, kGigaloftSlot);
        for (auto& port : ports) {
            port.speed = kSpeed1Gb;
        }
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        if (withBackground) {
            AddBackgroundPorts();
        }
        flow.record.automationMode = 1;
        back.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        EXPECT_EQ(FlowAddFlow(&back.record), 1);
        if (withBackground) {
            background.record.automationMode = 1;
            EXPECT_EQ(FlowAddFlow(&background.record), 1);
        }
        for (int i = 0; i < 2; ++i) {
            FlowGroupRecord group{};
            std::snprintf(group.groupName, sizeof group.groupName, "%s", kGroupNames[i]);
            group.flowNameCount = 1;
            group.flowNames = &kFlowNames[i];
            EXPECT_EQ(FlowAddGroup(&group), 1);
        }
        if (FlowAddSetup(&record.common) != 1) {
            return -1;
        }
        return FlowRunTest();
    }
    CAsymThruputTest& Test() const { return dynamic_cast<CAsymThruputTest&>(*CurrentTest()); }
    // P3 and P4: the card's ports 0 and 1, wired to each other, at 10.0.0.3 and 10.0.0.4.
    void AddBackgroundPorts() {
        for (int i = 0; i < 2; ++i) {
            extra[i] = ports[i];
            const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(i + 3)};
            extraNetworks[i] = networks[i];
            std::memcpy(extraNetworks[i].address, address, 4);
            std::memcpy(extra[i].ipAddress, address, 4);
            extra[i].ipv4Networks = &extraNetworks[i];
            extra[i].port = static_cast<uint32_t>(i);
            std::snprintf(extra[i].portName, sizeof extra[i].portName, "P%d", i + 3);
            EXPECT_EQ(FlowAddPort(&extra[i]), 1);
        }
    }

    static constexpr char kGroupNames[2][kAsymGroupNameSize] = {"UP", "DOWN"};
    static constexpr char kFlowNames[2][kFlowGroupNameSize] = {"F1", "F2"};
    ip_flow_test::IpFlowRecord back{"F2", "P2", "P1", ip_flow_test::Ip(10, 0, 0, 1), 0};
    ip_flow_test::IpFlowRecord background{"F3", "P3", "P4", ip_flow_test::Ip(10, 0, 0, 4), 0};
    FlowPortRecord extra[2]{};
    FlowIPv4NetworkEntry extraNetworks[2]{};
    AsymDirectionBlock directions[2]{};
    FlowAsymThroughputSetupRecord record{};
};

// Each direction's search by each algorithm finds the device's capacity that way within its
// resolution; the two searches move their loads independently.
class AsymAlgorithmRun : public AsymRunFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(AsymAlgorithmRun, EachDirectionFindsItsOwnCapacity) {
    const double capacity[2] = {50.0, 30.0};
    const int32_t algorithm = GetParam();
    {
        StartWithDevice(capacity[0], capacity[1]);
        for (auto& direction : directions) {
            direction.search.algorithm = algorithm;
        }
        ASSERT_EQ(Run(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
        const auto& found = Test().Directions();
        ASSERT_EQ(found.size(), 2U);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(kGroupNames[i]);
            EXPECT_TRUE(found[i]->done);
            // A step search ends at its last passing step, so its precision is its step; the
            // device's capacity sits on a step, which the load a hair over it does not pass.
            const double precision =
                algorithm == kSearchStep ? found[i]->search.loadStep : found[i]->search.resolution;
            EXPECT_LE(std::fabs(found[i]->found - capacity[i]), precision);
            EXPECT_EQ(found[i]->trialLoads.front(), 10.0);
        }
        EXPECT_NE(found[0]->trialLoads, found[1]->trialLoads);
        // The stray rows posted after a trial follow the block's other rows.
        const auto* database =
            dynamic_cast<const CReportDatabase<tagThroughputResult>*>(Test().ReportDatabase());
        ASSERT_NE(database, nullptr);
        ASSERT_NE(database->Rows(), nullptr);
        EXPECT_EQ(Test().GetStrayRecords(),
                  database->Rows() + (database->mTotalRows - database->mMulticastRows));
    }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, AsymAlgorithmRun,
                         ::testing::Values(kSearchBinary, kSearchStep, kSearchCombo));

TEST_F(AsymRunFixture, AnUnknownAlgorithmIsRefusedByTheDirectionsName) {
    StartWithDevice(50.0, 30.0);
    directions[1].search.algorithm = 4;
    Run();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().text, "DOWN has invalid search mode 4.");
}

TEST_F(AsymRunFixture, AnUnknownGroupIsRefused) {
    StartWithDevice(50.0, 30.0);
    std::snprintf(directions[1].search.name, sizeof directions[1].search.name, "NOPE");
    Run();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().text, "Group NOPE is not defined.");
}

// A direction without a search (method 0, its range its start load) keeps its load while the
// other searches.
TEST_F(AsymRunFixture, AFixedDirectionKeepsItsLoad) {
    StartWithDevice(50.0, 30.0);
    LoadSearchRecord& fixed = directions[0].search;
    fixed.startLoad = fixed.maxLoad = fixed.minLoad = 20.0;
    const uint16_t method = kAsymFixedLoad;
    std::memcpy(fixed.componentData, &method, sizeof method);
    directions[0].lossGroups = nullptr;
    ASSERT_EQ(Run(), 1);
    const auto& found = Test().Directions();
    ASSERT_EQ(found.size(), 2U);
    EXPECT_GT(found[1]->trialLoads.size(), 2U);
    EXPECT_EQ(found[0]->trialLoads, std::vector<double>(found[1]->trialLoads.size(), 20.0));
    EXPECT_LE(std::fabs(found[1]->found - 30.0), found[1]->search.resolution);
}

// A port that sends outside both directions' groups carries the background load through every
// trial, while the directions search.
TEST_F(AsymRunFixture, PortsOutsideBothDirectionsCarryTheBackgroundLoad) {
    StartWithDevice(50.0, 30.0);
    record.asymmetric.backgroundLoad = 25.0;
    ASSERT_EQ(Run(true), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_EQ(Test().BackgroundLoad(), 25.0);
    const RW_CPort* sender = FindPortByName("P3");
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->Load(), 25.0) << "not the port's own start load of 10";
    const auto& found = Test().Directions();
    ASSERT_EQ(found.size(), 2U);
    EXPECT_LE(std::fabs(found[0]->found - 50.0), found[0]->search.resolution);
    EXPECT_LE(std::fabs(found[1]->found - 30.0), found[1]->search.resolution);
}

// In continuous mode the directions search as before, but no trial posts its rows.
TEST_F(AsymRunFixture, AContinuousRunPostsNoTrialResults) {
    StartWithDevice(50.0, 30.0);
    record.common.continuousMode = 1;
    ASSERT_EQ(Run(), 1);
    const auto& found = Test().Directions();
    ASSERT_EQ(found.size(), 2U);
    EXPECT_TRUE(found[0]->done && found[1]->done);
    for (const auto& status : statuses) {
        EXPECT_NE(status.code, kStatusIteration) << status.text;
    }
}

// Method 2 watches both groups: the downstream search fails wherever the fixed upstream load
// loses frames, though its own group would pass.
TEST_F(AsymRunFixture, BothGroupsMethodFailsOnTheOtherDirectionsLoss) {
    StartWithDevice(50.0, 30.0);
    LoadSearchRecord& fixed = directions[0].search;
    fixed.startLoad = fixed.maxLoad = fixed.minLoad = 60.0;
    const uint16_t none = kAsymFixedLoad;
    std::memcpy(fixed.componentData, &none, sizeof none);
    directions[0].lossGroups = nullptr;
    const uint16_t both = kAsymBothGroupsLoss;
    std::memcpy(directions[1].search.componentData, &both, sizeof both);
    char watched[2 * kAsymGroupNameSize]{};
    std::memcpy(watched, kGroupNames, sizeof watched);
    directions[1].lossGroups = watched;
    ASSERT_EQ(Run(), 1);
    const auto& found = Test().Directions();
    ASSERT_EQ(found.size(), 2U);
    EXPECT_LT(found[1]->found, 0.0) << "no load passed";
    EXPECT_LE(found[1]->trialLoads.back(), found[1]->search.minLoad + found[1]->search.resolution);
}

} // namespace
