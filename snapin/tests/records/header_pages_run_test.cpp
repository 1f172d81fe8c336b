// Flows edited on the flow sheet's header pages, run through the snap-in object's test run and
// the real flow engine against the emulated flow-test chassis: the stream the emulator holds
// carries exactly what the pages stored.
#include "flow_editor/flow_sheet.h"
#include "flow_editor/port_pages.h"
#include "flow_editor/traffic_page.h"
#include "flows/flow_data.h"
#include "ibenchkit/frame_loss_records.h"
#include "ports/port_data.h"
#include "runner_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere::flow_editor;

constexpr int16_t kFrameLossTest = 0;

class OneFlow : public IFlowSheetHost {
public:
    wickmere::CFlowData* GetSelectedFlow() override { return flow; }
    bool IsVoiceEdition() const override { return false; }
    int32_t SaveSelectedFlow() override { return sheet->SaveFlow(*flow); }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    wickmere::CFlowData* flow = nullptr;
    CFlowSheet* sheet = nullptr;
};

class HeaderPagesRun : public RunnerTest {
protected:
    void TearDown() override {
        using ibenchkit::ResultKind;
        FreeRows<ibenchkit::FrameLossResult>(kFrameLossTest, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLossTest, ResultKind::StrayFrames);
        FreeRows<ibenchkit::PacketRateRecord>(kFrameLossTest, ResultKind::PacketRate);
        RunnerTest::TearDown();
    }
};

TEST_F(HeaderPagesRun, TheUdpPagesPortsReachTheStream) {
    wickmere::CFlowData& flow = *Object().m_flows.flows.front();
    OneFlow host;
    host.flow = &flow;
    CFlowSheet sheet(host, Object());
    host.sheet = &sheet;
    tbxui::ControlSet& traffic = sheet.Traffic().controls();
    traffic.userSelect(IDC_TR_IP_PROTOCOLS, traffic.findExact(IDC_TR_IP_PROTOCOLS, "UDP"));
    ASSERT_EQ(sheet.SaveFlow(flow), 1); // the Traffic page makes it a UDP flow
    ASSERT_EQ(flow.GetFlowType(), kFlowUdp);
    ASSERT_TRUE(sheet.setActivePage(sheet.PageIndex(PageKind::Udp)));
    tbxui::ControlSet& udp = sheet.GetPage(PageKind::Udp)->controls();
    udp.userFocus(IDC_PORT_SRC);
    udp.userType(IDC_PORT_SRC, "5004");
    udp.userFocus(IDC_PORT_DST);
    udp.userType(IDC_PORT_DST, "5006");
    ASSERT_EQ(sheet.SaveFlow(flow), 1);

    const auto emulator = Connect(ChassisText(kDeviceLine));
    int32_t failed = 0;
    Object().PrepareForRun(kFrameLossTest, &failed);
    ASSERT_EQ(failed, 0);
    Object().Run(kFrameLossTest);
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    const auto streams =
        emulator->Emulator().Tbx50().StreamTraffic().Streams(chassis_sim::PortAddress{0, 0, 2});
    ASSERT_EQ(streams.size(), 1u);
    const chassis_sim::StreamFrameFields& frame = streams[0].frame;
    EXPECT_EQ(frame.source_port, 5004);
    EXPECT_EQ(frame.destination_port, 5006);
}

} // namespace
} // namespace wickmere_test
