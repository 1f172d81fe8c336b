// Stream definition of an Ethernet port on a Kappa-430 card of the emulated TBX-40 flow-test
// chassis: the flows define typed streams from their first index, and the card takes the stream
// extensions of cyclic flows.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/api_flag.h"
#include "flowengine/flow_exports.h"
#include "ports/port_base.h"
#include "test_paths.h"
#include "testcore/flow_registry.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ethernet_test::TestFlow;
using namespace RillwayApi;

constexpr int32_t kKappa430 = 23;

class KappaStreamsTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(ReadFile(FLOWTEST40_CHASSIS), error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        ClearPortFamilyFlags();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
    }
    void TearDown() override {
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        ClearPortFamilyFlags();
        EngineCoreTest::TearDown();
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

TEST_F(KappaStreamsTest, FlowsDefineTypedStreamsFromTheirFirstIndex) {
    FlowPortRecord record{};
    record.portType = kFlowPortEthernet;
    std::snprintf(record.portName, sizeof record.portName, "K1");
    record.burstSize = 1;
    ASSERT_EQ(FlowAddPort(&record), 1);
    ApiReadyFlag().store(kApiBusy);
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("K1"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->CardType(), kKappa430);
    EXPECT_EQ(port->MaxTxStreams(), 999U);

    std::vector<std::unique_ptr<TestFlow>> flows;
    for (const auto& [variable, dense] : {std::pair{0U, false}, {4U, false}, {9U, true}}) {
        flows.push_back(std::make_unique<TestFlow>());
        flows.back()->Streams(variable, dense);
        port->AddTxFlow(flows.back().get());
    }
    port->CheckTxStreamCount();
    EXPECT_EQ(port->TxStreamCount(), 7U);
    port->DefineStreams();
    EXPECT_EQ(flows[0]->calls, std::vector<std::string>{"classic 1"});
    EXPECT_EQ(flows[1]->calls, std::vector<std::string>{"classic 2"});
    EXPECT_EQ(flows[2]->calls, std::vector<std::string>{"classic 7"});
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // The card's streams as the flows would define them; the cyclic flow's extension goes to
    // its five streams, which the card takes.
    std::vector<StreamIP> streams(7);
    for (StreamIP& stream : streams) {
        stream.ucActive = 1;
        stream.ucProtocolType = STREAM_PROTOCOL_IP;
        stream.uiFrameLength = 64;
    }
    ASSERT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                             static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0, 0, 0),
              0);
    flows[1]->extensionFrameRate = 5000;
    port->DefineStreams();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
