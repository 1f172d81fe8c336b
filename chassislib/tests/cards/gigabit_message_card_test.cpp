// The gigabit cards behind a TBX-50 controller that carry the message cards' structures as
// well: their classification, the gigabit settings committed and run from the port shadow, the
// streams, addresses and IGMP joins that the owned message card driver sends, the status word
// and the HT commands the card refuses.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/gigabit/gigabit_models.h"
#include "cards/message/message_card_driver.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

// A Delta-350A in slot 4 (firmware 21000001) whose two ports are wired to each other, and a
// Delta-350B in slot 6 (firmware 12345678) whose slot status word is 00A50000.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 4 2003 2 00000000 00000000 01406F41 Delta-350A
tbx50-card 6 2008 2 00000000 00000000 00BC614E Delta-350B
card 0 4 G Delta-350A 00000000
card 0 6 G Delta-350B 00000000 00A50000
wire 0 4 0  0 4 1
)";

struct CardMessage {
    int32_t slot;
    uint16_t code;
    uint8_t sub_address;
    bool operator==(const CardMessage&) const = default;
};

class GigabitMessageCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        // The exports address ports by their native hub, slot and port.
        ASSERT_GE(BKSetPortMappingMode(1), 0);
        saved_pacing = CurrentGigabitPacing();
        SetGigabitPacing({0, 30000});
        a = dynamic_cast<Delta160ACard*>(CurrentLink()->Cards().FindCard(0, 4));
        b = dynamic_cast<Delta160BCard*>(CurrentLink()->Cards().FindCard(0, 6));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        NewCardMessages();
    }
    void TearDown() override {
        SetGigabitPacing(saved_pacing);
        QVUnLinkAll();
        CloseAllLinks();
        emulator->Stop();
    }
    // The card messages received since the last call: slot, code and sub-address.
    std::vector<CardMessage> NewCardMessages() {
        const auto requests = emulator->Tbx50().Requests();
        std::vector<CardMessage> messages;
        for (size_t i = seen; i < requests.size(); ++i) {
            const std::vector<uint8_t>& request = requests[i];
            const size_t header = 16 + 4 * size_t{request[10]};
            const uint16_t code = ReadU16BE(request.data(), static_cast<int32_t>(header));
            if (code < 0x8000) {
                messages.push_back({ReadU16BE(request.data(), 12) % 32, code,
                                    static_cast<uint8_t>(request[header + 2] & 0x0F)});
            }
        }
        seen = requests.size();
        return messages;
    }
    std::vector<uint16_t> NewCodes() {
        std::vector<uint16_t> codes;
        for (const CardMessage& message : NewCardMessages()) {
            codes.push_back(message.code);
        }
        return codes;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    chassis_sim::ManualSimClock traffic_clock;
    GigabitPacing saved_pacing{};
    Delta160ACard* a = nullptr;
    Delta160BCard* b = nullptr;
    size_t seen = 0;
};

TEST_F(GigabitMessageCardTest, EveryITypeIsClassifiedFirst) {
    struct Row {
        int32_t iType;
        int32_t group;
    };
    const Row rows[] = {
        {0x0622, 5},
        {GIG_STRUC_TX, 2},
        {GIG_STRUC_IMAGE_VERSIONS, 2},
        {GIG_STRUC_LED, 2},
        {GIG_STRUC_UPLOAD_ERROR_LOG, 2},
        {BK_TRIGGER_CONFIG, 2},
        {GIG_STRUC_DEBUG_DISPLAY, 0},
        {GIG_STRUC_MAC_CONFIG, 0},
        {0x9072, 0}, // the VFD3 pieces of the text cards
        {TCP_URL_ADD, 3},
        {BK_DEFINE_IP_STREAM, 3},
        {0x1006, 0},
        {BK_DEFINE_MULTI_TCP_STREAM, 3},
        {0x101A, 0},
        {BK_DEFINE_MULTI_UDP_STREAM_VLAN, 3},
        {BK_DEFINE_ICMP_STREAM_VLAN, 3},
        {L3_STREAM_INFO, 3},
        {L3_TX_ADDRESS, 3},
        {0x1802, 0},
        {0x3209, 3},
        {0x320A, 0},
        {L3_MULTICAST_COUNTER_INFO, 3},
        {0x3250, 0},
        {0x3FFF, 0},
        {0x4000, 3}, // BK_START_ARPS
        {0x4001, 0},
        {ETH_EXTENDED_COUNTER_INFO, 3},
        {0x7019, 3},
        {0x701A, 0},
        {0x709D, 3},
        {BK_CAPTURE_SETUP, 3},
        {L3_CAPTURE_COUNT_INFO, 3},
        {BK_CAPTURE_START, 3},
        {ETH_WRITE_MII, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(a->ClassifyIType(row.iType), row.group) << std::hex << row.iType;
    }
    EXPECT_EQ(a->GetStructureSize(0x0622, 0, 0, 0), 4);
    EXPECT_EQ(a->GetStructureSize(GIG_STRUC_TRIGGER, 0, 0, 0), 42);
    EXPECT_EQ(a->GetStructureSize(L3_TX_ADDRESS_INFO, 0, 0, 0),
              a->MessageDriver()->GetStructureSize(L3_TX_ADDRESS_INFO, 0, 0, 0));
    EXPECT_EQ(a->GetStructureSize(GIG_STRUC_MAC_CONFIG, 0, 0, 0), -1001);
    uint16_t code = 0;
    EXPECT_EQ(a->MapITypeToMessage(0x0622, 0, 0, 0, &code), 0);
    EXPECT_EQ(code, 0x0622);
    EXPECT_EQ(a->MapITypeToMessage(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &code), -1001);
    EXPECT_EQ(a->GetIgmpTableSize(), 8000);
    EXPECT_EQ(a->UsesStructurePath(1), 1);
    EXPECT_EQ(a->UsesStructurePath(2), 0);
    EXPECT_EQ(a->MessageDriver()->IsPppEnabled(), 0);
    EXPECT_EQ(a->GetStatus(), 0);
}

TEST_F(GigabitMessageCardTest, StructuresOfNoGroupAreRefusedWithoutAMessage) {
    GIGMacConfig mac{};
    EXPECT_EQ(HTSetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &mac, sizeof mac, 0, 4, 0), -1001);
    uint32_t word = 0;
    EXPECT_EQ(HTSetStructure(0x0622, 0, 0, 0, &word, 4, 0, 4, 0), -1001);
    EXPECT_EQ(HTSetCommand(0x0622, 0, 0, 0, nullptr, 0, 4, 0), -1001);
    EXPECT_EQ(a->SetStructure(GIG_STRUC_TX, 0, 0, 0, nullptr, 0, 2), -5);
    EXPECT_TRUE(NewCardMessages().empty());
}

