// Status texts, cause and location texts of the ATM signalling tests.
#include "signal/sig_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace benchlib;

TEST(SignalTextsTest, StatusTextsFillTheNumberOrKeepThePreviousText) {
    struct Case {
        int32_t code;
        int32_t number;
        bool failed;
        const char* text; // nullptr: no text, the previous one stays
    };
    const Case cases[] = {
        {4, 0, false, "Ready"},
        {11, 0, true, "Suspended"},
        {11, 0, false, "Ready"},
        {13, 0, true, "Test has completed"},
        {17, 3, false, "Port 3: Checking SONET status..."},
        {26, 12, false, "Conn Stream# 12..."},
        {33, 640, false, "Port 640: Setup call address list..."},
        {39, 1, false, "Port 1: Checking DS3/E3 Line status..."},
        {0, 0, false, nullptr},
        {3, 0, false, nullptr},
        {30, 0, false, nullptr},
        {31, 0, false, nullptr},
        {40, 0, false, nullptr},
        {-1, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        const auto text = SigStatusText(c.code, c.number, c.failed);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << c.code;
        } else {
            ASSERT_TRUE(text.has_value()) << c.code;
            EXPECT_EQ(*text, c.text) << c.code;
        }
    }
}

TEST(SignalTextsTest, CauseTextsBySearchOrder) {
    struct Case {
        int32_t number;
        uint32_t cause;
        int32_t row;
        const char* text;
    };
    const Case cases[] = {
        {0, 47, 21, "Port 0: Resource Unavailable"},
        {0, 5, 44, "Port 0: Unknown error"},
        {2, 17, 5, "Port 2: User Busy"},
        {1, 51, 15, "Port 1: Ucr Unavail (3.0)"},
        {1, 37, 16, "Port 1: Ucr Unavail"},
        {0, 93, 29, "Port 0: AAL Not Supported (3.0)"},
        {0, 111, 43, "Port 0: Protocol Error"},
        {0, 0, 44, "Port 0: Unknown error"},
        {319, 92, 35, "Port 319: Too Many Pending To Add Party"},
    };
    for (const Case& c : cases) {
        SigTextField text;
        text.fill('x');
        EXPECT_EQ(BenchSigFormatCause(c.number, c.cause, text), c.row) << c.cause;
        EXPECT_STREQ(text.data(), c.text) << c.cause;
    }
}

TEST(SignalTextsTest, CauseTextIsCutToItsFieldWithTerminator) {
    SigTextField text;
    EXPECT_EQ(BenchSigFormatCause(-2000000000, 92, text), 35);
    EXPECT_EQ(std::strlen(text.data()), text.size() - 1);
}

TEST(SignalTextsTest, LocationTexts) {
    struct Case {
        uint32_t location;
        int32_t row;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "User"},          {1, 1, "Private Local"},  {7, 7, "Net Beyond"},
        {8, 8, "Unknown error"}, {12, 8, "Unknown error"},
    };
    for (const Case& c : cases) {
        SigTextField text;
        text.fill('x');
        EXPECT_EQ(BenchSigLocationText(c.location, text), c.row) << c.location;
        EXPECT_STREQ(text.data(), c.text) << c.location;
    }
}

} // namespace
