// The engine set-up tables built from the set-up: the effective frame-size list, the custom
// load and frame-length tables with their own copies of random cells, the custom frames, and
// a build that fails with its message when a block's memory is refused.
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::RandomRange;
using wickmere::tagCustomLoadData;
using wickmere::tagFrameLenData;

class EngineTables : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(EngineTables, SteppedAndCustomFrameSizesMakeTheList) {
    struct Case {
        int32_t start, step, stop;
        std::vector<uint32_t> list;
    };
    const Case cases[] = {
        {64, 0, 1518, {64, 1518}},
        {1518, 0, 64, {1518}},
        {64, 100, 300, {64, 164, 264}},
        {64, -5, 64, {64}},
    };
    auto& p = Object().GetSetup().Parameters().test;
    p.frameSizeAutomation = 1;
    for (const Case& c : cases) {
        p.frameSizeStart = c.start;
        p.frameSizeStep = c.step;
        p.frameSizeEnd = c.stop;
        FlowStepTables table{};
        ASSERT_TRUE(Object().FillFrameSizeTable(table));
        ASSERT_EQ(table.automationValueCount, int32_t(c.list.size()));
        EXPECT_EQ(std::vector<uint32_t>(table.automationValues,
                                        table.automationValues + table.automationValueCount),
                  c.list);
    }
    p.steppedFrameSizes = 0;
    p.frameSizeArray.clear();
    Object().GetSetup().BuildFrameSizeList(); // an empty custom list keeps the list
    EXPECT_EQ(Object().GetSetup().FrameSizeList(), (std::vector<uint32_t>{64}));
    EXPECT_FALSE(Object().GetSetup().HasFrameSizes());
    p.frameSizeArray = {100, 200};
    EXPECT_TRUE(Object().GetSetup().HasFrameSizes());
    p.frameSizeAutomation = 0;
    EXPECT_FALSE(Object().GetSetup().HasFrameSizes());
    FlowStepTables off{};
    Object().FillFrameSizeTable(off);
    EXPECT_EQ(off.automationValueCount, 0);
    EXPECT_EQ(off.automationValues, nullptr);
}

TEST_F(EngineTables, LoadRowsLeaveOutEmptyCellsAndCopyRandomOnes) {
    auto& loads = Object().GetSetup().Tables().customLoads;
    loads.sequences.resize(2);
    loads.sequences[0].resize(3);
    loads.sequences[0][0].load = 25.5;
    loads.sequences[0][1].load = tagCustomLoadData::kEmptyLoad;
    loads.sequences[0][2].load = tagCustomLoadData::kRandomLoad;
    loads.sequences[0][2].random = std::make_unique<RandomRange>(RandomRange{10, 90, 1, {}, 7});
    loads.sequences[1].resize(2); // every cell empty
    FlowStepTables table{};
    Object().GetSetup().Parameters().test.steppedLoading = 1;
    ASSERT_TRUE(Object().SetupCustomLoadTable(table));
    EXPECT_EQ(table.loadRowCount, 0u); // stepped loads: no table

    Object().GetSetup().Parameters().test.steppedLoading = 0;
    ASSERT_TRUE(Object().SetupCustomLoadTable(table));
    ASSERT_EQ(table.loadRowCount, 2u);
    ASSERT_EQ(table.loadCellCounts[0], 2u);
    EXPECT_DOUBLE_EQ(table.loadRows[0][0].load, 25.5);
    EXPECT_EQ(table.loadRows[0][0].rateBlock, nullptr);
    const auto* random = static_cast<const RandomRange*>(table.loadRows[0][1].rateBlock);
    ASSERT_NE(random, nullptr);
    EXPECT_NE(random, loads.sequences[0][2].random.get());
    EXPECT_EQ(random->max, 90);
    EXPECT_EQ(random->seed, 7);
    EXPECT_EQ(table.loadCellCounts[1], 0u);
    EXPECT_EQ(table.loadRows[1], nullptr);

    Object().FreeCustomLoadTable(table);
    EXPECT_EQ(table.loadRows, nullptr);
    EXPECT_EQ(table.loadRowCount, 0u);
    EXPECT_TRUE(Object().EngineTableStore().loads.randomCopies.empty());
}

