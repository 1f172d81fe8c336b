// What frame n of a stream carries when the card varies its fields: the manipulation modes of a
// typed stream's extension (directions, shared and second variations, bit offset) and a
// processor's variable fields (places by the stream's headers, wrapping in the field's width),
// read from their message forms.
#include "cyclic_fields.h"
#include "stream_table.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr uint32_t kSourceIp = 0x0A010001, kDestinationIp = 0x0A000001;
constexpr uint64_t kSourceMac = 0x001094000002, kDestinationMac = 0x001094000003;

StreamEntry UdpStream(bool tagged) {
    StreamEntry stream;
    stream.headers =
        tagged ? std::vector<uint16_t>{kHeaderEthernet, kHeaderVlan, kHeaderIpv4, kHeaderUdp}
               : std::vector<uint16_t>{kHeaderEthernet, kHeaderIpv4, kHeaderUdp};
    stream.source_ip = kSourceIp;
    stream.destination_ip = kDestinationIp;
    stream.frame.source_mac = kSourceMac;
    stream.frame.destination_mac = kDestinationMac;
    stream.frame.source_port = 5000;
    stream.frame.destination_port = 7000;
    stream.frame.vlan_tagged = tagged;
    stream.frame.vlan_tag = tagged ? 0x612C : 0; // priority 3, id 300
    return stream;
}

// The extension's manipulation fields in its message form: mode 31 (both addresses up), first
// variation step 2 over 3 values in blocks of 2, second step 1 over 4 values, bit offset 1.
TEST(CyclicFieldsTest, ManipulationFromTheExtensionsMessageForm) {
    std::vector<uint8_t> body(60);
    body[24] = 31;
    body[27] = 3;
    body[40] = 2;
    body[41] = 1;
    body[49] = 1;
    body[51] = 4;
    body[53] = 2;
    body[55] = 1;
    StreamEntry stream = UdpStream(false);
    stream.extension.manipulation = ReadManipulation(body, 0);
    std::vector<uint8_t> written(60);
    WriteManipulation(stream.extension.manipulation, written, 0);
    EXPECT_EQ(written, body);
    for (uint64_t n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        const StreamEntry frame = FrameOf(stream, n);
        EXPECT_EQ(frame.source_ip, kSourceIp + ((n / 2) % 3) * (2 << 1));
        EXPECT_EQ(frame.destination_ip, kDestinationIp + (n % 4) * (1 << 1));
    }
}

TEST(CyclicFieldsTest, ModesStepTheirFieldsTogether) {
    struct Case {
        uint8_t mode;
        int64_t sourceIp, destinationIp, sourceMac, destinationMac; // change at frame 3
    };
    // Step 1, 5 values, one frame a value: frame 3 is 3 steps on.
    const Case cases[] = {
        {17, 3, 0, 0, 0}, {22, 0, -3, 0, 0},  {24, 3, 0, 3, 0},   {25, 0, -3, 0, -3},
        {28, 0, 3, 3, 0}, {29, -3, 0, 0, -3}, {34, 0, 0, -3, -3}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        StreamEntry stream = UdpStream(false);
        stream.extension.manipulation = {c.mode, 5, 1, 0, 1, 1, 5, 1};
        const StreamEntry frame = FrameOf(stream, 3);
        EXPECT_EQ(frame.source_ip, static_cast<uint32_t>(kSourceIp + c.sourceIp));
        EXPECT_EQ(frame.destination_ip, static_cast<uint32_t>(kDestinationIp + c.destinationIp));
        EXPECT_EQ(frame.frame.source_mac, static_cast<uint64_t>(kSourceMac + c.sourceMac));
        EXPECT_EQ(frame.frame.destination_mac,
                  static_cast<uint64_t>(kDestinationMac + c.destinationMac));
    }
}

// A variable field block as a processor stores it: words big-endian, the pattern right-aligned.
std::vector<uint8_t> FieldBlock(uint16_t offset, uint16_t range, uint32_t cycle, uint8_t step,
                                uint64_t start) {
    std::vector<uint8_t> block(28);
    block[0] = static_cast<uint8_t>(offset >> 8);
    block[1] = static_cast<uint8_t>(offset);
    block[3] = static_cast<uint8_t>(range);
    block[7] = static_cast<uint8_t>(cycle);
    block[9] = 1; // one frame a value
    block[10] = step;
    block[13] = 1; // increment
    for (size_t i = 0; i < 6; ++i) {
        block[19 - i] = static_cast<uint8_t>(start >> (8 * i));
    }
    return block;
}

