// The values a requested frame field takes over an IPv6 flow's streams, and the variable field
// definitions of a cyclic IPv6 flow.
#include "ipv6_flow_fixture.h"

namespace ipv6_flow_test {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

FieldValueRequest Field(uint32_t offset, uint32_t bits, uint32_t shift) {
    return FieldValueRequest{2, offset, bits, shift};
}

TEST_F(IPv6FlowTest, ClassOfServiceIsTheTrafficClassTopBits) {
    IPv6FlowRecord source("V6A", "V6B", {});
    CIPv6Flow* flow = AddFlow(source);
    flow->CollectFieldValues(FieldValueRequest{1, 0, 0, 0});
    flow->CollectFieldValues(FieldValueRequest{1, 0, 0, 0});
    EXPECT_EQ(flow->FieldValues(), (std::vector<uint32_t>{5, 5})); // 0xB8 >> 5, not deduplicated
}

TEST_F(IPv6FlowTest, FieldWindowsOfTheSampleFrames) {
    struct Case {
        const char* name;
        std::vector<ChainEntry> headers;
        uint16_t vlanId;
        size_t stacked;
        FieldValueRequest request;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {"plain: past the 54-byte header", {}, kFlowNoVlanId, 0, Field(54, 8, 0), {kNone}},
        {"plain: payload length", {}, kFlowNoVlanId, 0, Field(18, 16, 0), {256 - 54}},
        {"plain: version and class", {}, kFlowNoVlanId, 0, Field(14, 12, 0), {0x6B8}},
        {"UDP: length", {UdpHeader(5000, 6000)}, kFlowNoVlanId, 0, Field(58, 16, 0), {256 - 62}},
        {"UDP: checksum", {UdpHeader(5000, 6000)}, kFlowNoVlanId, 0, Field(60, 8, 0), {kNone}},
        {"UDP: past the 62-byte header",
         {UdpHeader(5000, 6000)},
         kFlowNoVlanId,
         0,
         Field(62, 8, 0),
         {kNone}},
        {"TCP: past the checksum", {TcpHeader(80, 8080)}, kFlowNoVlanId, 0, Field(72, 8, 0), {0}},
        {"TCP: data offset", {TcpHeader(80, 8080)}, kFlowNoVlanId, 0, Field(66, 8, 0), {0x50}},
        {"TCP: checksum", {TcpHeader(80, 8080)}, kFlowNoVlanId, 0, Field(70, 8, 0), {kNone}},
        {"tagged UDP, two stacked tags: source port",
         {UdpHeader(5000, 6000)},
         100,
         2,
         Field(66, 16, 0),
         {5000}},
        {"tagged UDP, two stacked tags: length",
         {UdpHeader(5000, 6000)},
         100,
         2,
         Field(70, 16, 0),
         {256 - 62}},
        {"tagged UDP, two stacked tags: into the checksum",
         {UdpHeader(5000, 6000)},
         100,
         2,
         Field(71, 16, 0),
         {kNone}},
        {"tagged: own tag control", {}, 100, 2, Field(22, 16, 0), {5 << 13 | 100}},
        {"tagged: stacked tag protocol", {}, 100, 2, Field(12, 16, 0), {0x88A8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPv6FlowRecord source("V6C", "V6D", c.headers, c.vlanId);
        source.StackTags(c.stacked);
        CIPv6Flow* flow = AddFlow(source);
        flow->SetFrameLength(256, 0);
        flow->CollectFieldValues(c.request);
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

TEST_F(IPv6FlowTest, SteppedDestinationAddressGivesEachValueOnce) {
    IPv6FlowRecord source("V6A", "V6B", {});
    source.destination = Address(kDestinationNet, 0xFE);
    source.record.variableCount = 4; // 3 copies
    source.record.variableSteps[CFlow::kStepDestinationIp] = 1;
    CIPv6Flow* flow = AddFlow(source);
    flow->CollectFieldValues(Field(52, 8, 8)); // the last byte of the destination address
    EXPECT_EQ(flow->FieldValues(), (std::vector<uint32_t>{0xFE, 0xFF, 0x00, 0x01}));
}

TEST_F(IPv6FlowTest, ClampKeepsTheFieldFromWrapping) {
    struct Case {
        uint32_t start;
        uint8_t step;
        uint32_t count;
        uint32_t clamped;
    };
    for (const Case& c : {Case{0xFFFFFFF0, 1, 100, 15}, Case{0xFFFFFFF0, 1, 15, 15},
                          Case{0xFFFFFFFF, 1, 10, 1}, Case{0x10, 8, 3, 3}}) {
        BKVFD vfd{};
        vfd.uiRange = 4;
        WriteBigEndian32(vfd.ucPattern, c.start);
        vfd.ucStepValue = c.step;
        vfd.ulCycleCount = c.count;
        CIPv6Flow::ClampVfdCount(vfd);
        EXPECT_EQ(vfd.ulCycleCount, c.clamped) << std::hex << c.start;
    }
}

// A high-density flow on the Delta-400A (a high-speed card).
struct CyclicFlow : IPv6FlowRecord {
    CyclicFlow(std::vector<ChainEntry> headers,
               std::initializer_list<std::pair<int, int32_t>> steps)
        : IPv6FlowRecord("V6C", "V6D", std::move(headers)) {
        record.highDensity = 1;
        record.variableCount = 101; // 100 further values
        record.secondVariableCount = 11;
        for (auto [word, step] : steps) {
            record.variableSteps[word] = step;
        }
    }
};

TEST_F(IPv6FlowTest, CyclicAddressWindows) {
    struct Case {
        const char* name;
        uint32_t bitOffset;
        uint16_t offset;
        uint8_t stepShift;
        uint8_t step;
        uint32_t start;
    };
    const Case cases[] = {
        {"last four bytes", 0, 112 + 64 + 96, 0, 1, 0x00000010},
        {"first four bytes", 100, 176, 0, 1 << 4, 0x20010DB8},
        {"second byte from the end", 8, 112 + 64 + 88, 0, 1, 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CyclicFlow source({}, {{CFlow::kStepSourceIp, 1}});
        source.record.stepBitOffset = static_cast<uint8_t>(c.bitOffset);
        CIPv6Flow* flow = AddFlow(source);
        errors.clear();
        BKVFD first{}, second{};
        uint8_t firstInUse = 9, secondInUse = 9;
        flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
        EXPECT_EQ(firstInUse, 1);
        EXPECT_EQ(secondInUse, 0);
        EXPECT_EQ(first.ucType, 1);
        EXPECT_EQ(first.uiRange, 4);
        EXPECT_EQ(first.uiOffset, c.offset);
        EXPECT_EQ(first.ucStepShift, c.stepShift);
        EXPECT_EQ(first.ucStepValue, c.step);
        EXPECT_EQ(ReadBigEndian32(first.ucPattern), c.start);
        EXPECT_EQ(first.ulCycleCount, 101U);
    }
}

TEST_F(IPv6FlowTest, CyclicFieldsTakeTheFirstTwoOfThree) {
    CyclicFlow source({UdpHeader(5000, 6000)}, {{CFlow::kStepSourceIp, 1},
                                                {CFlow::kStepDestinationIp, 2},
                                                {CFlow::kStepSourceMac, 1},
                                                {CFlow::kStepDestinationPort, 0}});
    CIPv6Flow* flow = AddFlow(source);
    errors.clear();
    BKVFD first{}, second{};
    uint8_t firstInUse = 0, secondInUse = 0;
    flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{
                                "Illegal IP/MAC address combination for cyclic flow was found on "
                                "flow v6flow\nOnly 2 fields can be varied at the same time\n"});
    EXPECT_EQ(first.uiOffset, 112 + 192 + 96); // the destination address comes first
    EXPECT_EQ(first.ucStepValue, 2);
    EXPECT_EQ(first.ulCycleCount, 11U); // the destination side: 11 values
    EXPECT_EQ(second.uiOffset, 112 + 64 + 96);
    EXPECT_EQ(second.ulCycleCount, 101U);
    EXPECT_EQ(firstInUse + secondInUse, 2);
}

TEST_F(IPv6FlowTest, CyclicPortsOnlyForTransportFlows) {
    for (bool udp : {false, true}) {
        SCOPED_TRACE(udp);
        CyclicFlow source(udp ? std::vector<ChainEntry>{Header(44), UdpHeader(5000, 6000)}
                              : std::vector<ChainEntry>{},
                          {{CFlow::kStepDestinationPort, 1}});
        CIPv6Flow* flow = AddFlow(source);
        BKVFD first{}, second{};
        uint8_t firstInUse = 0, secondInUse = 0;
        flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
        EXPECT_EQ(firstInUse, udp ? 1 : 0);
        if (udp) {
            EXPECT_EQ(first.uiOffset, 8 * (14 + 48 + 2)); // behind 40 + 8 extension bytes
            EXPECT_EQ(first.uiRange, 2);
            EXPECT_EQ(ReadBigEndian16(first.ucPattern), 6000);
        }
    }
}

TEST_F(IPv6FlowTest, CyclicDecrementIsRefused) {
    CyclicFlow source({}, {{CFlow::kStepSourceMac, -1}});
    CIPv6Flow* flow = AddFlow(source);
    errors.clear();
    EXPECT_TRUE(flow->CheckDecrementAndSkipSubnet());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Decrement on the IPv6/MAC/Port address is "
                                                     "illegal. Flow:v6flowhas the decrement mode "
                                                     "turned on."});
}

TEST_F(IPv6FlowTest, NetworkIncrementQuestionComesOncePerTest) {
    const std::string question =
        "Some Flows have cycle count large enough to cause increment of network address apart "
        "from the increment of host address. Do you want to continue? (Please note that this "
        "error is shown only once during the test)";
    struct Case {
        int32_t values;
        size_t questions; // asked so far in the test
    };
    for (const Case& c : {Case{65000, 0}, Case{65536, 1}, Case{65536, 1}}) {
        SCOPED_TRACE(c.values);
        CyclicFlow source({}, {{CFlow::kStepSourceIp, 1}});
        std::snprintf(source.record.txPortName, sizeof source.record.txPortName, "V6H");
        source.record.variableCount = c.values;
        CIPv6Flow* flow = AddFlow(source); // the /112 network: 16 host bits in the window
        BKVFD first{}, second{};
        uint8_t firstInUse = 0, secondInUse = 0;
        flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
        EXPECT_EQ(std::ranges::count(ErrorTexts(), question), c.questions);
    }
    EXPECT_TRUE(test.WarningShown(CTestCore::kNetworkIncrementQuestion));
}

TEST_F(IPv6FlowTest, CyclicLearningFrameFields) {
    test.SetCyclicArp(true);
    CyclicFlow source({}, {{CFlow::kStepSourceIp, 1}, {CFlow::kStepSourceMac, 3}});
    CIPv6Flow* flow = AddFlow(source);
    StreamIPv6 learning{};
    learning.SourceMAC[5] = 0x42;
    StreamIPv6VLAN tagged{};
    errors.clear();
    BKVFD first{}, second{};
    uint8_t firstInUse = 0, secondInUse = 0;
    flow->BuildCyclicArpVfdsIPv6(&first, &firstInUse, &second, &secondInUse, false, &learning,
                                 &tagged);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    ASSERT_EQ(firstInUse, 1);
    EXPECT_EQ(first.uiOffset, 176 + 96); // the last four bytes of the frame's source address
    EXPECT_EQ(ReadBigEndian32(first.ucPattern), 0x10U);
    EXPECT_EQ(first.uiBlockCount, 1);
    ASSERT_EQ(secondInUse, 1);
    EXPECT_EQ(second.uiOffset, 48);
    EXPECT_EQ(second.ucStepValue, 3);
    EXPECT_EQ(second.ucPattern[5], 0x42);
}

} // namespace
} // namespace ipv6_flow_test
