// The ATM flows: their classes and limits, the checks of their VC, card and cell arithmetic, the
// receive record, the description, and their streams as the emulated Iota-550A (card 60) keeps
// them.
#include "atm_flow_fixture.h"

#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flows/atm_icmp_flow.h"
#include "flows/atm_ip_flow.h"
#include "flows/atm_tcp_flow.h"
#include "flows/atm_udp_flow.h"

#include <filesystem>
#include <memory>
#include <string>

namespace atm_flow_test {
namespace {

using core_test::ErrorCall;
using namespace std::string_literals;

// An ATM port of a chosen card model and frame-length unit, without a chassis.
class ModelAtmPort : public CAtmPort {
public:
    ModelAtmPort(int32_t card, uint32_t unit, const char* name) : unit_(unit) {
        mCardType = card;
        mCardAttributes = CardAttributes(card);
        mName = name;
    }
    uint32_t GetFrameLengthMultiple() override { return unit_; }

private:
    uint32_t unit_;
};

size_t CountOf(const std::vector<ErrorCall>& errors, const std::string& text) {
    size_t n = 0;
    for (const ErrorCall& e : errors) {
        n += e.text == text;
    }
    return n;
}

TEST_F(AtmFlowTest, EachTypeMakesItsClassWithItsLimitsAndItsVc) {
    struct Case {
        int32_t type;
        uint32_t minimum;
        bool udpPayload;
        bool icmp;
        uint8_t protocol;
    };
    const Case cases[] = {
        {kFlowAtmIp, 38, false, false, 2},
        {kFlowAtmUdp, 46, true, false, 4},
        {kFlowAtmTcp, 58, false, false, 11},
        {kFlowAtmIcmp, 46, false, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AtmFlowRecord record(c.type, "f", kVciLlcRouted);
        record.Circuit().cellLossPriority = 1;
        CFlow* flow = AddFlow(record);
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->MaxFrameLength(), 32767U);
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        EXPECT_EQ(flow->HasProtocolFeature(CFlow::kFeatureUdpPayload), c.udpPayload);
        EXPECT_EQ(flow->HasProtocolFeature(CFlow::kFeatureIcmp), c.icmp);
        EXPECT_TRUE(flow->HasProtocolFeature(CFlow::kFeatureIpHeader));
        EXPECT_EQ(flow->HeaderOverhead(), 5);
        EXPECT_TRUE(flow->LengthExcludesHeader());
        EXPECT_EQ(flow->Vpi(), kVpi);
        EXPECT_EQ(flow->Vci(), kVciLlcRouted);
        EXPECT_EQ(flow->CellLossPriority(), 1);
        const auto* header = static_cast<const StreamIP*>(flow->HeaderRecord());
        EXPECT_EQ(header->ucProtocolType, c.protocol);
        EXPECT_EQ(header->uiFrameLength, 88);
        EXPECT_EQ(ReadBigEndian32(header->DestinationIP), Ip(10, 2, 0, 1));
        EXPECT_EQ(flow->CastType(), kFlowCastUnicast);
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(AtmFlowTest, ConfigureTakesEachKindsOwnFields) {
    AtmFlowRecord ip(kFlowAtmIp, "ip", kVciMuxRouted);
    AtmFlowRecord udp(kFlowAtmUdp, "udp", kVciMuxRouted);
    udp.record.protocol.atm.kind.udp.sourcePort = 5000;
    udp.record.protocol.atm.kind.udp.destinationPort = 7000;
    udp.record.protocol.atm.kind.udp.udpLength = 54;
    AtmFlowRecord tcp(kFlowAtmTcp, "tcp", kVciMuxRouted);
    FlowAtmTcpFields& t = tcp.record.protocol.atm.kind.tcp;
    t.sourcePort = 80;
    t.destinationPort = 8080;
    t.acknowledgement = 234567;
    t.sequence = 123456;
    t.window = 4096;
    t.flags = 0x18;
    AtmFlowRecord icmp(kFlowAtmIcmp, "icmp", kVciMuxRouted);
    icmp.record.protocol.atm.kind.icmp.type = 8;
    icmp.record.protocol.atm.kind.icmp.code = 3;

    EXPECT_EQ(AddFlow<CAtmIpFlow>(ip)->BaseStream().Protocol, 0xFF);
    const StreamUDP& u = AddFlow<CAtmUdpFlow>(udp)->BaseStream();
    EXPECT_EQ(u.UDPSrc, 5000);
    EXPECT_EQ(u.UDPDest, 7000);
    EXPECT_EQ(u.UDPLen, 54);
    EXPECT_EQ(u.ucUDPChecksumEnable, 0);
    const StreamTCP& c = AddFlow<CAtmTcpFlow>(tcp)->BaseStream();
    EXPECT_EQ(c.SourcePort, 80);
    EXPECT_EQ(c.DestPort, 8080);
    EXPECT_EQ(c.TCPAck, 234567U);
    EXPECT_EQ(c.TCPSequence, 123456U);
    EXPECT_EQ(c.Window, 4096);
    EXPECT_EQ(c.Flags, 0x18);
    const StreamICMP& m = AddFlow<CAtmICMPFlow>(icmp)->BaseStream();
    EXPECT_EQ(m.ucType, 8);
    EXPECT_EQ(m.ucCode, 3);
    EXPECT_EQ(m.InitialSequenceNumber, 1);
    EXPECT_EQ(m.uiIdentifier, FlowOptions().ICMP_ID);
}

TEST_F(AtmFlowTest, TheMinimumGrowsByTheEncapsulationOfTheFlowsOwnVc) {
    struct Case {
        uint16_t vci;
        uint8_t signature;
        uint32_t minimum;
    };
    const Case cases[] = {
        {kVciMuxRouted, 1, 46},  {kVciMuxBridged, 1, 62}, {kVciLlcRouted, 1, 54},
        {kVciLlcBridged, 1, 70}, {kVciLlcBridged, 0, 52}, {99, 1, 46}, // no such VC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vci);
        AtmFlowRecord record(kFlowAtmUdp, "u", c.vci);
        record.record.tagField = c.signature;
        CFlow* flow = AddFlow(record);
        flow->ValidateStutter();
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(AtmFlowTest, AnAtmFlowNeedsAnAtmPortOnAnAtmCard) {
    // An Ethernet Tx port fails both checks.
    AtmFlowRecord onEthernet(kFlowAtmIp, "e", kVciMuxRouted);
    std::snprintf(onEthernet.record.txPortName, sizeof onEthernet.record.txPortName, "D110");
    CFlow* flow = AddFlow(onEthernet);
    flow->ValidateStutter();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Port D110 does not support ATM flows");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
    errors.clear();
    flow->Validate();
    EXPECT_EQ(CountOf(errors, "Port D110 does not support ATM flows"), 1U);

    // An ATM port on card model 58 passes the port check, not the card check.
    ModelAtmPort model58(58, 1, "P58");
    AtmFlowRecord onModel58(kFlowAtmUdp, "m", kVciMuxRouted);
    CFlow* other = AddFlow(onModel58);
    other->SetTxPort(&model58);
    errors.clear();
    other->ValidateStutter();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Port P58 does not support ATM flows");
    errors.clear();
    other->Validate();
    EXPECT_EQ(CountOf(errors, "Port P58 does not support ATM flows"), 0U);
    other->SetTxPort(atmPort); // the port outlives no flow
}

TEST_F(AtmFlowTest, FrameLengthsFollowThePortsUnitAndTheCellLatencyGuideline) {
    const std::string warning90 = "This frame length (90) will cause an unreliable latency "
                                  "result. \n Please check ATM latency guideline.";
    AtmFlowRecord record(kFlowAtmIp, "ip", kVciMuxRouted);
    CFlow* flow = AddFlow(record);
    AtmTest test;
    struct Case {
        uint32_t length;
        int32_t testType;
        bool warns;
    };
    const Case cases[] = {
        {64, kFlowTestLatency, false},    // 72 bytes: 24 in the last cell
        {90, kFlowTestLatency, true},     // 2 in the last cell
        {88, kFlowTestLatency, false},    // whole cells
        {40, kFlowTestLatency, false},    // one whole cell
        {41, kFlowTestLatency, true},     // 1
        {55, kFlowTestLatency, true},     // 15
        {56, kFlowTestJitter, false},     // 16
        {90, kFlowTestThroughput, false}, // no latency measured
        {90, kFlowTestFrameLoss, false},
        {90, kFlowTestQosTracker, false},
        {90, kFlowTestAsymmetricThroughput, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " in test " << c.testType);
        test.SetType(c.testType);
        errors.clear();
        flow->ValidatePacketLength(c.length);
        ASSERT_EQ(errors.size(), c.warns ? 1U : 0U);
        if (c.warns) {
            EXPECT_EQ(errors[0].code, -504);
            EXPECT_EQ(errors[0].severity, 5);
        }
    }
    test.SetType(kFlowTestLatency);
    errors.clear();
    flow->ValidatePacketLength(90);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, warning90);

    // A port whose lengths go in units of 16.
    ModelAtmPort sixteen(60, 16, "S16");
    flow->SetTxPort(&sixteen);
    test.SetType(kFlowTestThroughput);
    errors.clear();
    flow->ValidatePacketLength(100);
    flow->ValidatePacketLength(96);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Flow: ip\nPlease set its frame length, 100 (without CRC), to a "
                              "multiple of 16");
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].severity, 2);
    flow->SetTxPort(atmPort);
}

TEST_F(AtmFlowTest, IcmpTypeAndCodeRangesAreCheckedIn64Bits) {
    const std::string types = "Some ICMP types in Flow icmp are outside the valid range";
    const std::string codes = "Some ICMP codes in Flow icmp are outside the valid range";
    struct Case {
        uint8_t type, code;
        int32_t typeStep, codeStep;
        int32_t values; // V + 1
        size_t typeErrors, codeErrors;
    };
    const Case cases[] = {
        {250, 0, 1, 0, 7, 1, 0},      // 250 + 6 = 256
        {250, 0, 1, 0, 6, 0, 0},      // 255 is still valid
        {0, 0, 0, 16384, 5, 0, 1},    // 4 x 16384 wraps to 0 in 16 bits
        {10, 0, 0x10000, 0, 2, 1, 0}, // a step that is 0 in its low 16 bits
        {0, 255, 0, -1, 200, 0, 0},   // stepping down stays in range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << "/" << int{c.code} << " x" << c.values);
        AtmFlowRecord record(kFlowAtmIcmp, "icmp", kVciMuxRouted, c.values);
        record.record.protocol.atm.kind.icmp.type = c.type;
        record.record.protocol.atm.kind.icmp.code = c.code;
        record.record.variableSteps[CFlow::kStepIcmpType] = c.typeStep;
        record.record.variableSteps[CFlow::kStepIcmpCode] = c.codeStep;
        CFlow* flow = AddFlow(record);
        errors.clear();
        flow->Validate();
        EXPECT_EQ(CountOf(errors, types), c.typeErrors);
        EXPECT_EQ(CountOf(errors, codes), c.codeErrors);
        for (const ErrorCall& e : errors) {
            if (e.text == types || e.text == codes) {
                EXPECT_EQ(e.code, -501);
                EXPECT_EQ(e.severity, 1);
            }
        }
    }
    // A TTL below two is refused as on every IPv4 flow.
    AtmFlowRecord low(kFlowAtmIcmp, "ttl", kVciMuxRouted);
    low.record.protocol.atm.header.timeToLive = 1;
    CFlow* flow = AddFlow(low);
    errors.clear();
    flow->Validate();
    EXPECT_EQ(CountOf(errors, "Flow: ttl has a TTL less than two"), 1U);
}

TEST_F(AtmFlowTest, AnIcmpFlowIsRefusedBecauseTheAtmCardsTakeNoIcmpStream) {
    AtmFlowRecord icmp(kFlowAtmIcmp, "icmp", kVciMuxRouted);
    CFlow* flow = AddFlow(icmp);
    errors.clear();
    flow->Validate();
    const std::string text =
        "Flow icmp: ICMP streams are not supported on ATM port " + flow->TxPort()->Name();
    ASSERT_EQ(CountOf(errors, text), 1U);
    for (const ErrorCall& e : errors) {
        if (e.text == text) {
            EXPECT_EQ(e.code, -504);
            EXPECT_EQ(e.severity, 1);
        }
    }
    errors.clear();
    AtmFlowRecord udp(kFlowAtmUdp, "udp", kVciMuxRouted);
    AddFlow(udp)->Validate();
    for (const ErrorCall& e : errors) {
        EXPECT_EQ(e.text.find("ICMP streams"), std::string::npos) << e.text;
    }
}

TEST_F(AtmFlowTest, OnlyARoutedVcMuxFlowToAGigaloftPortAsksForSignatureDetection) {
    RW_CPort* d400 = AddPort(std::make_unique<CEthernetPort>(), PortRecord("D400", 2, 0));
    std::vector<std::unique_ptr<AtmFlowRecord>> records;
    const auto mark = [&](uint16_t vci, const char* rx) {
        records.push_back(std::make_unique<AtmFlowRecord>(kFlowAtmIp, "ip", vci));
        std::snprintf(records.back()->rxNames[0], kFlowPortNameSize, "%s", rx);
        auto* flow = AddFlow<CAtmIpFlow>(*records.back());
        atmPort->CheckFlowVcs();
        flow->MarkSignatureDetect();
    };
    // Other encapsulations leave the Gigaloft port alone, and the Delta-110 is no Gigaloft card.
    mark(kVciLlcRouted, "D400");
    mark(kVciLlcBridged, "D400");
    mark(kVciMuxBridged, "D400");
    EXPECT_FALSE(d400->SignatureRequested());
    mark(kVciMuxRouted, "D110");
    EXPECT_FALSE(Port("D110")->SignatureRequested());
    mark(kVciMuxRouted, "D400");
    EXPECT_TRUE(d400->SignatureRequested());
}

TEST_F(AtmFlowTest, TheReceiveRecordTakesTheReceivingPortsLearningData) {
    const auto sized = [] {
        RxFlowRecord record;
        record.gateway.assign(4, 0);
        record.mask.assign(4, 0);
        record.peerIp.assign(4, 0);
        record.ownIp.assign(4, 0);
        record.ownMac.assign(6, 0xEE);
        record.peerMac.assign(6, 0xEE);
        return record;
    };
    const std::vector<uint8_t> receiverMac(std::begin(kReceiverMac), std::end(kReceiverMac));
    AtmFlowRecord toEthernet(kFlowAtmUdp, "u", kVciMuxRouted);
    toEthernet.record.vlanId = 100;
    CFlow* flow = AddFlow(toEthernet);
    RxFlowRecord record = sized();
    flow->FormRxFlow(record, kFlowDutLayer3Device);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(record.ownMac, receiverMac);
    EXPECT_EQ(record.peerMac, receiverMac);
    EXPECT_EQ(record.ownIp, (std::vector<uint8_t>{10, 2, 0, 1}));
    EXPECT_EQ(record.peerIp, (std::vector<uint8_t>{10, 1, 0, 1}));
    EXPECT_EQ(record.gateway, (std::vector<uint8_t>{10, 2, 0, 254}));
    EXPECT_EQ(record.vlanId, 100);
    // A layer-2 device learns the MACs only; an invalid VLAN id leaves the frames untagged.
    AtmFlowRecord layer2(kFlowAtmTcp, "t", kVciMuxRouted);
    record = sized();
    AddFlow(layer2)->FormRxFlow(record, kFlowDutLayer2Switch);
    EXPECT_EQ(record.ownMac, receiverMac);
    EXPECT_EQ(record.ownIp, (std::vector<uint8_t>(4, 0)));
    EXPECT_EQ(record.vlanId, kFlowNoVlanId);

    // An ATM port has no learning data.
    AtmFlowRecord toAtm(kFlowAtmIp, "a", kVciMuxRouted);
    std::snprintf(toAtm.rxNames[0], sizeof toAtm.rxNames[0], "A1");
    CFlow* atmFlow = AddFlow(toAtm);
    record = sized();
    errors.clear();
    atmFlow->FormRxFlow(record, kFlowDutLayer2Switch);
    EXPECT_EQ(CountOf(errors, "Internal Error: Obtaining learning data"), 1U);
    EXPECT_EQ(errors.back().code, -502);
    // The flow's own MACs stay as the common part wrote them.
    EXPECT_EQ(record.ownMac,
              std::vector<uint8_t>(std::begin(kDestinationMac), std::end(kDestinationMac)));
    EXPECT_EQ(record.peerMac, std::vector<uint8_t>(std::begin(kSourceMac), std::end(kSourceMac)));
    RxFlowRecord reverse = sized();
    atmFlow->FormReverseRxFlow(reverse, kFlowDutLayer3Device);
    EXPECT_EQ(reverse.ownMac, std::vector<uint8_t>(6, 0xEE)); // no reverse record
}

TEST_F(AtmFlowTest, DescribeWritesTheVcAndEachKindsLines) {
    const std::string common = "VPI/VCI:\t1/34\r\nCell Loss Priority :\x01\r\nTos:\t\t0\r\n"
                               "TTL:\t\t64\r\nSource IP Address: 10.1.0.1\r\n"
                               "Destination IP Address: 10.2.0.1\r\n";
    struct Case {
        int32_t type;
        std::string tail;
    };
    const Case cases[] = {
        {kFlowAtmIp, "Protocol:\t\xFF\r\n\r\n"s},
        {kFlowAtmUdp, "Source Port:\t5000\r\nDestination Port:\t7000\r\nUDP Length:\t\t54\r\n\r\n"},
        {kFlowAtmTcp, "Source Port:\t5000\r\nDestination Port:\t7000\r\nTCP Sequence:\t0\r\n"
                      "TCP Window:\t\t0\r\nTCP Flags:\t\t\x00\r\n\r\n"s},
        {kFlowAtmIcmp, "ICMP Type Number: \x08\r\nICMP Code Field: \x00\r\n\r\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AtmFlowRecord record(c.type, "d", kVciLlcRouted);
        record.Circuit().cellLossPriority = 1;
        if (c.type == kFlowAtmUdp) {
            FlowAtmUdpFields& udp = record.record.protocol.atm.kind.udp;
            udp.sourcePort = 5000;
            udp.destinationPort = 7000;
            udp.udpLength = 54;
        } else if (c.type == kFlowAtmTcp) {
            record.record.protocol.atm.kind.tcp.sourcePort = 5000;
            record.record.protocol.atm.kind.tcp.destinationPort = 7000;
        } else if (c.type == kFlowAtmIcmp) {
            record.record.protocol.atm.kind.icmp.type = 8;
        }
        CFlow* flow = AddFlow(record);
        const std::filesystem::path path = directory / "describe.txt";
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        flow->Describe(log);
        log.Close();
        const std::string text = ReadFile(path);
        const std::string expected = common + c.tail;
        ASSERT_GE(text.size(), expected.size());
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
        EXPECT_NE(text.find("Flow Type: " + std::to_string(c.type) + "\r\n"), std::string::npos);
    }
}

} // namespace
} // namespace atm_flow_test

namespace atm_flow_test {
namespace {

TEST_F(AtmFlowTest, AHighDensityFlowsFieldsSitBehindItsVcsLinkHeader) {
    struct Case {
        uint16_t vci;
        uint16_t destinationIpBits; // 8 x link header + 128
        bool macVaried;             // only bridged frames carry MAC addresses
        uint16_t sourceMacBits;     // the MACs' position + 48
    };
    const Case cases[] = {
        {kVciLlcBridged, 24 * 8 + 128, true, 80 + 48},
        {kVciMuxBridged, 16 * 8 + 128, true, 16 + 48},
        {kVciLlcRouted, 8 * 8 + 128, false, 0},
        {kVciMuxRouted, 128, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vci);
        AtmFlowRecord record(kFlowAtmUdp, "hd", c.vci, 10);
        record.record.highDensity = 1;
        record.record.variableSteps[CFlow::kStepSourceMac] = 1;
        CFlow* flow = AddFlow(record);
        atmPort->CheckFlowVcs();
        BKVFD first{}, second{};
        uint8_t firstInUse = 0, secondInUse = 0;
        errors.clear();
        flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        ASSERT_EQ(firstInUse, 1);
        EXPECT_EQ(first.ucType, 1);
        EXPECT_EQ(first.uiOffset, c.destinationIpBits);
        EXPECT_EQ(first.uiRange, 4);
        EXPECT_EQ(secondInUse, c.macVaried ? 1 : 0);
        if (c.macVaried) {
            EXPECT_EQ(second.ucType, 2);
            EXPECT_EQ(second.uiOffset, c.sourceMacBits);
            EXPECT_EQ(second.uiRange, 6);
        }
    }
    // A flow of consecutive streams leaves both definitions to the caller.
    AtmFlowRecord plain(kFlowAtmUdp, "plain", kVciLlcBridged, 10);
    CFlow* flow = AddFlow(plain);
    atmPort->CheckFlowVcs();
    BKVFD first{};
    first.ucType = 9;
    uint8_t firstInUse = 7, secondInUse = 7;
    BKVFD second{};
    flow->BuildCyclicVfds(&first, &firstInUse, &second, &secondInUse);
    EXPECT_EQ(first.ucType, 9);
    EXPECT_EQ(firstInUse, 7);
}

} // namespace
} // namespace atm_flow_test
