// The test's step tables: what the copy of the set-up record's block keeps (and drops), the rate
// lists handed to flows, the random-load question of a port, the custom frame contents and the
// stream runs of a port's flows.
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"

#include "testcore/test_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using flowkit::ErrorRecorder;
using flowkit::MinimalTest;
using flowkit::RecordingFlow;
using namespace RillwayApi;

class TableTest : public MinimalTest {
public:
    using CTestCore::mAutomationValues;
    using CTestCore::mCustomFrames;
    using CTestCore::mCustomFrameSizeTableInUse;
    using CTestCore::mCustomLoadTableInUse;
    using CTestCore::mFrameSizeTable;
    using CTestCore::mLoadTable;
    using CTestCore::mLongestRateList;
    using CTestCore::mRateLists;
};

// A flow with a given number of extra streams, IPv6 or not.
class StreamFlow : public RecordingFlow {
public:
    StreamFlow(uint32_t streams, bool ipv6) {
        mVariableCount = streams - 1;
        mIPv6 = ipv6 ? 1 : 0;
    }
};

// The caller's side of a step-table block: two load rows, one frame-size row, two rate lists.
struct CallerTables {
    std::array<uint8_t, 10> randomLoadBytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    std::array<FlowLoadCell, 3> loadRow0{
        {{-1.0, randomLoadBytes.data()}, {-0.5, randomLoadBytes.data()}, {40.0, nullptr}}};
    std::array<FlowLoadCell, 1> loadRow1{{{75.0, nullptr}}};
    std::array<const FlowLoadCell*, 2> loadRows{loadRow0.data(), loadRow1.data()};
    std::array<uint32_t, 2> loadCounts{3, 1};
    std::array<uint32_t, 2> randomRange{64, 1518};
    std::array<FlowFrameSizeCell, 2> sizeRow{{{0, randomRange.data()}, {128, randomRange.data()}}};
    std::array<const FlowFrameSizeCell*, 1> sizeRows{sizeRow.data()};
    std::array<uint32_t, 1> sizeCounts{2};
    std::array<float, 3> rates0{10.0F, 20.0F, 30.0F};
    std::array<float, 1> rates1{50.0F};
    std::array<FlowRateList, 2> rateLists{{{3, {}, rates0.data()}, {1, {}, rates1.data()}}};
    std::array<uint32_t, 2> automation{64, 256};

    FlowStepTables Block() {
        FlowStepTables block{};
        block.automationValues = automation.data();
        block.automationValueCount = 2;
        block.loadRows = loadRows.data();
        block.loadCellCounts = loadCounts.data();
        block.loadRowCount = 2;
        block.frameSizeRows = sizeRows.data();
        block.frameSizeCellCounts = sizeCounts.data();
        block.frameSizeRowCount = 1;
        block.rateListCount = 2;
        block.rateLists = rateLists.data();
        return block;
    }
};

TEST(StepTables, CopiesEveryTableAndOnlyRandomCellsKeepARecord) {
    TableTest test;
    test.mCustomLoadTableInUse = 1;
    test.mCustomFrameSizeTableInUse = 1;
    auto caller = std::make_unique<CallerTables>();
    test.LoadStepTables(caller->Block());
    // The copies stay right when the caller's blocks change afterwards.
    caller->randomLoadBytes.fill(0xEE);
    caller->randomRange = {1, 2};
    caller->rates0.fill(0.0F);

    EXPECT_EQ(test.mAutomationValues, (std::vector<uint32_t>{64, 256}));
    ASSERT_EQ(test.mLoadTable.size(), 2U);
    ASSERT_EQ(test.mLoadTable[0].size(), 3U);
    ASSERT_NE(test.mLoadTable[0][0].randomLoad, nullptr);
    EXPECT_EQ(test.mLoadTable[0][0].randomLoad->first, 1U);
    EXPECT_EQ(test.mLoadTable[0][0].randomLoad->second, 2U);
    EXPECT_EQ(test.mLoadTable[0][0].randomLoad->third, 3U);
    EXPECT_EQ(test.mLoadTable[0][1].randomLoad, nullptr) << "-0.5 is not a random load";
    EXPECT_EQ(test.mLoadTable[0][2].randomLoad, nullptr);
    EXPECT_EQ(test.mLoadTable[1][0].load, 75.0);
    ASSERT_EQ(test.mFrameSizeTable.size(), 1U);
    ASSERT_NE(test.mFrameSizeTable[0][0].randomRange, nullptr);
    EXPECT_EQ(test.mFrameSizeTable[0][0].randomRange->minimum, 64U);
    EXPECT_EQ(test.mFrameSizeTable[0][0].randomRange->maximum, 1518U);
    EXPECT_EQ(test.mFrameSizeTable[0][1].randomRange, nullptr);
    ASSERT_EQ(test.mRateLists.size(), 2U);
    EXPECT_EQ(test.mRateLists[0], (std::vector<float>{10.0F, 20.0F, 30.0F}));
    EXPECT_EQ(test.mLongestRateList, 3);
}

