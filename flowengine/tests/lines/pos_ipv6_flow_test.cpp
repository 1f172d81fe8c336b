// The POS IPv6 flow on the emulated Chi-830A: its header chain read from the record, its stream
// objects behind the PPP header (protocol IPv6) with the upper-layer header of the chain, and the
// chain errors of the record.
#include "pos_line_fixture.h"

#include "lines/pos_ipv6_flow.h"
#include "stream_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace pos_test;

// A POS IPv6 record of the type whose chain is one upper-layer header of `code` and the end
// node, from 2001:db8::1 to 2001:db8:1::1.
struct PosIpv6Record {
    PosFlowRecord flow;
    std::array<uint8_t, 16> source{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::array<uint8_t, 16> destination{0x20, 0x01, 0x0D, 0xB8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::array<uint8_t, 20> upperLayer{};
    IPv6HeaderNode end{kIPv6NoNextHeader, {}, nullptr, nullptr};
    IPv6HeaderBlock block{};

    PosIpv6Record(int32_t type, uint8_t code, int32_t values) : flow(type, "v6", values, 120) {
        const uint16_t ports[2] = {1000, 2000};
        std::memcpy(upperLayer.data(), ports, sizeof ports);
        block.trafficClass = 0x28;
        block.flowLabel = 7;
        block.hopLimit = 64;
        block.firstNode = {code, {}, upperLayer.data(), &end};
        FlowFlowRecord& record = flow.record;
        record.secondVariableOn = 1; // an IPv6 flow
        record.protocol.posIPv6 = FlowPosIPv6Part{};
        record.protocol.posIPv6.headerBlock = &block;
        record.protocol.posIPv6.sourceAddress = source.data();
        record.protocol.posIPv6.destinationAddress = destination.data();
        record.variableSteps[CFlow::kStepSourcePort] = 1;
    }
};

class PosIpv6FlowTest : public PosLineTest {
protected:
    void SetUp() override {
        PosLineTest::SetUp();
        tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
        ASSERT_NE(tx, nullptr);
        ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    }
    CPosPort* tx = nullptr;
};

TEST_F(PosIpv6FlowTest, AUdpFlowReadsBackBehindAPppHeaderOfProtocolIpv6) {
    PosIpv6Record record(kFlowPosIPv6Third, kIPv6Udp, 3);
    auto* flow = dynamic_cast<CPosIPv6Flow*>(AddFlow(record.flow));
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->UpperLayer(), kIPv6Udp);
    EXPECT_EQ(flow->FrameLength(), 120U);
    EXPECT_EQ(flow->CastType(), static_cast<uint32_t>(kFlowCastUnicast));
    tx->ConfigureHardware();
    tx->DefineStreams();
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 3U);
    for (uint8_t k = 0; k < static_cast<uint8_t>(streams.size()); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderPpp, chassis_sim::kHeaderIpv6,
                                         chassis_sim::kHeaderUdp}));
        EXPECT_EQ(emulator->Tbx50().PosCards().FrameStart(kPosTx, streams[k]),
                  (std::vector<uint8_t>{0xFF, 0x03, 0x00, 0x57}));
        std::array<uint8_t, 16> destination = record.destination;
        destination[15] = static_cast<uint8_t>(1 + k);
        EXPECT_EQ(streams[k].frame.ipv6.destination, destination);
        EXPECT_EQ(streams[k].frame.ipv6.source, record.source);
        EXPECT_EQ(streams[k].frame.ipv6.hop_limit, 64);
        EXPECT_EQ(streams[k].frame.source_port, 1000 + k);
        EXPECT_EQ(streams[k].frame.destination_port, 2000);
    }
}

TEST_F(PosIpv6FlowTest, ChainErrorsOfTheRecord) {
    // A TCP type whose chain holds UDP.
    PosIpv6Record tcpType(kFlowPosIPv6Second, kIPv6Udp, 0);
    ASSERT_NE(AddFlow(tcpType.flow), nullptr);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text,
              "Failed to build base stream.\nUnable to find TCP header in IPv6 header list.");
    // A chain whose UDP node points nowhere: it has no end node.
    errors.clear();
    PosIpv6Record open(kFlowPosIPv6, kIPv6Udp, 0);
    open.block.firstNode.next = nullptr;
    ASSERT_NE(AddFlow(open.flow), nullptr);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Next Header Pointer is NULL");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
}

TEST_F(PosIpv6FlowTest, TheMinimumLengthCarriesTheWholeChainAndTheSignature) {
    // PPP 4 + IPv6 40 + UDP 8 + signature 18.
    PosIpv6Record udp(kFlowPosIPv6Third, kIPv6Udp, 0);
    CFlow* flow = AddFlow(udp.flow);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    EXPECT_EQ(flow->MinFrameLength(), 70U);
    errors.clear();
    flow->ValidatePacketLength(69);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].text.find("is less than minimum allowable frame length: 70"),
              std::string::npos)
        << errors[0].text;
    errors.clear();
    flow->ValidatePacketLength(70);
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    // A Hop-by-Hop header of length 1 (8 bytes) in front of TCP: 4 + 40 + 8 + 20 + 18.
    PosIpv6Record tcp(kFlowPosIPv6Second, kIPv6Tcp, 0);
    std::array<uint8_t, 274> hopByHop{};
    hopByHop[1] = 1;
    const IPv6HeaderNode tcpNode = tcp.block.firstNode;
    tcp.block.firstNode = {kIPv6HopByHop, {}, hopByHop.data(), &tcpNode};
    CFlow* chained = AddFlow(tcp.flow);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->MinFrameLength(), 90U);
    EXPECT_EQ(chained->ExtensionHeaderBytes(), 8U);

    // Without the signature the frame needs only its headers: 4 + 40 + 8.
    PosIpv6Record unsigned_udp(kFlowPosIPv6Third, kIPv6Udp, 0);
    unsigned_udp.flow.record.tagField = 0;
    CFlow* plain = AddFlow(unsigned_udp.flow);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->MinFrameLength(), 52U);
}

} // namespace
