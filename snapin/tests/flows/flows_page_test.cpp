// The "Rillways" tab: the list and its editor, adding, naming, copying and deleting flows, the
// selection count and the context menu.
#include "flows_fixture.h"

#include "controls/value_prompt.h"

#include <algorithm>
#include <functional>

namespace wickmere_test {
namespace {

using namespace wickmere;

struct MenuShown {
    std::string text;
    int32_t x, y;
};

TEST_F(FlowsPageTest, AnEmptySetUpDisablesTheEditorAndAddNeedsTwoActivePorts) {
    Port(49);
    Port(49, false);
    CFlow& page = Page();
    EXPECT_FALSE(page.Sheet().Traffic().enabled());
    page.OnAdd();
    EXPECT_EQ(Items(), (std::vector<std::string>{"Flow 1(388)"}));
    EXPECT_TRUE(C().isVisible(IDC_FLOW_RENAME));
    EXPECT_EQ(C().text(IDC_FLOW_RENAME), "Flow 1");
    page.OnRenameDone();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNoPorts}));
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Object().GetSetup().Flows().size(), 0u);
}

TEST_F(FlowsPageTest, ANewFlowTakesItsTypeFromTheTransmitPort) {
    struct Case {
        int32_t txModel;
        int32_t txVlan, rxVlan;
        int32_t type;
        int32_t txId, rxId;
    };
    const Case cases[] = {
        {41, 0, 0, kFlowPosIp, kUntagged, kUntagged}, {34, 0, 0, kFlowWanIp, kUntagged, kUntagged},
        {60, 0, 0, kFlowAtmIp, kUntagged, kUntagged}, {49, 0, 0, kFlowIp, kUntagged, kUntagged},
        {49, 100, 0, kFlowVlanIp, 100, kUntagged},    {49, 100, 200, kFlowVlanIp, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.txModel << " " << c.txVlan << " " << c.rxVlan);
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().state.clear();
        Port(c.txModel, false); // inactive ports are passed over
        Port(c.txModel, true, c.txVlan);
        Port(49, true, c.rxVlan);
        CFlow& page = Page();
        page.OnAdd();
        page.OnRenameDone();
        ASSERT_EQ(Object().GetSetup().Flows().size(), 1u);
        const CFlowData& flow = At(0);
        EXPECT_EQ(flow.name, "Flow 1");
        EXPECT_EQ(flow.GetFlowType(), c.type);
        EXPECT_EQ(flow.txPort, 1);
        EXPECT_EQ(flow.rxPort, 2);
        EXPECT_EQ(flow.txVlanId, c.txId);
        EXPECT_EQ(flow.rxVlanId, c.rxId);
        EXPECT_EQ(page.GetSingleSelection(), 0);
        EXPECT_TRUE(page.Sheet().IsShown());
    }
}

TEST_F(FlowsPageTest, RenamesRefuseTakenNamesAndCutLongOnes) {
    Port(49);
    Port(49);
    Flow(kFlowUdp, 0, 1, "Alpha");
    Flow(kFlowUdp, 0, 1, "Beta");
    CFlow& page = Page();
    const auto rename = [&](int32_t item, const std::string& text) {
        page.BeginRename(item);
        C().setText(IDC_FLOW_RENAME, text);
        page.OnRenameDone();
    };
    rename(1, "ALPHA");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kInvalidName}));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha(388)", "Beta(388)"}));
    EXPECT_EQ(At(1).name, "Beta");

    host_.boxes.clear();
    rename(1, "  BETA ");
    EXPECT_TRUE(Boxes().empty()) << "the same name in other letters changes nothing";
    EXPECT_EQ(At(1).name, "Beta");

    rename(1, std::string(78, 'n') + " x");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNameTooLong}));
    EXPECT_EQ(At(1).name, std::string(78, 'n'));
    EXPECT_STREQ(At(1).GetFlowRecordName(), std::string(78, 'n').c_str());
    EXPECT_EQ(Items()[1], std::string(78, 'n') + "(388)");
    EXPECT_EQ(page.List().GetCheck(1), 1);
}

