// The jitter tables: how a record becomes a row, the detail columns with their unit headings,
// the bucket summary of one iteration, the import of older result files and the detail exports
// with the snap-in's bucket labels.
#include "host/results/dao_jitter.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/jitter_records.h"
#include "results_fixture.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoJitter;
using host::CDaoJitterRogue;
using ibenchkit::CResultsData;
using ibenchkit::JitterResultRecord;
using ibenchkit::JitterStrayRecord;
using ibenchkit::ResultKind;

// Fixture for both jitter tables. Row makes records whose bucket counts tell where they came from,
// Commit stores them, and each test reads them back through its own table object.
class JitterTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        doc.snapIn->chartSamples = 100; // every flow is drawn
        doc.snapIn->charts.resize(1);
        for (int32_t b = 0; b < 8; ++b) {
            // The eight labels run from <=10 uSec to <=80 uSec. The summary headings and the HTML
            // export show these labels, so tests below look for them.
            doc.snapIn->charts[0].BucketLabels[b] = "<=" + std::to_string((b + 1) * 10) + " uSec";
        }
    }
    // The records must be of the type that goes with the kind, JitterResultRecord for Results and
    // JitterStrayRecord otherwise, since the void pointers hide a mix-up from the compiler.
    void Commit(std::vector<void*> rows, ResultKind kind = ResultKind::Results) {
        auto* block = new CResultsData(host::kJitterTest, kind);
        block->rows = std::move(rows);
        if (kind == ResultKind::Results) {
            CDaoJitter(doc, db).CommitRecords(block);
        } else {
            CDaoJitterRogue(doc, db).CommitRecords(block);
        }
    }
    static JitterResultRecord* Row(int32_t id, const std::string& name, int32_t type,
                                   int32_t frameSize = 64) {
        auto* r = new JitterResultRecord;
        r->id = id;
        r->name = name;
        r->type = type;
        r->frameSize = frameSize;
        r->load = 50;
        r->txFrames = 1234;
        r->rxFrames = 1234;
        for (int32_t b = 0; b < 8; ++b) {
            // The count holds both bucket and iteration: bucket 1 of iteration 6 is 1 * 100 + 6 =
            // 106, so a wrong column or iteration shows up as a wrong number.
            r->history[b] = static_cast<uint64_t>(b * 100 + id);
        }
        // One bucket is empty, to check that a count of zero is stored as 0 and not left blank.
        r->history[2] = 0;
        r->stdDeviation = 1.234;
        r->time = 1000000000;
        return r;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search goes on one character after each match. Counting "<TD" finds opening tags
        // with or without attributes, but not the closing ones, which have a slash after the
        // bracket.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(JitterTest, RecordsBecomeRowsAndStrayUnknownsStoreMinusOne) {
    JitterResultRecord* r = Row(1, "Total", 0);
    r->rxBps = 5000000;
    r->history[7] = 10000000000000ull; // 10^13 stays whole
    Commit({r});
    CDaoJitter set(doc, db);
    set.open();
    EXPECT_EQ(set.m_TxFrames, "1234");
    EXPECT_EQ(set.m_History[2], "0");
    EXPECT_EQ(set.m_History[7], "10000000000000");
    EXPECT_EQ(set.m_RxbpsL3, 5000000);
    EXPECT_EQ(set.m_RxbpsL2, 5000000);

    auto* known = new JitterStrayRecord;
    known->load = 20;
    known->frameSize = 128;
    // This is 2^32 + 5, so its low 32 bits are 5. The result table, in contrast, keeps the large
    // count above whole, as text.
    known->history[0] = 0x100000005ull; // the bucket columns keep the low 32 bits
    auto* unknown = new JitterStrayRecord;
    Commit({known, unknown}, ResultKind::StrayFrames);
    CDaoJitterRogue rogue(doc, db);
    rogue.open();
    EXPECT_EQ(rogue.m_History[0], 5);
    rogue.moveNext();
    EXPECT_EQ(rogue.m_Load, -1);
    EXPECT_EQ(rogue.m_FrameSize, -1);
}

