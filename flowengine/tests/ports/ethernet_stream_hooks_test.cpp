// Stream and address-resolution hooks of Ethernet ports, and the stream definition's choices that
// need no chassis: which definition each flow gets from which index, and when express mode
// applies.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "core/flow_settings.h"
#include "model/learning_parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ethernet_test::OptionsTest;
using ethernet_test::TestEthernetPort;
using namespace RillwayApi;

// Records the stream switching the hooks ask for instead of sending it.
class SwitchingPort : public TestEthernetPort {
public:
    using TestEthernetPort::TestEthernetPort;
    // Notes each call as state, first stream and count, so "on 8 4" means that four streams from
    // stream 8 were switched on. The returned 0 stands for success.
    int32_t SetStreamRangeState(bool enable, uint32_t first, uint32_t count) override {
        calls.push_back(std::string(enable ? "on " : "off ") + std::to_string(first) + " " +
                        std::to_string(count));
        return 0;
    }
    // Written differently from a range, so the tests can tell a switch of the whole port from one
    // of the resolution streams.
    void SetAllTxStreamsState(bool enable) override {
        calls.emplace_back(enable ? "all on" : "all off");
    }
    std::vector<std::string> calls;
};

// The learning parameters, the two wait times and the flow options are shared by the whole
// process. The fixture sets the first three before each test and puts parameters and options back
// to their defaults afterwards.
class EthernetStreamHooksTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        EngineLearningParameters() = FlowLearningParameters{};
        // At 100 requests a second one request takes 10 ms, the figure behind most of the expected
        // times below.
        EngineLearningParameters().TrainingRate = 100;
        // The estimate only raises this value, so a time left by an earlier test could hide a
        // smaller result.
        ResolutionWaitMaxMs() = 0;
        PendingArpExtraWaitMs() = 0;
    }
    void TearDown() override {
        EngineLearningParameters() = FlowLearningParameters{};
        // The express mode test switches an option on, which would otherwise reach later tests.
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
};

TEST_F(EthernetStreamHooksTest, ResolutionGapIsInTenthsOfMicrosecondsButOnDelta160Cards) {
    // Cards 38 and 32 take the gap of 100 as it is. The other two count in tenths of a
    // microsecond, so 100 becomes 1000.
    for (const auto& [card, gap] : {std::pair{42, 1000U}, {38, 100U}, {32, 100U}, {40, 1000U}}) {
        TestEthernetPort port(card, 64);
        EXPECT_EQ(port.ScaleArpGap(100), gap) << card;
    }
    // One second, 1000000 microseconds, divided by the training rate of 100.
    EXPECT_EQ(MicrosecondsPerResolutionRequest(), 10000U);
}

TEST_F(EthernetStreamHooksTest, ResolutionStreamsAreSwitchedOnlyWhenTheirStateChanges) {
    SwitchingPort port(42, 64);
    port.mDutType = kFlowDutLayer3Device;
    // Streams(6) makes a flow of seven streams, so the test streams are 1 to 7 and the four extra
    // streams start at 8.
    port.Tx().Streams(6);
    // Settles the number of test streams, from which the first resolution stream follows; it has
    // to run after the flow is added.
    port.CheckTxStreamCount();
    port.mExtraStreamCount = 4;
    port.EnableResolutionStreams(false);
    EXPECT_TRUE(port.calls.empty()) << "never switched on";
    port.EnableResolutionStreams(true);
    // The repetition leaves no second entry in the list below, because the port remembers that the
    // streams are on.
    port.EnableResolutionStreams(true);
    port.EnableTestStreams(false);
    // Still sends its own switch after "all off": stopping the test streams does not change the
    // remembered state of the resolution streams.
    port.EnableResolutionStreams(false);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"on 8 4", "all off", "off 8 4"}));

    port.calls.clear();
    port.ResetStreamCounters();
    // The resolution streams are off at this point, so switching them on would be a real change.
    // The empty list therefore comes from the training method and not from an unchanged state.
    EngineLearningParameters().TrainingMethod = 1;
    port.EnableResolutionStreams(true);
    port.EnableTestStreams(true);
    EXPECT_TRUE(port.calls.empty()) << "training method 1 keeps both idle";

    // Back to the method of the first part, so that the type of the device is what now keeps the
    // streams idle.
    EngineLearningParameters().TrainingMethod = 0;
    port.mDutType = kFlowDutLayer2Switch;
    port.EnableResolutionStreams(true);
    port.EnableTestStreams(true);
    EXPECT_TRUE(port.calls.empty()) << "only a device that routes";
}

