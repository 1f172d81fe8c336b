// The latency snapshot tables: a committed block becomes stream rows with their samples, the
// sample count is found again after a reset, the summary thins the samples out and stops at 32
// rows, the HTML section pages ten columns at a time, and the stray rows and imports.
#include "db/db_error.h"
#include "host/results/dao_port_errors.h"
#include "host/results/dao_snapshot.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/snapshot_records.h"
#include "results_fixture.h"

#include <cmath>
#include <sstream>

namespace host_test {
namespace {

using host::CDaoSnapshot;
using host::CDaoSnapshotLatency;
using host::CDaoSnapshotRogue;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::SnapshotResult;
using ibenchkit::SnapshotRogueResult;

// Sample values encode their place, so one number tells which stream and frame a test has read:
// stream 1, sample 99 is 1099. CDaoSnapshot keeps its frame and stream counts as static state, so
// they outlive the temporary set that commits a block and are what the next set in the same test
// starts from.
class SnapshotTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // The expected texts hold a formatted time: 1000000000 seconds reads 09/09/01 01:46:40 in
        // UTC only. tzset() makes the C library take up the changed variable. The setting belongs
        // to the process and stays in force after the test.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // `streams` rows of snapshot `id`, sample j of stream s being s * 1000 + j.
    void CommitStreams(int32_t streams, int32_t samples, int32_t id = 1, double load = 50) {
        // CommitRecords deletes the block it is given, so the block must come from the heap and
        // must not be used after the call.
        auto* block = new CResultsData(host::kSnapshotTest, ResultKind::Results);
        for (int32_t s = 0; s < streams; ++s) {
            auto* r = new SnapshotResult;
            r->id = id;
            r->time = 1000000000;
            r->name = "Stream " + std::to_string(s);
            r->frameSize = 64;
            r->load = load;
            r->sampleCount = samples;
            // The array has to hold exactly sampleCount values, as the two travel separately in
            // the record. The values stay distinct between streams as long as a stream has no more
            // than 1000 samples.
            r->samples = new double[static_cast<size_t>(samples)];
            for (int32_t j = 0; j < samples; ++j) {
                r->samples[j] = s * 1000 + j;
            }
            block->rows.push_back(r);
        }
        // A failed ASSERT in this helper leaves the helper only. The calling test goes on and then
        // fails at its own expectations.
        ASSERT_TRUE(CDaoSnapshot(doc, db).CommitRecords(block));
    }
    // Walks the whole sample table through a set of its own, so the result is the sum over all
    // streams and snapshots: 3 streams of 100 samples give 300.
    int32_t SampleRows() {
        CDaoSnapshotLatency samples(db);
        samples.open();
        int32_t n = 0;
        for (; !samples.isEOF(); samples.moveNext()) {
            ++n;
        }
        return n;
    }
    static size_t Occurrences(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search resumes one character after the start of a hit, not after its end, so
        // overlapping hits would each count.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(SnapshotTest, ABlockAddsStreamRowsWithTheirSamplesFromZero) {
    CommitStreams(3, 100);
    EXPECT_EQ(CDaoSnapshot::Frames(), 100);
    EXPECT_EQ(SampleRows(), 300);
    CDaoSnapshot set(doc, db);
    set.open();
    int32_t stream = 0;
    // The row and the stream number advance together, so the test also fixes that rows come back
    // in the order in which the block held them.
    for (; !set.isEOF(); set.moveNext(), ++stream) {
        EXPECT_EQ(set.m_Name, "Stream " + std::to_string(stream));
        EXPECT_EQ(set.m_ID, 1);
        double samples[100];
        ASSERT_TRUE(set.ReadLatencySamples(samples, 100));
        EXPECT_EQ(samples[0], stream * 1000);
        EXPECT_EQ(samples[99], stream * 1000 + 99);
        // Samples beyond the array are left out; places without a sample are not numbers.
        double few[2];
        ASSERT_TRUE(set.ReadLatencySamples(few, 2));
        EXPECT_EQ(few[1], stream * 1000 + 1);
    }
    EXPECT_EQ(stream, 3);
    // The loop has left the set at its end, and ReadLatencySamples works on the current row, so
    // the set goes back to stream 0 first. The DELETE names no stream and takes frame 5 from all
    // three. Frame 5 must then read as NaN at index 5, with the later samples not moving up. NaN
    // equals nothing, itself included, hence isnan.
    set.moveFirst();
    db.execute("DELETE FROM [tblSnapshotLatency] WHERE [FrameID]=5");
    double samples[100];
    ASSERT_TRUE(set.ReadLatencySamples(samples, 100));
    EXPECT_TRUE(std::isnan(samples[5]));
}

// After a reset (a new run, another view) the sample count comes from the stored samples.
TEST_F(SnapshotTest, DetailRowFindsTheSampleCountAfterAReset) {
    CommitStreams(2, 12);
    // Without the reset the static count would still be 12 from the commit, and the test would
    // pass without the stored samples being looked at.
    CDaoSnapshot::ResetCounters();
    CDaoSnapshot set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(2);
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 3), "Load");
    set.open();
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    EXPECT_EQ(CDaoSnapshot::Frames(), 12);
    // colCount() leaves out column 0. Name, time, frame size and load take columns 0 to 3, so
    // frame n stands in column n + 4: the 12 samples fill columns 4 to 15.
    EXPECT_EQ(grid.colCount(), 15);
    EXPECT_EQ(grid.value(0, 4), "Frames: 0");
    EXPECT_EQ(grid.value(0, 15), "Frames: 11");
    EXPECT_EQ(grid.value(1, 15), "11");
    EXPECT_EQ(grid.value(1, 1), "09/09/01 01:46:40");
    // Two streams are stored, but only one row has been filled since the reset, and the count
    // expected here is 1.
    EXPECT_EQ(CDaoSnapshot::Streams(), 1);
}

