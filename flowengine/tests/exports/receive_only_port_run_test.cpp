// A port that only receives, run through the exports on the emulated flow-test chassis: P1 and P2
// on the Gigaloft card in slot 2, wired through the slot's device, one IPv4 flow from P1 to P2.
// P2 has no flow to send, yet it is part of the run group that the run starts: it must send
// nothing, so that the device and P1 see only the test's own traffic.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"

namespace {

using namespace RillwayApi;

class ReceiveOnlyPortRun : public run_test::DeviceRunTest {
protected:
    void SetUp() override { StartFixedTimeRun("receive_only_port", record); }
    FlowSetupRecord record{};
};

TEST_F(ReceiveOnlyPortRun, SendsNothingAndTheSenderReceivesNothing) {
    RunOnTheGigaloftCard(record);
    const uint64_t sent = GigaloftCount(2, chassis_sim::kTx);
    EXPECT_GT(sent, 1000u);
    EXPECT_EQ(GigaloftCount(3, chassis_sim::kRx),
              sent); // the flow's frames, all through the device
    EXPECT_EQ(GigaloftCount(3, chassis_sim::kTx), 0u);
    EXPECT_EQ(GigaloftCount(2, chassis_sim::kRx), 0u);
}

} // namespace
