// The frame-loss tables: how a result record becomes a row, the summary grid with its red small
// losses, the detail row's rates and the detail exports.
#include "host/results/dao_frame_loss.h"
#include "host/views/detail_export_writer.h"
#include "results_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoFrameLoss;
using host::CDaoFrameLossRogue;
using ibenchkit::CResultsData;
using ibenchkit::FrameLossResult;
using ibenchkit::ResultKind;

// Fixture for both frame-loss tables. Tests build records, store them through Commit and then open
// a table object of their own to read the rows back, so what they check has passed through the
// database.
class FrameLossTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // Times are stored as local date-times: pin the zone.
        setenv("TZ", "UTC", 1);
        // The C library takes over the changed TZ variable when tzset is called; without the
        // pinned zone the stored times, and with them the golden files, would depend on the
        // machine.
        tzset();
    }
    // Rows are untyped pointers, so the compiler can't catch a mismatch: pass FrameLossResult
    // records for Results and FrameLossRogueResult records for the other kind, which goes to the
    // rogue table.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(0, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            CDaoFrameLoss(doc, db).CommitRecords(block);
        } else {
            CDaoFrameLossRogue(doc, db).CommitRecords(block);
        }
    }
    // Binary mode keeps line ends as they are in the file. A file that can't be opened gives an
    // empty string, which then fails the comparison with the export.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

struct LossCase {
    uint64_t tx, rx, lost;
    double percent;
};

TEST_F(FrameLossTest, LossPercentInWholeHundredthsAndMinusAHundredthForNothingCounted) {
    // 10 of 1000 is 1 percent and 3 of 1000 is 0.3. 1 of 30000 is about 0.0033 percent, less than
    // a hundredth, and is stored as 0. With nothing counted there is no ratio to take, and -0.01
    // keeps that case apart from a true loss of 0.
    const LossCase cases[] = {
        {1000, 990, 10, 1}, {1000, 997, 3, 0.3}, {30000, 29999, 1, 0}, {0, 0, 0, -0.01}};
    std::vector<void*> rows;
    for (const LossCase& c : cases) {
        rows.push_back(Flow(1, "Flow", 2, c.tx, c.rx, c.lost));
    }
    Commit(rows);
    CDaoFrameLoss set(doc, db);
    set.open();
    // The rows come back in the order they were committed, so the cases and the records are walked
    // in step.
    for (const LossCase& c : cases) {
        ASSERT_FALSE(set.isEOF());
        EXPECT_DOUBLE_EQ(set.m_LostPercent, c.percent) << c.rx << " received, " << c.lost;
        set.moveNext();
    }
}

TEST_F(FrameLossTest, UnmeasuredInSequenceStoresMinusOneTwiceAndFractionalLoadStays) {
    FrameLossResult* unmeasured = Flow(1, "Flow", 2, 10, 10, 0);
    // The marker for an unmeasured sequence must not be stored as a count: both sequence columns
    // become -1.
    unmeasured->inSequence = ibenchkit::kInSequenceNotMeasured;
    unmeasured->load = 37.5;
    FrameLossResult* measured = Flow(1, "Flow", 2, 10, 10, 0);
    measured->inSequence = 7;
    Commit({unmeasured, measured});
    CDaoFrameLoss set(doc, db);
    set.open();
    EXPECT_EQ(set.m_InSequence, -1);
    EXPECT_EQ(set.m_OutOfSequence, -1);
    EXPECT_EQ(set.m_Load, 37.5);
    set.moveNext();
    EXPECT_EQ(set.m_InSequence, 7);
    // Of the 10 frames 7 came in sequence, which leaves 3 out of sequence.
    EXPECT_EQ(set.m_OutOfSequence, 3);
}

TEST_F(FrameLossTest, StrayRowsWithoutLoadOrFrameSizeStoreMinusOne) {
    auto* known = new ibenchkit::FrameLossRogueResult;
    known->rxFrames = 5;
    known->frameSize = 128;
    known->load = 20;
    // Load and frame size are left as the record type sets them, which stands for unknown and is
    // stored as -1 in both columns.
    auto* unknown = new ibenchkit::FrameLossRogueResult;
    unknown->rxFrames = 6;
    Commit({known, unknown}, ResultKind::StrayFrames);
    CDaoFrameLossRogue set(doc, db);
    set.open();
    set.moveLast();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_RxFrames, "6");
}

