// The custom frame sizes per flow table (its limits, the true random column check, random fills,
// its store and load) and the custom frame-size list for all flows.
#include "core/flow_collection.h"
#include "core/flow_data.h"
#include "core/string_table.h"
#include "table_fixture.h"
#include "test_setup/frame_size_auto_dialog.h"
#include "test_setup/frame_table_grid.h"
#include "test_setup/rand_dialogs.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

class FrameTableTest : public TableTest {
protected:
    FrameTblGrid& Grid() {
        grid_ = std::make_unique<FrameTblGrid>(object->Context(), Services());
        grid_->BindUsedRows(&object->GetSetup().Tables().frameLengths.usedRows);
        return *grid_;
    }
    // The random-size dialog answered with these bounds.
    void Bounds(const char* min, const char* max) {
        dialogs.then([min, max](tbxui::Dialog& d) {
            auto& sizes = dynamic_cast<randtype&>(d);
            sizes.minText = min;
            sizes.maxText = max;
            d.endDialog(tbxui::IDOK);
        });
    }
    std::unique_ptr<FrameTblGrid> grid_;
};

TEST_F(FrameTableTest, SizesStayWithin46And65536) {
    FrameTblGrid& grid = Grid();
    EXPECT_EQ(Typed(grid, "70000"), "65536");
    EXPECT_EQ(Typed(grid, "12.5"), "12");
    Type(grid, 1, 1, "45");
    EXPECT_EQ(grid.value(1, 1), "46");
    EXPECT_EQ(host->Texts(), (std::vector<std::string>{FrameTblGrid::kTooSmall}));
    Type(grid, 2, 1, "1518");
    EXPECT_EQ(grid.value(2, 1), "1518");
    EXPECT_EQ(host->boxes.size(), 1u);
}

TEST_F(FrameTableTest, ARandomCellInAColumnOfNumbersOffersToFillTheColumn) {
    FrameTblGrid& grid = Grid();
    grid.SetTableSize(5, 10);
    grid.setRowCount(5);
    Fill(grid, 1, {"64", "128"});
    Answer(true);
    host->answers = {tbxui::IDYES};
    Type(grid, 3, 1, "R");
    EXPECT_EQ(Column(grid, 1, 1, 5), (std::vector<std::string>{"R", "R", "R", "R", "R"}));
    EXPECT_EQ(grid.UsedRows(1), 5);
    EXPECT_EQ(grid.RandomCellCount(), 5u);
    EXPECT_EQ(host->Texts().back(), FrameTblGrid::kFillQuestion);

    // No, then Yes to the second question: the check is off for the grid's life.
    Fill(grid, 2, {"64"});
    host->answers = {tbxui::IDNO, tbxui::IDYES};
    Type(grid, 2, 2, "R");
    EXPECT_EQ(grid.checkTrueRandomColumns, 0);
    EXPECT_EQ(host->Texts().back(), FrameTblGrid::kStopQuestion);
    Type(grid, 3, 2, "R"); // no more questions
    EXPECT_EQ(Column(grid, 2, 1, 3), (std::vector<std::string>{"64", "R", "R"}));
}

TEST_F(FrameTableTest, FillRandomWritesOnlyValuesOfTheRangeKeptToFrameSizes) {
    const struct {
        const char* min;
        const char* max;
        int32_t low;
        int32_t high;
    } cases[] = {
        {"64", "66", 64, 66},
        {"1", "4294967295", 46, 65536}, // a list of sizes, not of four billion values
        {"70000", "80000", 65536, 65536},
    };
    for (const auto& c : cases) {
        FrameTblGrid& grid = Grid();
        Bounds(c.min, c.max);
        grid.select({1, 1, 5, 1});
        grid.RunCommand(ID_FRAME_FILL_RANDOM);
        for (int32_t r = 1; r <= 5; ++r) {
            const int32_t size = std::stoi(grid.value(r, 1));
            EXPECT_GE(size, c.low) << c.min;
            EXPECT_LE(size, c.high) << c.max;
        }
        EXPECT_EQ(grid.UsedRows(1), 5);
        EXPECT_EQ(grid.undoName(), "Fill");
    }
}

TEST_F(FrameTableTest, StoresSizesRandomAndEmptyCellsAndLoadsThemBack) {
    FrameTblGrid& grid = Grid();
    grid.LoadFromSetup(); // an empty set-up: one column of 128
    EXPECT_EQ(Column(grid, 1, 1, 10), std::vector<std::string>(10, "128"));
    EXPECT_EQ(grid.UsedRows(1), 10);
    EXPECT_EQ(grid.modified, 0);
    for (int32_t r = 1; r <= 10; ++r) {
        Type(grid, r, 1, "");
    }
    Fill(grid, 1, {"64", "128"});
    grid.checkTrueRandomColumns = 0;
    Bounds("100", "200");
    Type(grid, 3, 1, "R");
    ASSERT_EQ(grid.SaveToSetup(), 1);
    const FrameLenTable& table = object->GetSetup().Tables().frameLengths;
    ASSERT_EQ(table.SequenceCount(), 10);
    ASSERT_EQ(table.sequences[0].size(), 10u);
    EXPECT_EQ(table.sequences[0][0].frameSize, 64u);
    EXPECT_EQ(table.sequences[0][1].frameSize, 128u);
    EXPECT_EQ(table.sequences[0][2].frameSize, tagFrameLenData::kRandomSize);
    ASSERT_NE(table.sequences[0][2].random, nullptr);
    EXPECT_EQ(table.sequences[0][2].random->min, 100);
    EXPECT_EQ(table.sequences[0][2].random->max, 200);
    for (size_t r = 3; r < 10; ++r) {
        EXPECT_EQ(table.sequences[0][r].frameSize, tagFrameLenData::kEmptySize);
    }
    EXPECT_TRUE(table.sequences[1].empty());
    EXPECT_EQ(table.randomSequence[0], 1);
    EXPECT_EQ(table.anyRandom, 1);
    EXPECT_EQ(table.changed, 1);
    EXPECT_EQ(table.iterations, 10);

    FrameTblGrid& again = Grid();
    again.LoadFromSetup();
    EXPECT_EQ(Column(again, 1, 1, 4), (std::vector<std::string>{"64", "128", "R", ""}));
    ASSERT_NE(again.RandomCell(3, 1), nullptr);
    EXPECT_EQ(again.RandomCell(3, 1)->max, 200);
    EXPECT_EQ(again.RandomCell(3, 1)->followsDefault, 1);
}

