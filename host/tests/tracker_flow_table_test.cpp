// The tracker flow table: records become rows (flows without receive counts keep -1), and the
// detail grid with its tracked-field headings, hidden receive columns, delta and rates.
#include "host/results/dao_tracker_flows.h"
#include "ibenchkit/tracker_records.h"
#include "results_fixture.h"

#include <sstream>

namespace host_test {
namespace {

using host::CDaoTrackerFlows;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::TrackerFlowRecord;

// Writes records through one short-lived set and reads them back through another that is opened
// separately, so what the tests check has passed through the database and not just through memory.
class TrackerFlowTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // The expected time texts are in UTC, so the zone is set before any record is formatted.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void Commit(std::vector<void*> rows) {
        auto* block = new CResultsData(host::kTrackerTest, ResultKind::Results);
        // Rows are untyped pointers, so the block's test type and kind are what tell the set how
        // to read them; they must be tracker flow records here.
        block->rows = std::move(rows);
        ASSERT_TRUE(CDaoTrackerFlows(doc, db).CommitRecords(block));
    }
    static TrackerFlowRecord* Row(const std::string& name, double tx, double rx) {
        auto* r = new TrackerFlowRecord;
        r->id = 1;
        r->name = name;
        r->time = 1000000000;
        r->type = 2;
        r->frameSize = 128;
        r->load = 50;
        r->trackValue = 46;
        r->txFrames = tx;
        r->txRate = 100;
        r->rxFrames = rx;
        // A negative count stands for a flow without receive data, and its receive rates then
        // become -1 too. A count of 0 would still be a real measurement and keep the normal rates.
        r->rxRate = rx < 0 ? -1 : 100;
        r->txFps = 1000;
        r->txBps = 1000000;
        r->rxFps = rx < 0 ? -1 : 1000;
        r->rxBps = rx < 0 ? -1 : 5000000;
        return r;
    }
};

// These are the receive columns plus the delta, which needs a receive count. Columns 11 and 12 are
// missing from the list because they hold transmit rates.
constexpr int32_t kHiddenWithoutReceive[] = {7, 8, 9, 10, 13, 14, 15};

TEST_F(TrackerFlowTest, FlowsWithoutReceiveCountsHideTheReceiveColumns) {
    Commit({Row("Flow 1", 100, -1), Row(" ", 100, 90)});
    CDaoTrackerFlows set(doc, db);
    set.open();
    EXPECT_EQ(set.m_RxFrames, -1);
    EXPECT_EQ(set.m_RxRate, -1);
    EXPECT_EQ(set.m_Rxfps, -1);
    EXPECT_EQ(set.m_RxbpsL3, -1);
    EXPECT_EQ(set.m_RxbpsL2, -1);
    tbxui::GridModel grid;
    grid.setRowCount(2);
    set.InitDetailGrid(grid);
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    for (const int32_t c : kHiddenWithoutReceive) {
        EXPECT_TRUE(grid.isColHidden(c)) << c;
    }
    EXPECT_FALSE(grid.isColHidden(11));
    EXPECT_EQ(grid.value(1, 10), "N/A");
    // The record's time is 1000000000 seconds after the Unix epoch, which is this moment in UTC.
    EXPECT_EQ(grid.value(1, 1), "09/09/01 01:46:40");
    // A later row never changes what the first one decided; a continuation row has no time.
    set.moveNext();
    ASSERT_TRUE(set.FillDetailRow(grid, 2));
    EXPECT_TRUE(grid.isColHidden(7));
    EXPECT_EQ(grid.value(2, 1), "");
    // 90 received minus 100 sent. The cell is filled although its column is still hidden.
    EXPECT_EQ(grid.value(2, 10), "-10");
    // With receive counts on the first row they are shown again.
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    // The set still stands on the second record, with 90 frames received, so filling grid row 1
    // again used that record and decided the columns anew.
    for (const int32_t c : kHiddenWithoutReceive) {
        EXPECT_FALSE(grid.isColHidden(c)) << c;
    }
}

