// The flow list's neighbour discovery for IPv6 flows: which flows probe, where the probes go,
// the chassis call frame around them on the manual clock, and the wait that follows.
#include "core_test_support.h"
#include "flow_test_support.h"
#include "model/learning_parameters.h"

namespace {

using namespace flow_test;

// An IPv6 flow: its header is the 116-byte IPv6 stream record.
class TestIPv6Flow : public TestIpFlow {
public:
    void* HeaderRecord() override { return &v6; }
    StreamIPv6 v6{};
};

class Ipv6Port : public NetworkPort {
public:
    using NetworkPort::mIpv6Enabled;
};

class NeighborDiscoveryTest : public FlowFixture {
protected:
    NeighborDiscoveryTest() {
        RillwayApi::InstallTimeSource(&time);
        ApiReadyFlag().store(kApiBusy); // as inside an export: chassis calls are made
        EngineLearningParameters().TrainingMethod = 1;
        for (Ipv6Port* port : {&v6Tx, &v6Rx}) {
            port->mIpv6Enabled = true;
            port->mDutType = kFlowDutLayer3Device;
            port->ethernet = false; // no probe transmission: the writes alone
        }
        v6Rx.SetPlace(1, 2, 3);
        v6Rx.mName = "Rx6";
    }
    ~NeighborDiscoveryTest() override {
        EngineLearningParameters().TrainingMethod = 0;
        ApiReadyFlag().store(kApiIdle);
        RillwayApi::InstallTimeSource(nullptr);
    }

    void AddIPv6Flow(bool withRx) {
        records.push_back(std::make_unique<FlowFlowRecord>(MakeIpRecord("V6", Ip(10, 0, 0, 9))));
        records.back()->secondVariableOn = 1; // the IPv6 byte
        auto flow = std::make_unique<TestIPv6Flow>();
        flow->Configure(records.back().get());
        flow->SetTxPort(&v6Tx);
        if (withRx) {
            flow->AddRxPort(&v6Rx);
        }
        FlowList::Instance().Add(std::move(flow));
    }

    core_test::ManualTimeSource time;
    Ipv6Port v6Tx;
    Ipv6Port v6Rx;
    std::vector<std::unique_ptr<FlowFlowRecord>> records;
};

TEST_F(NeighborDiscoveryTest, NothingIsProbedWithoutTheTrainingMethodOrAQualifyingFlow) {
    AddIPv6Flow(true);
    EngineLearningParameters().TrainingMethod = 2;
    FlowList::Instance().RunNeighborDiscovery();
    EXPECT_TRUE(time.sleeps.empty());

    FlowList::Instance().Clear();
    EngineLearningParameters().TrainingMethod = 1;
    AddIPv6Flow(false); // no receiving port: skipped, not an out-of-range failure
    FlowList::Instance().RunNeighborDiscovery();
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_TRUE(errors.Texts().empty());
}

TEST_F(NeighborDiscoveryTest, AProbeWriteFollowsTheChassisRetryRule) {
    v6Rx.mMaxTxStreams = 0;
    AddIPv6Flow(true);
    errors.AnswerNext({flowkit::ErrorRecorder::kIgnore, flowkit::ErrorRecorder::kRetry});
    FlowList::Instance().RunNeighborDiscovery();
    ASSERT_GE(errors.Errors().size(), 3U);
    EXPECT_EQ(errors.Errors()[0].text, "Exceeds the max streams allowed on the port (1:2:3");
    EXPECT_EQ(errors.Errors()[0].severity, 2);
    const std::string call = "Function Name: HTSetStructure(L3_MOD_IPV6_STREAM, index, 0, 0, "
                             "&blueprint, sizeof(StreamIPv6), rxport->Hub(), rxport->Slot(), "
                             "rxport->Port()), \n Error: ";
    EXPECT_EQ(errors.Errors()[1].text.substr(0, call.size()), call);
    EXPECT_EQ(errors.Errors()[1].code, -500);
    EXPECT_EQ(errors.Errors()[2].text, errors.Errors()[1].text) << "retry: three more tries";
    const std::vector<uint32_t> retries = {200, 200, 200, 200};
    ASSERT_GE(time.sleeps.size(), 5U);
    EXPECT_EQ(std::vector<uint32_t>(time.sleeps.begin(), time.sleeps.begin() + 4), retries);
    EXPECT_NE(std::find(time.sleeps.begin(), time.sleeps.end(), 3000U), time.sleeps.end())
        << "the discovery wait";
}

} // namespace
