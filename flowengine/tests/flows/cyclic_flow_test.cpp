// Cyclic (high-density) flows: the manipulation mode of the address steps, the modes each card
// accepts, the shared step and the extension fields written.
#include "flow_test_support.h"

namespace {

using namespace flow_test;

struct Steps {
    int32_t destinationIp = 0;
    int32_t sourceIp = 0;
    int32_t destinationMac = 0;
    int32_t sourceMac = 0;
};

struct ModeCase {
    const char* what;
    int32_t card;
    Steps steps;
    int32_t result;
    uint8_t mode;
    std::string text; // the start of the one message, empty for none
};

class CyclicFlowTest : public FlowFixture {
protected:
    TestIpFlow& CyclicFlow(const Steps& steps) {
        records.push_back(std::make_unique<FlowFlowRecord>(MakeIpRecord("F", Ip(10, 0, 0, 9))));
        FlowFlowRecord& record = *records.back();
        record.highDensity = 1;
        record.variableCount = 10;
        record.secondVariableCount = 5;
        record.stutterCount = 2;
        record.secondStutterCount = 3;
        TestIpFlow& flow = MakeFlow(record);
        flow.mSteps[CFlow::kStepDestinationIp] = steps.destinationIp;
        flow.mSteps[CFlow::kStepSourceIp] = steps.sourceIp;
        flow.mSteps[CFlow::kStepDestinationMac] = steps.destinationMac;
        flow.mSteps[CFlow::kStepSourceMac] = steps.sourceMac;
        return flow;
    }
    std::vector<std::unique_ptr<FlowFlowRecord>> records;
};

TEST_F(CyclicFlowTest, TheStepsPickAModeTheCardMustAccept) {
    const ModeCase cases[] = {
        {"source IP up", 23, {0, 1, 0, 0}, 1, 17, ""},
        {"destination IP up", 23, {1, 0, 0, 0}, 1, 18, ""},
        {"destination IP and MAC up", 32, {1, 0, 1, 0}, 1, 23, ""},
        {"both MACs down", 40, {0, 0, -1, -1}, 1, 34, ""},
        {"MAC steps ignored", 35, {1, 0, -1, 3}, 1, 18, ""},
        {"source MAC alone",
         23,
         {0, 0, 0, 1},
         0,
         0,
         "Cyclic flows: Selected IP/MAC manipulation mode is not supported on Tx port Tx of flow "
         "F\n"},
        {"no such combination",
         23,
         {1, 0, -1, 0},
         0,
         0,
         "Illegal IP/MAC address combination for cyclic flow was found on flow F\n"},
        {"card without cyclic flows",
         66,
         {1, 0, 0, 0},
         0,
         0,
         "Cyclic flows are not currently supported on Tx port Tx of flow F\n"},
        {"steps differ",
         32,
         {2, 0, 3, 0},
         0,
         0,
         "Cyclic flows: Variable steps in all the fields that are going to be manipulated must "
         "be the same on Tx port Tx of flow F\n"},
        {"nothing varies", 23, {0, 0, 0, 0}, 0, 0, ""},
    };
    for (const ModeCase& c : cases) {
        tx.SetCard(c.card);
        errors.Clear();
        L3StreamExtension extension{};
        EXPECT_EQ(CyclicFlow(c.steps).ValidateCyclic(&extension, false, false), c.result) << c.what;
        EXPECT_EQ(extension.ucIPManipulateMode, c.mode) << c.what;
        EXPECT_EQ(errors.Texts(),
                  c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text})
            << c.what;
    }
}

TEST_F(CyclicFlowTest, TheExtensionTakesCountsStepsAndStutter) {
    tx.SetCard(23);
    L3StreamExtension extension{};
    ASSERT_EQ(CyclicFlow({1, 0, 0, 0}).ValidateCyclic(&extension, false, false), 1);
    EXPECT_EQ(extension.ucStepCount, 1);
    EXPECT_EQ(extension.uiIPLimitCount, 10) << "first count + 1";
    EXPECT_EQ(extension.uiBlockCount, 2);

    // Card 40 carries a second variation; with no source step the first takes its values.
    tx.SetCard(40);
    extension = {};
    ASSERT_EQ(CyclicFlow({3, 0, 0, 0}).ValidateCyclic(&extension, false, false), 1);
    EXPECT_EQ(extension.ucStepCount, 3);
    EXPECT_EQ(extension.uiIPLimitCount, 5) << "second count + 1";
    EXPECT_EQ(extension.uiBlockCount, 3);
    EXPECT_EQ(extension.ucStepCount2, 3);
    EXPECT_EQ(extension.uiIPLimitCount2, 5);
}

