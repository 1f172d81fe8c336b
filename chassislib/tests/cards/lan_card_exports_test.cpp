// The LAN cards through the library's exported functions: a per-port HT command changes the
// port's settings record, the commit at the end of the call sends it, and the counters of both
// wired ports follow the emulator's traffic.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/lan/lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"
#include "lan_card_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace qvtbx;

class LanCardExportsTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            StartEmulator(lan_test::kLanChassis, tbx50_test::TrafficClock::kManual));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        QVUnLinkAll();
        EmulatorTest::TearDown();
    }
};

// Callers number the ports one a slot: port 0 of the card in slot 3 is user slot 0, port 0 of
// the card in slot 4 user slot 2.
constexpr int32_t kNear = 0, kFar = 2;

TEST_F(LanCardExportsTest, HtSettingsAreCommittedAndCounted) {
    auto* card = dynamic_cast<LanCardDriver*>(CurrentLink()->Cards().FindCard(0, 3));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(HTGap(960, 0, kNear, 0), 0);
    ASSERT_EQ(HTBurstCount(40, 0, kNear, 0), 0);
    ASSERT_EQ(HTTransmitMode(SINGLE_BURST_MODE, 0, kNear, 0), 0);
    // Each checked call ends with the link's commit: the settings are on the card already.
    EXPECT_EQ(card->PortRecord(0)->IsDirty(), 0);
    ASSERT_GE(card->Run(HTRUN, 0), 0);
    const auto body = emulator->Tbx50().LanCards().Kept({0, 3, 0}, 0x0250);
    ASSERT_EQ(body.size(), 36u);
    EXPECT_EQ(ReadU32BE(body.data(), 4), 240u); // 960 bit times in four-bit ticks
    EXPECT_EQ(ReadU32BE(body.data(), 12), 40u);
    traffic_clock.AdvanceMs(10);

    HTCountStructure sent{}, got{};
    ASSERT_GE(HTGetCounters(&sent, 0, kNear, 0), 0);
    ASSERT_GE(HTGetCounters(&got, 0, kFar, 0), 0);
    uint32_t words[18];
    std::memcpy(words, &sent, sizeof words);
    EXPECT_EQ(words[1], 40u); // one burst transmitted
    std::memcpy(words, &got, sizeof words);
    EXPECT_EQ(words[0], 40u); // and received on the wired port

    ETHTransmit back{};
    ASSERT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0, kNear, 0),
              static_cast<int32_t>(sizeof back));
    EXPECT_EQ(back.ulBurstCount, 40u);
    EXPECT_EQ(back.ucTransmitMode, SINGLE_BURST_MODE);
    EXPECT_EQ(HTGetStructureSize(FST_PROTOCOL_COUNTER_INFO, 0, kNear, 0), 56);
}

} // namespace
