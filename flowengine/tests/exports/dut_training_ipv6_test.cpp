// The neighbour-discovery mark of the device training: set when a layer-3 port was trained with
// IPv6 frames, whose addresses a router learns only through neighbour discovery; the records of
// an IPv6 flow carry 16-byte addresses.
#include "ipv6_flow_fixture.h"

#include "model/learning_parameters.h"
#include "ports/port_set.h"
#include "pretest/dut_training.h"
#include "pretest/ip_trainer.h"
#include "testcore/object_factories.h"
#include "testcore/pretest_protocols.h"

namespace {

using namespace RillwayApi;
using namespace ipv6_flow_test;

class Ipv6TrainingTest : public IPv6FlowTest {
protected:
    // A port on the layer-3 device under test of the network.
    void AddRoutedPort(const char* name, uint32_t port, uint64_t net) {
        Ipv6Network& network = networks.emplace_back(net, std::vector<uint16_t>{});
        FlowPortRecord record = PortRecord(name, 0, port);
        record.ipv6Enable = 1;
        record.ipv6Networks = &network.entry;
        record.ipv6NetworkCount = 1;
        record.dutType = kFlowDutLayer3Device;
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
    }
};

TEST_F(Ipv6TrainingTest, AnIpv6FlowThroughARouterLeavesNeighbourDiscoveryPending) {
    ApiReadyFlag().store(kApiIdle);
    AddRoutedPort("R1", 0, kSourceNet);
    AddRoutedPort("R2", 1, kDestinationNet);
    ApiReadyFlag().store(kApiBusy);
    IPv6FlowRecord source("R1", "R2", {});
    ASSERT_NE(AddFlow(source), nullptr);
    FlowLearningParameters& learning = EngineLearningParameters();
    learning = FlowLearningParameters{};
    learning.TrainingMethod = 2;
    learning.TrainingRate = 100;
    learning.TrainingCount = 1;
    PortSet::Instance().SetNeighborDiscoveryPending(false);
    EXPECT_EQ(RunDutTraining(), 1);
    EXPECT_TRUE(ErrorTexts().empty()) << ErrorTexts().front();
    EXPECT_TRUE(PortSet::Instance().NeighborDiscoveryPending());
    // The records the router's ports sent: 16-byte addresses, the flow's own from its side.
    const std::vector<RxFlowRecord> sent =
        CreateTrainerByDutType(kFlowDutLayer3Device)->CollectRecords(*FindPortByName("R1"));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].ownIp, (std::vector<uint8_t>(source.source.begin(), source.source.end())));
    learning = FlowLearningParameters{};
    PortSet::Instance().SetNeighborDiscoveryPending(false);
}

} // namespace
