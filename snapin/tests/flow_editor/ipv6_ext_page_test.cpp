// The "IPv6 Ext Headers" page driven through its controls in the sheet that builds it, and the
// route address editor on its own, over a snap-in object with ports of the test's own.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/ipv6_ext_page.h"
#include "flow_editor/ipv6_ext_route_edit.h"
#include "flow_sheet_host_double.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using wickmere_test::SheetHost;

constexpr int32_t kGigabit = 42;
constexpr int32_t kNoExtensionCard = 43;

class IPv6ExtPage : public wickmere_test::RecordsTest {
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
            CPortData& port = AddPort({model, 1, 1, n + 1, {10, 0, n, 2}});
            port.SetCardType(model);
            port.engine.ipv6Enable = 1;
            Object().GetSetup().Ports().state.push_back(1);
        }
    }
    CFlowData& IPv6Flow(int32_t upper, int16_t frameLength = 124) {
        Object().GetSetup().Flows().flows.push_back(
            std::make_unique<CFlowData>("F1", kFlowIPv6, 0, 1, 1, 1));
        CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        flow.SetIPv6UpperProtocol(upper);
        flow.GetFlowRecord()->frameLength = frameLength;
        return flow;
    }
    CIPv6ExtHeaderPage& Open(CFlowData& flow) {
        host_.selected = &flow;
        sheet_ = std::make_unique<CFlowSheet>(host_, Object().Context(), Object());
        sheet_->setActivePage(sheet_->PageIndex(PageKind::IPv6ExtHeaders));
        return dynamic_cast<CIPv6ExtHeaderPage&>(*sheet_->GetPage(PageKind::IPv6ExtHeaders));
    }
    tbxui::ControlSet& C() { return sheet_->GetPage(PageKind::IPv6ExtHeaders)->controls(); }
    void Add(const char* kind) {
        C().userSelect(IDC_X6_OPTIONS, C().findExact(IDC_X6_OPTIONS, kind));
        C().userClick(IDC_X6_ADD);
    }
    bool Warns(const char* text) {
        return C().isVisible(IDC_X6_WARNING) && C().text(IDC_X6_WARNING) == text;
    }
    std::string LastBox() const {
        return loomhall_.boxes.empty() ? std::string() : loomhall_.boxes.back().first;
    }

    SheetHost host_;
    wickmere_test::RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<CFlowSheet> sheet_;
};

TEST_F(IPv6ExtPage, FlowsThatCannotCarryHeadersShowThePageDisabled) {
    Ports(kGigabit);
    Object().GetSetup().Flows().flows.push_back(std::make_unique<CFlowData>("v4", kFlowUdp, 0, 1));
    Open(*Object().GetSetup().Flows().flows.back());
    EXPECT_FALSE(C().isEnabled(IDC_X6_ADD));
    EXPECT_FALSE(C().isEnabled(IDC_X6_OPTIONS));
    EXPECT_EQ(C().itemCount(IDC_X6_LIST), 0);
    EXPECT_EQ(sheet_->SaveFlow(*host_.selected), 1);

    Object().GetSetup().Ports().entries.clear();
    Object().GetSetup().Ports().records.clear();
    Ports(kNoExtensionCard);
    Open(IPv6Flow(kIPv6Udp));
    EXPECT_FALSE(C().isEnabled(IDC_X6_ADD));
    EXPECT_FALSE(C().isEnabled(IDC_X6_LIST));
}

