// The latency tables: how a record becomes a row, the detail columns with their unit headings,
// the summary by iteration with its statistic fallback and incremental columns, the summary by
// frame size, the import of older result files and the detail exports.
#include "host/results/dao_latency.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/latency_records.h"
#include "results_fixture.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoLatency;
using host::CDaoLatencyRogue;
using ibenchkit::CResultsData;
using ibenchkit::LatencyResultRecord;
using ibenchkit::LatencyRogueResultRecord;
using ibenchkit::ResultKind;

// Records go through the commit or the grid import into the latency tables and are read back as
// rows, detail cells, summaries and exports. Besides the data, the results depend on settings in
// `doc`: unit, adjustment, latency kind, chart description and the statistic of the summary, which
// a summary call may itself change.
class LatencyTest : public ResultDbTest {
protected:
    // The base set-up comes first because `doc` is changed after it. The fixed zone keeps the
    // times in the golden exports the same everywhere.
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        doc.snapIn->chartSamples = 100; // every flow is drawn
    }
    // Result and stray records go to different table classes. The caller has to pass records of
    // the type that suits `kind`, since nothing here can check an untyped pointer.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(host::kLatencyTest, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            CDaoLatency(doc, db).CommitRecords(block);
        } else {
            CDaoLatencyRogue(doc, db).CommitRecords(block);
        }
    }
    // Cut-through minimum, average and maximum of `base`, +1 and +2; store-and-forward ten
    // times as much.
    static LatencyResultRecord* Row(int32_t id, const std::string& name, int32_t type, double base,
                                    int32_t frameSize = 64) {
        // A base of 5 gives 5, 6 and 7 cut-through and 50, 60 and 70 store-and-forward, so a cell
        // shows both the statistic and the kind it came from. A negative base makes a flow that
        // received nothing.
        auto* r = new LatencyResultRecord;
        r->id = id;
        r->name = name;
        r->type = type;
        r->frameSize = frameSize;
        r->load = 50;
        r->txFrames = 1000;
        r->rxFrames = base < 0 ? 0 : 1000;
        r->minLatency = base;
        r->aveLatency = base < 0 ? -1 : base + 1;
        r->maxLatency = base < 0 ? -1 : base + 2;
        // The two kinds mark a missing measurement differently: -1 for cut-through, 0 for
        // store-and-forward. The summaries by frame size have to recognize both.
        r->sfMinLatency = base < 0 ? 0 : base * 10;
        r->sfAveLatency = base < 0 ? 0 : (base + 1) * 10;
        r->sfMaxLatency = base < 0 ? 0 : (base + 2) * 10;
        r->time = 1000000000;
        return r;
    }
    // Sets the chart description that makes FillSummaryGrid give one column per iteration. Totals
    // and groups are listed either way; `flows` adds a row for each flow.
    void ChartByIteration(bool flows = false) {
        doc.snapIn->charts.resize(1);
        doc.snapIn->charts[0].XAxisKind = 2;
        doc.snapIn->charts[0].ChartSampling = flows ? 1 : 0;
    }
    // Binary mode keeps line ends as they are in the golden file. A missing file reads as an empty
    // text and so fails the comparison.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(LatencyTest, RecordsBecomeRowsWithRoundedAveragesAndUnknownsAsMinusOne) {
    LatencyResultRecord* up = Row(1, "Total", 0, 5);
    // The average is rounded to three decimals, 12.3455 to 12.346 and 12.3454 to 12.345. The
    // store-and-forward average with the same value must stay as it is.
    up->aveLatency = 12.3455;
    up->sfAveLatency = 12.3455;
    up->rxBps = 512000;
    LatencyResultRecord* down = Row(1, "Flow", 2, 5, 0);
    down->aveLatency = 12.3454;
    // A load or frame size of 0 is stored as -1 in this table.
    down->load = 0;
    down->rxFrames = 1000000000000ull; // counts of 10^12 and more are stored whole
    // The -1 of the cut-through latencies and the 0 of the store-and-forward ones are both stored
    // unchanged.
    LatencyResultRecord* silent = Row(1, "Flow 2", 2, -1);
    Commit({up, down, silent});
    CDaoLatency set(doc, db);
    set.open();
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 12.346);
    EXPECT_DOUBLE_EQ(set.m_SFAveLatency, 12.3455);
    EXPECT_EQ(set.m_RxbpsL3, 512000);
    EXPECT_EQ(set.m_RxbpsL2, set.m_RxbpsL3);
    EXPECT_EQ(set.m_Load, 50);
    set.moveNext();
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 12.345);
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_RxFrames, "1000000000000");
    set.moveNext();
    EXPECT_EQ(set.m_MinLatency, -1);
    EXPECT_EQ(set.m_SFMaxLatency, 0);
}

