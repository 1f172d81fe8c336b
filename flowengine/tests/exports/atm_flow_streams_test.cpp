// The ATM flows' streams on the emulated Iota-550A (card 60): each flow type defined by the ATM
// port in flow order and bound to its VC, the forms of the first stream and of the copies, the
// bridged protocol types, and the rate extensions with custom stream ids.
#include "atm_flow_fixture.h"

#include "flows/atm_udp_flow.h"

#include <memory>
#include <vector>

namespace atm_flow_test {
namespace {

using chassis_sim::StreamEntry;

constexpr uint32_t kVcIndexField = 47;

// Card messages of the port's processor: a stream defined, modified, copied.
constexpr uint16_t kProcessorDefine = 0x1021, kProcessorModify = 0x1022, kProcessorCopies = 0x1023;

// A UDP flow whose copies' step record a test reads.
class StepRecordUdpFlow : public CAtmUdpFlow {
public:
    using CAtmStreamFlow::CopyRecord;
};

class AtmFlowStreamsTest : public AtmFlowTest {
protected:
    size_t CountOf(uint16_t code, size_t since) const {
        constexpr size_t kCodeAt = 20;
        const auto requests = emulator->Tbx50().Requests();
        size_t n = 0;
        for (size_t i = since; i < requests.size(); ++i) {
            n += requests[i].size() > kCodeAt + 1 &&
                 (requests[i][kCodeAt] << 8 | requests[i][kCodeAt + 1]) == code;
        }
        return n;
    }
    // Defines the port's streams and binds them to their VCs, as the flow definition does.
    void DefineOnPort() {
        atmPort->CheckTxStreamCount();
        atmPort->CheckFlowVcs();
        atmPort->DefineStreams();
        atmPort->ModifyStreams();
    }
};

TEST_F(AtmFlowStreamsTest, EachTypesStreamsReadBackFromTheCardBoundToTheirVcs) {
    AtmFlowRecord udp(kFlowAtmUdp, "udp", kVciLlcRouted, 4);
    udp.record.protocol.atm.kind.udp.sourcePort = 5000;
    udp.record.protocol.atm.kind.udp.destinationPort = 7000;
    udp.record.variableSteps[CFlow::kStepSourcePort] = 2;
    AtmFlowRecord tcp(kFlowAtmTcp, "tcp", kVciMuxRouted, 2);
    tcp.record.protocol.atm.kind.tcp.destinationPort = 80;
    tcp.record.frameLength = 120;
    AtmFlowRecord ip(kFlowAtmIp, "ip", kVciMuxRouted);
    WriteBigEndian32(ip.record.protocol.atm.header.destinationIp, Ip(10, 2, 1, 1));
    for (AtmFlowRecord* record : {&udp, &tcp, &ip}) {
        AddFlow(*record);
    }
    DefineOnPort();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    struct Expected {
        std::vector<uint16_t> headers;
        uint32_t destination;
        uint16_t sourcePort, destinationPort;
        uint32_t length;
        uint32_t vc; // index in the port's VC table
    };
    const std::vector<uint16_t> udpHeaders{chassis_sim::kHeaderAtm, chassis_sim::kHeaderIpv4,
                                           chassis_sim::kHeaderUdp};
    const std::vector<uint16_t> tcpHeaders{chassis_sim::kHeaderAtm, chassis_sim::kHeaderIpv4,
                                           chassis_sim::kHeaderTcp};
    const std::vector<uint16_t> ipHeaders{chassis_sim::kHeaderAtm, chassis_sim::kHeaderIpv4};
    const Expected expected[] = {
        {udpHeaders, Ip(10, 2, 0, 1), 5000, 7000, 88, 2},
        {udpHeaders, Ip(10, 2, 0, 2), 5002, 7000, 88, 2},
        {udpHeaders, Ip(10, 2, 0, 3), 5004, 7000, 88, 2},
        {udpHeaders, Ip(10, 2, 0, 4), 5006, 7000, 88, 2},
        {tcpHeaders, Ip(10, 2, 0, 1), 0, 80, 120, 0},
        {tcpHeaders, Ip(10, 2, 0, 2), 0, 80, 120, 0},
        {ipHeaders, Ip(10, 2, 1, 1), 0, 0, 88, 0},
    };
    const std::vector<StreamEntry> streams = Streams(kAtmPort);
    ASSERT_EQ(streams.size(), std::size(expected));
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(streams[i].headers, expected[i].headers);
        EXPECT_EQ(streams[i].destination_ip, expected[i].destination);
        EXPECT_EQ(streams[i].source_ip, Ip(10, 1, 0, 1));
        EXPECT_EQ(streams[i].frame.source_port, expected[i].sourcePort);
        EXPECT_EQ(streams[i].frame.destination_port, expected[i].destinationPort);
        EXPECT_EQ(streams[i].length, expected[i].length);
        ASSERT_EQ(streams[i].kept.count(kVcIndexField), 1U);
        EXPECT_EQ(streams[i].kept.at(kVcIndexField), expected[i].vc);
    }
}

TEST_F(AtmFlowStreamsTest, TheFirstFlowDefinesItsStreamLaterOnesModifyAndOnlyCopiesAreCopied) {
    AtmFlowRecord first(kFlowAtmIp, "first", kVciMuxRouted);
    AtmFlowRecord second(kFlowAtmUdp, "second", kVciLlcRouted);
    AtmFlowRecord third(kFlowAtmTcp, "third", kVciLlcRouted, 3);
    CFlow* flows[] = {AddFlow(first), AddFlow(second), AddFlow(third)};
    atmPort->CheckTxStreamCount();
    atmPort->CheckFlowVcs();
    const size_t mark = emulator->Tbx50().Requests().size();
    flows[0]->DefineStreams(1);
    Streams(kAtmPort); // the card has taken the messages before it answers
    EXPECT_EQ(CountOf(kProcessorDefine, mark), 1U);
    flows[1]->DefineStreams(2);
    Streams(kAtmPort);
    EXPECT_EQ(CountOf(kProcessorModify, mark), 1U);
    EXPECT_EQ(CountOf(kProcessorCopies, mark), 0U);
    flows[2]->DefineStreams(3);
    EXPECT_EQ(Streams(kAtmPort).size(), 1U + 1U + 3U);
    EXPECT_EQ(CountOf(kProcessorDefine, mark), 1U);
    EXPECT_EQ(CountOf(kProcessorModify, mark), 2U);
    EXPECT_EQ(CountOf(kProcessorCopies, mark), 1U);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Every stream has its id, the copies theirs after the flow's first.
    EXPECT_EQ(flows[0]->StreamIds().size(), 1U);
    EXPECT_EQ(flows[1]->StreamIds().size(), 1U);
    ASSERT_EQ(flows[2]->StreamIds().size(), 3U);
    EXPECT_EQ(flows[2]->StreamIds()[2] - flows[2]->StreamIds()[0], 2U);
}

TEST_F(AtmFlowStreamsTest, BridgedVcsGiveTheStreamsTheirBridgedProtocolTypes) {
    struct Case {
        uint16_t vci;
        uint8_t first;  // the first stream's protocol type
        uint8_t copies; // the step record's
    };
    const Case cases[] = {
        {kVciLlcBridged, 32, 33},
        {kVciMuxBridged, 33, 33},
        {kVciLlcRouted, 4, 4},
        {kVciMuxRouted, 4, 4},
    };
    std::vector<std::unique_ptr<AtmFlowRecord>> records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vci);
        records.push_back(std::make_unique<AtmFlowRecord>(kFlowAtmUdp, "u", c.vci, 4));
        auto* flow =
            AddMadeFlow<StepRecordUdpFlow>(std::make_unique<StepRecordUdpFlow>(), *records.back());
        atmPort->CheckFlowVcs();
        flow->DefineStreams(1);
        EXPECT_EQ(flow->BaseStream().ucProtocolType, c.first);
        EXPECT_EQ(flow->CopyRecord().ucProtocolType, c.copies);
        // The bridged type stays for later runs.
        flow->DefineStreams(1);
        EXPECT_EQ(flow->BaseStream().ucProtocolType, c.first);
    }
}