TEST_F(IPv6ExtPage, AddedHeadersShowTheirResetFieldsAndStoreThem) {
    Ports(kGigabit);
    CFlowData& flow = IPv6Flow(kIPv6Udp);
    Open(flow);
    Add("Routing");
    EXPECT_EQ(C().text(IDC_X6_NUM2_LABEL), "Routing type :");
    EXPECT_EQ(C().text(IDC_X6_NUM2), "0");
    EXPECT_FALSE(C().isEnabled(IDC_X6_NUM2));
    EXPECT_EQ(C().text(IDC_X6_NUM3_LABEL), "Segments left :");
    EXPECT_EQ(C().text(IDC_X6_NUM3), "0");
    ASSERT_EQ(C().itemCount(IDC_X6_ADDRESSES), 1);
    EXPECT_EQ(C().itemText(IDC_X6_ADDRESSES, 0), "2000:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(C().text(IDC_X6_NEXT), "17");

    Add("Hop-by-Hop");
    EXPECT_EQ(flow.ChainCodes(), (std::vector<uint8_t>{43, 0, 17, 59}));
    EXPECT_EQ(flow.ChainPayload(0)[0], 0);    // Routing now names the Hop-by-Hop header
    EXPECT_EQ(flow.ChainPayload(1)[3], 0x01); // the padding option of an empty field
    EXPECT_TRUE(C().isVisible(IDC_X6_ORDER_NOTE));
    C().userClick(IDC_X6_UP);
    EXPECT_FALSE(C().isVisible(IDC_X6_ORDER_NOTE));
    EXPECT_EQ(flow.ChainCodes(), (std::vector<uint8_t>{0, 43, 17, 59}));
    EXPECT_EQ(flow.ChainPayload(0)[0], 43);
    EXPECT_EQ(flow.ChainPayload(1)[0], 17);
    C().userClick(IDC_X6_UP); // already first
    EXPECT_EQ(flow.ChainCodes(), (std::vector<uint8_t>{0, 43, 17, 59}));

    C().userClick(IDC_X6_REMOVE);
    EXPECT_EQ(flow.ChainCodes(), (std::vector<uint8_t>{43, 17, 59}));
    EXPECT_EQ(C().itemText(IDC_X6_LIST, C().selection(IDC_X6_LIST)), "Routing");
}

TEST_F(IPv6ExtPage, FieldsAreCutToWhatTheyMayHold) {
    Ports(kGigabit);
    CFlowData& flow = IPv6Flow(kIPv6Udp);
    Open(flow);
    Add("Hop-by-Hop");
    C().setText(IDC_X6_DATA1, "12G4"); // a paste: cut at the first non-digit
    EXPECT_EQ(C().text(IDC_X6_DATA1), "12");
    EXPECT_EQ(flow.ChainPayload(0)[3], 0x12);
    C().setText(IDC_X6_DATA1, std::string(300, 'a'));
    EXPECT_EQ(C().text(IDC_X6_DATA1), std::string(256, 'A'));
    EXPECT_EQ(LastBox(), "Maximum data length is 128 bytes (256 characters)");
    C().setText(IDC_X6_DATA1, "");

    Add("Fragment");
    C().userFocus(IDC_X6_NUM1);
    C().userType(IDC_X6_NUM1, "8192");
    EXPECT_EQ(LastBox(), "Maximum \"Fragment offset\" is 8191.");
    EXPECT_EQ(C().text(IDC_X6_NUM1), "8191");
    C().userFocus(IDC_X6_NUM2);
    C().userType(IDC_X6_NUM2, "2");
    EXPECT_EQ(LastBox(), "Maximum \"M flag\" is 1.");
    C().userSelect(IDC_X6_LIST, 0); // storing the Fragment header on leaving it
    const auto* fragment = reinterpret_cast<const BKIPv6ExtFragmentHeader*>(flow.ChainPayload(1));
    EXPECT_EQ(fragment->uiFragmentOffset, 8191);
    EXPECT_EQ(fragment->ucMFlag, 1);
}

TEST_F(IPv6ExtPage, HeadersThatNoLongerFitTheFrameAreRefused) {
    Ports(kGigabit);
    CFlowData& flow = IPv6Flow(kIPv6Udp);
    CIPv6ExtHeaderPage& page = Open(flow);
    flow.GetFlowRecord()->frameLength = 70; // below what the Traffic page would let go
    flow.GetFlowRecord()->tagField = 0;     // no signature
    EXPECT_TRUE(page.CheckHeaderLength());  // 14 + 40 + 8
    Add("Hop-by-Hop");
    EXPECT_TRUE(page.CheckHeaderLength()); // 70
    EXPECT_TRUE(C().isEnabled(IDC_X6_ADD));
    Add("Hop-by-Hop");
    EXPECT_FALSE(C().isEnabled(IDC_X6_ADD));
    EXPECT_TRUE(Warns(CIPv6ExtHeaderPage::kExceedsFrame));
    EXPECT_EQ(page.SaveToFlow(flow), 0);
    EXPECT_EQ(LastBox(), CIPv6ExtHeaderPage::kRefused);
    C().userClick(IDC_X6_REMOVE);
    C().userClick(IDC_X6_REMOVE);
    flow.GetFlowRecord()->tagField = 1; // the signature leaves 52 bytes
    EXPECT_FALSE(page.CheckHeaderLength());

    flow.GetFlowRecord()->tagField = 0;
    flow.GetFlowRecord()->frameLength = 1514; // at most 128 header bytes
    EXPECT_TRUE(page.CheckHeaderLength());
    Add("Routing");
    reinterpret_cast<BKIPv6ExtRoutingHeader*>(flow.ChainPayload(0))->ucNumAddress = 4;
    EXPECT_FALSE(page.CheckHeaderLength()); // 14 + 40 + 72 + 8
    EXPECT_TRUE(Warns(CIPv6ExtHeaderPage::kExceedsMaximum));
    loomhall_.boxes.clear();
    EXPECT_FALSE(sheet_->setActivePage(sheet_->PageIndex(PageKind::Traffic)));
    EXPECT_EQ(LastBox(), CIPv6ExtHeaderPage::kRefused);
    EXPECT_EQ(sheet_->activePage(), sheet_->PageIndex(PageKind::IPv6ExtHeaders));
}

class RouteEditor : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        tbxui::installPrompts(&prompts_);
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &loomhall_;
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
        record_[4] = 0x20;
        record_[19] = 0x01;
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    // OK with the rows' texts; the message shown, empty for none.
    std::string PressOk(IPv6ExtRouteEdit& editor, const std::vector<std::string>& rows) {
        if (!editor.isOpen()) {
            editor.begin();
        }
        EXPECT_EQ(editor.title(), "Route Address Editor");
        EXPECT_FALSE(editor.controls().isVisible(IPv6ExtRouteEdit::IDC_RE_RESIZE));
        for (int32_t r = 1; r <= 20; ++r) {
            editor.Grid().setValue(r, 1, size_t(r - 1) < rows.size() ? rows[size_t(r - 1)] : "");
        }
        loomhall_.boxes.clear();
        editor.pressOk();
        return loomhall_.boxes.empty() ? std::string() : loomhall_.boxes.back().first;
    }

    wickmere_test::RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::array<uint8_t, sizeof(BKIPv6ExtRoutingHeader)> record_{};
};