TEST_F(LatencyTest, StrayRowsKeepZeroAndStoreUnknownsAsMinusOne) {
    auto* known = new LatencyRogueResultRecord;
    // Unlike the result table, the stray table keeps a load and a frame size of 0 as they are and
    // uses -1 only for unknown.
    known->frameSize = 0;
    known->load = 0;
    known->aveLatency = 1.0005;
    auto* unknown = new LatencyRogueResultRecord;
    unknown->frameSize = -1;
    unknown->load = -1;
    unknown->destAddress = "FE80:0000:0000:0000:0202:B3FF:FE1E:8329";
    Commit({known, unknown}, ResultKind::StrayFrames);
    CDaoLatencyRogue set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 0);
    EXPECT_EQ(set.m_FrameSize, 0);
    EXPECT_DOUBLE_EQ(set.m_AveLatency, 1.001);
    set.moveNext();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
    EXPECT_EQ(set.m_DestIP, "FE80:0000:0000:0000:0202:B3FF:FE1E:8329");
}

TEST_F(LatencyTest, DetailColumnsFollowUnitAdjustmentAndLatencyKind) {
    LatencyResultRecord* r = Row(1, "Total", 0, 5);
    r->rxFps = 1000;
    r->rxBps = 512000;
    r->txBps = 0;
    Commit({r});
    doc.unit = 1;
    doc.adjust = 160;
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    // The count leaves out column 0, so the last column is number 13.
    EXPECT_EQ(grid.colCount(), 13);
    EXPECT_EQ(host::LatencyHeadings()[10], "Tx L2 Kbps");
    EXPECT_EQ(host::LatencyHeadings()[12], "Rx L3 Kbps");
    EXPECT_EQ(grid.value(0, 13), "Rx L2 Kbps");
    set.open();
    set.FillDetailRow(grid, 1);
    // The adjusted rate is 512000 + 1000 * 160 = 672000 bps, or 672 in Kbps.
    EXPECT_EQ(grid.value(1, 13), "672");
    EXPECT_EQ(set.GetColumnText(13), "672");
    // A rate of 0 counts as not measured: the grid shows -1 and the export text "N/A".
    EXPECT_EQ(grid.value(1, 10), "-1");
    EXPECT_EQ(set.GetColumnText(10), "N/A");
    EXPECT_EQ(grid.value(1, 7), "6");
    EXPECT_EQ(set.GetColumnText(7), "6.000");
    // Only the latency kind changes, and filling the row again is enough: the average goes from 6
    // to 60, and the maximum is (5 + 2) * 10 = 70.
    doc.latencyKind = host::kStoreAndForward;
    set.FillDetailRow(grid, 1);
    EXPECT_EQ(grid.value(1, 7), "60");
    EXPECT_EQ(set.GetColumnText(8), "70.000");

    doc.unit = 2;
    // A new unit needs InitDetailGrid, which renews both the grid's heading row and the list that
    // LatencyHeadings() returns.
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 13), "Rx bps");
    EXPECT_EQ(host::LatencyHeadings()[13], "Rx bps");
}

TEST_F(LatencyTest, MaximumWithoutValuesFallsBackToAverages) {
    // None of these rows has a maximum, as a negative base sets every cut-through value to -1.
    Commit({Row(1, "Total", 0, -1), Row(1, "Group 1", 1, -1), Row(2, "Total", 0, -1),
            Row(2, "Group 1", 1, -1)});
    ChartByIteration();
    doc.latency.chartStatistic = host::kMaximumLatency;
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    // The fallback is written back into `doc`, so the setting made above is changed for later
    // calls as well.
    EXPECT_EQ(doc.latency.chartStatistic, host::kAverageLatency);
    EXPECT_FALSE(doc.latency.maximumSeen);
    EXPECT_EQ(grid.value(0, 0), "Name/Iteration");
    EXPECT_EQ(grid.value(0, 2), "2");
    // The averages are missing too. The cell shows -1, and the call still succeeds and lists the
    // rows.
    EXPECT_EQ(grid.value(1, 1), "-1");
    EXPECT_EQ(grid.value(2, 0), "Group 1");
}

