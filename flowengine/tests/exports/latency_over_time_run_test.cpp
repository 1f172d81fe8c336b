// The latency over time test made by the factory and run through the exports on the emulated
// flow-test chassis: P1 sends to P2 through a device that delays every frame by 40 us give or
// take 4, and P2's card keeps its time buckets.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_latency_over_time_records.h"
#include "flowengine/latency_over_time_rows.h"
#include "results/rogue_database.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr int32_t kStrayPortsPosted = 6;
constexpr char kPortsOnly[] = "Latency over time test supports port-based results only.";

class LatencyOverTimeRun : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(nullptr); // the factory's own class of the test type
        current_ = this;
        SetStatusCallback(KeepRows);
        record.common = *setup;
        record.common.TestType = kFlowTestLatencyOverTime;
        record.common.Duration = 10000;
        record.common.offeredLoad = 1;
        record.common.errorCallbackMode = 1; // warnings reach the callback too
        record.latencyOverTime.bucketInterval = 1000;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    // P1 and P2 through the device, F1 from P1 to P2 (or to P3, on port 0 of the card).
    int32_t Run(bool toThirdPort = false, uint32_t slot = 0) {
        FillPorts(2, slot);
        for (FlowPortRecord& port : ports) {
            if (burstCount != 0) {
                port.burstSize = burstSize;
                port.burstCount = burstCount;
            }
        }
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        FlowPortRecord third{};
        FlowIPv4NetworkEntry thirdNetwork{};
        if (toThirdPort) {
            FillThirdPort(third, thirdNetwork);
            EXPECT_EQ(FlowAddPort(&third), 1);
            std::snprintf(flow.rxNames[0], sizeof flow.rxNames[0], "P3");
        }
        flow.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        EXPECT_EQ(FlowAddSetup(&record.common), 1);
        return FlowRunTest();
    }
    static int32_t KeepRows(FlowStatusRecord* status, void* attachment) {
        if (status->code == kIterationPosted && attachment != nullptr) {
            current_->rowCount = static_cast<uint32_t>(status->number4);
            current_->rows = static_cast<const tagLatencyOverTimeResult*>(attachment);
            current_->postedIntervals.push_back(current_->rows[0].intervalCount);
        }
        if (status->code == kStrayPortsPosted && attachment != nullptr) {
            current_->strayPorts = static_cast<uint32_t>(status->number4);
            current_->strayEntries = static_cast<const RoguePortEntry*>(attachment);
        }
        return 1;
    }

    static inline LatencyOverTimeRun* current_ = nullptr;
    FlowLatencyOverTimeSetupRecord record{};
    const tagLatencyOverTimeResult* rows = nullptr;
    uint32_t rowCount = 0;
    const RoguePortEntry* strayEntries = nullptr;
    uint32_t strayPorts = 0;
    // The first row's interval count of each iteration as it was posted.
    std::vector<uint32_t> postedIntervals;
    // Frames each port sends when they are sent by count (none: the kit's port records).
    uint32_t burstSize = 0;
    uint32_t burstCount = 0;
};

// 1000 ms buckets over 10 s: ten intervals ending at 1000 ... 10000 ms, each with the device's
// latency; the set-up's group and flow rows become P2's port row, with a warning.
TEST_F(LatencyOverTimeRun, TenSecondsInOneSecondBucketsGiveTenIntervalsOfThePortsLatency) {
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -503);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text, kPortsOnly);

    ASSERT_EQ(rowCount, 1u);
    ASSERT_NE(rows, nullptr);
    const tagLatencyOverTimeResult& row = rows[0];
    EXPECT_STREQ(row.portName, "P2");
    EXPECT_EQ(row.slot, 0u);
    EXPECT_EQ(row.port, 3u);
    ASSERT_EQ(row.intervalCount, 10u);
    ASSERT_NE(row.intervals, nullptr);
    uint64_t first = 0;
    for (uint32_t k = 0; k < row.intervalCount; ++k) {
        const LatencyOverTimeRowInterval& interval = row.intervals[k];
        EXPECT_EQ(interval.endTime, 1000u * (k + 1));
        EXPECT_GT(interval.rxFrames, 1000u) << "interval " << k + 1;
        if (k == 0) {
            first = interval.rxFrames;
        }
        // The port's frames are spread evenly over the transmission.
        EXPECT_NEAR(static_cast<double>(interval.rxFrames), static_cast<double>(first),
                    static_cast<double>(first) * 0.01);
        EXPECT_NEAR(interval.averageLatency, 40.0, 0.01);
        EXPECT_NEAR(interval.minimumLatency, 36.0, 0.01);
        EXPECT_NEAR(interval.maximumLatency, 44.0, 0.01);
        EXPECT_EQ(interval.zero, 0u);
    }
}

