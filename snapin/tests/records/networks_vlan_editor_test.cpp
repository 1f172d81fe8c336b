// The VLAN ID editor and its Multiple VLAN ID Wizard: the tree of VLAN-enabled networks, the
// ID checks and their messages, adding, deleting and writing the lists back.
#include "networks/vlan_add_dialog.h"
#include "networks/vlan_viewer_dialog.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::VlanAddDlg;
using wickmere::VlanViewerDlg;
using Ids = std::vector<uint16_t>;

TEST(VlanAddWizard, ValuesWrapAndStepAsTheDirectionSays) {
    struct Case {
        int32_t base, count, step, direction;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {4090, 4, 3, VlanAddDlg::kIncrement, {4090, 4093, 0, 3}},
        {5, 4, 3, VlanAddDlg::kDecrement, {5, 2, 4095, 4092}},
        {1, 3, 4095, VlanAddDlg::kDecrement, {1, 2, -8189 + 4096}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VlanAddDlg::Values(c.base, c.count, c.step, c.direction), c.values);
    }
    VlanAddDlg wizard;
    wizard.begin();
    wizard.controls().userType(VlanAddDlg::IDC_STEP, "5000");
    EXPECT_EQ(wizard.controls().text(VlanAddDlg::IDC_STEP), "4095");
}

class VlanEditor : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        tbxui::installPrompts(&prompts_);
        wickmere::CPortData& first = AddPort({23, 0, 0, 0, {10, 1, 1, 2}});
        wickmere::CPortData& second = AddPort({23, 0, 1, 0, {10, 1, 2, 2}});
        AddPort({23, 0, 2, 0, {10, 1, 3, 2}}); // no VLAN network: no tree item
        FlowIPv4NetworkEntry extra = first.ipv4Networks[0];
        extra.vlanListPresent = 1;
        first.ipv4Networks.Append(extra, {30, 10});
        FlowIPv4NetworkEntry tagged = second.ipv4Networks[0];
        tagged.vlanListPresent = 1;
        second.ipv4Networks.Erase(0);
        second.ipv4Networks.Append(tagged, {7});
        Object().GetSetup().Ports().active = {1, 1, 1};
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    std::vector<std::string> Asked() {
        std::vector<std::string> texts;
        for (const tbxui::PromptRecord& r : prompts_.asked) {
            texts.push_back(r.text);
        }
        prompts_.asked.clear();
        return texts;
    }
    // Runs the wizard with these texts and OK.
    void ScriptWizard(const char* base, const char* count, const char* step, int32_t direction) {
        runner_.then([=](tbxui::Dialog& d) {
            tbxui::ControlSet& c = d.controls();
            c.userType(VlanAddDlg::IDC_BASE_ID, base);
            c.userType(VlanAddDlg::IDC_ID_COUNT, count);
            c.userType(VlanAddDlg::IDC_STEP, step);
            c.userClick(direction == VlanAddDlg::kIncrement ? VlanAddDlg::IDC_INCREMENT
                                                            : VlanAddDlg::IDC_DECREMENT);
            d.pressOk();
        });
    }
    void SelectAll(VlanViewerDlg& editor) {
        std::vector<int32_t> all;
        all.reserve(size_t(editor.controls().itemCount(VlanViewerDlg::IDC_VLAN_LIST)));
        for (int32_t i = 0; i < editor.controls().itemCount(VlanViewerDlg::IDC_VLAN_LIST); ++i) {
            all.push_back(i);
        }
        editor.controls().userSelectItems(VlanViewerDlg::IDC_VLAN_LIST, all);
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::PolicyPrompt prompts_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(VlanEditor, TheTreeHoldsTheVlanNetworksOfActiveEthernetPorts) {
    VlanViewerDlg editor(Object().GetSetup(), 0, 1, runner_);
    editor.begin();
    EXPECT_EQ(editor.title(), "IPv4 VLAN ID Editor");
    const auto& items = editor.controls().state(VlanViewerDlg::IDC_NETWORK_TREE).items;
    ASSERT_EQ(items.size(), 4u); // two ports, one network each
    EXPECT_EQ(items[1].text, "010.001.001.000");
    EXPECT_EQ(items[1].parent, 0);
    EXPECT_EQ(items[1].data, 1u);
    EXPECT_EQ(items[2].data, 1u); // the second port's index
    EXPECT_EQ(editor.controls().selection(VlanViewerDlg::IDC_NETWORK_TREE), 1);
    EXPECT_EQ(editor.ListedIds(), (Ids{10, 30}));
    editor.ClickColumnHeader();
    EXPECT_EQ(editor.ListedIds(), (Ids{30, 10}));
    Object().GetSetup().Ports().active = {1, 0, 1};
    VlanViewerDlg fewer(Object().GetSetup(), 0, 1, runner_);
    fewer.begin();
    EXPECT_EQ(fewer.controls().itemCount(VlanViewerDlg::IDC_NETWORK_TREE), 2);
}

TEST_F(VlanEditor, IdChecksShowTheirMessages) {
    VlanViewerDlg editor(Object().GetSetup(), 0, 1, runner_);
    editor.begin();
    const std::pair<const char*, const char*> cases[] = {
        {"1a", "VLAN ID has to be a number."},
        {"0", "VLAN ID value should be between 1 and 4095."},
        {"4096", "VLAN ID value should be between 1 and 4095."},
        {"30", "VLAN ID \"30\" already exists."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_FALSE(editor.CheckId(text, true));
        EXPECT_EQ(Asked(), std::vector<std::string>{message});
    }
    editor.controls().userSelectItems(VlanViewerDlg::IDC_VLAN_LIST, {0});
    editor.DoubleClickList();
    editor.EndLabelEdit("10"); // its own text again
    EXPECT_EQ(Asked(), std::vector<std::string>{"VLAN ID \"10\" already exists."});
    editor.DoubleClickList();
    editor.EndLabelEdit("99");
    EXPECT_EQ(editor.ListedIds(), (Ids{30, 99}));
    editor.pressOk();
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->ipv4Networks.VlanIds(1), (Ids{30, 99}));
    EXPECT_EQ(editor.vlanListsChanged, 1);
}

TEST_F(VlanEditor, TheWizardAppendsValidNewIdsAndTheListIsStoredAscending) {
    VlanViewerDlg editor(Object().GetSetup(), 0, 1, runner_);
    editor.begin();
    ScriptWizard("4090", "4", "3", VlanAddDlg::kIncrement);
    editor.controls().userClick(VlanViewerDlg::IDC_ADD);
    EXPECT_EQ(editor.ListedIds(), (Ids{10, 30, 4090, 4093, 3}));
    ScriptWizard("1", "3", "4095", VlanAddDlg::kDecrement);
    editor.controls().userClick(VlanViewerDlg::IDC_ADD);
    EXPECT_EQ(editor.ListedIds(), (Ids{10, 30, 4090, 4093, 3, 1, 2})); // -4093 skipped
    EXPECT_TRUE(Asked().empty());
    // Moving to the other port's network writes this list back first.
    editor.controls().userSelect(VlanViewerDlg::IDC_NETWORK_TREE, 3);
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->ipv4Networks.VlanIds(1),
              (Ids{1, 2, 3, 10, 30, 4090, 4093}));
    EXPECT_EQ(editor.ListedIds(), (Ids{7}));
    EXPECT_EQ(editor.vlanListsChanged, 1);
    editor.pressCancel();
}

