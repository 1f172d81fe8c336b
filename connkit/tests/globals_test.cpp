// The address checks and conversions and the firmware comparison of the shared module.
#include "connkit/globals.h"
#include "connkit/port.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

namespace ck = tbx::ck;
namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

struct CheckCase {
    const char* text;
    bool valid;
};

class CheckIPFormatCases : public ::testing::TestWithParam<CheckCase> {};
TEST_P(CheckIPFormatCases, CountsFourNumericPieces) {
    EXPECT_EQ(CheckIPFormat(GetParam().text), GetParam().valid) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(Cases, CheckIPFormatCases,
                         ::testing::Values(CheckCase{"1.2.3.4", true}, CheckCase{"300.1.1.1", true},
                                           CheckCase{"1.2.3", false}, CheckCase{"1.2.3.4.5", false},
                                           CheckCase{"1..2.3.4", true},
                                           CheckCase{".1.2.3.4.", true},
                                           CheckCase{"1.2.3.4a", false},
                                           CheckCase{"1.2.3.1e2", true}, CheckCase{"", false}));

class ValidateIPTextCases : public ::testing::TestWithParam<CheckCase> {};
TEST_P(ValidateIPTextCases, AcceptsStrictDottedQuadsAndTellsTheUserOtherwise) {
    connkit_test::RecordedPrompts prompts;
    EXPECT_EQ(ValidateIPText(GetParam().text), GetParam().valid) << GetParam().text;
    if (GetParam().valid) {
        EXPECT_TRUE(prompts.asked().empty());
    } else {
        ASSERT_EQ(prompts.asked().size(), 1U);
        EXPECT_EQ(prompts.asked()[0].text, "Invalid IP address format! The correct format is "
                                           "\"nnn.nnn.nnn.nnn\" (where 0 <= nnn <= 255)");
        EXPECT_EQ(prompts.asked()[0].type, tbxui::MB_OK | tbxui::MB_ICONSTOP);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateIPTextCases,
    ::testing::Values(CheckCase{"0.0.0.0", true}, CheckCase{"255.255.255.255", true},
                      CheckCase{"256.1.1.1", false}, CheckCase{"1.2.3", false},
                      CheckCase{"1.2.3.4.5", false}, CheckCase{"1.2.3..4", false},
                      CheckCase{"1.2.3..", false}, CheckCase{"1..2.3.4", false},
                      CheckCase{"1.2.3.4.5.6.7.89", false}, CheckCase{"0010.1.1.1", true},
                      CheckCase{"1.1.1.0010", false}, CheckCase{"1.1.1.256", false},
                      CheckCase{"1.2.3. 4", false}, CheckCase{"1.2.3.-4", false}));

TEST(AddressTexts, ArraysPrintAsDottedAndHexTexts) {
    EXPECT_EQ(IPArrayToText({10, 0, 0, 1}), "10.0.0.1");
    EXPECT_EQ(MACArrayToText({0, 1, 10, 171, 255, 16}), "00 01 0A AB FF 10");
}

TEST(AddressTexts, TextsReadBackIntoArrays) {
    const MACArray mac{0, 1, 10, 171, 255, 16};
    EXPECT_EQ(TextToMACArray("00 01 0A AB FF 10"), mac);
    EXPECT_EQ(TextToMACArray("00-01-0A-AB-FF-10"), mac);
    EXPECT_EQ(TextToMACArray("0g 1"), (MACArray{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(TextToIPArray("192.168. 1x.10"), (IPArray{192, 168, 1, 10}));
    EXPECT_EQ(errorOf([] { (void)TextToIPArray("1.2.3"); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([] { (void)TextToIPArray("1.2.3.256"); }), ck::Overflow);
    EXPECT_EQ(errorOf([] { (void)TextToIPArray("1.2.3.-1"); }), ck::Overflow);
}

TEST(AddressTexts, FillingKeepsOrCopiesAndStopsAtTheFailingElement) {
    IPArray dest{9, 9, 9, 9};
    FillIPArray(dest, "");
    EXPECT_EQ(dest, (IPArray{9, 9, 9, 9}));
    FillIPArray(dest, "", IPArray{1, 2, 3, 4});
    EXPECT_EQ(dest, (IPArray{1, 2, 3, 4}));
    EXPECT_EQ(errorOf([&] { FillIPArray(dest, "7.8"); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(dest, (IPArray{7, 8, 3, 4}));
    MACArray mac{};
    FillMACArray(mac, "0A 0b ff 1 2 3");
    EXPECT_EQ(mac, (MACArray{10, 11, 255, 1, 2, 3}));
    EXPECT_EQ(errorOf([&] { FillMACArray(mac, "01 02"); }), ck::SubscriptOutOfRange);
}

TEST(FirmwareAtLeast, ComparesMajorThenMinor) {
    const auto port = com::makeObject<Port>();
    port->SetCardVersionString("3", "2", "x");
    for (const auto& [major, minor, expected] : std::vector<std::tuple<int16_t, int16_t, bool>>{
             {3, 2, true}, {3, 1, true}, {2, 9, true}, {3, 3, false}, {4, 0, false}}) {
        EXPECT_EQ(FirmwareAtLeast(*port, major, minor, 99), expected) << major << "." << minor;
    }
    port->SetCardVersionString("70000", "1", "0"); // too big for 16 bits: counts as 0
    EXPECT_TRUE(FirmwareAtLeast(*port, 0, 0, 0));
    EXPECT_FALSE(FirmwareAtLeast(*port, 1, 0, 0));
}

TEST(IsDigitChar, LooksAtTheFirstCharacter) {
    EXPECT_TRUE(IsDigitChar("7x"));
    EXPECT_FALSE(IsDigitChar("x7"));
    EXPECT_FALSE(IsDigitChar(""));
}

} // namespace
