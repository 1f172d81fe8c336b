// The flow sheet on the screen, offscreen: a Traffic tab whose store refuses keeps its tab, for
// a click on another tab and for Ctrl+Tab alike.
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/port_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"
#include "ui/core/prompt.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kNamedController = 6;
constexpr int32_t kGigabitCard = 42;

class OneFlowHost : public IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return flow; }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return 1; }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    CFlowData* flow = nullptr;
};

// A second page that takes whatever it is given.
class PlainPage : public FlowPage {
public:
    PlainPage() : FlowPage("Ethernet II") {}
    void LoadFromFlow(CFlowData& /*flow*/) override {}
    int32_t SaveToFlow(CFlowData& /*flow*/) override { return 1; }
    void EnableControls() override {}
};

class TrafficOnScreen : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        BindHost(*object, *host, ports);
        tbxui::installPrompts(&prompts);
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<VANTAPORT>();
            vanta->nSlot = 2;
            vanta->nPort = p;
            vanta->nController = kNamedController;
            vanta->nCardModel = kGigabitCard;
            std::strcpy(vanta->szModelName, "Lab"); // the name leads with the card model text
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::make_unique<CPortData>(kGigabitCard));
            object->GetSetup().Ports().state.push_back(1);
            vantas.push_back(std::move(vanta));
        }
        object->GetSetup().Flows().flows.push_back(
            std::make_unique<CFlowData>("F1", kFlowUdp, 0, 1));
        flowHost.flow = object->GetSetup().Flows().flows.back().get();
        flowHost.flow->SetIpProtocol(17);
    }
    void TearDown() override {
        object->GetSetup().Flows().flows.clear();
        tbxui::installPrompts(nullptr);
        SnapInTest::TearDown();
    }
    tbx::com::Ref<RecordingHost> hostRef = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    RecordingHost* host = hostRef.get();
    ibenchkit::VantaPortArray ports;
    tbx::com::Ref<CWickmereIn> object;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbxui::PolicyPrompt prompts;
    OneFlowHost flowHost;
};

void ClickTab(QTabBar& bar, int tab) {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(tab).center());
}

TEST_F(TrafficOnScreen, ARefusedStoreKeepsTheTabForAClickAndForCtrlTab) {
    // An IMIX flow whose frame is shorter than the flow's smallest length: every store refuses.
    auto table = std::make_unique<ImixTable>(true);
    table->name = "Short";
    table->steps[0]->frameSize = 20;
    table->steps[1]->frameSize = 512;
    object->GetSetup().Tables().imix.push_back(std::move(table));
    flowHost.flow->imixFlag = 1;
    CTraffic traffic(object->Context(), *object);
    PlainPage ethernet;
    FlowPages pages;
    pages.traffic = &traffic;
    pages.others[size_t(PageKind::Ethernet)] = &ethernet;
    CFlowSheet sheet(flowHost, pages);
    tbxui::qt::SheetView view(sheet);
    view.setPageInset(CFlowSheet::kPageInset);
    view.resize(700, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.tabBar()->count(), 2);
    ASSERT_EQ(traffic.controls().itemText(IDC_TR_IMIX_FRAME, 0), "F1 (20)");

    prompts.asked.clear(); // loading checked the frame too
    ClickTab(*view.tabBar(), 1);
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_EQ(view.tabBar()->currentIndex(), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_NE(prompts.asked[0].text.find("Please change IMIX setting"), std::string::npos);

    auto* page = view.pageWidget(0);
    QTest::keyClick(page, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_EQ(view.tabBar()->currentIndex(), 0);
    EXPECT_EQ(prompts.asked.size(), 2u);

    traffic.controls().userSelect(IDC_TR_IMIX_FRAME, 1);
    QTest::keyClick(page, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.activePage(), 1);
    EXPECT_EQ(view.tabBar()->currentIndex(), 1);
    EXPECT_EQ(flowHost.flow->imixStep, object->GetSetup().Tables().imix[0]->steps[1].get());
}

} // namespace
} // namespace wickmere_test