TEST_F(FrameTableTest, ASequenceAFlowUsesIsNeverStoredEmpty) {
    auto flow = std::make_unique<CFlowData>("F1", 1003, 0, 1);
    flow->GetFlowRecord()->automationGroupIndex = 1;
    object->GetSetup().Flows().AddFlow(std::move(flow));
    FrameTblGrid& grid = Grid();
    grid.LoadFromSetup();
    EXPECT_EQ(grid.SaveToSetup(), 0);
    EXPECT_EQ(host->Texts().back(), "Sequence 2 is used in the flows. Please delete flow first!");
    Fill(grid, 2, std::vector<std::string>(10, "256"));
    EXPECT_EQ(grid.SaveToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Tables().frameLengths.sequences[1][0].frameSize, 256u);
}

TEST_F(FrameTableTest, PastedSizesAreKeptWithinTheirBounds) {
    FrameTblGrid& grid = Grid();
    CMyObList list;
    for (const double size : {30.0, 70000.0, 99.6}) {
        auto row = std::make_unique<CMyObj>();
        row->Set(int32_t(list.GetCount()) + 1, 1, CopiedCell{size, nullptr});
        list.AddTail(std::move(row));
    }
    clipboard.set({{grid.ClipboardFormat(), list.Serialize()}});
    grid.select({1, 1, 3, 1});
    grid.RunCommand(ID_FRAME_PASTE);
    EXPECT_EQ(Column(grid, 1, 1, 3), (std::vector<std::string>{"46", "65536", "100"}));
}

class FrameSizeListTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        tbxui::installPrompts(&scripted);
        dialog.begin();
    }
    void Add(const char* size) {
        dialog.controls().userType(IDC_SIZES_ENTERED, size);
        dialog.controls().userClick(IDC_SIZES_ADD);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const tbxui::ListItem& item : dialog.controls().state(IDC_SIZES_LIST).items) {
            lines.push_back(item.text);
        }
        return lines;
    }
    tbxui::ScriptedPrompt scripted;
    CFrameSizeAutoDlg dialog;
};

TEST_F(FrameSizeListTest, AddRefusesSizesOutOfBoundsAndTwice) {
    scripted.answer(tbxui::IDOK).answer(tbxui::IDOK);
    Add("37");
    Add("128");
    Add("9000");
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_EQ(scripted.asked[0].text,
              "Please enter a frame size between 38 and 65536.\nIf you are using VLANs add 4 "
              "bytes per tag to the minimum frame size.");
    EXPECT_EQ(scripted.asked[0].type, 48u);
    EXPECT_EQ(scripted.asked[1].text, LoadString(kDuplicateSizeString));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"64", "128", "256", "512", "1024", "1280", "1518",
                                                 "9000"}));
    EXPECT_TRUE(scripted.scriptDone());
}

TEST_F(FrameSizeListTest, RemoveMoveSortAndDefault) {
    tbxui::ControlSet& c = dialog.controls();
    c.userSelect(IDC_SIZES_LIST, 6);
    c.userClick(IDC_SIZES_REMOVE);
    EXPECT_EQ(c.selection(IDC_SIZES_LIST), 5); // the new last line
    c.userClick(IDC_SIZES_UP);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"64", "128", "256", "512", "1280", "1024"}));
    EXPECT_EQ(c.selection(IDC_SIZES_LIST), 4);
    c.userSelect(IDC_SIZES_LIST, 0);
    c.userClick(IDC_SIZES_UP); // not from the first line
    EXPECT_EQ(Lines().front(), "64");
    c.userClick(IDC_SIZES_DESCENDING);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1280", "1024", "512", "256", "128", "64"}));
    c.userClick(IDC_SIZES_ASCENDING);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"64", "128", "256", "512", "1024", "1280"}));
    c.userClick(IDC_SIZES_DEFAULT);
    EXPECT_EQ(dialog.sizes, (std::vector<uint32_t>{64, 128, 256, 512, 1024, 1280, 1518}));
}

TEST_F(FrameSizeListTest, CloseWithAnEmptyListAsksFirst) {
    tbxui::ControlSet& c = dialog.controls();
    while (!Lines().empty()) {
        c.userSelect(IDC_SIZES_LIST, 0);
        c.userClick(IDC_SIZES_REMOVE);
    }
    scripted.answer(tbxui::IDNO).answer(tbxui::IDYES);
    c.userClick(IDC_SIZES_CLOSE);
    EXPECT_TRUE(dialog.isOpen());
    c.userClick(IDC_SIZES_CLOSE);
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_EQ(scripted.asked[1].text, LoadString(kNoSizesString));
    EXPECT_EQ(scripted.asked[1].type, 4u);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(dialog.result(), tbxui::IDOK);
    EXPECT_TRUE(dialog.sizes.empty());
}

} // namespace
} // namespace wickmere_test
