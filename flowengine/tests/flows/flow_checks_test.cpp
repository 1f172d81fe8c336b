// The checks a flow makes before a run, with the answers of a scripted error callback: receivers
// and multicast ranges, stutter counts, frame lengths with and without data integrity, the packet
// count per burst, VLAN steps, DHCP and TTL.
#include "flow_test_support.h"

namespace {

using namespace flow_test;

constexpr uint16_t kUdpClassFeatures = 11;

struct ValidateCase {
    const char* what;
    uint32_t destination;
    int32_t destinationStep;
    int32_t macStep;
    int32_t values;
    int receivers;
    bool igmp;
    std::vector<std::string> texts;
};

TEST_F(FlowFixture, ValidateChecksReceiversAndTheMulticastRange) {
    const ValidateCase cases[] = {
        {"unicast without receiver",
         Ip(10, 0, 0, 9),
         0,
         0,
         0,
         0,
         true,
         {"Flow F is a unicast flow.  Having multiple receiving ports is currently not "
          "supported."}},
        {"unicast with one receiver", Ip(10, 0, 0, 9), 0, 0, 0, 1, true, {}},
        {"multicast without receiver",
         Ip(239, 0, 0, 1),
         0,
         0,
         0,
         0,
         true,
         {"Flow F is a multicast flow.  It should have at least one receiving port."}},
        {"receiving ports without IGMP",
         Ip(239, 0, 0, 1),
         0,
         0,
         0,
         2,
         false,
         {"Flow F is a multicast flow.However, its receiving port Rx does not support IGMP.",
          "Flow F is a multicast flow.However, its receiving port Rx2 does not support IGMP."}},
        {"range leaving the groups",
         Ip(239, 255, 255, 250),
         1,
         1,
         10,
         1,
         true,
         {"Destination IP of Multicast flow(F) is variedout of Multicast group address range."}},
        {"range ending on the last group", Ip(239, 255, 255, 246), 1, 1, 10, 1, true, {}},
        {"address step without MAC step",
         Ip(239, 0, 0, 1),
         1,
         0,
         3,
         1,
         true,
         {"Flow F is a multicast flow.  Change of dest. IP address requires the same change of "
          "dest. MAC address."}},
    };
    NetworkPort rx2;
    rx2.mName = "Rx2";
    for (const ValidateCase& c : cases) {
        rx.SetCard(c.igmp ? 66 : 30);
        rx2.SetCard(c.igmp ? 66 : 30);
        FlowFlowRecord record = MakeIpRecord("F", c.destination);
        record.variableSteps[CFlow::kStepDestinationIp] = c.destinationStep;
        record.variableSteps[CFlow::kStepDestinationMac] = c.macStep;
        record.variableCount = c.values;
        TestIpFlow& flow = MakeFlow(record, c.receivers > 0);
        if (c.receivers > 1) {
            flow.AddRxPort(&rx2);
        }
        flow.mProtocolFeatures = kUdpClassFeatures;
        errors.Clear();
        flow.Validate();
        const std::vector<std::string> texts = errors.Texts();
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    rx.SetCard(66);
    FlowFlowRecord record = MakeIpRecord("F", Ip(239, 0, 0, 1));
    errors.Clear();
    MakeFlow(record).Validate();
    EXPECT_EQ(
        errors.Texts(),
        std::vector<std::string>{"Flow F is a multicast flow.  Please set the protocol type to "
                                 "be UDP."})
        << "an IP class carries no UDP payload";
}

TEST_F(FlowFixture, ValidateRefusesAClassWithoutItsLimits) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    flow.mMinFrameLength = CFlow::kUnsetMinFrameLength;
    flow.Validate();
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{"Internal error (flow validation):\nPlease "
                                                       "save your configuration file and contact "
                                                       "technical support"});
    EXPECT_EQ(errors.Errors()[0].code, -502);
}

