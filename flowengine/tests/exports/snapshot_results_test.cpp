// The latency snapshot results and databases: samples up to the capacity, the rows with their
// three sample arrays, the report line and the report header.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "flowtests/snap_databases.h"
#include "flowtests/snap_test_result.h"
#include "flowtests/wickmere_test.h"
#include "testcore/flow_registry.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace RillwayApi;

// A snapshot test whose report database the test gives it.
struct SnapProbe : CWickmereTest {
    CSnapDatabase* GiveDatabase(uint32_t rows, uint32_t samplesPerRow) {
        auto database = std::make_unique<CSnapDatabase>();
        database->mTotalRows = rows;
        database->mSamplesPerRow = samplesPerRow;
        database->NewStep();
        database->Allocate();
        CSnapDatabase* kept = database.get();
        mReportDatabase = std::move(database);
        return kept;
    }
    void Captures(uint32_t count) { mCaptureCount = count; }
    using CTestCore::mResultReportFile;
};

std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

class SnapshotResultsTest : public core_test::EngineCoreTest {
protected:
    void TearDown() override {
        SetCurrentTest(nullptr);
        core_test::EngineCoreTest::TearDown();
    }
    ethernet_test::TestEthernetPort port; // 100 ns ticks
};

TEST_F(SnapshotResultsTest, SamplesStopAtTheCapacityAndTheReceivedCountIsTheCapacity) {
    CSnapTestResult result;
    result.InitSamples(2);
    result.AddSample(5, 400, port);
    result.AddSample(7, 500, port);
    result.AddSample(9, 600, port);
    ASSERT_EQ(result.Filled(), 2u);
    EXPECT_DOUBLE_EQ(result.Samples()[0].latencyUs, 40.0);
    EXPECT_EQ(result.Samples()[1].frameId, 7);

    CSnapTestResult hundred;
    hundred.InitSamples(100);
    hundred.AddSample(1, 10, port);
    EXPECT_EQ(hundred.GetRxFrames(), 100u);
    EXPECT_EQ(hundred.Samples()[99].frameId, kSampleUnsetFrameId);
    EXPECT_DOUBLE_EQ(hundred.Samples()[99].latencyUs, kSampleUnsetLatency);
}

TEST_F(SnapshotResultsTest, TenthsAreCutTowardZero) {
    const struct {
        double latency;
        int32_t tenths;
    } cases[] = {{12.34, 123}, {-0.05, 0}, {-1.0, -10}, {40.0, 400}, {0.99, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(LatencyTenths(c.latency), c.tenths) << c.latency;
    }
}

// Four samples prepared, two received: the row's arrays hold the two and three unset markers
// per array, the report line prints "N/A" for the two missing; a long name keeps 79 characters.
TEST_F(SnapshotResultsTest, ARowCarriesTheSamplesAndTheLinePrintsMissingOnesAsNa) {
    SnapProbe test;
    CSnapDatabase* database = test.GiveDatabase(2, 4);
    SetCurrentTest(&test);
    test.WriteReportHeader();
    CSnapTestResult result;
    result.InitSamples(4);
    result.AddSample(11, 123, port);
    result.AddSample(12, 456, port);
    result.mName = std::string(100, 'n');
    result.mOwnerId = 77;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    result.WriteRow(file, "");
    const tagSnapResult& row = database->Rows()[0];
    EXPECT_EQ(std::string(row.head.head.name), std::string(79, 'n'));
    EXPECT_EQ(row.head.head.flowId, 77u);
    const double latencies[] = {12.3, 45.6, -1.0, -1.0};
    const int32_t tenths[] = {123, 456, -10, -10};
    const int32_t ids[] = {11, 12, -1, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(row.latencies[i], latencies[i]) << i;
        EXPECT_EQ(row.tenths[i], tenths[i]) << i;
        EXPECT_EQ(row.frameIds[i], ids[i]) << i;
    }
    // The line names the result in full.
    EXPECT_EQ(ReadBack(file), std::string(100, 'n') +
                                  ", 12.300         , 45.600         , N/A            , "
                                  "N/A            , \n");
    std::fclose(file);
    // The second row is the next one of the block; the block then is full.
    result.mName = "second";
    result.WriteRow(nullptr, "");
    EXPECT_STREQ(database->Rows()[1].head.head.name, "second");
    result.mName = "third";
    result.WriteRow(nullptr, "");
    EXPECT_STREQ(database->Rows()[1].head.head.name, "second");
}

TEST_F(SnapshotResultsTest, HeaderListsTheIndicesAndTheUnitUnderEach) {
    SnapProbe test;
    test.Captures(3);
    test.mResultReportFile = std::tmpfile();
    ASSERT_NE(test.mResultReportFile, nullptr);
    test.WriteReportHeader();
    EXPECT_EQ(ReadBack(test.mResultReportFile),
              "Name \\ Index   , 0              , 1              , 2              , \n"
              "               , (microsecond)  , (microsecond)  , (microsecond)  , \n\n");
    std::fclose(test.mResultReportFile);
    test.mResultReportFile = nullptr;
}

TEST_F(SnapshotResultsTest, ANewStepOrClearDropsTheRowsAndTheirArrays) {
    CSnapDatabase database;
    database.mTotalRows = 3;
    database.mSamplesPerRow = 5;
    database.NewStep();
    auto* rows = static_cast<tagSnapResult*>(database.Allocate());
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows[2].latencies, nullptr);
    EXPECT_EQ(rows[2].latencies + 5, rows[2].latencies + database.mSamplesPerRow);
    rows[2].frameIds[4] = 1; // the last value of the last row is the row's own
    database.NewStep();
    EXPECT_EQ(database.Rows(), nullptr);
    database.Clear();
    EXPECT_EQ(database.mSamplesPerRow, 0u);
    EXPECT_EQ(database.mTotalRows, 0u);
}

TEST_F(SnapshotResultsTest, StrayRowsGetArraysOfUnsetSamples) {
    CSnapRogueDatabase rogue;
    rogue.AddStep();
    ASSERT_EQ(rogue.AddPort("P2", 0, 0, 3), 1);
    tagSnapRogueStreamResult row{};
    row.captureCount = 3;
    auto* stored = static_cast<tagSnapRogueStreamResult*>(rogue.AddRow(&row));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(rogue.AllocateSamples(stored, 3), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(stored->latencies[i], -1.0);
        EXPECT_EQ(stored->tenths[i], -1);
        EXPECT_EQ(stored->frameIds[i], -1);
    }
    EXPECT_EQ(rogue.AllocateSamples(nullptr, 3), -1);
    rogue.Clear();
    EXPECT_EQ(rogue.PortCount(), -1);
}

} // namespace
