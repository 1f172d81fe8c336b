// UDP and TCP flows, class by class: their limits, the typed and object streams they leave on
// the emulated flow-test chassis (read back with their ports), the call texts of a failing
// definition, the extension checks they leave off on the Delta-110, their descriptions and the
// values of a tracked field over their sample frames.
#include "ip_flow_fixture.h"

#include "core/text_log.h"
#include "flows/tcp_flow.h"
#include "flows/udp_flow.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr uint16_t kSourcePort = 5000;
constexpr uint16_t kDestinationPort = 7000;
constexpr uint16_t kUdpLength = 94;

// Where a recorded controller request keeps its message code and body.
constexpr size_t kCodeAt = 20, kBodyAt = 34;
enum : uint16_t { kDefineStream = 0x071D, kModifyStream = 0x071E, kCopyStreams = 0x071F };

// What tells the two classes apart.
struct ClassCase {
    int32_t type;
    uint32_t minLength;
    bool udpPayload;
    uint16_t transportKind;
    const char* multiCall;
    const char* headerCall;
    const char* copyHeaderCall;
};
const ClassCase kClasses[] = {
    {kFlowUdp, 60, true, chassis_sim::kHeaderUdp,
     "HTSetStructure(L3_DEFINE_MULTI_UDP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
     "sizeof(StreamUDP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "BKCreateProtocolHeader(&pHeaderInfo, &udpHeader, sizeof(BKUDPHeader))",
     "BKCopyProtocolHeader(&pCopy, &udpHeader)"},
    {kFlowTcp, 72, false, chassis_sim::kHeaderTcp,
     "HTSetStructure(L3_DEFINE_MULTI_TCP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
     "sizeof(StreamTCP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "BKCreateProtocolHeader(&pHeaderInfo, &tcpHeader, sizeof(BKTCPHeader))",
     "BKCopyProtocolHeader(&pCopy, &tcpHeader)"},
};

class TransportFlowTest : public IpFlowTest {
public:
protected:
    void TearDown() override {
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }

    // A configured UDP or TCP flow of the list from `tx` to `rx`: `values` destinations and
    // source ports from 10.0.0.1 and 5000 on, the source port stepping by 2.
    CFlow* AddTransportFlow(int32_t type, const char* name, const char* tx, const char* rx,
                            int32_t values) {
        records.emplace_back(name, tx, rx, Ip(10, 0, 0, 1), values);
        IpFlowRecord& source = records.back();
        source.record.flowType = type;
        source.record.variableSteps[CFlow::kStepSourcePort] = 2;
        FlowUdpTcpRtpFields& ports = source.record.protocol.ethernetIPv4.l4.ports;
        ports.sourcePort = kSourcePort;
        ports.destinationPort = kDestinationPort;
        ports.udpLength = kUdpLength;
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        CFlow* made = flow.get();
        EXPECT_NE(made, nullptr);
        made->SetRecord(&source.record);
        made->Configure(&source.record);
        made->SetTxPort(FindPortByName(tx));
        made->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    // The define, modify and copy messages the Delta-110 had, with the index of the last two.
    std::vector<std::pair<uint16_t, uint16_t>> StreamMessages() const {
        Sync(kDelta110);
        std::vector<std::pair<uint16_t, uint16_t>> seen;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            if (message.size() < kBodyAt + 2) {
                continue;
            }
            const auto code = static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
            if (code == kDefineStream || code == kModifyStream || code == kCopyStreams) {
                seen.emplace_back(code,
                                  code == kDefineStream ? 0 : ReadBigEndian16(&message[kBodyAt]));
            }
        }
        return seen;
    }

    // The port's streams: headers Ethernet, IPv4 and the class's transport header, the
    // destinations and source ports of `values` copies, the destination port throughout.
    void ExpectStreams(const chassis_sim::PortAddress& port, const ClassCase& c, size_t first,
                       uint32_t values) {
        const std::vector<chassis_sim::StreamEntry> streams = Streams(port);
        ASSERT_GE(streams.size(), first + values);
        for (uint32_t k = 0; k < values; ++k) {
            SCOPED_TRACE(k);
            const chassis_sim::StreamEntry& stream = streams[first + k];
            EXPECT_EQ(stream.headers,
                      (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv4,
                                             c.transportKind}));
            EXPECT_EQ(stream.destination_ip, Ip(10, 0, 0, 1) + k);
            EXPECT_EQ(stream.frame.source_port, kSourcePort + 2 * k);
            EXPECT_EQ(stream.frame.destination_port, kDestinationPort);
            EXPECT_EQ(stream.frame.source_mac, Mac(kSourceMac));
        }
    }

    std::list<IpFlowRecord> records;
    flowkit::MinimalTest test;
};

// The same behaviour, one class at a time.
class TransportClassTest : public TransportFlowTest,
                           public testing::WithParamInterface<ClassCase> {};
