// The gap of a processor LAN card's gigabit port, through the library's exported functions
// against the emulated cards: set with HTGap (it reaches the card in the port transmit record) or
// in the gigabit transmit structure, it runs in steps of 8 bit times on the "170" and "180"
// models and of 16 on the "210" and "220" models, a gap between two steps at the lower one; a
// copper card's port set to a lower speed runs its gap bit by bit. The frames the port sends over
// a run of virtual time, read back with HTGetCounters, show the gap it runs.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/ht_command_args.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace qvtbx;

// Each card's port 0 is wired to its port 1. User slots number two ports a card: 0 and 1 are the
// Delta-170A's, 2 and 3 the Delta-180A's, 4 and 5 the Delta-210A's, 6 and 7 the Delta-220A's.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 2 00000000 00020100 00BC614E Delta-170A
tbx50-card 3 200B 2 00000000 00020100 00BC614E Delta-180A
tbx50-card 4 2012 2 00000000 00000100 00BC614E Delta-210A
tbx50-card 5 200F 2 00000000 00000100 00BC614E Delta-220A
wire 0 2 0  0 2 1
wire 0 3 0  0 3 1
wire 0 4 0  0 4 1
wire 0 5 0  0 5 1
)";

constexpr int32_t kShortestGap = 96;
constexpr int64_t kRunMs = 10;
constexpr double kRunNs = kRunMs * 1e6;
// A 60-byte frame, its CRC and preamble in bit times.
constexpr uint32_t kFrameBytes = 60;
constexpr double kFrameBits = (kFrameBytes + 4 + 8) * 8.0;

struct Case {
    int32_t userSlot;
    const char* model;
    int32_t gap;     // bit times, as set
    int32_t stepped; // as the card runs it
};

constexpr Case kCases[] = {
    {0, "Delta-170A", 110, 104}, {0, "Delta-170A", 127, 120}, {2, "Delta-180A", 110, 104},
    {2, "Delta-180A", 104, 104}, {4, "Delta-210A", 110, 96},  {4, "Delta-210A", 127, 112},
    {6, "Delta-220A", 110, 96},  {6, "Delta-220A", 128, 128},
};

class ProcessorLanGapStepsTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChassis, tbx50_test::TrafficClock::kManual));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        QVUnLinkAll();
        EmulatorTest::TearDown();
    }

    // The frames the port sends in a run of kRunMs on the emulator's clock.
    uint32_t SentInRun(int32_t userSlot) {
        EXPECT_EQ(HTClearPort(0, userSlot, 0), 0);
        EXPECT_GE(HTRun(HTRUN, 0, userSlot, 0), 0);
        traffic_clock.AdvanceMs(kRunMs);
        EXPECT_GE(HTRun(HTSTOP, 0, userSlot, 0), 0);
        HTCountStructure counts{};
        EXPECT_EQ(HTGetCounters(&counts, 0, userSlot, 0), 0);
        return counts.XmtPkt;
    }
};

TEST_F(ProcessorLanGapStepsTest, APortSendsAtTheGapStepOfItsCardsModel) {
    for (const Case& c : kCases) {
        const auto expected = static_cast<uint32_t>(kRunNs / (kFrameBits + c.stepped));
        SCOPED_TRACE(testing::Message() << c.model << ", gap " << c.gap);
        {
            SCOPED_TRACE("HTGap, in the port transmit record");
            ASSERT_EQ(HTGap(c.gap, 0, c.userSlot, 0), 0);
            EXPECT_EQ(SentInRun(c.userSlot), expected);
        }
        {
            SCOPED_TRACE("the gigabit transmit structure");
            ASSERT_EQ(HTGap(kShortestGap, 0, c.userSlot, 0), 0);
            GIGTransmit transmit{};
            ASSERT_GE(
                HTGetStructure(GIG_STRUC_TX, 0, 0, 0, &transmit, sizeof transmit, 0, c.userSlot, 0),
                0);
            transmit.uiMainLength = kFrameBytes;
            transmit.ulGap = static_cast<uint32_t>(c.gap);
            ASSERT_EQ(
                HTSetStructure(GIG_STRUC_TX, 0, 0, 0, &transmit, sizeof transmit, 0, c.userSlot, 0),
                0);
            EXPECT_EQ(SentInRun(c.userSlot), expected);
        }
    }
}

// The copper card's speed goes through its PHY: at 100 Mb/s (10 ns a bit) the gap runs bit by
// bit, back at 1000 Mb/s in steps again. The fixed-speed card keeps its gigabit line.
TEST_F(ProcessorLanGapStepsTest, APortAtALowerSpeedRunsItsGapBitByBit) {
    struct SpeedCase {
        int32_t userSlot;
        int32_t speed;
        double bitNs;
        int32_t runsBits; // of a gap of 110
    };
    constexpr int32_t kGap = 110;
    constexpr SpeedCase kSpeeds[] = {
        {0, SPEED_100MHZ, 10.0, 110}, {0, SPEED_1GHZ, 1.0, 104},  {2, SPEED_100MHZ, 10.0, 110},
        {4, SPEED_100MHZ, 1.0, 96},   {6, SPEED_100MHZ, 1.0, 96},
    };
    for (const SpeedCase& c : kSpeeds) {
        SCOPED_TRACE(testing::Message() << "user slot " << c.userSlot << ", speed " << c.speed);
        ASSERT_EQ(HTSetSpeed(c.speed, 0, c.userSlot, 0), 0);
        ASSERT_EQ(HTGap(kGap, 0, c.userSlot, 0), 0);
        EXPECT_EQ(SentInRun(c.userSlot),
                  static_cast<uint32_t>(kRunNs / ((kFrameBits + c.runsBits) * c.bitNs)));
    }
}

} // namespace
