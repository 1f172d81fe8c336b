// What the jumbo-frame views and reports show: detail cells with the unit and layer-2
// adjustment, export texts, the summary by frame size and the incremental summary grid.
#include "host/results/dao_jumbo.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/jumbo_records.h"
#include "results_fixture.h"

#include <algorithm>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoJumbo;
using ibenchkit::CResultsData;
using ibenchkit::JumboResultRecord;
using ibenchkit::ResultKind;

// The tests commit records and let CDaoJumbo draw them into a grid, a chart or an export stream.
// Unit, layer-2 adjustment and latency kind live in `doc` and are read while drawing, so a test
// can change them between two calls on the same recordset and see the effect without committing
// again.
class JumboViewTest : public ResultDbTest {
protected:
    // Exports print the record time as local time. The zone is fixed to UTC, and tzset() makes the
    // C library take it up, so the expected texts don't depend on the machine.
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void Commit(std::vector<void*> rows) {
        auto* block = new CResultsData(host::kJumboTest, ResultKind::Results);
        block->rows = std::move(rows);
        ASSERT_TRUE(CDaoJumbo(doc, db).CommitRecords(block));
    }
    // Gives each row the same time, counts and rates, which the expected texts below are worked
    // out from. The time of 1000000000 seconds prints as 09/09/01 01:46:40 in UTC. The receive
    // rate of 1000000 bps at 1000 frames a second makes the layer-2 adjustment easy to follow:
    // each bit added per frame adds 1000 bps.
    static JumboResultRecord* Row(int32_t id, const std::string& name, int32_t type,
                                  int32_t frameSize = 9018) {
        auto* r = new JumboResultRecord;
        r->id = id;
        r->name = name;
        r->type = type;
        r->frameSize = frameSize;
        r->load = 50;
        r->time = 1000000000;
        r->txFrames = 100;
        r->rxFrames = 100;
        r->inSequence = 100;
        r->stdDeviation = 0.5;
        r->minLatency = 1;
        r->aveLatency = 2;
        r->maxLatency = 3;
        r->txFps = 1000;
        r->txBps = 2000000;
        r->rxFps = 1000;
        r->rxBps = 1000000;
        return r;
    }
};

TEST_F(JumboViewTest, DetailCellsFollowUnitAdjustmentAndLatencyKind) {
    JumboResultRecord* r = Row(1, "Total", 0);
    r->minLatency = 0;
    r->sfMinLatency = 7;
    Commit({r});
    // With 160 bits a frame the receive rate becomes 1000000 + 1000 * 160 = 1160000 bps, shown as
    // 1.16 at unit 0, Mbps. The transmit rate in column 14 stays 2, since it gets no adjustment.
    doc.adjust = 160;
    doc.unit = 0;
    CDaoJumbo set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    set.open();
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    EXPECT_EQ(grid.value(1, 17), "1.16");
    EXPECT_EQ(grid.value(1, 14), "2");
    EXPECT_EQ(grid.value(1, 8), "-1"); // a latency of 0 is not measured
    // Grid and export differ for the same value: the grid turns a latency of 0 into -1, the export
    // text keeps it as a number.
    EXPECT_EQ(set.GetColumnText(8), "0.000");
    EXPECT_EQ(grid.value(0, 17), "Rx L2 Mbps");
    // The latency kind is read at each fill, so column 8 moves to the store-and-forward minimum
    // without a new call of InitDetailGrid.
    doc.latencyKind = 1;
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    EXPECT_EQ(grid.value(1, 8), "7");
    doc.unit = 2;
    // The headings carry the unit and are only renewed by InitDetailGrid, so it must run again
    // after a change of unit. At unit 2 the last column loses its layer name, while column 14
    // keeps "L2".
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 17), "Rx bps");
    EXPECT_EQ(host::JumboHeadings()[14], "Tx L2 bps");
}

