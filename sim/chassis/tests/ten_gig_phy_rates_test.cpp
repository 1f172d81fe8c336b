// Frame rates of a 10-gigabit port on its two physical layers: the LAN layer sends frame,
// preamble and gap; the WAN layer stretches every gap by one idle byte for each thirteen bytes
// sent; without the deficit idle count every gap is padded to a whole four-byte column. The
// expected rates are worked out here frame by frame over one stretch cycle.
#include "ten_gig_fixture.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace chassis_sim;

namespace {

using sim_test::kSecondNs;
using sim_test::kShortestGapBytes;
constexpr PortAddress kSender = sim_test::kTenGigSender;
constexpr uint32_t kCrcBytes = 4;

// Bytes that pad frame and gap to a whole four-byte column; none with the deficit idle count.
constexpr int32_t Pad(int32_t bytes, bool dic) { return dic || bytes % 4 == 0 ? 0 : 4 - bytes % 4; }

// Frames a second of `frame` bytes (with the check sequence) at a gap of `gap` bytes.
constexpr uint64_t LanRate(int32_t frame, int32_t gap, bool dic) {
    const int32_t bytes = frame + gap + Pad(frame + gap, dic) + 8;
    return static_cast<uint64_t>(1e10 / (bytes * 8.0));
}
constexpr uint64_t WanRate(int32_t frame, int32_t gap, bool dic) {
    int32_t carry = 0, bytes = 0;
    for (int i = 0; i < 13; ++i) {
        const int32_t stretched = frame + carry + 20;
        carry = stretched % 13;
        const int32_t g = gap + stretched / 13;
        bytes += frame + g + Pad(frame + g, dic) + 8;
    }
    return static_cast<uint64_t>(1e10 / (bytes * 8.0) * 13);
}
// The rates the line's definition gives for these cases.
static_assert(LanRate(64, 12, false) == 14880952 && LanRate(65, 12, false) == 14204545 &&
              LanRate(65, 12, true) == 14705882 && LanRate(1518, 12, false) == 811688 &&
              LanRate(1518, 12, true) == 812743);
static_assert(WanRate(64, 12, false) == 13586956 && WanRate(64, 12, true) == 13818027 &&
              WanRate(1518, 12, false) == 754270 && WanRate(1518, 12, true) == 754690);

struct RateCase {
    uint32_t length; // without the check sequence
    int32_t gap;     // bytes
    bool wan;
    bool dic;
};
// Frames whose length with the check sequence is and is not a multiple of four, at the
// shortest gap and at a longer odd one.
constexpr RateCase kCases[] = {
    {60, 12, false, false},   {61, 12, false, false},  {61, 12, false, true},
    {1514, 12, false, false}, {1514, 12, false, true}, {60, 12, true, false},
    {60, 12, true, true},     {61, 12, true, false},   {61, 12, true, true},
    {63, 12, true, false},    {1514, 12, true, false}, {1514, 12, true, true},
    {60, 103, true, false},   {60, 102, true, true},   {1515, 37, true, false},
};

class TenGigPhyRatesTest : public sim_test::TenGigTrafficTest {
protected:
    void Program(const RateCase& c, TransmitMode mode, uint32_t burst = 1, uint32_t bursts = 1) {
        TenGigTrafficTest::Program(c.length, c.gap, mode, burst, bursts, c.wan, c.dic);
    }
    static uint64_t Rate(const RateCase& c) {
        const auto frame = static_cast<int32_t>(c.length + kCrcBytes);
        return c.wan ? WanRate(frame, c.gap, c.dic) : LanRate(frame, c.gap, c.dic);
    }
};

TEST_F(TenGigPhyRatesTest, ContinuousTrafficRunsAtThePhysicalLayersRate) {
    int64_t start = 7;
    for (const RateCase& c : kCases) {
        Program(c, TransmitMode::kContinuous);
        const uint64_t rate = Rate(c);
        EXPECT_EQ(RunFrom(start, kSecondNs), (std::pair{rate, rate}))
            << c.length << " bytes, gap " << c.gap << (c.wan ? " WAN" : " LAN")
            << (c.dic ? " with" : " without") << " deficit idle count";
        start += 10 * kSecondNs;
    }
}

// A shorter gap than the line's still leaves the shortest gap, stretched on the WAN layer.
TEST_F(TenGigPhyRatesTest, AShorterGapKeepsTheWanRate) {
    Program({60, 12, true, false}, TransmitMode::kContinuous);
    PortSettings settings = *traffic->Settings(kSender);
    settings.gap_ps = 9000;
    ASSERT_TRUE(traffic->Update(kSender, settings));
    const uint64_t rate = WanRate(64, kShortestGapBytes, false);
    EXPECT_EQ(RunFrom(0, kSecondNs), (std::pair{rate, rate}));
}

// Three bursts of one second's WAN frames each, whole at every clock reading, and done in
// three seconds.
TEST_F(TenGigPhyRatesTest, EveryWanBurstIsWholeAndInTime) {
    constexpr int64_t kOffsets[] = {0, 3600 * kSecondNs + 7, 45 * 86400 * kSecondNs + 123456789};
    constexpr int64_t kCaseApart = 50 * 86400 * kSecondNs;
    int64_t base = 0;
    for (const RateCase& c : {RateCase{60, 12, true, false}, RateCase{61, 12, true, true}}) {
        const uint64_t rate = Rate(c);
        Program(c, TransmitMode::kMultiBurst, static_cast<uint32_t>(rate), 3);
        for (const int64_t offset : kOffsets) {
            EXPECT_EQ(RunFrom(base + offset, 3 * kSecondNs), (std::pair{3 * rate, 3 * rate}))
                << c.length << " bytes from " << base + offset;
        }
        base += kCaseApart;
    }
}

} // namespace