TEST_F(FlowFixture, StutterCountsUpTo4095PassOnStreamObjectCards) {
    tx.SetCard(41);
    for (const uint16_t stutter : {uint16_t{4095}, uint16_t{4096}}) {
        errors.Clear();
        FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
        record.highDensity = 1;
        record.variableCount = 4;
        record.variableSteps[CFlow::kStepSourceIp] = 1;
        record.stutterCount = stutter;
        MakeFlow(record).ValidateStutter();
        const std::vector<std::string> expected =
            stutter > 4095 ? std::vector<std::string>{"Gigaloft based Card Tx supports a stutter "
                                                      "count of up to 4095 per flow.\n"}
                           : std::vector<std::string>{};
        EXPECT_EQ(errors.Texts(), expected) << stutter;
    }
}

TEST_F(FlowFixture, StutterFollowsTheStepsOfEachVariation) {
    tx.SetCard(40);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.highDensity = 1;
    record.variableCount = 4;
    record.secondVariableCount = 6;
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    record.variableSteps[CFlow::kStepSourcePort] = -1; // cancels: no first variation
    record.variableSteps[CFlow::kStepDestinationIp] = 1;
    record.stutterCount = 5000;
    record.secondStutterCount = 7;
    record.tagField = 0;
    TestIpFlow& flow = MakeFlow(record);
    flow.ValidateStutter();
    EXPECT_TRUE(errors.Texts().empty());
    EXPECT_EQ(flow.StutterCount(), 0);
    EXPECT_EQ(flow.VariableCount(), 0U);
    EXPECT_EQ(flow.SecondStutterCount(), 7);
    EXPECT_EQ(flow.SecondVariableCount(), 5U);
    EXPECT_EQ(flow.MinFrameLength(), 34U) << "no signature: 18 bytes less";

    tx.SetCard(30); // outside both families: no stutter, both counts alike
    TestIpFlow& other = MakeFlow(record);
    other.ValidateStutter();
    EXPECT_EQ(other.SecondStutterCount(), 0);
    EXPECT_EQ(other.SecondVariableCount(), 3U);
}

TEST_F(FlowFixture, DataIntegrityRaisesTheMinimumLength) {
    test->SetDataIntegrity(true);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    flow.ValidatePacketLength(83);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"Flow: F\nhas frame length, 83  bytes (without CRC), is "
                                       "less than minimum allowable frame length: 84 (without "
                                       "CRC),\nwhen data integrity is enabled.\n"});
    EXPECT_EQ(errors.Errors()[0].code, -501);
    EXPECT_EQ(errors.Errors()[0].severity, 2);
    errors.Clear();
    flow.ValidatePacketLength(84);
    EXPECT_TRUE(errors.Texts().empty());
}

TEST_F(FlowFixture, LengthsOutsideTheClassLimitsAreReported) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    flow.ValidatePacketLength(1515);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"Flow: F\nIts frame length, 1515 bytes (without CRC), is "
                                       "greater than maximum allowable frame length: 1514 "
                                       "(without CRC)"});
    errors.Clear();
    flow.ValidatePacketLength(50);
    EXPECT_EQ(errors.Texts(),
              (std::vector<std::string>{
                  "Flow: F has frame length: 50 bytes (without CRC) which is less than minimum "
                  "allowable frame length: 52 (without CRC)",
                  "Flow: F\nIts frame length: 50 bytes (without CRC), is less than minimum "
                  "allowable frame length: 52 (without CRC)"}));
}

TEST_F(FlowFixture, TheShortFrameWarningIsShownOncePerTest) {
    tx.SetCard(40); // outside group A
    rx.SetCard(40);
    const std::string warning =
        "Flow: F has frame length: 59 bytes (without CRC)  which is less than the minimum allowed "
        "of 60 bytes (without CRC) on Ethernet.It may not be successfully tracked at the Rx. "
        "Port.\nChose 'Ignore/Retry' to continue running the test. (This message is shown once "
        "for all such flows).";
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    MakeFlow(record).ValidateMinimumLength(59);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{warning});
    EXPECT_EQ(errors.Errors()[0].severity, 5);
    errors.Clear();
    MakeFlow(record).ValidateMinimumLength(59);
    EXPECT_TRUE(errors.Texts().empty()) << "a second flow of the same test";
}

