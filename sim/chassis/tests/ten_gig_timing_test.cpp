// Frame times of a 10-gigabit port: its bit time of 100 ps and its 96-bit gap of 9.6 ns are kept
// exactly, so the port runs at the IEEE 802.3 frame rates, and what a run sends does not depend
// on the time the clock shows when it starts.
#include "ten_gig_fixture.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace chassis_sim;

namespace {

using sim_test::kSecondNs;
using sim_test::kShortestGapBytes;
constexpr PortAddress kSender = sim_test::kTenGigSender;

// Frames a second at the shortest gap: 10^10 / ((length + 4 + 8 + 12) x 8), truncated.
constexpr uint64_t kRate64 = 14880952; // 60 bytes and the check sequence
constexpr uint64_t kRate1518 = 812743; // 1514 bytes and the check sequence
constexpr uint64_t kRateOfLength(uint32_t length) {
    return 10000000000ULL / ((length + 4 + 8 + 12) * 8ULL);
}
static_assert(kRateOfLength(60) == kRate64 && kRateOfLength(1514) == kRate1518);

// Runs of whole seconds at the shortest gap on the LAN layer.
class TenGigTimingTest : public sim_test::TenGigTrafficTest {
protected:
    void Program(uint32_t length, TransmitMode mode, uint32_t burst = 1, uint32_t bursts = 1) {
        TenGigTrafficTest::Program(length, kShortestGapBytes, mode, burst, bursts);
    }
    std::pair<uint64_t, uint64_t> RunFrom(int64_t offset, int64_t seconds) {
        return TenGigTrafficTest::RunFrom(offset, seconds * kSecondNs);
    }
};

// A gap shorter than the line's (the engine's 9 ns inside a burst) still leaves 96 bit times.
TEST_F(TenGigTimingTest, AShorterGapKeepsTheLinesFrameRate) {
    Program(60, TransmitMode::kContinuous);
    PortSettings settings = *traffic->Settings(kSender);
    settings.gap_ps = 9000;
    ASSERT_TRUE(traffic->Update(kSender, settings));
    EXPECT_EQ(RunFrom(0, 1), (std::pair<uint64_t, uint64_t>{kRate64, kRate64}));
}

// The clock's readings the runs start at: a fresh clock, and machines up for hours and weeks.
constexpr int64_t kOffsets[] = {0, 3600 * kSecondNs + 7, 1234567 * kSecondNs + 891,
                                45 * 86400 * kSecondNs + 123456789};

TEST_F(TenGigTimingTest, ContinuousTrafficRunsAtTheLineRateOfItsFrames) {
    constexpr int64_t kApart = 10 * kSecondNs;
    for (const int64_t offset : kOffsets) {
        int64_t start = offset;
        for (const auto& [length, rate] : {std::pair{60U, kRate64}, std::pair{1514U, kRate1518}}) {
            Program(length, TransmitMode::kContinuous);
            EXPECT_EQ(RunFrom(start, 1), (std::pair<uint64_t, uint64_t>{rate, rate}))
                << length << " bytes from " << start;
            start += kApart;
        }
    }
}

// A frame loss run of 3 s at 100 % on 60-byte frames: three bursts of one second's frames each,
// whole at every clock reading.
TEST_F(TenGigTimingTest, EveryBurstOfAMultiBurstIsWhole) {
    Program(60, TransmitMode::kMultiBurst, kRate64, 3);
    for (const int64_t offset : kOffsets) {
        EXPECT_EQ(RunFrom(offset, 4), (std::pair<uint64_t, uint64_t>{3 * kRate64, 3 * kRate64}))
            << "from " << offset;
    }
}

} // namespace
