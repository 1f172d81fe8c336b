#include "ui/core/address_text.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct TextCase {
    std::string_view text;
    bool valid;
};

} // namespace

TEST(AddressText, Ipv4TextIsDigitsInRunsOfThreeAndAtMostThreePeriods) {
    constexpr TextCase kCases[]{
        {"", true},
        {"192.168.1.1", true},
        {"999.999.999.999", true}, // values are not range-checked
        {"1.2", true},             // a partial address
        {"1.2.3.", true},
        {"...", true},
        {"1.2.3.4.5", false}, // four periods
        {"....", false},
        {"1234.1", false}, // a run of four digits
        {"1.2.3.4444", false},
        {"1.2.3.4a", false},
        {"1,2", false},
        {" 1", false},
        {"-1", false},
    };
    for (const TextCase& c : kCases) {
        EXPECT_EQ(IsValidIPv4Text(c.text), c.valid) << c.text;
    }
}

TEST(AddressText, Ipv6TextAcceptsAddressesWhileTheyAreTyped) {
    constexpr TextCase kCases[]{
        {"", true},
        {"::", true},
        {"fe80::1", true},
        {"FE80::ABCD", true},
        {"fe80:", true},
        {"1:2:3:4:5:6:7:8", true},
        {"1:2:3:4:5:6:7:8:9", false}, // eight colons
        {"1:2:3:4:5:6:7:", true},
        {"fe80::g", false},
        {"fe80 ::1", false},
        {"1::2::3", false}, // two "::"
        {":::", false},
        {"1:::", false},
        {"12345::1", false}, // a five-character group before "::"
        {"1::12345", false}, // ... and after it
        {"1:12345:2", false},
        {"1::2:12345:3", false},
        {"1234:5", true},
        {":123", true},
        {":1234", false}, // a leading single colon belongs to the last group
        // Colon limits with "::" at the start, in the middle and at the end.
        {"::2:3:4:5:6:7:8", true},
        {"::2:3:4:5:6:7:8:9", false},
        {"1:2:3:4:5:6:7::", true},
        {"1:2:3:4:5:6:7:8::", false},
        {"1::3:4:5:6:7:8", true},
        {"1::3:4:5:6:7:8:9", false},
        // A dotted IPv4 part at the end.
        {"::ffff:1.2.3.4", true},
        {"::1.2.3.4", true},
        {"::1.", true},
        {"::1..2", true}, // empty pieces are skipped: two pieces for two periods
        {"::1..", false}, // one piece for two periods
        {"::.", false},
        {"::1.2.3.255", true},
        {"::1.2.3.256", false},
        {"::1.2.3.1234", false},
        {"::1.2.3.4.5", false}, // four periods
        {"::ab.1", false},
        {"1.2.3.4:5", false}, // a colon after a period
        {"1:2:3:4:5:6:1.2.3.4", true},
        {"1:2:3:4:5:6:7:1.2.3.4", false},
        {"::3:4:5:6:7:1.2.3.4", true},
        {"::3:4:5:6:7:8:1.2.3.4", false},
        {"1::4:5:6:7:1.2.3.4", true},
        {"1::4:5:6:7:8:1.2.3.4", false},
    };
    for (const TextCase& c : kCases) {
        EXPECT_EQ(IsValidIPv6Text(c.text), c.valid) << c.text;
    }
}