INSTANTIATE_TEST_SUITE_P(UdpAndTcp, TransportClassTest, testing::ValuesIn(kClasses),
                         [](const testing::TestParamInfo<ClassCase>& param) {
                             return std::string(param.param.type == kFlowUdp ? "Udp" : "Tcp");
                         });

TEST_P(TransportClassTest, LimitsOfEachClassAndItsCeilingOnTheTxCard) {
    const ClassCase& c = GetParam();
    AddPort("D350", 1, 0);
    {
        CFlow* flow = AddTransportFlow(c.type, "L", "D110", "D110R", 0);
        EXPECT_EQ(flow->MaxFrameLength(), 1514U);
        EXPECT_EQ(flow->MinFrameLength(), c.minLength);
        EXPECT_EQ(flow->HeaderOverhead(), 14);
        EXPECT_EQ(flow->HasProtocolFeature(CFlow::kFeatureUdpPayload), c.udpPayload);
        EXPECT_TRUE(flow->HasProtocolFeature(CFlow::kFeatureIpHeader));
        EXPECT_TRUE(flow->HasProtocolFeature(CFlow::kFeatureModifiableLength));
        // Frames are never padded to the Ethernet minimum.
        flow->SetFrameLength(50, 0);
        EXPECT_EQ(flow->FrameLength(), 50U);

        // The Delta-110 without jumbo frames is held to 1514; the minimum stays the class's.
        flow->ValidateStutter();
        EXPECT_EQ(flow->MaxFrameLength(), 1514U);
        EXPECT_EQ(flow->MinFrameLength(), c.minLength);
        CFlow* burst = AddTransportFlow(c.type, "B", "D350", "D110R", 0);
        burst->ValidateStutter();
        EXPECT_EQ(burst->MaxFrameLength(), 0xFFFCU);
    }
}

TEST_P(TransportClassTest, TypedStreamsReadBackWithTheirPortsAtIndexOneAndFive) {
    const ClassCase& c = GetParam();
    {
        CFlow* first = AddTransportFlow(c.type, "T1", "D110", "D110R", 4);
        CFlow* second = AddTransportFlow(c.type, "T2", "D110", "D110R", 2);
        first->DefineStreams(1);
        second->DefineStreams(5);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        EXPECT_EQ(
            StreamMessages(),
            (std::vector<std::pair<uint16_t, uint16_t>>{
                {kDefineStream, 0}, {kCopyStreams, 1}, {kModifyStream, 5}, {kCopyStreams, 5}}));
        ExpectStreams(kDelta110, c, 0, 4);
        ExpectStreams(kDelta110, c, 4, 2);
        EXPECT_EQ(first->StreamIds().size(), 4U);
    }
}

TEST_P(TransportClassTest, StreamObjectsCarryTheTransportHeaderAndItsPortSteps) {
    const ClassCase& c = GetParam();
    {
        CFlow* flow = AddTransportFlow(c.type, "O1", "D400", "D400R", 3);
        flow->DefineStreamObjects(1);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400"));
        ASSERT_NE(port, nullptr);
        BKStreamConfigCommit commit{};
        commit.ulHandle = port->StreamObject();
        commit.iHub = static_cast<int32_t>(port->Hub());
        commit.iSlot = static_cast<int32_t>(port->Slot());
        commit.iPort = static_cast<int32_t>(port->Port());
        ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
        ExpectStreams(kDelta400, c, 0, 3);
    }
}

TEST_P(TransportClassTest, FailedCallsNameTheClassesStructures) {
    const ClassCase& c = GetParam();
    {
        CFlow* typed = AddTransportFlow(c.type, "T", "D110", "D110R", 2);
        // A port without a stream configuration object: every object call is refused.
        CFlow* objects = AddTransportFlow(c.type, "O", "D110", "D110R", 2);
        QVUnLinkAll(); // every chassis call fails from here on
        errors.clear();
        typed->DefineStreams(5);
        ASSERT_EQ(errors.size(), 2U);
        EXPECT_EQ(errors[0].text.rfind("Function Name: HTSetStructure(type, idx, 0, 0, "
                                       "(void*)&mBaseStream, sizeof(mBaseStream), ",
                                       0),
                  0U);
        EXPECT_EQ(errors[1].text.rfind(std::string("Function Name: ") + c.multiCall, 0), 0U);

        errors.clear();
        objects->DefineStreamObjects(1);
        std::vector<std::string> calls;
        for (const core_test::ErrorCall& e : errors) {
            EXPECT_EQ(e.code, -500);
            calls.push_back(e.text.substr(0, e.text.find(", \n Error")));
        }
        const std::string prefix = "Function Name: ";
        EXPECT_EQ(calls, (std::vector<std::string>{
                             prefix + "BKCreateStream(&pStream)",
                             prefix + "BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, "
                                      "sizeof(BKEthernetHeader))",
                             prefix + "BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, "
                                      "sizeof(BKIPv4Header))",
                             prefix + c.headerCall,
                             prefix + "BKUpdateTxConfig(&pUpdate, &pTxConfigData, "
                                      "sizeof(BKTxConfig))",
                             prefix + "BKCopyStream(&pCopyStream)",
                             prefix + "BKCopyProtocolHeader(&pCopy, &etherHeader)",
                             prefix + "BKCopyProtocolHeader(&pCopy, &ipHeader)",
                             prefix + c.copyHeaderCall,
                             prefix + "BKCopyTxConfig(&pTxCopy, &pTxConfigData)",
                         }));
    }
}

