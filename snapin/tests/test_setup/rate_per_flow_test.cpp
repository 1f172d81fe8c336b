// The custom loads per flow: the grid over the rate sequences (opening, typing, unit changes
// and their conversions, fills, the checks of OK and what is written back) and its dialog.
#include "core/flow_data.h"
#include "groups/rate_rules.h"
#include "table_fixture.h"
#include "test_setup/rate_per_flow.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Grid = CGridRPFMultiIters;

// These tests drive the custom loads grid as a user would, typing into cells, and then compare
// cell texts, change marks and the stored sequences. Opened() builds the grid from the set-up's
// rateRows; edits stay in the grid until SaveToSetup() writes them back. Modal dialogs, menus and
// the fill steps are answered by fakes handed over through Rpf(), so each answer is prepared
// before the action that needs it. Line speed and frame size live in settings shared by all grids,
// which is why the fixture resets them around every test.
class RatePerFlowTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        ResetRpfConversionSettings();
    }
    void TearDown() override {
        object->GetSetup().Flows().flows.clear();
        ResetRpfConversionSettings();
        TableTest::TearDown();
    }
    // The user types into a cell of the grid and leaves it.
    static void Type(tbxui::GridModel& grid, int32_t r, int32_t c, const std::string& text) {
        // A failed ASSERT here leaves Type() but not the test that called it, so later checks
        // still run and may fail as well.
        ASSERT_TRUE(grid.setCurrentCell(r, c));
        ASSERT_TRUE(grid.startEdit());
        grid.editorTyped(text);
        grid.endEdit();
    }
    RpfServices Rpf() { return {host, &dialogs, &menus, &clipboard, steps}; }
    // The grid as the dialog opens it.
    Grid& Opened() {
        // Each call destroys the grid of the call before, so a Grid& taken earlier, such as
        // `empty` in the first test, must not be used afterwards.
        grid_ = std::make_unique<Grid>(object->Context(), Rpf());
        grid_->Initialize();
        grid_->LoadFromSetup();
        return *grid_;
    }
    static std::vector<std::string> Rates(const Grid& g, int32_t c) {
        std::vector<std::string> texts;
        // Row 0 holds the headings and row 1 the units, so iteration n sits in row n + 1 and the
        // last one in row Iterations() + 1.
        for (int32_t r = Grid::kFirstRateRow; r <= g.Iterations() + 1; ++r) {
            texts.push_back(g.value(r, c));
        }
        return texts;
    }
    void UseSequence(int32_t n) {
        object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F", 1003, 0, 1));
        // A flow refers to a sequence through its load, which then holds a code for sequence n
        // (counted from 1) in place of a rate. The save check relies on this to find sequences in
        // use.
        object->GetSetup().Flows().flows.back()->GetFlowRecord()->load = float(SequenceCode(n));
    }
    // The conversion dialog the user closes with OK, choosing a speed first (-1: none).
    void ConvertAt(int32_t speed) {
        // The answer is queued here and runs once a dialog opens, so this must be called before
        // the unit is typed.
        dialogs.then([speed](tbxui::Dialog& d) {
            if (speed >= 0) {
                // The speed controls are addressed by offset, so their ids must stay consecutive
                // and in the order of the speed constants.
                d.controls().userClick(IDC_RPF_SPEED_10M + speed);
            }
            d.pressOk();
        });
    }

    RateStepsRunner steps;
    std::unique_ptr<Grid> grid_;
};

TEST_F(RatePerFlowTest, OpensAtTheDefaultSizeOrTheLongestSequence) {
    Grid& empty = Opened();
    EXPECT_EQ(empty.Iterations(), 10);
    EXPECT_EQ(empty.Sequences(), 10);
    // The heading row is not counted: 11 is the unit row plus ten iterations, although row 11 is a
    // valid row.
    EXPECT_EQ(empty.rowCount(), 11);
    EXPECT_EQ(empty.value(0, 0), "Iteration\\Sequence");
    EXPECT_EQ(empty.value(1, 0), "Rate Unit");
    EXPECT_EQ(empty.value(0, 10), "Seq 10");
    EXPECT_EQ(empty.value(11, 0), "Iteration 10");
    for (int32_t c = 1; c <= 10; ++c) {
        EXPECT_EQ(empty.value(Grid::kUnitRow, c), "%") << c;
    }
    EXPECT_EQ(empty.colWidth(0), Grid::kHeaderWidth);

    // The first number of a sequence is its unit code and the rest are its rates. The longest here
    // has three rates, which gives three iterations; {0} is a sequence with a unit and no rates.
    object->GetSetup().Tables().rateRows.sequences = {{1, 10, 20.5, 30}, {0}, {2, 7}};
    Grid& g = Opened();
    EXPECT_EQ(g.Iterations(), 3);
    EXPECT_EQ(g.Sequences(), 3);
    EXPECT_EQ(g.value(Grid::kUnitRow, 1), "Mbps");
    EXPECT_EQ(Rates(g, 1), (std::vector<std::string>{"10", "20.5", "30"}));
    // The decimals follow the unit of the column, not the grid: six for Mbps in column 1, three
    // for Kbps in column 3.
    EXPECT_EQ(g.style(2, 1).format->decimals, 6);
    EXPECT_EQ(g.style(2, 3).format->decimals, 3);
    // A sequence shorter than the longest is padded with empty cells, not zeros.
    EXPECT_EQ(Rates(g, 3), (std::vector<std::string>{"7", "", ""}));
    EXPECT_EQ(g.GetModified(), 0);
}

