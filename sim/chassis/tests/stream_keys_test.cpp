// The alternate key of a stream card's port: the key bits read from each stream's frame image
// under the mask, written over the reported stream id, and the trigger that picks the frames.
#include "stream_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace chassis_sim;

StreamEntry Ipv4Stream(uint8_t typeOfService, bool tagged = false) {
    StreamEntry stream;
    stream.length = 128;
    stream.headers = {kHeaderEthernet, kHeaderIpv4};
    stream.frame.type_of_service = typeOfService;
    stream.frame.vlan_tagged = tagged;
    stream.frame.vlan_tag = 0x2005;
    stream.source_ip = 0x0A000001;
    return stream;
}

std::vector<uint8_t> KeyMessage(uint32_t mode, uint32_t offset, uint32_t mask) {
    std::vector<uint8_t> body(24, 0);
    for (size_t i = 0; i < 4; ++i) {
        body[i] = static_cast<uint8_t>(mode >> (24 - 8 * i));
        body[4 + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
        body[8 + i] = static_cast<uint8_t>(mask >> (24 - 8 * i));
    }
    return body;
}

// Trigger 1 only: two bytes at the byte offset.
std::vector<uint8_t> TwoByteTrigger(uint16_t offset, uint8_t first, uint8_t second) {
    std::vector<uint8_t> body(42, 0);
    body[1] = 2;
    body[2] = static_cast<uint8_t>(offset >> 8);
    body[3] = static_cast<uint8_t>(offset);
    body[4] = first;
    body[5] = second;
    body[12] = body[13] = 0xFF;
    body[40] = 1;
    return body;
}

TEST(StreamFrameImage, CarriesTheTypeOfServiceBehindTheTag) {
    EXPECT_EQ(StreamFrameImage(Ipv4Stream(0xA0))[15], 0xA0);
    const std::vector<uint8_t> tagged = StreamFrameImage(Ipv4Stream(0xE0, true));
    EXPECT_EQ(tagged[12], 0x81);
    EXPECT_EQ(tagged[16], 0x08);
    EXPECT_EQ(tagged[19], 0xE0);
}

// A stream's length is its frame without the CRC: the IP header's length field holds all of the
// frame behind the link header.
TEST(StreamFrameImage, TheIpLengthIsTheFrameBehindTheLinkHeader) {
    const auto length16 = [](const std::vector<uint8_t>& frame, size_t at) {
        return frame[at] << 8 | frame[at + 1];
    };
    EXPECT_EQ(length16(StreamFrameImage(Ipv4Stream(0)), 16), 128 - 14);
    EXPECT_EQ(length16(StreamFrameImage(Ipv4Stream(0, true)), 20), 128 - 18);
    StreamEntry stacked = Ipv4Stream(0, true);
    stacked.frame.stacked_tags = {0x88A8012C, 0x81000064};
    const std::vector<uint8_t> image = StreamFrameImage(stacked);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 12, image.begin() + 26),
              (std::vector<uint8_t>{0x88, 0xA8, 0x01, 0x2C, 0x81, 0x00, 0x00, 0x64, 0x81, 0x00,
                                    0x20, 0x05, 0x08, 0x00}))
        << "the stacked tags outermost first, then the own tag and the EtherType";
    EXPECT_EQ(length16(image, 28), 128 - 26);
    StreamEntry ipv6 = Ipv4Stream(0);
    ipv6.headers = {kHeaderEthernet, kHeaderIpv6};
    EXPECT_EQ(length16(StreamFrameImage(ipv6), 18), 128 - 14 - 40) << "the IPv6 payload length";
}

TEST(StreamKeyConfig, KeyBitsReplaceTheIdsBitsUnderTheMask) {
    StreamKeyConfig keys;
    EXPECT_EQ(keys.KeyedId(0x0003, StreamFrameImage(Ipv4Stream(0xA0))), 0x0003u); // no key set
    keys.TakeKey(KeyMessage(1, 15, 0xE000));
    EXPECT_EQ(keys.KeyedId(0x0003, StreamFrameImage(Ipv4Stream(0xA0))), 0xA003u);
    EXPECT_EQ(keys.KeyedId(0xE003, StreamFrameImage(Ipv4Stream(0x00))), 0x0003u);
}

// Mode 7 counts the frames the trigger matches, mode 3 those it does not.
TEST(StreamKeyConfig, TheTriggerPicksTheCountedFrames) {
    const std::vector<uint8_t> ipv4 = StreamFrameImage(Ipv4Stream(0xE0));
    StreamKeyConfig keys;
    keys.TakeKey(KeyMessage(7, 15, 0xE000));
    keys.TakeTrigger(TwoByteTrigger(12, 0x08, 0x00));
    EXPECT_EQ(keys.KeyedId(1, ipv4), 0xE001u);
    keys.TakeTrigger(TwoByteTrigger(12, 0x86, 0xDD));
    EXPECT_FALSE(keys.KeyedId(1, ipv4).has_value());
    keys.TakeKey(KeyMessage(3, 15, 0xE000));
    EXPECT_EQ(keys.KeyedId(1, ipv4), 0xE001u);
}

} // namespace