TEST_F(SnapshotTest, SummaryShowsEveryTenthSampleOfAtMost32Streams) {
    // Both limits are exceeded: 40 streams have to come down to 32 rows, and 100 samples to 10
    // columns holding frames 0, 10, 20 and so on to 90.
    CommitStreams(40, 100);
    CDaoSnapshot set(doc, db);
    tbxui::GridModel grid;
    ASSERT_TRUE(set.FillSummaryGrid(grid, "", "", 0));
    EXPECT_EQ(grid.rowCount(), host::kSnapshotSummaryRows);
    EXPECT_EQ(grid.colCount(), 10);
    EXPECT_EQ(grid.value(0, 0), "Name/Frame");
    for (int32_t c = 1; c <= 10; ++c) {
        EXPECT_EQ(grid.value(0, c), "Frames: " + std::to_string((c - 1) * 10));
    }
    EXPECT_EQ(grid.value(32, 0), "Stream 31");
    // Row 2 is stream 1 and column 10 is frame 90, so the value is 1 * 1000 + 90.
    EXPECT_EQ(grid.value(2, 10), "1090");
    // Frame sizes and iterations are whole numbers; anything else selects nothing.
    EXPECT_TRUE(set.FillSummaryGrid(grid, "64", "1", 0));
    EXPECT_FALSE(set.FillSummaryGrid(grid, "64 OR 1=1", "", 0));
    EXPECT_FALSE(set.FillSummaryGrid(grid, "", "1) OR (1=1", 0));
    // A well-formed iteration also gives false when no rows match it: the helper committed
    // snapshot 1 only.
    EXPECT_FALSE(set.FillSummaryGrid(grid, "", "2", 0));
}