TEST_F(RatePerFlowTest, UnitTextsAndLimits) {
    const struct {
        const char* text;
        int32_t unit;
    } units[] = {{"%", 0},   {"0", 0}, {"Mbps", 1},  {"1", 1}, {"K", 2}, {"bps", 3},
                 {"fps", 4}, {"4", 4}, {"mbps", -1}, {"", -1}, {"x", -1}};
    // A unit is accepted as its code or as its name, and case matters: "Mbps" gives 1 while "mbps"
    // gives -1. Empty text is also -1, never the percent unit.
    for (const auto& u : units) {
        EXPECT_EQ(ParseRpfUnit(u.text), u.unit) << u.text;
    }
    EXPECT_EQ(RpfLargestRate(kUnitFps), 250000000.0);
    // 7 lies outside the unit codes 0 to 4, yet a bound still comes back and not an error.
    EXPECT_EQ(RpfLargestRate(7), 10000000000.0);
}

TEST_F(RatePerFlowTest, ARateAboveTheUnitsLargestIsCut) {
    Grid& g = Opened();
    // In percent the largest rate is 100, so 150 is lowered to it when the cell is left; the entry
    // is not refused.
    Type(g, 2, 1, "150");
    EXPECT_EQ(g.value(2, 1), "100");
    Type(g, 3, 1, "99.5");
    EXPECT_EQ(g.value(3, 1), "99.5");
    // The marks count sequences from 0 while grid columns count them from 1, so column 1 is
    // m_changed[0].
    EXPECT_EQ(g.m_changed[0], 1);
    EXPECT_EQ(g.GetModified(), 1);
    EXPECT_EQ(g.m_changed[1], 0);
}

TEST_F(RatePerFlowTest, ChangingTheUnitConvertsTheRates) {
    struct Case {
        const char* name;
        int32_t from;
        const char* to;
        int32_t speed; // -1: the dialog's settings as they stand
        int32_t frameSize;
        const char* rate;
        const char* converted;
        const char* dialogTitle;
    };
    // Each frame counts 20 bytes more than its size, so 128 bytes take 148 * 8 = 1184 bits. 1 Mbps
    // is then 1000000 / 1184 = 844.59 fps, and 1000000 fps on 1 Gbit/s is 1.184 Gbit/s, or 118.4
    // %. That last result shows that a converted rate is not cut to the unit's largest, unlike a
    // typed one.
    const Case cases[] = {
        {"% to Mbps at 100 Mbit/s", 0, "Mbps", -1, 0, "50", "50", CRPFConversionDlg::kCaption},
        {"% to Mbps at 10 Mbit/s", 0, "Mbps", RpfConversion::k10Mbps, 0, "50", "5",
         CRPFConversionDlg::kCaption},
        {"Mbps to fps at 128 bytes", 1, "fps", -1, 0, "1", "844.5945945946",
         CRPFConversionDlg::kCaption},
        {"fps to % at 1 Gbit/s", 4, "%", RpfConversion::k1Gbps, 0, "1000000", "118.4",
         CRPFConversionDlg::kCaption},
        {"Mbps to Kbps asks nothing", 1, "Kbps", -1, 0, "2.5", "2500", nullptr},
    };
    for (const Case& c : cases) {
        // A speed chosen in one case stays in the shared settings after OK. Without the reset, a
        // case with -1 could run at the speed of an earlier case instead of the default 100 Mbit/s
        // and 128 bytes.
        ResetRpfConversionSettings();
        object->GetSetup().Tables().rateRows.sequences = {
            {double(c.from), std::strtod(c.rate, nullptr)}};
        Grid& g = Opened();
        dialogs.titlesShown.clear();
        // An answer is queued just for the cases that should ask; the count of titles below shows
        // that Mbps to Kbps, a plain factor of 1000, opens no dialog.
        if (c.dialogTitle != nullptr) {
            ConvertAt(c.speed);
        }
        Type(g, Grid::kUnitRow, 1, c.to);
        EXPECT_EQ(g.value(2, 1), c.converted) << c.name;
        EXPECT_EQ(g.value(Grid::kUnitRow, 1), c.to) << c.name;
        EXPECT_EQ(g.Unit(1), ParseRpfUnit(c.to)) << c.name;
        EXPECT_EQ(g.style(2, 1).format->decimals, RpfUnitDecimals(ParseRpfUnit(c.to))) << c.name;
        EXPECT_EQ(dialogs.titlesShown.size(), c.dialogTitle != nullptr ? 1u : 0u) << c.name;
        EXPECT_EQ(g.m_changed[0], 1) << c.name;
        if (c.speed >= 0) {
            EXPECT_EQ(RpfConversionSettings().speed, c.speed) << "kept after OK";
        }
    }
}