TEST_F(TransportFlowTest, TheDelta110GetsNoExtensionChecksFromTheTransportFlows) {
    SetCurrentTest(&test);
    test.SetDataIntegrity(true);
    IpFlowRecord ipRecord{"IP", "D110", "D110R", Ip(10, 0, 0, 1), 0};
    CIPFlow* ip = AddFlow(ipRecord);
    ip->DefineStreams(1);
    for (const ClassCase& c : kClasses) {
        AddTransportFlow(c.type, "T", "D110", "D110R", 0)
            ->DefineStreams(c.type == kFlowUdp ? 2 : 3);
    }
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 3U);
    EXPECT_TRUE(streams[0].extension.data_check);
    EXPECT_FALSE(streams[1].extension.data_check);
    EXPECT_FALSE(streams[2].extension.data_check);
}

TEST_F(TransportFlowTest, DescriptionsEndWithTheTransportFields) {
    const std::string tails[] = {
        "Source Port:\t5000\r\nDestination Port:\t7000\r\nUDP Length:\t\t94\r\n\r\n",
        "Source Port:\t5000\r\nDestination Port:\t7000\r\nTCP Sequence:\t123456\r\n"
        "TCP Window:\t\t4096\r\nTCP Flags:\t\t\x18\r\n\r\n",
    };
    for (size_t i = 0; i < std::size(kClasses); ++i) {
        CFlow* flow = AddTransportFlow(kClasses[i].type, "D", "D110", "D110R", 0);
        const std::filesystem::path path = directory / "describe.txt";
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        flow->Describe(log);
        log.Close();
        const std::string text = ReadFile(path);
        ASSERT_GE(text.size(), tails[i].size());
        EXPECT_EQ(text.substr(text.size() - tails[i].size()), tails[i]);
        EXPECT_NE(text.find("Destination IP Address: 10.0.0.1\r\n"), std::string::npos);
    }
}

TEST_F(TransportFlowTest, FieldValuesOverTheSampleFrames) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    struct Case {
        int32_t type;
        uint8_t mode;
        uint32_t offset, width, shift;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {kFlowUdp, 1, 0, 0, 0, {5, 5}},                     // precedence, listed again
        {kFlowUdp, 0, 34, 16, 0, {5000, 5002, 5004, 5006}}, // source port over 3 copies
        {kFlowUdp, 0, 36, 16, 0, {7000}},
        {kFlowUdp, 0, 38, 16, 0, {128 - 34}}, // UDP length from the frame length
        {kFlowUdp, 0, 40, 8, 0, {kNone}},     // UDP checksum
        {kFlowUdp, 0, 39, 16, 0, {kNone}},    // runs into it
        {kFlowUdp, 0, 42, 8, 0, {kNone}},     // past the sample
        {kFlowUdp, 0, 24, 8, 0, {kNone}},     // IP checksum
        {kFlowUdp, 0, 23, 8, 0, {17}},
        {kFlowTcp, 0, 23, 8, 0, {6}},
        {kFlowTcp, 0, 38, 16, 0, {0x0001}}, // sequence 123456
        {kFlowTcp, 0, 40, 16, 0, {0xE240}},
        {kFlowTcp, 0, 42, 16, 0, {0x0003}}, // acknowledgement 234567
        {kFlowTcp, 0, 44, 16, 0, {0x9447}},
        {kFlowTcp, 0, 46, 8, 0, {0x50}},
        {kFlowTcp, 0, 47, 8, 0, {0x18}},
        {kFlowTcp, 0, 48, 16, 0, {0x1000}},
        {kFlowTcp, 0, 49, 8, 0, {0x00}},
        {kFlowTcp, 0, 50, 8, 0, {kNone}}, // TCP checksum
        {kFlowTcp, 0, 49, 16, 0, {kNone}},
        {kFlowTcp, 0, 52, 8, 0, {0}},
        {kFlowTcp, 0, 54, 8, 0, {kNone}},
        {kFlowTcp, 0, 35, 4, 4, {0x8, 0xA, 0xC, 0xE}}, // low bits of the source port's low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.offset);
        CFlow* flow = AddTransportFlow(c.type, "V", "D110", "D110R", 4);
        flow->Record()->protocol.ethernetIPv4.typeOfService = 0xB8;
        flow->Configure(flow->Record());
        flow->CollectFieldValues({c.mode, c.offset, c.width, c.shift});
        if (c.mode == 1) {
            flow->CollectFieldValues({c.mode, c.offset, c.width, c.shift});
        }
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

} // namespace
