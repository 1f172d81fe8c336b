// The "versions" lines of a chassis file: the version words of a card declared before them, or a
// card whose version read fails, and the lines refused.
#include "cards/gigabit_card.h"
#include "chassis_config.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

constexpr char kCard[] = "card 0 3 G Omega-450 00000000\n";

TEST(CardVersionsConfig, WordsOrAFailingReadBelongToTheCard) {
    std::string error;
    auto config = ParseChassisConfig(std::string(kCard) + "versions 0 3 0 305 -250 32767\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_EQ(config->FindCardVersions(0, 3).words, (std::vector<int16_t>{0, 305, -250, 32767}));
    // The image versions record carries them big-endian, the rest built in.
    const std::vector<uint8_t> record = GigabitImageVersions(config->FindCardVersions(0, 3));
    ASSERT_EQ(record.size(), 44U);
    EXPECT_EQ(record[2], 0x01);
    EXPECT_EQ(record[3], 0x31);
    EXPECT_EQ(record[4], 0xFF);
    EXPECT_EQ(record[5], 0x06);

    config = ParseChassisConfig(std::string(kCard) + "versions 0 3 fail\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_TRUE(config->FindCardVersions(0, 3).read_fails);
    EXPECT_TRUE(GigabitImageVersions(config->FindCardVersions(0, 3)).empty());
}

TEST(CardVersionsConfig, LinesThatDoNotFitAreRefused) {
    const char* lines[] = {
        "versions 0 4 1 2\n",                           // no card there
        "versions 0 3\n",                               // no words
        "versions 0 3 1 x\n",                           // not a number
        "versions 0 3 40000\n",                         // beyond 16 bits
        "versions 0 3 fail 1\n",                        // both
        "versions 0 3 1 2 3 4 5 6 7 8 9 10 11 12 13\n", // more than twelve
    };
    for (const char* line : lines) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(std::string(kCard) + line, error).has_value()) << line;
    }
}

} // namespace
