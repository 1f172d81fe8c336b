// The throughput tables: how a result record becomes a row, the detail columns with their unit
// headings, the summary by load, iteration and frame size with its marked column, the import of
// older result files and the detail exports.
#include "host/results/dao_throughput.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/throughput_records.h"
#include "results_fixture.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoThroughput;
using host::CDaoThroughputRogue;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::ThroughputResult;
using ibenchkit::ThroughputRogueResult;

// Rows are committed through a short-lived set and read back through another, so the tests see
// what the table holds and not what the first set remembers. Units and chart choices live in doc
// and doc.snapIn, which both sets share.
class ThroughputTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // Times are stored as local date-times: pin the zone.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The rows are untyped pointers, so kind has to match the records passed: ThroughputResult for
    // Results, ThroughputRogueResult otherwise. The records and the block are given up here and
    // must not be used afterwards. The result of CommitRecords is not looked at, so a failed
    // commit shows only in the expectations that follow.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(host::kThroughputTest, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            CDaoThroughput(doc, db).CommitRecords(block);
        } else {
            CDaoThroughputRogue(doc, db).CommitRecords(block);
        }
    }
    // Builds a record with consistent counts: 1000 sent, 990 received, 10 lost, 1 percent. Types
    // are 0 for a total, 1 for a group and 2 for a flow. The load is in units of 1/100000 percent,
    // so the default 5000000 is stored as 50.
    static ThroughputResult* Row(int32_t iteration, const std::string& name, int32_t type,
                                 double throughput, int32_t frameSize = 64, double load = 5000000) {
        auto* r = new ThroughputResult;
        r->iteration = iteration;
        r->name = name;
        r->type = type;
        // A flow carries no throughput of its own, so whatever the caller passes for type 2 is
        // replaced by -1, which is shown as N/A.
        r->throughput = type == 2 ? -1 : throughput;
        r->frameSize = frameSize;
        r->load = load;
        r->txFrames = 1000;
        r->rxFrames = 990;
        r->lostFrames = 10;
        r->loss = 1;
        r->time = 1000000000;
        return r;
    }
    // Sets up the first chart, which decides the form of the summary. In these tests axis 0 gives
    // columns by load, or by iteration with method 1, and axis 2 gives columns by frame size.
    void Chart(int32_t xAxis, int32_t method, bool flows = false) {
        doc.snapIn->charts.resize(1);
        doc.snapIn->charts[0].XAxisKind = xAxis;
        doc.snapIn->charts[0].AsymmetricTest = method;
        doc.snapIn->charts[0].ChartSampling = flows ? 1 : 0;
    }
    static std::string ReadFile(const std::string& path) {
        // Binary mode keeps line ends as they are in the file, so the comparison is byte for byte.
        // A file that cannot be opened reads as an empty string and makes the comparison fail.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ThroughputTest, LoadAndFrameSizeThatARecordDoesNotCarryStoreMinusOne) {
    struct {
        double load;
        int32_t frameSize;
        double storedLoad;
        int32_t storedSize;
    } const cases[] = {{5000000, 64, 50, 64},
                       {0, 0, -1, -1},
                       {-3, -5, -1, -1},
                       {NAN, 1518, -1, 1518},
                       {1234567, 128, 12.34567, 128}};
    // Zero, negative and NaN loads all have to end as -1, and the size is judged separately: the
    // NaN case still stores 1518. The last case shows the scaling, 1234567 / 100000 = 12.34567,
    // which is why loads are compared with a floating-point tolerance.
    std::vector<void*> rows;
    for (const auto& c : cases) {
        rows.push_back(Row(1, "Flow", 2, -1, c.frameSize, c.load));
    }
    Commit(rows);
    CDaoThroughput set(doc, db);
    set.open();
    for (const auto& c : cases) {
        ASSERT_FALSE(set.isEOF());
        EXPECT_DOUBLE_EQ(set.m_Load, c.storedLoad) << c.load;
        EXPECT_EQ(set.m_FrameSize, c.storedSize) << c.frameSize;
        set.moveNext();
    }
}