TEST_F(RatePerFlowTest, TheDialogThatAsksDependsOnTheUnits) {
    struct Case {
        int32_t from, to;
        bool speed, frameSize;
    };
    // Percent on either side needs the line speed, and fps on either side needs the frame size.
    // Percent with fps therefore asks for both, and the direction of the change makes no
    // difference.
    const Case cases[] = {
        {kUnitPercent, kUnitFps, true, true},  {kUnitFps, kUnitPercent, true, true},
        {kUnitPercent, kUnitBps, true, false}, {kUnitKbps, kUnitPercent, true, false},
        {kUnitFps, kUnitMbps, false, true},    {kUnitBps, kUnitFps, false, true}};
    for (const Case& c : cases) {
        // The column needs a rate, here 1, because an empty column converts without asking and the
        // answer below would not run.
        object->GetSetup().Tables().rateRows.sequences = {{double(c.from), 1}};
        Grid& g = Opened();
        // Both start as false and every case expects at least one true, so a dialog that never
        // opened would fail the checks.
        bool speed = false;
        bool frameSize = false;
        dialogs.then([&](tbxui::Dialog& d) {
            // The cast is to a reference, so a dialog of another type throws instead of passing
            // unnoticed.
            auto& asked = dynamic_cast<CRPFConversionDlg&>(d);
            speed = asked.AsksSpeed();
            frameSize = asked.AsksFrameSize();
            EXPECT_FALSE(d.controls().isVisible(IDC_RPF_CANCEL));
            d.pressOk();
        });
        Type(g, Grid::kUnitRow, 1, RpfUnitName(c.to));
        EXPECT_EQ(speed, c.speed) << c.from << " to " << c.to;
        EXPECT_EQ(frameSize, c.frameSize) << c.from << " to " << c.to;
    }
}

TEST_F(RatePerFlowTest, AnEmptyColumnConvertsNothingAndAsksNothing) {
    Grid& g = Opened();
    Type(g, Grid::kUnitRow, 2, "fps");
    // No answer was queued, and with no rates to convert neither speed nor frame size matters; the
    // unit itself still changes.
    EXPECT_TRUE(dialogs.titlesShown.empty());
    EXPECT_EQ(g.Unit(2), kUnitFps);
    EXPECT_EQ(Rates(g, 2), std::vector<std::string>(10, ""));
}

TEST_F(RatePerFlowTest, TheFrameSizeIsHeldToItsRange) {
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().userType(IDC_RPF_FRAME_SIZE, "20");
        d.pressOk();
        // OK with 20 leaves the dialog open, so the same answer can correct the value to 64 and
        // close it.
        EXPECT_TRUE(d.isOpen());
        d.controls().userType(IDC_RPF_FRAME_SIZE, "64");
        d.pressOk();
    });
    CRPFDlgFrameSize dialog;
    EXPECT_EQ(dialogs.runModal(dialog), tbxui::IDOK);
    EXPECT_EQ(RpfConversionSettings().frameSize, 64);
    // The lower bound is 40, which places 20 outside the range and 64 inside it.
    EXPECT_EQ(dialog.controls().state(IDC_RPF_FRAME_SPIN).minValue, 40);
}