TEST_F(EthernetStreamHooksTest, ResolutionTimeCountsRequestsAtTheTrainingRate) {
    OptionsTest test;
    struct Case {
        int32_t card;
        uint8_t learning;
        uint32_t trainingRate;
        uint32_t wait;
        uint32_t extraWait;
    };
    // At rate 100 a request takes 10 ms, so 600 streams need 6000 ms. With learning on, a
    // stream-object card takes half as much again: 15 * 600 = 9000 ms, and 5 * 600 = 3000 ms of
    // extra wait. At rate 2000 a request takes 500 microseconds, which is 0 in whole milliseconds,
    // so the wait is 0.
    const Case cases[] = {
        {42, 1, 100, (10 + 5) * 600, (10 - 5) * 600},
        {42, 0, 100, 10 * 600, 0},
        {40, 1, 100, 10 * 600, 0}, // not a stream-object card: no divisor
        {42, 0, 2000, 0, 0},       // less than a millisecond a request
    };
    for (const Case& c : cases) {
        ResolutionWaitMaxMs() = 0;
        PendingArpExtraWaitMs() = 0;
        test.mLearningFlag = c.learning;
        EngineLearningParameters().TrainingRate = c.trainingRate;
        TestEthernetPort port(c.card, 64);
        port.mCyclicArpStreams = 600;
        // Set but not asked for: the call below selects the first list alone, so these 50 streams
        // must not appear in the expected times.
        port.mSecondListCyclicArpStreams = 50;
        port.EstimateResolutionTime(true, false);
        EXPECT_EQ(ResolutionWaitMaxMs(), c.wait) << c.card << " " << int{c.learning};
        EXPECT_EQ(PendingArpExtraWaitMs(), c.extraWait) << c.card << " " << int{c.learning};
    }
    TestEthernetPort port(42, 64);
    port.mCyclicArpStreams = 20;
    port.mSecondListCyclicArpStreams = 30;
    EngineLearningParameters().TrainingRate = 100;
    test.mLearningFlag = 0;
    // Starts above zero but below the new estimate of (20 + 30) * 10 = 500 ms, so the value has to
    // be raised.
    ResolutionWaitMaxMs() = 400;
    port.EstimateResolutionTime(true, true);
    EXPECT_EQ(ResolutionWaitMaxMs(), 500U) << "both lists";
    // The second list alone would need 30 * 10 = 300 ms, which is less than the 500 already there
    // and must not lower it.
    port.EstimateResolutionTime(false, true);
    EXPECT_EQ(ResolutionWaitMaxMs(), 500U) << "only ever raised";
    EXPECT_TRUE(errors.empty());
}

// A negative rate (the caller's -1) is refused as 0 is, not taken as a huge rate.
TEST_F(EthernetStreamHooksTest, ATrainingRateOf0OrBelowIsRefusedInsteadOfDividedBy) {
    // As an unsigned number -1 is 4294967295, so a plain comparison with 0 would let it through.
    for (const uint32_t rate : {0U, static_cast<uint32_t>(-1)}) {
        SCOPED_TRACE(rate);
        errors.clear();
        ResolutionWaitMaxMs() = 0;
        EngineLearningParameters().TrainingRate = rate;
        TestEthernetPort port(42, 64);
        port.mCyclicArpStreams = 10;
        port.EstimateResolutionTime(true, true);
        EXPECT_EQ(MicrosecondsPerResolutionRequest(), 0U);
        // The estimate and the direct call together leave two errors with the same text, and
        // neither divides by the rate.
        ASSERT_EQ(errors.size(), 2U);
        for (const auto& e : errors) {
            EXPECT_EQ(e.text, "Training rate must be greater than 0");
            EXPECT_EQ(e.code, -501);
            EXPECT_EQ(e.severity, 1);
        }
        EXPECT_EQ(ResolutionWaitMaxMs(), 0U);
    }
}

TEST_F(EthernetStreamHooksTest, ReceiveStreamIdsAreUniqueInTheFormTheCardReportsThem) {
    OptionsTest test;
    TestEthernetPort port(40, 8);
    ethernet_test::TestFlow first;
    ethernet_test::TestFlow second;
    // The port converts the id before comparing, and both 0x00010005 and 0x00010105 become 0x105
    // on this card. The second flow is therefore refused with one and accepted with 0x00020005,
    // which stays distinct.
    EXPECT_TRUE(port.RegisterReceiveStreamId(0x00010005, &first));
    EXPECT_FALSE(port.RegisterReceiveStreamId(0x00010105, &second)) << "converts to 0x105 too";
    EXPECT_TRUE(port.RegisterReceiveStreamId(0x00020005, &second));

    uint32_t id = 42U << 16 | 258U;
    // Changes the id in place. Here it must leave it alone, and the same variable is then used for
    // the second half of the check.
    port.NormalizeReceiveStreamId(id);
    EXPECT_EQ(id, 42U << 16 | 258U) << "without the alternate key hash";
    // Both fields are set: one says that the answer is valid, the other is the answer. With them
    // the upper half, 42, is dropped and 258 remains.
    test.mAlternateKeyHashValid = 1;
    test.mAlternateKeyHashAnswer = 1;
    port.NormalizeReceiveStreamId(id);
    EXPECT_EQ(id, 258U);
}

