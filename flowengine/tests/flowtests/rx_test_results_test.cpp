// The result objects of the frame loss, latency, jitter and jumbo tests on their own: sums over
// streams, the duplicates warning and its "qrl.ini" switch, the latency statistics without
// frames, and rows written into the running test's row block.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "flowtests/frame_loss_test.h"
#include "flowtests/rx_test_results.h"
#include "testcore/flow_registry.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace RillwayApi;

// The tests build their results by hand through Stream and take the error list and the working
// directory from the base fixture.
class RxTestResultsTest : public core_test::EngineCoreTest {
protected:
    // A stream result of received frames with latencies in microseconds.
    template <typename Result>
    static Result Stream(uint64_t received, double minimum, double maximum, double sum) {
        Result result;
        // Init comes before the values, since it resets the counts. The latency sum is the total
        // over the stream's frames, so the average is this sum divided by the received count.
        result.Init();
        result.mKind = kResultKindStream;
        result.mRxFrames = received;
        result.mMinimumUs = minimum;
        result.mMaximumUs = maximum;
        result.mLatencySumUs = sum;
        return result;
    }
};

TEST_F(RxTestResultsTest, AFlowTakesTheExtremesOfItsStreamsWithFrames) {
    CLatencyTestResult flow;
    flow.Init();
    flow.mKind = kResultKindFlow;
    flow.Accumulate(Stream<CLatencyTestResult>(10, 30.0, 50.0, 400.0));
    // The zeros of a stream without frames are no measured latencies. If they counted, the flow's
    // minimum would be 0.0 instead of 20.0.
    flow.Accumulate(Stream<CLatencyTestResult>(0, 0.0, 0.0, 0.0)); // received nothing
    flow.Accumulate(Stream<CLatencyTestResult>(30, 20.0, 45.0, 1200.0));
    // The average weighs streams by their frames: (400 + 1200) / 40 = 40. The spread is 50 - 20 =
    // 30, and the average lies 20 above the minimum and 10 below the maximum.
    const LatencyStatistics latency = flow.Latency();
    EXPECT_EQ(flow.mRxFrames, 40u);
    EXPECT_DOUBLE_EQ(latency.minimum, 20.0);
    EXPECT_DOUBLE_EQ(latency.maximum, 50.0);
    EXPECT_DOUBLE_EQ(latency.average, 40.0);
    EXPECT_DOUBLE_EQ(latency.spread, 30.0);
    EXPECT_DOUBLE_EQ(latency.belowAverage, 20.0);
    EXPECT_DOUBLE_EQ(latency.aboveAverage, 10.0);
}

TEST_F(RxTestResultsTest, NoFramesGiveNotApplicableLatenciesNotADivisionByZero) {
    // With no frames to divide by, minimum, maximum and average take the marker -1.0. The three
    // differences are a plain 0.0.
    const LatencyStatistics latency = Stream<CLatencyTestResult>(0, 0.0, 0.0, 0.0).Latency();
    EXPECT_EQ(latency.minimum, -1.0);
    EXPECT_EQ(latency.maximum, -1.0);
    EXPECT_EQ(latency.average, -1.0);
    EXPECT_EQ(latency.spread, 0.0);
    EXPECT_EQ(latency.belowAverage, 0.0);
    EXPECT_EQ(latency.aboveAverage, 0.0);
}

// More received than expected: no loss, and the warning unless "qrl.ini" ignores duplicates.
TEST_F(RxTestResultsTest, MoreReceivedThanExpectedWarnsUnlessDuplicatesAreIgnored) {
    const auto previous = std::filesystem::current_path();
    // "qrl.ini" is written by its bare name, so the current directory decides where it lands. That
    // directory belongs to the whole process, which is why it is put back at the end.
    std::filesystem::current_path(directory);
    struct Case {
        const char* settings;
        bool warned;
    };
    // The case without a file has to run first, because the file written by a later case stays in
    // the directory. The last case expects another outcome than the two before it, so a setting
    // kept from an earlier call would fail it.
    for (const Case& c : {Case{nullptr, true}, Case{"ignoreduplicates=0\n", true},
                          Case{"ignoreduplicates=1\n", false}}) {
        if (c.settings != nullptr) {
            // The stream is a temporary and closes at the end of this statement, so the text is in
            // the file before ComputeLoss runs. Opening it again replaces the previous case's
            // settings.
            std::ofstream("qrl.ini") << "[QRL]\n" << c.settings;
        }
        errors.clear();
        CFrameLossTestResult result = Stream<CFrameLossTestResult>(1001, 0, 0, 0);
        result.mName = "F1";
        result.mExpectedFrames = 1000;
        result.ComputeLoss();
        // The counts are unsigned: 1000 - 1001 taken as it stands would wrap to a huge loss, so a
        // surplus must end as 0.
        EXPECT_EQ(result.mLostFrames, 0u);
        EXPECT_EQ(result.mLossPercent, 0.0);
        // This check has to stop the test when it fails, since the entry at index 0 is read next.
        ASSERT_EQ(errors.size(), c.warned ? 1u : 0u) << (c.settings ? c.settings : "no file");
        if (c.warned) {
            EXPECT_EQ(errors[0].code, kErrorWarning);
            EXPECT_EQ(errors[0].severity, kSeverityWarning);
            EXPECT_EQ(errors[0].text, "Received count is larger than expected count for F1\n"
                                      "[Duplicated packets might have been received]");
        }
    }
    std::filesystem::current_path(previous);
}

