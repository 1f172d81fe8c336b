// The latency-over-time tables: samples stored with their offsets in seconds, the detail marks
// that the iteration navigation finds, the summary of one statistic over at most 128 offsets,
// and the detail exports.
#include "host/results/dao_latency_over_time.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/latency_over_time_records.h"
#include "results_fixture.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoLatencyOverTime;
using host::CDaoLatencyOverTimeRogue;
using ibenchkit::CResultsData;
using ibenchkit::LatencyOverTimeResultRecord;
using ibenchkit::LatencyOverTimeRogueResultRecord;
using ibenchkit::ResultKind;

// Samples go in with their offset in milliseconds and are read back as table rows, as a summary
// with one column per offset, as detail rows and as exports. The latencies are chosen so that a
// cell tells which sample and which statistic it came from.
class LatencyOverTimeTest : public ResultDbTest {
protected:
    // The golden exports contain the record time, so the zone must be the same on each machine.
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // `kind` picks the table class, and the records in `rows` must be of the type that belongs to
    // it, as the pointers carry no type.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(host::kLatencyOverTimeTest, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            CDaoLatencyOverTime(doc, db).CommitRecords(block);
        } else {
            CDaoLatencyOverTimeRogue(doc, db).CommitRecords(block);
        }
    }
    // Average and maximum lie 1 and 2 above the minimum, so one number shows which statistic was
    // read. A latency of -1 therefore gives -1, 0 and 1, not three unknowns.
    static LatencyOverTimeResultRecord* Sample(int32_t id, const std::string& name, int32_t deltaMs,
                                               double latency = 5) {
        auto* r = new LatencyOverTimeResultRecord;
        r->id = id;
        r->name = name;
        r->frameSize = 64;
        r->load = 50;
        r->delta = deltaMs;
        r->rxFrames = 100;
        r->minLatency = latency;
        r->aveLatency = latency + 1;
        r->maxLatency = latency + 2;
        r->time = 1000000000;
        return r;
    }
    // `samples` samples of each flow, 100 ms apart.
    void CommitFlows(int32_t id, const std::vector<std::string>& flows, int32_t samples) {
        std::vector<void*> rows;
        for (const std::string& flow : flows) {
            // Samples count from 1 and have their number as minimum latency: sample 3 lies at 300
            // ms with 3, 4 and 5. The rows go in flow by flow, in one block.
            for (int32_t s = 1; s <= samples; ++s) {
                rows.push_back(Sample(id, flow, s * 100, s));
            }
        }
        Commit(rows);
    }
    // Read as binary so that line ends are compared as they are. A file that can't be opened gives
    // an empty text, and the comparison fails.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(LatencyOverTimeTest, OffsetsAreStoredInSecondsAndExportedWhole) {
    Commit({Sample(1, "Flow a", 2400)});
    auto* port = new LatencyOverTimeRogueResultRecord;
    port->name = "Port 1";
    // Stray records have their offset in seconds already: 2 is stored as 2, whereas the 2400 ms of
    // the sample above become 2.4.
    port->delta = 2;
    port->aveLatency = 3.0625;
    Commit({port}, ResultKind::StrayFrames);
    CDaoLatencyOverTime set(doc, db);
    set.open();
    EXPECT_DOUBLE_EQ(set.m_Delta, 2.4);
    // The export text shows whole seconds only, so the 2.4 in the table appears as 2.
    EXPECT_EQ(set.GetColumnText(4), "2");
    CDaoLatencyOverTimeRogue rogue(doc, db);
    rogue.open();
    EXPECT_EQ(rogue.m_Delta, 2);
    EXPECT_DOUBLE_EQ(rogue.m_AveLatency, 3.063);
    EXPECT_EQ(rogue.getFieldValue("[Delta]").toString(), "2");
}

TEST_F(LatencyOverTimeTest, SummaryThinsTheOffsetsToAtMost128) {
    struct {
        int32_t samples, columns;
    } const cases[] = {{128, 128}, {129, 65}, {300, 75}, {3, 3}};
    for (const auto& c : cases) {
        // Every case uses iteration 1, so the rows of the case before must go or they would mix
        // with the new ones.
        CDaoLatencyOverTime(doc, db).DeleteAllRecords(db);
        CommitFlows(1, {"Flow a", "Flow b"}, c.samples);
        CDaoLatencyOverTime set(doc, db);
        tbxui::GridModel grid;
        ASSERT_TRUE(set.FillSummaryGrid(grid, "", "1", 0)) << c.samples;
        EXPECT_EQ(grid.colCount(), c.columns) << c.samples;
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.value(0, 0), "Name/Interval");
        // Thinning starts at the first sample, so the first column is 0.100 at any step.
        EXPECT_EQ(grid.value(0, 1), "0.100");
        EXPECT_EQ(grid.value(2, 0), "Flow b");
        EXPECT_EQ(grid.value(2, 1), "1"); // the minimum without a chart description
    }
    // 129 samples: the last column is sample 129.
    CDaoLatencyOverTime(doc, db).DeleteAllRecords(db);
    CommitFlows(1, {"Flow a"}, 129);
    doc.snapIn->charts.resize(1);
    // The text of the axis label selects the statistic.
    doc.snapIn->charts[0].YAxisLabel = "Max Latency";
    CDaoLatencyOverTime set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "1", 0));
    // At every second sample, column 65 holds sample 2 * 65 - 1 = 129, at 12.9 seconds. Its
    // maximum is 129 + 2 = 131.
    EXPECT_EQ(grid.value(0, 65), "12.900");
    EXPECT_EQ(grid.value(1, 65), "131");
}

