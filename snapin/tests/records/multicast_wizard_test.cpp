// The multicast grid's dialogs and the multicast traffic patterns: the wizard's address linking
// and the groups it inserts, Add VLAN's replacement of a port's run, the IGMP timing properties,
// and the backbone, mesh and pair panels filling a traffic page's pairs and tally.
#include "core/multicast_group.h"
#include "networks/multicast_dialogs.h"
#include "networks/multicast_grid.h"
#include "networks/multicast_pattern_panels.h"
#include "networks/multicast_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <map>

namespace wickmere_test {
namespace {

using wickmere::CMulticastGrid;
using wickmere::CMulticastIPGroup;
using wickmere::CMulticastPatternPanel;
using wickmere::CMulticastWizardDlg;

constexpr uint32_t Address(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

class MulticastDialogs : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        tbxui::installPrompts(&prompts_);
        for (uint8_t p = 0; p < 6; ++p) {
            AddPort({23, 0, uint8_t(p + 1), 0, {10, 1, uint8_t(p + 1), 2}});
        }
        page_ = std::make_unique<wickmere::CTabSetupMultiCast>(Object().Context());
        page_->GridDialogs().SetDialogRunner(&runner_);
    }
    void TearDown() override {
        page_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    CMulticastGrid& Grid() { return page_->Grid(); }
    void Load(std::vector<int32_t> ports) {
        Object().GetSetup().Ports().igmpIds = std::move(ports);
        Object().m_changes.igmpPortListRebuilt = 1;
        page_->LoadPortInfo();
    }
    void AddGroup(const std::string& address, const std::vector<int32_t>& ports,
                  const std::vector<std::vector<int32_t>>& lists) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(address);
        group->SetPorts(ports);
        group->SetVlanLists(lists);
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
    }
    std::vector<std::string> Column(int32_t c) const {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= page_->Grid().rowCount(); ++r) {
            out.push_back(page_->Grid().value(r, c));
        }
        return out;
    }
    // The wizard as the user fills it: the ports of the list at those positions checked.
    void RunWizard(const std::function<void(CMulticastWizardDlg&)>& fill,
                   const std::vector<int32_t>& checkItems) {
        runner_.then([fill, checkItems](tbxui::Dialog& d) {
            auto& wizard = dynamic_cast<CMulticastWizardDlg&>(d);
            for (const int32_t item : checkItems) {
                wizard.controls().userCheckItem(CMulticastWizardDlg::IDC_PORTS, item, 1);
            }
            fill(wizard);
            wizard.pressOk();
        });
        Grid().RunCommand(CMulticastGrid::kCmdWizard);
    }
    static void Type(tbxui::Dialog& d, tbxui::ControlId id, const std::string& text) {
        d.controls().userType(id, text);
    }
    static uint32_t Shown(const tbxui::Dialog& d, tbxui::ControlId id) {
        const auto bytes = d.controls().ipAddress(id).value();
        return Address(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::PolicyPrompt prompts_;
    tbxui::MemoryDialogRunner runner_;
    std::unique_ptr<wickmere::CTabSetupMultiCast> page_;
};

TEST_F(MulticastDialogs, WizardLinksStartEndAndCount) {
    Load({1, 2});
    CMulticastWizardDlg wizard(Object().GetSetup());
    wizard.begin();
    tbxui::ControlSet& c = wizard.controls();
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_START_GROUP), Address(224, 0, 1, 0));
    Type(wizard, CMulticastWizardDlg::IDC_GROUP_COUNT, "10");
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_END_GROUP), Address(224, 0, 1, 9));

    // The end stops at the top of the range and the count follows.
    c.setIpAddress(CMulticastWizardDlg::IDC_START_GROUP, {239, 255, 255, 0});
    c.userSetIpField(CMulticastWizardDlg::IDC_START_GROUP, 3, 250);
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_END_GROUP), Address(239, 255, 255, 255));
    EXPECT_EQ(c.text(CMulticastWizardDlg::IDC_GROUP_COUNT), "6");

    // A first part outside 224..239 takes the nearest end.
    for (const auto& [typed, kept] : {std::pair{200, 224u}, std::pair{250, 239u}}) {
        c.userSetIpField(CMulticastWizardDlg::IDC_START_GROUP, 0, typed);
        EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_START_GROUP) >> 24, kept) << typed;
    }
    // 224.255.255.250 and below the first wizard group: raised to 224.0.1.0.
    c.setIpAddress(CMulticastWizardDlg::IDC_START_GROUP, {224, 0, 0, 0});
    c.userSetIpField(CMulticastWizardDlg::IDC_START_GROUP, 3, 5);
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_START_GROUP), Address(224, 0, 1, 0));

    // Moving the end below the start with count 4 moves the start to end - 3.
    Type(wizard, CMulticastWizardDlg::IDC_GROUP_COUNT, "4");
    c.setIpAddress(CMulticastWizardDlg::IDC_START_GROUP, {230, 0, 0, 0});
    c.userSetIpField(CMulticastWizardDlg::IDC_START_GROUP, 3, 100);
    c.userSetIpField(CMulticastWizardDlg::IDC_END_GROUP, 0, 226);
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_END_GROUP), Address(226, 0, 0, 103));
    EXPECT_EQ(Shown(wizard, CMulticastWizardDlg::IDC_START_GROUP), Address(226, 0, 0, 100));
    EXPECT_EQ(c.text(CMulticastWizardDlg::IDC_GROUP_COUNT), "4");
}