TEST_F(LatencyTest, ARepeatedSummaryOnlyAppendsNewIterations) {
    // The bases 10, 11 and 12 are also the minimums, so each row of the grid has its own number.
    Commit({Row(1, "Total", 0, 10), Row(1, "Group 1", 1, 11), Row(1, "Flow a", 2, 12)});
    ChartByIteration(true);
    doc.latency.chartStatistic = host::kMinimumLatency;
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 1);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.value(3, 1), "12");
    // The marker shows whether a later call writes this cell again. Adding iteration 2 must leave
    // it alone; a change of statistic must replace it.
    grid.setValue(1, 1, "kept");
    Commit({Row(2, "Total", 0, 20), Row(2, "Group 1", 1, 21), Row(2, "Flow a", 2, 22)});
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.colCount(), 2);
    EXPECT_EQ(grid.value(1, 1), "kept");
    EXPECT_EQ(grid.value(1, 2), "20");
    EXPECT_EQ(grid.value(3, 2), "22");
    EXPECT_EQ(grid.rowCount(), 3);
    // Another statistic fills every column again.
    doc.latency.chartStatistic = host::kAverageLatency;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    // The average of the total is 10 + 1, in place of the marker, and that of the group is 11 + 1.
    EXPECT_EQ(grid.value(1, 1), "11");
    EXPECT_EQ(grid.value(2, 1), "12");
    // A frame size that is no whole number selects nothing.
    EXPECT_FALSE(set.FillSummaryGrid(grid, "64 OR 1=1", "", 0));
    // A refused call also clears the grid, so no columns of the earlier selection stay behind.
    EXPECT_EQ(grid.colCount(), 0);
}

TEST_F(LatencyTest, SummaryBySizeLeavesOutFlowsThatReceivedNothing) {
    // Only the flows "a" and "b" count for size 1518: minimum 10, average (11 + 21) / 2 = 16,
    // maximum 22. Size 64 has a single flow without values and still gets a row, with -1. The
    // total is left out, or size 64 would show its 1. "Flow e" has no known frame size and gets no
    // row at all.
    Commit({Row(1, "Total", 0, 1), Row(1, "Flow a", 2, 10, 1518), Row(1, "Flow b", 2, 20, 1518),
            Row(1, "Flow c", 2, -1, 1518), Row(1, "Flow d", 2, -1, 64),
            Row(1, "Flow e", 2, 30, -1)});
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 1));
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.value(0, 3), "Maximum");
    EXPECT_EQ(grid.value(1, 0), "64");
    EXPECT_EQ(grid.value(1, 1), "-1");
    EXPECT_EQ(grid.value(1, 2), "-1");
    EXPECT_EQ(grid.value(2, 0), "1518");
    EXPECT_EQ(grid.value(2, 1), "10");
    EXPECT_EQ(grid.value(2, 2), "16");
    EXPECT_EQ(grid.value(2, 3), "22");
}

// A flow that received nothing carries store-and-forward values of 0: it is left out of the
// store-and-forward summary as its -1 values are left out of the cut-through one.
TEST_F(LatencyTest, StoreAndForwardSummaryBySizeLeavesOutFlowsThatReceivedNothing) {
    // The zeros of "Flow c" would pull the minimum to 0 and the average to 320 / 3 if they were
    // counted.
    Commit({Row(1, "Total", 0, 1), Row(1, "Flow a", 2, 10, 1518), Row(1, "Flow b", 2, 20, 1518),
            Row(1, "Flow c", 2, -1, 1518), Row(1, "Flow d", 2, -1, 64)});
    doc.latencyKind = host::kStoreAndForward;
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 1));
    ASSERT_EQ(grid.rowCount(), 2);
    // For size 1518 the minimum is 100, the average (110 + 210) / 2 = 160 and the maximum 220. The
    // zeros of "Flow d" come out as -1, the same sign for no value as in the cut-through summary.
    const char* expected[2][4] = {{"64", "-1", "-1", "-1"}, {"1518", "100", "160", "220"}};
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(grid.value(r + 1, c), expected[r][c]) << "row " << r + 1 << " col " << c;
        }
    }
}

