// A stream definition sent as a command (no record size) to processor cards, on one port and to
// a port group: the body of the definition message must get the room of the link's send buffer,
// not only the padding of an empty request.
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qvtbx;

// Slot 2 and slot 4 hold processor cards of two models, four ports each.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 200F 4 00000000 00000100 0394396E Delta-400A
tbx50-card 4 2026 4 00000000 00020100 0394396E Delta-230A
)";

constexpr uint16_t kDefineOneStream = 0x1021;
constexpr int32_t kPaddedEmptyRequest = 79;

class GroupStreamDefineTest : public tbx50_test::CardMessageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis));
        record.ucActive = 1;
        record.uiFrameLength = 64;
        Received();
    }
    void AddMember(int32_t slot, int32_t port) {
        ASSERT_GE(link->CurrentGroup()->Add(0, slot, port, CT_FASTX), 0);
        link->MarkGroupChanged();
    }

    StreamIP record{};
};

TEST_F(GroupStreamDefineTest, ADefinitionCommandReachesOnePort) {
    ASSERT_GE(link->SetCommand(L3_DEFINE_IP_STREAM, 1, 0, 0, &record, 0, 2, 1), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].slot, 2);
    EXPECT_EQ(sent[0].code, kDefineOneStream);
    EXPECT_GT(static_cast<int32_t>(sent[0].body.size()), kPaddedEmptyRequest)
        << "the definition's body is larger than an empty request's padding";
}

TEST_F(GroupStreamDefineTest, ADefinitionCommandReachesEveryGroupMember) {
    for (const auto& [slot, port] : {std::pair{2, 0}, std::pair{2, 3}, std::pair{4, 1}}) {
        ASSERT_NO_FATAL_FAILURE(AddMember(slot, port));
    }
    ASSERT_GE(link->GroupSetCommand(L3_DEFINE_IP_STREAM, 1, 0, 0, &record), 0);
    EXPECT_EQ(link->IsGroupCall(), 0);
    const std::vector<uint8_t> request = emulator->Tbx50().Requests().back();
    ASSERT_EQ(request[10], 2) << "one destination per slot with members";
    EXPECT_EQ(ReadU16BE(request.data(), 12), 2);
    EXPECT_EQ(ReadU16BE(request.data(), 14), 0x0009);
    EXPECT_EQ(ReadU16BE(request.data(), 16), 4);
    EXPECT_EQ(ReadU16BE(request.data(), 18), 0x0002);
    EXPECT_EQ(ReadU16BE(request.data(), 16 + 4 * 2), kDefineOneStream);
    const int32_t head = 30 + 4 * request[10];
    EXPECT_GT(static_cast<int32_t>(request.size()) - head, kPaddedEmptyRequest);
}

TEST_F(GroupStreamDefineTest, AnEmptyGroupSendsNothing) {
    EXPECT_EQ(link->GroupSetCommand(L3_DEFINE_IP_STREAM, 1, 0, 0, &record), -17);
    EXPECT_TRUE(Received().empty());
}

} // namespace
