// The chassis files of the emulator's collection, ATM capability flags, and emulators on other
// loopback addresses.
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace chassis_sim;

namespace {

TEST(ChassisFiles, EveryFileOfTheCollectionLoads) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CHASSIS_FILES_DIR)) {
        std::string error;
        EXPECT_TRUE(LoadChassisConfig(entry.path().string(), error).has_value())
            << entry.path() << ": " << error;
        ++files;
    }
    EXPECT_GE(files, 5U);
}

TEST(ChassisFiles, AtmCapabilityFlagsBelongToACardDeclaredBefore) {
    std::string error;
    const auto config =
        ParseChassisConfig("card 1 0 S Zeta490 00000000\natm-capability 1 0 0003\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_EQ(config->FindCard(1, 0)->atm_capability, 3);
    EXPECT_FALSE(ParseChassisConfig("atm-capability 1 0 0003\n", error).has_value());
    EXPECT_FALSE(
        ParseChassisConfig("card 1 0 S Zeta490 00000000\natm-capability 1 0 10000\n", error)
            .has_value());
}

TEST(ChassisFiles, SlotOwnersHoldTheirSlotsFromTheStart) {
    std::string error;
    const auto config = ParseChassisConfig(
        "card 0 1 F Eta660 00000100\ncard 0 2 F Eta660 00000100\nowner 0 1 9\nowner 0 2 1\n",
        error);
    ASSERT_TRUE(config.has_value()) << error;
    ChassisEmulator emulator(*config);
    EXPECT_EQ(emulator.State().Owner(0, 1), 9);
    EXPECT_EQ(emulator.State().Owner(0, 2), 1);
    EXPECT_FALSE(ParseChassisConfig("owner 0 1 9\n", error).has_value()); // no card there
    EXPECT_FALSE(
        ParseChassisConfig("card 0 1 F Eta660 00000100\nowner 0 1 0\n", error).has_value());
}

TEST(ChassisEmulator, ListensOnOtherLoopbackAddressesOnly) {
    ChassisEmulator twelve;
    std::string error;
    ASSERT_TRUE(twelve.StartOn("127.0.0.12", 0, error)) << error;
    EXPECT_NE(twelve.Port(), 0);
    ChassisEmulator outside;
    EXPECT_FALSE(outside.StartOn("10.0.0.1", 0, error));
    EXPECT_EQ(error, "not a loopback address: 10.0.0.1");
    EXPECT_FALSE(outside.StartOn("127.0.0", 0, error));
}

} // namespace