// The card cuts the time into buckets of the set-up's length: 2500 ms buckets over 10 s are four
// intervals ending at 2500 ... 10000 ms, each with a quarter of the frames.
TEST_F(LatencyOverTimeRun, TheCardsBucketsHaveTheSetUpsLength) {
    record.latencyOverTime.bucketInterval = 2500;
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(rowCount, 1u);
    const tagLatencyOverTimeResult& row = rows[0];
    ASSERT_EQ(row.intervalCount, 4u);
    uint64_t frames = 0;
    for (uint32_t k = 0; k < row.intervalCount; ++k) {
        EXPECT_EQ(row.intervals[k].endTime, 2500u * (k + 1));
        frames += row.intervals[k].rxFrames;
    }
    for (uint32_t k = 0; k < row.intervalCount; ++k) {
        EXPECT_NEAR(static_cast<double>(row.intervals[k].rxFrames),
                    static_cast<double>(frames) / 4.0, static_cast<double>(frames) * 0.01);
    }
}

// Every load step is an iteration of its own: each gets a new row block, its own port result and
// its own ten intervals.
TEST_F(LatencyOverTimeRun, EachIterationWritesItsOwnIntervals) {
    record.common.stepCount = 2;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(postedIntervals, (std::vector<uint32_t>{10, 10}));
    ASSERT_EQ(rowCount, 1u);
    for (uint32_t k = 0; k < rows[0].intervalCount; ++k) {
        EXPECT_EQ(rows[0].intervals[k].endTime, 1000u * (k + 1));
    }
}

// F1 is meant for P3 but the device delivers it to P2, which expects no flow: P2 gets a stray-port
// row with the same ten intervals, and P3's row stays empty.
TEST_F(LatencyOverTimeRun, APortThatReceivesOnlyStrayFramesGetsAStrayPortRowOfIntervals) {
    ASSERT_EQ(Run(true), 1);
    ASSERT_EQ(strayPorts, 1u);
    ASSERT_NE(strayEntries, nullptr);
    EXPECT_STREQ(strayEntries[0].portName, "P2");
    ASSERT_EQ(strayEntries[0].rowCount, 1);
    const auto& stray =
        *static_cast<const tagLatencyOverTimeRoguePortResult*>(strayEntries[0].firstRow);
    EXPECT_STREQ(stray.portName, "P2");
    ASSERT_EQ(stray.intervalCount, 10u);
    for (uint32_t k = 0; k < stray.intervalCount; ++k) {
        EXPECT_EQ(stray.intervals[k].endTime, 1000u * (k + 1));
        EXPECT_GT(stray.intervals[k].rxFrames, 1000u);
        EXPECT_NEAR(stray.intervals[k].averageLatency, 40.0, 0.01);
    }
    ASSERT_EQ(rowCount, 1u);
    EXPECT_EQ(rows[0].intervalCount, 0u);
}

// Two ports of the Delta-400A (card group D): the buckets are set up once for the group, and
// without average latency (latency option 0) the card leaves every interval's average N/A.
TEST_F(LatencyOverTimeRun, GroupDPortsTakeTheGroupsSetUpAndLackTheAverage) {
    ASSERT_EQ(Run(false, 2), 1);
    ASSERT_EQ(rowCount, 1u);
    const tagLatencyOverTimeResult& row = rows[0];
    EXPECT_STREQ(row.portName, "P2");
    ASSERT_EQ(row.intervalCount, 10u);
    for (uint32_t k = 0; k < row.intervalCount; ++k) {
        EXPECT_GT(row.intervals[k].rxFrames, 1000u);
        EXPECT_EQ(row.intervals[k].averageLatency, -1.0);
        EXPECT_NEAR(row.intervals[k].minimumLatency, 36.0, 0.01);
    }
}