TEST_F(VlanEditor, DeletingNeverEmptiesTheList) {
    VlanViewerDlg editor(Object().GetSetup(), 0, 1, runner_);
    editor.begin();
    SelectAll(editor);
    editor.controls().userClick(VlanViewerDlg::IDC_DELETE);
    EXPECT_EQ(Asked(), std::vector<std::string>{
                           "You cannot delete all VLAN IDs.\nThe first one will not be deleted."});
    EXPECT_EQ(editor.ListedIds(), (Ids{10}));
    editor.pressOk();
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->ipv4Networks.VlanIds(1), (Ids{10}));
}

TEST_F(VlanEditor, TheIpv6EditorGivesAnEmptyListTheSingleIdOne) {
    wickmere::CPortData& port = *Object().GetSetup().Ports().entries[0];
    port.ipv6Networks.Append(64, {}, {}, true);
    const auto last = int32_t(port.ipv6Networks.size()) - 1;
    VlanViewerDlg editor(Object().GetSetup(), 0, last, runner_);
    editor.ipv6Mode = 1;
    editor.begin();
    EXPECT_EQ(editor.title(), "IPv6 VLAN ID Editor");
    EXPECT_EQ(editor.ListedIds(), (Ids{1}));
    EXPECT_EQ(port.ipv6Networks.VlanIds(size_t(last)), (Ids{1}));
}

} // namespace
} // namespace wickmere_test