TEST_F(TrackerFlowTest, RatesFollowTheUnitAndTheLayerTwoAdjustment) {
    Commit({Row("Totals", 100, 100)});
    doc.unit = 1; // Kbps
    // The adjustment is added per frame: 1000 frames a second times 160 bits is 160000 bps, which
    // lifts the layer 3 rate of 5000000 to 5160000 bps. In Kbps that gives 5000 and 5160 below.
    // The transmit rate of 1000000 gets no addition and shows as 1000.
    doc.adjust = 160;
    CDaoTrackerFlows set(doc, db);
    set.open();
    tbxui::GridModel grid;
    grid.setRowCount(1);
    set.InitDetailGrid(grid);
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    EXPECT_EQ(grid.value(1, 12), "1000");
    EXPECT_EQ(grid.value(1, 14), "5000");
    EXPECT_EQ(grid.value(1, 15), "5160");
    EXPECT_EQ(grid.value(0, 15), "Rx L2 Kbps");
    // The heading list is shared and takes no set, yet it shows the unit just used: InitDetailGrid
    // refreshes it, so it has to run first.
    EXPECT_EQ(host::TrackerColumnHeadings()[14], "Rx L3 Kbps");
    EXPECT_EQ(grid.value(1, 4), "46");
    EXPECT_EQ(grid.value(1, 7), "46");
}

TEST_F(TrackerFlowTest, TrackedFieldNamesTheValueHeadingsCutAt63Characters) {
    CDaoTrackerFlows set(doc, db);
    tbxui::GridModel grid;
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 4), "Tx DSCP Value (Dec)");
    EXPECT_EQ(grid.value(0, 7), "Rx DSCP Value (Dec)");
    // "Tx " and sixty letters make exactly 63 characters, so the whole " Value (Dec)" ending is
    // lost and the field name itself survives.
    doc.trackerField = std::string(60, 'F');
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 4), ("Tx " + std::string(60, 'F')));
    EXPECT_EQ(host::TrackerColumnHeadings()[7], "Rx " + std::string(60, 'F'));
}

TEST_F(TrackerFlowTest, ExportsWriteEveryColumnInSectionsOfEight) {
    Commit({Row("Flow \"a\", <1>", 100, 90), Row(" ", 100, -1)});
    CDaoTrackerFlows set(doc, db);
    tbxui::GridModel grid;
    set.InitDetailGrid(grid);
    std::ostringstream csv;
    ASSERT_TRUE(set.WriteCsvDetail(csv, "Load (%)"));
    // The unit is left at 0, so rates are in Mbps: 5000000 bps plus 1000 times 304 is 5.304 Mbps,
    // written as 5 in both receive columns. Unlike the grid, the file repeats the time on the
    // continuation row.
    EXPECT_EQ(csv.str(),
              "Name,Time,FrameSize,Load (%),Tx DSCP Value (Dec),TxFrames,TxFrames (%),"
              "Rx DSCP Value (Dec),RxFrames,RxFrames (%),Delta (Rx-Tx),Tx fps,Tx L2 Mbps,Rx fps,"
              "Rx L3 Mbps,Rx L2 Mbps\n"
              "\"Flow \"\"a\"\", <1>\",09/09/01 01:46:40,128,50.00000,46,100,100.00000,46,90,"
              "100.00000,-10,1000,1,1000,5,5\n"
              " ,09/09/01 01:46:40,128,50.00000,46,100,100.00000,46,N/A,N/A,N/A,1000,1,N/A,N/A,"
              "N/A\n");
    std::ostringstream html;
    ASSERT_TRUE(set.WriteHtmlDetail(html, "Load (%)"));
    const std::string text = html.str();
    // The search starts at 1 to pass the tag that opens the first section. Fourteen columns in
    // groups of eight need exactly two sections, so a second tag must follow and a third must not.
    const size_t second = text.find("<div", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.find("<div", second + 1), std::string::npos);
    EXPECT_NE(text.find("<b>Flow &quot;a&quot;, &lt;1&gt;</b>"), std::string::npos);
    // Columns 2 to 9, then 10 to 15.
    EXPECT_NE(text.substr(0, second).find("<u>RxFrames (%)</u>"), std::string::npos);
    EXPECT_EQ(text.substr(0, second).find("<u>Delta (Rx-Tx)</u>"), std::string::npos);
    EXPECT_NE(text.substr(second).find("<u>Delta (Rx-Tx)</u>"), std::string::npos);
    EXPECT_NE(text.substr(second).find("<u>Rx L2 Mbps</u>"), std::string::npos);

    host::FilterMap names;
    set.FillFilterMap("Name", names);
    // Two rows were stored, but the continuation row, named with a single blank, is not offered as
    // a filter value.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, "Flow \"a\", <1>");
    host::FilterMap loads;
    set.FillFilterMap("Load", loads);
    EXPECT_EQ(loads.count("50.00000"), 1u);
}

} // namespace
} // namespace host_test
