// The active medium of dual-media gigabit ports: configuring such a port sets the record's
// medium and confirms it from the card's read-back, in at most three one-second rounds.
#include "bench_test_support.h"

#include "port/bench_port.h"

#include "benchkit.h"

#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using benchlib::BenchPort;

// User slot 0 is port 0 of the dual-media card in native slot 2.
constexpr chassis_sim::PortAddress kNativePort{0, 2, 0};
constexpr uint16_t kSetMediaCode = 0x0254, kReadMediaCode = 0x0654;
constexpr size_t kActiveMediaByte = 8;

class PortMediaTest : public bench_test::ChassisTest {
protected:
    void SetUp() override {
        ChassisTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
        seen_ = emulator->Tbx50().Requests().size();
    }
    // The media settings the card received since the last call.
    int32_t MediaSettings() {
        const auto requests = emulator->Tbx50().Requests();
        int32_t count = 0;
        for (size_t i = seen_; i < requests.size(); ++i) {
            const auto& request = requests[i];
            count +=
                request.size() > 21 && (request[20] << 8 | request[21]) == kSetMediaCode ? 1 : 0;
        }
        seen_ = requests.size();
        return count;
    }
    static PortStructure Record(uint8_t media) {
        PortStructure record{};
        record.ucMediaType = media;
        record.iProtocol = kContentIp;
        return record;
    }
    chassis_sim::ProcessorLanCardSim& Cards() { return emulator->Tbx50().ProcessorLanCards(); }

private:
    size_t seen_ = 0;
};

TEST_F(PortMediaTest, ConfiguringADualMediaPortSetsItsMedium) {
    BenchPort port(1);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(port.ConfigurePort(Record(COPPER_MODE)), 1);
    EXPECT_EQ(port.uiPortType, CT_GIGABIT);
    EXPECT_EQ(MediaSettings(), 1);
    const auto kept = Cards().Received(kNativePort, kSetMediaCode);
    ASSERT_GT(kept.size(), kActiveMediaByte);
    EXPECT_EQ(kept[kActiveMediaByte], COPPER_MODE);
    EXPECT_EQ(clock.NowMs() - start, 1000) << "one round";
}

TEST_F(PortMediaTest, APortThatKeepsTheOtherMediumFailsAfterThreeRounds) {
    Cards().SetRefusesMedia(kNativePort, true);
    BenchPort port(1);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(port.ConfigurePort(Record(FIBER_MODE)), benchlib::kActiveMediaFailed);
    EXPECT_EQ(MediaSettings(), 3);
    EXPECT_EQ(clock.NowMs() - start, 3000);
    EXPECT_EQ(RE1242GetActiveMedia(0, 0, 0), COPPER_MODE);

    Cards().SetRefusesMedia(kNativePort, false);
    EXPECT_EQ(port.ConfigurePort(Record(FIBER_MODE)), 1);
}

TEST_F(PortMediaTest, AMediumThatCannotBeReadBackIsNotConfirmed) {
    emulator->Tbx50().SetErrorReply(kReadMediaCode, {0x0010});
    BenchPort port(1);
    EXPECT_EQ(port.ConfigurePort(Record(COPPER_MODE)), benchlib::kActiveMediaFailed);
    EXPECT_EQ(MediaSettings(), 3);
}

TEST_F(PortMediaTest, TheExportGivesTheLastSetResultOnARefusingPort) {
    Cards().SetRefusesMedia(kNativePort, true);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(RE1242SetActiveMedia(0, 0, 0, COPPER_MODE), 0);
    EXPECT_EQ(MediaSettings(), 3);
    EXPECT_EQ(clock.NowMs() - start, 3000);
    EXPECT_EQ(RE1242SetActiveMedia(0, 1, 0, COPPER_MODE), 1) << "the card's other port takes it";
}

} // namespace
