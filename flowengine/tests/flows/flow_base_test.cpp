// The flow base class: the common part of the record with the cast type of the destination
// range, the description, stream ids and the addresses of each stream; the flow list and its
// factory table.
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flow_test_support.h"
#include "flows/model_loading.h"
#include "flows/udp_flow.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace flow_test;

struct CastCase {
    const char* what;
    uint32_t destination;
    int32_t step;
    int32_t values; // number of values of the first variation
    uint32_t castType;
    std::vector<std::string> texts;
};

TEST_F(FlowFixture, TheDestinationRangeDecidesTheCastType) {
    const std::string mixed =
        "Mixed casting type is found in Flow F.  \nThis is currently not supported.";
    const CastCase cases[] = {
        {"unicast range", Ip(10, 0, 0, 1), 1, 4, kFlowCastUnicast, {}},
        {"range ending on 224.0.0.0", Ip(223, 255, 255, 254), 1, 3, 0, {mixed}},
        {"reserved group",
         Ip(224, 0, 0, 0),
         0,
         0,
         0,
         {"The destination IP address of Flow F is a reserved multicast address", mixed}},
        {"last group", Ip(239, 255, 255, 255), 0, 0, kFlowCastMulticast, {}},
        {"above the groups", Ip(240, 0, 0, 0), 0, 0, kFlowCastUnicast, {}},
        // 10.0.0.1 + 2^28 x 16 passes every group and would wrap back to 10.0.0.1 in 32 bits.
        {"range wrapping through the groups", Ip(10, 0, 0, 1), 0x10000000, 17, 0, {mixed}},
        {"range running below 0.0.0.0", Ip(0, 0, 0, 5), -1, 10, 0, {mixed}},
    };
    for (const CastCase& c : cases) {
        errors.Clear();
        FlowFlowRecord record = MakeIpRecord("F", c.destination);
        record.variableSteps[CFlow::kStepDestinationIp] = c.step;
        record.variableCount = c.values;
        TestIpFlow& flow = MakeFlow(record);
        EXPECT_EQ(flow.CastType(), c.castType) << c.what;
        EXPECT_EQ(errors.Texts(), c.texts) << c.what;
    }
}

TEST_F(FlowFixture, ConfigureTakesTheCommonPartOfTheRecord) {
    const char rxNames[2][kFlowPortNameSize] = {"Rx1", "Rx2"};
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.rxPortNames = rxNames;
    record.rxPortCount = 2;
    record.weight = 4294967295U;
    record.frameLength = 100;
    record.highDensity = 1;
    record.variableCount = 10;
    record.secondVariableCount = 4;
    TestIpFlow& flow = MakeFlow(record);
    EXPECT_EQ(flow.RxPortNames(), (std::vector<std::string>{"Rx1", "Rx2"}));
    EXPECT_EQ(flow.Weight(), 4294967295.0);
    EXPECT_EQ(flow.FrameLength(), 100U);
    EXPECT_EQ(flow.GetVariableCount(), 0U) << "a high-density flow is one stream";
    EXPECT_EQ(flow.CyclicVariableCount(), 9U);
    EXPECT_EQ(flow.CyclicSecondVariableCount(), 3U);
    EXPECT_EQ(flow.RateList(), std::vector<float>{-1.0F});
    EXPECT_FALSE(flow.HasRatePerFlow());

    FlowFlowRecord multicast = MakeIpRecord("M", Ip(239, 1, 1, 1));
    multicast.rxPortNames = rxNames;
    multicast.rxPortCount = 2;
    EXPECT_TRUE(MakeFlow(multicast).RxPortNames().empty()) << "receivers come from IGMP";
}

TEST_F(FlowFixture, RandomSizesAreCheckedAndGiveTheLength) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.imixEnabled = 1;
    record.imixMinimumSize = 100;
    record.imixMaximumSize = 64;
    TestIpFlow& flow = MakeFlow(record);
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{
                                  " Minimum frame size for random frame size is more than maximum "
                                  "frame size for IMIX Flow F"});
    EXPECT_EQ(flow.FrameLength(), 64U) << "the random maximum";

    FlowFlowRecord own = MakeIpRecord("G", Ip(10, 0, 0, 9));
    own.imixEnabled = 1;
    own.automationMode = 1;
    EXPECT_EQ(MakeFlow(own).FrameLength(), 0U) << "a flow of its own length sets none";
}

// The record's IMIX rate (a float) and IMIX id reach the flow; in the fixed-length automation
// mode the record's random sizes are not taken, so their defaults raise nothing.
TEST_F(FlowFixture, ImixFieldsOfTheRecordReachTheFlow) {
    struct Case {
        uint8_t automationMode;
        int16_t minimum;
        int16_t maximum;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1, -1, -1, {}},
        {0, 64, 1518, {}},
        {0, -1, -1, {" Illegal random frame size settings for IMIX Flow F"}},
    };
    for (const Case& c : cases) {
        errors.Clear();
        FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
        record.frameLength = 128;
        record.load = 70.0F; // the flow's share of the IMIX's packets
        record.imixEnabled = 1;
        record.imixRate = -2.0F;
        record.imixId = 3;
        record.automationMode = c.automationMode;
        record.imixMinimumSize = c.minimum;
        record.imixMaximumSize = c.maximum;
        TestIpFlow& flow = MakeFlow(record);
        EXPECT_TRUE(flow.IsImixFlow());
        EXPECT_EQ(flow.ImixId(), 3);
        EXPECT_EQ(flow.ImixRate(), -2.0F);
        EXPECT_EQ(flow.RateList(), std::vector<float>{70.0F});
        EXPECT_EQ(errors.Texts(), c.texts) << int{c.automationMode} << " " << c.minimum;
    }
}

