// A flow made an RTP voice flow on the Traffic page, run through the snap-in object's test run
// and the real flow engine against the emulated flow-test chassis: the Delta-110's stream is the
// page's voice frame.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "flow_sheet_host_double.h"
#include "ibenchkit/frame_loss_records.h"
#include "runner_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere::flow_editor;

constexpr int32_t kG711ALaw = 1;
// Four 40-byte G.711 frames a packet: the 160 bytes of voice the page's 218 bytes carry; the
// snap-in gives the port that count from its codec.
constexpr uint16_t kCodecFramesPerPacket = 4;
constexpr int16_t kFrameLossTest = 0;
constexpr uint32_t kVoiceFrameWithCrc = 218; // 1008 on a G.711 port
constexpr uint32_t kCrc = 4;

class VoiceFlowRun : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // The same set-up in the voice edition.
        Object().GetSetup().Flows().flows.clear();
        object_ = MakeObject("Parlan");
        vantas_.clear();
        AddEthernetPort("D110-2", 2, 1);
        AddEthernetPort("D110-3", 3, 2);
        AddFlow("F1", 0, 1);
        AddGroup("Up", 0);
        Object().GetSetup().Parameters().test.duration = 2;
        Object().GetSetup().Parameters().fastMode = 0;
        BindHost(Object(), host_, hostPorts_);
        for (auto& port : Object().GetSetup().Ports().entries) {
            port->engine.medium.ethernet.codecType = kG711ALaw;
        }
    }
    void TearDown() override {
        using ibenchkit::ResultKind;
        FreeRows<ibenchkit::FrameLossResult>(kFrameLossTest, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLossTest, ResultKind::StrayFrames);
        FreeRows<ibenchkit::PacketRateRecord>(kFrameLossTest, ResultKind::PacketRate);
        RunnerTest::TearDown();
    }
};

TEST_F(VoiceFlowRun, ARtpVoiceFlowOfThePageRunsAsTheDelta110sUdpStream) {
    ASSERT_TRUE(Object().VoiceEdition());
    wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.front();
    SheetHost host;
    host.selected = &flow;
    host.voice = true;
    CFlowSheet sheet(host, Object().Context(), Object());
    host.sheet = &sheet;
    tbxui::ControlSet& c = sheet.Traffic().controls();
    c.userSelect(IDC_TR_IP_PROTOCOLS, c.findExact(IDC_TR_IP_PROTOCOLS, "UDP"));
    c.userClick(IDC_TR_RTP_VOICE);
    ASSERT_EQ(flow.GetFlowType(), kFlowRtp);
    EXPECT_EQ(c.text(IDC_TR_FRAME_LENGTH), "218");
    ASSERT_EQ(sheet.SaveFlow(flow), 1);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, int16_t(kVoiceFrameWithCrc - kCrc));

    const auto emulator = Connect(ChassisText(kDeviceLine));
    int32_t failed = 0;
    Object().PrepareForRun(kFrameLossTest, &failed);
    ASSERT_EQ(failed, 0);
    Object().Run(kFrameLossTest);
    const auto streams =
        emulator->Emulator().Tbx50().StreamTraffic().Streams(chassis_sim::PortAddress{0, 0, 2});
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    ASSERT_EQ(streams.size(), 1u);
    const chassis_sim::StreamEntry& stream = streams[0];
    EXPECT_EQ(stream.frame.source_port, wickmere::kRtpPort);
    EXPECT_EQ(stream.frame.destination_port, wickmere::kRtpPort);
    EXPECT_EQ(stream.length, kVoiceFrameWithCrc - kCrc);
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->engine.medium.ethernet.codecFrames,
              kCodecFramesPerPacket);
}

} // namespace
} // namespace wickmere_test
