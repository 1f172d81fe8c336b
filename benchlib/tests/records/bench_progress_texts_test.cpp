// The status texts of the progress record, ports shown 1-based.
#include "records/progress_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace benchlib;

constexpr BenchPortAddress kFirst{0, 0, 0};
constexpr BenchPortAddress kSecond{0, 3, 1};

TEST(BenchProgressTextsTest, EachCodeWritesItsText) {
    struct Case {
        uint16_t code;
        const BenchPortAddress* port;
        const BenchPortAddress* partner;
        int32_t number;
        const char* text;
    };
    const Case cases[] = {
        {3, &kFirst, &kSecond, 0, "Performing test setup for (1,1,1) and (1,4,2)..."},
        {3, nullptr, nullptr, 0, "Performing test setup..."},
        {1, &kFirst, nullptr, 0, "Receiving test results..."},
        {2, nullptr, nullptr, 2, "Performing learning packets trial #2..."},
        {2, nullptr, nullptr, 0, "Performing learning packets..."},
        {20, nullptr, nullptr, 7, "Setup stream #7..."},
        {33, &kSecond, nullptr, 0, "Resetting (1,4,2) ..."},
        {33, nullptr, nullptr, 0, "Resetting the test..."},
        {35, &kSecond, nullptr, 0, "(1,4,2): waiting for PVC to be active..."},
        {36, &kFirst, &kSecond, 0, "Receiving learning results for (1,1,1) and (1,4,2)..."},
        {4, nullptr, nullptr, 0, "Test aborted"},
        {50, &kFirst, nullptr, 0, "(1,1,1): waiting for link up..."},
    };
    for (const Case& c : cases) {
        TestProgressStruct progress{};
        EXPECT_FALSE(BenchStatusText(progress, c.code, c.port, c.partner, c.number, 0));
        EXPECT_EQ(progress.Status, c.code);
        EXPECT_STREQ(progress.Text, c.text) << c.code;
    }
}

TEST(BenchProgressTextsTest, TransmittingCountsTheElapsedSeconds) {
    TestProgressStruct progress{};
    progress.TrialSeconds = 30;
    progress.SecondsLeft = 28;
    BenchStatusText(progress, 0, nullptr, nullptr, 0, 0);
    EXPECT_STREQ(progress.Text, "Transmitting 3 of 30 seconds");
}

TEST(BenchProgressTextsTest, CodesWithoutTextKeepThePreviousOne) {
    TestProgressStruct progress{};
    std::strcpy(progress.Text, "Test finished");
    for (const int code : {6, 8, 9, 11, 99}) {
        EXPECT_FALSE(
            BenchStatusText(progress, static_cast<uint16_t>(code), &kFirst, &kSecond, 1, 0));
        EXPECT_STREQ(progress.Text, "Test finished") << code;
        EXPECT_EQ(progress.Status, code);
    }
    EXPECT_FALSE(BenchStatusText(progress, 34, nullptr, nullptr, 0, 0)) << "no port to name";
    EXPECT_STREQ(progress.Text, "Test finished");
}

TEST(BenchProgressTextsTest, StreamStatesGoToTheMessagePathExceptConnected) {
    TestProgressStruct progress{};
    EXPECT_TRUE(BenchStatusText(progress, 30, nullptr, &kSecond, 4, 2));
    EXPECT_STREQ(progress.Text, "(1, 4, 2): Stream #4 : Address resolution failed!");
    EXPECT_TRUE(BenchStatusText(progress, 30, &kFirst, &kSecond, 1, 7));
    EXPECT_STREQ(progress.Text, "(1, 1, 1): Stream #1 : Connection failed!");
    for (const int32_t state : {5, 8}) {
        EXPECT_FALSE(BenchStatusText(progress, 30, &kFirst, nullptr, 1, state));
        EXPECT_STREQ(progress.Text, "(1, 1, 1): Stream #1 : Connection failed!");
    }
}

} // namespace