TEST_F(FlowFixture, DescribeWritesTheCommonBlock) {
    const char rxNames[2][kFlowPortNameSize] = {"Rx1", "Rx2"};
    FlowFlowRecord record = MakeIpRecord("F1", Ip(10, 0, 0, 9));
    record.rxPortNames = rxNames;
    record.rxPortCount = 2;
    record.variableCount = 3;
    record.variableSteps[0] = 1;
    record.variableSteps[5] = -2;
    record.weight = 5;
    record.frameLength = 64;
    TestIpFlow& flow = MakeFlow(record);

    const auto path = std::filesystem::temp_directory_path() / "flow_describe_test.txt";
    {
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        flow.Describe(log);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    std::filesystem::remove(path);

    std::string expected = "================================Flow Name: F1"
                           "================================\n"
                           "Flow Type: 1002\nCast Type: 1\nHigh Density: 0\nVariable Count: 2\n"
                           "Second Variable Count: 0\n";
    const int steps[16] = {1, 0, 0, 0, 0, -2};
    for (const int step : steps) {
        expected += "Variable Step Step: " + std::to_string(step) + "\n";
    }
    expected += "Weight: 5.000000 \nLength: 64\nTx Port: Tx\nRx Port Count: 2\nRx1\tRx2\t\n";
    // The logs end their lines the way the snap-in's readers expect them.
    std::string golden;
    for (const char c : expected) {
        golden += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(written.str(), golden);
}

TEST_F(FlowFixture, StreamIdsComeFromThePortPlace) {
    tx.SetPlace(1, 2, 3);
    tx.SetCard(40);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableCount = 3;
    TestIpFlow& flow = MakeFlow(record);
    EXPECT_EQ(flow.AssignStreamIds(5), 3U);
    const std::vector<uint32_t> placed = {
        MakeStreamId(1, 2, 3, 5, 40), MakeStreamId(1, 2, 3, 6, 40), MakeStreamId(1, 2, 3, 7, 40)};
    EXPECT_EQ(flow.StreamIds(), placed);
    EXPECT_EQ(FlowList::Instance().FindById(placed[2]), &flow);

    FlowFlowRecord single = MakeIpRecord("S", Ip(10, 0, 0, 9));
    EXPECT_EQ(MakeFlow(single).AssignStreamIds(1), 1U) << "no variation: one stream";
}

// A receiving port that refuses one custom stream id.
class RefusingPort : public NetworkPort {
public:
    bool RegisterReceiveStreamId(uint32_t id, CFlow* /*flow*/) override {
        offered.push_back(id);
        return id != refused;
    }
    uint32_t refused = 0;
    std::vector<uint32_t> offered;
};

TEST_F(FlowFixture, CustomStreamIdsComeFromTheTestCounterAndTheReceiverMustAcceptThem) {
    RaisePortFamilyFlags(kFamilyGigaloft); // every port on stream-object cards: custom ids
    test->SetStreamIdCounter(100);
    tx.SetCard(41);
    RefusingPort receiver;
    receiver.SetCard(40);
    receiver.refused = 101;
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableCount = 3;
    TestIpFlow& flow = MakeFlow(record, false);
    flow.AddRxPort(&receiver);
    flow.AssignStreamIds(1);
    ClearPortFamilyFlags();
    EXPECT_EQ(flow.StreamIds(), (std::vector<uint32_t>{100, 102, 103}));
    EXPECT_EQ(receiver.offered, (std::vector<uint32_t>{100, 101, 102, 103}));
    EXPECT_EQ(test->StreamIdCounter(), 104U);
}

TEST_F(FlowFixture, NamesAreReadWithinTheirRecordFields) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    std::memset(record.flowName, 'n', sizeof record.flowName);     // no terminating zero
    std::memset(record.txPortName, 't', sizeof record.txPortName); // none either
    TestIpFlow& flow = MakeFlow(record);
    EXPECT_EQ(flow.Name(), std::string(82, 'n'));
    EXPECT_EQ(flow.TxPortName(), std::string(kFlowPortNameSize, 't'));
}

TEST_F(FlowFixture, StreamIdsAreKeptAndFoundByTheirLow28Bits) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& first = MakeFlow(record);
    TestIpFlow& second = MakeFlow(record);
    // Hub 64 sets bit 28 of the id; the cards report the low 28 bits.
    const uint32_t id = MakeStreamId(64, 1, 0, 5, 23);
    ASSERT_NE(id & ~FlowList::kStreamIdKeyMask, 0U);
    FlowList::Instance().RegisterStreamId(id, &first);
    FlowList::Instance().RegisterStreamId(id & FlowList::kStreamIdKeyMask, &second);
    EXPECT_EQ(FlowList::Instance().FindById(id & FlowList::kStreamIdKeyMask), &first);
    EXPECT_EQ(FlowList::Instance().FindById(id), &first) << "the first registration wins";
    FlowList::Instance().Clear();
    EXPECT_EQ(FlowList::Instance().FindById(id), nullptr);
}

