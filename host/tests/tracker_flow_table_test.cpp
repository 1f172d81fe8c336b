// The tracker flow table: records become rows (flows without receive counts keep -1), and the
// detail grid with its tracked-field headings, hidden receive columns, delta and rates.
#include "host/results/dao_tracker_flows.h"
#include "ibenchkit/tracker_records.h"
#include "results_fixture.h"

namespace host_test {
namespace {

using host::CDaoTrackerFlows;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::TrackerFlowRecord;

class TrackerFlowTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void Commit(std::vector<void*> rows) {
        auto* block = new CResultsData(host::kTrackerTest, ResultKind::Results);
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
        r->rxRate = rx < 0 ? -1 : 100;
        r->txFps = 1000;
        r->txBps = 1000000;
        r->rxFps = rx < 0 ? -1 : 1000;
        r->rxBps = rx < 0 ? -1 : 5000000;
        return r;
    }
};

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
    EXPECT_EQ(grid.value(1, 1), "Sun Sep  9 01:46:40 2001");
    // A later row never changes what the first one decided; a continuation row has no time.
    set.moveNext();
    ASSERT_TRUE(set.FillDetailRow(grid, 2));
    EXPECT_TRUE(grid.isColHidden(7));
    EXPECT_EQ(grid.value(2, 1), "");
    EXPECT_EQ(grid.value(2, 10), "-10");
    // With receive counts on the first row they are shown again.
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    for (const int32_t c : kHiddenWithoutReceive) {
        EXPECT_FALSE(grid.isColHidden(c)) << c;
    }
}

TEST_F(TrackerFlowTest, RatesFollowTheUnitAndTheLayerTwoAdjustment) {
    Commit({Row("Totals", 100, 100)});
    doc.unit = 1; // Kbps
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
    doc.trackerField = std::string(60, 'F');
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 4), ("Tx " + std::string(60, 'F')));
    EXPECT_EQ(host::TrackerColumnHeadings()[7], "Rx " + std::string(60, 'F'));
}

} // namespace
} // namespace host_test
