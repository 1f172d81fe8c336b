// Flows edited on the flow sheet's header pages, run through the snap-in object's test run and
// the real flow engine against the emulated flow-test chassis: the stream the emulator holds
// carries exactly what the pages stored.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/ethernet_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/mpls_page.h"
#include "flow_editor/port_pages.h"
#include "flow_editor/traffic_page.h"
#include "flow_editor/vlan_page.h"
#include "flow_sheet_host_double.h"
#include "ibenchkit/frame_loss_records.h"
#include "runner_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere::flow_editor;

// The run and the clean-up must name the same test, or the rows a run made would not be the ones
// freed.
constexpr int16_t kFrameLossTest = 0;

class HeaderPagesRun : public RunnerTest {
protected:
    // Result blocks hold their rows as untyped pointers, so each kind is freed with the record
    // type that belongs to it; a wrong pair would delete through the wrong type. The rows go
    // before the base class takes its own state down.
    void TearDown() override {
        using ibenchkit::ResultKind;
        FreeRows<ibenchkit::FrameLossResult>(kFrameLossTest, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLossTest, ResultKind::StrayFrames);
        FreeRows<ibenchkit::PacketRateRecord>(kFrameLossTest, ResultKind::PacketRate);
        RunnerTest::TearDown();
    }
};

// Moving the focus away ends the edit, so whatever a page does when a field loses the focus has
// happened before the next step.
void TypeInto(tbxui::ControlSet& c, tbxui::ControlId id, const std::string& text) {
    c.userFocus(id);
    c.userType(id, text);
    c.userFocusAway();
}

TEST_F(HeaderPagesRun, TheHeaderPagesFieldsReachTheStream) {
    wickmere::CPortData& tx = *Object().GetSetup().Ports().entries.front();
    // VLAN 20 is put on the sending port before the sheet is made, because the VLAN page's list is
    // searched for "20" further down.
    tx.ipv4Networks.SetVlanIds(0, {20});
    tx.ipv4Networks[0].vlanListPresent = 1;
    wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.front();
    SheetHost host;
    host.selected = &flow;
    CFlowSheet sheet(host, Object().Context(), Object());
    // The sheet needs the host in its constructor, so the link back can only be set afterwards.
    // Without it the host's SaveSelectedFlow returns 1 and saves nothing.
    host.sheet = &sheet;
    tbxui::ControlSet& traffic = sheet.Traffic().controls();
    traffic.userSelect(IDC_TR_IP_PROTOCOLS, traffic.findExact(IDC_TR_IP_PROTOCOLS, "UDP"));
    TypeInto(traffic, IDC_TR_FRAME_LENGTH, "128"); // room for the tag
    ASSERT_EQ(sheet.SaveFlow(flow), 1);            // the Traffic page makes it a UDP flow
    ASSERT_EQ(flow.GetFlowType(), kFlowUdp);
    // Makes the page active before handing out its controls. The return type is spelled out
    // because a plain lambda would return a copy of the control set, and typing into that would
    // not reach the page.
    const auto page = [&sheet](PageKind kind) -> tbxui::ControlSet& {
        EXPECT_TRUE(sheet.setActivePage(sheet.PageIndex(kind)));
        return sheet.GetPage(kind)->controls();
    };
    tbxui::ControlSet& ethernet = page(PageKind::Ethernet);
    TypeInto(ethernet, IDC_ETH_SRC_MAC, "02-00-00-00-00-0A");
    TypeInto(ethernet, IDC_ETH_DST_MAC, "02-00-00-00-00-0B");
    TypeInto(page(PageKind::Ip), IDC_IP_HEX, "b8");
    tbxui::ControlSet& vlan = page(PageKind::Vlan);
    vlan.userSelect(IDC_VLAN_TX, vlan.findExact(IDC_VLAN_TX, "20"));
    // Choosing the VLAN changes the flow's type at once, without waiting for a save.
    ASSERT_EQ(flow.GetFlowType(), kFlowVlanUdp);
    vlan.userSelect(IDC_VLAN_PRIORITY, 5);
    tbxui::ControlSet& udp = page(PageKind::Udp);
    TypeInto(udp, IDC_PORT_SRC, "5004");
    TypeInto(udp, IDC_PORT_DST, "5006");
    ASSERT_EQ(sheet.SaveFlow(flow), 1);

    const auto emulator = Connect(ChassisText(kDeviceLine));
    int32_t failed = 0;
    Object().PrepareForRun(kFrameLossTest, &failed);
    ASSERT_EQ(failed, 0);
    Object().Run(kFrameLossTest);
    // The streamed text is evaluated only when the check fails, that is when there is a box, so
    // front() isn't called on an empty list.
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    const auto streams =
        emulator->Emulator().Tbx50().StreamTraffic().Streams(chassis_sim::PortAddress{0, 0, 2});
    ASSERT_EQ(streams.size(), 1u);
    const chassis_sim::StreamFrameFields& frame = streams[0].frame;
    EXPECT_EQ(frame.source_mac, 0x02000000000Au);
    EXPECT_EQ(frame.destination_mac, 0x02000000000Bu);
    EXPECT_EQ(frame.type_of_service, 0xB8);
    EXPECT_TRUE(frame.vlan_tagged);
    // The priority stands in the top three bits of the tag: 5 << 13 is 0xA000, and VLAN 20 adds
    // 0x14.
    EXPECT_EQ(frame.vlan_tag, 0xA014); // priority 5, VLAN 20
    EXPECT_EQ(frame.source_port, 5004);
    EXPECT_EQ(frame.destination_port, 5006);
}

