// The port's own checks: stream counts, load range, networks, address, IGMP, cyclic address
// resolution, random frame length ranges, loads of the load table and frame lengths.
#include "core_test_support.h"
#include "port_test_support.h"

#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "testcore/flow_registry.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using port_test::TestPort;
using namespace RillwayApi;

// The test state the port checks read.
class CheckedTest final : public flowkit::MinimalTest {
public:
    using CTestCore::mAllowOversizedFrames;
    using CTestCore::mLearningFlag;
    using CTestCore::mStepCount;
    using CTestCore::mTestType;
    using CTestCore::mTransmitByFrameCount;
};

FlowIPv4NetworkEntry Network(std::array<uint8_t, 4> gateway, std::array<uint8_t, 4> mask) {
    FlowIPv4NetworkEntry entry{};
    std::memcpy(entry.gateway, gateway.data(), 4);
    std::memcpy(entry.mask, mask.data(), 4);
    for (int i = 0; i < 4; ++i) {
        entry.network[i] = static_cast<uint8_t>(gateway[i] & mask[i]);
        entry.address[i] = gateway[i];
    }
    return entry;
}

class PortValidationTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        SetCurrentTest(&test);
        port.mName = "P1";
        port.mCardType = 40;
        port.mCardModelName = "Delta-110";
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        EngineCoreTest::TearDown();
    }
    // Gives the port one network that holds its address, so that only the checked fault raises.
    void GiveNetwork(std::array<uint8_t, 4> gateway, std::array<uint8_t, 4> mask) {
        GiveNetwork(port, gateway, mask);
    }
    void GiveNetwork(TestPort& target, std::array<uint8_t, 4> gateway,
                     std::array<uint8_t, 4> mask) {
        networks.push_back(Network(gateway, mask));
        FlowPortRecord record{};
        record.portType = kFlowPortEthernet;
        record.ipv4Networks = networks.data();
        record.ipv4NetworkCount = static_cast<uint32_t>(networks.size());
        target.LoadNetworks(record);
        std::memcpy(target.mIpAddress.data(), networks[0].address, 4);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }

    CheckedTest test;
    TestPort port;
    std::vector<FlowIPv4NetworkEntry> networks;
};

TEST_F(PortValidationTest, StreamCountsAndTheTransmitLimit) {
    std::vector<std::unique_ptr<flowkit::RecordingFlow>> flows;
    // The record gives the number of values of the variable field: one stream each.
    const auto addFlow = [&](int32_t variableCount, uint8_t highDensity, bool tx) {
        auto record = std::make_unique<FlowFlowRecord>(
            flowkit::MakeFlowRecord(kFlowIp, "F" + std::to_string(flows.size()), "P1"));
        record->variableCount = variableCount;
        record->highDensity = highDensity;
        auto flow = std::make_unique<flowkit::RecordingFlow>();
        flow->Configure(record.get());
        record.release(); // the flow keeps the record for the test's life
        tx ? port.AddTxFlow(flow.get()) : port.AddRxFlow(flow.get());
        flows.push_back(std::move(flow));
    };
    addFlow(10, 0, true); // 10 streams
    addFlow(99, 1, true); // a single stream
    addFlow(5, 0, false); // 5 streams
    port.mMaxTxStreams = 11;
    port.CheckTxStreamCount();
    EXPECT_EQ(port.TxStreamCount(), 11u);
    EXPECT_EQ(port.RxStreamCount(), 5u);
    EXPECT_TRUE(errors.empty());

    port.mMaxTxStreams = 10;
    port.CheckTxStreamCount();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Tx stream count is more than 10 for Port P1");
    EXPECT_EQ(errors[0].code, -504);
    for (const auto& flow : flows) {
        delete flow->Record();
    }
}

TEST_F(PortValidationTest, ReceivedStreamsAreTrackedUpTo65536) {
    GiveNetwork({10, 0, 0, 1}, {255, 0, 0, 0});
    port.mRxStreamCount = 65536;
    port.Validate();
    EXPECT_TRUE(errors.empty());
    port.mRxStreamCount = 65537;
    port.Validate();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "The number of streams received at port P1exceeds its maximum tracking "
                           "capability which is 65536 streams. Please reduce the number of "
                           "streams."});
}

