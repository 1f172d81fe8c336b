// The VoIP test's result objects and rows on their own: latency averages merged by their frames,
// the PSQM summary of flows with missing streams, the divisions that have nothing to divide by,
// the duplicates warning, the bucket order check and the report columns.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "flowtests/psqm_estimator.h"
#include "flowtests/voip_test.h"
#include "flowtests/voip_test_result.h"
#include "testcore/flow_registry.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace RillwayApi;

// A VoIP test whose two-row block the results write into while it runs.
struct RowProbe : CFlowVoIPTest {
    CReportDatabase<tagVoIPResult>* Give(uint32_t rows) {
        auto database = std::make_unique<CReportDatabase<tagVoIPResult>>();
        auto* kept = database.get();
        mReportDatabase = std::move(database);
        kept->mTotalRows = rows;
        kept->NewStep();
        kept->Allocate();
        return kept;
    }
};

class VoipResultTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        rows = probe.Give(4)->Rows();
        SetCurrentTest(&probe);
        probe.WriteReportHeader();
        CVoIPTestResult::OverflowWarningGiven() = false;
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        EngineCoreTest::TearDown();
    }

    // A voice stream result with a score.
    static CVoIPTestResult Scored(double score) {
        CVoIPTestResult result;
        result.Init();
        result.mPsqmFlag = 1;
        result.mPsqmSamples = 1.0;
        result.mMinimumPsqm = result.mMaximumPsqm = result.mPsqmSum = score;
        result.mPsqmSquares = score * score;
        return result;
    }
    static CVoIPTestResult Latency(double average, uint64_t frames) {
        CVoIPTestResult result;
        result.Init();
        result.mAverageLatency = result.mReportedAverage = average;
        result.mReportedWeight = result.mRxFrames = frames;
        result.mMinimumLatency = result.mMaximumLatency = average;
        return result;
    }

    RowProbe probe;
    tagVoIPResult* rows = nullptr;
};

TEST_F(VoipResultTest, MergedAveragesAreWeightedByTheirFrames) {
    CVoIPTestResult merged = Latency(20.0, 300);
    merged.Accumulate(Latency(10.0, 100));
    EXPECT_DOUBLE_EQ(merged.mAverageLatency, 17.5);
    EXPECT_DOUBLE_EQ(merged.mReportedAverage, 17.5);
    EXPECT_EQ(merged.mReportedWeight, 400u);
    EXPECT_EQ(merged.mRxFrames, 400u);
    EXPECT_DOUBLE_EQ(merged.mMinimumLatency, 10.0);
    EXPECT_DOUBLE_EQ(merged.mMaximumLatency, 20.0);

    // Two results without frames or averages merge into no average, not 0/0.
    CVoIPTestResult empty;
    empty.Init();
    empty.mAverageLatency = 0.0;
    CVoIPTestResult other;
    other.Init();
    other.mAverageLatency = 0.0;
    empty.Accumulate(other);
    EXPECT_FALSE(std::isnan(empty.mAverageLatency));
    EXPECT_EQ(empty.mReportedAverage, -1.0);
}

// A flow of three streams of which two were measured (2.0 and 3.0): the missing one counts 6.5.
TEST_F(VoipResultTest, AFlowWithAMissingStreamCountsItAtTheWorstScore) {
    CVoIPTestResult flow;
    flow.Init();
    flow.Accumulate(Scored(2.0));
    flow.Accumulate(Scored(3.0));
    flow.mPsqmFlag = 1;
    flow.mAuxCount1 = 2;
    flow.mAuxCount2 = 3;
    flow.WriteRow(nullptr, "");
    EXPECT_EQ(rows[0].psqmFlag, 1u);
    EXPECT_DOUBLE_EQ(rows[0].minimumPsqm, 2.0);
    EXPECT_DOUBLE_EQ(rows[0].maximumPsqm, 6.5);
    EXPECT_NEAR(rows[0].averagePsqm, 23.0 / 6.0, 1e-12);
    const double mean = 11.5 / 3.0;
    const double deviation = std::sqrt(
        (std::pow(2.0 - mean, 2) + std::pow(3.0 - mean, 2) + std::pow(6.5 - mean, 2)) / 3.0);
    EXPECT_NEAR(rows[0].psqmDeviation, deviation, 1e-12);
}

