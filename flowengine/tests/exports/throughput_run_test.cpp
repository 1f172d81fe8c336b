// The throughput test through the exports on the emulated flow-test chassis: two ports of the
// Gigaloft card in slot 2 wired through a device that passes at most a percent of the port's
// full frame rate, the search modes against it, and the report's throughput lines.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowtests/throughput_test.h"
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

// The flow-test chassis's Delta-110 (10/100) and Delta-350A (gigabit, Delta-160 family).
constexpr uint32_t kDelta110Slot = 0;
constexpr uint32_t kDelta350Slot = 1;

class ThroughputRunFixture : public run_test::DeviceRunTest {
protected:
    // The flow-test chassis with the slot-2 device passing that percent of the full rate.
    void StartWithDevice(double percent) {
        StartWithDeviceLine("dut 0 2 2  0 2 3  capacity-percent " + std::to_string(percent) +
                                " latency-us 40",
                            "throughput_run");
        FillThroughputCommon();
    }
    // The flow-test chassis with the device of the slot forwarding that many frames a second.
    void StartWithDeviceInSlot(uint32_t slot, uint32_t framesPerSecond) {
        const std::string port = "0 " + std::to_string(slot) + " ";
        StartWithDeviceLine("dut " + port + "2  " + port + "3  capacity " +
                                std::to_string(framesPerSecond) +
                                " latency-us 40 jitter-us 4 buffer 64",
                            "throughput_run", DeviceLineOf(slot));
        FillThroughputCommon();
    }
    void FillThroughputCommon() {
        FillCommon(record.common, kFlowTestThroughput);
        record.throughput.frameLossFlags = kOverallLossLimit;
        record.throughput.resolution = 1.0;
        record.throughput.scale = 0.5F;
    }
    // Ports, flow, group and the throughput set-up; then the run.
    int32_t Run(uint32_t slot = kGigaloftSlot) {
        FillPorts(2, slot);
        for (auto& port : ports) {
            port.speed = slot == kDelta110Slot ? kSpeed100Mb : kSpeed1Gb;
        }
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        EXPECT_EQ(AddGroup(), 1);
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
    // A column of the "Totals" rows of the report, one value per trial in run order (column 2 the
    // packet length, 5 the port load).
    std::vector<double> TotalsColumn(int wanted) const {
        std::ifstream report(directory / "report.txt");
        std::vector<double> values;
        for (std::string line; std::getline(report, line);) {
            if (line.starts_with("Totals ")) {
                std::stringstream cells(line);
                std::string cell;
                for (int column = 0; column < wanted && std::getline(cells, cell, ',');) {
                    ++column;
                }
                values.push_back(std::stod(cell));
            }
        }
        return values;
    }
    std::vector<double> Trials() const { return TotalsColumn(5); }
    CFlowThroughputTest& Test() const { return dynamic_cast<CFlowThroughputTest&>(*CurrentTest()); }

    FlowThroughputSetupRecord record{};
};

// The device passes 62 % of the port's full frame rate: 61.71875 % passes, 62.5 % does not.
constexpr double kDeviceAt62 = 62.0;

TEST_F(ThroughputRunFixture, BinarySearchFindsTheDevicesCapacity) {
    StartWithDevice(kDeviceAt62);
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    const std::vector<std::string> lines = ThroughputLines();
    ASSERT_EQ(lines.size(), 7U) << ReadFile(directory / "report.txt");
    // The rows print the load to three places.
    EXPECT_EQ(Trials(), (std::vector<double>{50, 75, 62.5, 56.25, 59.375, 60.938, 61.719}));
    EXPECT_EQ(lines.back(), "Throughput = 61.719   Status: FOUND");
    EXPECT_EQ(Test().FoundRecord().throughput, 61.71875);
    EXPECT_EQ(Test().FoundRecord().finalTrial, 7U);
    EXPECT_EQ(Test().FoundRecord().lastPassingTrial, 7U);
}

// With traffic validation on, packet receipt is confirmed again after every trial of the search;
// the search still runs its trials as without.
TEST_F(ThroughputRunFixture, ReceiptConfirmedBetweenTrialsLeavesTheSearchAsItIs) {
    StartWithDevice(kDeviceAt62);
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    record.common.sampleIterationEnabled = 1;
    record.common.confirmPacketReceipt = 1;
    record.common.sampleIterationPortLoad = 10.0;
    record.common.sampleIterationDuration = 1000;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_EQ(Trials(), (std::vector<double>{50, 75, 62.5, 56.25, 59.375, 60.938, 61.719}));
    EXPECT_EQ(ThroughputLines().back(), "Throughput = 61.719   Status: FOUND");
    size_t confirmations = 0;
    for (const auto& status : statuses) {
        confirmations += status.text == "Packet receipt confirmation: passed" ? 1 : 0;
    }
    EXPECT_EQ(confirmations, 7U) << "once before the run and after each trial but the last";
}

// Modes 2, 3 and 6 from 10 % in 5 steps of 10 % against a device at 35 %.
class StepModeRunFixture : public ThroughputRunFixture {
protected:
    std::vector<std::string> RunSteps(int32_t mode) {
        StartWithDevice(35.0);
        record.throughput.searchMode = mode;
        record.throughput.startLoad = 10.0;
        record.throughput.stepLoad = 10.0;
        record.throughput.stepCount = 5;
        EXPECT_EQ(Run(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
        return ThroughputLines();
    }
};

TEST_F(StepModeRunFixture, StepSearchStopsAfterTheFirstFailingStep) {
    EXPECT_EQ(RunSteps(kThroughputStepSearch),
              (std::vector<std::string>{"Throughput = 10.000", "Throughput = 20.000",
                                        "Throughput = 30.000", "Throughput = 30.000"}));
    EXPECT_EQ(Trials(), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(Test().FoundRecord().throughput, 30.0);
}

TEST_F(StepModeRunFixture, StepThenBinaryRefinesBetween30And40) {
    EXPECT_EQ(RunSteps(kThroughputStepThenBinary),
              (std::vector<std::string>{"Throughput = 10.000", "Throughput = 20.000",
                                        "Throughput = 30.000", "Throughput = 30.000",
                                        "Throughput = 30.000   Status: searching",
                                        "Throughput = 32.500   Status: searching",
                                        "Throughput = 33.750   Status: searching",
                                        "Throughput = 34.375   Status: FOUND"}));
    // 35 % itself is a hair over the device: the engine rounds its gap down.
    EXPECT_EQ(Trials(), (std::vector<double>{10, 20, 30, 40, 35, 32.5, 33.75, 34.375}));
}

TEST_F(StepModeRunFixture, StepThroughRunsOnTo50) {
    EXPECT_EQ(RunSteps(kThroughputStepThrough),
              (std::vector<std::string>{"Throughput = 10.000", "Throughput = 20.000",
                                        "Throughput = 30.000", "Throughput = 30.000",
                                        "Throughput = 30.000"}));
    EXPECT_EQ(Trials(), (std::vector<double>{10, 20, 30, 40, 50}));
}

// The factory keeps one throughput test for every run: a second run in the same process sets
// the receiving port's histograms up again and counts what it receives.
TEST_F(StepModeRunFixture, ASecondRunReceivesAsTheFirst) {
    EXPECT_EQ(RunSteps(kThroughputStepSearch).back(), "Throughput = 30.000");
    TearDown();
    EXPECT_EQ(RunSteps(kThroughputStepSearch).back(), "Throughput = 30.000");
}

TEST_F(ThroughputRunFixture, OneSearchPerFrameLengthOfTheList) {
    StartWithDevice(35.0);
    record.throughput.searchMode = kThroughputStepSearch;
    record.throughput.startLoad = 30.0;
    record.throughput.stepLoad = 10.0;
    record.throughput.stepCount = 2;
    const uint32_t lengths[] = {64, 512};
    record.common.stepTables.automationValues = lengths;
    record.common.stepTables.automationValueCount = 2;
    ASSERT_EQ(Run(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_EQ(Trials(), (std::vector<double>{30, 40, 30, 40}));
    EXPECT_EQ(TotalsColumn(2), (std::vector<double>{64, 64, 512, 512}))
        << "the second search's first trial takes the second length";
    const std::vector<std::string> lines = ThroughputLines();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines.back(), "Throughput = 30.000");
    int found = 0;
    for (const auto& status : statuses) {
        found += status.code == kStatusThroughput ? 1 : 0;
    }
    EXPECT_EQ(found, 2) << "one found throughput per search";
}

// The Delta-110's 128-byte frames at 100 Mb/s: 82,236.8 frames a second at full rate (140 bytes
// with CRC and preamble, and a 12-byte gap); a device forwarding 60,000 a second passes 72.96 %.
constexpr uint32_t kSlot0DeviceFramesPerSecond = 60000;

TEST_F(ThroughputRunFixture, PortsOutsideGroupDSetUpTheirOwnHistograms) {
    StartWithDeviceInSlot(kDelta110Slot, kSlot0DeviceFramesPerSecond);
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    ASSERT_EQ(Run(kDelta110Slot), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // Transmitted (column 7) and received (column 9) of every trial: the receiving port counts
    // what arrives from the first trial on.
    const std::vector<double> sent = TotalsColumn(7);
    const std::vector<double> received = TotalsColumn(9);
    ASSERT_FALSE(sent.empty());
    EXPECT_GT(received.front(), 0.0);
    EXPECT_EQ(received.front(), sent.front()) << "50 % passes the slot-0 device";
    // The port sends its stream's frames, whatever data length the card's transmit
    // configuration carries: 71.875 % (59,108 frames a second) passes, 73.4375 % does not.
    EXPECT_EQ(Trials(), (std::vector<double>{50, 75, 62.5, 68.75, 71.875, 73.438, 72.656}));
    const std::vector<std::string> lines = ThroughputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Throughput = 72.656   Status: FOUND");
    EXPECT_EQ(Test().Throughput(), 72.65625);
}

// The Delta-350A's 128-byte frames at 1 Gb/s: 822,368 frames a second at full rate; a device
// forwarding 100,000 a second passes 12.16 %.
TEST_F(ThroughputRunFixture, OnADelta160FamilyCardTheStreamsRatesCarryTheLoad) {
    StartWithDeviceInSlot(kDelta350Slot, 100000);
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    ASSERT_EQ(Run(kDelta350Slot), 1);
    // The port alarm check's enhanced-counter read is refused by this card's driver; that
    // chassis call's error aside, the run reports none.
    for (const auto& error : errors) {
        if (error.text.find("HTGetEnhancedCounters") == std::string::npos) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    const std::vector<double> sent = TotalsColumn(7);
    const std::vector<double> received = TotalsColumn(9);
    ASSERT_EQ(sent.size(), 7U) << ReadFile(directory / "report.txt");
    EXPECT_EQ(sent.front(), 411184.0) << "half the full rate for the second";
    // The device forwards a second's 100,000 frames and what its buffer holds, from the first
    // trial on.
    EXPECT_EQ(received.front(), 100063.0);
    EXPECT_EQ(received.back(), sent.back());
    EXPECT_EQ(Trials(), (std::vector<double>{50, 25, 12.5, 6.25, 9.375, 10.938, 11.719}));
    EXPECT_EQ(ThroughputLines().back(), "Throughput = 11.719   Status: FOUND");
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