TEST_F(AtmFlowStreamsTest, RateExtensionsCarryTheRateAndTheCustomStreamIds) {
    AtmTest test;
    test.UseCustomStreamIds(500);
    AtmFlowRecord udp(kFlowAtmUdp, "udp", kVciLlcRouted, 4);
    AtmFlowRecord ip(kFlowAtmIp, "ip", kVciMuxRouted);
    CFlow* flows[] = {AddFlow(udp), AddFlow(ip)};
    DefineOnPort();
    EXPECT_EQ(flows[0]->StreamIds(), (std::vector<uint32_t>{500, 501, 502, 503}));
    EXPECT_EQ(flows[1]->StreamIds(), (std::vector<uint32_t>{504}));
    flows[0]->WriteStreamExtension(1234, 1);
    flows[1]->WriteStreamExtension(77, 5);
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<StreamEntry> streams = Streams(kAtmPort);
    ASSERT_EQ(streams.size(), 5U);
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(streams[i].custom_id_enabled);
        EXPECT_EQ(streams[i].custom_id, 500 + i);
    }
    EXPECT_EQ(streams[0].rate, 1234U);
    EXPECT_EQ(streams[4].rate, 77U);
}

TEST_F(AtmFlowStreamsTest, TheTransmitSetUpWritesEachFlowsRateExtension) {
    AtmFlowRecord udp(kFlowAtmUdp, "udp", kVciLlcRouted, 4);
    AtmFlowRecord ip(kFlowAtmIp, "ip", kVciMuxRouted);
    AddFlow(udp);
    AddFlow(ip);
    atmPort->CheckAutoNegotiation(); // the VCs on the card
    DefineOnPort();
    atmPort->SetPortLoad(50.0);
    errors.clear();
    atmPort->SetupTransmit(0);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // 10,000 kbit/s carry 873 x 26 = 22,698 cells a second; a frame of 88 bytes takes 2 cells.
    // The LLC-routed VC shares them among 4 streams, the VC-multiplexed one has 1; half of it.
    const std::vector<StreamEntry> streams = Streams(kAtmPort);
    ASSERT_EQ(streams.size(), 5U);
    // The copies take the first stream's rate through the step extension, sent without custom
    // ids too.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(streams[i].rate, 22698U / 8 / 2) << "stream " << i + 1;
        EXPECT_FALSE(streams[i].custom_id_enabled);
    }
    EXPECT_EQ(streams[4].rate, 22698U / 2 / 2);
}

} // namespace
} // namespace atm_flow_test