TEST_F(FlowsPageTest, CopiesAreNamedUniquelyAndKeepTheSource) {
    Port(49);
    Port(49);
    CFlowData& source = Flow(kFlowTcp, 1, 0, "X");
    source.GetFlowRecord()->frameLength = 300;
    source.active = 0;
    CFlow& page = Page();
    const auto copy = [&](const char* count) {
        runner_.then([count](tbxui::Dialog& d) {
            d.controls().setText(numdlg::IDC_VALUE, count);
            d.pressOk();
        });
        host_.answer = tbxui::IDYES;
        Select({0});
        page.OnCopyFlow();
    };
    copy("3");
    copy("1");
    EXPECT_EQ(Items(), (std::vector<std::string>{"X(388)", "Copy of X(388)", "Copy (2) of X(388)",
                                                 "Copy (3) of X(388)", "Copy (4) of X(388)"}));
    ASSERT_EQ(Object().GetSetup().Flows().size(), 5u);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(At(i).name, page.List().GetText(int32_t(i)).substr(0, At(i).name.size()));
        EXPECT_EQ(At(i).GetFlowType(), kFlowTcp);
        EXPECT_EQ(At(i).txPort, 1);
        EXPECT_EQ(At(i).GetFlowRecord()->frameLength, 300);
        EXPECT_EQ(page.List().GetCheck(int32_t(i)), 0);
    }

    host_.boxes.clear();
    Select({});
    page.OnCopyFlow();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNoCopySource}));
}

TEST_F(FlowsPageTest, DeletingTheLastItemsSelectsTheNewLast) {
    Port(49);
    Port(49);
    for (int32_t i = 0; i < 4; ++i) {
        Flow(kFlowUdp);
    }
    CFlow& page = Page();
    host_.answer = tbxui::IDYES;
    Select({2, 3});
    page.OnDelete();
    EXPECT_EQ(Items(), (std::vector<std::string>{"F0(388)", "F1(388)"}));
    EXPECT_EQ(Object().GetSetup().Flows().size(), 2u);
    EXPECT_EQ(page.GetSingleSelection(), 1);

    SelectAll();
    page.OnDelete();
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(page.Sheet().IsShown());
    EXPECT_EQ(C().text(IDC_FLOW_COUNT), "0");

    host_.boxes.clear();
    page.OnDelete();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNoFlowsSelected}));
}

TEST_F(FlowsPageTest, SeveralSelectedFlowsHideTheEditorAndShowTheirCountASecondLater) {
    Port(49);
    Port(49);
    Flow(kFlowUdp);
    Flow(kFlowUdp);
    CFlow& page = Page();
    EXPECT_TRUE(page.Sheet().IsShown());
    std::vector<MenuShown> menus;
    page.SetMenuShower([&menus](const tbxui::MenuTemplate& menu, int32_t x, int32_t y) {
        menus.push_back({menu.front().text, x, y});
    });
    EXPECT_FALSE(page.OnContextMenu(5, 6)) << "one selected flow opens no menu";

    Select({0, 1});
    EXPECT_FALSE(page.Sheet().IsShown());
    clock_.advance(CFlow::kSelectionDelayMs - 1);
    EXPECT_NE(C().text(IDC_FLOW_COUNT), "2");
    clock_.advance(1);
    EXPECT_EQ(C().text(IDC_FLOW_COUNT), "2");
    EXPECT_FALSE(clock_.isActive(CFlow::kSelectionTimer));
    EXPECT_TRUE(page.OnContextMenu(5, 6));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].text, "Flow");

    Select({1});
    EXPECT_TRUE(page.Sheet().IsShown());
    EXPECT_EQ(page.GetSelectedFlow(), &At(1));
}

