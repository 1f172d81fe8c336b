// A port that only receives, run through the exports on the emulated flow-test chassis: P1 and P2
// on the Gigaloft card in slot 2, wired through the slot's device, one IPv4 flow from P1 to P2.
// P2 has no flow to send, yet it is part of the run group that the run starts: it must send
// nothing, so that the device and P1 see only the test's own traffic.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"

namespace {

using namespace RillwayApi;
using chassis_sim::PortAddress;

class ReceiveOnlyPortRun : public run_test::DeviceRunTest {
protected:
    void SetUp() override {
        StartWithDeviceLine(kDeviceLine, "receive_only_port");
        FillCommon(record, run_test::kTestType);
        record.offeredLoad = 1; // a fixed-time run: the emulated ports really send
        record.reportStreamRecords = 0;
    }
    void Run() {
        FillPorts(2, kGigaloftSlot);
        for (auto& port : ports) {
            port.speed = kSpeed1Gb;
        }
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(FlowAddSetup(&record), 1);
        ASSERT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    uint64_t Count(uint32_t port, chassis_sim::CounterIndex counter) {
        const PortAddress address{0, static_cast<int32_t>(kGigaloftSlot),
                                  static_cast<int32_t>(port)};
        return emulator->Traffic().Counters(address)[counter];
    }

    FlowSetupRecord record{};
};

TEST_F(ReceiveOnlyPortRun, SendsNothingAndTheSenderReceivesNothing) {
    Run();
    const uint64_t sent = Count(2, chassis_sim::kTx);
    EXPECT_GT(sent, 1000u);
    EXPECT_EQ(Count(3, chassis_sim::kRx), sent); // the flow's frames, all through the device
    EXPECT_EQ(Count(3, chassis_sim::kTx), 0u);
    EXPECT_EQ(Count(2, chassis_sim::kRx), 0u);
}

} // namespace