TEST_F(MulticastDialogs, WizardAndVlanDialogRefuseWithoutPorts) {
    Load({1, 2});
    for (const bool wizardDialog : {true, false}) {
        std::unique_ptr<wickmere::MulticastPortsDialog> dialog;
        if (wizardDialog) {
            dialog = std::make_unique<CMulticastWizardDlg>(Object().GetSetup());
        } else {
            dialog = std::make_unique<wickmere::CMulticastVLANDlg>(Object().GetSetup());
        }
        dialog->begin();
        dialog->pressOk();
        EXPECT_TRUE(dialog->isOpen());
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.back(),
                  std::make_pair(std::string(wickmere::kSelectPortsText), int32_t(48)));
        dialog->controls().userCheckItem(wickmere::MulticastPortsDialog::IDC_PORTS, 1, 1);
        dialog->pressOk();
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(dialog->ports, (std::vector<int32_t>{2}));
    }
    CMulticastWizardDlg wizard(Object().GetSetup());
    wizard.begin();
    wizard.controls().userCheckItem(CMulticastWizardDlg::IDC_PORTS, 0, 1);
    Type(wizard, CMulticastWizardDlg::IDC_GROUP_COUNT, "5001");
    wizard.pressOk();
    EXPECT_TRUE(wizard.isOpen());
    EXPECT_FALSE(prompts_.asked.empty());
}

TEST_F(MulticastDialogs, WizardReplacesAnExistingGroupAndKeepsAddressOrder) {
    AddGroup("225.0.0.2", {1}, {{1, 7}});
    AddGroup("225.0.0.9", {2}, {{2, 8}});
    Load({1, 2});
    ASSERT_TRUE(Grid().setCurrentCell(2, 1)); // a VLAN row presets from its group
    RunWizard(
        [](CMulticastWizardDlg& w) {
            EXPECT_EQ(Shown(w, CMulticastWizardDlg::IDC_START_GROUP), Address(225, 0, 0, 2));
            EXPECT_EQ(Shown(w, CMulticastWizardDlg::IDC_END_GROUP), Address(225, 0, 0, 2));
            EXPECT_EQ(w.controls().state(CMulticastWizardDlg::IDC_PORTS).items[0].check, 1);
            w.controls().userCheckItem(CMulticastWizardDlg::IDC_PORTS, 0, 0);
            w.controls().setIpAddress(CMulticastWizardDlg::IDC_START_GROUP, {225, 0, 0, 0});
            w.controls().userSetIpField(CMulticastWizardDlg::IDC_START_GROUP, 3, 1);
            Type(w, CMulticastWizardDlg::IDC_GROUP_COUNT, "3");
        },
        {1});
    EXPECT_EQ(Column(0),
              (std::vector<std::string>{"225.0.0.1", "225.0.0.2", "225.0.0.3", "225.0.0.9", ""}));
    // The VLAN box off: check marks only, the old group's VLAN row gone with it.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", "", "", ""}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "1", "1", "1", "8"}));
    EXPECT_FALSE(host_.modifiedCalls.empty());
    // Striped anew, the row headers white on navy over the stripes.
    const tbxui::Rgb navy{0, 0, 128};
    const tbxui::Rgb white{255, 255, 255};
    const tbxui::Rgb cyan{100, 255, 255};
    for (int32_t r = 1; r <= Grid().rowCount(); ++r) {
        EXPECT_EQ(Grid().style(r, 0).interior, navy) << r;
        EXPECT_EQ(Grid().style(r, 0).textColour, white) << r;
        EXPECT_EQ(Grid().style(r, 2).interior, r % 2 == 1 ? white : cyan) << r;
    }
}

