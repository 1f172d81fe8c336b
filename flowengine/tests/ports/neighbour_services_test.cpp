// The neighbours' services that the engine's core already relies on: the
// low-rate clock factor, the learning-rate divisor and the DHCP manager.
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "ports/pos_wan.h"
#include "pretest/dhcp_manager.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace RillwayApi;

TEST(NeighbourServicesTest, LowRateFactorSteppedByFrameRate) {
    const std::pair<double, double> cases[] = {{0.0, 256.0},   {58.9, 256.0}, {59.0, 128.0},
                                               {118.9, 128.0}, {119.0, 64.0}, {237.9, 64.0},
                                               {238.0, 32.0},  {1.0e6, 32.0}};
    for (const auto& [rate, factor] : cases) {
        EXPECT_EQ(LowRateFactor(rate), factor) << rate;
    }
}

TEST(NeighbourServicesTest, LearningRateDivisorRaisesTheRunningMaximumOnly) {
    struct Case {
        uint32_t count;
        uint16_t divisor;
        uint32_t maximumAfter;
    };
    // One running maximum through the whole table, starting at 3000.
    const Case cases[] = {
        {450, 10, 3000}, {451, 1, 4059},  {511, 1, 4599},  {512, 5, 4599},
        {1000, 5, 5000}, {1001, 8, 5000}, {2000, 8, 5000}, {2001, 10, 5000},
    };
    uint32_t maximum = 3000;
    for (const auto& c : cases) {
        const uint32_t count = c.count;
        EXPECT_EQ(LearningRateDivisor(&count, &maximum), c.divisor) << c.count;
        EXPECT_EQ(maximum, c.maximumAfter) << c.count;
        EXPECT_EQ(count, c.count);
    }
}

TEST(NeighbourServicesTest, TheDhcpManagerIsOneObjectWithItsLogInTheGivenDirectory) {
    const auto directory =
        std::filesystem::temp_directory_path() / ("flowengine_dhcp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    flowkit::ErrorRecorder errors;
    CDhcpManager& manager = CDhcpManager::Create();
    EXPECT_EQ(CDhcpManager::Current(), &manager);
    EXPECT_EQ(&CDhcpManager::Create(), &manager);
    FlowDhcpBlock block{};
    block.acquireFirst = 1;
    manager.TakeBlock(block);
    EXPECT_EQ(manager.Block().acquireFirst, 1);

    manager.OpenLog(directory.string() + "/");
    EXPECT_TRUE(manager.Log().IsOpen());
    manager.CloseLog();
    EXPECT_TRUE(std::filesystem::exists(directory / "DHCPLog.txt"));
    EXPECT_TRUE(errors.Errors().empty());

    // "DHCPLog.txt" is 11 characters: a directory of 249 gives 261 with the separator.
    manager.OpenLog(std::string(249, 'd'));
    EXPECT_FALSE(manager.Log().IsOpen());
    EXPECT_EQ(errors.Texts(), std::vector<std::string>{"Absolute path of log file is too long"});
    EXPECT_EQ(errors.Errors()[0].code, -501);
    std::filesystem::remove_all(directory);
}

// The test closes the DHCP log with its report, like its own logs, though the log belongs to the
// pre-test protocol.
TEST(NeighbourServicesTest, TheDhcpLogClosesWithTheTestsReport) {
    const auto directory = std::filesystem::temp_directory_path() /
                           ("flowengine_dhcp_close_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    CDhcpManager& manager = CDhcpManager::Create();
    manager.OpenLog(directory.string() + "/");
    ASSERT_TRUE(manager.Log().IsOpen());
    flowkit::MinimalTest test;
    test.CloseReport();
    EXPECT_FALSE(manager.Log().IsOpen());
    std::filesystem::remove_all(directory);
}

} // namespace