TEST_F(SnapshotTest, HtmlPagesTenColumnsAfterNameAndTime) {
    // The 25 samples make 29 columns, numbered 0 to 28. A load of -1 stands for an unknown one and
    // must be written as N/A.
    CommitStreams(1, 25, 1, -1);
    // Frame 23 is the last but one, so its gap has to appear as N/A while 24.00 keeps the final
    // column.
    db.execute("DELETE FROM [tblSnapshotLatency] WHERE [FrameID]=23");
    CDaoSnapshot set(doc, db);
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    const std::string text = html.str();
    EXPECT_EQ(text, GoldenText("snapshot_detail.html"));
    EXPECT_EQ(Occurrences(text, "<div class=\"DETAIL\">"), 3u);
    EXPECT_EQ(Occurrences(text, "<b><u>Name</u></b>"), 3u);
    // Columns 2-11, 12-21 and 22-28: each page's first and last heading.
    const size_t second = text.find("<div", 1);
    // The text begins with the first page's own div, which is why the search for the second page
    // starts at 1 and not at 0.
    const size_t third = text.find("<div", second + 1);
    const std::string pages[] = {text.substr(0, second), text.substr(second, third - second),
                                 text.substr(third)};
    // Frame n is column n + 4 here too. Page one has the frame size, the load and frames 0 to 7,
    // ten columns in all. Page two runs from frame 8 (column 12) to frame 17 (column 21), and page
    // three has the seven left over, 18 to 24.
    EXPECT_NE(pages[0].find("<u>FrameSize</u>"), std::string::npos);
    EXPECT_NE(pages[0].find("<u>Load (%)</u>"), std::string::npos);
    EXPECT_NE(pages[0].find("<u>Frames: 7</u>"), std::string::npos);
    EXPECT_EQ(pages[0].find("<u>Frames: 8</u>"), std::string::npos);
    EXPECT_NE(pages[1].find("<u>Frames: 8</u>"), std::string::npos);
    EXPECT_NE(pages[1].find("<u>Frames: 17</u>"), std::string::npos);
    EXPECT_NE(pages[2].find("<u>Frames: 18</u>"), std::string::npos);
    EXPECT_NE(pages[2].find("<u>Frames: 24</u>"), std::string::npos);
    // The heading and the row: the time and seven samples each.
    EXPECT_EQ(Occurrences(pages[2], "<TD align=\"right\">"), 2 * (1u + 7u));
    // The negative load and the missing last sample.
    EXPECT_NE(pages[0].find("<TD align=\"right\">N/A</TD>\n<TD align=\"right\">0.00</TD>"),
              std::string::npos);
    EXPECT_NE(pages[2].find("<TD align=\"right\">N/A</TD>\n<TD align=\"right\">24.00</TD>\n"
                            "</TR>"),
              std::string::npos);
}

TEST_F(SnapshotTest, CsvWritesAllSamplesOfEachStream) {
    CommitStreams(2, 3);
    CDaoSnapshot set(doc, db);
    std::ostringstream csv;
    // Unlike the HTML, the CSV has no pages: each stream is one line however many samples it has.
    // Loads get five decimals and samples two.
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(csv.str(), "Name,Time,FrameSize,Load (%),Frames: 0,Frames: 1,Frames: 2\n"
                         "Stream 0,09/09/01 01:46:40,64,50.00000,0.00,1.00,2.00\n"
                         "Stream 1,09/09/01 01:46:40,64,50.00000,1000.00,1001.00,1002.00\n");
}

TEST_F(SnapshotTest, DeletingWorksWithoutTheSampleTable) {
    CommitStreams(2, 3);
    CDaoSnapshot set(doc, db);
    ASSERT_TRUE(set.ClearResults());
    EXPECT_EQ(SampleRows(), 0);
    EXPECT_EQ(CDaoSnapshot::Frames(), 0);
    // The tables are filled again so that the deletion has stream rows to remove once the sample
    // table is gone. Both calls must then succeed without a message box, and the empty set at the
    // end shows that the stream rows really went.
    CommitStreams(2, 3);
    db.execute("DROP TABLE [tblSnapshotLatency]");
    EXPECT_TRUE(set.DeleteAllRecords(db));
    EXPECT_TRUE(set.ClearResults());
    EXPECT_TRUE(prompt.asked.empty());
    set.open();
    EXPECT_TRUE(set.isEOF());
}

TEST_F(SnapshotTest, StrayRowsStoreUnknownLoadAndFrameSizeAsMinusOne) {
    auto* known = new SnapshotRogueResult;
    // Zero is a real value in a stray record and is stored as 0. Only the second record, whose
    // load and frame size stay as its constructor left them, gets -1. The frame count is far
    // beyond 32 bits and is kept as text.
    known->load = 0;
    known->frameSize = 0;
    known->rxFrames = 5000000000000ull;
    known->sampleCount = 2;
    known->samples = new double[2]{1, 2};
    auto* unknown = new SnapshotRogueResult;
    auto* block = new CResultsData(host::kSnapshotTest, ResultKind::StrayFrames);
    block->rows = {known, unknown};
    ASSERT_TRUE(CDaoSnapshotRogue(doc, db).CommitRecords(block));
    CDaoSnapshotRogue set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 0);
    EXPECT_EQ(set.m_FrameSize, 0);
    EXPECT_EQ(set.m_RxFrames, "5000000000000");
    set.moveNext();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
}

