// POS IPv4 flows defining their streams on the emulated Chi-830A: stream objects that begin with
// the PPP header, committed by the port, read back with the link header of the port's
// encapsulation.
#include "pos_line_fixture.h"

#include "cards/pos/pos_frames.h"
#include "stream_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pos_test;

class PosFlowStreamsTest : public PosLineTest {};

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
    for (uint16_t k = 0; k < streams.size(); ++k) {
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

} // namespace