TEST_F(PortValidationTest, OwnLoadRange) {
    GiveNetwork({10, 0, 0, 1}, {255, 0, 0, 0});
    struct Case {
        int32_t loadMode;
        double start;
        double step;
        uint32_t steps;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {-1, 10, 10, 10, {}},
        {-1, 10, 10, 11, {"Final load is more than 100% at port P1"}},
        {-1, 0.000005, 10, 11, {}}, // final 100.000005 is within the tolerance
        {-1, -1, 10, 0, {"Starting load is less than 0% at Port P1"}},
        {-1,
         101,
         101,
         0,
         {"Starting load is more than 100% at Port P1", "Load step is more than 100% at PortP1"}},
        {-1, 50, -30, 3, {"Final load is less than 0% at PortP1"}},
        {0, -5, 500, 20, {}}, // not the port's own loads: nothing checked
    };
    for (const Case& c : cases) {
        errors.clear();
        port.mLoadMode = c.loadMode;
        port.mStartLoad = c.start;
        port.mLoadStep = c.step;
        test.mStepCount = c.steps;
        port.Validate();
        EXPECT_EQ(Texts(), c.texts) << c.start << " " << c.step << " " << c.steps;
    }
}

TEST_F(PortValidationTest, NetworkChecks) {
    struct Case {
        std::array<uint8_t, 4> gateway;
        std::array<uint8_t, 4> mask;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{127, 0, 0, 1}, {255, 0, 0, 0}, {"Port P1 has a loopback interface"}},
        {{10, 0, 0, 1}, {255, 0, 0, 0}, {}},
        {{0, 0, 0, 5}, {255, 255, 255, 0}, {"Port P1 has a zero network, network"}},
        {{10, 0, 0, 1},
         {0, 0, 0, 0},
         {"Port P1 has a limited broadcast network", "Port P1 has a zero network, network"}},
        {{255, 255, 255, 255}, {255, 255, 255, 0}, {"Port P1 has a limited broadcast network"}},
    };
    for (const Case& c : cases) {
        errors.clear();
        networks.clear();
        TestPort fresh;
        fresh.mName = "P1";
        GiveNetwork(fresh, c.gateway, c.mask);
        fresh.Validate();
        EXPECT_EQ(Texts(), c.texts);
    }
}

TEST_F(PortValidationTest, AddressOutsideEveryNetworkOnlyOnPortsThatCheckIt) {
    GiveNetwork({10, 0, 0, 1}, {255, 255, 255, 0});
    port.mIpAddress = {10, 0, 1, 7};
    port.Validate();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{
                  "IPv4 address of Port P1 does not belong to network defined for this port"});
    errors.clear();
    port.wan = true;
    port.Validate();
    EXPECT_TRUE(errors.empty());
    port.wan = false;
    port.atm = true;
    port.mIpAddress = {127, 0, 0, 1};
    port.Validate(); // ATM ports check neither networks nor address
    EXPECT_TRUE(errors.empty());
}

TEST_F(PortValidationTest, IgmpVersionGroupLimitAndJumboLimit) {
    GiveNetwork({10, 0, 0, 1}, {255, 0, 0, 0});
    port.mIgmpVersion = 3;
    port.Validate(); // no memberships: nothing checked
    EXPECT_TRUE(errors.empty());

    for (uint32_t g = 0; g < 301; ++g) {
        port.mIgmpMemberships.emplace(0xE0000000U + g, kNoIgmpVlan);
    }
    test.mAllowOversizedFrames = 1;
    port.Validate();
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Please set the IGMP version to be either 1 or 2 for Port P1",
                           "When Jumbo Frame turns on,\nthe maximum number of multicast groups on "
                           "Delta-110 can not exceed 300.\nPlease delete some groups from "
                           "\"Groups\" tab."}));
    errors.clear();
    port.mIgmpVersion = 2;
    for (uint32_t g = 301; g < 1003; ++g) {
        port.mIgmpMemberships.emplace(0xE0000000U + g, kNoIgmpVlan);
    }
    test.mAllowOversizedFrames = 0;
    port.Validate();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Number of multicast group / VLAN ID combinations being associated "
                           "with receiving port P1 is 1003.\nThis exceeds the maximum limit, "
                           "1002, of this port."});
    errors.clear();
    port.mCardType = 70; // 2047 groups
    port.Validate();
    EXPECT_TRUE(errors.empty());
}