// Ports 0 and 1 of the Delta-400A in slot 2, which carries MPLS flows, wired back to back.
class MplsFlowRun : public HeaderPagesRun {
protected:
    static constexpr int32_t kDelta400A = 47;
    static constexpr int32_t kSlot = 2;
    static constexpr int32_t kSpeedGigabit = 64;

    // Replaces the flows, groups and ports of the base setup. Flows name ports by index and groups
    // name flows by index, so everything that refers to the old ports is cleared along with them.
    void SetUp() override {
        HeaderPagesRun::SetUp();
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Groups().clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().state.clear();
        // The host's port list is emptied together with the setup's, because the loop pairs the
        // last entry of each after every added port.
        vantas_.clear();
        for (int32_t p = 0; p < 2; ++p) {
            AddEthernetPort(p == 0 ? "D400-0" : "D400-1", p, uint8_t(p + 1));
            // Slot and card model are kept both in the host's port and in the snap-in's port data,
            // and the two must agree. The slot is also part of the address the test asks the
            // emulator for.
            vantas_.back()->nSlot = kSlot;
            vantas_.back()->nCardModel = kDelta400A;
            wickmere::CPortData& port = *Object().GetSetup().Ports().entries.back();
            port.SetCardType(kDelta400A);
            port.engine.slot = kSlot;
            port.engine.speed = kSpeedGigabit;
        }
        // The flow is added before the group, which refers to it by index 0.
        AddFlow("F1", 0, 1);
        AddGroup("Up", 0);
        BindHost(Object(), host_, hostPorts_);
    }
};

TEST_F(MplsFlowRun, TheMplsPagesLabelsReachTheStreamTopFirst) {
    wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.front();
    SheetHost host;
    host.selected = &flow;
    CFlowSheet sheet(host, Object().Context(), Object());
    host.sheet = &sheet;
    tbxui::ControlSet& traffic = sheet.Traffic().controls();
    traffic.userSelect(IDC_TR_IP_PROTOCOLS, traffic.findExact(IDC_TR_IP_PROTOCOLS, "UDP"));
    // Choosing the protocol comes first, and the box must be enabled before the click for the
    // click to count as a user's choice.
    ASSERT_TRUE(traffic.isEnabled(IDC_TR_MPLS));
    traffic.userClick(IDC_TR_MPLS);
    traffic.userFocus(IDC_TR_FRAME_LENGTH);
    traffic.userType(IDC_TR_FRAME_LENGTH, "128");
    traffic.userFocusAway();
    // This save turns the flow into an MPLS flow, which is what the label page opened next works
    // on.
    ASSERT_EQ(sheet.SaveFlow(flow), 1);
    ASSERT_TRUE(flow.IsMplsFlow()) << flow.GetFlowType();
    ASSERT_TRUE(sheet.setActivePage(sheet.PageIndex(PageKind::Mpls)));
    // The cast is to a reference, so a page of another class throws here and no null check is
    // needed.
    auto& page = dynamic_cast<CMPLS&>(*sheet.GetPage(PageKind::Mpls));
    page.controls().userSelect(IDC_MPLS_COUNT, 1); // two labels
    CMPLSGrid& grid = page.Grid();
    // Edits one cell from start to end, so no editor is left open when the next cell becomes
    // current. A failed ASSERT leaves only the lambda: the test is marked as failed but goes on
    // with the next cell.
    const auto type = [&grid](int32_t r, int32_t c, const char* text) {
        grid.setCurrentCell(r, c);
        ASSERT_TRUE(grid.startEdit());
        grid.editorTyped(text);
        grid.endEdit();
    };
    // Grid rows run from the bottom label up, while the stream lists labels from the top, so the
    // expected order is the reverse of the typing order.
    type(1, CMPLSGrid::kColLabel, "200"); // bottom
    type(2, CMPLSGrid::kColLabel, "100"); // top
    type(1, CMPLSGrid::kColExp, "3");
    type(2, CMPLSGrid::kColExp, "3");
    ASSERT_EQ(sheet.SaveFlow(flow), 1);
    ASSERT_EQ(flow.labelCount, 2);

    const auto emulator = Connect(ChassisText(kDeviceLine));
    int32_t failed = 0;
    Object().PrepareForRun(kFrameLossTest, &failed);
    ASSERT_EQ(failed, 0);
    Object().Run(kFrameLossTest);
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    const auto streams =
        emulator->Emulator().Tbx50().StreamTraffic().Streams(chassis_sim::PortAddress{0, kSlot, 0});
    ASSERT_EQ(streams.size(), 1u);
    // Builds a label stack entry: the label from bit 12, the experimental bits from bit 9, the
    // bottom-of-stack bit at 8 and a TTL of 64. Label 100 with 3 and no bottom bit gives 0x64640,
    // and label 200 at the bottom gives 0xC8740.
    const auto label = [](uint32_t value, uint32_t exp, uint32_t bottom) {
        return value << 12 | exp << 9 | bottom << 8 | 64;
    };
    EXPECT_EQ(streams[0].frame.labels, (std::vector<uint32_t>{label(100, 3, 0), label(200, 3, 1)}));
}

} // namespace
} // namespace wickmere_test
