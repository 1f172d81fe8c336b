// The custom frame sizes dialog: the count of sizes and its box, the cell corrections of each
// grid against the row, the grids' keys, the defaults, and what OK and Cancel leave in the
// configuration.
#include "benchgui/setup/frm_sizes.h"

#include "bench_fixture.h"

#include "ui/core/desktop.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

using namespace tbxui;

// Opens the dialog on tables with known rows and works on its grids. Edits go into working tables
// inside the form, one for each grid, and reach the configuration with OK; Cancel drops them. The
// tests therefore compare three places: the text in a grid, the row in the working table and the
// row in the data.
class FrmSizesTest : public testing::BenchFixture {
protected:
    // The frame size carries the row's index, 100 for the first and 107 for the eighth, so an
    // untouched row can be recognised. The rows beyond the three in use are filled as well, which
    // lets the tests see whether they are left alone.
    void SetUp() override {
        data.CustomNumberSizes = 3;
        for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
            for (int32_t r = 0; r < kCustomRows; ++r) {
                data.customTable(t)[size_t(r)] = {int16_t(100 + r), 50, 10, 90, 5, 1, 0};
            }
        }
    }
    // Each call replaces the form, so edits not confirmed with OK are gone and the tables are read
    // from the data again.
    FrmSizes& open() {
        form = std::make_unique<FrmSizes>(data.setup(), data.config());
        form->show();
        return *form;
    }
    ControlSet& c() { return form->controls(); }
    std::string count() { return c().text(IDC_SIZES_TEXTNUMBER); }
    std::unique_ptr<FrmSizes> form;
};

// A stored count outside the range is corrected for display: 0 opens as 1 and 30 as 25. The stored
// number keeps its value until OK, so opening the dialog alone does not alter a configuration.
TEST_F(FrmSizesTest, TheCountOfSizesStaysFromOneToTwentyFive) {
    for (const auto& [stored, opens] : {std::pair{0, "1"}, {30, "25"}, {3, "3"}}) {
        data.CustomNumberSizes = int16_t(stored);
        open();
        EXPECT_EQ(count(), opens) << stored;
        EXPECT_EQ(form->grid(0).lastRow(), std::stoi(opens));
        EXPECT_EQ(data.CustomNumberSizes, stored); // only OK changes it
    }
    for (const auto& [typed, after] :
         {std::pair{"0", "1"}, {"26", "25"}, {"99", "25"}, {"", "1"}, {"12", "12"}}) {
        // The count is corrected while typing, without leaving the box; an emptied box becomes 1.
        // Grid 2 is not the one on display, so its last row shows that hidden grids follow the
        // count too.
        c().userType(IDC_SIZES_TEXTNUMBER, typed);
        EXPECT_EQ(count(), after) << typed;
        EXPECT_EQ(form->grid(2).lastRow(), std::stoi(after)) << typed;
    }
    c().userType(IDC_SIZES_TEXTNUMBER, "25");
    // At either end the arrow has no effect: 25 stays 25 and 1 stays 1.
    c().userSpin(IDC_SIZES_SPINBUTTONNUMBER, 1);
    EXPECT_EQ(count(), "25");
    c().userType(IDC_SIZES_TEXTNUMBER, "1");
    c().userSpin(IDC_SIZES_SPINBUTTONNUMBER, -1);
    EXPECT_EQ(count(), "1");
    c().userSpin(IDC_SIZES_SPINBUTTONNUMBER, 1);
    EXPECT_EQ(count(), "2");
}

// One edit of a cell, with the text shown afterwards and the number kept in the row.
struct CellCase {
    int32_t grid;
    int32_t column;
    const char* entered;
    const char* shown;
    // The member pointer can name the rates and losses, which are doubles; the frame size is a
    // 16-bit integer and needs the separate case.
    double CustomSizeEntry::*field; // nullptr: the frame size
    double stored;
};

