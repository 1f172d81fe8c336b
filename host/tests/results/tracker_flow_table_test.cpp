// The tracker flow table: records become rows (flows without receive counts keep -1), and the
// detail grid with its tracked-field headings, hidden receive columns, delta and rates.
#include "host/results/dao_tracker_flows.h"
#include "host/results/dao_tracker_ports.h"
#include "host/views/detail_export_writer.h"
#include "ibenchkit/tracker_records.h"
#include "results_fixture.h"

#include <sstream>

namespace host_test {
namespace {

using host::CDaoTrackerFlows;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;
using ibenchkit::TrackerFlowRecord;

// Tests write records through Commit and read them back with a new CDaoTrackerFlows on the same
// doc and db, so they check the stored row and not the record. doc also carries the unit, the
// adjustment and the tracked field, which a test sets before it fills the grid.
class TrackerFlowTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // The expected text 09/09/01 01:46:40 is 1000000000 seconds in UTC, so the zone is fixed
        // before any row is formatted. tzset makes the C library take up the new TZ value.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void Commit(std::vector<void*> rows) {
        // Rows are void pointers, so the compiler cannot check that they hold TrackerFlowRecord. A
        // failed ASSERT leaves only this helper; the calling test runs on.
        auto* block = new CResultsData(host::kTrackerTest, ResultKind::Results);
        block->rows = std::move(rows);
        ASSERT_TRUE(CDaoTrackerFlows(doc, db).CommitRecords(block));
    }
    // With rx at -1 the receive count, share, frame rate and bit rate all become -1 together,
    // which marks a flow without receive counts. The transmit fields and the tracked value 46 stay
    // the same.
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

// Grid columns counted from 0: 7 to 10 are the receive value, count, share and the delta, 13 to 15
// the receive rates. Columns 11 and 12 between them are transmit rates and stay visible.
constexpr int32_t kHiddenWithoutReceive[] = {7, 8, 9, 10, 13, 14, 15};

// Filter choices: distinct texts of the chosen column, never a continuation row's blank name;
// a column the filter does not know lists the names; the set's own filter comes back.
TEST_F(TrackerFlowTest, FilterValuesSkipContinuationRowsAndDefaultToTheName) {
    TrackerFlowRecord* unsized = Row("Flow 2", 100, 90);
    unsized->frameSize = -1;
    // Four rows give two name choices: the blank row adds none and the second "Flow 1" falls
    // together with the first.
    Commit({Row("Flow 1", 100, 90), Row(" ", 100, 90), Row("Flow 1", 100, 90), unsized});
    CDaoTrackerFlows set(doc, db);
    // Set beforehand so that the last check can tell whether filling the choices put the caller's
    // filter back.
    set.filter = "[ID]=1";
    const auto keys = [&](const std::string& column) {
        host::FilterMap map;
        set.FillFilterMap(column, map);
        std::vector<std::string> texts;
        for (const auto& [text, item] : map) {
            texts.push_back(text);
        }
        return texts;
    };
    const std::vector<std::string> names{"Flow 1", "Flow 2"};
    EXPECT_EQ(keys("Name"), names);
    EXPECT_EQ(keys("TrackValue"), names);
    // The stored -1 is offered as "N/A", and 128 appears once although three rows have it.
    EXPECT_EQ(keys("FrameSize"), (std::vector<std::string>{"128", "N/A"}));
    EXPECT_EQ(keys("Load"), (std::vector<std::string>{"50.00000"}));
    EXPECT_EQ(set.filter, "[ID]=1");
}

TEST_F(TrackerFlowTest, FlowsWithoutReceiveCountsHideTheReceiveColumns) {
    Commit({Row("Flow 1", 100, -1), Row(" ", 100, 90)});
    CDaoTrackerFlows set(doc, db);
    set.open();
    // After open the set stands on the first row. Row sets a single receive bit rate, yet both the
    // L3 and the L2 field read -1, so the marker reaches each of them.
    EXPECT_EQ(set.m_RxFrames, -1);
    EXPECT_EQ(set.m_RxRate, -1);
    EXPECT_EQ(set.m_Rxfps, -1);
    EXPECT_EQ(set.m_RxbpsL3, -1);
    EXPECT_EQ(set.m_RxbpsL2, -1);
    tbxui::GridModel grid;
    grid.setRowCount(2);
    set.InitDetailGrid(grid);
    // FillDetailRow writes the current record into the given grid row and does not advance; the
    // test calls moveNext itself. Row 0 holds the headings, so records start at grid row 1.
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    for (const int32_t c : kHiddenWithoutReceive) {
        EXPECT_TRUE(grid.isColHidden(c)) << c;
    }
    EXPECT_FALSE(grid.isColHidden(11));
    // A hidden column is still filled, here with the text for a delta that cannot be formed.
    EXPECT_EQ(grid.value(1, 10), "N/A");
    EXPECT_EQ(grid.value(1, 1), "09/09/01 01:46:40");
    // A later row never changes what the first one decided; a continuation row has no time.
    set.moveNext();
    ASSERT_TRUE(set.FillDetailRow(grid, 2));
    EXPECT_TRUE(grid.isColHidden(7));
    EXPECT_EQ(grid.value(2, 1), "");
    // 90 received less 100 sent.
    EXPECT_EQ(grid.value(2, 10), "-10");
    // With receive counts on the first row they are shown again.
    ASSERT_TRUE(set.FillDetailRow(grid, 1));
    // The set was not moved back: this wrote the second record, with its 90 received frames, into
    // grid row 1. It is the grid row that decides about the columns, not the record's place in the
    // set.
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
    // 1000000 bits per second are 1000 Kbps; the transmit rate is left without the adjustment.
    EXPECT_EQ(grid.value(1, 12), "1000");
    EXPECT_EQ(grid.value(1, 14), "5000");
    // Of the receive rates only L2 is raised: L3 shows 5000 and L2 shows 5000 + 160 = 5160.
    EXPECT_EQ(grid.value(1, 15), "5160");
    EXPECT_EQ(grid.value(0, 15), "Rx L2 Kbps");
    // TrackerColumnHeadings takes no document, so it returns the headings that the last
    // InitDetailGrid call left, unit included.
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
    // "Tx " and 60 letters make exactly 63 characters, so " Value (Dec)" is cut off as a whole.
    doc.trackerField = std::string(60, 'F');
    set.InitDetailGrid(grid);
    EXPECT_EQ(grid.value(0, 4), ("Tx " + std::string(60, 'F')));
    EXPECT_EQ(host::TrackerColumnHeadings()[7], "Rx " + std::string(60, 'F'));
}

TEST_F(TrackerFlowTest, ExportsWriteEveryColumnInSectionsOfEight) {
    // The name holds a quote, a comma and angle brackets, which need quoting in CSV and entities
    // in HTML. The second row lacks receive counts and is a continuation.
    Commit({Row("Flow \"a\", <1>", 100, 90), Row(" ", 100, -1)});
    CDaoTrackerFlows set(doc, db);
    tbxui::GridModel grid;
    set.InitDetailGrid(grid);
    std::ostringstream csv;
    // The last argument becomes the heading of the load column. Exports differ from the grid: they
    // keep the receive columns whatever the rows hold, and write the time on continuation rows
    // too.
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Csv, csv, "Load (%)"));
    EXPECT_EQ(csv.str(),
              "Name,Time,FrameSize,Load (%),Tx DSCP Value (Dec),TxFrames,TxFrames (%),"
              "Rx DSCP Value (Dec),RxFrames,RxFrames (%),Delta (Rx-Tx),Tx fps,Tx L2 Mbps,Rx fps,"
              "Rx L3 Mbps,Rx L2 Mbps\n"
              "\"Flow \"\"a\"\", <1>\",09/09/01 01:46:40,128,50.00000,46,100,100.00000,46,90,"
              "100.00000,-10,1000,1,1000,5,5\n"
              " ,09/09/01 01:46:40,128,50.00000,46,100,100.00000,46,N/A,N/A,N/A,1000,1,N/A,N/A,"
              "N/A\n");
    std::ostringstream html;
    ASSERT_TRUE(host::WriteDetailExport(set, host::ExportFormat::Html, html, "Load (%)"));
    const std::string text = html.str();
    EXPECT_EQ(text, GoldenText("tracker_flows_detail.html"));
    // Searching from position 1 passes over a section that opens at the very start of the text.
    // One more hit and then none means two sections.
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
    ASSERT_EQ(names.size(), 1u);
    // The filter choice keeps the name as stored, without the quoting or entities of the exports.
    EXPECT_EQ(names.begin()->first, "Flow \"a\", <1>");
    host::FilterMap loads;
    set.FillFilterMap("Load", loads);
    EXPECT_EQ(loads.count("50.00000"), 1u);
}