TEST_F(CyclicFlowTest, LimitsOfTheStepAndTheBitOffsetAreReported) {
    tx.SetCard(40);
    L3StreamExtension extension{};
    EXPECT_EQ(CyclicFlow({0, 256, 0, 0}).ValidateCyclic(&extension, false, false), 1);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{
                                  "Cyclic flows: Variable step of Flow F is larger than 255\n"});
    EXPECT_EQ(extension.ucStepCount, 0) << "the low 8 bits of 256";

    tx.SetCard(68);
    errors.Clear();
    extension = {};
    TestIpFlow& flow = CyclicFlow({0, 1, 0, 0});
    flow.mBitOffset = 4;
    EXPECT_EQ(flow.ValidateCyclic(&extension, false, false), 1);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{
                                  "Cyclic flows: Step bit offset field is not currently supported "
                                  "on port Tx of flow F\n"});
    EXPECT_EQ(errors.Errors()[0].severity, 5);
    EXPECT_EQ(extension.ucIPBitsOffset, 4);
}

TEST_F(CyclicFlowTest, TheReceivingCardNumbersSomeModesItsOwnWay) {
    tx.SetCard(32);
    rx.SetCard(40);
    L3StreamExtension extension{};
    ASSERT_EQ(CyclicFlow({1, 0, 1, 0}).ValidateCyclic(&extension, true, false), 1);
    EXPECT_EQ(extension.ucIPManipulateMode, 24);
    EXPECT_EQ(MapModeForRxCard(18, 68), 17);
    EXPECT_EQ(MapModeForRxCard(28, 9876), 17);
    EXPECT_EQ(MapModeForRxCard(18, 23), 18);
}

TEST_F(CyclicFlowTest, LearningStreamsOfCyclicArpTakeBothVariations) {
    test->SetCyclicArp(true);
    tx.SetCard(40);
    rx.SetCard(40);
    L3StreamExtension forward{};
    ASSERT_EQ(CyclicFlow({2, 1, 0, 0}).ValidateCyclic(&forward, false, true), 1);
    EXPECT_EQ(forward.ucIPManipulateMode, 31) << "both IP addresses up";
    EXPECT_EQ(forward.ucStepCount, 1);
    EXPECT_EQ(forward.uiIPLimitCount, 10);
    EXPECT_EQ(forward.ucStepCount2, 2);
    EXPECT_EQ(forward.uiIPLimitCount2, 5);
    EXPECT_EQ(forward.uiBlockCount, 0) << "no stutter on learning streams";

    L3StreamExtension reverse{};
    ASSERT_EQ(CyclicFlow({2, 1, 0, 0}).ValidateCyclic(&reverse, true, true), 1);
    EXPECT_EQ(reverse.ucStepCount, 2) << "the reverse direction swaps the variations";
    EXPECT_EQ(reverse.uiIPLimitCount, 5);
    EXPECT_EQ(reverse.ucStepCount2, 1);
    EXPECT_EQ(reverse.uiIPLimitCount2, 10);

    errors.Clear();
    L3StreamExtension macOnly{};
    CyclicFlow({0, 0, 0, 1}).ValidateCyclic(&macOnly, false, true);
    ASSERT_FALSE(errors.Texts().empty());
    EXPECT_EQ(errors.Texts().front(), "When using cyclic ARP requests if source MAC is varied "
                                      "then source IP must also be varied.");
}

TEST_F(CyclicFlowTest, AFlowThatIsNotCyclicWritesNothing) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableCount = 10;
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    L3StreamExtension extension{};
    EXPECT_EQ(MakeFlow(record).ValidateCyclic(&extension, false, false), 0);
    EXPECT_EQ(extension.ucIPManipulateMode, 0);
    EXPECT_TRUE(errors.Texts().empty());
}

} // namespace
