// The PON wizard: the group pair's checks, the throughput page's enable rules, unit limits and
// step counts, and what Finish writes into the throughput parameters and the groups' flows.
#include "core/group_data.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/pon_wizard.h"

#include "ui/core/dialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace wickmere_test {
namespace {

using namespace wickmere;
using G = flow_editor::VlanStackGrid;

// SetUp() puts ports 0 to 2 on the first card and port 3 on the second. A flow sent from port 3 is
// therefore the one a VLAN stack must pass over.
constexpr int32_t kStackingCard = 42;
constexpr int32_t kPlainCard = 40;

// The rate page on a binary search with both directions Independent (every rate of a direction
// counts, the backoffs enabled), both backoffs typed as given.
void BinarySearchWithBackoffs(tbxui::ControlSet& c, const char* backoff) {
    c.userClick(IDC_PON_BINARY);
    for (const tbxui::ControlId basis : {IDC_PON_UP_BASIS, IDC_PON_DOWN_BASIS}) {
        c.userSelect(basis, 1); // Independent
    }
    // A direction's fields have consecutive ids from its initial rate on: +1 is the minimum, +2
    // the maximum, +3 the step and +5 the backoff. The tests address them by these offsets.
    for (const tbxui::ControlId id : {IDC_PON_UP_INITIAL + 5, IDC_PON_DOWN_INITIAL + 5}) {
        c.setText(id, backoff);
    }
}

// Each test seeds flows and groups, then hands Run() a script that drives the wizard while it is
// open. What the pages hold must be checked inside the script; what Finish stored is read from the
// set-up afterwards. Flows are numbered in the order they are created, from 0.
class PonWizard : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        for (int32_t p = 0; p < 4; ++p) {
            AddPort({p < 3 ? kStackingCard : kPlainCard, 0, 1, p, {10, 0, uint8_t(p), 2}});
        }
    }
    // Makes a VLAN flow unless told otherwise. Only the transmit port matters to the pair checks;
    // the receive port just completes the flow.
    CFlowData& Flow(int32_t tx, int32_t rx, int32_t type = kFlowVlanUdp) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(
            "F" + std::to_string(Object().GetSetup().Flows().size()), type, tx, rx));
        CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        flow.txVlanId = 10;
        return flow;
    }
    void Group(const std::string& name, const std::vector<uint32_t>& flows) {
        auto group = std::make_unique<CGroupData>(name);
        for (const uint32_t f : flows) {
            group->AddFlow(f);
        }
        Object().GetSetup().Groups().push_back(std::move(group));
    }
    // Up (flows 0, 1 from port 0) and Down (flow 2 from port 1, flow 3 from the plain card).
    void TwoGroups() {
        Flow(0, 1);
        Flow(0, 2);
        Flow(1, 0);
        Flow(3, 0);
        Group("Up", {0, 1});
        Group("Down", {2, 3});
    }
    // Runs the wizard, the script acting on it while it is open.
    int32_t Run(const std::function<void(CPONWizard&)>& script) {
        // The wizard lives only as long as this call, so a script must not keep references to its
        // pages.
        CPONWizard wizard(Object().Context());
        wizard.GroupPage().SetDialogRunner(&runner_);
        runner_.then([&](tbxui::Dialog& d) {
            // A script that finished has closed the wizard already. Any other, including one left
            // early by a failed ASSERT, is cancelled here so that runModal() can return.
            script(wizard);
            if (d.isOpen()) {
                d.pressCancel();
            }
        });
        return runner_.runModal(wizard);
    }
    // Gives "" when no box was shown, so a test can compare it without checking the list first.
    std::string LastBox() const { return host_.boxes.empty() ? "" : host_.boxes.back().first; }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
};

