// Hub commands through the HT and HG exports against the chassis emulator: port and group LEDs,
// the LED words of slots, hub clear, the receive selection by port and by number, and echo mode.
#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "structure_path_card.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;
using link_test::StructurePathCard;

// Three 10 Mb/s cards and a 10/100 card on hub 0, one 10 Mb/s card on hub 1; the last word of a
// card line is the slot's LED word.
constexpr char kHubChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
gps-mode GPS MASTER
hubs 4
slots 20
card 0 0 A Beta990 00000000 00000001
card 0 1 A Beta990 00000000 000007FF
card 0 2 A Beta990 00000000 00000002
card 0 3 F Eta660  00000100
card 1 0 A Beta990 00000000 0000000C
)";

class HubCommandsTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartChassis(kHubChassis));
        ASSERT_GT(Link(), 0);
        NewLines();
    }
    void Group(const std::vector<std::array<int32_t, 3>>& ports) {
        ASSERT_EQ(HGClearGroup(), 0);
        for (const auto& [hub, slot, port] : ports) {
            ASSERT_EQ(HGAddtoGroup(hub, slot, port), 0) << hub << " " << slot << " " << port;
        }
        NewLines();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(HubCommandsTest, PortAndGroupLedsAreSetAndReadBack) {
    EXPECT_EQ(HTSetLED(1, 2), 0);
    EXPECT_EQ(HTSetLED(42, 3), 0) << "hub 1, slot 0, port 1";
    EXPECT_EQ(NewLines(), (Lines{"hled 0 0 0 g", "hled 1 0 1 b"}));
    EXPECT_EQ(emulator->State().Led(0, 0, 0), 'G');
    EXPECT_EQ(HTSetLED(2049, 0), -5);
    EXPECT_EQ(HTSetLED(0, 0), -5);
    EXPECT_EQ(HTSetLED(1, 4), -5);
    EXPECT_EQ(NewLines(), Lines{});
    EXPECT_EQ(HTSetLED(2048, 1), 0) << "the last legacy index: hub 0x33, slot 3, port 1";
    EXPECT_EQ(NewLines(), (Lines{"hled 33 3 1 r"}));

    Group({{0, 1, 0}, {0, 2, 0}, {1, 0, 0}});
    EXPECT_EQ(HGSetLED(1), 0);
    EXPECT_EQ(NewLines(), (Lines{"hled 0 1,2 0 r", "hled 1 0 0 r"}));
    for (const auto& [hub, slot] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 0}}) {
        EXPECT_EQ(emulator->State().Led(hub, slot, 0), 'R') << hub << " " << slot;
    }
    EXPECT_EQ(emulator->State().Led(0, 0, 0), 'G') << "not a member";
    EXPECT_EQ(HGSetLED(4), -5);
    EXPECT_EQ(NewLines(), Lines{});

    // The LED word of a slot keeps its low 10 bits: 7FF reads as 3FF.
    EXPECT_EQ(HTGetLEDs(0, 1, 0), 0x3FF);
    EXPECT_EQ(HTGetLEDs(0, 2, 0), 2);
    EXPECT_EQ(HTGetLEDs(0, 9, 0), -17) << "no card";
    EXPECT_EQ(NewLines(), (Lines{"AH LED 0 0 0", "AH LED 0 0 0"}));
    // One word per member, hub by hub; hub 1 is read once.
    std::array<int32_t, 4> words{-1, -1, -1, -1};
    EXPECT_EQ(HGGetLEDs(words.data()), 0);
    EXPECT_EQ(words, (std::array<int32_t, 4>{0x3FF, 2, 0xC, -1}));
    EXPECT_EQ(NewLines(), (Lines{"AH LED 0 0 0", "AH LED 1 0 0"}));
    EXPECT_EQ(HGGetLEDs(nullptr), -5);
}

TEST_F(HubCommandsTest, HubClearServesOnlyPassivePorts) {
    EXPECT_EQ(HTClear(0), 0);
    EXPECT_EQ(HTClear(4), -2) << "hub 4 is on no link";
    EXPECT_EQ(NewLines(), (Lines{"hclr 0"}));
    EXPECT_EQ(HGClear(), 0) << "an empty group clears nothing";
    Group({{0, 1, 0}});
    EXPECT_EQ(HGClear(), -13) << "a cell of active ports";
    EXPECT_EQ(NewLines(), Lines{});
    EXPECT_EQ(HGGetGroupCount(), 1);
}

