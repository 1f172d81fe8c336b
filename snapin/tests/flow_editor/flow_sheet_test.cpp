#include "core/flow_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_sheet_host_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wickmere::flow_editor;
using wickmere::CFlowData;
using wickmere_test::SheetHost;

using Log = std::vector<std::string>;

template <class Base> class RecordingPage : public Base {
public:
    RecordingPage(std::string caption, Log& log) : Base(std::move(caption)), log_(log) {}
    void LoadFromFlow(CFlowData& /*flow*/) override { log_.push_back("load " + this->caption()); }
    int32_t SaveToFlow(CFlowData& /*flow*/) override {
        log_.push_back("save " + this->caption());
        return answer;
    }
    void EnableControls() override { log_.push_back("enable " + this->caption()); }
    bool onKillActive() override { return !refuseLeave; }

    int32_t answer = 1;
    bool refuseLeave = false;

private:
    Log& log_;
};

class RecordingTraffic : public RecordingPage<TrafficFace> {
public:
    using RecordingPage::RecordingPage;
    VariableBoxes GetVariableBoxes() const override { return boxes; }
    VariableBoxes boxes{};
};

// The pages in member order, as their tabs read.
constexpr const char* kCaptions[kPageKinds] = {
    "Traffic",      "Ethernet II",     "VLAN", "IP", "TCP", "UDP", "RTP", "ICMP", "MPLS",
    "Custom Frame", "IPv6 Ext Headers"};

class FlowSheetTest : public ::testing::Test {
protected:
    void Build(bool voice) {
        host.voice = voice;
        traffic = std::make_unique<RecordingTraffic>(kCaptions[0], log);
        FlowPages set;
        set.traffic = traffic.get();
        for (size_t k = 1; k < kPageKinds; ++k) {
            pages[k] = std::make_unique<RecordingPage<FlowPage>>(kCaptions[k], log);
            set.others[k] = pages[k].get();
        }
        sheet = std::make_unique<CFlowSheet>(host, set);
    }
    RecordingPage<FlowPage>& Page(PageKind kind) { return *pages[size_t(kind)]; }
    std::vector<std::string> Tabs() const {
        std::vector<std::string> tabs;
        for (const int32_t page : sheet->tabOrder()) {
            tabs.push_back(sheet->page(page).caption());
        }
        return tabs;
    }
    int32_t ActiveKind() const {
        for (size_t k = 0; k < kPageKinds; ++k) {
            if (sheet->PageIndex(PageKind(k)) == sheet->activePage()) {
                return int32_t(k);
            }
        }
        return -1;
    }

    Log log;
    SheetHost host;
    std::unique_ptr<RecordingTraffic> traffic;
    std::unique_ptr<RecordingPage<FlowPage>> pages[kPageKinds];
    std::unique_ptr<CFlowSheet> sheet;
};

TEST_F(FlowSheetTest, TheVoiceEditionAddsRtpBetweenUdpAndIcmp) {
    Build(false);
    EXPECT_EQ(Tabs(),
              (std::vector<std::string>{"Traffic", "Ethernet II", "VLAN", "MPLS", "IP", "TCP",
                                        "UDP", "ICMP", "Custom Frame", "IPv6 Ext Headers"}));
    EXPECT_EQ(sheet->PageIndex(PageKind::Rtp), -1);
    EXPECT_EQ(ActiveKind(), int32_t(PageKind::Traffic));
    Build(true);
    EXPECT_EQ(Tabs(),
              (std::vector<std::string>{"Traffic", "Ethernet II", "VLAN", "MPLS", "IP", "TCP",
                                        "UDP", "RTP", "ICMP", "Custom Frame", "IPv6 Ext Headers"}));
}

TEST_F(FlowSheetTest, LoadsAndStoresInTheirOwnOrders) {
    Build(true);
    sheet->realiseAll();
    CFlowData flow("F", 1003, 0, 1);
    log.clear();
    sheet->LoadFlow(flow);
    EXPECT_EQ(log, (Log{"load Traffic", "load IP", "load Ethernet II", "load VLAN", "load TCP",
                        "load UDP", "load MPLS", "load RTP", "load ICMP", "load Custom Frame",
                        "load IPv6 Ext Headers"}));
    log.clear();
    EXPECT_EQ(sheet->SaveFlow(flow), 1);
    EXPECT_EQ(log,
              (Log{"save Traffic", "save Ethernet II", "save VLAN", "save IP", "save TCP",
                   "save UDP", "save ICMP", "save MPLS", "save IPv6 Ext Headers", "save RTP"}));
    log.clear();
    sheet->EnableSiblingPages();
    EXPECT_EQ(log,
              (Log{"enable Ethernet II", "enable VLAN", "enable IP", "enable TCP", "enable UDP",
                   "enable ICMP", "enable RTP", "enable MPLS", "enable IPv6 Ext Headers"}));
}

