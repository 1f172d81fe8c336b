// The report database's sections, steps and bounds; the stray-stream database's ports, rows and
// growth; the result pool's chunks.
#include "flowtests/result_chunk_pool.h"
#include "kit/error_recorder.h"
#include "results/report_database.h"
#include "results/rogue_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RillwayApi;

struct Row {
    uint32_t value;
};

class ReportDatabaseTest : public ::testing::Test {
protected:
    // 2 group rows, 3 flow rows, 4 stream rows; each row holds its index in the block.
    void SetUp() override {
        database.mGroupRows = 2;
        database.mFlowRows = 3;
        database.mStreamRows = 4;
        database.mTotalRows = 9;
        database.NewStep();
        Row* rows = static_cast<Row*>(database.Allocate());
        ASSERT_NE(rows, nullptr);
        for (uint32_t i = 0; i < 9; ++i) {
            rows[i].value = i;
        }
    }
    CReportDatabase<Row> database;
};

TEST_F(ReportDatabaseTest, SectionsAreReadWithinTheirCounts) {
    struct Case {
        const char* what;
        int32_t (CReportDatabase<Row>::*get)(void*, uint32_t, uint32_t);
        uint32_t first;
        uint32_t count;
        int32_t answer;
        uint32_t firstValue; // the block index of the first row copied
    };
    const Case cases[] = {
        {"all groups", &CReportDatabase<Row>::GetGroups, 0, 2, 1, 0},
        {"every flow row", &CReportDatabase<Row>::GetFlows, 0, 3, 1, 2},
        {"one flow row more", &CReportDatabase<Row>::GetFlows, 0, 4, -1, 0},
        {"the last flow", &CReportDatabase<Row>::GetFlows, 2, 1, 1, 4},
        {"first past the flows", &CReportDatabase<Row>::GetFlows, 4, 0, -1, 0},
        {"a count that wraps", &CReportDatabase<Row>::GetFlows, 1, 0xFFFFFFFFu, -1, 0},
        {"a first row that wraps", &CReportDatabase<Row>::GetGroups, 0xFFFFFFFFu, 2, -1, 0},
        {"the first stream", &CReportDatabase<Row>::GetStreams, 0, 1, 1, 5},
        {"no rows at the end", &CReportDatabase<Row>::GetStreams, 4, 0, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<Row> out(4, Row{0xAAAAAAAAu});
        EXPECT_EQ((database.*c.get)(out.data(), c.first, c.count), c.answer) << c.what;
        if (c.answer == 1 && c.count != 0) {
            EXPECT_EQ(out[0].value, c.firstValue) << c.what;
        } else {
            EXPECT_EQ(out[0].value, 0xAAAAAAAAu) << c.what << ": nothing copied";
        }
    }
}

TEST_F(ReportDatabaseTest, OneStepAtATimeWithOneZeroedBlock) {
    EXPECT_EQ(database.Allocate(), nullptr) << "the step has its block";
    EXPECT_EQ(database.Rows()[3].value, 3u) << "the first block is kept";

    database.NewStep();
    EXPECT_EQ(database.StepCount(), 1);
    EXPECT_EQ(database.SelectStep(1), -1);
    EXPECT_EQ(database.SelectStep(0), 1);
    Row out{7};
    EXPECT_EQ(database.GetGroups(&out, 0, 1), -1) << "the new step has no block yet";
    const Row* rows = static_cast<Row*>(database.Allocate());
    ASSERT_NE(rows, nullptr);
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(rows[i].value, 0u) << "row " << i << " holds nothing of the last step";
    }

    database.Clear();
    EXPECT_EQ(database.StepCount(), 0);
    EXPECT_EQ(database.SelectStep(0), -1);
    EXPECT_EQ(database.mGroupRows + database.mFlowRows + database.mTotalRows, 0u);
    EXPECT_EQ(database.GetGroups(&out, 0, 0), -1) << "no block";
}

using RogueDatabase = CRogueDatabase<Row>;

TEST(RogueDatabaseTest, PortsNeedAStepAndRowsNeedAPort) {
    RogueDatabase rogue;
    const Row row{1};
    EXPECT_EQ(rogue.PortCount(), -1);
    EXPECT_EQ(rogue.AddPort("P1", 1, 2, 3), -1);
    EXPECT_EQ(rogue.AddRow(&row), nullptr);
    rogue.AddStep();
    EXPECT_EQ(rogue.PortCount(), 0);
    EXPECT_EQ(rogue.GetPorts(), nullptr);
    EXPECT_EQ(rogue.AddRow(&row), nullptr);
    EXPECT_EQ(rogue.RowCount(), 0u) << "the refused row is not kept";
}

TEST(RogueDatabaseTest, RowsAreCountedOnTheLatestPortAndLinkedToTheirFirstRow) {
    RogueDatabase rogue;
    rogue.AddStep();
    ASSERT_EQ(rogue.AddPort("P1", 0, 1, 2), 1);
    const Row a{10};
    const Row b{11};
    const Row c{12};
    ASSERT_NE(rogue.AddRow(&a), nullptr);
    ASSERT_NE(rogue.AddRow(&b), nullptr);
    ASSERT_EQ(rogue.AddPort("P2", 0, 1, 3), 1);
    // The same hub, slot and port under another name is the same port.
    EXPECT_EQ(rogue.AddPort("other name", 0, 1, 2), -2);
    const auto* stored = static_cast<const Row*>(rogue.AddRow(&c));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->value, 12u);

    ASSERT_EQ(rogue.PortCount(), 2);
    const RoguePortEntry* ports = rogue.GetPorts();
    ASSERT_NE(ports, nullptr);
    EXPECT_STREQ(ports[0].portName, "P1");
    EXPECT_EQ(ports[0].hub, 0);
    EXPECT_EQ(ports[0].slot, 1);
    EXPECT_EQ(ports[0].port, 2);
    EXPECT_EQ(ports[0].rowCount, 2);
    EXPECT_EQ(static_cast<const Row*>(ports[0].firstRow)->value, 10u);
    EXPECT_EQ(ports[1].rowCount, 1) << "the row after the refused port counts on the last entry";
    EXPECT_EQ(static_cast<const Row*>(ports[1].firstRow)->value, 12u);
}

