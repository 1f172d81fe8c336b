// Port groups and runs on the TBX-50 link against the emulator's controller: the group goes to
// the controller once per change, runs and the group behaviour are controller messages, and a
// structure set for the group is one message addressed to every member.
#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "base/byte_order.h"
#include "cards/message/message_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "link/port_group.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace qvtbx;

using Members = std::vector<std::pair<uint16_t, uint16_t>>;

class MessageLinkGroupsTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(tbx50_test::kWiredChassis));
        // The slots' cards as message cards (their own family drivers keep to the base).
        for (int32_t slot : {2, 5}) {
            ASSERT_EQ(link->Cards().RemoveCard(0, slot), 1);
            ASSERT_EQ(link->Cards().AddDriver(
                          std::make_unique<MessageCardDriver>(0, slot, link.get(), 23)),
                      1);
        }
    }

    void AddMember(int32_t slot, int32_t port) {
        ASSERT_GE(link->CurrentGroup()->Add(0, slot, port, CT_GIGABIT), 0);
        link->MarkGroupChanged();
    }
    // The codes of the requests since the last call.
    std::vector<uint16_t> Sent() {
        std::vector<uint16_t> codes;
        for (const auto& request : NewRequests()) {
            codes.push_back(ReadU16BE(request.data(), 16 + 4 * request[10]));
        }
        return codes;
    }
    std::vector<uint8_t> LastRequest() { return emulator->Tbx50().Requests().back(); }
};

TEST_F(MessageLinkGroupsTest, TheGroupGoesOnceAndRunsAsControllerMessages) {
    Sent();
    EXPECT_EQ(link->GroupRun(2), 0) << "an empty group runs nothing";
    EXPECT_TRUE(Sent().empty());

    AddMember(5, 1);
    AddMember(2, 0);
    AddMember(2, 1);
    ASSERT_EQ(link->GroupRun(2), 0);
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{0x860D, 0x8601, 0x8604}));
    EXPECT_EQ(emulator->Tbx50().GroupMembers(), (Members{{2, 0x0003}, {5, 0x0002}}));
    struct Case {
        int32_t action;
        int32_t result;
        std::vector<uint16_t> sent;
    };
    const Case cases[] = {{0, 0, {0x8605}}, {1, 0, {0x8606}}, {3, -5, {}}, {-1, -5, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(link->GroupRun(c.action), c.result) << c.action;
        EXPECT_EQ(Sent(), c.sent) << c.action;
    }

    // A changed group goes again before the next run; the behaviour messages send it too.
    AddMember(5, 0);
    ASSERT_EQ(link->SetGroupBehavior(1), 0);
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{0x860D, 0x8601, 0x8828}));
    const std::vector<uint8_t> behaviour = LastRequest();
    EXPECT_EQ(std::vector<uint8_t>(behaviour.begin() + 34, behaviour.end()),
              (std::vector<uint8_t>{0, 128}));
    EXPECT_EQ(emulator->Tbx50().GroupMembers(), (Members{{2, 0x0003}, {5, 0x0003}}));
    ASSERT_EQ(link->SetGroupBehavior(0), 0);
    EXPECT_EQ(link->SetGroupBehavior(2), -5);
    EXPECT_EQ(Sent(), std::vector<uint16_t>{0x882A});

    // Hub groups belong to the text link.
    EXPECT_EQ(link->GroupStart(0), -5);
    EXPECT_EQ(link->GroupStep(0), -5);
    EXPECT_EQ(link->GroupStop(0), -5);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MessageLinkGroupsTest, SynchronisedModeRunsTheArmedSlaves) {
    ASSERT_EQ(link->GetSyncCapability(), 3); // the controller answers MODE with MASTER
    ASSERT_EQ(link->SetSeparateHubCommandsMode(3), 0);
    Sent();
    EXPECT_EQ(link->GroupRun(2), 0); // even with an empty group
    EXPECT_EQ(link->GroupRun(0), 0);
    EXPECT_EQ(link->GroupRun(1), -5);
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{0x860D, 0x8607, 0x8608}));

    ASSERT_EQ(link->GroupRunFixedTime(30), 0);
    EXPECT_EQ(Sent(), std::vector<uint16_t>{0x860E});
    const std::vector<uint8_t> timer = LastRequest();
    EXPECT_EQ(ReadU32BE(timer.data(), 34), 30u);
}

