#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"
#include "link/link_port.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using qvtbx::LinkPort;
using Wire = std::array<uint8_t, 104>;
using Bytes = std::vector<uint8_t>;

Bytes Slice(const Wire& wire, size_t offset, size_t count) {
    return Bytes(wire.begin() + static_cast<std::ptrdiff_t>(offset),
                 wire.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// A record whose every byte is set, pad and spare bytes included, so that nothing leaks.
template <typename Record> Record Filled(uint8_t byte) {
    Record record;
    std::memset(&record, byte, sizeof record);
    return record;
}

template <typename Record> void SetHead(Record& r) {
    r.ucActive = 1;
    r.ucProtocolType = 2;
    r.ucRandomLength = 3;
    r.ucRandomData = 4;
    r.uiFrameLength = 1518;
    r.uiVFD1Offset = 0x0102;
    r.ucVFD1Range = 5;
    r.ucVFD1Pattern = 6;
    r.ulVFD1PatternCount = 0x0A0B0C0D;
    const uint8_t start1[6] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
    std::memcpy(r.ucVFD1StartVal, start1, 6);
    r.uiVFD2Offset = 0x0304;
    r.ucVFD2Range = 7;
    r.ucVFD2Pattern = 8;
    r.ulVFD2PatternCount = 0x1A1B1C1D;
    const uint8_t start2[6] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    std::memcpy(r.ucVFD2StartVal, start2, 6);
    r.uiVFD3Offset = 0x0506;
    r.uiVFD3Range = 0x0708;
    r.ucVFD3Enable = 9;
    r.ucTagField = 10;
}

const Bytes kWireHead = {1,    2,    3,    4,    0x05, 0xEE, 0x01, 0x02, 5,    6,
                         0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                         0x03, 0x04, 7,    8,    0x1A, 0x1B, 0x1C, 0x1D, 0x21, 0x22,
                         0x23, 0x24, 0x25, 0x26, 0x05, 0x06, 0x07, 0x08, 9,    10};

template <typename Record> void SetIpv4Run(Record& r) {
    const uint8_t dst_mac[6] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5};
    const uint8_t src_mac[6] = {0x50, 0x51, 0x52, 0x53, 0x54, 0x55};
    std::memcpy(r.DestinationMAC, dst_mac, 6);
    std::memcpy(r.SourceMAC, src_mac, 6);
    r.TypeOfService = 0xB8;
    r.TimeToLive = 64;
    r.InitialSequenceNumber = 0x1234;
    const uint8_t addresses[16] = {10, 0, 0, 2, 10, 0, 0, 1, 255, 255, 255, 0, 10, 0, 0, 254};
    std::memcpy(r.DestinationIP, addresses, 4);
    std::memcpy(r.SourceIP, addresses + 4, 4);
    std::memcpy(r.Netmask, addresses + 8, 4);
    std::memcpy(r.Gateway, addresses + 12, 4);
    r.ulARPStart = 1;
    r.ulARPEnd = 0x01020304;
    r.ulARPGap = 100000;
}

const Bytes kWireIpv4Run = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0x50, 0x51, 0x52, 0x53, 0x54,
                            0x55, 0xB8, 64,   0x12, 0x34, 10,   0,    0,    2,    10,   0,
                            0,    1,    255,  255,  255,  0,    10,   0,    0,    254};
const Bytes kWireArpRange = {0, 0, 0, 1, 1, 2, 3, 4, 0x00, 0x01, 0x86, 0xA0};

TEST(StreamEncoder, IpRecord) {
    StreamIP record = Filled<StreamIP>(0xEE);
    SetHead(record);
    SetIpv4Run(record);
    record.Protocol = 17;
    Wire wire{};
    ASSERT_EQ(LinkPort::EncodeStructure(wire.data(), &record, 108, STREAM_PROTOCOL_IP), 104);
    EXPECT_EQ(Slice(wire, 0, 40), kWireHead);
    EXPECT_EQ(Slice(wire, 4, 2), (Bytes{0x05, 0xEE}));
    EXPECT_EQ(Slice(wire, 40, 32), kWireIpv4Run);
    EXPECT_EQ(wire[72], 17);
    EXPECT_EQ(Slice(wire, 73, 19), Bytes(19, 0)); // extra and the actual sequence number stay
    EXPECT_EQ(Slice(wire, 92, 12), kWireArpRange);
    EXPECT_EQ(Slice(wire, 100, 4), (Bytes{0x00, 0x01, 0x86, 0xA0}));
}

TEST(StreamEncoder, IpRecordClearsWhatLiesBetweenProtocolAndArpRangeInAUsedBuffer) {
    StreamIP record = Filled<StreamIP>(0xEE);
    SetHead(record);
    SetIpv4Run(record);
    record.ulARPStart = 0xC0000001;
    Wire wire;
    wire.fill(0x5A); // what an earlier record left there
    ASSERT_EQ(LinkPort::EncodeStructure(wire.data(), &record, 108, STREAM_PROTOCOL_IP), 104);
    EXPECT_EQ(Slice(wire, 73, 19), Bytes(19, 0));
    EXPECT_EQ(Slice(wire, 92, 4), (Bytes{0xC0, 0, 0, 1}));
}