TEST_F(ThroughputTest, DetailColumnsShowNotApplicableAndTheLayerTwoAdjustment) {
    ThroughputResult* total = Row(1, "Total", 0, 99.5);
    total->rxFps = 1000;
    total->rxBps = 8000000;
    total->txBps = 9000000;
    total->txFrames = 1000000000000ull; // counts of 10^12 and more are stored whole
    ThroughputResult* flow = Row(1, "Flow 1", 2, 0);
    // The loss is set to 0 so that the test can tell a real zero, shown as 0.00000, from the
    // values this record lacks, shown as N/A.
    flow->loss = 0;
    Commit({total, flow});
    doc.unit = 1; // Kbps
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(2);
    ASSERT_TRUE(set.InitDetailGrid(grid));
    EXPECT_EQ(grid.colCount(), 13);
    set.open();
    set.FillDetailRow(grid, 1);
    EXPECT_EQ(grid.value(1, 4), "1000000000000");
    EXPECT_EQ(grid.value(1, 8), "99.50000");
    EXPECT_EQ(grid.value(1, 10), "9000");
    EXPECT_EQ(grid.value(1, 12), "8000");
    // The adjustment depends on the frame rate. The received 8000 Kbps become 8304: 304000 extra
    // bits over 1000 frames are 304 bits, or 38 bytes, a frame.
    EXPECT_EQ(grid.value(1, 13), "8304");
    // The two stored fields are equal although columns 12 and 13 differ, so the adjustment is made
    // when the text is produced and is not in the table.
    EXPECT_EQ(set.m_RxbpsL2, set.m_BitRate);
    set.moveNext();
    set.FillDetailRow(grid, 2);
    EXPECT_EQ(grid.value(2, 7), "0.00000"); // loss is always shown
    EXPECT_EQ(grid.value(2, 8), "N/A");
    EXPECT_EQ(grid.value(2, 9), "N/A");
    EXPECT_EQ(grid.value(2, 13), "N/A");
    // Column 13 is the last one; a column past it gives an empty text.
    EXPECT_EQ(set.GetColumnText(14), "");
}

TEST_F(ThroughputTest, HeadingsFollowTheUnitAndTheMethod) {
    struct {
        int32_t unit;
        int32_t method;
        const char* layerTwo;
        const char* transmit;
        const char* throughput;
    } const cases[] = {{0, 0, "Rx L2 Mbps", "Tx L2 Mbps", "Throughput"},
                       {1, 0, "Rx L2 Kbps", "Tx L2 Kbps", "Throughput"},
                       {2, 1, "Rx bps", "Tx L2 bps", "% of Max Rate"},
                       {7, 0, "Rx L2 Mbps", "Tx L2 Mbps", "Throughput"}};
    // Unit 7 is outside the known choices 0 to 2. Its headings fall back to Mbps, yet the
    // drop-down's cell still holds the 7 it was given.
    for (const auto& c : cases) {
        doc.unit = c.unit;
        Chart(0, c.method);
        CDaoThroughput set(doc, db);
        tbxui::GridModel grid;
        set.InitDetailGrid(grid);
        EXPECT_EQ(grid.value(0, 13), c.layerTwo) << c.unit;
        EXPECT_EQ(grid.value(0, 8), c.throughput);
        EXPECT_EQ(grid.value(0, 10), std::to_string(c.unit)); // the drop-down's choice
        // ThroughputHeadings() takes no set, yet its texts change with each case: the list is
        // shared, and InitDetailGrid rewrites it. Its entry 10 is the heading's text, whereas the
        // grid cell holds the choice's number.
        EXPECT_EQ(host::ThroughputHeadings()[10], c.transmit);
        EXPECT_EQ(host::ThroughputHeadings()[13], c.layerTwo);
        EXPECT_EQ(host::ThroughputHeadings()[8], c.throughput);
    }
}