// Totals of iteration `id`, one per tracked value with the receive shares given.
std::vector<void*> Totals(int32_t id, const std::vector<float>& shares) {
    std::vector<void*> rows;
    for (size_t i = 0; i < shares.size(); ++i) {
        auto* r = new TrackerFlowRecord;
        r->id = id;
        // Only the first row carries the name; the blank ones continue it. Type 0 marks totals,
        // the rows the pie is drawn from, while the rate chart test uses type 1.
        r->name = i == 0 ? "Totals" : " ";
        r->type = 0;
        r->trackValue = static_cast<int32_t>(i);
        r->rxRate = shares[i];
        rows.push_back(r);
    }
    return rows;
}

TEST_F(TrackerFlowTest, PieShowsTheTotalsSharesOrFallsBackToThePorts) {
    // Three iterations for three outcomes: 25 values need an "Others" slice, 20 just fit without
    // one, and four zero shares leave nothing to draw, so the port rows are used.
    Commit(Totals(1, std::vector<float>(25, 5)));
    Commit(Totals(2, std::vector<float>(20, 5)));
    Commit(Totals(3, std::vector<float>(4, 0)));
    auto* port = new ibenchkit::TrackerPortRecord;
    // The port row must carry the iteration number of the zero totals, or the fallback would find
    // nothing for iteration 3.
    port->id = 3;
    port->name = "Port 1";
    port->trackValue = 7;
    port->rxRate = 100;
    auto* ports = new CResultsData(host::kTrackerTest, ResultKind::TrackerPorts);
    ports->rows = {port};
    ASSERT_TRUE(host::CDaoTrackerPorts(doc, db).CommitRecords(ports));
    CDaoTrackerFlows set(doc, db);
    tbxui::ChartModel many;
    ASSERT_TRUE(set.FillChartOfKind(&many, 0, "", "1", 0));
    EXPECT_EQ(many.pointCount(), 21);
    EXPECT_EQ(many.xLabel(0, 20), "Others");
    EXPECT_EQ(many.value(20, 0), 0); // 20 slices of 5 leave nothing, never below 0
    tbxui::ChartModel twenty;
    ASSERT_TRUE(set.FillChartOfKind(&twenty, 0, "", "2", 0));
    EXPECT_EQ(twenty.pointCount(), 20);
    tbxui::ChartModel fromPorts;
    ASSERT_TRUE(set.FillChartOfKind(&fromPorts, 0, "", "3", 0));
    ASSERT_EQ(fromPorts.pointCount(), 1);
    // The label is the port row's tracked value, which shows that the slice came from the port
    // table.
    EXPECT_EQ(fromPorts.xLabel(0, 0), "7");
    tbxui::ChartModel none;
    // The iteration text has to be a plain number; anything more is refused. An unknown chart kind
    // and a null chart also give false.
    EXPECT_FALSE(set.FillChartOfKind(&none, 0, "", "3) OR (1=1", 0));
    EXPECT_FALSE(set.FillChartOfKind(&none, 2, "", "1", 0));
    EXPECT_FALSE(set.FillChartOfKind(nullptr, 0, "", "1", 0));
}

