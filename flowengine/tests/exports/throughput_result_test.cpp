// The throughput result: its loss, its 240-byte row and report line with the markers, the
// combined record's word order, and the group port load.
#include "core/time_source.h"
#include "core_test_support.h"
#include "flows/flow.h"
#include "flowtests/throughput_test_result.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

// The report lines a result prints, split at ", ".
std::vector<std::string> PrintedColumns(CThroughputTestResult& result) {
    // The line goes through a temporary file that closing deletes. WriteRow also takes a row of
    // the shared block on each call, so a test can print only as often as free rows remain.
    std::FILE* file = std::tmpfile();
    result.WriteRow(file, "");
    std::rewind(file);
    char line[1024] = {};
    std::vector<std::string> columns;
    // With nothing printed, fgets returns null and the caller gets no columns, which is how a
    // dropped line shows.
    if (std::fgets(line, sizeof line, file) != nullptr) {
        std::string text(line);
        // Each pass cuts the column and its two-character separator off the front, so the next
        // search starts at zero again. The padding stays on the columns.
        for (size_t at = text.find(", "); at != std::string::npos; at = text.find(", ")) {
            columns.push_back(text.substr(0, at));
            text.erase(0, at + 2);
        }
        // The last column ends in a comma and a line break instead of ", ", so the loop leaves it
        // over.
        columns.push_back(text.substr(0, text.find(",\n")));
    }
    std::fclose(file);
    return columns;
}

std::string Trim(const std::string& column) {
    // A column of spaces alone has no last character to find and becomes empty, which tells a
    // blanked column from one that shows "N/A".
    const size_t end = column.find_last_not_of(' ');
    return end == std::string::npos ? "" : column.substr(0, end + 1);
}

// The row block is static and shared by all results. Each test lends it four fresh rows and starts
// from an initialised result named F1.
class ThroughputResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        CThroughputTestResult::Rows().Reset(rows.data(), static_cast<uint32_t>(rows.size()));
        // The flag outlives a single result: left set by an earlier test, it would keep the
        // overflow warning from appearing in the test that counts it.
        CThroughputTestResult::Rows().overflowWarned = false;
        result.Init();
        result.mName = "F1";
    }
    // Runs before the fixture's members are destroyed, so the static block never keeps a pointer
    // into the freed vector.
    void TearDown() override { CThroughputTestResult::Rows().Reset(nullptr, 0); }

    std::vector<tagThroughputResult> rows = std::vector<tagThroughputResult>(4);
    CThroughputTestResult result;
    flowkit::ErrorRecorder errors;
};

// The counts are unsigned, so 100 - 110 must be held at zero instead of wrapping to a huge loss.
TEST_F(ThroughputResultTest, MoreReceivedThanExpectedWarnsAndLosesNothing) {
    result.mExpectedFrames = 100;
    result.mRxFrames = 110;
    result.ComputeLoss();
    EXPECT_EQ(result.mLostFrames, 0u);
    EXPECT_EQ(result.mLossPercent, 0.0);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].text, "Received count is larger than expected count for F1\n"
                                       "[Duplicated packets might have been received]");
    EXPECT_EQ(errors.Errors()[0].severity, 5);
    EXPECT_EQ(errors.Errors()[0].code, -507);

    // The same result is computed again: 100 - 99 leaves 1 lost frame, 1 % of the expected 100,
    // and replaces the earlier zero.
    result.mRxFrames = 99;
    result.ComputeLoss();
    EXPECT_EQ(result.mLostFrames, 1u);
    EXPECT_EQ(result.mLossPercent, 1.0);
}

class LoadedFlow : public flowkit::RecordingFlow {
public:
    explicit LoadedFlow(float load) { mLoads = {load}; }
};

// The error needs a result of the flow kind, an owner with a load and a transmit count of zero.
// Only the owner changes between the first two calls, and only the count before the third.
TEST_F(ThroughputResultTest, NothingTransmittedForAnActiveFlowWithALoadIsAnError) {
    LoadedFlow loaded(10.0F);
    LoadedFlow idle(0.0F);
    result.mKind = kResultKindFlow;
    result.mOwner = &idle;
    result.ComputeLoss();
    EXPECT_TRUE(errors.Errors().empty()) << "a flow without load sends nothing";
    result.mOwner = &loaded;
    result.ComputeLoss();
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].text, "F1:\nNumber of transmitted packets is zero");
    EXPECT_EQ(errors.Errors()[0].code, -506);
    result.mTxFrames = 5;
    result.ComputeLoss();
    EXPECT_EQ(result.mLossPercent, 0.0);
    // The recorder still holds the earlier error, so a count of one means that the last call added
    // none.
    EXPECT_EQ(errors.Errors().size(), 1u);
}

