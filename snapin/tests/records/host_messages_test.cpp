// The messages the records show through the host: the VC limit, a VLAN stack on a flow without
// VLAN, and the clear-channel question with its two answers.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/wan_port.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace {

class HostMessages : public wickmere_test::RecordsTest {
protected:
    // Object() is used after the base SetUp has run. The host starts with the reference that `new`
    // gives it, which adopt takes over without adding another.
    void SetUp() override {
        RecordsTest::SetUp();
        host_ =
            tbx::com::Ref<wickmere_test::RecordingHost>::adopt(new wickmere_test::RecordingHost);
        wickmere_test::BindHost(Object(), *host_, hostPorts_);
    }
    tbx::com::Ref<wickmere_test::RecordingHost> host_;
    ibenchkit::VantaPortArray hostPorts_;
};

TEST_F(HostMessages, TheVcLimitIsSaidOnce) {
    wickmere::CATMPort port("ATM", 0, 3, 0, 59);
    int32_t status = 0;
    // The loop ends exactly at the limit: all 8191 VCs are kept, so the message comes on reaching
    // the limit and not on a refused VC.
    for (int i = 1; i <= 8191; ++i) {
        auto vc = std::make_unique<wickmere::AtmVcRecord>();
        wickmere::CATMPort::InitVc(*vc);
        // Each VC gets its own VPI/VCI pair: 255 gives 1/255, 256 gives 2/0 and 8191 gives 32/255.
        vc->entry.vpi = uint16_t(i / 256 + 1);
        vc->entry.vci = uint16_t(i % 256);
        port.AddVc(vc, &status);
    }
    EXPECT_EQ(port.VcCount(), 8191u);
    EXPECT_EQ(status, 2);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].first, "Number of PVCs have reached maximum: 8191.");
    EXPECT_EQ(host_->boxes[0].second, 48);
}

TEST_F(HostMessages, VlanStackOnAFlowWithoutVlanWarnsWhenAsked) {
    wickmere::CFlowData flow("F", 1003, 0, 1);
    const wickmere::VlanTag tag{5, 0, 0, 0x8100};
    // The last argument decides whether the user is told; the same call with false stays silent.
    flow.SetVlanStack(&tag, 1, 0, false);
    EXPECT_TRUE(host_->boxes.empty());
    flow.SetVlanStack(&tag, 1, 0, true);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].first,
              "Since some flows are not VLAN enabled, non-VLAN stacked flows are created "
              "instead.");
}

TEST_F(HostMessages, ClearChannelAsksTheHost) {
    wickmere::CWANPort port("W1", 0, 6, 0, wickmere::kLambda630A);
    // The question counts 2 channels though one is added here, so the port already comes with one.
    port.lines[1]->AddChannel(std::make_unique<wickmere::CChannel>(port.lines[1].get()));
    // Cancel is tried first because it leaves all 28 lines in place for the second call, while an
    // accepted change cuts them to one.
    host_->answer = 2; // Cancel
    EXPECT_EQ(port.SetClearChannel(1), 0);
    EXPECT_EQ(port.lines.size(), 28u);
    ASSERT_EQ(host_->boxes.size(), 1u);
    EXPECT_EQ(host_->boxes[0].first, "2  Channels have been defined on port W1.\nChannel Ch1 will "
                                     "be kept.\nAll other channels will be removed.");
    host_->answer = 1;
    EXPECT_EQ(port.SetClearChannel(1), 1);
    EXPECT_EQ(port.lines.size(), 1u);
}

} // namespace
