// The "Custom Frame" page driven through its controls in the sheet that builds it.
#include "flow_editor/custom_frame_list.h"
#include "flow_editor/custom_frame_page.h"
#include "flow_editor/flow_sheet.h"
#include "flows/flow_data.h"
#include "ports/port_data.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

class SheetHost : public IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return selected; }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return 1; }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override { ++icons; }
    CFlowData* selected = nullptr;
    int32_t icons = 0;
};

constexpr int32_t kGigabit = 42;

class CustomFramePage : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        tbxui::installPrompts(&prompts_);
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &loomhall_;
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
    }
    void TearDown() override {
        sheet_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    void Ports(int32_t model) {
        for (uint8_t n = 0; n < 2; ++n) {
            AddPort({model, 1, 1, n + 1, {10, 0, n, 2}}).SetCardType(model);
            Object().m_portState.push_back(1);
        }
    }
    CFlowData& Flow(int32_t type) {
        Object().m_flows.flows.push_back(std::make_unique<CFlowData>("F1", type, 0, 1));
        return *Object().m_flows.flows.back();
    }
    void Frame(uint32_t length) {
        AppendFrame(Object().m_customFrames, "Frame " + std::to_string(length),
                    std::vector<uint8_t>(length, 0));
    }
    void Open(CFlowData& flow) {
        host_.selected = &flow;
        sheet_ = std::make_unique<CFlowSheet>(host_, Object());
        sheet_->setActivePage(sheet_->PageIndex(PageKind::CustomFrame));
    }
    tbxui::ControlSet& C() { return sheet_->GetPage(PageKind::CustomFrame)->controls(); }
    std::string LastBox() const {
        return loomhall_.boxes.empty() ? std::string() : loomhall_.boxes.back().first;
    }

    SheetHost host_;
    wickmere_test::RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<CFlowSheet> sheet_;
};

TEST_F(CustomFramePage, UseCustomFramesNeedsFramesAndACapableCard) {
    Ports(kGigabit);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    EXPECT_FALSE(C().isEnabled(IDC_CFP_USE));
    Frame(64);
    sheet_->LoadFlow(flow);
    EXPECT_TRUE(C().isEnabled(IDC_CFP_USE));
    EXPECT_FALSE(C().isEnabled(IDC_CFP_FRAME)); // inactive until the flow converts
}

TEST_F(CustomFramePage, ConvertsTheFlowAndEditsItsFrameLength) {
    Ports(kGigabit);
    Frame(128);
    Frame(64);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    ASSERT_EQ(flow.GetFlowType(), kFlowCustomFrame);
    EXPECT_EQ(flow.GetCustomFrameRecord()->headerIndex, 0);
    EXPECT_EQ(flow.GetCustomFrameRecord()->headerLength, 128);
    EXPECT_EQ(host_.icons, 1);
    EXPECT_TRUE(C().isEnabled(IDC_CFP_FRAME));
    EXPECT_EQ(C().check(IDC_CFP_USE), 1);

    // 100 bytes with CRC is short of a 128-byte frame and 4 CRC bytes.
    C().userFocus(IDC_CFP_LENGTH);
    C().setText(IDC_CFP_LENGTH, "100");
    C().userFocusAway();
    EXPECT_EQ(LastBox(),
              "\"Frame length\" cannot be less than 132\nfor the selected custom frame.");
    EXPECT_EQ(C().text(IDC_CFP_LENGTH), "132");
    ASSERT_EQ(sheet_->SaveFlow(flow), 1);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 128);

    C().userSelect(IDC_CFP_DST, 0); // the flow's receive port follows the list
    EXPECT_EQ(flow.rxPort, 0);
    EXPECT_EQ(C().selection(IDC_CFP_DST), 0);

    C().userClick(IDC_CFP_USE);
    EXPECT_EQ(flow.GetFlowType(), kFlowIp);
}

TEST_F(CustomFramePage, BytesToVaryStayInsideTheFrame) {
    Ports(kGigabit);
    Frame(64);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    C().userClick(IDC_CFP_FIELD1);
    EXPECT_TRUE(C().isEnabled(IDC_CFP_OFFSET1));
    C().userFocus(IDC_CFP_OFFSET1);
    C().setText(IDC_CFP_OFFSET1, "60");
    C().userFocus(IDC_CFP_BYTES1);
    C().setText(IDC_CFP_BYTES1, "6");
    C().userFocusAway();
    EXPECT_EQ(C().text(IDC_CFP_BYTES1), "4");
    EXPECT_NE(LastBox().find("\"Offset\" is 60.\nChanged to 4."), std::string::npos) << LastBox();

    // Cyclic turns field 1 on; field 1 off then turns cyclic off.
    C().userClick(IDC_CFP_FIELD1);
    C().userClick(IDC_CFP_CYCLIC);
    EXPECT_EQ(C().check(IDC_CFP_FIELD1), 1);
    EXPECT_FALSE(C().isEnabled(IDC_CFP_STEP1));
    EXPECT_TRUE(C().isEnabled(IDC_CFP_COUNT1));
    C().userClick(IDC_CFP_FIELD1);
    EXPECT_EQ(C().check(IDC_CFP_CYCLIC), 0);
}

TEST_F(CustomFramePage, TheSequenceModeStoresTheChosenSequence) {
    Ports(kGigabit);
    Frame(64);
    Object().m_params.frameLenTabeling = 1;
    FrameLenTable& table = Object().m_frameLengths;
    table.iterations = 1;
    table.sequences.resize(3);
    table.randomSequence.assign(3, 0);
    for (auto& sequence : table.sequences) {
        sequence.resize(1);
        sequence[0].frameSize = 256;
    }
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    EXPECT_FALSE(C().isVisible(IDC_CFP_LENGTH));
    ASSERT_TRUE(C().isVisible(IDC_CFP_SEQUENCE));
    C().userSelect(IDC_CFP_SEQUENCE, C().findExact(IDC_CFP_SEQUENCE, "Seq 3"));
    ASSERT_EQ(sheet_->SaveFlow(flow), 1);
    EXPECT_EQ(flow.frameTableRow, 2);
}

} // namespace
