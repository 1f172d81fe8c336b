// POS IPv4 flows defining their streams on the emulated Chi-830A: stream objects that begin with
// the PPP header, committed by the port, read back with the link header of the port's
// encapsulation.
#include "pos_line_fixture.h"

#include "cards/pos/pos_frames.h"
#include "kit/minimal_test.h"
#include "stream_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pos_test;

class PosFlowStreamsTest : public PosLineTest {};

// A test whose ports identify their streams by custom ids, handed out from `first` on.
class CustomIdTest : public flowkit::MinimalTest {
public:
    explicit CustomIdTest(uint32_t first) {
        mAlternateKeyHashAnswer = 1;
        mAlternateKeyHashValid = 1;
        SetStreamIdCounter(first);
    }
};

TEST_F(PosFlowStreamsTest, AnIpFlowWithThreeCopiesReadsBackAsFourStreamsBeginningWithPpp) {
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    EXPECT_EQ(tx->CardType(), 41);
    EXPECT_TRUE(tx->IsPosPort());
    PosFlowRecord record(kFlowPosIp, "pos1", 4, 100);
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetVariableCount(), 3U);
    tx->ConfigureHardware();
    tx->DefineStreams();
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 4U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderPpp, chassis_sim::kHeaderIpv4}));
        EXPECT_EQ(emulator->Tbx50().PosCards().FrameStart(kPosTx, streams[k]),
                  (std::vector<uint8_t>{0xFF, 0x03, 0x00, 0x21}));
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 2, 0, 1) + k);
        EXPECT_EQ(streams[k].source_ip, Ip(10, 1, 0, 1));
        EXPECT_TRUE(streams[k].active);
    }
    EXPECT_EQ(flow->StreamIds().size(), 4U);
}

TEST_F(PosFlowStreamsTest, TypedStreamsAlsoReachTheCardBehindItsPppHeader) {
    // The typed structures of the first POS family, sent here to the Chi-830A, whose library
    // driver puts the PPP header in front itself.
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord record(kFlowPosUdp, "pos1", 3, 100);
    record.record.protocol.posIPv4.l4.ports.sourcePort = 5000;
    record.record.variableSteps[CFlow::kStepSourcePort] = 2;
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    tx->ConfigureHardware();
    flow->DefineStreams(1);
    ASSERT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 3U);
    for (uint16_t k = 0; k < static_cast<uint16_t>(streams.size()); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers.front(), chassis_sim::kHeaderPpp);
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 2, 0, 1) + k);
        EXPECT_EQ(streams[k].frame.source_port, 5000 + 2 * k);
    }
    EXPECT_EQ(flow->StreamIds().size(), 3U);
}

TEST_F(PosFlowStreamsTest, AnHdlcPortsStreamsBeginWithItsAddressAndEtherType) {
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationHdlc));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationHdlc)), nullptr);
    PosFlowRecord record(kFlowPosIp, "pos1", 0, 100);
    ASSERT_NE(AddFlow(record), nullptr);
    tx->ConfigureHardware();
    tx->DefineStreams();
    ASSERT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(emulator->Tbx50().PosCards().FrameStart(kPosTx, streams[0]),
              (std::vector<uint8_t>{0x0F, 0x00, 0x08, 0x00}));
}

TEST_F(PosFlowStreamsTest, MplsFlowsCarryTheirLabelsBehindThePppHeader) {
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord ipRecord(kFlowPosMplsIp, "mpls1", 2, 100);
    FlowMplsLabelStack& ipLabels = ipRecord.record.protocol.posIPv4.l4.mplsIp;
    ipLabels.labelCount = 2;
    ipLabels.labels[0] = {16, 5, 64, {}};
    ipLabels.labels[1] = {17, 0, 255, {}};
    PosFlowRecord udpRecord(kFlowPosMplsUdp, "mpls2", 0, 100);
    FlowMplsLabelStack& udpLabels = udpRecord.record.protocol.posIPv4.l4.ports.tail.mpls;
    udpLabels.labelCount = 1;
    udpLabels.labels[0] = {18, 0, 64, {}};
    CFlow* ip = AddFlow(ipRecord);
    CFlow* udp = AddFlow(udpRecord);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(ip->HeaderOverhead(), 4 + 8);
    EXPECT_EQ(udp->HeaderOverhead(), 4 + 4);
    tx->ConfigureHardware();
    tx->DefineStreams();
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 3U);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderPpp, chassis_sim::kHeaderMpls,
                                         chassis_sim::kHeaderIpv4}));
        EXPECT_EQ(streams[k].frame.labels, (std::vector<uint32_t>{0x00010A40, 0x000111FF}));
        EXPECT_EQ(emulator->Tbx50().PosCards().FrameStart(kPosTx, streams[k]),
                  (std::vector<uint8_t>{0xFF, 0x03, 0x02, 0x81}));
    }
    EXPECT_EQ(streams[2].headers,
              (std::vector<uint16_t>{chassis_sim::kHeaderPpp, chassis_sim::kHeaderMpls,
                                     chassis_sim::kHeaderIpv4, chassis_sim::kHeaderUdp}));
    EXPECT_EQ(streams[2].frame.labels, (std::vector<uint32_t>{0x00012140}));
}

