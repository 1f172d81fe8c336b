// IPv6 and IPv4 address texts of the network pages: the four display formats, reading them
// back, the typed-text checks with their messages, normalising, subnet stepping and the dotted
// IPv4 conversions.
#include "networks/ipv4_address_text.h"
#include "networks/ipv6_address_text.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <random>

namespace wickmere_test {
namespace {

using wickmere::IPv6DisplayFormat;
using wickmere::IPv6Words;

class AddressText : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(AddressText, EachDisplayFormatWritesTheWordsAndReadsThemBack) {
    struct Case {
        IPv6Words words;
        std::array<const char*, 4> texts;
    };
    const Case cases[] = {
        {{0x2001, 0xDB8, 0, 0, 0, 0, 0, 1},
         {"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:DB8:0:0:0:0:0:1", "2001:DB8::1",
          "2001:DB8::000.000.000.001"}},
        {{0, 0, 0, 0, 0, 0, 0, 0},
         {"0000:0000:0000:0000:0000:0000:0000:0000", "0:0:0:0:0:0:0:0", "::", "::000.000.000.000"}},
        {{1, 0, 2, 0, 0, 3, 0, 0},
         {"0001:0000:0002:0000:0000:0003:0000:0000", "1:0:2:0:0:3:0:0", "1:0:2::3:0:0",
          "1:0:2::3:000.000.000.000"}},
        // The first run of zero words is compressed, not the longest.
        {{0, 0, 1, 0, 0, 0, 0, 0},
         {"0000:0000:0001:0000:0000:0000:0000:0000", "0:0:1:0:0:0:0:0", "::1:0:0:0:0:0",
          "::1:0:0:0:000.000.000.000"}},
        {{0xFE80, 0, 0, 0, 0, 0, 0x0A01, 0x0203},
         {"FE80:0000:0000:0000:0000:0000:0A01:0203", "FE80:0:0:0:0:0:A01:203", "FE80::A01:203",
          "FE80::010.001.002.003"}},
    };
    for (const Case& c : cases) {
        for (int32_t f = 0; f < 4; ++f) {
            const auto format = IPv6DisplayFormat(f);
            EXPECT_EQ(wickmere::FormatIPv6Address(format, c.words), c.texts[size_t(f)]);
            EXPECT_EQ(wickmere::ParseIPv6AddressByMode(c.texts[size_t(f)], format), c.words)
                << c.texts[size_t(f)];
        }
    }
}

TEST_F(AddressText, RandomAddressesReadBackUnchanged) {
    std::mt19937 generator(21);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    std::bernoulli_distribution zero(0.4); // runs of zero words in every position
    for (int n = 0; n < 10000; ++n) {
        IPv6Words words{};
        for (uint16_t& w : words) {
            w = zero(generator) ? uint16_t{0} : uint16_t(word(generator));
        }
        uint8_t bytes[16];
        wickmere::IPv6WordsToBytes(bytes, words);
        for (int32_t f = 0; f < 4; ++f) {
            const std::string text = wickmere::FormatIPv6Address(IPv6DisplayFormat(f), words);
            ASSERT_EQ(wickmere::ParseIPv6AddressByMode(text, IPv6DisplayFormat(f)), words) << text;
            if (f < 3) {
                uint8_t system[16];
                ASSERT_EQ(inet_pton(AF_INET6, text.c_str(), system), 1) << text;
                ASSERT_EQ(std::memcmp(system, bytes, sizeof bytes), 0) << text;
            }
        }
    }
}

TEST_F(AddressText, TypedTextsAreCheckedWithTheFirstFaultShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"::", "Invalid address"},
        {"::1", nullptr},
        {":1::", "Single colon cannot lead an address."},
        {"1::2:", "Single colon cannot end an address."},
        {"1", "Incorrect address."},
        {"1:2:3:4:5:6:7", "Incomplete address."},
        {"1:2:3:4:5:6:1.2.3.4", nullptr},
        {"1:2:3:4:5:6:1.2.3", "Incorrect address."},
        {"1:2:3:4:5:6:1..2.3", "Incorrect address."},
        {"1:2:3:4:5:6:7:8", nullptr},
    };
    for (const auto& [text, message] : cases) {
        host_.boxes.clear();
        EXPECT_EQ(wickmere::ValidateIPv6Text(text, true), message == nullptr) << text;
        if (message != nullptr) {
            ASSERT_EQ(host_.boxes.size(), 1u) << text;
            EXPECT_EQ(host_.boxes[0].first, message);
            EXPECT_EQ(host_.boxes[0].second, 48);
        } else {
            EXPECT_TRUE(host_.boxes.empty()) << text;
        }
    }
    host_.boxes.clear();
    EXPECT_FALSE(wickmere::ValidateIPv6Text("::", false));
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(AddressText, NormalisingFollowsTheFormatAndTheTypedStyle) {
    struct Case {
        const char* typed;
        IPv6DisplayFormat format;
        const char* result;
    };
    const Case cases[] = {
        // Typed without "::": the compact format keeps the four-digit groups.
        {"2001:0db8:0000:0000:0000:0000:0000:0001", IPv6DisplayFormat::Compact,
         "2001:0DB8:0000:0000:0000:0000:0000:0001"},
        {"2001:db8::1", IPv6DisplayFormat::FullHex, "2001:0DB8:0000:0000:0000:0000:0000:0001"},
        {"2001:db8::1", IPv6DisplayFormat::Compact, "2001:DB8::1"},
        {"2001:0db8:0:0:0:0:0:1", IPv6DisplayFormat::NoLeadingZero, "2001:DB8:0:0:0:0:0:1"},
    };
    for (const Case& c : cases) {
        std::string text = c.typed;
        EXPECT_TRUE(wickmere::NormalizeIPv6Text(text, c.format, true)) << c.typed;
        EXPECT_EQ(text, c.result);
    }
    std::string bad = "12345::1";
    EXPECT_FALSE(wickmere::NormalizeIPv6Text(bad, IPv6DisplayFormat::Compact, true));
    EXPECT_EQ(bad, "12345::1");
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "Invalid format");
}

