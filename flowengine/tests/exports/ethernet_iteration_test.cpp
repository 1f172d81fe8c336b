// One iteration end to end on the emulated flow-test chassis: the ports define their flows'
// streams, set up a 50 % iteration of 10 s, run and wait on the injected clock; the receivers
// count per stream what the set-up computed, or what a limiting device under test lets through.
#include "ethernet_test_support.h"
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "flowengine/flow_exports.h"
#include "ports/ethernet_port.h"
#include "stream_traffic.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using ethernet_test::TestFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;
constexpr uint32_t kGigaloftSlot = 2;
constexpr uint32_t kIterationMs = 10000;
constexpr double kDutCapacity = 100000.0; // frames a second, flowtest.chassis

// A flow that defines its streams on its port as the flow classes do: typed IP streams on the
// Delta-110, the stream configuration object on the Gigaloft cards.
class ChassisFlow : public TestFlow {
public:
    explicit ChassisFlow(CEthernetPort& port) : port_(port) {}

    void DefineStreams(uint32_t first) override {
        StreamIP stream{};
        stream.ucActive = 1;
        stream.ucProtocolType = STREAM_PROTOCOL_IP;
        stream.uiFrameLength = static_cast<uint16_t>(length); // without the CRC
        // The first stream of the port is defined, every later one modified in after it.
        for (uint32_t index = first; index < first + StreamCount(); ++index) {
            ASSERT_GE(HTSetStructure(index == 1 ? L3_DEFINE_IP_STREAM : L3_MOD_IP_STREAM,
                                     static_cast<int32_t>(index), 0, 0, &stream, sizeof stream,
                                     static_cast<int32_t>(port_.Hub()),
                                     static_cast<int32_t>(port_.Slot()),
                                     static_cast<int32_t>(port_.Port())),
                      0);
        }
    }
    void DefineStreamObjects(uint32_t first) override {
        const uint32_t handle = port_.StreamObject();
        const auto count = static_cast<uint16_t>(StreamCount());
        BKStreamRequest create{};
        create.ulHandle = handle;
        create.uiCount = count;
        ASSERT_GE(BKCreateStream(&create), 0);
        BKProtocolHeaderRequest header{};
        header.ulHandle = handle;
        header.uiStreamIndex = static_cast<uint16_t>(first);
        header.uiCount = count;
        header.uiHeaderKind = BK_HEADER_ETHERNET;
        std::vector<BKEthernetHeader> ethernet(count);
        ASSERT_GE(BKCreateProtocolHeader(
                      &header, ethernet.data(),
                      static_cast<int32_t>(ethernet.size() * sizeof(BKEthernetHeader))),
                  0);
        header.uiHeaderKind = BK_HEADER_IPV4;
        std::vector<BKIPv4Header> ipv4(count);
        ASSERT_GE(BKCreateProtocolHeader(&header, ipv4.data(),
                                         static_cast<int32_t>(ipv4.size() * sizeof(BKIPv4Header))),
                  0);
        BKTxConfigRequest request{};
        request.ulHandle = handle;
        request.uiStreamIndex = static_cast<uint16_t>(first);
        request.uiCount = count;
        BKTxConfig config{};
        config.ulFrameLength = length; // without the CRC
        ASSERT_GE(BKUpdateTxConfig(&request, &config, sizeof config), 0);
    }

private:
    CEthernetPort& port_;
};

class EthernetIterationTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ApiReadyFlag().store(kApiBusy);
        test = std::make_unique<ethernet_test::OptionsTest>();
        test->mDuration = kIterationMs;
    }
    void TearDown() override {
        test.reset();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        PortEmulatorTest::TearDown();
    }
    CEthernetPort* AddPort(const char* name, uint32_t slot, uint32_t port, int32_t speed) {
        records.push_back(std::make_unique<FlowPortRecord>(PortRecord(name, slot, port)));
        records.back()->speed = speed;
        ApiReadyFlag().store(kApiIdle);
        EXPECT_EQ(FlowAddPort(records.back().get()), 1) << name;
        ApiReadyFlag().store(kApiBusy);
        return dynamic_cast<CEthernetPort*>(FindPortByName(name));
    }
    // Flows of 1, 5 and 1 streams on the port, defined on its card.
    std::vector<ChassisFlow*> DefineFlows(CEthernetPort& port) {
        std::vector<ChassisFlow*> added;
        for (const uint32_t variable : {0U, 4U, 0U}) {
            flows.push_back(std::make_unique<ChassisFlow>(port));
            flows.back()->Streams(variable);
            port.AddTxFlow(flows.back().get());
            added.push_back(flows.back().get());
        }
        port.CheckTxStreamCount();
        port.DefineStreams();
        return added;
    }
    // Sets up the iteration at 50 %, puts the port in multi-burst mode as the iteration's group
    // set-up does, runs it and waits past its end.
    void RunIteration(CEthernetPort& port) {
        port.SetLoad(50.0);
        port.SetupTransmit(0);
        ASSERT_GE(HTTransmitMode(MULTI_BURST_MODE, static_cast<int32_t>(port.Hub()),
                                 static_cast<int32_t>(port.Slot()),
                                 static_cast<int32_t>(port.Port())),
                  0);
        ASSERT_GE(HTRun(HTRUN, static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                        static_cast<int32_t>(port.Port())),
                  0);
        emulatorClock.AdvanceMs(kIterationMs + 2000);
    }
    std::vector<uint64_t> ReceivedPerStream(uint32_t slot, uint32_t port) {
        std::vector<uint64_t> counts;
        for (const auto& [id, frames] : emulator->Tbx50().StreamTraffic().ReceivedPerStream(
                 {0, static_cast<int32_t>(slot), static_cast<int32_t>(port)})) {
            counts.push_back(frames);
        }
        return counts;
    }

    std::unique_ptr<ethernet_test::OptionsTest> test;
    std::vector<std::unique_ptr<FlowPortRecord>> records;
    std::vector<std::unique_ptr<ChassisFlow>> flows;
};

TEST_F(EthernetIterationTest, ReceiversCountTheFramesTheSetUpComputedBackToBack) {
    CEthernetPort* sender = AddPort("S1", kDelta110Slot, 0, 8);
    ASSERT_NE(sender, nullptr);
    const std::vector<ChassisFlow*> sent = DefineFlows(*sender);
    RunIteration(*sender);
    // 50 % of 100 Mb/s over 7 streams of 60-byte frames: 74404 frames a second in all.
    const double perStream = sent[0]->PacketsPerStream();
    EXPECT_EQ(perStream, std::floor(10.0 * 50e6 / (7 * 672.0)));
    const std::vector<uint64_t> received = ReceivedPerStream(kDelta110Slot, 1);
    ASSERT_EQ(received.size(), 7U);
    for (const uint64_t frames : received) {
        EXPECT_EQ(static_cast<double>(frames), perStream);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetIterationTest, ALimitingDeviceUnderTestPassesItsCapacity) {
    CEthernetPort* sender = AddPort("G1", kGigaloftSlot, 2, 64);
    ASSERT_NE(sender, nullptr);
    DefineFlows(*sender);
    RunIteration(*sender);
    const std::vector<uint64_t> received = ReceivedPerStream(kGigaloftSlot, 3);
    ASSERT_EQ(received.size(), 7U);
    const double total = std::accumulate(received.begin(), received.end(), 0.0);
    EXPECT_NEAR(total, kDutCapacity * kIterationMs / 1000.0, kDutCapacity * 10 * 0.001);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
