// The class-of-service wizard: its port and VLAN choices, the rate page's total and shares, and
// the class rates written into the rate grid's flows.
#include "core/flow_ids.h"
#include "flows/groups_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/cos_wizard.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Runs the class-of-service wizard and its parts on three ports and whatever flows a test adds.
// The wizard tests queue a script that walks the pages while the dialog is open, and the choices
// land in the cosWizard state of the set-up's parameters. The rate page and its grid are also
// tested alone, without the wizard around them. ApplyCosRates then reads that same state, which
// the last test fills by hand, and writes percentages into the flow grid.
class CosWizard : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        ResetFlowIdCounter();
        for (int32_t i = 0; i < 3; ++i) {
            AddPort({49, 0, 1, i, {10, 0, uint8_t(i), 2}}).engine.speed = 8;
        }
    }
    // Adds a flow from port tx to the next port, wrapping from 2 to 0, and names it after the
    // number of flows already there.
    CFlowData& Flow(int32_t tx, int32_t vlan, int32_t type = kFlowUdp) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(
            "F" + std::to_string(Object().GetSetup().Flows().size()), type, tx, (tx + 1) % 3));
        CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        flow.txVlanId = vlan;
        // A load of 1 is what the last test expects to see in flows that were left alone.
        flow.GetFlowRecord()->load = 1;
        return flow;
    }
    // Runs the wizard, the script acting on it while it is open.
    int32_t Run(std::function<void(CCosWizard&)> script) {
        CCosWizard wizard(Object().Context());
        // The script has to be queued before runModal, which runs it while the wizard is open.
        runner_.then([&](tbxui::Dialog&) { script(wizard); });
        return runner_.runModal(wizard);
    }
    // The message texts alone, in order; the second half of each pair is dropped.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        return out;
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(CosWizard, PortsOnceAndCommonVlansOnly) {
    // Ten equal flows must still give port 1 a single entry in the choice list.
    for (int i = 0; i < 10; ++i) {
        Flow(1, 10);
    }
    Flow(0, 20);
    Run([&](CCosWizard& w) {
        CCosChoiceGrid& ports = w.PortPage().Grid();
        ASSERT_EQ(ports.ChoiceCount(), 2) << "port 2 sends nothing";
        EXPECT_EQ(w.PortPage().Ports(), (std::vector<int32_t>{0, 1}));
        // Two choices fill one row, as the grid shows two in each.
        EXPECT_EQ(ports.rowCount(), 1);
        EXPECT_FALSE(w.next());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select ports for rate setting."}));
        ports.SetChosen(0, true);
        ports.SetChosen(1, true);
        ASSERT_TRUE(w.next());
        // Port 0 sends on VLAN 20 only and port 1 on VLAN 10 only, so nothing is common to both.
        EXPECT_TRUE(Object().GetSetup().Parameters().cosWizard.candidateVlans.empty())
            << "no VLAN on both ports";
        EXPECT_EQ(w.VlanPage().Grid().ChoiceCount(), 0);
        // Emptied so that the next comparison sees only the VLAN page's message.
        host_.boxes.clear();
        EXPECT_FALSE(w.next());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select VLANs for rate setting."}));

        ASSERT_TRUE(w.back());
        // With IDC_COS_ALL clicked, the VLANs of both ports are offered, where choosing the same
        // ports one by one gave none.
        w.PortPage().controls().userClick(IDC_COS_ALL);
        ASSERT_TRUE(w.next());
        EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.candidateVlans,
                  (std::vector<int32_t>{10, 20}));
        // With two candidates neither starts chosen, unlike the single one in the next test.
        EXPECT_FALSE(w.VlanPage().Grid().IsChosen(0));
        w.pressCancel();
    });
}

TEST_F(CosWizard, ASingleCandidateStartsChosen) {
    Flow(0, 4096);
    Flow(0, 4096);
    Run([&](CCosWizard& w) {
        w.PortPage().Grid().SetChosen(0, true);
        ASSERT_TRUE(w.next());
        CCosChoiceGrid& vlans = w.VlanPage().Grid();
        ASSERT_EQ(vlans.ChoiceCount(), 1);
        EXPECT_TRUE(vlans.IsChosen(0));
        EXPECT_EQ(vlans.style(1, 1).label, "untagged VLAN");
        EXPECT_TRUE(vlans.style(1, 2).isReadOnly()) << "the odd cell is blank";
        EXPECT_TRUE(w.next());
        EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.selectedVlans,
                  (std::vector<int32_t>{4096}));
        w.pressCancel();
    });
}