TEST_F(LatencyTest, ImportSkipsRowsWithoutValuesAndNumbersIterations) {
    tbxui::GridModel grid;
    grid.setColCount(6);
    // The total has size 0 and takes 128 from the row below it. "Group x" begins with the word and
    // is therefore a flow, type 2. The "note" row is passed over, and "TOTAL" repeats the first
    // name in other letters, which starts iteration 2.
    const std::vector<std::vector<std::string>> rows = {
        {"Name", "FrameSize", "Load", "Min", "Ave", "Max", "Rx"},
        {"Total", "0", "50", "1", "2", "3", "100"},
        {"Group x", "128", "50", "1", "2", "3", "100"},
        {"note", "", "", "", "", "", ""},
        {"TOTAL", "256", "60", "4", "5", "6", "100"}};
    // Row 0 holds the headings and is not counted, so five lines give a row count of 4.
    grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
        }
    }
    CDaoLatency set(doc, db);
    set.ImportFromGrid(grid);
    set.open();
    ASSERT_FALSE(set.isEOF());
    EXPECT_EQ(set.m_Type, 0);
    EXPECT_EQ(set.m_FrameSize, 128);
    // The file has no column for sent frames, so the count is stored as unknown, as text like the
    // other counts.
    EXPECT_EQ(set.m_TxFrames, "-1");
    set.moveNext();
    EXPECT_EQ(set.m_Type, 2);
    EXPECT_EQ(set.m_AveLatency, 2);
    set.moveNext();
    EXPECT_EQ(set.m_Name, "TOTAL");
    EXPECT_EQ(set.m_ID, 2);
    set.moveNext();
    EXPECT_TRUE(set.isEOF());
}

// A port row names the port of the stream rows under it; the first port's rows start each
// iteration, and the file's last row is stored too.
TEST_F(LatencyTest, StrayImportReadsPortRowsAndTheRowsUnderThem) {
    tbxui::GridModel grid;
    // Eight headings, with column 0 not counted. The port rows fill only two cells.
    grid.setColCount(7);
    const std::vector<std::vector<std::string>> rows = {
        {"Stream", "Source", "Dest", "Load", "Min", "Ave", "Max", "Rx"}, {"Port 1", ""},
        {"Flow a", "10.0.0.1", "10.0.0.2", "50", "1", "2", "3", "100"},  {"Port 2", ""},
        {"Flow b", "10.0.0.3", "10.0.0.4", "50", "4", "5", "6", "200"},  {"Port 1", ""},
        {"Flow c", "10.0.0.5", "10.0.0.6", "60", "7", "8", "9", "300"}};
    grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
        }
    }
    CDaoLatencyRogue set(doc, db);
    set.ImportFromGrid(grid);
    set.open();
    // The second "Port 1" raises the iteration to 2, while "Port 2" stays in iteration 1. The
    // averages 2, 5 and 8 show that the values come from the right column of each stream row.
    struct {
        const char* port;
        const char* flow;
        int32_t id;
        double average;
    } const expected[] = {
        {"Port 1", "Flow a", 1, 2}, {"Port 2", "Flow b", 1, 5}, {"Port 1", "Flow c", 2, 8}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF()) << e.flow;
        EXPECT_EQ(set.m_PortName, e.port);
        EXPECT_EQ(set.m_FlowName, e.flow);
        EXPECT_EQ(set.m_ID, e.id);
        EXPECT_EQ(set.m_AveLatency, e.average);
        set.moveNext();
    }
    EXPECT_TRUE(set.isEOF());
}

TEST_F(LatencyTest, DetailExportsMatchTheirGoldenFiles) {
    // The latencies are 7.25, 8.25 and 9.25, so the exports have decimals to format. The second
    // row brings the unknowns: no load, nothing received, and a name with quotes, a comma and
    // angle brackets for the escaping.
    LatencyResultRecord* total = Row(1, "Total", 0, 7.25);
    total->txFps = 1488095;
    total->txBps = 761904761;
    total->rxFps = 1488000;
    total->rxBps = 761856000;
    LatencyResultRecord* flow = Row(1, "Flow \"1\", <east>", 2, -1);
    flow->load = -1;
    Commit({total, flow});
    doc.unit = 0;
    CDaoLatency set(doc, db);
    tbxui::GridModel grid;
    // Called for the headings alone; the grid is not read. It sets them to Mbps, the unit chosen
    // just above, before either export writes them.
    set.InitDetailGrid(grid);
    std::ostringstream html;
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    // Both exports use the same recordset, so the second must begin again at the first record.
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(html.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/latency_detail.html"));
    EXPECT_EQ(csv.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/latency_detail.csv"));
}

} // namespace
} // namespace host_test