TEST_F(RouteEditor, KeepsOneToFourUnicastAddressesInRowOrder) {
    const std::string a = "2001:0000:0000:0000:0000:0000:0000:0001";
    const std::string b = "2001:0000:0000:0000:0000:0000:0000:0003";
    const std::string multicast = "FF02:0000:0000:0000:0000:0000:0000:0001";
    const struct {
        std::vector<std::string> rows;
        const char* message;
    } refused[] = {
        {{a, a, a, a, a}, "Maximum number of addresses is 4."},
        {{}, "At least one address is required for routing header."},
        {{a, multicast}, "Multicast address is not allowed for routing header."},
    };
    for (const auto& c : refused) {
        IPv6ExtRouteEdit editor(Object().Context(), record_.data(), 1);
        EXPECT_EQ(PressOk(editor, c.rows), c.message);
        EXPECT_TRUE(editor.isOpen());
    }
    IPv6ExtRouteEdit editor(Object().Context(), record_.data(), 1);
    editor.begin();
    EXPECT_EQ(editor.Grid().value(1, 1), "2000:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(PressOk(editor, {a, "", b}), "");
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.StoredCount(), 2);
    EXPECT_EQ(record_[4], 0x20);
    EXPECT_EQ(record_[19], 0x01);
    EXPECT_EQ(record_[20 + 15], 0x03);
}

} // namespace