// The frame loss, latency and jumbo rows warn of duplicates; the jitter row does not.
TEST_F(RxTestResultsTest, TheDuplicatesWarningComesWithTheRowsThatCountLoss) {
    // Each case owns its result through the common base, so one loop can drive all four kinds.
    struct Case {
        const char* name;
        std::unique_ptr<CRxStreamResult> result;
        bool warned;
    };
    Case cases[] = {{"frame loss", std::make_unique<CFrameLossTestResult>(), true},
                    {"latency", std::make_unique<CLatencyTestResult>(), true},
                    {"jumbo", std::make_unique<CJumboTestResult>(), true},
                    {"jitter", std::make_unique<CJitterTestResult>(), false}};
    for (Case& c : cases) {
        errors.clear();
        c.result->Init();
        c.result->mName = "F1";
        c.result->mRxFrames = 11;
        c.result->mExpectedFrames = 10;
        // ComputeLoss is not called here, so a warning can only come from writing the row. No test
        // is running either, and the row call must cope with that.
        c.result->WriteRow(nullptr, "");
        EXPECT_EQ(errors.size(), c.warned ? 1u : 0u) << c.name;
        EXPECT_EQ(c.result->mLostFrames, 0u) << c.name;
    }
}

TEST_F(RxTestResultsTest, LossIsTheShareOfExpectedFramesNotReceived) {
    CFrameLossTestResult result = Stream<CFrameLossTestResult>(999, 0, 0, 0);
    result.mExpectedFrames = 1000;
    result.ComputeLoss();
    // 1000 - 999 = 1 lost frame, and 1 / 1000 is 0.1 percent. A real loss raises no warning.
    EXPECT_EQ(result.mLostFrames, 1u);
    EXPECT_DOUBLE_EQ(result.mLossPercent, 0.1);
    EXPECT_TRUE(errors.empty());
}

// The running test's block of two rows: names cut to 79 characters, a stream row expecting what
// its stream sent, and a third row finding the block full.
TEST_F(RxTestResultsTest, RowsFillTheRunningTestsBlockAndStopAtItsEnd) {
    // The probe reaches the test's own report database. The test takes ownership, and the returned
    // plain pointer is good for as long as the test object lives.
    struct Probe : CFlowFrameLossTest {
        CReportDatabase<tagFrameLossResult>* Give() {
            auto database = std::make_unique<CReportDatabase<tagFrameLossResult>>();
            auto* kept = database.get();
            mReportDatabase = std::move(database);
            return kept;
        }
    } test;
    CReportDatabase<tagFrameLossResult>* database = test.Give();
    // The row total is set before the step is made and its block allocated, which gives the block
    // its two rows.
    database->mTotalRows = 2;
    database->NewStep();
    ASSERT_NE(database->Allocate(), nullptr);
    // WriteRow is handed neither the test nor the block, so the test is made the running one and
    // the header written before the first row.
    SetCurrentTest(&test);
    test.WriteReportHeader();
    CFrameLossTestResult result = Stream<CFrameLossTestResult>(95, 0, 0, 0);
    result.mName = std::string(100, 'n');
    // No expected count is set, so the row takes the 100 sent frames: 100 - 95 = 5 lost, which is
    // 5 percent.
    result.mTxFrames = 100;
    result.WriteRow(nullptr, "");
    result.mName = "second";
    result.WriteRow(nullptr, "");
    result.mName = "third";
    // Both rows are used by now. This call must write nothing past the block, and the two rows
    // checked below must keep their contents.
    result.WriteRow(nullptr, "");
    SetCurrentTest(nullptr);
    const tagFrameLossResult* rows = database->Rows();
    EXPECT_EQ(std::string(rows[0].head.name), std::string(79, 'n'));
    EXPECT_EQ(rows[0].expectedFrames, 100u);
    EXPECT_EQ(rows[0].lostFrames, 5u);
    EXPECT_DOUBLE_EQ(rows[0].lossPercent, 5.0);
    EXPECT_STREQ(rows[1].head.name, "second");
}

} // namespace

namespace {

// A port whose card answers an impossible record count, and which records what it is asked.
class BoastingPort : public ethernet_test::TestEthernetPort {
public:
    // At 100 bytes a record this count would ask for a buffer of about 429 GB, and as a signed
    // 32-bit number it would be -1.
    uint32_t GetHistogramRecordCount() override { return 0xFFFFFFFFu; }
    void ReadHistogramRecords(void* /*buffer*/, size_t bufferSize, int32_t /*type*/,
                              int32_t recordSize, int32_t count) override {
        // The buffer is left untouched; the test looks only at the size and count it was asked
        // for.
        askedBytes = bufferSize;
        askedCount = count;
        askedSize = recordSize;
    }
    bool WriteCountersReport(PortErrorRecord& /*record*/, int32_t /*iteration*/,
                             std::ostream* /*report*/) override {
        return false;
    }
    size_t askedBytes = 0;
    int32_t askedCount = 0;
    int32_t askedSize = 0;
};

TEST_F(RxTestResultsTest, ACardsRecordCountIsBoundByTheTrackableStreams) {
    CFlowFrameLossTest test;
    BoastingPort port;
    test.CollectRxRecords(&port);
    EXPECT_EQ(port.askedCount, static_cast<int32_t>(kTrackableStreamLimitAtLoad));
    EXPECT_EQ(port.askedSize, 100);
    // Buffer and count have to shrink together: the bytes are the bounded count times the 100
    // bytes of one record.
    EXPECT_EQ(port.askedBytes, size_t{kTrackableStreamLimitAtLoad} * 100);
}

} // namespace
