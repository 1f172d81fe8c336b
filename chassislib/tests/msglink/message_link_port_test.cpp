// The TBX-50 link against the emulator's TBX-50 controller: log-in through the version probe,
// discovery and the port map, slot reservation, data records, error replies and the fault
// paths (time-out, bad CRC, held and reordered replies).
#include "api/info_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "chassis_emulator.h"
#include "link/host_hooks.h"
#include "msglink/crc16.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"
#include "session/process_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace qvtbx;
using chassis_sim::ReplyFault;

// Slots 2 and 5 hold cards of 4 and 2 ports; slot 7 belongs to another user (user 2).
constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
tbx50-card 5 200C 2 00000040 00000200 00000000 Delta-310A
tbx50-card 7 2011 1 00000000 00000000 00000000 Delta-360A 0004
)";

constexpr char kVersionReply[] =
    "\r\nQV-10 Chassis Controller\r\nHV = TBX-50CC\r\nFV = A0050640\r\nEV = 01000000\r\n"
    "S/N = 00012345\r\n>>";

chassis_sim::ChassisConfig Tbx50Config() {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(kTbx50Chassis, error);
    EXPECT_TRUE(config.has_value()) << error;
    return *config;
}

int32_t CountRequests(const chassis_sim::ChassisEmulator& emulator, uint16_t code) {
    int32_t count = 0;
    for (const auto& request :
         const_cast<chassis_sim::ChassisEmulator&>(emulator).Tbx50().Requests()) {
        count += ReadU16BE(request.data(), 20) == code ? 1 : 0;
    }
    return count;
}

class MessageLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(Tbx50Config());
        std::string error;
        ASSERT_TRUE(emulator->Start(0, error)) << error;
    }
    void TearDown() override {
        link.reset();
        CloseAllLinks();
        emulator->Stop();
    }

    // A message link on the controller clock of the test, logged in and discovered.
    void Open(int32_t reservation = 1) {
        link = std::make_unique<MessageLinkPort>(ProcessSession(), "127.0.0.1", emulator->Port(),
                                                 AF_INET, SOCK_STREAM, 0, clock);
        ASSERT_NE(link->MessageController(), nullptr);
        link->SetReservationMode(reservation);
        ASSERT_GE(link->Connect(kVersionReply, 0, 0), 0);
    }

    // Runs a blocking call while the controller clock moves on, so that a request whose reply
    // never comes times out.
    // Runs the call while the clock moves on, once the controller has the request: a request
    // still on its way is never timed out by the clock (a loaded machine can take a while).
    template <typename Call> int32_t WithTimeOut(Call call) {
        std::atomic<bool> done{false};
        const size_t requests = emulator->Tbx50().Requests().size();
        std::thread advancer([&] {
            while (!done && emulator->Tbx50().Requests().size() == requests) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while (!done) {
                clock.Advance(1000);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const int32_t result = call();
        done = true;
        advancer.join();
        return result;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    msglink_test::ManualClock clock;
    std::unique_ptr<MessageLinkPort> link;
};

TEST_F(MessageLinkTest, VersionProbeOpensAMessageLinkThatDiscoversTheChassis) {
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    auto* opened = dynamic_cast<MessageLinkPort*>(CurrentLink());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(QVGetController(), 4);
    EXPECT_EQ(QVGetProductFamily(), 3);
    EXPECT_TRUE(opened->MapBuilt());
    EXPECT_EQ(opened->GetDiscoveryState(), 2);
    EXPECT_EQ(opened->PortMap().size(), 7U);
    EXPECT_EQ(opened->GetSlotOwnership(0, 2), 1);
    EXPECT_EQ(opened->GetSlotOwnership(0, 7), 0);
}

// Unlinking closes the connection, and the controller ends that user's session with it: its
// reservations go, so a new link to the same chassis reserves and finds every card again, while
// the slot another user holds stays theirs.
TEST_F(MessageLinkTest, ALinkMadeAgainFindsTheCardsItsPredecessorReserved) {
    for (int32_t pass = 1; pass <= 3; ++pass) {
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1) << pass;
        ASSERT_GE(BKSetPortMappingMode(1), 0) << pass;
        char model[40] = {};
        EXPECT_EQ(HTGetCardModel(model, 0, 2, 0), 49) << pass; // CM_Delta_360A
        EXPECT_STREQ(model, "Delta-360A") << pass;
        EXPECT_EQ(HTGetCardModel(model, 0, 5, 0), 68) << pass; // the B revision
        EXPECT_EQ(HTSlotOwnership(0, 2), 1) << pass;
        EXPECT_EQ(HTSlotOwnership(0, 5), 1) << pass;
        EXPECT_EQ(HTSlotOwnership(0, 7), 0) << pass;
        // The first session is user 1, and every later one takes the freed number again.
        EXPECT_EQ(emulator->Tbx50().OwnerMask(2), 1U << 1) << pass;
        EXPECT_EQ(emulator->Tbx50().OwnerMask(7), 1U << 2) << pass;
        ASSERT_EQ(QVUnLink(), 0) << pass;
    }
}

TEST_F(MessageLinkTest, UserPortsMapToTheReservedPortsInSlotOrder) {
    Open();
    struct Case {
        int32_t user_slot;
        int32_t result, slot, port;
    };
    constexpr Case kCases[] = {
        {0, 0, 2, 0},   {3, 0, 2, 3},   {4, 0, 5, 0},
        {5, 0, 5, 1},   {6, -17, 7, 0}, // slot 7 belongs to another user
        {7, -17, 8, 0},                 // beyond the map: the last entry's slot + 1
    };
    for (const Case& c : kCases) {
        int32_t hub = -1, slot = -1, port = -1;
        EXPECT_EQ(link->MapUserToNative(0, c.user_slot, 0, &hub, &slot, &port), c.result)
            << c.user_slot;
        EXPECT_EQ(slot, c.slot) << c.user_slot;
        EXPECT_EQ(port, c.port) << c.user_slot;
    }
    int32_t hub = -1, slot = -1, port = -1;
    ASSERT_EQ(link->MapNativeToUser(0, 5, 1, &hub, &slot, &port), 0);
    EXPECT_EQ(slot, 5);
    EXPECT_EQ(link->MapNativeToUser(0, -1, 0, &hub, &slot, &port), -5);
}

// The native slot must lie within the chassis's own number of slots, not the largest there is.
TEST_F(MessageLinkTest, MappedSlotsLieWithinTheChassisSlots) {
    emulator->Tbx50().SetSlotGrid(1, 5); // slots 0 to 4: slot 5's ports are outside
    Open();
    ASSERT_EQ(link->GetNumSlots(0), 5);
    int32_t hub = -1, slot = -1, port = -1;
    EXPECT_EQ(link->MapUserToNative(0, 3, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(link->MapUserToNative(0, 4, 0, &hub, &slot, &port), -17);
    EXPECT_EQ(slot, 5);
    link->SetPortMappingMode(1);
    EXPECT_EQ(link->MapUserToNative(0, 2, 1, &hub, &slot, &port), 0);
    EXPECT_EQ(link->MapUserToNative(0, 5, 1, &hub, &slot, &port), -17);
}

// A second chassis of this family serves hubs 4 to 7: its ports map to and from those hubs.
TEST_F(MessageLinkTest, TheSecondChassisPortsMapToItsOwnHubs) {
    chassis_sim::ChassisEmulator second(Tbx50Config());
    std::string error;
    ASSERT_TRUE(second.Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    ASSERT_EQ(QVSocketLink("127.0.0.1", second.Port()), 2);
    int32_t hub = -1, slot = -1, port = -1;
    ASSERT_EQ(HTMapUserToNative(4, 0, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(hub, 4);
    const int32_t native_slot = slot, native_port = port;
    ASSERT_EQ(HTMapNativeToUser(4, native_slot, native_port, &hub, &slot, &port), 0);
    EXPECT_EQ(hub, 4);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(port, 0);
    ASSERT_EQ(HTMapUserToNative(0, 0, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(hub, 0);
    CloseAllLinks();
    second.Stop();
}

// A structure read remembers its address as the link's current one, also when it fails.
TEST_F(MessageLinkTest, StructureReadsRememberTheirPort) {
    Open();
    EXPECT_EQ(link->CurrentPortAddress(), (std::array<int32_t, 3>{-1, -1, -1}));
    uint8_t record[44] = {};
    EXPECT_GE(link->GetStructure(0x9014, 0, 0, 0, record, sizeof record, 0, 2, 3), 0);
    EXPECT_EQ(link->CurrentPortAddress(), (std::array<int32_t, 3>{0, 2, 3}));
    EXPECT_EQ(link->GetStructure(0x9014, 0, 0, 0, record, sizeof record, 0, 3, 1), -17);
    EXPECT_EQ(link->CurrentPortAddress(), (std::array<int32_t, 3>{0, 3, 1}));
}

TEST_F(MessageLinkTest, ReservationFollowsTheOwnerMasks) {
    Open(0);
    int32_t hub, slot, port;
    EXPECT_EQ(link->MapUserToNative(0, 0, 0, &hub, &slot, &port), -17); // nothing reserved
    EXPECT_EQ(link->GetSlotOwnership(0, 2), 2);
    ASSERT_EQ(link->ReserveSlot(0, 2), 0);
    EXPECT_EQ(emulator->Tbx50().OwnerMask(2), 1U << 1);
    EXPECT_EQ(link->MapUserToNative(0, 3, 0, &hub, &slot, &port), 0);
    ASSERT_NE(link->Cards().FindCard(0, 2), nullptr);

    const int32_t reserves = CountRequests(*emulator, 0x8813);
    EXPECT_EQ(link->ReserveSlot(0, 2), 0); // already this user's: no message
    EXPECT_EQ(CountRequests(*emulator, 0x8813), reserves);
    EXPECT_EQ(link->ReserveSlot(0, 7), -17); // another user's
    EXPECT_EQ(link->ReserveSlot(0, 3), -17); // no card
    EXPECT_EQ(link->ReserveSlot(1, 2), -17); // no such hub

    ASSERT_EQ(link->ReleaseSlot(0, 2), 0);
    EXPECT_EQ(emulator->Tbx50().OwnerMask(2), 0);
    EXPECT_EQ(link->GetSlotOwnership(0, 2), 2);
    EXPECT_EQ(link->MapUserToNative(0, 3, 0, &hub, &slot, &port), -17);
    EXPECT_EQ(link->Cards().FindCard(0, 2), nullptr);
    EXPECT_EQ(link->ReleaseSlot(0, 2), 0); // already free
}

TEST_F(MessageLinkTest, ReservingAnOwnSlotAgainSendsNothingButTheOwnershipRead) {
    Open(0);
    ASSERT_EQ(link->ReserveSlot(0, 2), 0);
    const auto sent = [&] { return emulator->Tbx50().Requests().size(); };
    size_t before = sent();
    ASSERT_EQ(link->GetSlotOwnership(0, 2), 1);
    const size_t ownership_read = sent() - before;
    before = sent();
    EXPECT_EQ(link->ReserveSlot(0, 2), 0);
    EXPECT_EQ(sent() - before, ownership_read);
    // A slot already this user's whose card the card table does not hold gets its card again.
    ASSERT_EQ(link->Cards().RemoveCard(0, 2), 1);
    EXPECT_EQ(link->ReserveSlot(0, 2), 0);
    EXPECT_NE(link->Cards().FindCard(0, 2), nullptr);
    int32_t hub, slot, port;
    EXPECT_EQ(link->MapUserToNative(0, 3, 0, &hub, &slot, &port), 0);
}

TEST_F(MessageLinkTest, RecordsArriveConvertedAndThePasswordStaysInside) {
    Open();
    EXPECT_EQ(link->GetNumSlots(0), 32);
    EXPECT_EQ(link->GetNumPorts(0, 2), 4);
    EXPECT_EQ(link->GetNumPorts(0, 3), 0);
    EXPECT_EQ(link->GetControllerTypeWord(), 4096);
    const uint8_t* controller = link->ControllerRecord();
    EXPECT_EQ(HostU32(controller, host::kCardDataMask), (1U << 2) | (1U << 5) | (1U << 7));

    std::array<uint8_t, 260> flash{};
    ASSERT_EQ(link->GetLibData(0x8004, flash.data(), 260, 0), 260);
    EXPECT_EQ(HostU32(flash.data(), host::kIdleValue), 300U);
    EXPECT_EQ(flash[host::kSlotRows], 4);
    const std::array<uint8_t, 8> zeros{};
    EXPECT_EQ(std::memcmp(flash.data() + host::kPassword, zeros.data(), 8), 0);
    ASSERT_EQ(link->GetFlashData(flash.data()), 0);
    EXPECT_EQ(std::memcmp(flash.data() + host::kPassword, zeros.data(), 8), 0);
    std::array<char, 9> password{};
    ASSERT_EQ(link->GetSuperUserPassword(password.data()), 0);
    EXPECT_STREQ(password.data(), "super123");
    EXPECT_EQ(link->LoginSuperUser(reinterpret_cast<const uint8_t*>("super123")), 0);
    EXPECT_EQ(link->LoginSuperUser(reinterpret_cast<const uint8_t*>("wrongpw!")), -32);

    std::array<uint8_t, 256> card{};
    ASSERT_EQ(link->GetLibData(0x8007, card.data(), 256, 2), 256);
    EXPECT_EQ(card[host::kCardPortCount], 4);
    EXPECT_EQ(link->GetLibData(0x8007, card.data(), 256, 3), -17);
    EXPECT_EQ(link->GetLibData(0x8007, card.data(), 260, 2), -5);
}

TEST_F(MessageLinkTest, IdleMaximumUpdateKeepsTheRecordValid) {
    Open();
    ASSERT_EQ(link->SetIdleMax(600), 0);
    std::array<uint8_t, 260> flash{};
    ASSERT_EQ(link->GetLibData(0x8004, flash.data(), 260, 0), 260);
    EXPECT_EQ(HostU32(flash.data(), host::kIdleValue), 600U);
    std::array<char, 9> password{};
    ASSERT_EQ(link->GetSuperUserPassword(password.data()), 0);
    EXPECT_STREQ(password.data(), "super123");
}

TEST_F(MessageLinkTest, CardModelsFollowTheCardIdTable) {
    Open();
    EXPECT_EQ(Tbx50ModelOfCardId(0x200C, 0), 40);
    EXPECT_EQ(Tbx50ModelOfCardId(0x200C, kRevisionBFlag), 68);
    EXPECT_EQ(Tbx50ModelOfCardId(0x1234, 0), -13);
    // Every identifier of the table gives its model (0x200C: the A revision without the flag).
    constexpr std::pair<uint16_t, int32_t> kIds[] = {
        {0x1002, 27}, {0x1001, 28}, {0x200C, 40}, {0x2011, 49}, {0x200B, 42}, {0x2021, 63},
        {0x2012, 50}, {0x200F, 47}, {0x2026, 69}, {0x2027, 70}, {0x2028, 71}, {0x2029, 72},
        {0x202A, 73}, {0x202B, 74}, {0x5005, 30}, {0x5006, 35}, {0x5013, 48}, {0x5007, 36},
        {0x500A, 41}, {0x5014, 56}, {0x5019, 57}, {0x501A, 58}, {0x2003, 32}, {0x2008, 38},
        {0x2018, 51}, {0x2016, 52}, {0x2017, 53}, {0x2022, 66}, {0x2023, 67}, {0x1010, 45},
        {0x600D, 54}, {0x600E, 55}, {0x301B, 59}, {0x301C, 60}, {0x301D, 61}, {0x301E, 62},
        {0x5020, 64}, {0x501F, 65}};
    for (const auto& [id, model] : kIds) {
        EXPECT_EQ(Tbx50ModelOfCardId(id, 0), model) << std::hex << id;
    }
    char name[64];
    EXPECT_EQ(link->GetCardModel(name, 0, 5, 0), 68);
    EXPECT_STREQ(name, "Delta-310B/110B");
    EXPECT_EQ(link->GetCardModel(name, 0, 2, 0), 49);
    EXPECT_STREQ(name, "Delta-360A");
    EXPECT_EQ(link->GetCardModel(name, 0, 3, 0), 0);
    EXPECT_STREQ(name, "No Card Present");
    ASSERT_EQ(link->GetCardModelName(0, 5, 0, name), 0);
    EXPECT_STREQ(name, "CM_Delta_310B");
    ASSERT_EQ(link->GetCardModelName(0, 3, 0, name), 0);
    EXPECT_STREQ(name, "CM_NOT_PRESENT");

    // Version word 12345678: 1 → 100, 23 → 23, 456 hundreds capped at 32 → 32000.
    // Both structures come from the card record without a message.
    const size_t requests = emulator->Tbx50().Requests().size();
    std::array<uint8_t, 44> version{};
    ASSERT_EQ(link->GetStructure(0x9014, 0, 0, 0, version.data(), 44, 0, 2, 0), 0);
    EXPECT_EQ(HostU16(version.data(), 0), 32123);
    EXPECT_EQ(link->GetStructure(0x9014, 0, 0, 0, version.data(), 40, 0, 2, 0), -5);
    std::array<char, 128> info{};
    ASSERT_EQ(link->GetStructure(0x99A5, 0, 0, 0, info.data(), 128, 0, 2, 0), 0);
    EXPECT_STREQ(info.data() + 2, "A959447040"); // 0x00003039 with its bytes reversed
    EXPECT_EQ(emulator->Tbx50().Requests().size(), requests);
    EXPECT_EQ(link->GetStructure(0x9014, 0, 0, 0, version.data(), 44, 0, 3, 0), -17);
    EXPECT_EQ(link->GetStructure(0x9014, 0, 0, 0, version.data(), 44, 0, -1, 0), -17);

    // What sits behind the user hubs, slots and ports: slots 2 (4 ports) and 5 (2 ports) are
    // this user's, slot 7 another user's.
    std::array<int32_t, 80> models{};
    ASSERT_EQ(link->GetCardModels(models.data()), 0);
    EXPECT_EQ(std::vector<int32_t>(models.begin(), models.begin() + 8),
              (std::vector<int32_t>{49, 49, 49, 49, 68, 68, 0, 0}));
    std::array<char, 320> letters{};
    ASSERT_EQ(link->GetHubSlotPorts(letters.data()), 0);
    EXPECT_EQ(std::string(letters.data(), 28), "GNNNGNNNGNNNGNNNFNNNFNNNNNNN");
    EXPECT_EQ(link->GetHubSlotPorts(nullptr), -5);
    EXPECT_EQ(link->SelectTransmit(1, 0, 2, 0), -1001);
    EXPECT_EQ(link->SelectTransmitPort(1, 1), -1001);
    EXPECT_EQ(link->SendString("ver\r\n", nullptr), 0);
    // A card that reported no version of its own has the one of its card record: 12345678.
    int32_t firmware[5] = {};
    ASSERT_EQ(link->GetCardFWVersionRecord(firmware, 0, 2, 0), 0);
    EXPECT_EQ(std::vector<int32_t>(firmware, firmware + 5),
              (std::vector<int32_t>{0, 1, 23, 456, 78}));
    EXPECT_EQ(link->GetCardFWVersionRecord(firmware, 0, 3, 0), -25) << "no card record";
    EXPECT_EQ(emulator->Tbx50().Requests().size(), requests) << "nothing was sent";
}

TEST_F(MessageLinkTest, ErrorRepliesGiveTheirCodesAndErrorList) {
    Open();
    emulator->Tbx50().SetErrorReply(0x8802, {0x0021, 0x0022});
    EXPECT_EQ(link->LogoutSuperUser(), -32);
    ErrorList errors{};
    EXPECT_EQ(link->GetAllLastErrors(&errors), 2);
    EXPECT_EQ(errors.entries[0].code, 0x0021);
    EXPECT_EQ(errors.entries[1].code, 0x0022);

    emulator->Tbx50().SetErrorReply(0x0100, {0x0005});
    EXPECT_EQ(link->SendCardData(0x0100, "x", 1, 0, 0, 0, 2, 0), -33);
}

TEST_F(MessageLinkTest, FaultyRepliesGiveTimeOutAndCrcCodesAndTheLinkRecovers) {
    Open();
    std::array<uint8_t, 260> record{};
    emulator->Tbx50().SetFault(0x8006, ReplyFault::Corrupt);
    EXPECT_EQ(link->GetLibData(0x8006, record.data(), 260, 0), -29);

    emulator->Tbx50().SetFault(0x881D, ReplyFault::Drop);
    EXPECT_EQ(WithTimeOut([&] { return link->WhoAmI(record.data()); }), -28);

    // A reply held past its time-out and delivered later is not taken for a newer request.
    emulator->Tbx50().SetFault(0x881D, ReplyFault::Hold);
    EXPECT_EQ(WithTimeOut([&] { return link->WhoAmI(record.data()); }), -28);
    emulator->ReleaseHeldReplies();
    EXPECT_EQ(link->WhoAmI(record.data()), 8);
    EXPECT_EQ(HostU16(record.data(), 6), 1);

    // A reply sent only after the next one: the first request times out, the second succeeds.
    emulator->Tbx50().SetFault(0x8006, ReplyFault::Reorder);
    EXPECT_EQ(WithTimeOut([&] { return link->GetLibData(0x8006, record.data(), 260, 0); }), -28);
    EXPECT_EQ(link->GetLibData(0x8006, record.data(), 260, 0), 260);
}

TEST_F(MessageLinkTest, CardDataInSeveralPiecesBothWays) {
    Open();
    emulator->ExpectUnknownCommands(); // the pieces carry a code of no card's
    emulator->Tbx50().SetReplyPieceSize(1000);
    std::vector<uint8_t> data(9000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    // The card takes at most 4096 - 100 bytes a piece.
    const size_t before = emulator->Tbx50().Requests().size();
    ASSERT_EQ(link->SendCardData(0x0200, data.data(), 9000, 0, 0, 0, 2, 1), 0);
    EXPECT_EQ(emulator->Tbx50().Requests().size() - before, 3U);
    std::vector<uint8_t> back(9000);
    ASSERT_EQ(link->ControllerFunction(0x0200, kRouteCard, 0, 2, 1, nullptr, 0, back.data(), 9000),
              9000);
    EXPECT_EQ(back, data);
    // The 256-byte records in pieces of 1000 still arrive whole.
    std::array<uint8_t, 260> flash{};
    EXPECT_EQ(link->GetLibData(0x8004, flash.data(), 260, 0), 260);
}

TEST_F(MessageLinkTest, DiscoveryDropsASlotWhoseCardRecordFails) {
    emulator->Tbx50().SetFault(0x8007, ReplyFault::Corrupt);
    Open();
    ASSERT_EQ(link->ControllerRecord()[host::kPresentSlotCount], 2);
    EXPECT_EQ(link->ControllerRecord()[host::kPresentSlots], 5);
    int32_t hub, slot, port;
    ASSERT_EQ(link->MapUserToNative(0, 0, 0, &hub, &slot, &port), 0);
    EXPECT_EQ(slot, 5);
}

TEST_F(MessageLinkTest, KeepAlivesFollowTheInterval) {
    Open();
    EXPECT_EQ(link->SetKeepAliveInterval(5), 5);
    clock.Advance(6000);
    EXPECT_TRUE(msglink_test::WaitUntil([&] { return emulator->Tbx50().KeepAlives() >= 1; }));
}

TEST_F(MessageLinkTest, ControllerLogsFollowTheCmTypeSetting) {
    const std::string directory =
        ::testing::TempDir() + "cm_logs_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(std::system(("mkdir -p '" + directory + "'").c_str()), 0);
    std::ofstream(directory + "BKPrgLib.INI") << "[CM IO Logging]\r\nCMType=31\r\n";
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(directory);
    Open();
    link.reset();
    const bool logged = std::filesystem::exists(directory + "cm127_0_0_1.log") &&
                        std::filesystem::exists(directory + "cm127_0_0_1w.log") &&
                        std::filesystem::exists(directory + "cm127_0_0_1r.log");
    std::filesystem::remove(directory + "BKPrgLib.INI");
    for (const char* log : {"cm127_0_0_1.log", "cm127_0_0_1w.log", "cm127_0_0_1r.log"}) {
        std::filesystem::remove(directory + log);
    }
    Open(); // no settings file: no controller logs
    link.reset();
    const bool quiet = !std::filesystem::exists(directory + "cm127_0_0_1.log");
    std::filesystem::current_path(before);
    std::filesystem::remove_all(directory);
    EXPECT_TRUE(logged);
    EXPECT_TRUE(quiet);
}

TEST(Tbx50Records, FlashRecordGoesBackWithItsWidenedFields) {
    std::array<uint8_t, 256> wire{};
    wire[34] = 7;
    WriteU16BE(wire.data(), 98, 1234);
    std::memcpy(wire.data() + 102, "password", 8);
    HostRecord host_record{};
    RecordFromWire(RecordKind::Flash, wire.data(), host_record.data());
    EXPECT_EQ(HostU32(host_record.data(), 36), 7U);
    EXPECT_EQ(HostU32(host_record.data(), 100), 1234U);
    std::array<uint8_t, 256> back{};
    FlashRecordToWire(host_record.data(), back.data());
    EXPECT_EQ(ReadU32BE(back.data(), 34), 7U);
    EXPECT_EQ(ReadU32BE(back.data(), 98), 1234U);
    EXPECT_EQ(std::memcmp(back.data() + 102, "password", 8), 0);
}

// The controller record's single bytes at 30 to 33 and its word at 34 move two places up.
TEST(Tbx50Records, ControllerRecordMovesItsSmallFieldsUpByTwo) {
    std::array<uint8_t, 256> wire{};
    for (size_t i = 0; i < wire.size(); ++i) {
        wire[i] = static_cast<uint8_t>(i + 1);
    }
    HostRecord host_record{};
    RecordFromWire(RecordKind::Controller, wire.data(), host_record.data());
    for (int32_t offset = 30; offset < 34; ++offset) {
        EXPECT_EQ(host_record[static_cast<size_t>(offset + 2)], wire[static_cast<size_t>(offset)])
            << offset;
    }
    EXPECT_EQ(HostU32(host_record.data(), 36), ReadU32BE(wire.data(), 34));
}

TEST(Tbx50Records, EmulatorAndLibraryAgreeOnTheCrc) {
    const uint8_t text[] = "123456789";
    EXPECT_EQ(chassis_sim::RecordCrc16(text, 9), 0xFEE8);
    EXPECT_EQ(Crc16(text, 9), 0xFEE8);
}

} // namespace

// --- Typed structures as card messages ------------------------------------------------------

namespace {

// A card family in miniature: iType 0x0301 travels as message 0x0300 holding two big-endian
// words, and the card remaps it to sub-address 5. Its reply decoder reads the words back.
class WordCard final : public CardDriver {
public:
    WordCard(int32_t hub, int32_t slot, LinkPort* link, int32_t model)
        : CardDriver(hub, slot, link, model) {}
    int32_t MapITypeToMessage(int32_t iType1, int32_t, int32_t, int32_t, uint16_t* code) override {
        if (iType1 != 0x0301) {
            return -1001;
        }
        *code = 0x0300;
        return 0;
    }
    int32_t EncodeStructure(int32_t* length, uint8_t* body, const void* data, int32_t size, int32_t,
                            int32_t, int32_t, int32_t) override {
        *length = 0;
        for (int32_t i = 0; data != nullptr && i < size / 4; ++i) {
            uint32_t word = 0;
            std::memcpy(&word, static_cast<const uint8_t*>(data) + 4 * i, 4);
            WriteU32BE(body, 4 * i, word);
            *length += 4;
        }
        return 0;
    }
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t, int32_t, int32_t, int32_t) override {
        decoded_length = reply_length;
        for (int32_t i = 0; i < std::min(reply_length, record_size) / 4; ++i) {
            const uint32_t word = ReadU32BE(reply, 4 * i);
            std::memcpy(static_cast<uint8_t*>(record) + 4 * i, &word, 4);
        }
        return reply_length / 4;
    }
    int32_t RemapMessage(uint16_t*, uint8_t* sub_address) override {
        *sub_address = 5;
        return 0;
    }
    int32_t decoded_length = -1;
};

} // namespace

TEST_F(MessageLinkTest, TypedStructuresTravelAsCardMessagesAndComeBackDecoded) {
    Open();
    emulator->ExpectUnknownCommands(); // the stand-in card's message is no card's
    ASSERT_EQ(link->Cards().RemoveCard(0, 2), 1);
    ASSERT_EQ(link->Cards().AddDriver(std::make_unique<WordCard>(0, 2, link.get(), 1)), 1);
    auto* card = static_cast<WordCard*>(link->Cards().FindCard(0, 2));

    const uint32_t sent[2] = {0x11223344, 0xA0B0C0D0};
    ASSERT_GE(card->SendStructureMessage(0x0301, 0, 0, 0, sent, 8, nullptr, 0, 1), 0);
    const std::vector<uint8_t> request = emulator->Tbx50().Requests().back();
    EXPECT_EQ(ReadU16BE(request.data(), 20), 0x0300);
    EXPECT_EQ(request[22] & 0x0F, 5); // the card's sub-address
    EXPECT_EQ(ReadU32BE(request.data(), static_cast<int32_t>(request.size()) - 8), 0x11223344U);

    uint32_t back[2] = {};
    EXPECT_EQ(card->SendStructureMessage(0x0301, 0, 0, 0, nullptr, 0, back, 8, 1), 2);
    EXPECT_EQ(card->decoded_length, 8);
    EXPECT_EQ(back[0], sent[0]);
    EXPECT_EQ(back[1], sent[1]);
}

TEST_F(MessageLinkTest, TypedStructureMessagesRefuseWhatTheyCannotCarry) {
    Open();
    emulator->ExpectUnknownCommands(); // the stand-in card's message is no card's
    ASSERT_EQ(link->Cards().RemoveCard(0, 2), 1);
    ASSERT_EQ(link->Cards().AddDriver(std::make_unique<WordCard>(0, 2, link.get(), 1)), 1);
    CardDriver* card = link->Cards().FindCard(0, 2);
    const uint32_t word = 1;
    EXPECT_EQ(card->SendStructureMessage(0x0301, 0, 0, 0, &word, 4, nullptr, 0, 4), -5);
    EXPECT_EQ(card->SendStructureMessage(0x0999, 0, 0, 0, &word, 4, nullptr, 0, 0), -1001);
    // The base driver maps no iType to a message.
    CardDriver plain(0, 5, link.get(), 1);
    EXPECT_EQ(plain.SendStructureMessage(0x0301, 0, 0, 0, &word, 4, nullptr, 0, 0), -13);
    // A controller error reply ends the call with its code, and the link goes on working.
    emulator->Tbx50().SetErrorReply(0x0300, {0x0011});
    EXPECT_LT(card->SendStructureMessage(0x0301, 0, 0, 0, &word, 4, nullptr, 0, 0), 0);
    emulator->Tbx50().ClearFaults();
    EXPECT_GE(card->SendStructureMessage(0x0301, 0, 0, 0, &word, 4, nullptr, 0, 0), 0);
}

TEST_F(MessageLinkTest, CommandLogParsesMessagesFieldByFieldOnlyWithItsFlag) {
    Open();
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("msglink_dump_" + std::to_string(getpid()));
    const auto logged = [&](int32_t flags) {
        std::filesystem::remove(log);
        EXPECT_GE(link->SetCommandLog(flags, log.c_str()), 0);
        std::array<uint8_t, 8> who{};
        EXPECT_GE(link->WhoAmI(who.data()), 0);
        link->SetCommandLog(0, log.c_str());
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string parsed = logged(0x401);
    EXPECT_NE(parsed.find("<FUNCT. CODE:>\t881D"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("<COMMAND:>\t42494E20"), std::string::npos) << parsed;
    const std::string plain = logged(0x001);
    EXPECT_EQ(plain.find("<FUNCT. CODE:>"), std::string::npos);
    EXPECT_NE(plain.find("42494E20"), std::string::npos);
    std::filesystem::remove(log);
}

namespace {

// The window that mirrors the command log sees each message dump as the file does: the sent
// message whole, a received one as its routing part and the rest.
std::vector<std::string> g_mirrored;
void CaptureWindowText(int32_t window, int32_t message, uintptr_t, uintptr_t text) {
    if (window == 5 && message == 1024) {
        // The message's text arrives as the window message's pointer word.
        g_mirrored.emplace_back(
            reinterpret_cast<const char*>(text)); // NOLINT(performance-no-int-to-ptr)
    }
}

TEST_F(MessageLinkTest, MessageDumpsAreMirroredToTheCommandWindow) {
    Open();
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("msglink_mirror_" + std::to_string(getpid()));
    ASSERT_GE(link->SetCommandLog(0x001, log.c_str()), 0);
    ASSERT_EQ(link->SetCommandWindow(5, 1024), 0);
    SetWindowMessageSender(CaptureWindowText);
    g_mirrored.clear();
    std::array<uint8_t, 8> who{};
    const int32_t result = link->WhoAmI(who.data());
    SetWindowMessageSender(nullptr);
    link->SetCommandLog(0, log.c_str());
    std::ifstream in(log);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(log);
    ASSERT_GE(result, 0);

    std::vector<std::string> dumps;
    for (const std::string& text : g_mirrored) {
        if (!text.empty()) {
            dumps.push_back(text);
        }
    }
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].size(), 34u * 2 + 2) << "the request, whole";
    EXPECT_EQ(dumps[0].substr(0, 8), "42494E20");
    EXPECT_EQ(dumps[0].substr(40, 4), "881D");
    EXPECT_EQ(dumps[1].size(), 20u * 2 + 2) << "the reply's routing part";
    EXPECT_EQ(dumps[2].substr(0, 4), "881D") << "then its header and data";
    for (const std::string& dump : dumps) {
        EXPECT_EQ(dump.substr(dump.size() - 2), "\r\n");
        EXPECT_NE(file.find(dump.substr(0, dump.size() - 2)), std::string::npos) << dump;
    }
}

} // namespace