TEST_F(FrmSizesTest, AnEditedCellIsCorrectedAgainstItsRowAndStored) {
    using E = CustomSizeEntry;
    // Rows hold initial 50, minimum 10, maximum 90.
    const CellCase cases[] = {
        {0, 1, "39", "40", nullptr, 40},
        {0, 1, "abc", "40", nullptr, 40},
        {0, 1, "64.5", "64.5", nullptr, 64},
        {0, 1, "65.5", "65.5", nullptr, 66},
        {0, 1, "70000", "32767", nullptr, 32767}, // the frame size is held in 16 bits
        {0, 2, "95", "90", &E::InitRate, 90},
        {0, 2, "5", "10", &E::InitRate, 10},
        {0, 3, "60", "50", &E::MinRate, 50},
        {0, 3, "0.001", "0.01", &E::MinRate, 0.01},
        {0, 4, "150", "100", &E::MaxRate, 100},
        {0, 4, "30", "50", &E::MaxRate, 50},
        {0, 5, "0", "0.01", &E::Tolerance, 0.01},
        {0, 5, "101", "100", &E::Tolerance, 100},
        {0, 6, "-1", "0", &E::AcceptableLossRate, 0},
        {0, 6, "0.123", "0.12", &E::AcceptableLossRate, 0.12},
        {1, 2, "95", "90", &E::InitRate, 90},
        {2, 2, "0", "1", &E::InitRate, 1},
        {3, 3, "20", "50", &E::MaxRate, 50},
        {1, 4, "0", "0.01", &E::StepRate, 0.01},
        {2, 4, "150", "100", &E::StepRate, 100},
    };
    for (const CellCase& k : cases) {
        // A fresh dialog for each case restores the row to 50, 10 and 90, so a correction cannot
        // influence the next case.
        open();
        Workbook& book = form->grid(k.grid);
        ASSERT_TRUE(book.userEndEdit(2, k.column, k.entered));
        EXPECT_EQ(book.textAt(2, k.column), k.shown)
            << k.grid << "/" << k.column << " " << k.entered;
        // Grid rows count from 1 and table rows from 0, so the edited row 2 is entry 1.
        const CustomSizeEntry& row = form->workingTable(k.grid)[1];
        const double stored = k.field == nullptr ? row.FrameSize : row.*k.field;
        EXPECT_DOUBLE_EQ(stored, k.stored) << k.grid << "/" << k.column << " " << k.entered;
    }
}