TEST_F(CosWizard, TotalsAndSharesOnTheRatePage) {
    CCosWizardPageRate page(Object().Context());
    // No wizard creates the page here, so the test does it before touching the controls.
    page.onCreate();
    tbxui::ControlSet& c = page.controls();
    CGridCoSRate& g = page.Grid();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Too large becomes 100, too small becomes 0.0001, and surplus digits are cut without
    // rounding: 12.34567 gives 12.345, not 12.346.
    for (const Case& t : {Case{"150", "100"}, Case{"0.00001", "0.0001"}, Case{"12.34567", "12.345"},
                          Case{"50", "50"}}) {
        c.userType(IDC_COS_TOTAL, t.typed);
        EXPECT_EQ(c.text(IDC_COS_TOTAL), t.kept) << t.typed;
    }
    // Row 1 is class 0, so row 4 is class 3.
    ASSERT_TRUE(g.setCurrentCell(4, CGridCoSRate::kColInVlan));
    ASSERT_TRUE(g.startEdit());
    g.editorTyped("20");
    ASSERT_TRUE(g.endEdit());
    EXPECT_EQ(g.value(4, CGridCoSRate::kColInPort), "10") << "class 3 at 20 % of 50";
    // A new total recalculates the shares already entered: 20 % of 100 is 20.
    c.userType(IDC_COS_TOTAL, "100");
    EXPECT_EQ(g.value(4, CGridCoSRate::kColInPort), "20");

    ASSERT_TRUE(g.startEdit());
    g.editorTyped("150");
    // The refused text leaves the cell in editing, which is why the edit is cancelled below.
    EXPECT_FALSE(g.endEdit());
    EXPECT_EQ(Texts(), (std::vector<std::string>{CGridCoSRate::kRangeText}));
    g.cancelEdit();
    host_.boxes.clear();

    // Together with the 20 of class 3 this makes 100.5, just over the limit.
    g.setValue(1, CGridCoSRate::kColInVlan, "80.5");
    EXPECT_FALSE(page.onWizardFinish());
    EXPECT_EQ(Texts(), (std::vector<std::string>{CCosWizardPageRate::kOversubscribed}));
    g.setValue(1, CGridCoSRate::kColInVlan, "80");
    g.setValue(1, CGridCoSRate::kColInPort, "80");
    EXPECT_TRUE(page.onWizardFinish()) << "exactly 100";
    EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.classRates[0], 80);
    EXPECT_EQ(Object().GetSetup().Parameters().cosWizard.classRates[3], 20);
}

TEST_F(CosWizard, FillIncrementStopsAtOneHundred) {
    CGridCoSRate g(Object().Context());
    // Stands in for the step dialog and checks what it is handed: the start is the value of the
    // first selected row.
    g.SetSteps([](int32_t unit, bool increment, double start) -> std::optional<RateSteps> {
        EXPECT_EQ(unit, kUnitPercent);
        EXPECT_TRUE(increment);
        EXPECT_EQ(start, 95);
        return RateSteps{95, -2};
    });
    g.setValue(1, CGridCoSRate::kColInVlan, "95");
    g.select({1, CGridCoSRate::kColInVlan, 4, CGridCoSRate::kColInVlan});
    g.OnFillIncrement();
    std::vector<std::string> column;
    for (int32_t r = 1; r <= 4; ++r) {
        column.push_back(g.value(r, CGridCoSRate::kColInVlan));
    }
    // The step of -2 counts upwards by its size: 95, 97, 99, and then 101 is held at 100.
    EXPECT_EQ(column, (std::vector<std::string>{"95", "97", "99", "100"}));
    std::vector<std::array<bool, 5>> menus;
    // Stands in for the menu: it notes which commands are enabled and picks Copy Down, which
    // repeats the first row's 95.
    g.SetContextMenu([&](const std::array<bool, 5>& enabled) {
        menus.push_back(enabled);
        return CGrpFlows::kCmdCopyDown;
    });
    EXPECT_TRUE(g.rightClick(2, CGridCoSRate::kColInVlan, false));
    EXPECT_EQ(menus, (std::vector<std::array<bool, 5>>{{true, true, true, true, false}}));
    EXPECT_EQ(g.value(4, CGridCoSRate::kColInVlan), "95");
    EXPECT_EQ(g.value(4, CGridCoSRate::kColInPort), "95");
    EXPECT_FALSE(g.rightClick(2, CGridCoSRate::kColInPort, false)) << "only in % in VLAN";
}

TEST_F(CosWizard, ClassRatesReachTheChosenFlows) {
    CFlowData& dscp = Flow(0, 10);
    dscp.tosStyle = 1;
    *dscp.GetIPv4Header().typeOfService = 8 << 2; // code point 8
    CFlowData& precedence = Flow(0, 10);
    *precedence.GetIPv4Header().typeOfService = 2 << 5;
    CFlowData& v6 = Flow(0, 10, kFlowIPv6);
    v6.SetIPv6TrafficClass(0xA0);
    Flow(0, 11);
    Flow(1, 10);
    tbxui::MemoryClipboard clipboard;
    CGrpFlows grid(Object().Context(), clipboard);
    grid.InitGrid();
    CosWizardState& w = Object().GetSetup().Parameters().cosWizard;
    w.ports = {0};
    w.selectedVlans = {10};
    // Each class has its own number as its rate, so a percentage in the grid shows which class was
    // used.
    w.classRates = {0, 1, 2, 3, 4, 5, 6, 7};
    // Three flows match port 0 and VLAN 10, but the count is 2 because the code point flow is left
    // as it is.
    EXPECT_EQ(ApplyCosRates(Object().GetSetup(), grid), 2);
    EXPECT_EQ(grid.value(grid.RowOfFlow(0), CGrpFlows::kColPercent), "1") << "code point 8 keeps";
    EXPECT_EQ(grid.value(grid.RowOfFlow(1), CGrpFlows::kColPercent), "2");
    EXPECT_EQ(grid.value(grid.RowOfFlow(2), CGrpFlows::kColPercent), "5") << "class 0xA0 >> 5";
    EXPECT_EQ(grid.value(grid.RowOfFlow(3), CGrpFlows::kColPercent), "1") << "another VLAN";
    EXPECT_EQ(grid.value(grid.RowOfFlow(4), CGrpFlows::kColPercent), "1") << "another port";
    EXPECT_TRUE(grid.Modified());
}

} // namespace
} // namespace wickmere_test
