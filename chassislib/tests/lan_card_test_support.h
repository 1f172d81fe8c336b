// The TBX-50 chassis the LAN card tests talk to, and a fixture that links to it: a 10/100 LAN
// card in slot 3 whose port 0 is wired to port 0 of a second one in slot 4, and a second-family
// LAN card in slot 6, each with two ports.
#pragma once

#include "cards/lan/lan_card_driver.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lan_test {

// The card in slot 3 reports firmware word 10204500 (version 1.02, build 45); the second-family
// cards report 11001601 (slot 6), 13001401 (slot 7, B revision) and 11001600 (slot 8).
inline constexpr char kLanChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 3 1001 2 00000000 00080000 009BB554 Delta-100
tbx50-card 4 1010 2 00000000 00080000 00000000 Delta-140A
tbx50-card 6 200C 2 00000000 00080000 00A7DF01 Delta-110
tbx50-card 7 200C 2 00000040 00080000 00C662B9 Delta-110B
tbx50-card 8 200C 2 00000000 00080000 00A7DF00 Delta-110
wire 0 3 0  0 4 0
)";

class LanCardTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kLanChassis, tbx50_test::TrafficClock::kManual));
    }

    template <typename Card = qvtbx::LanCardDriver> Card* CardAt(int32_t slot) {
        return SessionTest::CardAt<Card>(slot);
    }
    chassis_sim::LanCardSim& Sim() { return emulator->Tbx50().LanCards(); }
    // The codes the port received since the last call for it.
    std::vector<uint16_t> Received(int32_t slot, int32_t port) {
        const auto all = Sim().Received({0, slot, port});
        size_t& from = seen[slot * 16 + port];
        std::vector<uint16_t> codes(all.begin() + static_cast<long>(std::min(from, all.size())),
                                    all.end());
        from = all.size();
        return codes;
    }
    std::vector<uint8_t> Kept(int32_t slot, int32_t port, uint16_t code) {
        return Sim().Kept({0, slot, port}, code);
    }

    std::map<int32_t, size_t> seen;
};

} // namespace lan_test
