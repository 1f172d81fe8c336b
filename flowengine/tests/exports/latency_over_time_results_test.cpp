// The port result of the latency over time test on its own: its intervals from the card's
// buckets, the latency each card leaves unmeasured, and its row and report lines in the running
// test's block.
#include "core_test_support.h"
#include "port_test_support.h"

#include "flowtests/latency_over_time_test.h"
#include "flowtests/row_cursor.h"
#include "testcore/flow_registry.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace RillwayApi;

// A bucket of frames whose latencies lie between the extremes, in ticks of 100 ns.
LatencyOverTimeRecord Bucket(uint32_t frames, uint32_t minimum, uint32_t maximum, uint32_t sum) {
    LatencyOverTimeRecord record{};
    record.minimumLatency = minimum;
    record.maximumLatency = maximum;
    record.latencySum = uint64_t{sum} << 32; // the card's upper word first
    record.receivedCount = frames;
    return record;
}

class LatencyOverTimeResultsTest : public core_test::EngineCoreTest {
protected:
    struct Probe : CLatencyOverTimeTest {
        CLatencyOverTimeDatabase* Give() {
            auto owned = std::make_unique<CLatencyOverTimeDatabase>();
            auto* kept = owned.get();
            mReportDatabase = std::move(owned);
            return kept;
        }
    };

    void SetUp() override {
        EngineCoreTest::SetUp();
        database = test.Give();
        database->mTotalRows = 1;
        database->NewStep();
        ASSERT_NE(database->Allocate(), nullptr);
        SetCurrentTest(&test);
        RowCursor<tagLatencyOverTimeResult>::Restart();
        port.mName = "P2";
        port.mCardType = 40;
        port.SetPlace(0, 1, 3);
        report = std::tmpfile();
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        std::fclose(report);
        EngineCoreTest::TearDown();
    }
    std::string Report() const {
        std::string text(static_cast<size_t>(std::ftell(report)), '\0');
        std::rewind(report);
        text.resize(std::fread(text.data(), 1, text.size(), report));
        return text;
    }
    const tagLatencyOverTimeResult& Row() const { return database->Rows()[0]; }

    Probe test;
    CLatencyOverTimeDatabase* database = nullptr;
    port_test::TestPort port;
    std::FILE* report = nullptr;
};

TEST_F(LatencyOverTimeResultsTest, IntervalsBecomeTheRowsIntervalsAndOneReportLineEach) {
    CLatencyOverTimeTestResult result;
    result.Init();
    result.AddInterval(Bucket(10, 360, 440, 4000), 1000, port);
    result.AddInterval(Bucket(0, 0, 0, 0), 2000, port); // nothing arrived: no average
    result.Accumulate(result);                          // adding results changes nothing
    result.WriteRow(report, "");
    const tagLatencyOverTimeResult& row = Row();
    EXPECT_STREQ(row.portName, "P2");
    EXPECT_EQ(row.slot, 1u);
    EXPECT_EQ(row.port, 3u);
    ASSERT_EQ(row.intervalCount, 2u);
    const LatencyOverTimeRowInterval& first = row.intervals[0];
    EXPECT_EQ(first.endTime, 1000u);
    EXPECT_EQ(first.rxFrames, 10u);
    EXPECT_DOUBLE_EQ(first.minimumLatency, 36.0);
    EXPECT_DOUBLE_EQ(first.maximumLatency, 44.0);
    EXPECT_DOUBLE_EQ(first.averageLatency, 40.0);
    EXPECT_EQ(first.zero, 0u);
    EXPECT_EQ(row.intervals[1].averageLatency, -1.0);
    EXPECT_EQ(Report(), "1              , 1000           , P2                  , 10             "
                        ", 36.000         , 44.000         , 40.000         ,\n"
                        "2              , 2000           , P2                  , 0              "
                        ", 0.000          , 0.000          , N/A            ,\n");
}

// Card group D ports leave the average unmeasured without average latency (latency option 0),
// else the minimum; card types 66, 67 and 69 to 76 measure all three.
TEST_F(LatencyOverTimeResultsTest, EachCardLeavesItsUnmeasuredLatencyNotApplicable) {
    struct Case {
        int32_t card;
        int16_t latencyOption;
        bool average;
        bool minimum;
    };
    const Case cases[] = {
        {40, 0, true, true}, {41, 0, false, true}, {41, 1, true, false}, {70, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card * 10 + c.latencyOption);
        port.mCardType = c.card;
        port.mLatencyOption = c.latencyOption;
        port.mFwVersion.major = 3;
        CLatencyOverTimeTestResult result;
        result.Init();
        result.AddInterval(Bucket(10, 360, 440, 4000), 1000, port);
        ASSERT_EQ(result.Intervals().size(), 1u);
        const LatencyOverTimeInterval& interval = result.Intervals()[0];
        EXPECT_EQ(interval.averageLatency == -1.0, !c.average);
        EXPECT_EQ(interval.minimumLatency == -1.0, !c.minimum);
        EXPECT_DOUBLE_EQ(interval.maximumLatency, 44.0);
    }
}

TEST_F(LatencyOverTimeResultsTest, ARowListsAtMost32000IntervalsAndCutsTheNameTo79) {
    port.mName = std::string(100, 'p');
    CLatencyOverTimeTestResult result;
    result.Init();
    for (uint32_t k = 1; k <= 40000; ++k) {
        result.AddInterval(Bucket(1, 400, 400, 400), 10 * k, port);
    }
    result.WriteRow(report, "");
    EXPECT_EQ(std::string(Row().portName), std::string(79, 'p'));
    ASSERT_EQ(Row().intervalCount, 32000u);
    EXPECT_EQ(Row().intervals[31999].endTime, 320000u);
    const std::string text = Report();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32000);
}

TEST_F(LatencyOverTimeResultsTest, AResultWithoutIntervalsWritesAnEmptyRowAndNoLine) {
    CLatencyOverTimeTestResult result;
    result.Init();
    result.WriteRow(report, "");
    EXPECT_EQ(Row().intervals, nullptr);
    EXPECT_EQ(Row().intervalCount, 0u);
    EXPECT_EQ(Report(), "");
    EXPECT_TRUE(errors.empty());
    // The block has one row: a second result finds it full.
    result.WriteRow(report, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -506);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text, "Out of memory.  Cannot allocate memory for result structure.\n"
                              "If you still want to see data in the report file, please ignore "
                              "the error.");
}

// Clearing the database drops its steps with the rows' interval arrays and every row count,
// the port rows' among them.
TEST_F(LatencyOverTimeResultsTest, ClearDropsTheStepsAndEveryRowCount) {
    CLatencyOverTimeTestResult result;
    result.Init();
    result.AddInterval(Bucket(10, 360, 440, 4000), 1000, port);
    result.WriteRow(nullptr, "");
    ASSERT_EQ(Row().intervalCount, 1u);
    database->mGroupRows = 1;
    database->mFlowRows = 2;
    database->mStreamRows = 3;
    database->mPortRows = 4;
    database->mReportMask = kReportMaskPorts;
    database->Clear();
    EXPECT_EQ(database->StepCount(), 0);
    EXPECT_EQ(database->Rows(), nullptr);
    EXPECT_EQ(database->mGroupRows, 0u);
    EXPECT_EQ(database->mFlowRows, 0u);
    EXPECT_EQ(database->mStreamRows, 0u);
    EXPECT_EQ(database->mPortRows, 0u);
    EXPECT_EQ(database->mTotalRows, 0u);
    EXPECT_EQ(database->mReportMask, 0u);
}

} // namespace