// Gap, burst, mode and length go into the port shadow; the end of each checked call commits the
// pending transmit structure; the run is a message of its own; the far port counts the burst
// and both read back their gigabit counters.
TEST_F(GigabitMessageCardTest, ConfiguredRunAndReadBack) {
    ASSERT_EQ(HTGap(960, 0, 4, 0), 0);
    EXPECT_EQ(NewCodes(), std::vector<uint16_t>{0x0250});
    ASSERT_EQ(HTBurstCount(250, 0, 4, 0), 0);
    ASSERT_EQ(HTTransmitMode(SINGLE_BURST_MODE, 0, 4, 0), 0);
    ASSERT_EQ(HTDataLength(128, 0, 4, 0), 0);
    EXPECT_EQ(NewCodes(), (std::vector<uint16_t>{0x0250, 0x0250, 0x0250}));
    EXPECT_EQ(a->Shadow(0)->transmitPending, 0);
    ASSERT_EQ(a->Run(HTRUN, 0), 0);
    EXPECT_EQ(NewCodes(), std::vector<uint16_t>{0x0811});
    traffic_clock.AdvanceMs(1000);
    HTCountStructure sent{}, received{};
    ASSERT_EQ(HTGetCounters(&sent, 0, 4, 0), 0);
    ASSERT_EQ(HTGetCounters(&received, 0, 4, 1), 0);
    EXPECT_EQ(sent.XmtPkt, 250u);
    EXPECT_EQ(received.RcvPkt, 250u);
    EXPECT_EQ(received.RcvByte, 250u * (128 + 4)) << "each frame with its CRC";
}

// The message card driver the card owns carries streams and addresses; the HT address commands
// reach it too.
TEST_F(GigabitMessageCardTest, StreamsAndAddressesGoThroughTheOwnedMessageDriver) {
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 100;
    ASSERT_GE(HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, &stream, sizeof stream, 0, 4, 0), 0);
    ASSERT_GE(HTSetStructure(BK_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, 4, 0), 0);
    EXPECT_EQ(NewCodes(), (std::vector<uint16_t>{0x071D, 0x071D}));
    uint32_t streams = 0;
    ASSERT_GE(HTGetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &streams, 4, 0, 4, 0), 0);
    EXPECT_EQ(streams, 1u) << "each definition gives the port its streams afresh";

    Layer3Address address{};
    std::memcpy(address.szMACAddress, "\x00\x10\x20\x30\x40\x50", 6);
    std::memcpy(address.IP, "\x0A\x00\x00\x01", 4);
    ASSERT_GE(a->HandleHTCommand(0, kHtLayer3SetAddress, &address, nullptr, nullptr), 0);
    Layer3Address back{};
    ASSERT_GE(a->HandleHTCommand(0, kHtLayer3GetAddress, &back, nullptr, nullptr), 0);
    EXPECT_EQ(std::memcmp(back.szMACAddress, address.szMACAddress, 6), 0);
    EXPECT_EQ(std::memcmp(back.IP, address.IP, 4), 0);
}