TEST_F(FrameLossTest, SmallLossesAreRedInTheSummary) {
    struct {
        double rx, lost;
        bool red;
    } const cases[] = {{1e9, 1, false},  // 0.0000001: not above the bound
                       {1e6, 50, true},  // 0.005
                       {9999, 1, false}, // 0.01
                       {100, 0, false}};
    // Red is for a loss that is there but under a hundredth of a percent: 0.005 is red, while 0,
    // 0.01 and a loss too tiny to pass the lower bound are not.
    for (const auto& c : cases) {
        const double p = host::SummaryLossPercent(c.rx, c.lost);
        EXPECT_EQ(host::IsSmallLoss(p), c.red) << p;
    }

    // Type 0 is the total and type 1 a group. Each iteration becomes a column, with the total in
    // row 1 and the group in row 2; 50 of 1000000 gives 0.005 in the first column and 10 of 1000
    // gives 1 in the second.
    Commit({Flow(1, "Total", 0, 1000000, 999950, 50), Flow(1, "Group 1", 1, 10, 10, 0),
            Flow(2, "Total", 0, 1000, 990, 10), Flow(2, "Group 1", 1, 10, 10, 0)});
    doc.snapIn->charts.resize(1);
    // With this axis kind the corner cell reads Name/Iteration and the columns are headed by
    // iteration numbers. The chart list must be resized first, as its first entry is written here.
    doc.snapIn->charts[0].XAxisKind = 2;
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(0, 0), "Name/Iteration");
    EXPECT_EQ(grid.value(0, 2), "2");
    EXPECT_EQ(grid.value(1, 1), "0.005");
    EXPECT_EQ(grid.style(1, 1).textColour, host::kSmallLossColour);
    EXPECT_EQ(grid.value(1, 2), "1");
    EXPECT_NE(grid.style(1, 2).textColour, host::kSmallLossColour);
    EXPECT_EQ(grid.value(2, 0), "Group 1");

    // A frame size that is no whole number selects nothing.
    EXPECT_FALSE(set.FillSummaryGrid(grid, "64 OR 1=1", "", 0));
    // A refused frame size also clears the columns, so the grid doesn't go on showing the summary
    // of the call before.
    EXPECT_EQ(grid.colCount(), 0);
    EXPECT_TRUE(set.FillSummaryGrid(grid, "64", "", 0));
}

TEST_F(FrameLossTest, LayerTwoRateAddsTheAdjustmentPerFrame) {
    FrameLossResult* r = Flow(1, "Total", 0, 10, 10, 0);
    r->rxFps = 1000;
    r->rxBps = 8000000;
    Commit({r});
    doc.unit = 1; // Kbps
    doc.adjust = 160;
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    // Column 0 isn't counted, so a count of 14 makes 14 the last valid column index.
    EXPECT_EQ(grid.colCount(), 14);
    EXPECT_EQ(grid.value(0, 14), "Rx L2 Kbps");
    set.open();
    set.FillDetailRow(grid, 1);
    // 1000 frames a second times an adjustment of 160 is 160000, which added to 8000000 gives
    // 8160000 bits, or 8160 Kbps. The layer 3 column beside it shows the rate without the
    // adjustment, 8000.
    EXPECT_EQ(grid.value(1, 14), "8160");
    EXPECT_EQ(grid.value(1, 13), "8000");
}