TEST_F(MessageLinkGroupsTest, AGroupStructureIsOneMessageToEveryMember) {
    AddMember(2, 1);
    AddMember(5, 0);
    Layer3Address address{};
    std::memcpy(address.IP, "\x0A\x00\x00\x09", 4);
    address.iPingTime = 11;
    Sent();
    ASSERT_GE(link->GroupSetStructure(L3_TX_ADDRESS, 0, 0, 0, &address, sizeof address), 0);
    EXPECT_EQ(Sent(), std::vector<uint16_t>{0x0702});
    const std::vector<uint8_t> sent = LastRequest();
    EXPECT_EQ(sent[10], 2) << "two destinations";
    EXPECT_EQ(ReadU16BE(sent.data(), 12), 2);
    EXPECT_EQ(ReadU16BE(sent.data(), 14), 0x0002);
    EXPECT_EQ(ReadU16BE(sent.data(), 16), 5);
    EXPECT_EQ(ReadU16BE(sent.data(), 18), 0x0001);
    EXPECT_EQ(sent[16 + 4 * 2 + 3], 0x10) << "the group bit of PROPS";
    EXPECT_EQ(link->IsGroupCall(), 0);

    // Both members took it: each reads it back on its own.
    for (const auto& [slot, port] : {std::pair{2, 1}, std::pair{5, 0}}) {
        Layer3Address read{};
        ASSERT_EQ(link->Cards().FindCard(0, slot)->GetStructure(L3_TX_ADDRESS_INFO, 0, 0, 0, &read,
                                                                sizeof read, port),
                  44)
            << slot;
        EXPECT_EQ(std::memcmp(read.IP, address.IP, 4), 0) << slot;
        EXPECT_EQ(read.iPingTime, 11) << slot;
    }

    // A member whose card went away refuses the whole group.
    // The controller's error reply for the group comes back as a card error.
    emulator->Tbx50().SetErrorReply(0x0702, {19});
    EXPECT_EQ(link->GroupSetStructure(L3_TX_ADDRESS, 0, 0, 0, &address, sizeof address), -33);
    ASSERT_EQ(link->Errors().count, 1);
    EXPECT_EQ(link->Errors().entries[0].code, 19);
    EXPECT_STREQ(link->Errors().entries[0].text, "ERROR_BAD_CRC");
    emulator->Tbx50().ClearFaults();

    // A command goes the same way: through the member's card, which sends it under the message
    // code it gives the iType in a group call (0x071D for a stream definition, not 0x1002).
    Sent();
    ASSERT_GE(link->GroupSetCommand(BK_DEFINE_IP_STREAM, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Sent(), std::vector<uint16_t>{0x071D});
    EXPECT_EQ(LastRequest()[10], 2);
    EXPECT_EQ(link->IsGroupCall(), 0);

    ASSERT_EQ(link->Cards().RemoveCard(0, 5), 1);
    EXPECT_EQ(link->GroupSetStructure(L3_TX_ADDRESS, 0, 0, 0, &address, sizeof address), -17);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MessageLinkGroupsTest, APortRunsThroughItsCard) {
    Sent();
    EXPECT_EQ(link->Run(3, 0, 2, 0), -5);
    EXPECT_EQ(link->Run(2, 0, 9, 0), -17);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(link->Run(2, 0, 2, 1), 0);
    const std::vector<uint16_t> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> run = LastRequest();
    EXPECT_EQ(run[4], 1) << "to a card";
    EXPECT_EQ(ReadU16BE(run.data(), 12), 2);
    EXPECT_EQ(ReadU16BE(run.data(), 14), 0x0002);
    EXPECT_TRUE(emulator->Traffic().IsRunning(chassis_sim::PortAddress{0, 2, 1}));
    ASSERT_EQ(link->Run(0, 0, 2, 1), 0);
    EXPECT_FALSE(emulator->Traffic().IsRunning(chassis_sim::PortAddress{0, 2, 1}));
}

// Through the exports: callers add ports by their own numbers, the controller gets the native
// ones.
using MessageLinkGroupExports = tbx50_test::EmulatorTest;

TEST_F(MessageLinkGroupExports, TheControllerGetsTheNativePortsOfTheGroup) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(tbx50_test::kWiredChassis));
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    EXPECT_EQ(HGAddtoGroup(0, 1, 0), 0); // slot 2 port 1
    EXPECT_EQ(HGAddtoGroup(0, 2, 0), 0); // slot 5 port 0
    EXPECT_EQ(HGStart(), 0);
    EXPECT_EQ(emulator->Tbx50().GroupMembers(), (Members{{2, 0x0002}, {5, 0x0001}}));
    const auto requests = emulator->Tbx50().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(ReadU16BE(requests.back().data(), 20), 0x8604);
}

} // namespace