TEST_F(MulticastDialogs, WizardVlanBasesWithinAndAcrossGroups) {
    for (const int32_t mode :
         {CMulticastWizardDlg::kIncrementAcross, CMulticastWizardDlg::kIncrementWithin}) {
        Object().GetSetup().MulticastGroups().clear();
        Load({1, 2});
        RunWizard(
            [mode](CMulticastWizardDlg& w) {
                Type(w, CMulticastWizardDlg::IDC_GROUP_COUNT, "2");
                w.controls().userClick(CMulticastWizardDlg::IDC_VLANS_PER_PORT);
                Type(w, CMulticastWizardDlg::IDC_BASE_ID, "100");
                Type(w, CMulticastWizardDlg::IDC_VLAN_STEP, "10");
                Type(w, CMulticastWizardDlg::IDC_VLAN_COUNT, "3");
                w.controls().userClick(mode == CMulticastWizardDlg::kIncrementAcross
                                           ? CMulticastWizardDlg::IDC_INCREMENT_ACROSS
                                           : CMulticastWizardDlg::IDC_INCREMENT_WITHIN);
            },
            {0, 1});
        // Each port's block starts with its "Untagged" row, the ports in column order.
        const std::vector<std::string> second = mode == CMulticastWizardDlg::kIncrementAcross
                                                    ? std::vector<std::string>{"130", "140", "150"}
                                                    : std::vector<std::string>{"100", "110", "120"};
        const std::vector<std::string> expected1 = {
            "1", "Untagged", "100",     "110",     "120",     "", "", "", "",
            "1", "Untagged", second[0], second[1], second[2], "", "", "", ""};
        const std::vector<std::string> expected2 = {
            "1", "", "", "", "", "Untagged", "100",     "110",     "120",
            "1", "", "", "", "", "Untagged", second[0], second[1], second[2]};
        EXPECT_EQ(Column(1), expected1) << mode;
        EXPECT_EQ(Column(2), expected2) << mode;
        Grid().StoreGroups();
        ASSERT_EQ(Object().GetSetup().MulticastGroups().size(), 2u);
        const std::vector<int32_t> stored = {std::stoi(second[0]), std::stoi(second[1]),
                                             std::stoi(second[2]), wickmere::kUntaggedJoin};
        for (const std::vector<int32_t>& list :
             Object().GetSetup().MulticastGroups()[1]->GetVlanLists()) {
            EXPECT_EQ(std::vector<int32_t>(list.begin() + 1, list.end()), stored) << list[0];
        }
    }
}

TEST_F(MulticastDialogs, AddVlanReplacesTheRunAndKeepsOtherValues) {
    AddGroup("225.0.0.1", {1}, {{1, 20, 25, 4096}});
    Load({1, 2});
    ASSERT_TRUE(Grid().setCurrentCell(1, 0));
    runner_.then([](tbxui::Dialog& d) {
        auto& dialog = dynamic_cast<wickmere::CMulticastVLANDlg&>(d);
        EXPECT_EQ(Shown(dialog, wickmere::CMulticastVLANDlg::IDC_GROUP_ADDRESS),
                  Address(225, 0, 0, 1));
        EXPECT_EQ(dialog.controls().state(wickmere::CMulticastVLANDlg::IDC_PORTS).items[0].check,
                  1);
        Type(dialog, wickmere::CMulticastVLANDlg::IDC_BASE_ID, "10");
        Type(dialog, wickmere::CMulticastVLANDlg::IDC_VLAN_STEP, "10");
        Type(dialog, wickmere::CMulticastVLANDlg::IDC_VLAN_COUNT, "3");
        dialog.pressOk();
    });
    Grid().RunCommand(CMulticastGrid::kCmdAddVlan);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "10", "20", "25", "30"}));
    Grid().StoreGroups();
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetVlanLists(),
              (std::vector<std::vector<int32_t>>{{1, 10, 20, 25, 30, 4096}}));

    // Without the untagged box the port's "Untagged" row goes; the run wraps to 4090, 5, 15.
    runner_.then([](tbxui::Dialog& d) {
        Type(d, wickmere::CMulticastVLANDlg::IDC_BASE_ID, "4090");
        Type(d, wickmere::CMulticastVLANDlg::IDC_VLAN_STEP, "10");
        Type(d, wickmere::CMulticastVLANDlg::IDC_VLAN_COUNT, "3");
        d.controls().userClick(wickmere::CMulticastVLANDlg::IDC_ADD_UNTAGGED);
        d.pressOk();
    });
    Grid().RunCommand(CMulticastGrid::kCmdAddVlan);
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"1", "5", "10", "15", "20", "25", "30", "4090"}));
}