// An unknown out-of-sequence count is taken from the received and in-sequence counts when
// those are known, and stays unknown ("N/A", never the received count plus one) otherwise.
TEST_F(JumboViewTest, ExportTextsOfSequenceCounts) {
    // All three rows have 100 frames received and differ only in the in-sequence count: 90,
    // unknown and 0.
    JumboResultRecord* known = Row(1, "Total", 0);
    known->inSequence = 90;
    JumboResultRecord* unknown = Row(1, "Flow", 2);
    unknown->inSequence = -1;
    JumboResultRecord* none = Row(1, "Flow 2", 2);
    none->inSequence = 0;
    Commit({known, unknown, none});
    CDaoJumbo set(doc, db);
    set.open();
    // As an older program left the column.
    for (; !set.isEOF(); set.moveNext()) {
        set.edit();
        set.m_OutOfSequence = -1;
        set.SetFieldsDirty(1);
        set.update();
    }
    set.moveFirst();
    // The stored column says -1, so the text comes from 100 received less 90 in sequence.
    EXPECT_EQ(set.GetColumnText(12), "10");
    EXPECT_EQ(set.GetColumnText(11), "90");
    set.moveNext();
    EXPECT_EQ(set.GetColumnText(12), "N/A");
    set.moveNext();
    // An in-sequence count of 0 is exported as "N/A" too, although the table holds it as a known
    // value.
    EXPECT_EQ(set.GetColumnText(11), "N/A");
}

TEST_F(JumboViewTest, CsvLinesHaveEighteenFieldsWithUnitHeadings) {
    Commit({Row(1, "Total", 0), Row(1, "Flow, \"a\"", 2)});
    doc.unit = 1;
    CDaoJumbo set(doc, db);
    tbxui::GridModel grid;
    // The grid itself is not read. The call puts the unit, Kbps here, into the headings that the
    // export writes.
    set.InitDetailGrid(grid);
    std::ostringstream csv;
    // The last argument becomes the heading of the load column, the fourth in the line below.
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Name,Time,FrameSize,Load (%),TxFrames,RxFrames,LostFrames,StdDeviation,"
                    "MinLatency,AveLatency,MaxLatency,InSequence,OutOfSequence,Tx fps,Tx L2 Kbps,"
                    "Rx fps,Rx L3 Kbps,Rx L2 Kbps");
    std::getline(lines, line);
    // Load has five decimals, deviation and latencies have three. The rates are in Kbps: 2000000
    // bps gives 2000, and the adjusted receive rate is 1000000 + 1000 * 304 = 1304000 bps, or
    // 1304, with the adjustment of 304 bits a frame that `doc` has when a test doesn't set it.
    EXPECT_EQ(line, "Total,09/09/01 01:46:40,9018,50.00000,100,100,0,0.500,1.000,2.000,3.000,100,"
                    "0,1000,2000,1000,1000,1304");
    std::getline(lines, line);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 17 + 1); // one inside the quoted name
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    EXPECT_NE(html.str().find("<b>Flow, &quot;a&quot;</b>"), std::string::npos);
    EXPECT_NE(html.str().find("<u>Rx L2 Kbps</u>"), std::string::npos);
    // The golden files cover the whole text; the checks above them tell which rule broke when both
    // fail.
    EXPECT_EQ(csv.str(), GoldenText("jumbo_detail.csv"));
    EXPECT_EQ(html.str(), GoldenText("jumbo_detail.html"));
}

TEST_F(JumboViewTest, SummaryBySizeLeavesOutUnmeasuredLatencies) {
    // Expected for size 9018: minimum 3 of 5 and 3, average (6 + 8) / 2 = 7, maximum 10, deviation
    // (1 + 2) / 2 = 1.5 and lost frames 2 + 3 = 5.
    JumboResultRecord* a = Row(1, "Flow 1", 2);
    a->minLatency = 5;
    a->aveLatency = 6;
    a->maxLatency = 9;
    a->stdDeviation = 1;
    a->lostFrames = 2;
    JumboResultRecord* b = Row(1, "Flow 2", 2);
    b->minLatency = 3;
    b->aveLatency = 8;
    b->maxLatency = 10;
    b->stdDeviation = 2;
    b->lostFrames = 3;
    // Were its -1 values counted, the minimum would be -1 and the average 13 / 3.
    JumboResultRecord* silent = Row(1, "Flow 3", 2);
    silent->minLatency = -1;
    silent->aveLatency = -1;
    silent->maxLatency = -1;
    silent->stdDeviation = -1;
    // The only flow of its size has no latency, so the three latency cells show -1. It keeps the
    // deviation of 0.5 from Row(), which is summarized on its own.
    JumboResultRecord* other = Row(1, "Flow 4", 2, 1518);
    other->minLatency = -1;
    other->aveLatency = -1;
    other->maxLatency = -1;
    // The total row must not take part: its minimum of 1 would beat the 3 of the flows. The sizes
    // come out in ascending order although 1518 is committed last.
    Commit({Row(1, "Total", 0), a, b, silent, other});
    CDaoJumbo set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 1));
    ASSERT_EQ(grid.rowCount(), 2);
    const std::vector<std::string> small = {"1518", "-1", "-1", "-1", "0.5", "0"};
    const std::vector<std::string> jumbo = {"9018", "3", "7", "10", "1.5", "5"};
    for (int32_t c = 0; c <= 5; ++c) {
        EXPECT_EQ(grid.value(1, c), small[static_cast<size_t>(c)]) << c;
        EXPECT_EQ(grid.value(2, c), jumbo[static_cast<size_t>(c)]) << c;
    }
}