TEST_F(FlowFixture, EachStreamCarriesItsStepOfTheAddress) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableSteps[CFlow::kStepSourceIp] = 1;
    record.variableCount = 3;
    TestIpFlow& flow = MakeFlow(record);
    flow.AssignStreamIds(4);
    const uint8_t base[16] = {0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t out[16] = {};
    flow.SourceIpOfStream(base, 5, out, 16);
    const uint8_t next[16] = {0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, next, 16)) << "no carry into byte 12";
    flow.SourceIpOfStream(base, 4, out, 16);
    EXPECT_EQ(0, std::memcmp(out, base, 16)) << "the first stream keeps the base";
    flow.SourceIpOfStream(base + 12, 7, out, 4);
    EXPECT_EQ(ReadBigEndian32(out), 2U) << "32-bit wrap";
}

TEST_F(FlowFixture, ExtensionChecksFollowTheTestTheOptionsAndTheCard) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    test->SetDataIntegrity(true);
    FlowOptions().DIErrorEnabled = true;
    struct Case {
        int32_t card;
        uint8_t expected;
    };
    for (const Case c : {Case{66, 1}, Case{40, 1}, Case{30, 0}}) {
        tx.SetCard(c.card);
        L3StreamExtension extension{};
        flow.FillExtensionChecks(&extension);
        EXPECT_EQ(extension.ucDataCheckEnable, c.expected) << c.card;
        EXPECT_EQ(extension.ucDataIntegrityErrorEnable, c.expected) << c.card;
    }
    FlowOptions().DIErrorEnabled = false;
}

TEST_F(FlowFixture, ReceiverCountsAndCrcSizesOfTheBase) {
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    TestIpFlow& flow = MakeFlow(record);
    EXPECT_EQ(flow.RxStreamCount(1), 0U) << "past the last receiver";
    EXPECT_EQ(flow.GetCrcSize(), 4U);
    EXPECT_EQ(flow.CrcAdjustment(), 0) << "only POS ports adjust";
}

struct TestClassAnnouncer {
    static std::unique_ptr<CFlow> Create() { return std::make_unique<TestIpFlow>(); }
};

TEST_F(FlowFixture, TheFactoryRefusesCodesWithoutAClassAndMakesAnnouncedClasses) {
    for (const int32_t code : {1011, 1013, 1016, 1017, 2001, 3003, 4000, 4005}) {
        errors.Clear();
        EXPECT_EQ(FlowList::Instance().Create(code, 1), nullptr) << code;
        ASSERT_EQ(errors.Errors().size(), 1U) << code;
        EXPECT_EQ(errors.Errors()[0].text,
                  "Protocol: " + std::to_string(code) + " is not currently supported");
        EXPECT_EQ(errors.Errors()[0].code, -508);
    }
    errors.Clear();
    EXPECT_EQ(FlowList::Instance().Create(kFlowIp, 2), nullptr);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"This version cannot make more than one flow object"});
    EXPECT_EQ(errors.Errors()[0].code, -505);

    // A class announced by name serves every code whose row names it.
    RegisterFlowClass("CUDPFlow", &TestClassAnnouncer::Create);
    errors.Clear();
    EXPECT_NE(FlowList::Instance().Create(kFlowUdp, 1), nullptr);
    EXPECT_TRUE(errors.Errors().empty());
    RegisterFlowClass("CUDPFlow", nullptr);
    EXPECT_EQ(FlowList::Instance().Create(kFlowUdp, 1), nullptr);
    // The engine's own class announces itself again for the tests that follow.
    RegisterFlowClass("CUDPFlow",
                      [] { return std::unique_ptr<CFlow>(std::make_unique<CUDPFlow>()); });
    EXPECT_NE(dynamic_cast<CUDPFlow*>(FlowList::Instance().Create(kFlowUdp, 1).get()), nullptr);
}

TEST_F(FlowFixture, TheListCountsItsFlowsAndItsMulticastFlows) {
    for (const uint32_t destination : {Ip(10, 0, 0, 2), Ip(239, 0, 0, 1), Ip(10, 0, 0, 3)}) {
        FlowFlowRecord record = MakeIpRecord("F", destination);
        auto flow = std::make_unique<TestIpFlow>();
        flow->Configure(&record);
        FlowList::Instance().Add(std::move(flow));
    }
    EXPECT_EQ(FlowList::Instance().FlowCount(), 3U);
    EXPECT_EQ(FlowList::Instance().MulticastFlowCount(), 1U);
    FlowList::Instance().Clear();
    EXPECT_EQ(FlowList::Instance().FlowCount(), 0U);
    EXPECT_EQ(FlowList::Instance().MulticastFlowCount(), 0U);
}

} // namespace