// 10 expected less 8 received gives 2 lost, or 20 %; 8 received less 7 in sequence gives 1 out of
// sequence.
TEST_F(ThroughputResultTest, ReportColumnsShowTheMarkers) {
    result.mFrameLength = 64;
    result.mExpectedFrames = 10;
    result.mRxFrames = 8;
    result.mInSequence = 7;
    result.ComputeLoss();
    std::vector<std::string> columns = PrintedColumns(result);
    ASSERT_EQ(columns.size(), 14u);
    EXPECT_EQ(columns[0], "F1                  ");
    EXPECT_EQ(Trim(columns[1]), "64");
    EXPECT_EQ(Trim(columns[2]), "N/A") << "CRC size";
    EXPECT_EQ(Trim(columns[9]), "2") << "lost";
    EXPECT_EQ(Trim(columns[10]), "20.000");
    EXPECT_EQ(Trim(columns[12]), "1") << "out of sequence";

    // The invalid mark blanks the columns from index 7 to the last, 13, though the counts behind
    // them are still set.
    result.MarkRxInvalid();
    columns = PrintedColumns(result);
    for (const size_t blank : {7u, 8u, 9u, 10u, 11u, 12u, 13u}) {
        EXPECT_EQ(Trim(columns[blank]), "") << "column " << blank;
    }

    // Init also lifts the invalid mark; without it the in-sequence column would stay blank instead
    // of showing "N/A".
    result.Init();
    result.mRxFrames = 8;
    result.SetSequenceTracking(false);
    columns = PrintedColumns(result);
    EXPECT_EQ(Trim(columns[11]), "N/A") << "in sequence";
    EXPECT_EQ(Trim(columns[12]), "") << "out of sequence";
}

// The 100-character name is cut to 79. The loss is 1000 - 990 = 10 frames, 1 % of those expected.
TEST_F(ThroughputResultTest, RowsTakeTheFieldsAndAFullBlockDropsRowAndLine) {
    result.mName = std::string(100, 'x');
    result.mOwnerId = 7;
    result.mTxFrames = 1000;
    result.mExpectedFrames = 1000;
    result.mRxFrames = 990;
    result.mInSequence = 985;
    result.mRxDuplicates = 3;
    result.ComputeLoss();
    result.SetFoundBlock(61.71875, 62.5, 100.0, 200.0);
    result.WriteRow(nullptr, "");
    const tagThroughputResult& row = rows[0];
    EXPECT_EQ(std::string(row.name), std::string(79, 'x'));
    EXPECT_EQ(row.ownerId, 7u);
    EXPECT_EQ(row.lostFrames, 10u);
    EXPECT_EQ(row.lossPercent, 1.0);
    EXPECT_EQ(row.foundThroughput, 61.71875);
    EXPECT_EQ(row.foundLoad, 62.5);
    EXPECT_EQ(row.rxDuplicates, 3u);
    EXPECT_EQ(row.inSequence, 985u);
    EXPECT_EQ(row.frameLength, -1);

    // A row is taken even without a file. The write above used the first of the four rows and
    // these three use the rest, so the next one finds the block full.
    result.WriteRow(nullptr, "");
    result.WriteRow(nullptr, "");
    result.WriteRow(nullptr, "");
    EXPECT_EQ(PrintedColumns(result).size(), 0u) << "the block is full: no row, no line";
}

// 2^33 expected frames with none received lose 8,589,934,592, more than 32 bits hold. Both writes
// meet that loss, but the shared flag lets only the first one warn.
TEST_F(ThroughputResultTest, AnOverflowingLossWarnsOncePerRun) {
    result.mExpectedFrames = uint64_t{1} << 33;
    result.ComputeLoss();
    result.WriteRow(nullptr, "");
    result.WriteRow(nullptr, "");
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].text,
              "Frame loss of one or more result(s) is/are greater than 4294967295.\n"
              "The receive counter may have overflowed.");
}

TEST_F(ThroughputResultTest, CombinedRecordsHoldTheUpperWordFirst) {
    Jumbo64HistogramRecord record{};
    record.streamId = 0xF0000123u;
    // The first word is the upper one: 1 x 2^32 + 2. Read as a plain 64-bit number on a
    // little-endian host, the same bytes would give 0x200000001.
    const uint32_t received[2] = {0x1, 0x2}; // 0x1_00000002
    const uint32_t sequenced[2] = {0x0, 0x5};
    std::memcpy(&record.receivedCount, received, sizeof received);
    std::memcpy(&record.sequenced, sequenced, sizeof sequenced);
    // A leftover count, to show that taking a combined record clears the duplicates.
    result.mRxDuplicates = 9;
    result.FromComboRecord(record);
    EXPECT_EQ(result.mStreamId, 0x123u);
    EXPECT_EQ(result.mRxFrames, 0x100000002ull);
    EXPECT_EQ(result.mInSequence, 5u);
    EXPECT_EQ(result.mRxDuplicates, 0u);
}

