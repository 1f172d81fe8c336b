// The voice edition's RTP page: default ids from the transmit port's register, the warning for
// an id another voice flow of the port uses, and a page that leaves other flows alone.
#include "flow_editor/rtp_page.h"

#include "protocol_page_fixture.h"

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kVoiceCard = 40;

class RtpPage : public wickmere_test::ProtocolPageTest {
protected:
    void SetUp() override {
        ProtocolPageTest::SetUp();
        VoiceEdition();
        Port(kVoiceCard, 2); // port 2 of its card
        Port(kVoiceCard, 3);
    }
    CFlowData& VoiceFlow() {
        CFlowData& flow = Flow(kFlowRtp);
        flow.SetIpProtocol(17);
        return flow;
    }
    void Show(CFlowData& flow) {
        if (sheet_ == nullptr) {
            Open(flow, PageKind::Rtp);
        } else {
            host_.selected = &flow;
            sheet_->FollowSelection();
        }
    }
};

TEST_F(RtpPage, VoiceFlowsOfAPortGetIdsOfTheirOwn) {
    CFlowData& first = VoiceFlow();
    CFlowData& second = VoiceFlow();
    Show(first);
    EXPECT_EQ(C().text(IDC_RTP_SSRC), "131070");
    EXPECT_TRUE(C().isEnabled(IDC_RTP_SSRC));
    EXPECT_FALSE(C().isEnabled(IDC_RTP_G711A));
    Show(second);
    EXPECT_EQ(C().text(IDC_RTP_SSRC), "131071");
}

// Two voice flows on one port: the register holds both ids, so taking the other flow's id warns
// (a warning only: the id is kept).
TEST_F(RtpPage, ChoosingAnIdInUseOnThePortWarnsAndKeepsIt) {
    CFlowData& first = VoiceFlow();
    CFlowData& second = VoiceFlow();
    Show(second);
    Type(IDC_RTP_SSRC, "131070");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{CRtp::kDuplicate});
    EXPECT_EQ(*second.GetRtpHeader(), 131070);
    (void)first;

    Type(IDC_RTP_SSRC, "900");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(Notices().size(), 1U); // an id of its own: no warning
    EXPECT_EQ(*second.GetRtpHeader(), 900);
}

TEST_F(RtpPage, AUdpFlowShowsADisabledPageAndItsStoreChangesNothing) {
    VoiceFlow();
    CFlowData& udp = Flow(kFlowUdp);
    udp.SetIpProtocol(17);
    Show(udp);
    EXPECT_FALSE(C().isEnabled(IDC_RTP_SSRC));
    const FlowFlowRecord before = *udp.GetFlowRecord();
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(udp.GetFlowRecord()->protocol.ethernetIPv4.l4.ports.tail.rtpSsrc,
              before.protocol.ethernetIPv4.l4.ports.tail.rtpSsrc);
}

} // namespace
