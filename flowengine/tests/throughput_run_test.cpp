// The throughput test through the exports on the emulated flow-test chassis: two ports of the
// Gigaloft card in slot 2 wired through a device that passes at most a percent of the port's
// full frame rate, the search modes against it, and the report's throughput lines.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowtests/throughput_test.h"
#include "model/flow_registry.h"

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

constexpr uint32_t kGigaloftSlot = 2;
constexpr char kDeviceLine[] =
    "dut 0 2 2  0 2 3  capacity 100000 latency-us 40 jitter-us 4 buffer 64";

class ThroughputRunFixture : public run_test::TwoPortRunTest {
protected:
    // Each test starts the emulator with its own device (StartWithDevice).
    void SetUp() override {}
    // The flow-test chassis with the slot-2 device passing that percent of the full rate.
    void StartWithDevice(double percent) {
        std::ifstream file(FLOWTEST_CHASSIS);
        std::stringstream text;
        text << file.rdbuf();
        std::string chassis = text.str();
        const size_t at = chassis.find(kDeviceLine);
        ASSERT_NE(at, std::string::npos);
        chassis.replace(at, std::strlen(kDeviceLine),
                        "dut 0 2 2  0 2 3  capacity-percent " + std::to_string(percent) +
                            " latency-us 40");
        chassisPath = std::filesystem::temp_directory_path() /
                      ("throughput_run_" + std::to_string(::getpid()) + ".chassis");
        std::ofstream(chassisPath) << chassis;
        chassisFile = chassisPath.string();
        SetUpWith(nullptr);
        record.common = *setup;
        record.common.TestType = kFlowTestThroughput;
        record.common.Duration = 1000;
        record.common.reportOverall = 1;
        record.common.reportGroupRecords = 1;
        record.common.reportFlowRecords = 1;
        std::snprintf(record.common.LogReportFileName, sizeof record.common.LogReportFileName,
                      "report.txt");
        std::snprintf(record.common.LogFileName, sizeof record.common.LogFileName, "test.log");
        std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                      directory.c_str());
        record.throughput.frameLossFlags = kOverallLossLimit;
        record.throughput.resolution = 1.0;
        record.throughput.scale = 0.5F;
    }
    void TearDown() override {
        TwoPortRunTest::TearDown();
        std::filesystem::remove(chassisPath);
    }
    // Ports, flow, group and the throughput set-up; then the run.
    int32_t Run() {
        FillPorts(2, kGigaloftSlot);
        for (auto& port : ports) {
            port.speed = kSpeed1Gb;
        }
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        FlowGroupRecord group{};
        std::snprintf(group.groupName, sizeof group.groupName, "G1");
        group.flowNameCount = 1;
        group.flowNames = groupFlows;
        EXPECT_EQ(FlowAddGroup(&group), 1);
        EXPECT_EQ(FlowAddSetup(&record.common), 1);
        return FlowRunTest();
    }
    std::vector<std::string> ThroughputLines() const {
        std::ifstream report(directory / "report.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(report, line);) {
            if (line.starts_with("Throughput = ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    CFlowThroughputTest& Test() const { return dynamic_cast<CFlowThroughputTest&>(*CurrentTest()); }

    FlowThroughputSetupRecord record{};
    std::filesystem::path chassisPath;
};

// The engine spaces the frames of this card as if each were 4 bytes (its CRC) longer than the
// frame it defines, so its nominal load is about 0.6 % above the rate on the wire: a device at
// 61.5 % of the wire's full frame rate passes the nominal 61.71875 % and refuses 62.5 %.
constexpr double kDeviceAt62Nominal = 61.5;

TEST_F(ThroughputRunFixture, BinarySearchFindsTheDevicesCapacity) {
    StartWithDevice(kDeviceAt62Nominal);
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    const std::vector<std::string> lines = ThroughputLines();
    ASSERT_EQ(lines.size(), 7U) << ReadFile(directory / "report.txt");
    std::printf("%s", ReadFile(directory / "test.log").c_str());
    EXPECT_EQ(lines.back(), "Throughput = 61.719   Status: FOUND");
    EXPECT_EQ(Test().FoundRecord().throughput, 61.71875);
    EXPECT_EQ(Test().FoundRecord().finalTrial, 7U);
    EXPECT_EQ(Test().FoundRecord().lastPassingTrial, 7U);
}

// Runs after the binary search in the same process: each run sets up its cards' histograms.
TEST_F(ThroughputRunFixture, StepSearchStopsAfterTheFirstFailingStep) {
    StartWithDevice(35.0);
    record.throughput.searchMode = kThroughputStepSearch;
    record.throughput.startLoad = 10.0;
    record.throughput.stepLoad = 10.0;
    record.throughput.stepCount = 5;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_EQ(ThroughputLines().size(), 4U) << ReadFile(directory / "report.txt");
    EXPECT_EQ(Test().FoundRecord().throughput, 30.0);
}

TEST_F(ThroughputRunFixture, StepThenBinaryRefinesBetweenThePassingAndTheFailingStep) {
    StartWithDevice(35.0);
    record.throughput.searchMode = kThroughputStepThenBinary;
    record.throughput.resolution = 1.0;
    record.throughput.startLoad = 10.0;
    record.throughput.stepLoad = 10.0;
    record.throughput.stepCount = 5;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // The device passes 35 % (on the wire a little less); the refinement ends within 1 %.
    EXPECT_GT(Test().FoundRecord().throughput, 30.0);
    EXPECT_LE(std::fabs(Test().FoundRecord().throughput - 35.0), record.throughput.resolution);
    EXPECT_GT(ThroughputLines().size(), 4U);
}

TEST_F(ThroughputRunFixture, StepThroughRunsEveryStep) {
    StartWithDevice(35.0);
    record.throughput.searchMode = kThroughputStepThrough;
    record.throughput.startLoad = 10.0;
    record.throughput.stepLoad = 10.0;
    record.throughput.stepCount = 5;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(ThroughputLines().size(), 5U) << ReadFile(directory / "report.txt");
    EXPECT_EQ(Test().FoundRecord().throughput, 30.0);
}

TEST_F(ThroughputRunFixture, Mode4IsAnUnknownSearchMode) {
    StartWithDevice(35.0);
    record.throughput.searchMode = kThroughputUnsupportedMode;
    Run();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text, "Unknown search mode");
    EXPECT_EQ(errors.back().code, kErrorUnknownType);
    EXPECT_TRUE(ThroughputLines().empty());
}

} // namespace