// Names with the characters that HTML and CSV give a meaning stay text in both.
TEST_F(FrameLossTest, DetailExportsMatchTheirGoldenFiles) {
    FrameLossResult* total = Flow(1, "Total", 0, 1000, 990, 10);
    total->txFps = 1488095;
    total->txBps = 761904761;
    total->rxFps = 1473214;
    total->rxBps = 754285714;
    FrameLossResult* group = Flow(1, "Group <A&B>", 1, 500, 500, 0);
    // The quotes and the comma test the CSV quoting, the angle brackets and ampersand of the group
    // above the HTML escaping. This flow also has an unmeasured sequence and an unknown frame
    // size.
    FrameLossResult* flow = Flow(1, "Flow \"1\", east", 2, 500, 490, 10);
    flow->inSequence = ibenchkit::kInSequenceNotMeasured;
    flow->frameSize = -1;
    Commit({total, group, flow});
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    set.InitDetailGrid(grid); // Mbps
    std::ostringstream html;
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    // Both exports are compared byte for byte, so a wanted change of the export's text, headings
    // or number format needs both data files renewed with it.
    EXPECT_EQ(html.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/frame_loss_detail.html"));
    EXPECT_EQ(csv.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/frame_loss_detail.csv"));
}

TEST_F(FrameLossTest, LossBySizeSumsFlowsPerFrameSize) {
    FrameLossResult* a = Flow(1, "Flow 1", 2, 10, 5, 5);
    FrameLossResult* b = Flow(1, "Flow 2", 2, 10, 7, 3);
    b->frameSize = 1518;
    FrameLossResult* c = Flow(2, "Flow 1", 2, 10, 8, 2);
    FrameLossResult* unknown = Flow(2, "Flow 2", 2, 10, 0, 10);
    unknown->frameSize = -1;
    // Size 64 loses 5 in the first iteration and 2 in the second, 7 in all, and size 1518 loses 3.
    // The 10 lost at the unknown size of -1 get no row, which is why two rows are expected.
    Commit({Flow(1, "Total", 0, 10, 10, 0), a, b, c, unknown});
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    // The last argument picks the summary: 1 gives the losses by frame size, 0 the one by
    // iteration.
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 1));
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(0, 1), "Frame Loss");
    EXPECT_EQ(grid.value(1, 0), "64");
    EXPECT_EQ(grid.value(1, 1), "7");
    EXPECT_EQ(grid.value(2, 0), "1518");
    EXPECT_EQ(grid.value(2, 1), "3");
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// A repeated summary only adds the iterations committed since.
TEST_F(FrameLossTest, ARepeatedSummaryAddsNewIterationsOnly) {
    Commit({Flow(1, "Total", 0, 100, 99, 1), Flow(1, "Group 1", 1, 100, 99, 1),
            Flow(2, "Total", 0, 100, 98, 2), Flow(2, "Group 1", 1, 100, 98, 2)});
    doc.snapIn->charts.resize(1);
    doc.snapIn->charts[0].XAxisKind = 2;
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 2);
    grid.setValue(1, 1, "kept"); // a column already shown is not filled again
    Commit({Flow(3, "Total", 0, 100, 97, 3), Flow(3, "Group 1", 1, 100, 97, 3)});
    // The same table object and the same grid are passed again. The third column needs its heading
    // and both its rows filled, 3 lost of 100 giving 3, while the two columns before it stay as
    // they are.
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.value(1, 1), "kept");
    EXPECT_EQ(grid.value(0, 3), "3");
    EXPECT_EQ(grid.value(1, 3), "3");
    EXPECT_EQ(grid.value(2, 3), "3");
    EXPECT_EQ(grid.value(2, 0), "Group 1");
}

// The summary reads the records in the order they were stored: an iteration's groups stored
// before its total still reach its column, and two totals of one iteration (two frame sizes)
// both show that iteration's groups, as the columns always showed them.
TEST_F(FrameLossTest, EveryColumnShowsItsIterationsGroupsWhateverOrderTheyCameIn) {
    // A second total for iteration 2, told from the first by its frame size alone, gets a column
    // of its own.
    FrameLossResult* large = Flow(2, "Total", 0, 100, 96, 4);
    large->frameSize = 1518;
    Commit({Flow(1, "Total", 0, 100, 99, 1), Flow(1, "Group 1", 1, 100, 99, 1),
            Flow(2, "Group 1", 1, 100, 98, 2), Flow(2, "Group 2", 1, 100, 90, 10),
            Flow(2, "Total", 0, 100, 98, 2), large});
    doc.snapIn->charts.resize(1);
    doc.snapIn->charts[0].XAxisKind = 2;
    CDaoFrameLoss set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    ASSERT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.value(2, 0), "Group 1");
    // The rows are the total, Group 1 and Group 2; the columns are iteration 1, iteration 2 at
    // size 64 and iteration 2 at size 1518. Group 2 has no record in iteration 1, so its cell is
    // empty and not 0. Both columns of iteration 2 repeat its group losses, 2 and 10.
    const char* const expected[3][3] = {{"1", "2", "4"}, {"1", "2", "2"}, {"", "10", "10"}};
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= 3; ++c) {
            EXPECT_EQ(grid.value(r, c), expected[r - 1][c - 1]) << r << ", " << c;
        }
    }
    // Only the iterations of one frame size: the other total's column is not there.
    tbxui::GridModel small;
    ASSERT_TRUE(set.FillSummaryGrid(small, "64", "", 0));
    EXPECT_EQ(small.colCount(), 2);
    EXPECT_EQ(small.value(3, 2), "10");
}

