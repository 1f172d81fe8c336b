// Speed and duplex set-up of a gigabit copper port through the card's own MII operations: the
// 1000BASE-T abilities go into register 9, the lower speeds into register 4.
#include "base/byte_order.h"
#include "cards/processor_lan/processor_lan_variants.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace qvtbx;

// Slot 2: a copper LAN card whose ports are gigabit MII ports (property bits 0x20000, 0x10 and
// 0x01) without a separate PHY set-up record.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 2 00000000 00020111 00BC614E Delta-360A
)";

class GigabitPortSpeedTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis));
        card = CardAt<ProcessorLanCardDriverC>(2);
        ASSERT_NE(card, nullptr);
        uint16_t control = 0;
        ASSERT_GE(card->FindMiiAddress(&address, &control, 0), 0);
    }
    int32_t Init(int16_t speed, int16_t duplex, int16_t mode) {
        ETHLink record{};
        record.iSpeed = speed;
        record.iDuplex = duplex;
        record.iMode = mode;
        record.iTimeout = 1;
        return card->SetStructure(ETH_LINK_INIT, 0, 0, 0, &record, sizeof record, 0);
    }
    uint16_t Register(int32_t reg) {
        uint16_t value = 0;
        EXPECT_GE(card->ReadMii(address, reg, &value, 0), 0);
        return value;
    }
    void Write(int32_t reg, uint16_t value) {
        ASSERT_GE(card->WriteMii(address, reg, value, 0), 0);
    }

    ProcessorLanCardDriverC* card = nullptr;
    int32_t address = 0;
};

TEST_F(GigabitPortSpeedTest, AdvertisesTheChosenSpeedInRegisterFourOrNine) {
    Write(1, MII_STATUS_EXT_CAP);
    Write(4, 0x05E1); // everything offered, flow control included
    Write(9, 0x0F00); // both gigabit abilities
    struct Case {
        int16_t speed, duplex;
        uint16_t register4, register9, control;
    };
    constexpr Case kCases[] = {
        {64, 0, 0x0001, 0x0E00, 0x1340}, // 1000 full: only its bit of the gigabit pair
        {64, 1, 0x0001, 0x0D00, 0x1240},
        {8, 0, 0x0101, 0x0C00, 0x3300}, // 100 full: no gigabit ability left
        {2, 1, 0x0021, 0x0C00, 0x1200},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.speed * 10 + c.duplex);
        EXPECT_EQ(Init(c.speed, c.duplex, AN_FORCE_AUTONEGOTIATION), 0);
        EXPECT_EQ(Register(4), c.register4);
        EXPECT_EQ(Register(9), c.register9);
        EXPECT_EQ(Register(0), c.control);
    }
    // Forced to 1000 Mb/s full duplex: speed bit 0x0040 and the duplex bit, no negotiation.
    Write(0, 0x1000);
    EXPECT_EQ(Init(64, 0, AN_DISABLE_AUTONEGOTIATION), 0);
    EXPECT_EQ(Register(9), 0x0E00);
    EXPECT_EQ(Register(0), 0x0140);
}

// Reading back what a negotiated port runs at: the best ability both ends offer, the gigabit
// pair (register 9 against the partner's register 10, two bits higher) before the others.
TEST_F(GigabitPortSpeedTest, ReportsTheBestCommonAbilityOfANegotiatedPort) {
    Write(0, MII_CTRL_AUTONEGOTIATE);
    Write(1, MII_STATUS_EXT_CAP | MII_STATUS_LINK | MII_STATUS_AN_COMPLETE);
    Write(6, 0x0001); // the partner negotiates
    Write(4, 0x01E0); // 10 and 100 Mb/s, both duplexes
    Write(5, 0x01E0);
    struct Case {
        uint16_t advertised, partner;
        int32_t speed, duplex;
    };
    constexpr Case kCases[] = {
        {0x0200, 0x0800, 64, 0}, // 1000 full on both ends
        {0x0300, 0x0400, 64, 1}, // the partner offers 1000 half only
        {0x0200, 0x0400, 8, 0},  // no gigabit ability in common
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.advertised * 0x10000 + c.partner);
        Write(9, c.advertised);
        Write(10, c.partner);
        int32_t speed = 0, duplex = 0;
        EXPECT_EQ(link->GetPortSpeedConfig(&speed, &duplex, 0, 2, 0), 0);
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(duplex, c.duplex);
    }
}

// A PHY register read takes its address and register from the second and third iType when
// either is positive, else from the caller's record; a write always sends the record.
TEST_F(GigabitPortSpeedTest, PhyReadTakesItsRegisterFromTheArgumentsWhenGiven) {
    struct Case {
        int32_t iType, iType2, iType3;
        uint16_t address, reg;
    };
    constexpr Case kCases[] = {
        {ETH_READ_MII_INFO, 0, 0, 1, 4}, {ETH_READ_MII_INFO, 3, 0, 3, 0},
        {ETH_READ_MII_INFO, 0, 1, 0, 1}, {ETH_READ_MII_INFO, 0, 5, 0, 5},
        {ETH_WRITE_MII, 3, 5, 1, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.iType2 * 10 + c.iType3);
        ETHMII mii{1, 4, 0x55};
        const size_t before = emulator->Tbx50().Requests().size();
        if (c.iType == ETH_WRITE_MII) {
            ASSERT_GE(card->SetStructure(c.iType, c.iType2, c.iType3, 0, &mii, sizeof mii, 0), 0);
        } else {
            ASSERT_GE(card->GetStructure(c.iType, c.iType2, c.iType3, 0, &mii, sizeof mii, 0), 0);
        }
        const auto requests = emulator->Tbx50().Requests();
        std::vector<std::vector<uint8_t>> card_messages;
        for (size_t i = before; i < requests.size(); ++i) {
            if (ReadU16BE(requests[i].data(), 20) < 0x8000) {
                card_messages.push_back(requests[i]);
            }
        }
        ASSERT_EQ(card_messages.size(), 1u);
        const auto& body = card_messages[0];
        ASSERT_GE(body.size(), 34u + 8u);
        EXPECT_EQ(ReadU16BE(body.data(), 34), c.address);
        EXPECT_EQ(ReadU16BE(body.data(), 36), c.reg);
    }
}

} // namespace
