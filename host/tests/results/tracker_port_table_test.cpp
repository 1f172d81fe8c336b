// The tracking test's port and stray-frame tables: rows from records, the port detail and its
// exports with subtotal rows, and the pie of receive shares per tracked value.
#include "host/results/dao_tracker_ports.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/tracker_records.h"
#include "results_fixture.h"

#include <sstream>

namespace host_test {
namespace {

using host::CDaoTrackerPorts;
using host::CDaoTrackerStrayFrame;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::TrackerPortRecord;
using ibenchkit::TrackerStrayRecord;

// CommitPorts stores TrackerPortRecord rows through one CDaoTrackerPorts, and the tests read them
// with another on the same doc and db. Stray-frame rows have their own record type and set, so
// that test builds its block itself.
class TrackerPortTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // Fixes the zone so that the time 1000000000 prints as 09/09/01 01:46:40 on every machine.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void CommitPorts(std::vector<void*> rows) {
        auto* block = new CResultsData(7, ResultKind::TrackerPorts);
        // The untyped rows must be TrackerPortRecord to match the block's kind. A failed ASSERT
        // below ends this helper, not the test that called it.
        block->rows = std::move(rows);
        ASSERT_TRUE(CDaoTrackerPorts(doc, db).CommitRecords(block));
    }
    // rxRate also sets the transmit share, so a test that wants the two to differ changes txRate
    // afterwards.
    static TrackerPortRecord* Port(const std::string& name, int32_t value, float rxRate,
                                   int32_t id = 1) {
        auto* r = new TrackerPortRecord;
        r->id = id;
        r->name = name;
        r->time = 1000000000;
        r->trackValue = value;
        r->rxFrames = 50;
        r->rxRate = rxRate;
        r->rxFps = 10;
        r->txFrames = 50;
        r->txRate = rxRate;
        r->txFps = 10;
        return r;
    }
    // Ports rows of one iteration with the receive shares given, largest last.
    void CommitShares(const std::vector<float>& shares, int32_t id = 1) {
        std::vector<void*> rows;
        for (size_t i = 0; i < shares.size(); ++i) {
            // The tracked value is the index, so all values of an iteration are distinct and each
            // gets its own slice. Rows after the first have a blank name and belong to "Port 1".
            rows.push_back(Port(i == 0 ? "Port 1" : " ", static_cast<int32_t>(i), shares[i], id));
        }
        CommitPorts(rows);
    }
};

TEST_F(TrackerPortTest, SubtotalRowsShowNotApplicableInBothExports) {
    // A subtotal has no single tracked value and no share, so those are -1 and print as "N/A"; its
    // frame counts and frame rates are real and print as numbers.
    TrackerPortRecord* subtotal = Port("Subtotal", -1, -1);
    subtotal->txRate = -1;
    CommitPorts({Port("Port 1", 46, 100), subtotal});
    CDaoTrackerPorts set(doc, db);
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load"));
    EXPECT_EQ(csv.str(), "Name,Time,TrackValue (Dec),TxFrames,RxFrames,TxRate (%),RxRate (%),"
                         "Tx fps,Rx fps\n"
                         "Port 1,09/09/01 01:46:40,46,50,50,100.00000,100.00000,10,10\n"
                         "Subtotal,09/09/01 01:46:40,N/A,50,50,N/A,N/A,10,10\n");
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load"));
    // Five neighbouring cells of the subtotal row: tracked value, sent and received frames, then
    // the two shares.
    EXPECT_NE(html.str().find("<TD align=\"right\">N/A</TD>\n<TD align=\"right\">50</TD>\n"
                              "<TD align=\"right\">50</TD>\n<TD align=\"right\">N/A</TD>\n"
                              "<TD align=\"right\">N/A</TD>"),
              std::string::npos);
    EXPECT_EQ(html.str(), GoldenText("tracker_ports_detail.html"));
}

// Rows stored before the transmit columns existed hold their default -1 there: the CSV writes
// the counts as stored, the HTML table "N/A".
TEST_F(TrackerPortTest, CsvWritesStoredFrameCountsOfOlderRows) {
    TrackerPortRecord* older = Port("Port 1", 46, 100);
    older->txFrames = -1;
    older->txRate = -1;
    older->txFps = -1;
    CommitPorts({older});
    CDaoTrackerPorts set(doc, db);
    std::ostringstream csv;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load"));
    // Only the sent frame count is written as -1; the missing share and frame rate in the same row
    // become "N/A". The leading line break ties the match to the start of a row.
    EXPECT_NE(csv.str().find("\nPort 1,09/09/01 01:46:40,46,-1,50,N/A,100.00000,N/A,10\n"),
              std::string::npos)
        << csv.str();
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load"));
    EXPECT_NE(html.str().find("<TD align=\"right\">46</TD>\n<TD align=\"right\">N/A</TD>\n"
                              "<TD align=\"right\">50</TD>\n"),
              std::string::npos);
}