// The sampling reads the run's first iteration however long it is, and a run of one iteration
// whole.
TEST_F(FrameLossTest, TheSamplingPeriodIsTheFirstIterationsLength) {
    for (const int32_t iterations : {1, 3}) {
        SCOPED_TRACE(iterations);
        // Each round needs an empty database, or the first round's rows would count in the second.
        // A fatal failure inside a called function only leaves that function, so the macro is
        // needed to stop the test as well.
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        std::vector<void*> rows;
        for (int32_t id = 1; id <= iterations; ++id) {
            rows.push_back(Flow(id, "Total", 0, 10, 10, 0));
            rows.push_back(Flow(id, "Group 1", 1, 10, 10, 0));
            // 148 flows with the total and the group make 150 records an iteration, the period
            // expected below. The 2 records to keep match the total and the group that lead each
            // iteration.
            for (int32_t f = 0; f < 148; ++f) {
                rows.push_back(Flow(id, "Flow " + std::to_string(f), 2, 10, 10, 0));
            }
        }
        Commit(rows);
        CDaoFrameLoss set(doc, db);
        tbxui::GridModel grid;
        ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
        EXPECT_EQ(set.SamplePeriod(), 150);
        EXPECT_EQ(set.SampleKeep(), 2);
        EXPECT_EQ(grid.colCount(), iterations);
    }
}

// Sets the sampling members directly, so the positions can be tested with small periods and
// without a summary pass that works the period out.
class SampledFrameLoss : public CDaoFrameLoss {
public:
    using CDaoFrameLoss::CDaoFrameLoss;
    void Period(int32_t period) { m_nSamplePeriod = period; }
    // The first number is how many leading rows each period keeps, the second how many flows are
    // kept after them.
    void KeepInDetail(int32_t leading, int32_t samples) {
        m_bDetailSampling = true;
        m_nSampleKeep = leading;
        m_nDetailSamples = samples;
    }
};

// Positions run from 1 to the period, as in the throughput table; with a period of 4 keeping the
// total and one flow, each iteration keeps its own first two rows.
TEST_F(FrameLossTest, SamplePositionsRunFromOneAndDetailSamplingKeepsEachIterationsRows) {
    std::vector<void*> rows;
    for (int32_t id = 1; id <= 2; ++id) {
        rows.push_back(Flow(id, "Total", 0, 10, 10, 0));
        for (const char* flow : {"Flow 1", "Flow 2", "Flow 3"}) {
            rows.push_back(Flow(id, flow, 2, 10, 10, 0));
        }
    }
    Commit(rows);
    SampledFrameLoss set(doc, db);
    set.open();
    // Without a period there is no position to give, and 0 lies outside the valid range of 1 to
    // the period.
    set.Period(0);
    EXPECT_EQ(set.GetSamplePosition(), 0);
    set.Period(4);
    set.KeepInDetail(1, 1);
    std::vector<int32_t> positions;
    std::vector<bool> kept;
    for (; !set.isEOF(); set.moveNext()) {
        positions.push_back(set.GetSamplePosition());
        kept.push_back(set.IsDetailSample());
    }
    // The fourth row is at position 4 and not 0, and the fifth starts again at 1. Keeping one
    // leading row and one sample leaves positions 1 and 2 of each iteration.
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false, false, true, true, false, false}));
}

} // namespace
} // namespace host_test
