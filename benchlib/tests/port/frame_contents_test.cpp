// The frame contents a benchmark port builds, byte for byte, and the header lengths in front of
// the test data for every card type and encapsulation. No chassis: the ports are set up field
// by field as a configured port would be.
#include "port/bench_port.h"

#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using benchlib::BenchPort;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kOwnIp = 0xC0A80001;    // 192.168.0.1
constexpr uint32_t kRouterIp = 0xC0A800C7; // 192.168.0.199

// A port of the card type carrying `content`, with the addresses of a configured port.
void Prepare(BenchPort& port, int32_t cardType, int16_t content) {
    port.uiPortType = static_cast<uint16_t>(cardType);
    port.iProtocol = content;
    port.MACDestination = port.MACDestinationSaved = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    port.MACSource = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    port.IPSourceBytes = {192, 168, 0, 1};
    port.IPRouterBytes = {192, 168, 0, 199};
    port.IPHeader.Source = kOwnIp;
    port.IPHeader.Destination = kRouterIp;
    port.UDPHeader.SourcePort = 0x1234;
    port.UDPHeader.DestinationPort = 0x5678;
    port.ucTimeToLive = 64;
}

Bytes FromInts(const int32_t* values, size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(values[i]);
    }
    return bytes;
}

// The one's-complement sum of a header with its checksum: 0xFFFF when the checksum is right.
uint16_t HeaderSum(const uint8_t* header) {
    uint32_t sum = 0;
    for (int i = 0; i < 20; i += 2) {
        sum += uint32_t{header[i]} << 8 | header[i + 1];
    }
    while (sum > 0xFFFF) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(sum);
}

TEST(IpHeaderTest, TypeOfServiceFromPrecedenceAndTheThreeBits) {
    struct Case {
        uint8_t precedence, delay, throughput, reliability, tos;
    };
    for (const Case& c : {Case{5, 1, 0, 1, 0xB4}, Case{0, 0, 0, 0, 0x00}, Case{1, 0, 0, 0, 0x20},
                          Case{7, 1, 1, 1, 0xFC}, Case{0, 0, 1, 0, 0x08}}) {
        BenchPort port(0);
        Prepare(port, CT_FASTX, kContentIp);
        port.ucPrecedence = c.precedence;
        port.ucDelay = c.delay;
        port.ucThroughput = c.throughput;
        port.ucReliability = c.reliability;
        port.SetIPHeader(64);
        EXPECT_EQ(port.IPHeader.TypeOfService, c.tos) << int{c.precedence};
    }
}

TEST(IpHeaderTest, TotalLengthByCardTypeAndEncapsulation) {
    constexpr uint16_t kUnchanged = 777;
    struct Case {
        const char* name;
        int32_t cardType;
        uint8_t atmEncapsulation, frEncapsulation, c8023, useRoute, routeLength;
        uint32_t size;
        uint16_t total;
    };
    const Case cases[] = {
        {"Ethernet", CT_FASTX, 0, 0, 0, 0, 0, 64, 46},
        {"Ethernet 802.3", CT_ACTIVE, 0, 0, 1, 0, 0, 64, 38},
        {"Token Ring", CT_TOKENRING, 0, 0, 0, 0, 6, 64, 38},
        {"Token Ring routed", CT_TOKENRING, 0, 0, 0, 1, 6, 64, 32},
        {"Token Ring tiny", CT_TOKENRING, 0, 0, 0, 1, 6, 20, 0},
        {"ATM null", CT_ATM_SIGNALING, 0, 0, 0, 0, 0, 64, 40},
        {"ATM LANE", CT_ATM_SIGNALING, 1, 0, 0, 0, 0, 64, 48},
        {"ATM classical IP", CT_ATM_SIGNALING, 3, 0, 0, 0, 0, 64, 56},
        {"ATM raw", CT_ATM_SIGNALING, 5, 0, 0, 0, 0, 64, 64},
        {"ATM other code", CT_ATM_SIGNALING, 2, 0, 0, 0, 0, 64, kUnchanged},
        {"frame relay", CT_WAN_FRAME_RELAY, 0, 0, 0, 0, 0, 64, 20},
        {"frame relay PPP", CT_WAN_FRAME_RELAY, 0, 2, 0, 0, 0, 64, kUnchanged},
    };
    for (const Case& c : cases) {
        BenchPort port(0);
        Prepare(port, c.cardType, kContentUdp);
        port.AS.ConfigureDUT.ucEncaptionType = c.atmEncapsulation;
        port.FR->Card.ucEncapType = c.frEncapsulation;
        port.c8023Format = c.c8023;
        port.TR.bUseSRA = c.useRoute;
        port.TR.cSRA[0] = c.routeLength;
        port.IPHeader.TotalLength = kUnchanged;
        const uint16_t checksum = port.SetIPHeader(c.size);
        EXPECT_EQ(port.IPHeader.TotalLength, c.total) << c.name;
        EXPECT_EQ(port.IPHeader.Checksum, checksum) << c.name;
        EXPECT_EQ(port.IPHeader.Protocol, 17) << c.name;
        port.SetUDPHeader();
        EXPECT_EQ(port.UDPHeader.Length, static_cast<uint16_t>(c.total - 20)) << c.name;
    }
}

