// The application object's address conversions and firmware checks: what it adds to the shared
// helpers is the handling of omitted arguments, trapped and passed-on errors, and the message
// box of the checking variant.
#include "connkit/port.h"
#include "connkit/utility.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

Utility* const utility = [] {
    static const com::Ref<Utility> object = com::makeObject<Utility>();
    return object.get();
}();

TEST(UtilityAddresses, ConversionsPassErrorsToTheCaller) {
    EXPECT_EQ(utility->StringtoIP("10.1.2.3"), (IPArray{10, 1, 2, 3}));
    EXPECT_EQ(utility->IPtoString({192, 168, 0, 1}), "192.168.0.1");
    EXPECT_EQ(errorOf([] { utility->StringtoIP("10.1.256.3"); }), tbx::ck::Overflow);
    EXPECT_NE(errorOf([] { utility->StringtoIP("10.1.2"); }), 0);
    EXPECT_EQ(utility->MACtoString(utility->StringtoMAC("00 1A 2B 3C 4D 5E")),
              MACArrayToText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

TEST(UtilityAddresses, AssigningAnAddressTrapsErrorsAndKeepsWhatWasAssigned) {
    IPArray out{1, 2, 3, 4};
    utility->AssignIPAddress(out, std::nullopt, std::nullopt);
    EXPECT_EQ(out, (IPArray{1, 2, 3, 4}));
    utility->AssignIPAddress(out, "", std::nullopt);
    EXPECT_EQ(out, (IPArray{1, 2, 3, 4}));
    utility->AssignIPAddress(out, "", IPArray{9, 8, 7, 6}); // the given array is handed over
    EXPECT_EQ(out, (IPArray{9, 8, 7, 6}));
    utility->AssignIPAddress(out, "10.20", std::nullopt); // fails at the third part
    EXPECT_EQ(out, (IPArray{10, 20, 7, 6}));
}

TEST(UtilityAddresses, ValidateIPTellsTheUserAndIsValidIPDoesNot) {
    connkit_test::RecordedPrompts prompts;
    EXPECT_FALSE(utility->IsValidIP("10.1.2"));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(utility->ValidateIP(tbx::ck::Variant(std::string("10.1.2"))));
    EXPECT_EQ(prompts.asked().size(), 1U);
    EXPECT_TRUE(utility->ValidateIP(tbx::ck::Variant(std::string("10.1.2.3"))));
    EXPECT_EQ(prompts.asked().size(), 1U);
}

TEST(UtilityAddresses, BothFirmwareChecksGiveTheSameAnswer) {
    const com::Ref<Port> port = com::makeObject<Port>();
    port->SetCardVersionString("3", "40", "7");
    const struct {
        int16_t major, minor;
        bool ok;
    } cases[] = {{2, 99, true}, {3, 40, true}, {3, 41, false}, {4, 0, false}, {3, 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(utility->CheckFirmwareOK(*port, c.major, c.minor, 0), c.ok) << c.major;
        EXPECT_EQ(utility->TCP430FirmwareOK(*port, c.major, c.minor, 0), c.ok) << c.major;
    }
}

TEST(UtilityAddresses, ByteArraysAndTextsConvertWithTheirEndingZero) {
    std::vector<uint8_t> bytes;
    std::string text = "AB";
    bool withZero = true;
    EXPECT_TRUE(utility->StringToByteArray(text, bytes, withZero));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'A', 'B', 0}));
    std::string back;
    EXPECT_TRUE(utility->ByteArrayToString(bytes, back, withZero));
    EXPECT_EQ(back, "AB");
    bool keepZero = false;
    EXPECT_TRUE(utility->ByteArrayToString(bytes, back, keepZero));
    EXPECT_EQ(back, std::string("AB\0", 3));
}

} // namespace