TEST(StepTables, TablesNotInUseAndNullAutomationValuesCopyNothing) {
    TableTest test;
    CallerTables caller;
    FlowStepTables block = caller.Block();
    block.automationValues = nullptr;
    test.LoadStepTables(block);
    EXPECT_TRUE(test.mAutomationValues.empty());
    EXPECT_TRUE(test.mLoadTable.empty());
    EXPECT_TRUE(test.mFrameSizeTable.empty());
    EXPECT_EQ(test.mRateLists.size(), 2U);
}

TEST(StepTables, ASecondLoadReplacesTheFirstAndKeepsTheLongestRateList) {
    TableTest test;
    test.mCustomLoadTableInUse = 1;
    CallerTables caller;
    test.LoadStepTables(caller.Block());
    std::weak_ptr<const RandomLoadBlock> firstRecord = test.mLoadTable[0][0].randomLoad;

    FlowStepTables second = caller.Block();
    second.loadRowCount = 1;
    second.rateListCount = 1;
    caller.rateLists[0].count = 1;
    test.LoadStepTables(second);
    EXPECT_TRUE(firstRecord.expired()) << "the first call's record is freed";
    EXPECT_EQ(test.mLoadTable.size(), 1U);
    EXPECT_EQ(test.mRateLists.size(), 1U);
    EXPECT_EQ(test.mLongestRateList, 3) << "never lowered by a load";

    test.Reset();
    EXPECT_TRUE(test.mLoadTable.empty());
    EXPECT_TRUE(test.mRateLists.empty());
    EXPECT_EQ(test.mLongestRateList, 0);
}

TEST(StepTables, AssignImixSizesCopiesListKAndRefusesAnIndexPastTheEnd) {
    ErrorRecorder errors;
    TableTest test;
    CallerTables caller;
    test.LoadStepTables(caller.Block());
    StreamFlow flow(1, false);
    flow.RateList() = {99.0F};

    EXPECT_EQ(test.AssignImixSizes(&flow, 2), 0);
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].code, -504);
    EXPECT_EQ(errors.Errors()[0].severity, 1);
    EXPECT_EQ(errors.Errors()[0].text, " Internal error: Illegal index number for flow: ");
    EXPECT_EQ(flow.RateList(), std::vector<float>{99.0F}) << "the flow keeps its list";

    EXPECT_EQ(test.AssignImixSizes(&flow, 0), 3);
    EXPECT_EQ(flow.RateList(), (std::vector<float>{10.0F, 20.0F, 30.0F}));
}

TEST(StepTables, PortUsesRandomLoadOnlyForARowWithARandomCell) {
    TableTest test;
    test.mCustomLoadTableInUse = 1;
    CallerTables caller;
    test.LoadStepTables(caller.Block());
    port_test::TestPort port;
    struct Case {
        int32_t loadMode;
        bool inUse;
        bool expected;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, true, false},
                          Case{-1, true, false}, Case{0, false, false}}) {
        port.mLoadMode = c.loadMode;
        test.mCustomLoadTableInUse = c.inUse ? 1 : 0;
        EXPECT_EQ(test.PortUsesRandomLoad(&port), c.expected) << "row " << c.loadMode;
    }
}

TEST(StepTables, CustomHeadersAreCopiedAndANullListChangesNothing) {
    TableTest test;
    std::vector<uint8_t> first{1, 2, 3};
    std::array<FlowCustomFrameEntry, 2> entries{{{first.data(), 3, {}}, {first.data(), 1, {}}}};
    test.LoadCustomHeaders(FlowCustomFrames{entries.data(), 2, {}});
    first.assign(3, 0);
    EXPECT_EQ(test.mCustomFrames, (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {1}}));
    test.LoadCustomHeaders(FlowCustomFrames{nullptr, 5, {}});
    EXPECT_EQ(test.mCustomFrames.size(), 2U);
}

TEST(StepTables, StreamRangesSkipTheFlowsWhoseLengthCannotChange) {
    struct FlowShape {
        uint32_t streams;
        bool uncovered; // an IPv6 flow on ports that are not in IPv6 mode
    };
    struct Case {
        std::vector<FlowShape> flows;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    };
    const std::vector<Case> cases{
        {{{3, false}, {2, true}, {4, false}}, {{1, 3}, {6, 4}}},
        {{{1, false}}, {{1, 1}}},
        {{{2, true}, {3, true}}, {}},
        {{{2, true}, {3, false}, {1, false}}, {{3, 4}}},
        {{{2, false}, {1, true}}, {{1, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<StreamFlow>> owned;
        std::vector<CFlow*> flows;
        for (const FlowShape& shape : c.flows) {
            owned.push_back(std::make_unique<StreamFlow>(shape.streams, shape.uncovered));
            flows.push_back(owned.back().get());
        }
        std::vector<StreamRange> out;
        EXPECT_EQ(BuildStreamRanges(flows, out), c.ranges.size());
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const StreamRange& r : out) {
            got.emplace_back(r.first, r.count);
        }
        EXPECT_EQ(got, c.ranges);
    }
}

} // namespace