TEST(CyclicFieldsTest, VariableFieldsFindTheirFieldByPlace) {
    struct Case {
        const char* what;
        bool tagged;
        uint16_t offset, range;
        uint64_t start;
        uint8_t step;
        uint32_t cycle;
    };
    const Case cases[] = {
        {"source IP", false, 26, 4, kSourceIp, 1, 4},
        {"source IP behind a tag", true, 30, 4, kSourceIp, 1, 4},
        {"destination MAC", false, 0, 6, kDestinationMac, 3, 2},
        {"UDP destination port wraps in its width", false, 36, 2, 0xFFFE, 1, 5},
        {"tag control field", true, 14, 2, 0x612C, 1, 3},
        {"tag priority byte", true, 14, 1, 0x61, 0x20, 3},
        {"a place without a field", false, 3, 2, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamEntry stream = UdpStream(c.tagged);
        const std::vector<uint8_t> block = FieldBlock(c.offset, c.range, c.cycle, c.step, c.start);
        stream.variable_fields[1] = ReadVariableField(block.data());
        for (uint64_t n = 0; n < 8; ++n) {
            SCOPED_TRACE(n);
            const StreamEntry frame = FrameOf(stream, n);
            const uint64_t mask = (uint64_t{1} << (8 * c.range)) - 1;
            const uint64_t value = (c.start + (n % c.cycle) * c.step) & mask;
            StreamEntry expected = UdpStream(c.tagged);
            switch (c.offset) {
            case 26:
            case 30:
                expected.source_ip = static_cast<uint32_t>(value);
                break;
            case 0:
                expected.frame.destination_mac = value;
                break;
            case 36:
                expected.frame.destination_port = static_cast<uint16_t>(value);
                break;
            case 14:
                expected.frame.vlan_tag = static_cast<uint16_t>(
                    c.range == 2 ? value : (value << 8 | (expected.frame.vlan_tag & 0xFF)));
                break;
            default:
                break;
            }
            EXPECT_EQ(frame.source_ip, expected.source_ip);
            EXPECT_EQ(frame.frame.destination_mac, expected.frame.destination_mac);
            EXPECT_EQ(frame.frame.destination_port, expected.frame.destination_port);
            EXPECT_EQ(frame.frame.vlan_tag, expected.frame.vlan_tag);
        }
    }
}

// Shifts from the wire past every bit of a field leave it as it is.
TEST(CyclicFieldsTest, StepsShiftedPastTheFieldChangeNothing) {
    StreamEntry stream = UdpStream(false);
    std::vector<uint8_t> block = FieldBlock(26, 4, 4, 1, kSourceIp);
    block[11] = 200; // whole bytes of shift
    stream.variable_fields[0] = ReadVariableField(block.data());
    stream.extension.manipulation = {18, 5, 1, 255, 1, 0, 0, 0};
    const StreamEntry frame = FrameOf(stream, 3);
    EXPECT_EQ(frame.source_ip, kSourceIp);
    EXPECT_EQ(frame.destination_ip, kDestinationIp);
}

// An IPv6 UDP stream's frames: a field in either address (any whole bytes of it, behind a tag
// too) changes those address bytes only; the ports lie behind the 40-byte header.
TEST(CyclicFieldsTest, VariableFieldsOfIpv6Frames) {
    struct Case {
        const char* what;
        bool tagged;
        uint16_t offset, range;
        uint8_t step;
        uint32_t cycle;
        bool source;       // the source address, else the destination (addresses only)
        size_t firstByte;  // first address byte the field covers
        bool port = false; // the UDP source port
    };
    const Case cases[] = {
        {"last four source bytes", false, 34, 4, 1, 4, true, 12},
        {"IPv4's source place is inside the IPv6 source", false, 26, 4, 3, 3, true, 4},
        {"first four destination bytes behind a tag", true, 42, 4, 2, 5, false, 0},
        {"UDP source port", false, 54, 2, 1, 3, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamEntry stream;
        stream.headers =
            c.tagged ? std::vector<uint16_t>{kHeaderEthernet, kHeaderVlan, kHeaderIpv6, kHeaderUdp}
                     : std::vector<uint16_t>{kHeaderEthernet, kHeaderIpv6, kHeaderUdp};
        stream.source_ip = kSourceIp;
        stream.frame.source_port = 5000;
        for (uint8_t k = 0; k < 16; ++k) {
            stream.frame.ipv6.source[k] = static_cast<uint8_t>(0x20 + k);
            stream.frame.ipv6.destination[k] = static_cast<uint8_t>(0xF0 + k);
        }
        const std::array<uint8_t, 16>& original =
            c.source ? stream.frame.ipv6.source : stream.frame.ipv6.destination;
        uint64_t start = 0;
        for (size_t k = 0; k < c.range; ++k) {
            start = start << 8 | (c.port ? 0 : original[c.firstByte + k]);
        }
        start = c.port ? 5000 : start;
        const std::vector<uint8_t> block = FieldBlock(c.offset, c.range, c.cycle, c.step, start);
        stream.variable_fields[0] = ReadVariableField(block.data());
        for (uint64_t n = 0; n < 8; ++n) {
            SCOPED_TRACE(n);
            const StreamEntry frame = FrameOf(stream, n);
            const uint64_t value = start + (n % c.cycle) * c.step;
            StreamEntry expected = stream;
            if (c.port) {
                expected.frame.source_port = static_cast<uint16_t>(value);
            } else {
                std::array<uint8_t, 16>& address =
                    c.source ? expected.frame.ipv6.source : expected.frame.ipv6.destination;
                for (size_t k = 0; k < c.range; ++k) {
                    address[c.firstByte + k] =
                        static_cast<uint8_t>(value >> (8 * (c.range - 1 - k)));
                }
            }
            EXPECT_EQ(frame.frame.ipv6.source, expected.frame.ipv6.source);
            EXPECT_EQ(frame.frame.ipv6.destination, expected.frame.ipv6.destination);
            EXPECT_EQ(frame.frame.source_port, expected.frame.source_port);
            EXPECT_EQ(frame.source_ip, kSourceIp);
        }
    }
}

} // namespace