TEST_F(MulticastDialogs, PropertiesShowWholeSecondsAndStoreMilliseconds) {
    Load({1});
    Object().GetSetup().Parameters().sampleIteration.delayAfterIgmpJoin = 2500;
    Object().GetSetup().Parameters().sampleIteration.delayBetweenIgmpEvents = 40;
    Object().GetSetup().Parameters().sampleIteration.noLastIgmpLeave = 0;
    runner_.then([](tbxui::Dialog& d) {
        EXPECT_EQ(d.controls().text(wickmere::CMulticastProperties::IDC_JOIN_DELAY), "2");
        EXPECT_EQ(d.controls().check(wickmere::CMulticastProperties::IDC_SEND_LEAVES), 1);
        Type(d, wickmere::CMulticastProperties::IDC_SPACING, "10001");
        d.pressOk();
        EXPECT_TRUE(d.isOpen());
        Type(d, wickmere::CMulticastProperties::IDC_SPACING, "75");
        d.controls().userClick(wickmere::CMulticastProperties::IDC_SEND_LEAVES);
        d.pressOk();
    });
    Grid().RunCommand(CMulticastGrid::kCmdProperties);
    EXPECT_EQ(Object().GetSetup().Parameters().sampleIteration.delayAfterIgmpJoin, 2000u);
    EXPECT_EQ(Object().GetSetup().Parameters().sampleIteration.delayBetweenIgmpEvents, 75);
    EXPECT_EQ(Object().GetSetup().Parameters().sampleIteration.noLastIgmpLeave, 1);

    runner_.then([](tbxui::Dialog& d) {
        Type(d, wickmere::CMulticastProperties::IDC_JOIN_DELAY, "9");
        d.pressCancel();
    });
    Grid().RunCommand(CMulticastGrid::kCmdProperties);
    EXPECT_EQ(Object().GetSetup().Parameters().sampleIteration.delayAfterIgmpJoin, 2000u);
}

// The traffic page a panel fills.
struct PatternPage final : wickmere::IMulticastPatternHost {
    const std::vector<wickmere::CSubnetData>& CandidateSubnets() const override { return subnets; }
    void ClearPairs() override { pairs.clear(); }
    void AppendPair(const wickmere::MulticastPair& pair) override { pairs.push_back(pair); }
    void ClearTally() override { tally.clear(); }
    void AddToTally(int32_t port) override { ++tally[port]; }
    // (port of the subnet, group position) of each pair.
    std::vector<std::pair<int32_t, int32_t>> Pairs() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const wickmere::MulticastPair& p : pairs) {
            out.emplace_back(p.subnet->portIndex, p.groupPosition);
        }
        return out;
    }
    std::vector<wickmere::CSubnetData> subnets;
    std::vector<wickmere::MulticastPair> pairs;
    std::map<int32_t, int32_t> tally;
};

class MulticastPatterns : public MulticastDialogs {
protected:
    void SetUp() override {
        MulticastDialogs::SetUp();
        for (int32_t p = 0; p < 6; ++p) {
            page.subnets.emplace_back(p, 0, wickmere::kSubnetIPv4, nullptr, nullptr);
        }
        AddGroup("225.0.0.1", {3, 1}, {});
        AddGroup("225.0.0.2", {1, 4}, {});
        AddGroup("225.0.0.3", {5}, {});
    }
    static void Check(CMulticastPatternPanel& panel, tbxui::ControlId id,
                      std::initializer_list<int32_t> items) {
        for (const int32_t item : items) {
            panel.controls().userCheckItem(id, item, 1);
        }
    }
    PatternPage page;
};