TEST_F(ThroughputTest, SummaryByLoadMarksWhereTheFinalThroughputWasFirstReached) {
    struct {
        std::vector<double> totals;
        int32_t marked; // 0: none
    } const cases[] = {{{40, 50, 50, 50}, 2}, {{40, 50, 30, 0}, 0}, {{70}, 1}};
    for (const auto& c : cases) {
        // Rows of the case before would add columns of their own, so the table is emptied first.
        CDaoThroughput(doc, db).DeleteAllRecords(db);
        std::vector<void*> rows;
        for (size_t i = 0; i < c.totals.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + 1;
            rows.push_back(Row(id, "Total", 0, c.totals[i], 64, 1000000.0 * id));
            // The group keeps the default load of 50 percent while its total has 10 percent times
            // the iteration. Its value must still appear under its total, so the iteration and not
            // the load ties the two together.
            rows.push_back(Row(id, "Group 1", 1, c.totals[i] / 2));
        }
        Commit(rows);
        Chart(0, 0);
        CDaoThroughput set(doc, db);
        tbxui::GridModel grid;
        ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
        ASSERT_EQ(grid.colCount(), static_cast<int32_t>(c.totals.size()));
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.value(0, 0), "Name/Load");
        EXPECT_EQ(grid.value(0, 1), "10.00000%");
        EXPECT_EQ(grid.value(1, 0), "Total");
        EXPECT_EQ(grid.value(2, 0), "Group 1");
        for (int32_t col = 1; col <= grid.colCount(); ++col) {
            const bool red = grid.style(1, col).textColour == host::kFinalThroughputColour;
            // The last total is the final throughput, and the mark goes to the first column that
            // equals it. For 40, 50, 50, 50 that is column 2. For 40, 50, 30, 0 the final value is
            // zero and no column is marked. The heading above the cell takes the same colour.
            EXPECT_EQ(red, col == c.marked) << "column " << col;
            EXPECT_EQ(grid.style(0, col).textColour == host::kFinalThroughputColour, red);
        }
        EXPECT_EQ(grid.value(2, 1), host::NumberText(c.totals[0] / 2));
    }
}

TEST_F(ThroughputTest, AsymmetricSummaryNumbersItsColumnsAndShowsTheChosenRate) {
    ThroughputResult* first = Row(1, "Total", 0, 80);
    first->rxFps = 1488;
    ThroughputResult* second = Row(2, "Total", 0, 90);
    second->rxFps = 1674;
    ThroughputResult* flow = Row(2, "Flow a", 2, 0);
    flow->rxFps = 12;
    Commit({first, Row(1, "Flow a", 2, 0), second, flow});
    Chart(0, 1, true);
    doc.snapIn->chartSamples = 100; // every flow is drawn
    // With the frame rate chosen, cells come from rxFps, so Flow a shows 12 in iteration 2
    // although a flow has no throughput. Frame rates are whole, hence the zero decimals expected
    // at the end.
    doc.chartValue = host::kChartFrameRate;
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.value(0, 0), "Name/Iteration");
    EXPECT_EQ(grid.value(0, 1), "#1");
    EXPECT_EQ(grid.value(0, 2), "#2");
    EXPECT_EQ(grid.value(1, 2), "1674");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(2, 0), "Flow a");
    EXPECT_EQ(grid.value(2, 2), "12");
    EXPECT_EQ(grid.style(1, 1).format->decimals, 0);
}

TEST_F(ThroughputTest, SummaryFilteredToAFrameSizeWithoutTotalsIsEmpty) {
    Commit({Row(1, "Total", 0, 50, 64), Row(1, "Group 1", 1, 50, 64)});
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "64", "", 0));
    EXPECT_EQ(grid.colCount(), 1);
    // 128 is a proper size that no row has; the other two are not whole numbers. The grid is the
    // one filled just before, so the zero counts show that it is emptied when nothing is found.
    for (const char* size : {"128", "64 OR 1=1", "64abc"}) {
        EXPECT_FALSE(set.FillSummaryGrid(grid, size, "", 0)) << size;
        EXPECT_EQ(grid.rowCount(), 0);
        EXPECT_EQ(grid.colCount(), 0);
    }
}

// Sizes 64, 128, 256: 128's totals never reach a non-zero final throughput row set, and its
// rows are missing, yet 256 stays in its own column.
TEST_F(ThroughputTest, SummaryBySizeKeepsEachFrameSizeInItsOwnColumn) {
    // Size 64 has two iterations, and its column must show the second one's values, 60 and 20.
    // Size 128 has a total but no group, so its group cell stays blank; if cells were filled in
    // order of arrival, the 35 of size 256 would slip into it.
    Commit({Row(1, "Total", 0, 30, 64), Row(1, "Group 1", 1, 10, 64), Row(2, "Total", 0, 60, 64),
            Row(2, "Group 1", 1, 20, 64), Row(3, "Total", 0, 40, 128), Row(4, "Total", 0, 70, 256),
            Row(4, "Group 1", 1, 35, 256)});
    Chart(2, 0);
    doc.perFrameSize = true;
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.value(0, 0), "Name/Framesize");
    ASSERT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.value(0, 2), "128");
    EXPECT_EQ(grid.value(1, 1), "60");
    EXPECT_EQ(grid.value(1, 2), "40");
    EXPECT_EQ(grid.value(1, 3), "70");
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(2, 0), "Group 1");
    EXPECT_EQ(grid.value(2, 1), "20");
    EXPECT_EQ(grid.value(2, 2), "");
    EXPECT_EQ(grid.value(2, 3), "35");
}