TEST_F(JitterTest, DetailRatesFollowUnitAndAdjustment) {
    JitterResultRecord* r = Row(1, "Total", 0);
    r->rxFps = 1000;
    r->rxBps = 5000000;
    Commit({r});
    doc.unit = 1;
    // Unit and adjustment are set after the commit, so they must take effect when the row is shown
    // and not when it is stored.
    doc.adjust = 160;
    CDaoJitter set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.colCount(), 19);
    EXPECT_EQ(grid.value(0, 19), "Rx L2 Kbps");
    set.open();
    set.FillDetailRow(grid, 1);
    EXPECT_EQ(grid.value(1, 18), "5000");
    // 5000000 bits are 5000 Kbps at layer 3. For layer 2, 1000 frames times 160 adds 160000, which
    // makes 5160.
    EXPECT_EQ(grid.value(1, 19), "5160");
    // The grid cell holds the raw -1 of a value that is not known, while the text for the same
    // column reads N/A.
    EXPECT_EQ(grid.value(1, 15), "-1");
    EXPECT_EQ(set.GetColumnText(15), "N/A");
    EXPECT_EQ(set.GetColumnText(4), "1.23");
    EXPECT_EQ(set.GetColumnText(9), "0");

    doc.unit = 2;
    // The headings take no document as an argument; the call to InitDetailGrid is what brings them
    // to the new unit. In bps the Rx L2 heading loses its layer, while the other two keep theirs.
    set.InitDetailGrid(grid);
    EXPECT_EQ(host::JitterColumnHeadings()[16], "Tx L2 bps");
    EXPECT_EQ(host::JitterColumnHeadings()[18], "Rx L3 bps");
    EXPECT_EQ(host::JitterColumnHeadings()[19], "Rx bps");
}

TEST_F(JitterTest, SummaryShowsTheIterationCountedWithinTheFrameSize) {
    std::vector<void*> rows;
    for (int32_t id = 1; id <= 4; ++id) {
        rows.push_back(Row(id, "Total", 0, 64));
        rows.push_back(Row(id, "Group 1", 1, 64));
    }
    for (int32_t id = 5; id <= 6; ++id) {
        rows.push_back(Row(id, "Total", 0, 128));
        rows.push_back(Row(id, "Group 1", 1, 128));
        rows.push_back(Row(id, "Flow a", 2, 128));
    }
    Commit(rows);
    CDaoJitter set(doc, db);
    tbxui::GridModel grid;
    // Iteration 2 is counted among those of size 128, which are 5 and 6, so it means the record
    // with id 6. That is why bucket 1 in column 4 reads 106; the run's own second iteration has
    // size 64.
    ASSERT_TRUE(set.FillSummaryGrid(grid, "128", "2", 0));
    EXPECT_EQ(grid.value(0, 0), "Name/Bucket");
    EXPECT_EQ(grid.value(0, 2), "ILoad (%)");
    EXPECT_EQ(grid.value(0, 3), "<=10 uSec");
    ASSERT_EQ(grid.rowCount(), 2); // the flows are left out without the sampling flag
    EXPECT_EQ(grid.value(1, 1), "128");
    EXPECT_EQ(grid.value(1, 4), "106");
    EXPECT_EQ(grid.value(2, 0), "Group 1");

    doc.snapIn->charts[0].ChartSampling = 1;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "128", "2", 0));
    // With the sampling flag set, Flow a joins the total and the group.
    EXPECT_EQ(grid.rowCount(), 3);
    // No record has size 256, and the other text is no whole number. Both give false and an empty
    // grid; the iteration text below is held to the same rule.
    for (const char* size : {"256", "64 OR 1=1"}) {
        EXPECT_FALSE(set.FillSummaryGrid(grid, size, "1", 0)) << size;
        EXPECT_EQ(grid.colCount(), 0);
    }
    EXPECT_FALSE(set.FillSummaryGrid(grid, "64", "1) OR (1=1", 0));
}

class SampledJitter : public CDaoJitter {
public:
    using CDaoJitter::CDaoJitter;
    void Period(int32_t period) { m_nSamplePeriod = period; }
};

TEST_F(JitterTest, SamplePositionOfTheTenthRecordIsThePeriod) {
    std::vector<void*> rows;
    rows.reserve(10);
    for (int32_t i = 0; i < 10; ++i) {
        rows.push_back(Row(1, "Flow", 2));
    }
    Commit(rows);
    SampledJitter set(doc, db);
    set.open();
    set.Period(10);
    set.moveLast();
    // The tenth record with a period of 10 must give 10, where a plain remainder would give 0.
    EXPECT_EQ(set.GetSamplePosition(), 10);
    set.moveFirst();
    EXPECT_EQ(set.GetSamplePosition(), 1);
}