TEST_F(PortValidationTest, RandomLengthRangesMergeAndMarkTheConflict) {
    port.ResetRandomLengthRange(); // as Configure leaves it
    port.AddRandomLengthRange({64, 128});
    EXPECT_FALSE(port.RandomRangeConflict());
    port.AddRandomLengthRange({100, 1500});
    EXPECT_TRUE(port.RandomRangeConflict());
    EXPECT_EQ(port.RandomLengthRange().minimum, 64);
    EXPECT_EQ(port.RandomLengthRange().maximum, 1500);
    port.AddRandomLengthRange({64, 1500});
    EXPECT_EQ(port.RandomLengthRange().minimum, 64);
    EXPECT_EQ(port.RandomLengthRange().maximum, 1500);
    EXPECT_TRUE(errors.empty());

    port.AskRandomRangeMerge();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_EQ(errors[0].code, -506);
    EXPECT_EQ(errors[0].text, "The port: P1 can not have two different ranges for random frame "
                              "lengths\nDo you want to run the test with the readjusted (min, "
                              "max) range of : 64 ,1500 (without CRC).");

    errors.clear();
    test.mTestType = kFlowTestThroughput;
    port.AddRandomLengthRange({-1, 100});
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Random value range is incorrectly set for IMIX flows on port: P1.",
                           "Throughput test is not supported for random frame sizes configured "
                           "at port:P1.\n"}));
}

TEST_F(PortValidationTest, LoadsOfTheLoadTable) {
    struct Case {
        int32_t code;
        double load;
        uint8_t byFrameCount;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {40, 50.0, 0, {}},
        {40, -0.5, 0, {"Starting load is less than 0% at Port P1"}},
        {40, 100.5, 0, {"Load step is more than 100% at PortP1"}},
        {40,
         -1.0,
         0,
         {"Invalid Configuration: the card Delta-110 on port P1 doesn't support random "
          "interframe gap."}},
        {42, -1.0, 0, {}},
        {42, -1.0, 1, {"Transmit by Frame Count feature does not support random IFG on the port"}},
    };
    for (const Case& c : cases) {
        errors.clear();
        port.mCardType = c.code;
        test.mTransmitByFrameCount = c.byFrameCount;
        port.ValidateLoad(CustomLoadCell{c.load, nullptr});
        EXPECT_EQ(Texts(), c.texts) << c.code << " " << c.load;
    }
}

TEST_F(PortValidationTest, FrameLengthsAgainstTheCardsAttributes) {
    port.mCardAttributes = RW_CPort::CardAttributes(40); // 24 to 16000
    EXPECT_EQ(port.ValidateFrameLength(24), 0);
    EXPECT_EQ(port.ValidateFrameLength(16000), 0);
    try {
        port.ValidateFrameLength(23);
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Port: P1\nPacket length validation: \nframe size of 23 bytes  is less "
                        "than the allowable minimum of 24 bytes (without CRC)\n");
    }
    try {
        port.ValidateFrameLength(16001);
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Port: P1\nPacket length validation: \nframe size of 16001 bytes is more "
                        "than the allowable maximum of 16000 bytes (without CRC)\n");
    }
}

TEST_F(PortValidationTest, CyclicArpOnStackedVlanFlows) {
    GiveNetwork({10, 0, 0, 1}, {255, 0, 0, 0});
    auto record = flowkit::MakeFlowRecord(kFlowVlanIp, "F1", "P1");
    record.variableCount = 3;
    flowkit::RecordingFlow flow;
    flow.Configure(&record);
    port.AddTxFlow(&flow);
    port.mDutType = 3;
    test.mLearningFlag = 1;
    port.Validate();
    EXPECT_TRUE(errors.empty()); // no stacked VLAN flow yet
    port.SetPortFlag(kPortFlagStackedVlans);
    port.Validate();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Invalid Configuration: Cyclic ARPs for Cyclic VLAN stacking flows is "
                           "not supported for the port P1 on card Delta-110"});
}

} // namespace

namespace {

class ExpectedPacketCountTest : public PortValidationTest {};

TEST_F(ExpectedPacketCountTest, WarnsOnlyOn32BitCountersPastTheirLimit) {
    auto record = flowkit::MakeFlowRecord(kFlowIp, "F1", "P1");
    record.variableCount = 10; // 10 streams
    flowkit::RecordingFlow flow;
    flow.Configure(&record);
    port.AddTxFlow(&flow);

    port.mCardAttributes = RW_CPort::CardAttributes(32); // 32-bit counters
    flow.SetPacketsPerStream(429496729.59);              // 4294967295.9 in all: just fits
    port.CheckExpectedPacketCount();
    EXPECT_TRUE(errors.empty());

    flow.SetPacketsPerStream(429496729.6); // 4294967296
    port.CheckExpectedPacketCount();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text, "The expected number of packets (4294967296) to be sent from Port "
                              "P1 is greater than the trackable limit of 4294967295.\n"
                              "Transmission packet count of flows that are originating  from "
                              "this port will not be correctly reported");

    errors.clear();
    port.mCardAttributes = RW_CPort::CardAttributes(40); // 64-bit counters
    port.CheckExpectedPacketCount();
    EXPECT_TRUE(errors.empty());
}

} // namespace