TEST(FrameBuilderTest, IpFillCarriesTheHeaderForTheDestinationWithAFreshChecksum) {
    BenchPort port(0);
    Prepare(port, CT_FASTX, kContentUdp);
    port.SetIPHeader(64);
    port.SetUDPHeader();
    std::array<int32_t, 30> fill{};
    EXPECT_EQ(port.BuildIPFill(fill.data(), 0x0A000002), 1);
    const Bytes bytes = FromInts(fill.data(), fill.size());
    const Bytes expected = {0x08, 0x00, 0x45,      0x00,      0x00, 0x2E, 0,    0,    0,  0,
                            64,   17,   bytes[12], bytes[13], 192,  168,  0,    1,    10, 0,
                            0,    2,    0x12,      0x34,      0x56, 0x78, 0x00, 0x1A, 0,  0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(HeaderSum(bytes.data() + 2), 0xFFFF);
    EXPECT_EQ(port.IPHeader.Destination, kRouterIp) << "the template keeps its destination";

    std::array<int32_t, 30> untouched{};
    untouched.fill(-1);
    port.iProtocol = 2;
    EXPECT_EQ(port.BuildIPFill(untouched.data(), 0x0A000002), 1);
    EXPECT_EQ(untouched[0], -1) << "a fill-pattern port writes nothing";
}

TEST(FrameBuilderTest, FrameHeaderLengthsByCardAndContent) {
    struct Case {
        const char* name;
        int32_t cardType;
        int16_t content;
        uint8_t c8023;
        int32_t length;
    };
    const Case cases[] = {
        {"Ethernet IP", CT_FASTX, kContentIp, 0, 34},
        {"Ethernet UDP", CT_GIGABIT, kContentUdp, 0, 42},
        {"Ethernet IPX", CT_ACTIVE, kContentIpx, 1, 44}, // no LLC header with IPX
        {"802.3 IP", CT_ACTIVE, kContentIp, 1, 42},
        {"802.3 fill", CT_FASTX, 0, 1, 20},
        {"Token Ring IPX", CT_TOKENRING, kContentIpx, 0, 32},
        {"Token Ring fill", CT_TOKENRING, 3, 0, 0},
    };
    for (const Case& c : cases) {
        BenchPort port(0);
        Prepare(port, c.cardType, c.content);
        port.c8023Format = c.c8023;
        uint8_t buffer[64] = {};
        EXPECT_EQ(port.BuildFrameHeader(buffer, kRouterIp, 64), c.length) << c.name;
    }
}

TEST(FrameBuilderTest, The8023HeaderCarriesLengthAndLlcBytes) {
    BenchPort port(0);
    Prepare(port, CT_ACTIVE, kContentIp);
    port.c8023Format = 1;
    port.ucLLCHeader = {0xAA, 0xAA, 0x03};
    port.SetIPHeader(128);
    uint8_t buffer[64] = {};
    ASSERT_EQ(port.BuildFrameHeader(buffer, 0x0A000002, 128), 42);
    EXPECT_EQ(Bytes(buffer + 12, buffer + 22),
              (Bytes{0x00, 0x72, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00}));
    EXPECT_EQ(Bytes(buffer + 38, buffer + 42), (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(HeaderSum(buffer + 22), 0xFFFF);
}

TEST(FrameBuilderTest, IpxFillIsTheTypeAndTheHeaderInNetworkOrder) {
    BenchPort port(0);
    Prepare(port, CT_FASTX, kContentIpx);
    port.IPXHeader.TransportControl = 0;
    port.IPXHeader.PacketType = 4;
    port.IPXHeader.DestinationNetwork = {0, 0, 0, 9};
    port.IPXHeader.SourceNetwork = {0, 0, 0, 8};
    port.IPXHeader.DestinationSocket = 0x4001;
    port.IPXHeader.SourceSocket = 0x4002;
    port.SetIPXHeader(100);
    std::array<int32_t, 32> fill{};
    EXPECT_EQ(port.BuildIPXFill(fill.data()), 1);
    const Bytes expected = {0x81, 0x37, 0xFF, 0xFF, 0x00, 0x52, 0x00, 0x04, 0,    0,   0,
                            9,    0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x40, 0x01, 0,   0,
                            0,    8,    0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x40, 0x02};
    EXPECT_EQ(FromInts(fill.data(), fill.size()), expected);
}

TEST(ArpFrameTest, RequestAndReplyAreFortyTwoBytesOfSixtyCopied) {
    for (const auto& [request, operation] : {std::pair{1, 1}, std::pair{0, 2}}) {
        BenchPort port(0);
        Prepare(port, CT_FASTX, kContentIp);
        uint8_t buffer[60];
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        std::array<int32_t, 60> fill{};
        fill.fill(-1);
        EXPECT_EQ(port.BuildARPFrame(buffer, fill.data(), request), 42);
        Bytes expected = {0x00, 0x10,
                          0x20, 0x30,
                          0x40, 0x50,
                          0x02, 0x11,
                          0x22, 0x33,
                          0x44, 0x55,
                          0x08, 0x06,
                          0x00, 0x01,
                          0x08, 0x00,
                          6,    4,
                          0x00, static_cast<uint8_t>(operation),
                          0x02, 0x11,
                          0x22, 0x33,
                          0x44, 0x55,
                          192,  168,
                          0,    1,
                          0x00, 0x10,
                          0x20, 0x30,
                          0x40, 0x50,
                          192,  168,
                          0,    199};
        expected.resize(60, 0);
        EXPECT_EQ(FromInts(fill.data(), fill.size()), expected) << "request " << request;
    }
}

TEST(ArpFrameTest, TokenRingFramesHaveNoMacHeaderAndHardwareTypeSix) {
    BenchPort port(0);
    Prepare(port, CT_TOKENRING, kContentUdp);
    uint8_t buffer[60] = {};
    std::array<int32_t, 60> fill{};
    EXPECT_EQ(port.BuildARPFrame(buffer, fill.data(), 1), 42);
    EXPECT_EQ(FromInts(fill.data(), 6), (Bytes{0x08, 0x06, 0x00, 0x06, 0x08, 0x00}));
}

TEST(ArpFrameTest, OnlyIpContentHasOne) {
    BenchPort port(0);
    Prepare(port, CT_FASTX, kContentIpx);
    uint8_t buffer[60] = {};
    std::array<int32_t, 60> fill{};
    fill.fill(-1);
    EXPECT_EQ(port.BuildARPFrame(buffer, fill.data(), 1), 0);
    EXPECT_EQ(fill[0], -1);
}

TEST(RipFrameTest, NoNetworksNoFrame) {
    BenchPort port(0);
    Prepare(port, CT_FASTX, kContentIp);
    uint8_t buffer[446] = {};
    std::array<int32_t, 446> fill{};
    EXPECT_EQ(port.BuildRIPFrame(buffer, fill.data()), 0);
}

TEST(RipFrameTest, ThreeNetworksMakeAResponseOf106Bytes) {
    BenchPort port(0);
    Prepare(port, CT_FASTX, kContentUdp);
    port.SetIPHeader(64);
    port.SetUDPHeader();
    port.NetsIPs[0] = 0x0A010200;
    port.NetsIPs[4] = 0x0A0103FF; // the low byte is not advertised
    port.NetsIPs[19] = 0xAC100000;
    uint8_t buffer[446] = {};
    std::array<int32_t, 446> fill{};
    ASSERT_EQ(port.BuildRIPFrame(buffer, fill.data()), 106);
    const Bytes frame = FromInts(fill.data(), 106);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 14),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x08,
                     0x00}));
    EXPECT_EQ(frame[16], 0x00);
    EXPECT_EQ(frame[17], 92) << "IP total length";
    EXPECT_EQ(frame[23], 17) << "UDP";
    EXPECT_EQ(Bytes(frame.begin() + 30, frame.begin() + 34), (Bytes{192, 168, 0, 255}));
    EXPECT_EQ(HeaderSum(frame.data() + 14), 0xFFFF);
    EXPECT_EQ(Bytes(frame.begin() + 34, frame.begin() + 46),
              (Bytes{0x02, 0x08, 0x02, 0x08, 0x00, 0x48, 0x00, 0x00, 2, 1, 0, 0}));
    const Bytes first = {0, 2, 0, 0, 10, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(Bytes(frame.begin() + 46, frame.begin() + 66), first);
    EXPECT_EQ(Bytes(frame.begin() + 70, frame.begin() + 74), (Bytes{10, 1, 3, 0}));
    EXPECT_EQ(Bytes(frame.begin() + 90, frame.begin() + 94), (Bytes{172, 16, 0, 0}));
    EXPECT_EQ(frame[105], 7);
}