TEST_F(RatePerFlowTest, FillsWalkTheSelectionWithinTheUnitsRange) {
    struct Case {
        const char* name;
        bool increment;
        RateSteps chosen;
        std::vector<std::string> written;
    };
    // `chosen` holds the start and the step. Counting up gives 90, 95, 100 and then 105, which is
    // held at 100; counting down gives 5, 3, 1 and then -1, which is held at 0.
    const Case cases[] = {
        {"increment from 90 by 5", true, {90, 5}, {"90", "95", "100", "100"}},
        {"decrement from 5 by 2", false, {5, 2}, {"5", "3", "1", "0"}},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // This stands in for the question about start and step, and it has to be set before
        // Opened() hands it to the grid.
        steps = [&](int32_t unit, bool increment, double start) -> std::optional<RateSteps> {
            asked = true;
            EXPECT_EQ(unit, kUnitPercent);
            EXPECT_EQ(increment, c.increment);
            // The proposed start is the value in the top cell of the selection, row 2, although
            // the click lands on row 3. The chosen start then overwrites that 12.
            EXPECT_EQ(start, 12);
            return c.chosen;
        };
        Grid& g = Opened();
        g.setValue(2, 1, "12");
        // The range reads top, left, bottom, right: rows 2 to 5 of sequence 1, four cells for four
        // written values.
        g.select(tbxui::CellRange{2, 1, 5, 1});
        menus.answers = {c.increment ? Grid::kCmdFillIncrement : Grid::kCmdFillDecrement};
        EXPECT_TRUE(g.rightClick(3, 1, false));
        EXPECT_TRUE(asked) << c.name;
        EXPECT_EQ(Rates(g, 1), (std::vector<std::string>{c.written[0], c.written[1], c.written[2],
                                                         c.written[3], "", "", "", "", "", ""}))
            << c.name;
        EXPECT_EQ(g.m_changed[0], 1) << c.name;
    }
}

TEST_F(RatePerFlowTest, TheMenuOffersFillsOnlyOverRowsOfOneSequence) {
    Grid& g = Opened();
    // With a single cell there is no row below to fill, so the menu opens but those commands are
    // greyed.
    g.select(tbxui::CellRange{2, 1, 2, 1});
    menus.answers = {Grid::kCmdCopyDown};
    EXPECT_TRUE(g.rightClick(2, 1, false));
    ASSERT_EQ(menus.shown.size(), 1u);
    for (const tbxui::MenuItem& item : menus.shown[0].menu) {
        if (item.id == Grid::kCmdCopyDown || item.id == Grid::kCmdFillIncrement ||
            item.id == Grid::kCmdFillDecrement || item.id == Grid::kCmdPaste) {
            EXPECT_TRUE(item.greyed) << item.text;
        }
    }
    g.select(tbxui::CellRange{2, 1, 3, 2});
    EXPECT_FALSE(g.rightClick(2, 1, false)) << "two sequences: no menu";
    // The count is still one from the first click, so the refused click really showed nothing.
    EXPECT_EQ(menus.shown.size(), 1u);

    g.setValue(2, 3, "7.25");
    g.select(tbxui::CellRange{2, 3, 4, 3});
    menus.answers = {Grid::kCmdCopyDown};
    g.rightClick(2, 3, false);
    // Index 2 is row 4, the last row of the selection, so the copy reached the bottom and not just
    // the next row.
    EXPECT_EQ(Rates(g, 3)[2], "7.25");
    EXPECT_EQ(g.m_changed[2], 1);
}

TEST_F(RatePerFlowTest, OkRefusesHalfFilledAndUsedEmptySequences) {
    object->GetSetup().Tables().rateRows.sequences = {{0, 10, 20}, {0, 30, 40}, {0, 50, 60}};
    UseSequence(2);
    UseSequence(3);
    Grid& g = Opened();
    // Sequence 1 now has an empty first rate above a filled second one, which counts as half
    // filled whether or not a flow uses it.
    Type(g, 2, 1, "");
    EXPECT_FALSE(g.SaveToSetup());
    EXPECT_EQ(host->Texts(), (std::vector<std::string>{Grid::kHalfFilled}));

    // Sequence 1 is made whole again first, or its half-filled message would stop the save before
    // sequence 2 is judged.
    Type(g, 2, 1, "15");
    Type(g, 2, 2, "");
    Type(g, 3, 2, "");
    host->boxes.clear();
    EXPECT_FALSE(g.SaveToSetup());
    EXPECT_EQ(host->Texts(), (std::vector<std::string>{
                                 "Sequence 2 is used in the flows. Please delete flow first!"}));

    // Fewer columns would drop sequence 3, which a flow uses.
    Type(g, 2, 2, "1");
    Type(g, 3, 2, "2");
    // The first two numbers are iterations and sequences, so this keeps both rates and drops the
    // third column.
    g.SetTableSize(2, 2, 1);
    host->boxes.clear();
    EXPECT_FALSE(g.SaveToSetup());
    EXPECT_EQ(host->Texts(), (std::vector<std::string>{
                                 "Sequence 3 is used in the flows. Please delete flow first!"}));
    EXPECT_EQ(object->GetSetup().Tables().rateRows.sequences.size(), 3u) << "nothing written";
}