TEST_F(FlowsPageTest, TheOldPlatformsStopAtThirtyTwoThousandFlows) {
    Port(49);
    Port(49);
    Flow(kFlowUdp, 0, 1, "X");
    CFlow& page = Page();
    page.SetOldPlatformSwitch([] { return true; });
    prompts_.answer(tbxui::IDOK).answer(tbxui::IDOK);
    Object().GetSetup().Flows().flows.resize(CFlow::kOldPlatformFlowLimit);
    page.OnAdd();
    EXPECT_EQ(page.List().GetCount(), 1);
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text, CFlow::kTooManyFlows);

    Object().GetSetup().Flows().flows.resize(CFlow::kOldPlatformFlowLimit - 2);
    runner_.then([](tbxui::Dialog& d) {
        d.controls().setText(numdlg::IDC_VALUE, "5");
        d.pressOk();
    });
    host_.answer = tbxui::IDYES;
    Select({0});
    page.OnCopyFlow();
    EXPECT_EQ(prompts_.asked.size(), 2u);
    EXPECT_EQ(Object().GetSetup().Flows().size(), size_t(CFlow::kOldPlatformFlowLimit));
    Object().GetSetup().Flows().flows.clear();
}

TEST_F(FlowsPageTest, AFlowThatLosesIPv6ElsewhereLosesItsIcon) {
    constexpr int32_t kIpv6CapabilityCheck = 20004;
    Port(42, true, 0, true);
    Port(42, true, 0, true);
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("V", kFlowIPv6, 0, 1, 1, 1));
    At(0).baseType = kFlowIp;
    CFlow& page = Page();
    EXPECT_EQ(page.List().GetItemNumber(0), kIPv6ItemIcon);
    Object().GetSetup().Ports().entries[0]->engine.ipv6Enable = 0;
    Object().Bus().Publish(kIpv6CapabilityCheck);
    EXPECT_FALSE(At(0).IsIPv6());
    EXPECT_EQ(page.List().GetItemNumber(0), kFlowItemIcon);
}

class VoiceFlowsPage : public FlowsPageTest {
protected:
    VoiceFlowsPage() { hostProgram_ = "parlan"; }
};

TEST_F(VoiceFlowsPage, AddAsksForAVoiceFlowOnlyForTheItemsFirstIcon) {
    Port(40);
    Port(40);
    CFlow& page = Page();
    prompts_.answer(tbxui::IDYES);
    page.OnAdd();
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text, CFlow::kVoiceQuestion);
    EXPECT_EQ(prompts_.asked[0].caption, CFlow::kAddingCaption);
    EXPECT_EQ(page.List().GetItemNumber(0), kVoiceRtpItemIcon);
    page.OnRenameDone();
    ASSERT_EQ(Object().GetSetup().Flows().size(), 1u);
    EXPECT_EQ(At(0).GetFlowType(), kFlowIp);
    EXPECT_EQ(page.List().GetItemNumber(0), kVoiceOtherItemIcon);
}

TEST_F(FlowsPageTest, TheMenuHoldsEveryCommandOfTheTable) {
    Port(49);
    Port(49);
    CFlow& page = Page();
    std::vector<tbxui::CommandId> ids;
    const std::function<void(const tbxui::MenuTemplate&)> walk = [&](const auto& items) {
        for (const tbxui::MenuItem& item : items) {
            if (item.id != 0) {
                ids.push_back(item.id);
            }
            walk(item.submenu);
        }
    };
    walk(CFlow::FlowMenu());
    // Four frame-length fills, the MAC pop-ups 12 + 12 + 7 and one copy a side, the IPv4 ones
    // 8 + 8 + 5 and a copy a side, TOS, TTL and four ports of four each, and 13 features.
    EXPECT_EQ(ids.size(), size_t(4 + 2 * 32 + 2 * 22 + 6 * 4 + 13));
    for (const tbxui::CommandId id : ids) {
        EXPECT_TRUE(page.Commands().has(id)) << id;
    }
    for (const tbxui::CommandId id : {32785u, 32796u, 33109u, 32957u, 33129u, 33354u}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    }
}

} // namespace
} // namespace wickmere_test