TEST_F(MulticastPatterns, BackboneSendsFromEachSubnetToEachGroup) {
    wickmere::CMulticastBackboneDlg panel(Object().Context(), page);
    EXPECT_FALSE(panel.loaded());
    panel.LoadLists();
    EXPECT_TRUE(panel.loaded());
    EXPECT_EQ(panel.controls().itemText(CMulticastPatternPanel::IDC_GROUPS, 2), "225.0.0.3");
    page.tally[5] = 9; // a stale count from an earlier pattern
    Check(panel, CMulticastPatternPanel::IDC_TX_PORTS, {4, 2});
    Check(panel, CMulticastPatternPanel::IDC_GROUPS, {0, 2});
    panel.OnPatternOk();
    EXPECT_EQ(page.Pairs(),
              (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {2, 2}, {4, 0}, {4, 2}}));
    EXPECT_EQ(page.tally, (std::map<int32_t, int32_t>{{2, 1}, {4, 1}}));
}

TEST_F(MulticastPatterns, MeshSendsFromEveryReceiverToEveryGroup) {
    wickmere::CMulticastMeshDlg panel(Object().Context(), page);
    panel.LoadLists();
    Check(panel, CMulticastPatternPanel::IDC_MESH_GROUPS, {0, 1});
    panel.OnPatternOk();
    EXPECT_EQ(page.Pairs(), (std::vector<std::pair<int32_t, int32_t>>{
                                {1, 0}, {1, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}));
    EXPECT_EQ(page.tally, (std::map<int32_t, int32_t>{{1, 1}, {3, 1}, {4, 1}}));
    // A receiver without a candidate subnet sends nothing.
    page.subnets.erase(page.subnets.begin() + 3);
    panel.OnPatternOk();
    EXPECT_EQ(page.tally, (std::map<int32_t, int32_t>{{1, 1}, {4, 1}}));
    EXPECT_EQ(page.pairs.size(), 4u);
}

TEST_F(MulticastPatterns, PairsWalkBothListsInStepWithoutDuplicates) {
    wickmere::CMulticastPairDlg panel(Object().Context(), page);
    panel.LoadLists();
    tbxui::ControlSet& c = panel.controls();
    EXPECT_FALSE(c.isEnabled(CMulticastPatternPanel::IDC_REMOVE_PAIRS));
    Check(panel, CMulticastPatternPanel::IDC_TX_PORTS, {1, 2});
    Check(panel, CMulticastPatternPanel::IDC_GROUPS, {0, 1, 2});
    c.userClick(CMulticastPatternPanel::IDC_ADD_PAIRS);
    ASSERT_EQ(c.itemCount(CMulticastPatternPanel::IDC_PAIRS), 3);
    EXPECT_TRUE(c.isEnabled(CMulticastPatternPanel::IDC_REMOVE_PAIRS));
    std::string name;
    EXPECT_EQ(c.itemText(CMulticastPatternPanel::IDC_PAIRS, 2),
              page.subnets[1].GetDisplayName(name) + " ==> 225.0.0.3");
    EXPECT_TRUE(host_.boxes.empty());

    // Again: every pair is there already, each refused with its own text.
    c.userClick(CMulticastPatternPanel::IDC_ADD_PAIRS);
    ASSERT_EQ(host_.boxes.size(), 3u);
    EXPECT_EQ(host_.boxes[0].first, "This pair (" + page.subnets[1].GetDisplayName(name) +
                                        " ==> 225.0.0.1) is already added. No duplicate pairs "
                                        "are allowed!");
    EXPECT_EQ(host_.boxes[0].second, 0);
    EXPECT_EQ(c.itemCount(CMulticastPatternPanel::IDC_PAIRS), 3);

    c.userSelectItems(CMulticastPatternPanel::IDC_PAIRS, {1});
    c.userClick(CMulticastPatternPanel::IDC_REMOVE_PAIRS);
    panel.OnPatternOk();
    EXPECT_EQ(page.Pairs(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 2}}));
    EXPECT_EQ(page.tally, (std::map<int32_t, int32_t>{{1, 2}}));
    c.userSelectItems(CMulticastPatternPanel::IDC_PAIRS, {0, 1});
    c.userClick(CMulticastPatternPanel::IDC_REMOVE_PAIRS);
    EXPECT_FALSE(c.isEnabled(CMulticastPatternPanel::IDC_REMOVE_PAIRS));
}

} // namespace
} // namespace wickmere_test