TEST(HeaderLengthTest, BytesInFrontOfTheTestDataByPortAndContent) {
    struct Case {
        const char* name;
        int32_t cardType;
        uint8_t connection, atmEncapsulation, frEncapsulation, c8023;
        int32_t useRoute, snap;
        std::array<int32_t, 4> lengths; // IP, UDP, IPX, fill
    };
    const Case cases[] = {
        {"Ethernet", CT_FASTX, 0, 0, 0, 0, 0, 0, {34, 42, 44, 12}},
        {"Ethernet 802.3", CT_ACTIVE, 0, 0, 0, 1, 0, 0, {42, 50, 52, 20}},
        {"frame relay PPP", CT_WAN_FRAME_RELAY, 0, 0, 2, 0, 0, 0, {24, 32, 34, 4}},
        {"frame relay bridged", CT_WAN_FRAME_RELAY, 0, 0, 0, 0, 0, 0, {44, 52, 54, 22}},
        {"ATM SVC null", CT_ATM_SIGNALING, 1, 0, 0, 0, 0, 0, {44, 52, 54, 22}},
        {"ATM SVC LANE", CT_ATM_SIGNALING, 1, 1, 0, 0, 0, 0, {36, 44, 46, 14}},
        {"ATM SVC classical IP", CT_ATM_SIGNALING, 1, 3, 0, 0, 0, 0, {28, 36, 38, 6}},
        {"ATM PVC LANE", CT_ATM_SIGNALING, 0, 1, 0, 0, 0, 0, {28, 36, 38, 6}},
        {"ATM PVC raw", CT_ATM_SIGNALING, 0, 5, 0, 0, 0, 0, {20, 28, 30, 0}},
        {"ATM other", CT_ATM_SIGNALING, 2, 1, 0, 0, 0, 0, {12, 12, 12, 12}},
        {"Token Ring", CT_TOKENRING, 0, 0, 0, 0, 0, 0, {39, 47, 49, 17}},
        {"Token Ring routed SNAP", CT_TOKENRING, 0, 0, 0, 0, 1, 1, {48, 56, 58, 26}},
    };
    constexpr int16_t kContents[] = {kContentIp, kContentUdp, kContentIpx, 0};
    for (const Case& c : cases) {
        BenchPort port(0);
        Prepare(port, c.cardType, 0);
        port.AS.ConfigureDUT.ucConnectionType = c.connection;
        port.AS.ConfigureDUT.ucEncaptionType = c.atmEncapsulation;
        port.FR->Card.ucEncapType = c.frEncapsulation;
        port.c8023Format = c.c8023;
        port.TR.bUseSRA = c.useRoute;
        port.TR.bUseSNAPFrames = c.snap;
        port.TR.cSRA[0] = 6;
        for (size_t i = 0; i < 4; ++i) {
            port.iProtocol = kContents[i];
            EXPECT_EQ(port.GetHeaderLength(), c.lengths[i]) << c.name << " content " << i;
            EXPECT_EQ(port.GetHeaderLengthFor(kContents[i]), c.lengths[i]) << c.name;
        }
    }
}