TEST(RogueDatabaseTest, ArraysGrowBeforeTheFifteenthElement) {
    RogueDatabase rogue;
    rogue.AddStep();
    const Row row{};
    // (elements after the append, capacity) wherever the capacity changed.
    using Growth = std::vector<std::pair<size_t, size_t>>;
    Growth rows;
    Growth ports;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(rogue.AddPort(("P" + std::to_string(i)).c_str(), 0, 0, i), 1);
        ASSERT_NE(rogue.AddRow(&row), nullptr);
        if (rows.empty() || rows.back().second != rogue.RowCapacity()) {
            rows.emplace_back(rogue.RowCount(), rogue.RowCapacity());
        }
        if (ports.empty() || ports.back().second != rogue.PortCapacity()) {
            ports.emplace_back(static_cast<size_t>(rogue.PortCount()), rogue.PortCapacity());
        }
    }
    const Growth expected = {{1, 16}, {15, 24}, {23, 36}, {35, 54}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(ports, expected);
    EXPECT_EQ(static_cast<const Row*>(rogue.GetPorts()[39].firstRow), rogue.Rows() + 39)
        << "links follow the rows to their grown array";
}

// The reallocation that fails: its number counted from 1.
int gCalls = 0;
int gFailingCall = 0;
void* FailingRealloc(void* memory, size_t bytes) {
    return ++gCalls == gFailingCall ? nullptr : std::realloc(memory, bytes);
}

TEST(RogueDatabaseTest, ARowThatCannotBeRecordedIsNeitherKeptNorCounted) {
    // Call 1 makes the port array, call 2 the row array, call 3 the first-row index array.
    for (const int failing : {2, 3}) {
        RogueDatabase rogue;
        rogue.AddStep();
        const Row row{5};
        gCalls = 0;
        gFailingCall = failing;
        gGrowableArrayRealloc = FailingRealloc;
        ASSERT_EQ(rogue.AddPort("P1", 0, 0, 1), 1);
        EXPECT_EQ(rogue.AddRow(&row), nullptr) << failing;
        gGrowableArrayRealloc = std::realloc;
        EXPECT_EQ(rogue.RowCount(), 0u) << failing;
        EXPECT_EQ(rogue.GetPorts()[0].rowCount, 0) << failing;
        ASSERT_NE(rogue.AddRow(&row), nullptr) << failing;
        EXPECT_EQ(rogue.GetPorts()[0].rowCount, 1) << failing;
        EXPECT_EQ(static_cast<const Row*>(rogue.GetPorts()[0].firstRow)->value, 5u) << failing;
    }
}

TEST(RogueDatabaseTest, APortWhoseRowWasRefusedLeavesTheNextPortItsOwnRow) {
    RogueDatabase rogue;
    rogue.AddStep();
    const Row refused{1};
    const Row kept{2};
    gCalls = 0;
    gFailingCall = 2; // the row array's first allocation
    gGrowableArrayRealloc = FailingRealloc;
    ASSERT_EQ(rogue.AddPort("P1", 0, 0, 1), 1);
    EXPECT_EQ(rogue.AddRow(&refused), nullptr);
    ASSERT_EQ(rogue.AddPort("P2", 0, 0, 2), 1);
    ASSERT_NE(rogue.AddRow(&kept), nullptr);
    gGrowableArrayRealloc = std::realloc;
    const RoguePortEntry* ports = rogue.GetPorts();
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports[0].rowCount, 0);
    EXPECT_EQ(ports[0].firstRow, nullptr) << "no row to point at";
    ASSERT_EQ(ports[1].rowCount, 1);
    ASSERT_NE(ports[1].firstRow, nullptr);
    EXPECT_EQ(static_cast<const Row*>(ports[1].firstRow)->value, 2u);
}

TEST(RogueDatabaseTest, ALongPortNameKeepsItsFirst79Characters) {
    RogueDatabase rogue;
    rogue.AddStep();
    const std::string name(100, 'n');
    ASSERT_EQ(rogue.AddPort(name.c_str(), 0, 0, 1), 1);
    const Row row{};
    rogue.AddRow(&row);
    EXPECT_EQ(std::string(rogue.GetPorts()[0].portName), name.substr(0, 79));
}

struct Counted {
    int value = 0;
};

TEST(ResultChunkPoolTest, LaterChunksHoldATenthOfTheFirstPlusOne) {
    const struct {
        uint32_t streams;
        std::vector<uint32_t> chunks;
    } cases[] = {{100, {100, 11}}, {5, {5, 1}}, {25, {25, 3}}};
    for (const auto& c : cases) {
        ResultChunkPool<Counted> pool;
        pool.Reset(c.streams);
        Counted* first = pool.Next();
        for (uint32_t i = 1; i <= c.streams; ++i) {
            ASSERT_NE(pool.Next(), nullptr);
        }
        EXPECT_EQ(pool.ChunkSizes(), c.chunks) << c.streams;
        EXPECT_EQ(first->value, 0);
        pool.Reset(c.streams);
        EXPECT_EQ(pool.ChunkSizes(), std::vector<uint32_t>{c.streams}) << "reset drops them";
    }
}

} // namespace