TEST_F(LatencyOverTimeTest, SummarySelectsByIterationFrameSizeAndExactFlowName) {
    // The first two names differ only in their quotes and the third has a single one. Each must
    // get a row of its own, with its text unchanged.
    CommitFlows(1, {"Flow \"x\"", "Flow x", "Flow \" OR 1=1"}, 2);
    doc.snapIn->charts.resize(1);
    doc.snapIn->charts[0].YAxisLabel = "Avg Latency";
    CDaoLatencyOverTime set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "64", "1", 0));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.colCount(), 2);
    EXPECT_EQ(grid.value(1, 0), "Flow \"x\"");
    // Column 2 is the second sample, with an average of 2 + 1.
    EXPECT_EQ(grid.value(1, 2), "3");
    EXPECT_EQ(grid.value(3, 0), "Flow \" OR 1=1");
    EXPECT_EQ(grid.colCount(), 2);
    // A size and an iteration that don't occur, then a size and an iteration that are no whole
    // numbers. Each call fails, and it also empties the grid, which still has three rows when the
    // loop starts.
    for (const auto& [size, iteration] : {std::pair{"128", "1"}, std::pair{"", "2"},
                                          std::pair{"64 OR 1=1", "1"}, std::pair{"", "1 OR 1=1"}}) {
        EXPECT_FALSE(set.FillSummaryGrid(grid, size, iteration, 0)) << size << iteration;
        EXPECT_EQ(grid.rowCount(), 0);
    }
}

TEST_F(LatencyOverTimeTest, NavigationFindsTheFirstRecordOfAnIteration) {
    // Positions count from 0: iteration 1 takes 0 to 2, iteration 2 takes 3 to 5, iteration 3
    // takes 6 to 8, and the single sample of iteration 4 is at 9.
    CommitFlows(1, {"Flow a"}, 3);
    CommitFlows(2, {"Flow a"}, 3);
    CommitFlows(3, {"Flow a"}, 3);
    Commit({Sample(4, "Flow a", 1000)});
    CDaoLatencyOverTime set(doc, db);
    set.open();
    EXPECT_FALSE(set.FindTotalRecord(0)); // the table's first record
    set.setAbsolutePosition(6);           // first of iteration 3
    // An argument of 0 searches backwards, 1 forwards. From the first record of an iteration the
    // search goes to the iteration before, 6 to 3; from inside one it stops at that iteration's
    // own start, 7 to 6.
    ASSERT_TRUE(set.FindTotalRecord(0));
    EXPECT_EQ(set.m_ID, 2);
    EXPECT_EQ(set.getAbsolutePosition(), 3);
    set.setAbsolutePosition(7);
    ASSERT_TRUE(set.FindTotalRecord(0));
    EXPECT_EQ(set.getAbsolutePosition(), 6);
    set.setAbsolutePosition(1);
    ASSERT_TRUE(set.FindTotalRecord(1));
    EXPECT_EQ(set.getAbsolutePosition(), 3);
    set.close();

    std::string name;
    // The name ends in a blank. The detail grid below shows the same text for the marked sample,
    // so the mark can be told from the flow's other rows.
    set.GetTotalName(name);
    EXPECT_EQ(name, "Flow a ");
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.colCount(), 8);
    set.open();
    set.setAbsolutePosition(9); // the sample at one second
    set.FillDetailRow(grid, 1);
    EXPECT_EQ(grid.value(1, 0), "Flow a ");
    // The sample at position 8 lies at 0.3 seconds and gets the plain name, without the blank.
    set.setAbsolutePosition(8);
    set.FillDetailRow(grid, 1);
    EXPECT_EQ(grid.value(1, 0), "Flow a");
}

TEST_F(LatencyOverTimeTest, FilterListsNeverOfferOffsetsOrLatencies) {
    CommitFlows(1, {"Flow a", "Flow b"}, 2);
    CDaoLatencyOverTime set(doc, db);
    host::FilterMap delta;
    // Asking for the offsets gives the flow names instead: four rows with two names make two
    // entries.
    set.FillFilterMap("Delta", delta);
    EXPECT_EQ(delta.size(), 2u);
    EXPECT_TRUE(delta.contains("Flow b"));
    host::FilterMap load;
    // Load is offered by value; the four rows share one load, which is listed once and with five
    // decimals.
    set.FillFilterMap("Load", load);
    EXPECT_EQ(load.size(), 1u);
    EXPECT_TRUE(load.contains("50.00000"));
}

TEST_F(LatencyOverTimeTest, DetailExportsMatchTheirGoldenFiles) {
    // The name has angle brackets, a comma and quotes, so both formats have something to escape.
    // One sample lies at a full second and the other at 2.4, with a minimum latency of -1.
    Commit({Sample(1, "Flow <a>, \"1\"", 1000), Sample(1, "Flow <a>, \"1\"", 2400, -1)});
    CDaoLatencyOverTime set(doc, db);
    std::ostringstream html;
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(html.str(),
              ReadFile(std::string(HOST_TEST_DATA_DIR) + "/latency_over_time_detail.html"));
    EXPECT_EQ(csv.str(),
              ReadFile(std::string(HOST_TEST_DATA_DIR) + "/latency_over_time_detail.csv"));
}

} // namespace
} // namespace host_test