TEST_F(EngineTables, ARandomFrameLengthCarriesItsOwnRecordFreedWithTheTable) {
    auto& lengths = Object().GetSetup().Tables().frameLengths;
    lengths.sequences.resize(1);
    lengths.sequences[0].resize(3);
    lengths.sequences[0][0].frameSize = tagFrameLenData::kRandomSize;
    lengths.sequences[0][0].random = std::make_unique<RandomRange>(RandomRange{64, 512, 0, {}, 0});
    lengths.sequences[0][1].frameSize = tagFrameLenData::kEmptySize;
    lengths.sequences[0][2].frameSize = 1024;
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    FlowStepTables table{};
    ASSERT_TRUE(Object().SetupFrameLenTable(table));
    ASSERT_EQ(table.frameSizeCellCounts[0], 2u);
    const FlowFrameSizeCell* row = table.frameSizeRows[0];
    EXPECT_EQ(row[0].frameLength, 0u);
    ASSERT_NE(row[0].randomRange, nullptr);
    EXPECT_NE(static_cast<const void*>(row[0].randomRange),
              static_cast<const void*>(lengths.sequences[0][0].random.get()));
    EXPECT_EQ(row[0].randomRange[0], 64u);
    EXPECT_EQ(row[0].randomRange[1], 512u);
    EXPECT_EQ(row[1].frameLength, 1024u);
    EXPECT_EQ(row[1].randomRange, nullptr);
    EXPECT_EQ(Object().EngineTableStore().frameLengths.randomCopies.size(), 1u);
    Object().FreeFrameLenTable(table);
    EXPECT_EQ(table.frameSizeRows, nullptr);
    EXPECT_TRUE(Object().EngineTableStore().frameLengths.randomCopies.empty());
}

TEST_F(EngineTables, CustomFramesAreHandedOverAsCopies) {
    FlowCustomFrames table{};
    ASSERT_TRUE(Object().BuildCustomFrameTable(table));
    EXPECT_EQ(table.count, 0);
    auto frame = std::make_unique<wickmere::tagCustomFrameHdr>();
    frame->name = "raw";
    frame->bytes = {1, 2, 3, 4};
    frame->length = 4;
    Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    ASSERT_TRUE(Object().BuildCustomFrameTable(table));
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.entries[0].length, 4);
    EXPECT_NE(table.entries[0].bytes, Object().GetSetup().Tables().customFrames[0]->bytes.data());
    EXPECT_EQ(table.entries[0].bytes[3], 4);
    Object().FreeCustomFrameTable(table);
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(table.count, 0);
}

TEST_F(EngineTables, ARefusedBlockFailsTheBuildWithItsMessage) {
    struct Case {
        size_t refusedAt; // the allocation that is refused, from 0
        const char* text;
    };
    const Case cases[] = {
        {0, "WickmereIn::SetupFrameLenTable(): Memory error!"},
        {1, "WickmereIn::SetupFrameLenTable(): Memory allocation error!"},
        {3, "WickmereIn::SetupFrameLenTable(): Memory allocation error!"},
    };
    auto& lengths = Object().GetSetup().Tables().frameLengths;
    lengths.sequences.resize(1);
    lengths.sequences[0].resize(1);
    lengths.sequences[0][0].frameSize = 128;
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    for (const Case& c : cases) {
        size_t calls = 0;
        Object().EngineTableStore().allocationCheck = [&](size_t) {
            return calls++ != c.refusedAt;
        };
        host_.boxes.clear();
        FlowStepTables table{};
        EXPECT_FALSE(Object().SetupFrameLenTable(table)) << c.refusedAt;
        EXPECT_EQ(table.frameSizeRowCount, 0u);
        EXPECT_EQ(table.frameSizeRows, nullptr);
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].first, c.text);
        EXPECT_EQ(host_.boxes[0].second, 0);
    }
    Object().EngineTableStore().allocationCheck = {};
}

} // namespace
} // namespace wickmere_test