TEST_F(HubCommandsTest, CardsThatTakeTheCommandsThemselvesGetTheirCodes) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    std::vector<std::string> card_log;
    const int32_t model = link->Cards().GetCardModel(0, 2);
    ASSERT_GE(link->Cards().RemoveCard(0, 2), 0);
    ASSERT_EQ(
        link->Cards().AddDriver(std::make_unique<StructurePathCard>(0, 2, link, model, &card_log)),
        1);
    EXPECT_EQ(HTEcho(1, 0, 2, 0), 0);
    Group({{0, 1, 0}, {0, 2, 0}});
    EXPECT_EQ(HGSetLED(3), 0);
    EXPECT_EQ(HGEcho(0), 0);
    EXPECT_EQ(HGClear(), -13) << "slot 1's cell is of active ports";
    EXPECT_EQ(card_log, (Lines{"2/0 216 1", "2/0 219 3", "2/0 216 0", "2/0 85 -1"}));
    EXPECT_EQ(NewLines(), (Lines{"hled 0 1 0 b", "AH MODE 0 1 0 C"}));
    EXPECT_EQ(HGGetGroupCount(), 2);
}

TEST_F(HubCommandsTest, GroupCardDataIsRefusedWhileALinkIsOfTheTbx40Family) {
    Group({{0, 1, 0}});
    EXPECT_EQ(HGSendCardData(0x0100, "abc", 3, 0, 3), -13);
    EXPECT_EQ(NewLines(), Lines{});
}

TEST_F(HubCommandsTest, ReceiveSelectionByPortAndByNumber) {
    EXPECT_EQ(HTSelectReceive(0, 1, 0), 0);
    EXPECT_EQ(emulator->State().ReceivePort(), (chassis_sim::ChassisState::PortKey{0, 1, 0}));
    EXPECT_EQ(HTSelectReceive(-1, -1, -1), 0);
    EXPECT_EQ(emulator->State().ReceivePort(), std::nullopt);
    // Nothing remembered: the first active port is selected and deselected.
    EXPECT_EQ(HTSelectReceive(-1, -1, -1), 0);
    EXPECT_EQ(NewLines(), (Lines{"AH RXMUX 0 1 0", "AH RXMUX 0 1 0 OFF", "AH RXMUX 0 0 0",
                                 "AH RXMUX 0 0 0 OFF"}));
    EXPECT_EQ(HTSelectReceive(0, 3, 0), -13) << "a 10/100 port has no receive multiplexer";
    EXPECT_EQ(HTSelectReceive(0, 9, 0), -17);

    // Legacy numbers: 41 is hub 1, slot 0, port 0.
    EXPECT_EQ(HTSelectReceivePort(41), 0);
    EXPECT_EQ(HTSelectReceivePort(0), 0);
    EXPECT_EQ(HTSelectReceivePort(2049), -5);
    EXPECT_EQ(NewLines(), (Lines{"AH RXMUX 1 0 0", "AH RXMUX 1 0 0 OFF"}));
    // Numbers counted over the link's ports: the third port is slot 2; the walk to the fourth
    // passes a 10/100 port; the link has five ports.
    EXPECT_EQ(HGSelectReceivePort(3), 0);
    EXPECT_EQ(emulator->State().ReceivePort(), (chassis_sim::ChassisState::PortKey{0, 2, 0}));
    EXPECT_EQ(HGSelectReceivePort(4), -13);
    EXPECT_EQ(HGSelectReceivePort(0), 0);
    EXPECT_EQ(NewLines(), (Lines{"AH RXMUX 0 2 0", "AH RXMUX 0 2 0 OFF"}));
}

TEST_F(HubCommandsTest, EchoModeOfPortsAndGroups) {
    const auto mode = [this](int32_t hub, int32_t slot) {
        return emulator->Traffic().Settings({hub, slot, 0})->mode;
    };
    EXPECT_EQ(HTEcho(2, 0, 1, 0), -5);
    EXPECT_EQ(NewLines(), Lines{});
    EXPECT_EQ(HTEcho(1, 0, 1, 0), 0);
    EXPECT_EQ(mode(0, 1), chassis_sim::TransmitMode::kEcho);
    EXPECT_EQ(HTEcho(0, 0, 1, 0), 0);
    EXPECT_EQ(mode(0, 1), chassis_sim::TransmitMode::kContinuous);
    EXPECT_EQ(HTEcho(1, 0, 9, 0), -17);
    EXPECT_EQ(NewLines(), (Lines{"AH MODE 0 1 0 E", "AH MODE 0 1 0 C"}));

    Group({{0, 0, 0}, {0, 2, 0}, {1, 0, 0}});
    EXPECT_EQ(HGEcho(1), 0);
    EXPECT_EQ(NewLines(), (Lines{"AH MODE 0 0,2 0 E", "AH MODE 1 0 0 E"}));
    EXPECT_EQ(mode(1, 0), chassis_sim::TransmitMode::kEcho);
    EXPECT_EQ(HGEcho(-1), -5);
    EXPECT_EQ(NewLines(), Lines{});
}

} // namespace
