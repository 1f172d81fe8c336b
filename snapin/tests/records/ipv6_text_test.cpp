#include "controls/ipv6_text.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <array>
#include <random>
#include <string>

namespace {

using wickmere::FormatIPv6AddressByFlags;
using wickmere::ParseIPv6Address;
using Words = std::array<uint16_t, 8>;

struct ParseCase {
    const char* text;
    uint8_t flags; // 0: invalid
    Words words;
};

TEST(IPv6Text, ParsesTheStylesAndRefusesBadTexts) {
    const ParseCase cases[] = {
        {"::", 0, {}},
        {"0:0:0:0:0:0:0:0", 0, {}},
        {"::1", 0x03, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"1:2:3:4:5:6:7:8", 0x02, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"0001:0002:0003:0004:0005:0006:0007:0008", 0x04, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"::ffff:192.168.001.001", 0x15, {0, 0, 0, 0, 0, 0xFFFF, 0xC0A8, 0x0101}},
        {"0:0:0:0:0:ffff:192.168.1.1", 0x0A, {0, 0, 0, 0, 0, 0xFFFF, 0xC0A8, 0x0101}},
        {"fe80::1:2", 0x03, {0xFE80, 0, 0, 0, 0, 0, 1, 2}},
        {"1:2:3:4:5:6:7::", 0x03, {1, 2, 3, 4, 5, 6, 7, 0}},
        {"1:2:3:4:5:6:7:8::", 0, {}}, // no gap after the eighth group
        {"1:2:3:4:5:6:7", 0, {}},
        {"12345::1", 0, {}},
        {"1::2::3", 0, {}},
        {"::1.2.3.4.5", 0, {}},
        {"::ffff:1.2.3", 0, {}},
        {"::ffff:1a.2.3.4", 0, {}},
        {"::ffff:300.1.1.1", 0, {}}, // no octet above 255, nor its low 8 bits
        {"::ffff:1.2.3.256", 0, {}},
        {"1:2:3:4:5:6:7:8:9", 0, {}},
        {"1:2:3:4:5:6:7:8.", 0, {}},
        {":1:2:3:4:5:6:7", 0, {}},
        {"1.2:3::4", 0, {}},
        {"", 0, {}},
        {"g::1", 0, {}},
        {"1:0000:0000:0000:0000:0000:0000:0000:0", 0, {}},
        {"::0000:0000:0000:0000:0000:0000:00001", 0, {}},
    };
    for (const auto& c : cases) {
        Words words{};
        EXPECT_EQ(ParseIPv6Address(c.text, words.data()), c.flags) << c.text;
        if (c.flags != 0) {
            EXPECT_EQ(words, c.words) << c.text;
        }
    }
    EXPECT_EQ(ParseIPv6Address(std::string(46, '1').c_str(), Words{}.data()), 0);
    EXPECT_EQ(ParseIPv6Address(nullptr, Words{}.data()), 0);
    EXPECT_EQ(ParseIPv6Address("::1", nullptr), 0);
}

struct FormatCase {
    Words words;
    uint8_t flags;
    const char* text;
};

TEST(IPv6Text, FormatsInTheAskedStyle) {
    const FormatCase cases[] = {
        {{1, 0, 0, 2, 0, 0, 0, 3}, 0x01, "1::2:0:0:0:3"}, // the first run, not the longest
        {{0, 0, 0, 0, 0, 0, 0xC0A8, 0x0101}, 0x11, "::192.168.001.001"},
        {{0, 0, 0, 0, 0, 0, 0xC0A8, 0x0101}, 0x08, "0:0:0:0:0:0:192.168.1.1"},
        {{0, 0, 0, 0, 0, 0xFFFF, 0xC0A8, 0x0101}, 0x09, "::FFFF:192.168.1.1"},
        {{0xFE80, 0, 0, 0, 0, 0, 0, 1}, 0x04, "FE80:0000:0000:0000:0000:0000:0000:0001"},
        {{0xFE80, 0, 0, 0, 0, 0, 0, 0}, 0x01, "FE80::"},
        {{1, 0, 2, 0, 3, 0, 4, 0}, 0x01, "1:0:2:0:3:0:4:0"},
        {{0xAB, 0, 0, 0, 0, 0, 0, 1}, 0x05, "00AB::0001"},
    };
    for (const auto& c : cases) {
        char buffer[wickmere::kIPv6TextBuffer] = {};
        EXPECT_STREQ(FormatIPv6AddressByFlags(buffer, c.words.data(), c.flags), c.text);
    }
    EXPECT_EQ(FormatIPv6AddressByFlags(nullptr, Words{}.data(), 1), nullptr);
}

TEST(IPv6Text, FormattedRandomAddressesReadBackThroughTheSystemParser) {
    std::mt19937 random(7);
    for (const uint8_t flags : {uint8_t(0x01), uint8_t(0x04)}) {
        for (int i = 0; i < 1000; ++i) {
            Words words{};
            for (auto& w : words) {
                // Zero words often enough to make runs.
                w = random() % 3 == 0 ? 0 : uint16_t(random());
            }
            char buffer[wickmere::kIPv6TextBuffer] = {};
            FormatIPv6AddressByFlags(buffer, words.data(), flags);
            in6_addr address{};
            ASSERT_EQ(inet_pton(AF_INET6, buffer, &address), 1) << buffer;
            for (size_t k = 0; k < 8; ++k) {
                EXPECT_EQ((address.s6_addr[2 * k] << 8) | address.s6_addr[2 * k + 1], words[k])
                    << buffer;
            }
            Words back{};
            const bool allZero = words == Words{};
            EXPECT_EQ(ParseIPv6Address(buffer, back.data()) != 0, !allZero) << buffer;
            if (!allZero) {
                EXPECT_EQ(back, words) << buffer;
            }
        }
    }
}

} // namespace