TEST_F(FlowFixture, ShortFramesMarkGroupAPorts) {
    tx.SetCard(66);
    rx.SetCard(66);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    MakeFlow(record).ValidateMinimumLength(56);
    EXPECT_TRUE(errors.Texts().empty());
    EXPECT_EQ(rx.Marks().shortFrameRx, 1);
    EXPECT_EQ(tx.Marks().shortFrameTx, 1);

    rx.SetCard(40);
    MakeFlow(record).ValidateMinimumLength(56);
    ASSERT_EQ(errors.Texts().size(), 1U);
    EXPECT_NE(errors.Texts()[0].find("Only Gigaloft-based cards at the Rx. side support"),
              std::string::npos);
}

struct BurstCase {
    uint64_t count;
    uint32_t burst;
    uint64_t rounded;
    bool asks;
};

TEST_F(FlowFixture, PacketCountsAreRoundedToWholeBursts) {
    const BurstCase cases[] = {
        {1000, 64, 960, true},
        {30, 64, 64, true},
        {6000000000ULL, 7, 5999999999ULL, true},
        {640, 64, 640, false},
    };
    for (const BurstCase& c : cases) {
        NetworkPort port;
        port.mName = "P";
        port.mFrameCount = 1; // a port that sends a frame count
        FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
        TestIpFlow& flow = MakeFlow(record);
        flow.SetTxPort(&port);
        errors.Clear();
        uint64_t count = c.count;
        flow.PacketCountForBurst(count, 1000.0, c.burst, 1);
        EXPECT_EQ(count, c.rounded) << c.count;
        if (c.asks) {
            EXPECT_EQ(errors.Texts(),
                      std::vector<std::string>{
                          "The packet count for each stream cannot be honored with the burst "
                          "size specified for the port: P 'Ignore' to round off the packet count "
                          "to nearby value of: " +
                          std::to_string(c.rounded) +
                          "  per stream from the original value of:" + std::to_string(c.count) +
                          " .This packet count will satisfy the burst size specified."})
                << c.count;
        } else {
            EXPECT_TRUE(errors.Texts().empty()) << c.count;
        }
        EXPECT_EQ(port.Marks().transmitTimeMs, static_cast<double>(c.rounded));
        count = 1000;
        errors.Clear();
        flow.PacketCountForBurst(count, 1000.0, 64, 1);
        EXPECT_EQ(count, 960U);
        EXPECT_TRUE(errors.Texts().empty()) << "the port asks once";
    }
}

TEST_F(FlowFixture, APortSendingForADurationCountsFromTheTestDuration) {
    test->SetDuration(2000, 0.0);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    uint64_t count = 0;
    flow.PacketCountForBurst(count, 1500.0, 64, 1);
    EXPECT_EQ(count, 3000U);
}

TEST_F(FlowFixture, VlanStepsDhcpAndTtlHaveTheirLimits) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableSteps[CFlow::kStepSecondVlanId] = 4096;
    record.variableSteps[CFlow::kStepVlanPriority] = 8;
    record.sourceByDhcp = 1;
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    TestIpFlow& flow = MakeFlow(record);
    flow.ValidateDhcp();
    CheckTtlAtLeastTwo("F", 1);
    CheckTtlAtLeastTwo("F", 2);
    EXPECT_EQ(errors.Texts(),
              (std::vector<std::string>{
                  "Flow: F has VLAN Id set to vary at an illegal step value.\nThe step size "
                  "should not exceed the maximum VLAN Id value of 4095",
                  "Flow: F has VLAN Priority set to vary at an illegal step value.\nThe step size "
                  "should not exceed the maximum VLAN Priority value of 7",
                  "Flow:F has DHCP turned on for the IP address which has variable count "
                  "specified. This is not allowed.\nDHCP can only be done on a single source or "
                  "destination IP address per flow.",
                  "Flow: F has a TTL less than two"}));

    errors.Clear();
    FlowFlowRecord multicast = MakeIpRecord("M", Ip(239, 0, 0, 1));
    multicast.destinationByDhcp = 1;
    MakeFlow(multicast).ValidateDhcp();
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{
                                  "Flow: M is multicast. It can only have DHCP on the source IP "
                                  "address.\nDHCP on multicast IP address is not allowed."});
}

TEST_F(FlowFixture, AnAbortAnswerEndsTheCheck) {
    errors.AnswerAll(flowkit::ErrorRecorder::kAbort);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record, false);
    EXPECT_THROW(flow.Validate(), CStopOnError);
}

} // namespace
