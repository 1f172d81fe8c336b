// Slot reservation on a multi-user link whose log-in ran the card discovery in reservation mode
// 1: that discovery entered every card of the chassis, those of free slots too, so reserving a
// free slot finds its card already entered.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

using namespace link_test;

namespace {

// Hub 0: a slot of another user, then two free cards of different families.
constexpr const char* kChassis = R"(controller  TBX-40CC
firmware    A0012650
flash       01000000
serial      00040650
mode-ff     00000003
opmode      1
hubs        4
slots       20
card 0 0 F Eta660     00000100
card 0 1 F Eta660     00000100
card 0 3 F Kappa-420A 00000100
owner 0 0 9
)";

constexpr int32_t kOtherUsersSlot = 0;
constexpr int32_t kFreeSlots[] = {1, 3};

class ReserveDiscoveredCardTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartChassis(kChassis));
        ASSERT_EQ(BKSocketLink("127.0.0.1", emulator->Port(), 1), 1);
        link = qvtbx::CurrentLink();
        ASSERT_EQ(link->Cards().CardCount(), 3); // discovery entered every card
    }
    qvtbx::LinkPort* link = nullptr;
};

TEST_F(ReserveDiscoveredCardTest, AFreeSlotIsReservedAndKeepsItsCard) {
    for (const int32_t slot : kFreeSlots) {
        SCOPED_TRACE(slot);
        const qvtbx::CardDriver* before = link->Cards().FindCard(0, slot);
        ASSERT_EQ(HTSlotOwnership(0, slot), 2);
        EXPECT_EQ(HTSlotReserve(0, slot), 0);
        EXPECT_EQ(HTSlotOwnership(0, slot), 1);
        EXPECT_EQ(link->Cards().FindCard(0, slot), before);
        EXPECT_EQ(link->PortSet()->Contains(0, slot, 0), 1);
    }
    EXPECT_EQ(link->Cards().CardCount(), 3);
}

TEST_F(ReserveDiscoveredCardTest, AReleasedSlotIsReservedAgainWithAFreshCard) {
    ASSERT_EQ(HTSlotReserve(0, 1), 0);
    ASSERT_EQ(HTSlotRelease(0, 1), 0);
    EXPECT_EQ(link->Cards().FindCard(0, 1), nullptr);
    EXPECT_EQ(HTSlotReserve(0, 1), 0);
    EXPECT_NE(link->Cards().FindCard(0, 1), nullptr);
    EXPECT_EQ(link->PortSet()->Contains(0, 1, 0), 1);
}

TEST_F(ReserveDiscoveredCardTest, AFailedReservationLeavesTheDiscoveredCardInPlace) {
    EXPECT_EQ(HTSlotReserve(0, kOtherUsersSlot), -17);
    EXPECT_NE(link->Cards().FindCard(0, kOtherUsersSlot), nullptr);
    // A controller that does not record the reservation: the card discovery entered stays.
    std::string free_map(80, 'E');
    free_map[1] = 'U';
    emulator->SetReply("YOU", free_map + "\r\n>>");
    EXPECT_EQ(HTSlotReserve(0, 1), -17);
    EXPECT_NE(link->Cards().FindCard(0, 1), nullptr);
    EXPECT_EQ(link->PortSet()->Contains(0, 1, 0), 1);
}

} // namespace