TEST_F(EthernetStreamHooksTest, ProtocolTypeFollowsTheHeaderChain) {
    struct Case {
        std::vector<uint16_t> codes;
        int16_t type;
    };
    // The type depends on which codes occur, and a repeated code counts once: 1, 3, 3, 7, 7 gives
    // 4 just as 1, 3, 7 does. Code 10 in front of 5 changes nothing, as both chains give 16. An
    // empty chain and chains that match no known pattern, such as 1, 3, 7, 9, fall back to 2.
    const Case cases[] = {
        {{1, 2, 3, 7}, 7},    {{1, 3, 7, 9}, 2},     {{}, 2},
        {{1, 3}, 2},          {{1, 2, 3}, 6},        {{1, 5}, 16},
        {{1, 2, 5}, 19},      {{1, 3, 6}, 11},       {{1, 2, 3, 6}, 10},
        {{1, 5, 6}, 18},      {{1, 2, 5, 6}, 21},    {{1, 3, 7}, 4},
        {{1, 5, 7}, 17},      {{1, 2, 5, 7}, 20},    {{1, 10, 5}, 16},
        {{1, 3, 3, 7, 7}, 4}, {{1, 4, 8, 11, 3}, 2},
    };
    for (const Case& c : cases) {
        BKProtocolHeaderInfo info{};
        info.uiNumHeaders = static_cast<uint16_t>(c.codes.size());
        std::copy(c.codes.begin(), c.codes.end(), info.uiHeaderKinds);
        // Starts at a value no case expects, so a result that is never written is noticed.
        int16_t type = -1;
        ProtocolTypeFromHeaders(info, type);
        EXPECT_EQ(type, c.type) << ::testing::PrintToString(c.codes);
    }
}

TEST_F(EthernetStreamHooksTest, AHeaderCountBeyondTheRecordReadsOnlyTheCodesItHolds) {
    // The extra codes lie directly behind the record, so reading too far would meet known values
    // and change the result.
    struct {
        BKProtocolHeaderInfo info;
        uint16_t beyond[64];
    } reply{};
    // The count claims 64 codes more than the 116 the record holds. Those inside are all 3, which
    // gives type 2; a 5 among them would lead to one of the IPv6 types.
    reply.info.uiNumHeaders = 116 + 64;
    std::fill(std::begin(reply.info.uiHeaderKinds), std::end(reply.info.uiHeaderKinds), 3);
    std::fill(std::begin(reply.beyond), std::end(reply.beyond), 5);
    int16_t type = -1;
    ProtocolTypeFromHeaders(reply.info, type);
    EXPECT_EQ(type, 2) << "the IPv6 codes after the record are not read";
}

TEST_F(EthernetStreamHooksTest, Ipv6CardsByModelCode) {
    // The range goes past both ends of the list, so the neighbours of the block 66 to 76, cards 65
    // and 77, are checked as not supporting IPv6.
    for (int32_t card = 20; card <= 80; ++card) {
        const bool ipv6 = card == 40 || card == 42 || card == 47 || card == 49 || card == 50 ||
                          card == 63 || (card >= 66 && card <= 76);
        EXPECT_EQ(TestEthernetPort(card, 64).SupportsIpv6(), ipv6) << card;
    }
}

TEST_F(EthernetStreamHooksTest, FlowsOfAKappa430PortDefineTypedStreamsFromTheirFirstIndex) {
    TestEthernetPort port(23, 8);
    // The three flows have one, five and one stream. Streams(9, true) is a high-density flow,
    // which counts as a single stream, so the first indices are 1, 1 + 1 = 2 and 2 + 5 = 7.
    port.Tx().Streams(0).Multicast();
    port.Tx().Streams(4);
    port.Tx().Streams(9, true).Multicast();
    port.CheckTxStreamCount();
    port.DefineStreams();
    EXPECT_EQ(port.Flow(0).calls, std::vector<std::string>{"classic 1"});
    EXPECT_EQ(port.Flow(1).calls, std::vector<std::string>{"classic 2"});
    EXPECT_EQ(port.Flow(2).calls, std::vector<std::string>{"classic 7"});
    // Lists the streams of the two multicast flows by index; the flow in the middle is not
    // multicast and does not appear.
    EXPECT_EQ(port.MulticastTxStreams(), (std::map<uint32_t, uint32_t>{{1, 1}, {7, 7}}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetStreamHooksTest, ExpressModeNeedsMoreThanThreeStreamsOfIpFlows) {
    FlowOptions().Express = true;
    // Three streams are one too few for express mode, so the option is passed over without an
    // error and each flow defines its own stream.
    TestEthernetPort three(40, 8);
    for (int i = 0; i < 3; ++i) {
        three.Tx();
    }
    three.CheckTxStreamCount();
    three.DefineStreams();
    EXPECT_EQ(three.Flow(2).calls, std::vector<std::string>{"classic 3"}) << "per flow";

    TestEthernetPort tcp(40, 8);
    // Four streams are enough, so now the kind of flow is checked, and TCP flows are refused.
    for (int i = 0; i < 4; ++i) {
        tcp.Tx(kFlowTcp);
    }
    tcp.CheckTxStreamCount();
    tcp.DefineStreams();
    // Exactly one error also shows that the port with three flows reported nothing.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Please use IP or VLAN tagged IP flows for express setup");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
    // The port then defines its flows the normal way.
    EXPECT_EQ(tcp.Flow(3).calls, std::vector<std::string>{"classic 4"});
}

} // namespace