TEST_F(JumboViewTest, SummaryAddsOnlyNewIterations) {
    doc.snapIn->charts.resize(1);
    // This axis kind makes the summary one column per iteration, with totals and groups as rows.
    doc.snapIn->charts[0].XAxisKind = 2;
    Commit({Row(1, "Total", 0), Row(1, "Group A", 1)});
    CDaoJumbo set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.value(0, 0), "Name/Iteration");
    EXPECT_EQ(grid.value(1, 0), "Total : Std. Dev.");
    EXPECT_EQ(grid.colCount(), 1);
    EXPECT_EQ(grid.value(2, 0), "Group A");
    // A marker in a filled cell: a later call that wrote the old column again would wipe it out.
    // It has to outlast both a call with nothing new and one that adds iteration 2.
    grid.setValue(2, 1, "kept");
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.value(2, 1), "kept");
    JumboResultRecord* next = Row(2, "Group A", 1);
    next->stdDeviation = 0.25;
    Commit({Row(2, "Total", 0), next});
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 2);
    EXPECT_EQ(grid.value(0, 2), "2");
    EXPECT_EQ(grid.value(2, 1), "kept");
    EXPECT_EQ(grid.value(2, 2), "0.25");
    // A frame size text that is not a whole number makes the call fail instead of selecting rows.
    EXPECT_FALSE(set.FillSummaryGrid(grid, "9018 OR 1=1", "", 0));
}

TEST_F(JumboViewTest, RateChartShowsTotalsAndGroupsOfAtMost1001Iterations) {
    std::vector<void*> rows;
    // One iteration more than the chart takes, so that the limit is really reached.
    for (int32_t id = 1; id <= 1002; ++id) {
        rows.push_back(Row(id, "Total", 0));
        rows.push_back(Row(id, "Group A", 1));
        rows.push_back(Row(id, "Flow 1", 2)); // flows are not charted
    }
    Commit(rows);
    doc.adjust = 160;
    CDaoJumbo set(doc, db);
    tbxui::ChartModel chart;
    EXPECT_FALSE(set.FillChart(nullptr, 1, 0));
    ASSERT_TRUE(set.FillChart(&chart, 1, 0));
    EXPECT_EQ(chart.pointCount(), 1001);
    // The total gives a transmit and a receive series, a group only a receive series, and a flow
    // none.
    ASSERT_EQ(chart.seriesCount(), 3);
    EXPECT_EQ(chart.seriesLabel(0), "Total Tx Rate");
    EXPECT_EQ(chart.seriesLabel(1), "Total Rx Rate");
    EXPECT_EQ(chart.seriesLabel(2), "Group A Rx Rate");
    EXPECT_EQ(chart.value(0, 0), 2);
    // Points count from 0, so 1000 is the last of the 1001. Its value is 1000000 + 1000 * 160 bps
    // in Mbps.
    EXPECT_DOUBLE_EQ(*chart.value(1000, 1), 1.16);
    EXPECT_EQ(chart.xLabel(0, 0), "50.00000");
    tbxui::ChartModel byFrames;
    // A size without records is no failure: the call returns true and leaves the chart without
    // points.
    ASSERT_TRUE(set.FillChart(&byFrames, 4, 1518)); // no such size: nothing drawn
    EXPECT_EQ(byFrames.pointCount(), 0);
}

} // namespace
} // namespace host_test
