// The checks before a test (card models the tests can drive) and the chassis information of the
// report headers, read from the emulated controller.
#include "bench_test_support.h"
#include "util/chassis_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace benchlib;

class BenchChassisChecksTest : public bench_test::ChassisTest {};

int32_t AbortMessage(char*) { return kAnswerAbort; }

PortPairStruct PairOf(int16_t txSlot, int16_t rxSlot) {
    PortPairStruct pair{};
    pair.TxPort.iSlot = txSlot;
    pair.RxPort.iSlot = rxSlot;
    return pair;
}

TEST_F(BenchChassisChecksTest, CardModelsThatTheTestsCannotDriveAreRefused) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 4, 5}));
    EXPECT_TRUE(BenchCardSupported(0, 0, 0));
    EXPECT_FALSE(BenchCardSupported(0, 4, 0)) << "Psi-930A by name";
    EXPECT_FALSE(BenchCardSupported(0, 5, 0)) << "Delta-290AS contains 290";
    EXPECT_TRUE(BenchCardSupported(0, 9, 0)) << "a model that cannot be read passes";
    const PortPairStruct good[] = {PairOf(0, 1), PairOf(2, 3)};
    EXPECT_EQ(BenchCheckCardModels(good, 2), 1);
    const PortPairStruct bad[] = {PairOf(0, 1), PairOf(2, 5)};
    EXPECT_EQ(BenchCheckCardModels(bad, 2), -201);
}

TEST_F(BenchChassisChecksTest, ChassisInformationComesFromTheController) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({}));
    BenchChassisInfo info;
    info.Read();
    EXPECT_EQ(info.LibraryDescription, "Tarnbox Programming Library");
    EXPECT_EQ(info.LibraryVersion, "3.51-1");
    EXPECT_EQ(info.SerialNumber, "00012345");
    EXPECT_EQ(info.FirmwareVersion, "A0050640");
    EXPECT_EQ(info.Failed, 0);
}

TEST_F(BenchChassisChecksTest, WithoutALinkEveryTextIsNotAvailable) {
    BenchChassisInfo info;
    info.Read(); // the failed status read is answered Ignore without asking
    EXPECT_EQ(info.LibraryVersion, "(Not Available)");
    EXPECT_EQ(info.SerialNumber, "(Not Available)");
    EXPECT_EQ(info.Failed, 0);

    BenchMessageCallback = AbortMessage;
    info.Read();
    EXPECT_EQ(info.Failed, 1) << "an Abort of the message callback";
    EXPECT_EQ(BenchRunStatus, -100);
}

} // namespace