// A sample the table refuses stops the import; the failure comes back as the text the caller
// shows, and nothing is shown here.
TEST_F(SnapshotTest, AFailedImportSaysWhereItStopped) {
    tbxui::GridModel grid;
    grid.setColCount(3);
    grid.setRowCount(1);
    const char* const rows[2][4] = {{"Name", "FrameSize", "Load", "1"}, {"A", "128", "50", "1.5"}};
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            grid.setValue(r, c, rows[r][c]);
        }
    }
    // Only the sample table is dropped. The stream's own table is still there, so the import gets
    // as far as the first sample before it fails.
    db.execute("DROP TABLE [tblSnapshotLatency]");
    CDaoSnapshot set(doc, db);
    const std::optional<std::string> failure = set.ImportFromGrid(grid);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->starts_with("Failed to save data to dB.\n"));
    EXPECT_TRUE(prompt.asked.empty());
}

// The database errors the snapshot set meets reach the user in their boxes: a sample table that
// is there already is a warning with the database's description, and samples that cannot be
// read are reported by their status code.
TEST_F(SnapshotTest, DatabaseErrorsAreShownInTheirBoxes) {
    // Only the rows' table is dropped, so CreateTable makes that one and then finds the sample
    // table in place. That is worth a warning but does not make the call fail.
    db.execute("DROP TABLE [tblSnapshot]");
    CDaoSnapshot set(doc, db);
    // Answers are queued before the call that raises the box, because the prompt needs one ready
    // when it is asked.
    prompt.answer(tbxui::IDOK);
    EXPECT_TRUE(set.CreateTable(db)) << "the rows' table is made all the same";
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONEXCLAMATION);
    EXPECT_FALSE(prompt.asked[0].text.empty());
    EXPECT_EQ(prompt.asked[0].text.find("ERROR:CDaoException"), std::string::npos);

    db.execute("DROP TABLE [tblSnapshotLatency]");
    // The expected text comes from provoking the same error directly: opening the missing table
    // throws, and the status code of that error is turned into the report. If nothing were thrown,
    // report would stay empty and the assertion below would stop the test.
    std::string report;
    try {
        CDaoSnapshotLatency(db).open();
    } catch (const tbx::db::DbError& error) {
        report = host::DaoErrorReportText(error.scode);
    }
    ASSERT_FALSE(report.empty());
    double samples[2] = {};
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(set.ReadLatencySamples(samples, 2));
    // The list of boxes keeps growing through the test, so the second report is at index 1.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, report);
    EXPECT_EQ(prompt.asked[1].type, tbxui::MB_OK);
}

// Each repetition of the first stream starts the next snapshot; samples count from 0.
TEST_F(SnapshotTest, ImportRebuildsRowsAndSamples) {
    tbxui::GridModel grid;
    const std::vector<std::vector<std::string>> rows = {
        {"Name", "FrameSize", "Load", "1", "2", "3"},
        {"A", "128", "50", "1.5", "2.5", "3.5"},
        {"B", "128", "50", "4.5", "", "6.5"},
        {"A", "256", "60", "7.5", "8.5", "9.5"}};
    // The counts leave out the heading row and column 0: six cells across are 5 columns, and four
    // rows are 3.
    grid.setColCount(5);
    grid.setRowCount(3);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setValue(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c]);
        }
    }
    CDaoSnapshot set(doc, db);
    EXPECT_EQ(set.ImportFromGrid(grid), std::nullopt);
    EXPECT_TRUE(prompt.asked.empty());
    // Three rows of three cells make nine samples, but B's blank cell is not stored, which leaves
    // eight.
    EXPECT_EQ(SampleRows(), 8);
    set.open();
    struct {
        const char* name;
        int32_t id;
        int32_t frameSize;
        double first;
        double second;
    } const expected[] = {
        {"A", 1, 128, 1.5, 2.5}, {"B", 1, 128, 4.5, NAN}, {"A", 2, 256, 7.5, 8.5}};
    for (const auto& e : expected) {
        ASSERT_FALSE(set.isEOF());
        EXPECT_EQ(set.m_Name, e.name);
        EXPECT_EQ(set.m_ID, e.id);
        EXPECT_EQ(set.m_FrameSize, e.frameSize);
        double samples[3];
        ASSERT_TRUE(set.ReadLatencySamples(samples, 3));
        EXPECT_EQ(samples[0], e.first);
        // NAN in the expected table marks the blank cell. Comparing it with EXPECT_EQ would always
        // fail, so the test first checks that both sides agree on being NaN, and compares values
        // only when there is one.
        EXPECT_EQ(std::isnan(samples[1]), std::isnan(e.second));
        if (!std::isnan(e.second)) {
            EXPECT_EQ(samples[1], e.second);
        }
        set.moveNext();
    }
    EXPECT_TRUE(set.isEOF());
}

} // namespace
} // namespace host_test
