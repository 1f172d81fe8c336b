// Counters of the processor LAN cards whose firmware keeps half-duplex counts: from version 1.7
// on, the copper models read the collisions of the half-duplex counter and rate records into the
// third count and the sixth rate; earlier firmware and the other models leave those words 0. On
// the emulator's full-duplex links the records hold no collisions.
#include "base/byte_order.h"
#include "cards/card_driver.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using namespace qvtbx;

// Card 200B is model 42, 200F model 47, 2011 model 49. Versions: 1.6.999.99, 1.7, 2.0.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 200B 2 00000000 00020100 00A344DF Delta-370A
tbx50-card 3 200B 2 00000000 00020100 00A344E0 Delta-370A
tbx50-card 4 200B 2 00000000 00020100 01312D00 Delta-370A
tbx50-card 5 200F 2 00000000 00000100 01312D00 Delta-400A
tbx50-card 6 2011 2 00000000 00020100 00A344DF Delta-360A
tbx50-card 7 2011 2 00000000 00020100 00A344E0 Delta-360A
)";

constexpr uint16_t kHalfDuplexMessage = 0x0609;
// What a port on a shared segment counts: a distinct value in every word, the collisions
// (fourth word) among them.
constexpr uint32_t kCollisions = 259, kCollisionRate = 37;
constexpr size_t kCollisionWord = 3;

chassis_sim::ProcessorLanCardSim::HalfDuplexStatistics SharedSegment() {
    chassis_sim::ProcessorLanCardSim::HalfDuplexStatistics statistics;
    for (size_t i = 0; i < statistics.counts.size(); ++i) {
        statistics.counts[i] = 1000 + static_cast<uint32_t>(i);
        statistics.rates[i] = 2000 + static_cast<uint32_t>(i);
    }
    statistics.counts[kCollisionWord] = kCollisions;
    statistics.rates[kCollisionWord] = kCollisionRate;
    return statistics;
}

class ProcessorLanHalfDuplexTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis)); }
    // Half-duplex messages sent since the last call.
    long HalfDuplexReads() {
        long reads = 0;
        for (const auto& request : NewRequests()) {
            reads += ReadU16BE(request.data(), 20) == kHalfDuplexMessage ? 1 : 0;
        }
        return reads;
    }
};

TEST_F(ProcessorLanHalfDuplexTest, FirmwareFromOnePointSevenAddsTheHalfDuplexWords) {
    struct Case {
        int32_t slot;
        const char* what;
        bool read;
    };
    constexpr Case kCases[] = {
        {2, "model 42 at 1.6", false}, {3, "model 42 at 1.7", true},  {4, "model 42 at 2.0", true},
        {5, "model 47 at 2.0", false}, {6, "model 49 at 1.6", false}, {7, "model 49 at 1.7", true},
    };
    for (const Case& c : kCases) {
        emulator->Tbx50().ProcessorLanCards().SetHalfDuplexStatistics({0, c.slot, 0},
                                                                      SharedSegment());
    }
    HalfDuplexReads();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CardDriver* card = link->Cards().FindCard(0, c.slot);
        ASSERT_NE(card, nullptr);
        std::array<uint32_t, 18> counts{};
        ASSERT_GE(card->HandleHTCommand(0, kHtGetCounters, counts.data(), nullptr, nullptr), 0);
        EXPECT_EQ(HalfDuplexReads(), c.read ? 2 : 0);
        EXPECT_EQ(counts[2], c.read ? kCollisions : 0u);
        EXPECT_EQ(counts[9 + 5], c.read ? kCollisionRate : 0u);
    }
}

TEST_F(ProcessorLanHalfDuplexTest, AFullDuplexLinkCountsNoCollisions) {
    // Firmware 1.7 and 2.0 of both copper models read the records; the emulated link saw none.
    for (const int32_t slot : {3, 4, 7}) {
        SCOPED_TRACE(slot);
        CardDriver* card = link->Cards().FindCard(0, slot);
        ASSERT_NE(card, nullptr);
        std::array<uint32_t, 18> counts{};
        counts.fill(0xFFFFFFFF);
        HalfDuplexReads();
        ASSERT_GE(card->HandleHTCommand(0, kHtGetCounters, counts.data(), nullptr, nullptr), 0);
        EXPECT_EQ(HalfDuplexReads(), 2);
        EXPECT_EQ(counts[2], 0u);
        EXPECT_EQ(counts[9 + 5], 0u);
    }
}

} // namespace