TEST_F(JitterTest, HtmlExportWritesTwoSectionsOfTenValueColumns) {
    std::vector<void*> rows;
    rows.reserve(30);
    for (int32_t i = 0; i < 30; ++i) {
        // Every three records make one iteration, a total and two flows, so the 30 records have
        // ids 1 to 10.
        rows.push_back(Row(1 + i / 3, i % 3 == 0 ? "Total" : "Flow", i % 3 == 0 ? 0 : 2));
    }
    Commit(rows);
    CDaoJitter set(doc, db);
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    const std::string out = html.str();
    // The search starts at 1 to pass over the tag that opens the first section at the very start
    // of the text.
    const size_t second = out.find("<div class=\"DETAIL\">", 1);
    ASSERT_NE(second, std::string::npos);
    const std::string a = out.substr(0, second);
    const std::string b = out.substr(second);
    // The 30 records and the heading row make 31 rows in each section.
    EXPECT_EQ(Count(a, "<TR>"), 31u);
    EXPECT_EQ(Count(b, "<TR>"), 31u);
    // Rows of the first section: name, time and ten values; the heading has as many.
    EXPECT_EQ(Count(a, "<TD"), 31u * 12);
    // The second section doesn't repeat the name and the time: 31 rows of ten cells.
    EXPECT_EQ(Count(b, "<TD"), 31u * 10);
    EXPECT_NE(a.find("<u>&lt;=10 uSec</u>"), std::string::npos);
}

TEST_F(JitterTest, ImportTellsTotalsGroupsAndFlowsApart) {
    tbxui::GridModel grid;
    grid.setColCount(11);
    const std::vector<std::vector<std::string>> rows = {
        {"Name", "FrameSize", "Load", "Dev", "1", "2", "3", "4", "5", "6", "7", "8"},
        {"Total", "0", "50", "1.5", "1", "2", "3", "4", "5", "6", "7", "8"},
        {"Group a", "256", "50", "1.5", "1", "2", "3", "4", "5", "6", "7", "8"},
        {"a Group", "64", "50", "1.5", "1", "2", "3", "4", "5", "6", "7", "8"}};
    // Row 0 holds the headings and isn't counted, just as the 11 columns set above leave out
    // column 0.
    grid.setRowCount(static_cast<int32_t>(rows.size()) - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
        }
    }
    CDaoJitter set(doc, db);
    set.ImportFromGrid(grid);
    set.open();
    EXPECT_EQ(set.m_Type, 0);
    // The total came with size 0 and is stored with 256, the size found in the row after it.
    EXPECT_EQ(set.m_FrameSize, 256);
    EXPECT_EQ(set.m_History[7], "8");
    set.moveNext();
    // A name that starts with Group isn't taken for a group: "Group a" becomes a flow, type 2, and
    // "a Group" a group, type 1.
    EXPECT_EQ(set.m_Type, 2);
    set.moveNext();
    EXPECT_EQ(set.m_Type, 1);
    set.moveNext();
    // Three records for four grid rows: the heading row is not imported.
    EXPECT_TRUE(set.isEOF());
}

TEST_F(JitterTest, DetailExportsMatchTheirGoldenFiles) {
    JitterResultRecord* total = Row(1, "Total", 0);
    total->txFps = 148809;
    total->txBps = 76190476;
    total->rxFps = 148800;
    total->rxBps = 76185600;
    JitterResultRecord* flow = Row(1, "Flow <1>, \"east\"", 2, -1);
    flow->load = -1;
    Commit({total, flow});
    doc.unit = 1;
    CDaoJitter set(doc, db);
    tbxui::GridModel grid;
    // The exports aren't given this grid. The call is made for the headings, which it brings to
    // Kbps before they are written.
    set.InitDetailGrid(grid);
    std::ostringstream html;
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(html.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/jitter_detail.html"));
    EXPECT_EQ(csv.str(), ReadFile(std::string(HOST_TEST_DATA_DIR) + "/jitter_detail.csv"));
}

} // namespace
} // namespace host_test