TEST_F(FlowSheetTest, PagesWithoutAWindowAreSkipped) {
    Build(false);
    CFlowData flow("F", 1003, 0, 1);
    log.clear();
    sheet->LoadFlow(flow);
    EXPECT_EQ(sheet->SaveFlow(flow), 1);
    EXPECT_EQ(log, (Log{"load Traffic", "save Traffic"}));
}

TEST_F(FlowSheetTest, ACustomFrameFlowStoresOnlyTheCustomFramePage) {
    Build(false);
    sheet->realiseAll();
    CFlowData flow("F", 5000, 0, 1);
    for (const int32_t answer : {0, 1}) {
        Page(PageKind::CustomFrame).answer = answer;
        traffic->answer = 1 - answer;
        log.clear();
        EXPECT_EQ(sheet->SaveFlow(flow), answer);
        EXPECT_EQ(log, (Log{"save Custom Frame"}));
    }
}

TEST_F(FlowSheetTest, ARefusalStopsTheStoreAndCopiesNoModes) {
    Build(true);
    sheet->realiseAll();
    CFlowData flow("F", 1003, 0, 1);
    traffic->boxes[size_t(VariableBox::SourceIp)] = true;
    Page(PageKind::Ethernet).answer = 0;
    log.clear();
    EXPECT_EQ(sheet->SaveFlow(flow), 0);
    EXPECT_EQ(log, (Log{"save Traffic", "save Ethernet II"}));
    EXPECT_EQ(flow.GetFlowRecord()->variableSteps[1], 0);
    Page(PageKind::Ethernet).answer = 1;
    EXPECT_EQ(sheet->SaveFlow(flow), 1);
    EXPECT_EQ(flow.GetFlowRecord()->variableSteps[1], 1);
}

TEST(FlowSheetModes, CheckedBoxesSetOrKeepTheirModes) {
    struct Case {
        int32_t type;
        VariableBox box;
        int32_t word;
        int32_t before;
        bool checked;
        int32_t after;
    };
    const Case cases[] = {
        {1003, VariableBox::DestinationIp, 0, 2, true, 2},   // a set mode stays
        {1003, VariableBox::DestinationIp, 0, 2, false, 0},  // unchecked clears
        {1008, VariableBox::DestinationPort, 2, 0, true, 2}, // RTP ports vary by 2
        {1009, VariableBox::SourcePort, 3, 0, true, 2},
        {1003, VariableBox::DestinationPort, 2, 0, true, 1},
        {1008, VariableBox::SourceMac, 5, 0, true, 1},
        {1005, VariableBox::Tag2Priority, 11, 0, true, 1},
        {1005, VariableBox::Tag1Id, 8, 0, true, 1},
    };
    for (const Case& c : cases) {
        CFlowData flow("F", c.type, 0, 1);
        flow.GetFlowRecord()->variableSteps[c.word] = c.before;
        VariableBoxes boxes{};
        boxes[size_t(c.box)] = c.checked;
        CopyVariableModes(flow, boxes);
        EXPECT_EQ(flow.GetFlowRecord()->variableSteps[c.word], c.after)
            << c.type << " box " << int(c.box);
    }
}

TEST_F(FlowSheetTest, ResizingStretchesTheTabsAndTheMadePages) {
    Build(false);
    sheet->SetTabRect({0, 0, 200, 100});
    for (int32_t i = 0; i < sheet->pageCount(); ++i) {
        sheet->SetPageRect(i, {4, 24, 190, 90});
    }
    const int32_t made = sheet->PageIndex(PageKind::Traffic);
    const int32_t unmade = sheet->PageIndex(PageKind::Ip);
    sheet->OnSize(400, 300);
    EXPECT_EQ(sheet->TabRect(), (tbxui::TabRect{0, 0, 400, 300}));
    EXPECT_EQ(sheet->PageRect(made), (tbxui::TabRect{4, 24, 395, 295}));
    EXPECT_EQ(sheet->PageRect(unmade), (tbxui::TabRect{4, 24, 190, 90}));
}

TEST_F(FlowSheetTest, TheSelectionPicksTheTab) {
    Build(false);
    CFlowData custom("C", 5000, 0, 1);
    CFlowData ip("I", 1002, 0, 1);

    // Two flows selected: hidden, nothing loaded.
    log.clear();
    sheet->FollowSelection();
    EXPECT_FALSE(sheet->IsShown());
    EXPECT_FALSE(sheet->allEnabled());
    EXPECT_TRUE(log.empty());

    host.selected = &custom;
    sheet->FollowSelection();
    EXPECT_TRUE(sheet->IsShown());
    EXPECT_EQ(ActiveKind(), int32_t(PageKind::CustomFrame));
    host.selected = &ip;
    sheet->FollowSelection();
    EXPECT_EQ(ActiveKind(), int32_t(PageKind::Traffic));
    ASSERT_TRUE(sheet->setActivePage(sheet->PageIndex(PageKind::Udp)));
    sheet->FollowSelection();
    EXPECT_EQ(ActiveKind(), int32_t(PageKind::Udp));
}

} // namespace
