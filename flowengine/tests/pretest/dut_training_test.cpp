// The training of the device under test: the trainers the factory makes, which ports take part,
// the learning records the flows fill, and a whole run through a learning switch that drops
// frames to stations it has not seen, so the test's traffic passes only after training.
#include "two_port_run_fixture.h"

#include "port_test_support.h"

#include "model/learning_parameters.h"
#include "ports/port_set.h"
#include "pretest/dut_training.h"
#include "pretest/ip_trainer.h"
#include "testcore/pretest_protocols.h"
#include "traffic.h"

#include <gtest/gtest.h>

namespace {

using namespace RillwayApi;

// The kit's two ports, both facing a layer-2 switch, on the emulated learning switch.
class DutTrainingTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        chassisFile = LEARNING_SWITCH_CHASSIS;
        SetUpWith(&run_test::EngineRunTest::Create);
        dutType = kFlowDutLayer2Switch;
        std::snprintf(setup->TestName, sizeof setup->TestName, "Training");
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        setup->Duration = 2000;
        setup->TrainingCount = 3;
        setup->TrainingRate = 100;
    }
    uint64_t Counter(int32_t port, chassis_sim::CounterIndex which) {
        return emulator->Traffic().Counters({0, 0, port})[which];
    }
    void ExpectNoErrors() {
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
};

// Each test starts a new emulator, so the switch has learned nothing before the run.
TEST_F(DutTrainingTest, AfterTrainingTheTrafficPassesWithoutLoss) {
    setup->TrainingMethod = 2;
    Configure();
    PortSet::Instance().SetNeighborDiscoveryPending(true);
    ASSERT_EQ(FlowRunTest(), 1);
    ExpectNoErrors();
    const uint64_t sent = Counter(0, chassis_sim::kTx);
    ASSERT_GT(sent, 0U);
    EXPECT_EQ(Counter(1, chassis_sim::kRx), sent);
    EXPECT_FALSE(PortSet::Instance().NeighborDiscoveryPending()) << "no IPv6 flow was trained";
}

TEST_F(DutTrainingTest, WithoutTrainingTheSwitchDropsTheTraffic) {
    setup->TrainingMethod = kNoTrainingMethod;
    Configure();
    ASSERT_EQ(FlowRunTest(), 1);
    ExpectNoErrors();
    EXPECT_GT(Counter(0, chassis_sim::kTx), 0U);
    EXPECT_EQ(Counter(1, chassis_sim::kRx), 0U);
}

// A stop while the ports send their learning frames: the run ends stopped and no port goes on
// sending (the training count keeps them busy far longer than the run lasts).
TEST_F(DutTrainingTest, AStopDuringTheTrainingWaitStopsTheLearningPorts) {
    setup->TrainingMethod = 2;
    setup->TrainingCount = 1000000;
    Configure();
    bool stoppedWhileSending = false;
    time.onSleep = [&](uint32_t ms) {
        emulatorClock.AdvanceMs(ms);
        if (!stoppedWhileSending && emulator->Traffic().IsRunning({0, 0, 0})) {
            stoppedWhileSending = true;
            EXPECT_EQ(FlowStopTest(), 1);
        }
    };
    EXPECT_EQ(FlowRunTest(), -1);
    ASSERT_TRUE(stoppedWhileSending);
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, 0, 0}));
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, 0, 1}));
}