TEST_F(VoipResultTest, NothingToDivideByGivesNotApplicable) {
    // A fresh result: no latency stored, no PSQM flag.
    CVoIPTestResult fresh;
    fresh.Init();
    fresh.mName = std::string(100, 'n');
    fresh.WriteRow(nullptr, "");
    EXPECT_EQ(std::string(rows[0].head.name), std::string(79, 'n'));
    EXPECT_EQ(rows[0].minimumLatency, -1.0);
    EXPECT_EQ(rows[0].maximumLatency, -1.0);
    EXPECT_EQ(rows[0].averageLatency, -1.0);
    EXPECT_EQ(rows[0].psqmFlag, 0u);
    EXPECT_EQ(rows[0].averagePsqm, -1.0);
    EXPECT_EQ(rows[0].minimumPsqm, -1.0);
    EXPECT_EQ(rows[0].averageJitter, -1.0);
    EXPECT_EQ(rows[0].averageJitterTenths, -10.0);

    // A voice result of one jitter sample has no average jitter.
    CVoIPTestResult single = Scored(2.0);
    single.mJitterSamples = 1;
    single.mJitterSum = 500.0;
    single.WriteRow(nullptr, "");
    EXPECT_EQ(rows[1].averageJitter, -1.0);
    EXPECT_DOUBLE_EQ(rows[1].averagePsqm, 2.0);

    // Jitter over 3 samples: 400 ticks / 2 = 200 ticks = 20 us.
    CVoIPTestResult three = Scored(2.0);
    three.mJitterSamples = 3;
    three.mJitterSum = 400.0;
    three.WriteRow(nullptr, "");
    EXPECT_DOUBLE_EQ(rows[2].averageJitter, 20.0);
    EXPECT_DOUBLE_EQ(rows[2].averageJitterTenths, 200.0);
}

// A card record of no frames has no average latency (not a division by zero); the combination
// record's jitter sum and count come along, its 64-bit sums stored upper word first.
TEST_F(VoipResultTest, RecordsWithoutFramesGiveNoAverage) {
    ethernet_test::TestEthernetPort port; // a Delta-110: ticks of 0.1 us
    VoiceHistogramRecord record{};
    record.streamId = 0xF0400001u;
    record.distribution[3] = 7;
    CVoIPTestResult empty;
    empty.Init();
    empty.FillFromComboRecord(record, port);
    EXPECT_EQ(empty.mStreamId, 0x00400001u);
    EXPECT_EQ(empty.mAverageLatency, -1.0);
    EXPECT_EQ(empty.mReportedAverage, -1.0);
    EXPECT_EQ(empty.mReportedWeight, 0u);
    EXPECT_EQ(empty.mBuckets[3], 7u);

    record.receivedCount = 4;
    record.latencySum = 1600ull << 32; // 1600 ticks, upper word first
    record.jitterSum = 120ull << 32;
    record.minimumLatency = 380;
    record.maximumLatency = 420;
    CVoIPTestResult four;
    four.Init();
    four.FillFromComboRecord(record, port);
    EXPECT_DOUBLE_EQ(four.mAverageLatency, 40.0);
    EXPECT_DOUBLE_EQ(four.mReportedAverage, 40.0);
    EXPECT_EQ(four.mReportedWeight, 4u);
    EXPECT_DOUBLE_EQ(four.mMinimumLatency, 38.0);
    EXPECT_DOUBLE_EQ(four.mMaximumLatency, 42.0);
    EXPECT_DOUBLE_EQ(four.mJitterSum, 120.0);
    EXPECT_EQ(four.mJitterSamples, 4u);
    EXPECT_EQ(four.mTxStreamCount, 1);
}

