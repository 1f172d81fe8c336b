// The result panes inside a results view: their tabs, what a commit of each result kind
// refreshes, and the charts the detail grid's reload fills.
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_packet_rate.h"
#include "host/results/dao_port_errors.h"
#include "host/views/detail_view.h"
#include "host/views/packet_rate_view.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/port_error_records.h"
#include "results_view_fixture.h"

namespace host_test {
namespace {

using host::CResultsView;
using host::ResultTabKind;
using ibenchkit::CResultsData;
using ibenchkit::ResultKind;

class ResultPanesTest : public ResultsViewTest {
protected:
    void SetUp() override {
        ResultsViewTest::SetUp();
        doc.makeSet = [this](int32_t type, int32_t kind) -> std::unique_ptr<host::CDaoBaseSet> {
            switch (static_cast<ResultKind>(kind)) {
            case ResultKind::StrayFrames:
                return std::make_unique<host::CDaoFrameLossRogue>(doc, db);
            case ResultKind::PortErrors:
                return std::make_unique<host::CDaoPortErrors>(type, doc, db);
            case ResultKind::PacketRate:
                return std::make_unique<host::CDaoPacketRate>(type, doc, db);
            default:
                return nullptr;
            }
        };
    }
    void CommitStray() {
        auto* r = new ibenchkit::FrameLossRogueResult;
        r->time = 1000000000;
        r->portName = "Port A";
        r->load = 50;
        auto* block = new CResultsData(0, ResultKind::StrayFrames);
        block->rows = {r};
        host::CDaoFrameLossRogue(doc, db).CommitRecords(block);
    }
    void CommitPortError() {
        auto* r = new ibenchkit::PortErrorRecord;
        r->time = 1000000000;
        r->portName = "Port A";
        r->count = 2;
        auto* block = new CResultsData(0, ResultKind::PortErrors);
        block->rows = {r};
        host::CDaoPortErrors(0, doc, db).CommitRecords(block);
    }
    void CommitRate(int32_t elapse, int32_t iteration = 1, int32_t frameSize = -1) {
        auto* r = new ibenchkit::PacketRateRecord;
        r->time = 1000000000;
        r->iteration = iteration;
        r->frameSize = frameSize;
        r->elapse = elapse;
        r->count = 1;
        r->entries = new ibenchkit::PacketRatePortEntry[1];
        r->entries[0] = {"Port A", 10, 11};
        auto* block = new CResultsData(0, ResultKind::PacketRate);
        block->rows = {r};
        host::CDaoPacketRate(0, doc, db).CommitRecords(block);
    }
    int32_t Rows(CResultsView& v, ResultTabKind kind) { return v.Pane(kind)->Grid()->rowCount(); }
};

TEST_F(ResultPanesTest, EachCommitRefreshesThePaneOfItsKind) {
    CResultsView& v = MakeView();
    v.RefreshViews();
    ASSERT_EQ(Rows(v, ResultTabKind::StrayFrames), 0);
    CommitStray();
    CommitPortError();
    CommitRate(0);
    v.ResultsCommitted(2);
    EXPECT_EQ(Rows(v, ResultTabKind::StrayFrames), 1);
    EXPECT_EQ(Rows(v, ResultTabKind::PortErrors), 0) << "not before its own kind";
    v.ResultsCommitted(3);
    EXPECT_EQ(Rows(v, ResultTabKind::PortErrors), 1);
    v.ResultsCommitted(4);
    EXPECT_EQ(Rows(v, ResultTabKind::PacketRate), 2) << "the header rows and elapsed time 0";
    CommitRate(5);
    v.ResultsCommitted(4);
    EXPECT_EQ(Rows(v, ResultTabKind::PacketRate), 3);
    // The stray grid heads its load column as the snap-in says.
    EXPECT_EQ(v.Pane(ResultTabKind::StrayFrames)->Grid()->value(0, 4), "ILoad");
}

TEST_F(ResultPanesTest, TheBandsPacketRateListsFollowTheTimeMarks) {
    CResultsView& v = MakeView();
    CommitRate(0, ibenchkit::PacketRateIteration(1, 1), 64);
    CommitRate(0, ibenchkit::PacketRateIteration(1, 2), 64);
    CommitRate(0, ibenchkit::PacketRateIteration(2, 1), 128);
    v.Tabs().activate(v.TabMap().at("PacketRate"));
    v.OnVariantsChanged();
    const tbxui::ControlSet& c = v.controls();
    ASSERT_EQ(c.itemCount(host::IDC_RATE_ITERATION), 2);
    ASSERT_EQ(c.itemCount(host::IDC_RATE_FRAME_SIZE), 2);
    EXPECT_EQ(c.itemData(host::IDC_RATE_FRAME_SIZE, 1), 2u);
    // The newest time mark shows: iteration 1 of the second frame size.
    EXPECT_EQ(c.itemText(host::IDC_RATE_ITERATION, c.selection(host::IDC_RATE_ITERATION)), "1");
    EXPECT_EQ(c.itemText(host::IDC_RATE_FRAME_SIZE, c.selection(host::IDC_RATE_FRAME_SIZE)), "128");
    EXPECT_EQ(c.text(host::IDC_RATE_TIME), "Sun Sep  9 01:46:40 2001");
    EXPECT_TRUE(c.isVisible(host::IDC_RATE_FRAME_SIZE));

    // Picking frame size 64 and iteration 2 shows that mark; iteration 2 of 128 does not exist.
    v.controls().userSelect(host::IDC_RATE_FRAME_SIZE, 0);
    v.controls().userSelect(host::IDC_RATE_ITERATION, 1);
    auto* rates = dynamic_cast<host::CPacketRateView*>(v.Pane(ResultTabKind::PacketRate)->Grid());
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->CurrentKey(), ibenchkit::PacketRateIteration(1, 2));
    v.controls().userSelect(host::IDC_RATE_FRAME_SIZE, 1);
    EXPECT_EQ(rates->CurrentKey(), ibenchkit::PacketRateIteration(1, 2)) << "refused: kept";
    EXPECT_EQ(c.itemText(host::IDC_RATE_ITERATION, c.selection(host::IDC_RATE_ITERATION)), "2");
}

TEST_F(ResultPanesTest, PanesReportTheirKindWhenActivated) {
    CResultsView& v = MakeView();
    const std::pair<const char*, ResultTabKind> cases[] = {
        {"Chart", ResultTabKind::Chart},
        {"Stray", ResultTabKind::StrayFrames},
        {"Error", ResultTabKind::PortErrors},
        {"PacketRate", ResultTabKind::PacketRate},
    };
    for (const auto& [key, kind] : cases) {
        v.Tabs().activate(v.TabMap().at(key));
        EXPECT_EQ(v.ActiveChildKind(), kind) << key;
    }
}

TEST_F(ResultPanesTest, TrackingAndJumboTestsGetTheirChartPanes) {
    doc.names = {"Tracking", "Jumbo"};
    doc.types = {7, 4};
    doc.chartTests = {true, true};
    CResultsView& tracking = MakeView(0);
    ASSERT_EQ(tracking.Tabs().tabCount(), 7);
    EXPECT_EQ(tracking.Tabs().tab(0).label, "Pie Chart");
    EXPECT_EQ(tracking.TabMap().at("PieChart"), 0);
    EXPECT_EQ(tracking.TabMap().at("RatePolicyChart"), 1);
    EXPECT_EQ(tracking.TabMap().at("DetailPort"), 2);
    EXPECT_EQ(tracking.Tabs().tab(tracking.Tabs().active()).label, "Flow Detail");
    tracking.Tabs().activate(2);
    EXPECT_EQ(tracking.ActiveChildKind(), ResultTabKind::PortDetail);
    EXPECT_EQ(tracking.HelpTopic(), 15019);
    // Without a tracking flows set the charts have nothing to show.
    EXPECT_FALSE(tracking.Pane(ResultTabKind::PieChart)->Reload());

    CResultsView& jumbo = MakeView(1);
    const int32_t last = jumbo.Tabs().tabCount() - 1;
    EXPECT_EQ(jumbo.Tabs().tab(last).label, "Bandwidth Chart");
    EXPECT_EQ(jumbo.TabMap().at("Bandwidth Chart"), last);
    jumbo.Tabs().activate(last);
    EXPECT_EQ(jumbo.ActiveChildKind(), ResultTabKind::BandwidthChart);
    EXPECT_EQ(jumbo.HelpTopic(), 15006);
}

TEST_F(ResultPanesTest, ThePortDetailPaneNavigatesButOffersNoFilter) {
    doc.names = {"Tracking"};
    doc.types = {7};
    doc.chartTests = {true};
    CResultsView& tracking = MakeView(0);
    tbxui::CommandTable* commands = tracking.Pane(ResultTabKind::PortDetail)->commands();
    ASSERT_NE(commands, nullptr);
    for (const tbxui::CommandId id :
         {host::ID_NEXT_ITERATION, host::ID_PREVIOUS_ITERATION, host::ID_GOTO_PAGE}) {
        EXPECT_TRUE(commands->has(id)) << id;
    }
    for (const tbxui::CommandId id : {host::ID_DETAIL_FILTER, host::ID_CLEAR_ALL_FILTERS}) {
        EXPECT_FALSE(commands->has(id)) << id;
        EXPECT_FALSE(commands->state(id).enabled) << id;
    }
    EXPECT_TRUE(tracking.DetailView()->commands()->has(host::ID_DETAIL_FILTER));
}

} // namespace
} // namespace host_test
