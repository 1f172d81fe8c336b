// The line rates of WAN ports: the T1 and E1 models count 64 kbit/s for every time slot in use.
#include "bench_test_support.h"
#include "engine/bench_engine.h"
#include "engine_test_support.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

namespace {

using namespace benchlib;

constexpr char kWanChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 W Lambda-590 00000000
card 0 1 W Lambda-600 00000000
)";

constexpr char kLineRateTestName[] = "Rates";
using LineRateTest = engine_test::StubTest<kLineRateTestName>;

int32_t NoPost(TestProgressStruct*) { return 0; }
int32_t Ignore(char*) { return kAnswerIgnore; }

class EngineLineRatesTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kWanChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (const int32_t slot : {0, 1}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
    }
    void TearDown() override {
        QVUnLinkAll();
        emulator->Stop();
        LibraryTest::TearDown();
    }
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    bench_test::TempDir files;
};

TEST_F(EngineLineRatesTest, TimeSlotsInUseGiveTheLineRateOfT1AndE1Ports) {
    PortPairStruct pair{};
    pair.TxPort.iSlot = 0;
    pair.RxPort.iSlot = 1;
    // T1: slots 0 to 23 count, twelve of them in use (slot 24 and on are not T1 slots).
    for (size_t slot = 0; slot < 32; slot += 2) {
        pair.TxPort.FR.T1E1Line.ucChannels[slot] = 1;
    }
    // E1: slots 1 to 31 count; slot 0 carries framing.
    pair.RxPort.FR.T1E1Line.ucChannels[0] = 1;
    pair.RxPort.FR.T1E1Line.ucChannels[1] = 1;
    pair.RxPort.FR.T1E1Line.ucChannels[31] = 1;
    TestParamStruct params{};
    std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s", (files / "run.log").c_str());
    LineRateTest test(&pair, 1, &params, NoPost, Ignore);
    test.BenchSetLineRates();
    EXPECT_EQ(test.Pairs[0]->TxPort.ulLineSpeed, 768000u);
    EXPECT_EQ(test.Pairs[0]->RxPort.ulLineSpeed, 128000u);
}

} // namespace