// A stream's score is the estimate for its loss and jitter; with fewer than two frames (no
// jitter) or nothing expected (no loss) there is none.
TEST_F(VoipResultTest, AStreamsScoreIsTheEstimateOfItsLossAndJitter) {
    CVoIPTestResult stream;
    stream.Init();
    stream.mRxFrames = 990;
    stream.mJitterSum = 989.0 * 30000.0; // 3 ms a frame
    stream.SetExpected(1000);
    stream.ComputePsqm(1, 1);
    EXPECT_NEAR(stream.mMinimumPsqm, EstimatePsqm(1, 30000.0, 1.0, 1), 1e-12);
    EXPECT_DOUBLE_EQ(stream.mMaximumPsqm, stream.mMinimumPsqm);
    EXPECT_NEAR(stream.mPsqmSquares, stream.mPsqmSum * stream.mPsqmSum, 1e-12);

    const struct {
        uint64_t received;
        uint64_t expected;
    } unscored[] = {{0, 1000}, {1, 1000}, {0, 0}};
    for (const auto& c : unscored) {
        CVoIPTestResult none;
        none.Init();
        none.mRxFrames = c.received;
        none.SetExpected(c.expected);
        none.ComputePsqm(1, 1);
        EXPECT_EQ(none.mMinimumPsqm, -1.0) << c.received << " of " << c.expected;
        EXPECT_EQ(none.mPsqmSum, 0.0);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(VoipResultTest, MoreReceivedThanExpectedIsWarnedAndNoLoss) {
    CVoIPTestResult stream = Scored(2.0);
    stream.mName = "s1";
    stream.mRxFrames = 1000;
    stream.SetExpected(900);
    stream.WriteRow(nullptr, "");
    EXPECT_EQ(rows[0].lostFrames, 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kErrorWarning);
    EXPECT_EQ(errors[0].severity, kSeverityWarning);
    EXPECT_EQ(errors[0].text, "Received count is larger than expected count for s1\n"
                              "[Duplicated packets might have been received]");
}

TEST_F(VoipResultTest, ALossBeyondThirtyTwoBitsWarnsOncePerRun) {
    CVoIPTestResult stream;
    stream.Init();
    stream.SetExpected(0x100000000ull + 5);
    stream.WriteRow(nullptr, "");
    stream.WriteRow(nullptr, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kErrorProtocol);
    EXPECT_EQ(errors[0].text, "Frame loss of one or more result(s) is/are greater than "
                              "4294967295.\nThe receive counter may have overflowed.");
}

TEST_F(VoipResultTest, BucketBoundsMustRiseExceptForZeros) {
    const struct {
        VoipBucketBounds bounds;
        bool fails;
    } cases[] = {
        {{100, 200, 0, 0}, false},
        {{100, 50}, true},
        {{100, 0, 50}, false},
        {{0x80000000u, 5}, false}, // compared as signed values
    };
    for (const auto& c : cases) {
        errors.clear();
        CFlowVoIPTest::CheckBucketOrder(c.bounds);
        ASSERT_EQ(errors.size(), c.fails ? 1u : 0u) << c.bounds[0] << "," << c.bounds[1];
        if (c.fails) {
            EXPECT_EQ(errors[0].text, "Buckets must be arranged in ascending order");
            EXPECT_EQ(errors[0].code, kErrorOutOfRange);
        }
    }
}

TEST_F(VoipResultTest, DistributionDeviationTakesEachBucketAtItsMiddle) {
    const VoipBucketBounds bounds{10, 20, 30};
    const uint64_t twoBuckets[kVoipBuckets] = {1, 1};
    EXPECT_DOUBLE_EQ(CFlowVoIPTest::LatencyDistributionDeviation(twoBuckets, bounds), 5.0);
    const uint64_t none[kVoipBuckets] = {};
    EXPECT_EQ(CFlowVoIPTest::LatencyDistributionDeviation(none, bounds), 0.0);
}

TEST_F(VoipResultTest, TheReportPrintsTheColumnsAndOneLineOfBucketsPerResult) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CVoIPTestResult::WriteColumns(file, VoipBucketBounds{100, 200});
    CVoIPTestResult stream = Latency(12.5, 4);
    stream.mName = "f1";
    stream.mOfferedLoad = 10.0;
    stream.mFrameLength = 60;
    stream.mCrcSize = 4;
    stream.mTxStreamCount = 1;
    stream.mTxFrames = 4;
    stream.SetExpected(4);
    stream.mBuckets[1] = 4;
    stream.WriteRow(file, "");
    std::rewind(file);
    char buffer[2048] = {};
    const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string text(buffer, size);
    EXPECT_EQ(text.rfind("Name                , Flow Load   , Stream Cnt     , ", 0), 0u) << text;
    EXPECT_NE(text.find("Avg Jitter     , Framesize      , 100     ,200     ,0       ,"),
              std::string::npos);
    EXPECT_NE(text.find("\n\nf1                  , 10.00       , 1              , 4              , "
                        "4              , 0              , -1.000000      , "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("12.500         , -1.000000      ,64             , \n0       ,4       ,0 "),
              std::string::npos)
        << text;
}

} // namespace