TEST(PonStepCount, CountsTheLoadStepsUpToTheMaximum) {
    struct Case {
        double initial, maximum, step;
        int32_t count;
    };
    // Both ends count when a step lands on them. From 10 by 20 the loads are 10, 30, 50, 70, 90,
    // so 5; by 30 they are 10, 40, 70, 100, so 4. A zero step, or an initial equal to the maximum,
    // gives a single load.
    const Case cases[] = {
        {10, 100, 20, 5}, {10, 100, 30, 4}, {10, 100, 0, 1}, {10, 10, 5, 1}, {0, 100, 25, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(PonStepCount(c.initial, c.maximum, c.step), c.count)
            << c.initial << " " << c.maximum << " " << c.step;
    }
}

TEST_F(PonWizard, GroupsSharingATransmitPortOrAGroupAreRefused) {
    TwoGroups();
    // Flow 4 sends from port 0, as both flows of "Up" do, so the two groups cannot be paired.
    Flow(0, 3);
    Group("Shares port 0", {4});
    Group("Idle", {});
    Run([&](CPONWizard& w) {
        tbxui::ControlSet& c = w.GroupPage().controls();
        EXPECT_EQ(c.text(IDC_PON_UP_GROUP), "Down"); // the sorted list's first entry
        c.setText(IDC_PON_UP_GROUP, "Up");
        c.setText(IDC_PON_DOWN_GROUP, "Shares port 0");
        EXPECT_FALSE(w.next());
        EXPECT_EQ(LastBox(), CPONWizardFlowGroup::kSharedPorts);
        // A group paired with itself shares its ports too, but the message about the same group
        // has to win.
        c.setText(IDC_PON_DOWN_GROUP, "Up");
        EXPECT_FALSE(w.next());
        EXPECT_EQ(LastBox(), CPONWizardFlowGroup::kSameGroup);
        // LastBox() would still give the previous message, so a silent refusal is proved by the
        // number of boxes staying the same.
        const size_t boxes = host_.boxes.size();
        c.setText(IDC_PON_DOWN_GROUP, "Idle"); // no active flow: refused without a word
        EXPECT_FALSE(w.next());
        EXPECT_EQ(host_.boxes.size(), boxes);
        c.setText(IDC_PON_DOWN_GROUP, ""); // one side empty passes
        EXPECT_TRUE(w.next());
        EXPECT_EQ(w.RatePage().controls().text(IDC_PON_UP_SHOWN), "Up");
    });
}

TEST_F(PonWizard, AChoiceThatBreaksThePairGoesBack) {
    TwoGroups();
    // Flow 4 sends from port 1, which clashes with flow 2 of "Down" but not with "Up", which sends
    // from port 0.
    Flow(1, 3);
    Group("Shares port 1", {4});
    Run([&](CPONWizard& w) {
        tbxui::ControlSet& c = w.GroupPage().controls();
        // Picks an entry as the user would, so the page checks the pair at once and not only on
        // next().
        const auto choose = [&c](tbxui::ControlId combo, const char* name) {
            c.userSelect(combo, c.findExact(combo, name));
        };
        EXPECT_EQ(c.text(IDC_PON_UP_GROUP), "Down");
        EXPECT_EQ(c.text(IDC_PON_DOWN_GROUP), "Up"); // the first group that pairs with Down
        // The other side still shows "Up", so this choice would pair the group with itself.
        choose(IDC_PON_UP_GROUP, "Up");
        EXPECT_EQ(LastBox(), CPONWizardFlowGroup::kSameGroup);
        EXPECT_EQ(c.text(IDC_PON_UP_GROUP), ""); // the side's last accepted name: none yet
        // With the up side now empty, "Down" is accepted here, then "Up" on the other side. Each
        // accepted choice becomes the name its side falls back to.
        choose(IDC_PON_DOWN_GROUP, "Down");
        choose(IDC_PON_UP_GROUP, "Up");
        choose(IDC_PON_DOWN_GROUP, "Shares port 1");
        EXPECT_EQ(w.GroupPage().Side(true).name, "Up");
        EXPECT_EQ(w.GroupPage().Side(false).name, "Shares port 1");
        // "Down" would bring port 1 to both sides. The up side returns to "Up", its last accepted
        // name, and not to an empty one as before.
        choose(IDC_PON_UP_GROUP, "Down"); // port 1 on both sides
        EXPECT_EQ(LastBox(), CPONWizardFlowGroup::kSharedPorts);
        EXPECT_EQ(c.text(IDC_PON_UP_GROUP), "Up");
    });
}

TEST_F(PonWizard, FinishWritesTheSearchAndMarksTheDocumentCancelChangesNothing) {
    TwoGroups();
    ThroughputSettings& t = Object().GetSetup().Parameters().perTest.throughput;
    // A value other than the 2 that the step search stores, so the cancelled run would show if it
    // wrote anything.
    t.searchMode = 1;
    const auto toRates = [](CPONWizard& w) {
        tbxui::ControlSet& c = w.GroupPage().controls();
        c.setText(IDC_PON_UP_GROUP, "Up");
        c.setText(IDC_PON_DOWN_GROUP, "Down");
        ASSERT_TRUE(w.next());
    };
    Run([&](CPONWizard& w) {
        toRates(w);
        w.RatePage().controls().userClick(IDC_PON_STEP);
    }); // cancelled
    EXPECT_EQ(t.searchMode, 1);
    EXPECT_TRUE(host_.modifiedCalls.empty());

    const int32_t answer = Run([&](CPONWizard& w) {
        toRates(w);
        tbxui::ControlSet& c = w.RatePage().controls();
        c.userClick(IDC_PON_STEP);
        // Backoffs are typed in percent and stored as fractions: 50 becomes 0.5 and 25 becomes
        // 0.25.
        c.setText(IDC_PON_UP_INITIAL + 5, "50"); // backoff
        c.setText(IDC_PON_DOWN_INITIAL + 5, "25");
        c.setText(IDC_PON_UP_INITIAL, "10");
        c.setText(IDC_PON_UP_INITIAL + 2, "100");
        c.setText(IDC_PON_UP_INITIAL + 3, "20");
        c.setText(IDC_PON_DOWN_INITIAL + 2, "100");
        EXPECT_EQ(w.finish(), tbxui::ID_WIZFINISH);
    });
    EXPECT_EQ(answer, tbxui::ID_WIZFINISH);
    EXPECT_EQ(t.searchMode, 2);
    EXPECT_FLOAT_EQ(t.search[0].backoffScale, 0.5F);
    EXPECT_FLOAT_EQ(t.search[1].backoffScale, 0.25F);
    // From 10 to 100 by 20 gives 10, 30, 50, 70, 90: five steps, the last one short of the
    // maximum.
    EXPECT_EQ(t.search[0].stepCount, 5);
    EXPECT_EQ(t.testType, 1); // 0 is read as Asymmetric
    EXPECT_EQ(t.upstreamGroup, "Up");
    EXPECT_EQ(t.downstreamGroup, "Down");
    // One finished run marks the document once; the cancelled run before it added nothing.
    EXPECT_EQ(host_.modifiedCalls, (std::vector<int32_t>{1}));
}

// A backoff the rate page disables (a Constant basis, or the step search) cannot be corrected, so
// it is not held to its range: the wizard finishes on a new set-up, and on one whose backoff was
// stored as 0, keeping the stored backoff.
TEST_F(PonWizard, FinishIgnoresTheBackoffsItDisables) {
    TwoGroups();
    const struct {
        const char* name;
        // The first case takes the type's own default, so it follows that default if it changes.
        float storedBackoff;
    } cases[] = {{"a new set-up", ThroughputSettings::Search{}.backoffScale},
                 {"a backoff stored as 0", 0.0F}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ThroughputSettings& t = Object().GetSetup().Parameters().perTest.throughput;
        // Finish writes into these same settings, so each case starts from fresh ones; otherwise
        // the second would inherit the groups and rates of the first.
        t = ThroughputSettings{};
        t.search[0].backoffScale = t.search[1].backoffScale = k.storedBackoff;
        host_.boxes.clear();
        const int32_t answer = Run([&](CPONWizard& w) {
            tbxui::ControlSet& g = w.GroupPage().controls();
            g.setText(IDC_PON_UP_GROUP, "Up");
            g.setText(IDC_PON_DOWN_GROUP, "Down");
            ASSERT_TRUE(w.next());
            tbxui::ControlSet& c = w.RatePage().controls();
            EXPECT_FALSE(c.isEnabled(IDC_PON_UP_INITIAL + 5)); // Constant: backoff disabled
            EXPECT_EQ(w.finish(), tbxui::ID_WIZFINISH) << LastBox();
        });
        EXPECT_EQ(answer, tbxui::ID_WIZFINISH);
        EXPECT_EQ(LastBox(), "");
        // The stored value comes back unchanged, even the 0.
        EXPECT_FLOAT_EQ(t.search[0].backoffScale, k.storedBackoff);
        EXPECT_EQ(t.upstreamGroup, "Up");
    }
}

// Back takes the page's values as Finish does: an enabled backoff beyond its range keeps the
// page, a disabled one is taken as it stands, and the page's values are those the user left.
TEST_F(PonWizard, LeavingTheRatePageTakesItsBackoffsAsFinishDoes) {
    TwoGroups();
    Run([&](CPONWizard& w) {
        // No names are typed: the pair the wizard opens with, "Down" and "Up", already passes.
        ASSERT_TRUE(w.next());
        tbxui::ControlSet& c = w.RatePage().controls();
        BinarySearchWithBackoffs(c, "100"); // beyond 99.9999
        EXPECT_FALSE(w.back());
        EXPECT_EQ(w.activePage(), 1);
        // The field still holds 100. The step search disables it, so the same value that kept the
        // page open is now taken as it stands.
        c.userClick(IDC_PON_STEP); // the backoffs disabled
        EXPECT_TRUE(w.back());
        EXPECT_EQ(w.RatePage().m_directions[0].rates[5], 100);
        // The page holds 1 for the step search, while Finish stores 2 for it in the throughput
        // parameters.
        EXPECT_EQ(w.RatePage().m_searchMode, 1);
    });
}

TEST_F(PonWizard, RatesOutOfOrderKeepTheWizardOpen) {
    TwoGroups();
    Run([&](CPONWizard& w) {
        ASSERT_TRUE(w.next());
        tbxui::ControlSet& c = w.RatePage().controls();
        // Both backoffs are within range, so the checks reach the order of the rates.
        BinarySearchWithBackoffs(c, "50");
        c.setText(IDC_PON_UP_INITIAL + 1, "60"); // minimum above the maximum
        c.setText(IDC_PON_UP_INITIAL + 2, "50");
        // A refused finish returns 0 and the wizard stays open, so the script can go on and
        // correct the values.
        EXPECT_EQ(w.finish(), 0);
        EXPECT_EQ(LastBox(), CPONWizardAsymThruput::kMaxBelow);
        // The maximum is put right first. With the minimum at 60 and the maximum at 100, only the
        // initial rate of 40 is out of order.
        c.setText(IDC_PON_UP_INITIAL + 2, "100");
        c.setText(IDC_PON_UP_INITIAL, "40"); // initial below the minimum
        EXPECT_EQ(w.finish(), 0);
        EXPECT_EQ(LastBox(), CPONWizardAsymThruput::kInitialBelow);
    });
    EXPECT_TRUE(host_.modifiedCalls.empty());
}

TEST_F(PonWizard, TheRatePagesEnableRules) {
    TwoGroups();
    Run([&](CPONWizard& w) {
        ASSERT_TRUE(w.next());
        tbxui::ControlSet& c = w.RatePage().controls();
        // Running one direction after the other fixes both bases at Independent and locks them.
        c.userClick(IDC_PON_UP_THEN_DOWN);
        for (const tbxui::ControlId basis : {IDC_PON_UP_BASIS, IDC_PON_DOWN_BASIS}) {
            EXPECT_EQ(c.itemText(basis, c.selection(basis)), "Independent");
            EXPECT_FALSE(c.isEnabled(basis));
        }
        c.userClick(IDC_PON_ASYMMETRIC);
        // Ticked before the bases turn Constant, so the checks below show that the page clears the
        // box as well as disabling it.
        c.userClick(IDC_PON_BEYOND);
        for (const tbxui::ControlId basis : {IDC_PON_UP_BASIS, IDC_PON_DOWN_BASIS}) {
            ASSERT_TRUE(c.isEnabled(basis));
            c.userSelect(basis, 0); // Constant
        }
        for (const tbxui::ControlId first : {IDC_PON_UP_INITIAL, IDC_PON_DOWN_INITIAL}) {
            EXPECT_TRUE(c.isEnabled(first));
            // A constant rate needs nothing but its initial value, so the six fields after it are
            // disabled in both directions.
            for (tbxui::ControlId id = first + 1; id <= first + 6; ++id) {
                EXPECT_FALSE(c.isEnabled(id)) << id;
            }
        }
        EXPECT_EQ(c.check(IDC_PON_BEYOND), 0);
        EXPECT_FALSE(c.isEnabled(IDC_PON_BEYOND));
        EXPECT_FALSE(c.isEnabled(IDC_PON_LABEL_LOSS));
        EXPECT_TRUE(c.isEnabled(IDC_PON_LABEL_INITIAL));
    });
}

TEST_F(PonWizard, RatesKeepTheirUnitsBoundsAndAMulticastLossStaysInPercent) {
    TwoGroups();
    // Flow 2 belongs to "Down", which the wizard puts on the up side when it opens.
    Object().GetSetup().Flows().flows[2]->SetDestinationMode(kDestinationMulticast);
    Run([&](CPONWizard& w) {
        ASSERT_TRUE(w.next());
        tbxui::ControlSet& c = w.RatePage().controls();
        // With an Independent basis the maximum and the loss can be edited; Constant would leave
        // only the initial rate.
        for (const tbxui::ControlId basis : {IDC_PON_UP_BASIS, IDC_PON_DOWN_BASIS}) {
            c.userSelect(basis, 1); // Independent
        }
        c.userSelect(IDC_PON_UNITS, c.findExact(IDC_PON_UNITS, "bps"));
        EXPECT_EQ(c.text(IDC_PON_LABEL_INITIAL), "Initial rate (bps):");
        EXPECT_EQ(c.text(IDC_PON_LABEL_LOSS), "Acceptable frame loss (%)");
        c.userFocus(IDC_PON_UP_INITIAL);
        // The lower bound waits until the focus leaves. Raising the value while the user types
        // would spoil the first digits of a longer number.
        c.userType(IDC_PON_UP_INITIAL, "500");
        EXPECT_EQ(c.text(IDC_PON_UP_INITIAL), "500"); // typing is bounded by 0
        c.userFocusAway();
        EXPECT_EQ(c.text(IDC_PON_UP_INITIAL), "672.00000");
        c.userFocus(IDC_PON_DOWN_LOSS);
        // The upper bound acts while typing, unlike the lower one: 150 becomes 100 at once.
        c.userType(IDC_PON_DOWN_LOSS, "150");
        EXPECT_EQ(c.text(IDC_PON_DOWN_LOSS), "100.00000"); // percent, not bps
        c.userSelect(IDC_PON_UNITS, c.findExact(IDC_PON_UNITS, "Mbps"));
        c.userFocus(IDC_PON_UP_INITIAL + 2);
        // Mbps keeps three decimals and further digits are cut, not rounded: 12.34567 gives
        // 12.345, where rounding would give 12.346.
        c.userType(IDC_PON_UP_INITIAL + 2, "12.34567");
        EXPECT_EQ(c.text(IDC_PON_UP_INITIAL + 2), "12.345");
        c.userFocus(IDC_PON_BACKGROUND);
        // The background load stays in percent while the rates are in Mbps: it stops at 100 and
        // keeps five decimals, again cut and not rounded.
        c.userType(IDC_PON_BACKGROUND, "120");
        EXPECT_EQ(c.text(IDC_PON_BACKGROUND), "100.00000");
        c.userType(IDC_PON_BACKGROUND, "1.1234567");
        EXPECT_EQ(c.text(IDC_PON_BACKGROUND), "1.12345");
    });
}

TEST_F(PonWizard, AStackReachesTheGroupsFlowsOnStackingCards) {
    TwoGroups();
    // Flow 1 starts with a stack of one tag, so the last check shows that the wizard removed it
    // and not that there was none.
    Object().GetSetup().Flows().flows[1]->SetVlanStack(std::array<VlanTag, 1>{VlanTag{7}}.data(), 1,
                                                       0, false);
    CPONWizard wizard(Object().Context());
    // The stack editor opens from inside the wizard's script. With a runner of its own, its script
    // is kept apart from the wizard's.
    tbxui::MemoryDialogRunner editorRunner;
    wizard.GroupPage().SetDialogRunner(&editorRunner);
    editorRunner.then([](tbxui::Dialog& d) {
        G& grid = dynamic_cast<flow_editor::VlanStackDlg&>(d).Grid();
        grid.clickCell(2, G::kStack);
        grid.clickCell(3, G::kStack);
        const auto type = [&grid](int32_t r, const char* text) {
            grid.setCurrentCell(r, G::kVlanId);
            grid.startEdit();
            grid.editorTyped(text);
            grid.endEdit();
        };
        // The higher row comes first in the stack: row 3 holds 100 and row 2 holds 200, which the
        // page shows as "100; 200; Base".
        type(3, "100");
        type(2, "200");
        d.controls().userClick(tbxui::IDOK);
    });
    runner_.then([&](tbxui::Dialog&) {
        tbxui::ControlSet& c = wizard.GroupPage().controls();
        // "Down" goes on the side that gets the stack because it has one flow on each card: flow 2
        // on the stacking card, flow 3 on the plain one.
        c.setText(IDC_PON_UP_GROUP, "Down");
        c.setText(IDC_PON_DOWN_GROUP, "Up");
        // The editor button is enabled only after stacking is ticked.
        c.userClick(IDC_PON_UP_STACKING);
        ASSERT_TRUE(c.isEnabled(IDC_PON_UP_EDITOR));
        c.userClick(IDC_PON_UP_EDITOR);
        EXPECT_EQ(c.text(IDC_PON_UP_STACK), "100; 200; Base");
        ASSERT_TRUE(wizard.next());
        for (const tbxui::ControlId backoff : {IDC_PON_UP_INITIAL + 5, IDC_PON_DOWN_INITIAL + 5}) {
            wizard.RatePage().controls().setText(backoff, "50");
        }
        EXPECT_EQ(wizard.finish(), tbxui::ID_WIZFINISH);
    });
    runner_.runModal(wizard);
    // Gives a flow's tag ids in stack order. A null pointer or a count of 0 gives an empty list,
    // so a flow without a stack compares as empty.
    const auto stack = [this](size_t f) {
        uint32_t count = 0;
        const VlanTag* tags = Object().GetSetup().Flows().flows[f]->GetVlanStack(&count);
        std::vector<uint16_t> ids;
        for (uint32_t k = 0; tags != nullptr && k < count; ++k) {
            ids.push_back(tags[k].id);
        }
        return ids;
    };
    EXPECT_EQ(stack(2), (std::vector<uint16_t>{100, 200})); // Down's flow on the stacking card
    EXPECT_TRUE(stack(3).empty());                          // on the plain card: passed over
    EXPECT_TRUE(stack(1).empty()); // Up without stacking: its stacks removed
}

} // namespace
} // namespace wickmere_test