TEST_F(ThroughputTest, BestOfSizeMethodKeepsTheLargestValueOfEachFlow) {
    Commit({Row(1, "Total", 0, 30, 64), Row(1, "Group 1", 1, 10, 64), Row(1, "Group 2", 1, 25, 64),
            Row(2, "Total", 0, 30, 64), Row(2, "Group 1", 1, 20, 64), Row(2, "Group 2", 1, 5, 64)});
    // With this method each flow is taken by itself and not from one chosen iteration: Group 1 has
    // its largest value, 20, in iteration 2, and Group 2 its 25 in iteration 1. The equal totals
    // make neither iteration the better one.
    Chart(2, host::kBestOfSizeMethod);
    doc.perFrameSize = true;
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.value(1, 1), "30");
    EXPECT_EQ(grid.value(2, 0), "Group 1");
    EXPECT_EQ(grid.value(2, 1), "20");
    EXPECT_EQ(grid.value(3, 0), "Group 2");
    EXPECT_EQ(grid.value(3, 1), "25");
}

// Opens up the protected sampling fields, so that a test can fix the period and the kept rows
// directly instead of having them worked out from the table and the snap-in.
class SampledThroughput : public CDaoThroughput {
public:
    using CDaoThroughput::CDaoThroughput;
    void Period(int32_t period) { m_nSamplePeriod = period; }
    // leading is the number of rows kept at the start of each iteration, and samples the number
    // kept from the rows after them. Detail sampling is switched on as well, and the period has to
    // be set separately.
    void KeepInDetail(int32_t leading, int32_t samples) {
        m_bDetailSampling = true;
        m_nSampleKeep = leading;
        m_nDetailSamples = samples;
    }
};

TEST_F(ThroughputTest, SamplePositionsRunFromOneToThePeriod) {
    std::vector<void*> rows;
    rows.reserve(20);
    for (int32_t i = 0; i < 20; ++i) {
        // All twenty rows carry iteration 1, so the positions can only come from the row's place
        // in the set and the period, not from the iteration number.
        rows.push_back(Row(1, "Flow", 2, 0));
    }
    Commit(rows);
    SampledThroughput set(doc, db);
    set.open();
    // A period of 0 means that none is known. It must give position 0 and not be used as a
    // divisor.
    set.Period(0);
    EXPECT_EQ(set.GetSamplePosition(), 0);
    set.Period(10);
    std::vector<int32_t> positions;
    for (; !set.isEOF(); set.moveNext()) {
        positions.push_back(set.GetSamplePosition());
    }
    ASSERT_EQ(positions.size(), 20u);
    // Positions count from 1: the tenth row is 10, and the eleventh starts again at 1.
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[9], 10);
    EXPECT_EQ(positions[10], 1);
    EXPECT_EQ(positions[19], 10);
}

// Iterations of a total and three flows, one flow kept: each iteration keeps its own total and
// first flow, never the previous iteration's last flow.
TEST_F(ThroughputTest, DetailSamplingKeepsTheRowsOfEachIteration) {
    std::vector<void*> rows;
    for (int32_t id = 1; id <= 2; ++id) {
        rows.push_back(Row(id, "Total", 0, 50));
        for (const char* flow : {"Flow 1", "Flow 2", "Flow 3"}) {
            rows.push_back(Row(id, flow, 2, 0));
        }
    }
    Commit(rows);
    SampledThroughput set(doc, db);
    set.open();
    // Four rows make an iteration, and one leading row plus one sample are kept, so places 1 and 2
    // of every four remain. The count has to start afresh at the fifth row, or the second
    // iteration would keep the wrong rows.
    set.Period(4);
    set.KeepInDetail(1, 1);
    std::vector<bool> kept;
    for (; !set.isEOF(); set.moveNext()) {
        kept.push_back(set.IsDetailSample());
    }
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false, false, true, true, false, false}));
}