// The VLAN join travels as the plain join with sub-address 1 on firmware 21000001 and later;
// older firmware refuses it before anything is sent.
TEST_F(GigabitMessageCardTest, VlanJoinIsRemappedByFirmware) {
    BKIGMPAddressVLAN join{};
    join.ucIPAddress[0] = 224;
    join.uiVID = 100;
    ASSERT_GE(HTSetStructure(BK_IGMP_JOIN_VLAN, 0, 0, 0, &join, sizeof join, 0, 4, 0), 0);
    EXPECT_EQ(NewCardMessages(), (std::vector<CardMessage>{{4, 0x0717, 1}}));
    EXPECT_EQ(HTSetStructure(BK_IGMP_JOIN_VLAN, 0, 0, 0, &join, sizeof join, 0, 6, 0), -1002);
    EXPECT_TRUE(NewCardMessages().empty());
    uint16_t code = 0x0716;
    uint8_t sub_address = 0;
    EXPECT_EQ(b->RemapMessage(&code, &sub_address), 0);
    EXPECT_EQ(code, 0x0716);
    EXPECT_EQ(sub_address, 0);
}

TEST_F(GigabitMessageCardTest, StatusWordAndTheHtCommandsTheCardRefuses) {
    uint32_t status = 0;
    EXPECT_EQ(b->HandleHTCommand(0, 103, &status, nullptr, nullptr), 0);
    EXPECT_EQ(status, 0x00A50000u);
    EXPECT_EQ(NewCodes(), std::vector<uint16_t>{0x0622});
    EXPECT_EQ(b->HandleHTCommand(0, 103, nullptr, nullptr, nullptr), -5);
    uint32_t read = 0;
    EXPECT_EQ(HTGetStructure(0x0622, 0, 0, 0, &read, 4, 0, 6, 1), 4);
    EXPECT_EQ(read, 0x00A50000u);
    NewCodes();
    // The port's status word (link up on a wired port) is asked for in data version 0.
    uint32_t port_status = 0;
    EXPECT_GE(HTGetEnhancedStatus(&port_status, 0, 4, 0), 0);
    EXPECT_EQ(port_status, 0x200u);
    EXPECT_EQ(NewCardMessages(), (std::vector<CardMessage>{{4, 0x0620, 0}}));
    uint16_t small = 0;
    EXPECT_EQ(b->DecodeStructure(4, &small, reinterpret_cast<const uint8_t*>("\0\xA5\0\0"), 2,
                                 0x0622, 0, 0, 0),
              -5);
    // A record of three bytes cannot take the word either; a reply of three bytes holds none.
    uint8_t three[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(b->DecodeStructure(4, three, reinterpret_cast<const uint8_t*>("\0\xA5\0\0"), 3,
                                 0x0622, 0, 0, 0),
              -5);
    EXPECT_EQ(three[3], 0xEE);
    EXPECT_EQ(b->DecodeStructure(3, &read, reinterpret_cast<const uint8_t*>("\0\xA5\0\0"), 4,
                                 0x0622, 0, 0, 0),
              -5);

    int32_t on = 1;
    EXPECT_EQ(a->HandleHTCommand(0, kHtEcho, &on, nullptr, nullptr), -13);
    EXPECT_EQ(HTSetSpeed(64, 0, 4, 0), -13);
    EXPECT_EQ(HTAlign(3, 0, 4, 0), -13);
    HTEnhancedCountStructure enhanced{};
    EXPECT_EQ(HTGetEnhancedCounters(&enhanced, 0, 4, 0), -13);
    EXPECT_EQ(a->HandleHTCommand(2, kHtGap, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(HTGap(96, 0, 4, 0), 0) << "the gigabit commands work as on every gigabit card";
}

// A port reset goes to the owned driver first, then resets the shadow, whose parts the next
// commit sends again in the family's order.
TEST_F(GigabitMessageCardTest, ResetReachesBothDriversAndTheShadowIsSentAgain) {
    EXPECT_EQ(a->HandleHTCommand(0, kHtResetPort, nullptr, nullptr, nullptr), -5);
    int32_t mode = 1;
    NewCodes();
    ASSERT_EQ(a->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    // The owned driver clears the counters and the streams.
    EXPECT_EQ(NewCodes(), (std::vector<uint16_t>{0x0210, 0x0724}));
    EXPECT_EQ(a->Shadow(0)->transmitPending, 1);
    ASSERT_EQ(a->CommitPortSettings(0), 0);
    // Transmit, trigger, alternate transmit, fill and VFD3, in that order.
    EXPECT_EQ(NewCodes(), (std::vector<uint16_t>{0x0250, 0x0260, 0x0251, 0x0280, 0x0290}));
    ASSERT_EQ(a->CommitPortSettings(0), 0);
    EXPECT_TRUE(NewCodes().empty());
}

} // namespace
