// Two 10-gigabit ports wired back to back, the sender programmed and run by the test on the
// manual clock: the frame-time and physical-layer tests.
#pragma once

#include "clocked_traffic_fixture.h"
#include "traffic.h"

#include <cstdint>
#include <utility>

namespace sim_test {

inline constexpr char kTenGigChassis[] = R"(
card 0 0 G Delta-350A 00000000
wire 0 0 0  0 0 1
)";

inline constexpr chassis_sim::PortAddress kTenGigSender{0, 0, 0}, kTenGigReceiver{0, 0, 1};
inline constexpr double kTenGigBitNs = 0.1;
inline constexpr int64_t kSecondNs = 1000000000;
inline constexpr int32_t kShortestGapBytes = 12;

class TenGigTrafficTest : public ClockedTrafficTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartTraffic(kTenGigChassis)); }
    // The sender at 10 Gb/s, sending frames of `length` bytes (without the check sequence) after
    // gaps of `gapBytes`, on the physical layer given, in the mode.
    void Program(uint32_t length, int32_t gapBytes, chassis_sim::TransmitMode mode,
                 uint32_t burst = 1, uint32_t bursts = 1, bool wan = false, bool dic = true) {
        chassis_sim::PortSettings settings = *traffic->Settings(kTenGigSender);
        settings.bit_time_ns = kTenGigBitNs;
        settings.gap_ps = chassis_sim::ToPicoseconds(gapBytes * 8 * kTenGigBitNs);
        settings.length = length;
        settings.wan_phy = wan;
        settings.deficit_idle_count = dic;
        settings.mode = mode;
        settings.burst = burst;
        settings.multi_burst = bursts;
        settings.burst_gap_ps = settings.gap_ps;
        ASSERT_TRUE(traffic->Update(kTenGigSender, settings));
    }
    // The frames sent and received in a run of `nanoseconds` that starts when the clock shows
    // `offset` nanoseconds.
    std::pair<uint64_t, uint64_t> RunFrom(int64_t offset, int64_t nanoseconds) {
        clock.Advance(offset - clock.NowNs());
        traffic->Clear(kTenGigSender);
        traffic->Clear(kTenGigReceiver);
        traffic->Start(kTenGigSender);
        clock.Advance(nanoseconds);
        traffic->Stop(kTenGigSender);
        return {traffic->Counters(kTenGigSender)[chassis_sim::kTx],
                traffic->Counters(kTenGigReceiver)[chassis_sim::kRx]};
    }
};

} // namespace sim_test