// The transport flows: one table over UDP, TCP and ICMP, each with 2 copies stepping the
// addresses and the transport fields.
struct TransportCase {
    int32_t type;
    uint16_t header;
};

class PosTransportStreamsTest : public PosLineTest,
                                public ::testing::WithParamInterface<TransportCase> {};

TEST_P(PosTransportStreamsTest, TheTransportHeaderFollowsTheIpHeaderAndSteps) {
    const TransportCase c = GetParam();
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord record(c.type, "pos1", 3, 100);
    FlowPosIPv4Part& ip = record.record.protocol.posIPv4;
    if (c.header == chassis_sim::kHeaderIcmp) {
        ip.l4.icmp.type = 8;
        ip.l4.icmp.code = 0;
        record.record.variableSteps[CFlow::kStepIcmpCode] = 1;
    } else {
        ip.l4.ports.sourcePort = 1000;
        ip.l4.ports.destinationPort = 2000;
        record.record.variableSteps[CFlow::kStepSourcePort] = 1;
        record.record.variableSteps[CFlow::kStepDestinationPort] = 2;
    }
    ASSERT_NE(AddFlow(record), nullptr);
    tx->ConfigureHardware();
    tx->DefineStreams();
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 3U);
    for (uint16_t k = 0; k < static_cast<uint16_t>(streams.size()); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers, (std::vector<uint16_t>{chassis_sim::kHeaderPpp,
                                                             chassis_sim::kHeaderIpv4, c.header}));
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 2, 0, 1) + k);
        if (c.header == chassis_sim::kHeaderIcmp) {
            EXPECT_EQ(streams[k].frame.icmp_type, 8);
            EXPECT_EQ(streams[k].frame.icmp_code, k);
        } else {
            EXPECT_EQ(streams[k].frame.source_port, 1000 + k);
            EXPECT_EQ(streams[k].frame.destination_port, 2000 + 2 * k);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, PosTransportStreamsTest,
                         ::testing::Values(TransportCase{kFlowPosUdp, chassis_sim::kHeaderUdp},
                                           TransportCase{kFlowPosTcp, chassis_sim::kHeaderTcp},
                                           TransportCase{kFlowPosIcmp, chassis_sim::kHeaderIcmp}));

TEST_F(PosFlowStreamsTest, TheLoadKeepsTheCustomIdsOfEachFlowsStreams) {
    // The ids are handed out while the port defines all of its flows' streams, before any flow
    // takes its load: each rate extension must carry the ids of its own flow's streams.
    CustomIdTest test(500);
    test.SetDuration(1000, 0.0);
    SetCurrentTest(&test);
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord a(kFlowPosIp, "a", 2, 95);
    PosFlowRecord b(kFlowPosIp, "b", 0, 95);
    CFlow* flows[] = {AddFlow(a), AddFlow(b)};
    ASSERT_NE(flows[1], nullptr);
    tx->ConfigureHardware();
    tx->DefineStreams();
    EXPECT_EQ(flows[0]->StreamIds(), (std::vector<uint32_t>{500, 501}));
    EXPECT_EQ(flows[1]->StreamIds(), (std::vector<uint32_t>{502}));
    tx->SetLoad(50.0);
    tx->SetupTransmit(0);
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 3U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(streams[k].custom_id_enabled);
        EXPECT_EQ(streams[k].custom_id, 500 + k);
        EXPECT_NE(streams[k].rate, 0U);
    }
}

} // namespace