TEST_F(TrackerPortTest, DetailHeadingNamesTheTrackedFieldCutAt63) {
    CommitPorts({Port("Port 1", 46, 100), Port(" ", 10, -1)});
    doc.trackerField = std::string(60, 'F');
    CDaoTrackerPorts set(doc, db);
    tbxui::GridModel grid;
    grid.setRowCount(2);
    set.InitDetailGrid(grid);
    // The heading has no "Tx " or "Rx " in front, so 60 letters leave room for three characters of
    // " Value (Dec)".
    EXPECT_EQ(grid.value(0, 2), std::string(60, 'F') + " Va");
    set.open();
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    EXPECT_EQ(grid.value(1, 1), "09/09/01 01:46:40");
    set.moveNext();
    ASSERT_TRUE(set.FillDetailRow(grid, 2));
    EXPECT_EQ(grid.value(2, 1), "");
    // The grid shows the stored -1 for a missing share, where the exports write "N/A".
    EXPECT_EQ(grid.value(2, 6), "-1");
}

TEST_F(TrackerPortTest, PieShowsTwentyLargestSharesAndTheRest) {
    struct Case {
        const char* what;
        std::vector<float> shares;
        int32_t slices;
        bool result;
        double others; // value of slice 20, when there is one
    };
    // The rest is 100 less the twenty largest shares, not the sum of the others: 21 shares of 4
    // leave 100 - 80 = 20, and 25 shares of 6 give 120, so the rest stops at 0. All-zero shares
    // still make their slices, but the result is false.
    const Case cases[] = {
        {"20 values", std::vector<float>(20, 5), 20, true, 0},
        {"21 values", std::vector<float>(21, 4), 21, true, 20},
        {"25 values over 100", std::vector<float>(25, 6), 21, true, 0},
        {"all zero", std::vector<float>(3, 0), 3, false, 0},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        // Rows of earlier cases stay in the table, so each case gets its own iteration number and
        // the pie reads only that one.
        CommitShares(c.shares, id);
        CDaoTrackerPorts set(doc, db);
        tbxui::ChartModel chart;
        EXPECT_EQ(set.FillPieChart(chart, std::to_string(id)), c.result) << c.what;
        EXPECT_EQ(chart.pointCount(), c.slices) << c.what;
        if (c.slices > host::kPieSlices) {
            EXPECT_EQ(chart.xLabel(0, host::kPieSlices), "Others") << c.what;
            EXPECT_DOUBLE_EQ(*chart.value(host::kPieSlices, 0), c.others) << c.what;
        }
        ++id;
    }
    CDaoTrackerPorts set(doc, db);
    tbxui::ChartModel none;
    // An iteration without rows is a success with an empty chart, unlike one whose shares are all
    // zero.
    EXPECT_TRUE(set.FillPieChart(none, "99"));
    EXPECT_EQ(none.pointCount(), 0);
    // The iteration must be a plain number; other text is refused.
    EXPECT_FALSE(set.FillPieChart(none, "1 OR 1=1"));
}

TEST_F(TrackerPortTest, StrayRowsStoreUnknownLoadAndFrameSizeAsMinusOne) {
    auto* known = new TrackerStrayRecord;
    // A load or frame size of 0 counts as known and must stay apart from the -1 that the untouched
    // second record stores.
    known->load = 0;
    known->frameSize = 0;
    // Larger than 32 bits can hold (4294967295 at most); the table returns the count as text with
    // every digit.
    known->rxFrames = 12345678901.0;
    known->trackValue = 46;
    auto* unknown = new TrackerStrayRecord;
    auto* block = new CResultsData(7, ResultKind::StrayFrames);
    block->rows = {known, unknown};
    ASSERT_TRUE(CDaoTrackerStrayFrame(doc, db).CommitRecords(block));
    CDaoTrackerStrayFrame set(doc, db);
    set.open();
    EXPECT_EQ(set.m_Load, 0);
    EXPECT_EQ(set.m_RxFrames, "12345678901");
    EXPECT_EQ(set.m_TrackValue, 46);
    set.moveNext();
    EXPECT_EQ(set.m_Load, -1);
    EXPECT_EQ(set.m_FrameSize, -1);
}

} // namespace
} // namespace host_test