TEST_F(ThroughputResultTest, SequenceAndLatencyRecordsGiveTheSameCountsAndRate) {
    flowkit::MinimalTest test;
    test.SetDuration(500, 0.0);
    // The receive rate is worked out from the current test's duration, so one must be set before
    // the records are converted.
    SetCurrentTest(&test);
    FrameLossHistogramRecord sequence{};
    sequence.streamId = 0xA0000042u;
    sequence.receivedCount = 1000;
    sequence.sequenced = 990;
    sequence.duplicated = 4;
    sequence.lost = 77; // not taken
    JumboHistogramRecord latency{};
    latency.streamId = sequence.streamId;
    latency.receivedCount = sequence.receivedCount;
    latency.sequenced = sequence.sequenced;
    latency.duplicated = sequence.duplicated;
    latency.lost = sequence.lost;
    CThroughputTestResult fromLatency;
    fromLatency.Init();
    result.FromSequenceRecord(sequence);
    fromLatency.FromLatencyRecord(latency);
    // The global pointer refers to a local object and has to be cleared before that goes out of
    // scope.
    SetCurrentTest(nullptr);
    for (const CThroughputTestResult* filled : {&result, &fromLatency}) {
        EXPECT_EQ(filled->mStreamId, 0x42u);
        EXPECT_EQ(filled->mRxFrames, 1000u);
        EXPECT_EQ(filled->mInSequence, 990u);
        EXPECT_EQ(filled->mRxDuplicates, 4u);
        EXPECT_EQ(filled->mLostFrames, 0u);
        EXPECT_EQ(filled->mRxFrameRate, 2000.0) << "1000 frames over 500 ms";
    }
}

// The trial number passed in counts from zero, so 2 prints as iteration 3. The month in std::tm
// also counts from zero, and its year counts from 1900.
TEST(ThroughputTrialHeaderTest, IterationTimeTitlesAndUnits) {
    core_test::ManualTimeSource clock;
    std::tm time{};
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    time.tm_mon = 2;
    time.tm_mday = 4;
    time.tm_year = 126;
    clock.localTime = time;
    InstallTimeSource(&clock);
    std::FILE* file = std::tmpfile();
    WriteThroughputTrialHeader(file, 2);
    // The clock is a local object too, and is taken out as soon as the header has read it.
    InstallTimeSource(nullptr);
    std::rewind(file);
    char buffer[4096] = {};
    const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string text(buffer, size);
    const std::string expectedStart = "\n" + std::string(163, '=') +
                                      "\nIteration = 3     Time: 09:05:07 03/04/2026\n\n"
                                      "Name                , Packet Length  , CRC Size       , ";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(
        text.find("Avg Packet Rate,\n"
                  "                    , (bytes)        , (bytes)        , (% util)       , "),
        std::string::npos);
    // 18 is the length of the expected ending, its two line breaks included.
    EXPECT_EQ(text.substr(text.size() - 18), "(packets/sec)  ,\n\n");
}

class RatedPort : public port_test::TestPort {
public:
    explicit RatedPort(double rate) : rate_(rate) {}
    double GetLineRate() override { return rate_; }

private:
    double rate_;
};

class SharedFlow : public flowkit::RecordingFlow {
public:
    SharedFlow(RW_CPort* port, double load) {
        mTxPort = port;
        SetLoadShare(load);
    }
};

// Each flow's load is weighted by its port's line rate, and each port's rate counts once in the
// divisor: (30 + 30 + 20) / 2 ports = 40. Dividing by the three flows would give about 26.67.
TEST(GroupPortLoadTest, LoadsAreWeightedByTheirDistinctPorts) {
    RatedPort first(1e9);
    RatedPort second(1e9);
    SharedFlow a(&first, 30.0), b(&first, 30.0), c(&second, 20.0);
    CGroup group;
    group.Flows() = {&a, &b, &c};
    EXPECT_EQ(GroupPortLoad(group, 50.0), 40.0);

    // (33.3 + 20) / 2 = 26.65 is not whole and comes back 0.00001 higher, unlike the 40 above. The
    // tolerance of 1e-9 is fine enough to see that.
    SharedFlow d(&first, 33.3), e(&second, 20.0);
    group.Flows() = {&d, &e};
    EXPECT_NEAR(GroupPortLoad(group, 50.0), 26.65001, 1e-9);
    // The same flows with a trial load equal to their average return that load exactly, without
    // the small addition.
    EXPECT_EQ(GroupPortLoad(group, 26.65), 26.65) << "snapped to the trial load";
    SharedFlow f(&first, 30.5), g(&second, 30.5);
    group.Flows() = {&f, &g};
    EXPECT_NEAR(GroupPortLoad(group, 50.0), 30.50001, 1e-9) << "a half is not a whole number";
}

} // namespace