TEST(StreamEncoder, UdpRecord) {
    StreamUDP record = Filled<StreamUDP>(0xEE);
    SetHead(record);
    SetIpv4Run(record);
    record.UDPSrc = 0xC020;
    record.UDPDest = 7;
    record.UDPLen = 0x0102;
    Wire wire{};
    ASSERT_EQ(LinkPort::EncodeStructure(wire.data(), &record, 108, STREAM_PROTOCOL_UDP), 104);
    EXPECT_EQ(Slice(wire, 0, 40), kWireHead);
    EXPECT_EQ(Slice(wire, 40, 32), kWireIpv4Run);
    EXPECT_EQ(Slice(wire, 72, 6), (Bytes{0xC0, 0x20, 0, 7, 1, 2}));
    EXPECT_EQ(Slice(wire, 78, 14), Bytes(14, 0)); // checksum flag and extra are not carried
    EXPECT_EQ(Slice(wire, 92, 12), kWireArpRange);
}

TEST(StreamEncoder, IpxRecord) {
    StreamIPX record = Filled<StreamIPX>(0xEE);
    SetHead(record);
    const uint8_t dst_mac[6] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5};
    const uint8_t src_mac[6] = {0x50, 0x51, 0x52, 0x53, 0x54, 0x55};
    std::memcpy(record.DestinationMAC, dst_mac, 6);
    std::memcpy(record.SourceMAC, src_mac, 6);
    record.IPXlen = 0x0102;
    record.IPXhop = 3;
    record.IPXtype = 4;
    const uint8_t dst_net[4] = {0xA0, 0xA1, 0xA2, 0xA3}, src_net[4] = {0xB0, 0xB1, 0xB2, 0xB3};
    std::memcpy(record.IPXdst, dst_net, 4);
    std::memcpy(record.IPXsrc, src_net, 4);
    std::memcpy(record.IPXdstHost, dst_mac, 6);
    std::memcpy(record.IPXsrcHost, src_mac, 6);
    record.IPXdstSocket = 0x0451;
    record.IPXsrcSocket = 0x0452;
    Wire wire{};
    ASSERT_EQ(LinkPort::EncodeStructure(wire.data(), &record, 108, STREAM_PROTOCOL_IPX), 104);
    EXPECT_EQ(Slice(wire, 0, 40), kWireHead);
    const Bytes body = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0x50, 0x51, 0x52, 0x53,
                        0x54, 0x55, 1,    2,    3,    4,    0xA0, 0xA1, 0xA2, 0xA3,
                        0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0x04, 0x51, 0xB0, 0xB1,
                        0xB2, 0xB3, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x04, 0x52};
    EXPECT_EQ(Slice(wire, 40, 40), body);
    EXPECT_EQ(Slice(wire, 80, 24), Bytes(24, 0));
}

TEST(StreamEncoder, RawHeaderSelectorsGiveTheSameBytes) {
    StreamTarnbox record = Filled<StreamTarnbox>(0xEE);
    SetHead(record);
    for (int i = 0; i < 64; ++i) {
        record.ProtocolHeader[i] = static_cast<uint8_t>(i + 1);
    }
    Wire tarnbox{}, ieee{};
    ASSERT_EQ(LinkPort::EncodeStructure(tarnbox.data(), &record, 108, STREAM_PROTOCOL_TARNBOX),
              104);
    ASSERT_EQ(LinkPort::EncodeStructure(ieee.data(), &record, 108, STREAM_PROTOCOL_8023), 104);
    EXPECT_EQ(tarnbox, ieee);
    EXPECT_EQ(Slice(tarnbox, 0, 40), kWireHead);
    EXPECT_EQ(tarnbox[40], 1);
    EXPECT_EQ(tarnbox[103], 64);
}

TEST(StreamEncoder, RefusalsLeaveTheDestinationUntouched) {
    const StreamTarnbox record = Filled<StreamTarnbox>(0x11);
    struct Case {
        int32_t length;
        uint32_t selector;
    };
    const Case cases[] = {
        {112, STREAM_PROTOCOL_TARNBOX}, {112, STREAM_PROTOCOL_IP},      {112, STREAM_PROTOCOL_UDP},
        {107, STREAM_PROTOCOL_IP},      {0, STREAM_PROTOCOL_IP},        {108, STREAM_PROTOCOL_ARP},
        {108, STREAM_PROTOCOL_TCP},     {108, STREAM_PROTOCOL_UDPDHCP}, {108, 0xFFFFFFFFu},
    };
    Wire untouched;
    untouched.fill(0x77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " selector " << c.selector);
        Wire wire = untouched;
        EXPECT_EQ(LinkPort::EncodeStructure(wire.data(), &record, c.length, c.selector), 0);
        EXPECT_EQ(wire, untouched);
    }
}

} // namespace