// The learning records: P2 (receiving) speaks for the flow's destination towards its source,
// P1 (sending) for its source towards its destination; ports of another DUT type stay out; the
// ports send for as long as their frames take at the training rate.
TEST_F(DutTrainingTest, EachPortGetsTheRecordsOfItsFlowsSeenFromItsSide) {
    setup->TrainingMethod = 2;
    Configure();
    ASSERT_EQ(FlowSetupPort(), 1); // validation binds the flows to their ports
    const auto& created = PortSet::Instance().Ports();
    ASSERT_EQ(created.size(), 2U);
    CIPTrainer& layer2 = *CreateTrainerByDutType(kFlowDutLayer2Switch);
    const std::vector<RxFlowRecord> sending = layer2.CollectRecords(*created[0]);
    const std::vector<RxFlowRecord> receiving = layer2.CollectRecords(*created[1]);
    ASSERT_EQ(sending.size(), 1U);
    ASSERT_EQ(receiving.size(), 1U);
    using Bytes = std::vector<uint8_t>;
    const Bytes source = {ip_flow_test::kSourceMac, ip_flow_test::kSourceMac + 6};
    const Bytes destination = {ip_flow_test::kDestinationMac, ip_flow_test::kDestinationMac + 6};
    EXPECT_EQ(sending[0].ownMac, source);
    EXPECT_EQ(sending[0].peerMac, destination);
    EXPECT_EQ(receiving[0].ownMac, destination);
    EXPECT_EQ(receiving[0].peerMac, source);
    EXPECT_EQ(receiving[0].ownIp, (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(receiving[0].ownIp.size(), 4U) << "never resized by the flow";
    EXPECT_EQ(receiving[0].vlanId, kFlowNoVlanId);
    EXPECT_TRUE(layer2.TakesPart(*created[0]));
    EXPECT_FALSE(CreateTrainerByDutType(kFlowDutLayer3Device)->TakesPart(*created[0]));
    // Only the layer-2 trainer sends: 3 rounds of one frame at 100 frames a second, and the
    // ports go on sending for the elongation setting's 2 s.
    const uint64_t before = time.NowMs();
    ApiReadyFlag().store(kApiBusy); // as inside an export
    EXPECT_EQ(RunDutTraining(), 1);
    ApiReadyFlag().store(kApiIdle);
    EXPECT_EQ(time.NowMs() - before, 30U + FlowOptions().L2TrainingTxDurationElongation);
}

class TrainerTest : public core_test::EngineCoreTest {};

class DutPort : public port_test::TestPort {
public:
    DutPort(int32_t dutType, bool ethernet, bool learning) : ethernet_(ethernet) {
        mDutType = dutType;
        if (learning) {
            SetLearning();
        }
    }
    bool IsEthernetPort() override { return ethernet_; }

private:
    bool ethernet_;
};

// Ethernet ports of the trainer's DUT type take part, and those of any type with the learning
// flag; other ports never.
TEST_F(TrainerTest, WhichPortsTakePart) {
    struct Case {
        int32_t dutType;
        bool ethernet;
        bool learning;
        bool layer2;
        bool layer3;
    };
    const Case cases[] = {
        {kFlowDutLayer2Switch, true, false, true, false},
        {kFlowDutLayer3Device, true, false, false, true},
        {0, true, false, false, false},
        {0, true, true, true, true},
        {kFlowDutLayer2Switch, false, true, false, false},
    };
    for (const Case& c : cases) {
        DutPort port(c.dutType, c.ethernet, c.learning);
        EXPECT_EQ(CreateTrainerByDutType(kFlowDutLayer2Switch)->TakesPart(port), c.layer2)
            << c.dutType << c.ethernet << c.learning;
        EXPECT_EQ(CreateTrainerByDutType(kFlowDutLayer3Device)->TakesPart(port), c.layer3)
            << c.dutType << c.ethernet << c.learning;
    }
}

TEST_F(TrainerTest, OneTrainerPerDutTypeAndATrainerOfAnotherTypeRefusesToRun) {
    CIPTrainer* layer2 = CreateTrainerByDutType(kFlowDutLayer2Switch);
    CIPTrainer* layer3 = CreateTrainerByDutType(kFlowDutLayer3Device);
    ASSERT_NE(dynamic_cast<CL2SwitchTrainer*>(layer2), nullptr);
    ASSERT_NE(dynamic_cast<CL3SwitchTrainer*>(layer3), nullptr);
    EXPECT_EQ(layer2->DutType(), kFlowDutLayer2Switch);
    EXPECT_EQ(layer3->DutType(), kFlowDutLayer3Device);
    EXPECT_EQ(CreateTrainerByDutType(kFlowDutLayer2Switch), layer2);
    EXPECT_TRUE(errors.empty());
    CIPTrainer other(4);
    other.Run();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "DUT type is not currently supported");
    EXPECT_EQ(errors[0].code, -508);
}

} // namespace
