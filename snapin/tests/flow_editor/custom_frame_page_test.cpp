// The "Custom Frame" page driven through its controls in the sheet that builds it.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/custom_frame_list.h"
#include "flow_editor/custom_frame_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_sheet_host_double.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using wickmere_test::SheetHost;

constexpr int32_t kGigabit = 42;
constexpr int32_t kAtmCard = 60;
constexpr int32_t kTransmitSide = 1;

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
            Object().GetSetup().Ports().state.push_back(1);
        }
    }
    CFlowData& Flow(int32_t type) {
        Object().GetSetup().Flows().flows.push_back(std::make_unique<CFlowData>("F1", type, 0, 1));
        return *Object().GetSetup().Flows().flows.back();
    }
    void Frame(uint32_t length) {
        AppendFrame(Object().GetSetup().Tables().customFrames, "Frame " + std::to_string(length),
                    std::vector<uint8_t>(length, 0));
    }
    void Open(CFlowData& flow) {
        host_.selected = &flow;
        sheet_ = std::make_unique<CFlowSheet>(host_, Object().Context(), Object());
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
    EXPECT_EQ(host_.flowsChanged, 1); // the groups page follows the flow's kind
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
    EXPECT_EQ(host_.flowsChanged, 2); // and its ports
    C().userSelect(IDC_CFP_DST, 0);
    EXPECT_EQ(host_.flowsChanged, 2);

    C().userClick(IDC_CFP_USE);
    EXPECT_EQ(flow.GetFlowType(), kFlowIp);
    EXPECT_EQ(host_.flowsChanged, 3);
}

TEST_F(CustomFramePage, TypedLengthStopsAtTheTransmitPortsLargestFrame) {
    Ports(kGigabit);
    Frame(64);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    for (const auto& [jumbo, shown] : {std::pair{0, "1518"}, {1, "9000"}}) {
        Object().GetSetup().Parameters().test.allowJumboFrame = jumbo;
        C().userFocus(IDC_CFP_LENGTH);
        C().setText(IDC_CFP_LENGTH, "9000");
        EXPECT_EQ(C().text(IDC_CFP_LENGTH), shown) << "jumbo " << jumbo;
    }
    C().setText(IDC_CFP_LENGTH, "17000"); // beyond the gigabit card's jumbo frame
    EXPECT_EQ(C().text(IDC_CFP_LENGTH), "16388");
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
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    FrameLenTable& table = Object().GetSetup().Tables().frameLengths;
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

TEST_F(CustomFramePage, PortListsShowThePortPicture) {
    Ports(kGigabit);
    Frame(64);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    for (tbxui::ControlId id : {IDC_CFP_SRC, IDC_CFP_DST}) {
        const tbxui::ControlState& list = C().state(id);
        ASSERT_NE(list.images, nullptr);
        ASSERT_EQ(list.items.size(), 2u);
        EXPECT_EQ(list.items[0].image, 0);
        EXPECT_EQ(list.items[1].image, 0);
    }
}

TEST_F(CustomFramePage, ChosenVpiAndVciBecomeTheFlowsCircuit) {
    Ports(kAtmCard);
    for (int32_t p = 1; p <= 2; ++p) {
        auto atm = std::make_unique<CATMPort>("A" + std::to_string(p), 1, 1, p, kAtmCard);
        for (const auto& [vpi, vci] : {std::pair{1, 40}, {1, 33}, {2, 33}, {2, 50}}) {
            auto vc = std::make_unique<AtmVcRecord>();
            CATMPort::InitVc(*vc);
            vc->entry.vpi = uint16_t(vpi);
            vc->entry.vci = uint16_t(vci);
            int32_t status = -1;
            ASSERT_TRUE(atm->AddVc(vc, &status)) << status;
        }
        Object().GetSetup().Ports().atm.push_back(std::move(atm));
    }
    Frame(64);
    CFlowData& flow = Flow(kFlowAtmUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    ASSERT_EQ(flow.GetFlowType(), kFlowCustomFrame);
    ASSERT_EQ(C().itemCount(IDC_CFP_SRC_VPI), 3); // the default circuit 0/32 as well
    const auto circuit = [&flow] {
        int32_t vpi = -1, vci = -1;
        flow.GetAtmVc(&vpi, &vci, kTransmitSide);
        return std::pair{vpi, vci};
    };
    const auto choose = [this](tbxui::ControlId id, int32_t value) {
        C().userSelect(id, C().findExact(id, std::to_string(value)));
    };
    choose(IDC_CFP_SRC_VPI, 1);
    choose(IDC_CFP_SRC_VCI, 33);
    EXPECT_EQ(circuit(), (std::pair{1, 33}));
    choose(IDC_CFP_SRC_VPI, 2); // VPI 2 has VCI 33 too: it stays
    EXPECT_EQ(circuit(), (std::pair{2, 33}));
    EXPECT_EQ(C().itemCount(IDC_CFP_SRC_VCI), 2);
    EXPECT_EQ(C().text(IDC_CFP_SRC_VCI), "33");
    choose(IDC_CFP_SRC_VPI, 1);
    choose(IDC_CFP_SRC_VCI, 40);
    choose(IDC_CFP_SRC_VPI, 2); // no VCI 40 under VPI 2: its first
    EXPECT_EQ(circuit(), (std::pair{2, 33}));
    EXPECT_EQ(C().text(IDC_CFP_SRC_VPI), "2");
    EXPECT_TRUE(C().isEnabled(IDC_CFP_DST_VPI));
}

TEST_F(CustomFramePage, EditTableStoresTheFlowAndRefillsTheSequences) {
    Ports(kGigabit);
    Frame(64);
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    FrameLenTable& table = Object().GetSetup().Tables().frameLengths;
    table.iterations = 1;
    const auto sequences = [&table](size_t n) {
        table.sequences.resize(n);
        table.randomSequence.assign(n, 0);
        for (auto& sequence : table.sequences) {
            sequence.resize(1);
            sequence[0].frameSize = 256;
        }
    };
    sequences(2);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_CFP_USE);
    ASSERT_TRUE(C().isVisible(IDC_CFP_EDIT_TABLE));
    EXPECT_EQ(C().findExact(IDC_CFP_SEQUENCE, "Seq 3"), -1);
    C().userSelect(IDC_CFP_SEQUENCE, C().findExact(IDC_CFP_SEQUENCE, "Seq 2"));
    sequences(3); // what the table made; without the Test Iterations page it counts as accepted
    C().userClick(IDC_CFP_EDIT_TABLE);
    EXPECT_EQ(flow.frameTableRow, 1) << "the flow is stored first";
    EXPECT_NE(C().findExact(IDC_CFP_SEQUENCE, "Seq 3"), -1);
}

} // namespace
