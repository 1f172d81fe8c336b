// The latency over time test made by the factory and run through the exports on the emulated
// flow-test chassis: P1 sends to P2 through a device that delays every frame by 40 us give or
// take 4, and P2's card keeps its time buckets.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_latency_over_time_records.h"
#include "flowtests/latency_over_time_rows.h"
#include "flowtests/rogue_database.h"

#include <cstring>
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
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        FlowPortRecord third = ports[1];
        FlowIPv4NetworkEntry thirdNetwork = networks[1];
        if (toThirdPort) {
            std::snprintf(third.portName, sizeof third.portName, "P3");
            third.port = 0;
            thirdNetwork.address[3] = 3;
            std::memcpy(third.ipAddress, thirdNetwork.address, 4);
            third.ipv4Networks = &thirdNetwork;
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

} // namespace