// The key handler takes the key by reference and refuses it by setting it to 0. The period keeps
// its value and makes no sound, so the one beep belongs to the letter.
TEST_F(FrmSizesTest, TheGridsTakeNumberKeysOnlyAndAClickEditsTheCell) {
    open();
    MemoryDesktop desk;
    installDesktop(&desk);
    Workbook& book = form->grid(0);
    int32_t point = 190;
    book.onKeyDown(point, 0);
    EXPECT_EQ(point, 190);
    int32_t g = 71;
    book.onKeyDown(g, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(desk.beeps.size(), 1u);
    // The desktop is a local object, so it is taken out before the test ends and leaves no pointer
    // to it behind.
    installDesktop(nullptr);
    book.onClick(3, 2);
    EXPECT_EQ(book.row(), 3);
    EXPECT_EQ(book.col(), 2);
}

// Edits in grids 0 and 2 must survive switching between them, and OK must store both although one
// of the two is hidden at that moment.
TEST_F(FrmSizesTest, SwitchingTheTestKeepsEveryTablesEdits) {
    open();
    EXPECT_TRUE(form->gridVisible(0));
    form->grid(0).userEndEdit(1, 1, "128");
    c().userSelect(IDC_SIZES_COMBOTESTTYPE, 2);
    EXPECT_TRUE(form->gridVisible(2));
    EXPECT_FALSE(form->gridVisible(0));
    form->grid(2).userEndEdit(1, 1, "256");
    c().userSelect(IDC_SIZES_COMBOTESTTYPE, 0);
    EXPECT_EQ(form->grid(0).textAt(1, 1), "128");
    EXPECT_EQ(form->grid(2).textAt(1, 1), "256");
    EXPECT_EQ(form->grid(1).textAt(3, 3), "90"); // the other grids were refreshed together
    c().userClick(IDC_SIZES_COMMANDOK);
    EXPECT_EQ(data.customTable(kThroughput)[0].FrameSize, 128);
    EXPECT_EQ(data.customTable(kFrameLoss)[0].FrameSize, 256);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

// The defaults go into the seven first rows of each working table and raise the count from 3 to 7.
// Nothing reaches the configuration, so after Cancel the first size is still 100 and the count 3.
TEST_F(FrmSizesTest, DefaultGivesTheSevenSizesAndRatesAndCancelDropsThem) {
    open();
    c().userClick(IDC_SIZES_COMMANDDEFAULT);
    EXPECT_EQ(count(), "7");
    const int16_t sizes[] = {64, 128, 256, 512, 1024, 1280, 1518};
    for (int32_t r = 0; r < 7; ++r) {
        for (int32_t g = 0; g < kSizeGrids; ++g) {
            EXPECT_EQ(form->workingTable(g)[size_t(r)].FrameSize, sizes[r]);
            EXPECT_EQ(form->grid(g).textAt(r + 1, 1), std::to_string(sizes[r]));
        }
    }
    // The throughput table has its own set of rates, starting at 100 with a minimum of 1; the
    // second table starts at 50 with a minimum of 10.
    const CustomSizeEntry& t = form->workingTable(0)[0];
    EXPECT_EQ(
        std::tuple(t.InitRate, t.MinRate, t.MaxRate, t.StepRate, t.Tolerance, t.AcceptableLossRate),
        std::tuple(100.0, 1.0, 100.0, 5.0, 1.0, 0.0));
    const CustomSizeEntry& l = form->workingTable(1)[0];
    EXPECT_EQ(std::tuple(l.InitRate, l.MinRate, l.MaxRate, l.StepRate, l.Tolerance),
              std::tuple(50.0, 10.0, 100.0, 10.0, 1.0));
    EXPECT_EQ(form->workingTable(3)[0].InitRate, 100.0);
    EXPECT_EQ(form->workingTable(0)[7].FrameSize, 107); // rows beyond keep theirs
    EXPECT_EQ(form->grid(1).textAt(1, 2), "50");
    c().userClick(IDC_SIZES_COMMANDCANCEL);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(data.customTable(kThroughput)[0].FrameSize, 100);
    EXPECT_EQ(data.CustomNumberSizes, 3);
    EXPECT_EQ(data.ConfigModified, kFalse);
}

// Ten rows are edited and the count is then lowered to 5. OK copies entries 0 to 4, so entry 4
// holds 1000 while entries 5 and 9 keep their old 105 and 109.
TEST_F(FrmSizesTest, OkStoresOnlyTheRowsInUse) {
    data.CustomNumberSizes = 10;
    open();
    for (int32_t r = 1; r <= 10; ++r) {
        form->grid(0).userEndEdit(r, 1, "1000");
    }
    form->grid(0).userEndEdit(6, 6, "2"); // a loss beyond the rows that stay in use
    c().userType(IDC_SIZES_TEXTNUMBER, "5");
    c().userClick(IDC_SIZES_COMMANDOK);
    EXPECT_EQ(data.CustomNumberSizes, 5);
    EXPECT_EQ(data.customTable(kThroughput)[4].FrameSize, 1000);
    EXPECT_EQ(data.customTable(kThroughput)[5].FrameSize, 105);
    EXPECT_EQ(data.customTable(kThroughput)[9].FrameSize, 109);
    // The loss of 2 sits in row 6, outside the five rows kept, so it does not count as a defined
    // loss.
    EXPECT_EQ(data.CustomLossDefined, kFalse);
    open();
    // Row 5 is the last one in use after reopening, so a loss of 0.5 there is enough to set the
    // flag.
    form->grid(0).userEndEdit(5, 6, "0.5");
    c().userClick(IDC_SIZES_COMMANDOK);
    EXPECT_EQ(data.CustomLossDefined, kTrue);
}

} // namespace
} // namespace benchgui