// Tracked values are categories as 32-bit numbers (70000 is not 4464); at most the first 32
// met are shown, in ascending order, one series per group.
TEST_F(TrackerFlowTest, RateChartHasACategoryPerTrackedValueAndASeriesPerGroup) {
    std::vector<void*> rows;
    for (int32_t group = 0; group < 2; ++group) {
        for (int32_t v = 0; v < 40; ++v) {
            auto* r = Row(v == 0 ? "Group " + std::to_string(group) : " ", 100, 100);
            r->type = 1;
            // 70000 - 65536 is 4464, so a value cut to 16 bits would merge these two categories.
            // The other values fall from 100 to 61, which makes the order met differ from the
            // order shown.
            r->trackValue = v == 1 ? 70000 : v == 2 ? 4464 : 100 - v;
            // The share equals the row's place in its group, so a chart value tells which row it
            // came from.
            r->rxRate = static_cast<float>(v);
            rows.push_back(r);
        }
    }
    Commit(rows);
    CDaoTrackerFlows set(doc, db);
    tbxui::ChartModel chart;
    ASSERT_TRUE(set.FillChartOfKind(&chart, 1, "", "1", 0));
    // Each group has 40 values; those of rows 32 to 39, 68 down to 61, come too late and are left
    // out.
    EXPECT_EQ(chart.pointCount(), 32);
    EXPECT_EQ(chart.seriesCount(), 2);
    EXPECT_EQ(chart.seriesLabel(1), "Group 1 Rx Rate");
    // The first 32 met: 100, 70000, 4464, then 97 down to 69.
    EXPECT_EQ(chart.xLabel(0, 0), "69");
    EXPECT_EQ(chart.xLabel(0, 29), "100");
    EXPECT_EQ(chart.xLabel(0, 30), "4464");
    EXPECT_EQ(chart.xLabel(0, 31), "70000");
    // The first index is the category, the second the series: 70000 came from row 1 and so has
    // share 1.
    EXPECT_EQ(chart.value(31, 1), 1);
    EXPECT_EQ(chart.value(29, 1), 0); // value 100: the group's first row, share 0
    // Category 69 is 100 - 31, so its share is 31.
    EXPECT_EQ(chart.value(0, 0), 31);
    tbxui::ChartModel mbps;
    ASSERT_TRUE(set.FillChartOfKind(&mbps, 1, "", "1", 1));
    // The last argument selects the quantity: 0 gave the share, 1 gives the bit rate, where
    // 5000000 shows as 5.
    EXPECT_EQ(mbps.value(0, 0), 5);
}

} // namespace
} // namespace host_test