TEST_F(ThroughputTest, StrayRowsWithoutLoadOrFrameSizeStoreMinusOne) {
    auto* known = new ThroughputRogueResult;
    known->rxFrames = 5;
    known->frameSize = 128;
    // A stray record's load is already in percent and is stored unchanged, unlike the load of a
    // ThroughputResult, which is divided by 100000.
    known->load = 20;
    auto* unknown = new ThroughputRogueResult;
    // This is 2 to the power of 32, one more than 32 bits can hold, so a narrowed count would come
    // back as 0.
    unknown->rxFrames = 4294967296ull;
    unknown->sourceAddress = "fe80:0000:0000:0000:0202:b3ff:fe1e:8329"; // stored whole
    Commit({known, unknown}, ResultKind::StrayFrames);
    CDaoThroughputRogue set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 20);
    set.moveLast();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_RxFrames, "4294967296");
    EXPECT_EQ(set.m_SourceIP, "fe80:0000:0000:0000:0202:b3ff:fe1e:8329");
}

TEST_F(ThroughputTest, ImportTellsTotalsGroupsAndFlowsApart) {
    tbxui::GridModel grid;
    grid.setColCount(7);
    const std::vector<std::vector<std::string>> rows = {
        {"Name", "FrameSize", "Load", "Throughput", "Tx", "Rx", "Lost", "Lost (%)"},
        {"Total", "0", "50", "49.5", "100", "99", "1", "1"},
        {"Group eastbound", "64", "50", "49.5", "100", "99", "1", "1"},
        {"East Group", "64", "50", "49.5", "100", "99", "1", "1"},
        {"comment only", "", ""},
        {"total", "1518", "60", "59.5", "100", "99", "1", "1"},
        {"Flow 9", "1518", "60", "-1", "100", "100", "0", "0"}};
    grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
        }
    }
    CDaoThroughput set(doc, db);
    set.ImportFromGrid(grid);
    // Without a filter, open() returns all imported rows, whatever their type.
    set.filter.clear();
    set.open();
    struct {
        int32_t type, id, frameSize;
        const char* name;
    } const expected[] = {{0, 1, 64, "Total"},
                          {2, 1, 64, "Group eastbound"},
                          {1, 1, 64, "East Group"},
                          {0, 2, 1518, "total"},
                          {2, 2, 1518, "Flow 9"}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF()) << e.name;
        EXPECT_EQ(set.m_Name, e.name);
        EXPECT_EQ(set.m_Type, e.type) << e.name;
        EXPECT_EQ(set.m_ID, e.id) << e.name;
        EXPECT_EQ(set.m_FrameSize, e.frameSize) << e.name;
        // The grid has no frame rate column, so the rate is stored as unknown.
        EXPECT_EQ(set.m_FrameRate, -1);
        set.moveNext();
    }
    EXPECT_TRUE(set.isEOF());
}

TEST_F(ThroughputTest, FilterListsTakeTheColumnByItsExactName) {
    Commit({Row(1, "Total", 0, 50), Row(1, "Flow 1", 2, 0), Row(2, "Total", 0, 50)});
    CDaoThroughput set(doc, db);
    host::FilterMap lost;
    set.FillFilterMap("Lost (%)", lost);
    // All three rows have a loss of 1, which gives a single value; the other entry is the fixed
    // choice >Zero.
    EXPECT_EQ(lost.size(), 2u);
    EXPECT_TRUE(lost.contains(">Zero"));
    EXPECT_TRUE(lost.contains("1.00000"));
    host::FilterMap names;
    set.FillFilterMap("load", names); // not "Load": the names
    // Three rows but two different names, Total and Flow 1: a repeated name is listed once.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(names.contains("Flow 1"));
}

// Names with the characters that HTML and CSV give a meaning stay text in both.
TEST_F(ThroughputTest, DetailExportsMatchTheirGoldenFiles) {
    ThroughputResult* total = Row(1, "Total", 0, 98.76543);
    total->txFps = 1488095;
    total->txBps = 761904761;
    total->rxFps = 1469696;
    total->rxBps = 752484352;
    ThroughputResult* group = Row(1, "Group <A&B>", 1, 98.76543);
    // Zero size and zero load are stored as -1, so this row brings the unknown values into both
    // files, along with quotes and a comma in its name.
    ThroughputResult* flow = Row(1, "Flow \"1\", east", 2, 0, 0, 0);
    Commit({total, group, flow});
    CDaoThroughput set(doc, db);
    tbxui::GridModel grid;
    // The exports take their headings from the shared list, so this call has to come first;
    // otherwise the unit and method of an earlier test could still be in them.
    set.InitDetailGrid(grid); // Mbps
    std::ostringstream html;
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(html.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/throughput_detail.html"));
    EXPECT_EQ(csv.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/throughput_detail.csv"));
}

} // namespace
} // namespace host_test