TEST(HeaderLengthTest, TokenRingRoutesAndDataOffsets) {
    BenchPort port(0);
    Prepare(port, CT_TOKENRING, kContentIp);
    port.TR.bUseSRA = 1;
    port.TR.cSRA[0] = 0x86; // an extended route of 6 bytes
    port.iTRSourceRouteOffset = 4;
    EXPECT_EQ(port.GetHeaderLength(), 45);
    EXPECT_EQ(port.GetHeaderLengthFor(kContentIp), 49) << "with the route offset";
    EXPECT_EQ(port.GetDataOffset(), 22);
    EXPECT_EQ(port.GetSignatureOffset(), 28);
    EXPECT_EQ(port.GetLinkHeaderLength(), 23);
    port.TR.bUseSNAPFrames = 1;
    EXPECT_EQ(port.GetLinkHeaderLength(), 26);
    port.c8023Format = 1;
    EXPECT_EQ(port.GetDataOffset(), 30);

    BenchPort ethernet(0);
    Prepare(ethernet, CT_GIGABIT, kContentUdp);
    EXPECT_EQ(ethernet.GetDataOffset(), 42);
    EXPECT_EQ(ethernet.GetLinkHeaderLength(), 12);
    ethernet.c8023Format = 1;
    EXPECT_EQ(ethernet.GetLinkHeaderLength(), 20);
    ethernet.uiPortType = CT_WAN_FRAME_RELAY;
    EXPECT_EQ(ethernet.GetLinkHeaderLength(), 22);
}

} // namespace