TEST_F(RatePerFlowTest, OnlyChangedSequencesAreWrittenAndTheMarksRaised) {
    object->GetSetup().Tables().rateRows.sequences = {{0, 10, 20}, {1, 5, 6}};
    Grid& g = Opened();
    EXPECT_TRUE(g.SaveToSetup());
    // A save without edits succeeds and raises no mark.
    EXPECT_EQ(object->m_changes.sequencesChanged, 0);
    EXPECT_EQ(object->m_changes.flowRatesChanged, 0);

    // The grid still shows 5 and 6 for sequence 2, so a save that wrote every column would put {1,
    // 5, 6} back over this.
    object->GetSetup().Tables().rateRows.sequences[1] = {
        1, 7, 8}; // not rewritten by a save of column 1 alone
    Type(g, 3, 1, "25");
    g.SetTableSize(2, 3, 1);
    // Setting the unit alone is enough to mark the new third sequence as changed, and it is stored
    // as {2}, without rates.
    Type(g, Grid::kUnitRow, 3, "Kbps");
    EXPECT_TRUE(g.SaveToSetup());
    EXPECT_EQ(object->GetSetup().Tables().rateRows.sequences,
              (std::vector<std::vector<double>>{{0, 10, 25}, {1, 7, 8}, {2}}));
    EXPECT_EQ(object->m_changes.sequencesChanged, 1);
    EXPECT_EQ(object->m_changes.flowRatesChanged, 1);
    // A successful save clears the marks, so the next one starts from later edits alone.
    EXPECT_EQ(g.m_changed, (std::vector<uint8_t>{0, 0, 0}));

    // An emptied sequence no flow uses keeps only its unit.
    Type(g, 2, 1, "");
    Type(g, 3, 1, "");
    EXPECT_TRUE(g.SaveToSetup());
    // The emptied sequence keeps its place in the list, so the sequences after it keep the numbers
    // that flows refer to.
    EXPECT_EQ(object->GetSetup().Tables().rateRows.sequences[0], std::vector<double>{0});
}

TEST_F(RatePerFlowTest, TheDialogResizesAndStoresOnOk) {
    object->GetSetup().Tables().rateRows.sequences = {{0, 10, 20}};
    dialogs.then([](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        EXPECT_EQ(c.text(IDC_RPF_ROWS), "2");
        EXPECT_EQ(c.text(IDC_RPF_COLUMNS), "1");
        c.userType(IDC_RPF_COLUMNS, "101");
        c.userClick(IDC_RPF_RESIZE);
        auto& dialog = dynamic_cast<CRatePerFlowMultiIters&>(d);
        EXPECT_EQ(dialog.Grid().Sequences(), 1) << "out of range: not resized";
        c.userType(IDC_RPF_COLUMNS, "2");
        c.userClick(IDC_RPF_RESIZE);
        EXPECT_EQ(dialog.Grid().Sequences(), 2);
        // Resizing counts as a change by itself, before any cell is typed into.
        EXPECT_EQ(dialog.Grid().GetModified(), 1);
        // Both rates of the new column are filled, since one alone would make it half filled and
        // OK would refuse. Its unit is left at percent, hence {0, 1, 2} below.
        Type(dialog.Grid(), 2, 2, "1");
        Type(dialog.Grid(), 3, 2, "2");
        c.userClick(IDC_RPF_DLG_OK);
    });
    EXPECT_TRUE(RunRatePerFlowDialog(object->Context(), Rpf()));
    EXPECT_EQ(object->GetSetup().Tables().rateRows.sequences,
              (std::vector<std::vector<double>>{{0, 10, 20}, {0, 1, 2}}));
    // One title means that no conversion dialog opened along the way.
    EXPECT_EQ(dialogs.titlesShown, (std::vector<std::string>{"Custom Loads Per Flow"}));
}

} // namespace
} // namespace wickmere_test