TEST_F(AddressText, NextSubnetStepsThePrefixAndCarries) {
    struct Case {
        uint32_t prefix;
        std::array<uint8_t, 4> before; // bytes 4 to 7; the others are 0
        std::array<uint8_t, 4> after;
    };
    const Case cases[] = {
        {64, {0, 0, 0, 1}, {0, 0, 0, 2}},       {64, {0, 0, 0xFF, 0xFF}, {0, 1, 0, 0}},
        {60, {0, 0, 0, 0xF5}, {0, 0, 1, 0}}, // the top 4 bits overflow, low bits cleared
        {62, {0, 0, 0, 0x04}, {0, 0, 0, 0x08}}, {48, {0, 0, 0, 0}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t address[16] = {};
        std::copy(c.before.begin(), c.before.end(), address + 4);
        wickmere::NextIPv6Subnet(address, c.prefix);
        EXPECT_TRUE(std::equal(c.after.begin(), c.after.end(), address + 4)) << c.prefix;
    }
    uint8_t slash48[16] = {0x20, 0x01, 0x0D, 0xB8, 0x00, 0xFF};
    wickmere::NextIPv6Subnet(slash48, 48);
    EXPECT_EQ(slash48[3], 0xB8);
    EXPECT_EQ(slash48[4], 0x01);
    EXPECT_EQ(slash48[5], 0x00);
    uint8_t all[16];
    std::fill(std::begin(all), std::end(all), 0xFF);
    wickmere::NextIPv6Subnet(all, 128); // every byte wraps and the carry stops at byte 0
    EXPECT_TRUE(std::all_of(std::begin(all), std::end(all), [](uint8_t b) { return b == 0; }));
}

TEST_F(AddressText, WizardAddressTakesThePrefixOfTheInterfaceAddress) {
    std::string wizard = "FE80::5:6";
    wickmere::DeriveWizardAddressText("2001:DB8:1:2::1", wizard, 64, IPv6DisplayFormat::Compact);
    EXPECT_EQ(wizard, "2001:DB8:1:2::5:6");
    std::string untouched = "FE80::5:6";
    wickmere::DeriveWizardAddressText("2001:DB8::1", untouched, 0, IPv6DisplayFormat::Compact);
    EXPECT_EQ(untouched, "FE80::5:6");
}

TEST(Ipv4AddressText, DottedTextsAndValues) {
    const std::pair<const char*, uint32_t> texts[] = {
        {"225.1.2.3", 0xE1010203},
        {"1.2.3.4.5", 0x01020304},
        {"1..3.4", 0x01000304},
        {"1.2.3", 0},
        {"", 0},
        {" 10.+0.0.1x", 0x0A000001},
    };
    for (const auto& [text, value] : texts) {
        uint32_t read = 99;
        wickmere::TextToIPv4(text, read);
        EXPECT_EQ(read, value) << text;
    }
    std::string text = "junk";
    for (const auto& [value, expected] :
         {std::pair{0x0A000001u, "10.0.0.1"}, {0u, "0.0.0.0"}, {0xFFFFFFFFu, "255.255.255.255"}}) {
        wickmere::IPv4ToText(value, text);
        EXPECT_EQ(text, expected);
    }
    uint8_t bytes[4] = {9, 9, 9, 9};
    wickmere::TextToIPv4Bytes("1.2", bytes);
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::array<uint8_t, 4>{0, 0, 0, 0}));
    wickmere::TextToIPv4Bytes("192.168.300.7", bytes);
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::array<uint8_t, 4>{192, 168, 300 & 0xFF, 7}));
}

} // namespace
} // namespace wickmere_test