// The validation's answer to the number of buckets and the bucket length; every case aborts at
// its first error, before any transmission.
TEST_F(LatencyOverTimeRun, ValidationRefusesAZeroBucketAndMoreThan32000Buckets) {
    struct Case {
        uint32_t duration;
        uint32_t interval;
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {32001000, 1000, -501,
         "Latency over time: The maximum duration for 1 second per bucket cannot exceed 32000 "
         "seconds of duration."},
        {64002000, 2000, -501,
         "Latency over time: The maximum duration for 2 second per bucket cannot exceed 64000 "
         "seconds of duration."},
        {32000999, 1000, -503, kPortsOnly},
        {10000, 0, -501, "Latency over time: Time bucket, which is 0, cannot be less than 1"},
    };
    errorAnswers = {kAnswerAbort};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        errors.clear();
        FlowClear();
        record.common.Duration = c.duration;
        record.latencyOverTime.bucketInterval = c.interval;
        EXPECT_NE(Run(), 1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.code);
        EXPECT_EQ(errors[0].text, c.text);
    }
}

// The report file: the two heading lines and a blank line, then one line for each interval of
// P2's result with its index, end time, frames and latencies.
TEST_F(LatencyOverTimeRun, TheReportListsEveryIntervalUnderItsHeading) {
    std::snprintf(record.common.LogReportFileName, sizeof record.common.LogReportFileName,
                  "lot.txt");
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(rowCount, 1u);
    ASSERT_EQ(rows[0].intervalCount, 10u);
    const std::string report = ReadFile(directory / "lot.txt");
    const std::string heading =
        "Time Index     , Time Elapsed   , Rx Port Name        , Received       , Min Latency    "
        ", Max Latency    , Avg Latency    ,\n"
        "               , (millisecond)  ,                     , (packets)      , (microsecond)  "
        ", (microsecond)  , (microsecond)  ,\n"
        "\n";
    const size_t at = report.find(heading);
    ASSERT_NE(at, std::string::npos) << report;
    std::istringstream lines(report.substr(at + heading.size()));
    std::string line;
    for (uint32_t k = 1; k <= 10; ++k) {
        ASSERT_TRUE(std::getline(lines, line)) << report;
        char expected[128];
        std::snprintf(expected, sizeof expected, "%-15u, %-15u, %-20s, %-15llu, %-15s, %-15s, ", k,
                      1000 * k, "P2",
                      static_cast<unsigned long long>(rows[0].intervals[k - 1].rxFrames), "36.000",
                      "44.000");
        EXPECT_EQ(line.substr(0, std::strlen(expected)), expected);
        EXPECT_EQ(line.substr(line.size() - 16), "40.000         ,");
    }
}

// Frames sent by count, whose transmission lasts less than a bucket: the warning that no
// histogram will be collected.
TEST_F(LatencyOverTimeRun, ABucketLongerThanTheTransmissionIsWarnedOf) {
    record.common.transmitByFrameCount = 1;
    record.latencyOverTime.bucketInterval = 5000;
    burstSize = 100;
    burstCount = 10;
    ASSERT_EQ(Run(), 1);
    const auto warning = std::ranges::find_if(errors, [](const core_test::ErrorCall& error) {
        return error.text.starts_with("Latency Over Time interval");
    });
    ASSERT_NE(warning, errors.end());
    EXPECT_EQ(warning->text, "Latency Over Time interval must be less than the test duration. No "
                             "histograms will be collected if the test continues.");
    EXPECT_EQ(warning->code, -506);
    EXPECT_EQ(warning->severity, 5);
}

// Ten frames to a port that expects no flow, in 100 ms buckets: the card holds records by the time
// they are collected, but the transmission holds no whole bucket, so the stray port gets a row
// with no intervals and an empty name.
TEST_F(LatencyOverTimeRun, AStrayPortWithoutAWholeBucketGetsAnEmptyRow) {
    record.common.transmitByFrameCount = 1;
    record.latencyOverTime.bucketInterval = 100;
    burstSize = 10;
    burstCount = 1;
    ASSERT_EQ(Run(true), 1);
    for (const auto& error : errors) {
        EXPECT_EQ(error.severity, 5) << error.code << " " << error.text;
    }
    ASSERT_EQ(strayPorts, 1u);
    EXPECT_STREQ(strayEntries[0].portName, "P2");
    ASSERT_EQ(strayEntries[0].rowCount, 1);
    const auto& stray =
        *static_cast<const tagLatencyOverTimeRoguePortResult*>(strayEntries[0].firstRow);
    EXPECT_STREQ(stray.portName, "");
    EXPECT_EQ(stray.intervalCount, 0u);
}

} // namespace
