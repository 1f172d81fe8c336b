// Reserving and releasing card slots from the Cards grid against the emulated multi-user
// chassis: the load's Multiuser cells, a tick over a whole card, the Reserve, Release and Refresh
// commands and their warnings.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "cards/chassis_slots.h"
#include "chassis_emulator.h"
#include "port_grid_fixture.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace wickmere_test {
namespace {

using namespace wickmere;
using namespace wickmere::cards;
using G = CPortGrid;

constexpr int32_t kOtherUsersSlot = 0;
constexpr int32_t kFreeSlot = 1;
constexpr int32_t kOwnSlot = 2;
constexpr int32_t kOtherUser = 9;

class SlotReservation : public PortGridTest {
protected:
    void SetUp() override {
        PortGridTest::SetUp();
        std::ifstream in(MULTIUSER_CHASSIS);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(text.str(), error);
        ASSERT_TRUE(config) << error;
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator_->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLinkRsvNone("127.0.0.1", emulator_->Port()), 1);
        // Slot by slot: the other user's card, the free four-port card and our own card.
        for (int32_t slot : {kOtherUsersSlot, kFreeSlot, kOwnSlot}) {
            for (int32_t p = 0; p < 4; ++p) {
                Port(40, slot, p);
            }
        }
        Grid().SetSlotAccess(&slots_);
        grid_->LoadPortInfo();
    }
    void TearDown() override {
        QVUnLinkAll();
        emulator_.reset();
        PortGridTest::TearDown();
    }
    static int32_t Row(int32_t slot, int32_t port) { return slot * 4 + port + 1; }
    std::string Label(int32_t r) const { return grid_->style(r, kColMultiuser).label.value_or(""); }
    void Tick(int32_t r, const char* value) {
        ASSERT_TRUE(grid_->setCurrentCell(r, kColMultiuser));
        ASSERT_TRUE(grid_->startEdit());
        grid_->editorTyped(value);
        grid_->clickCell(r, kColMultiuser);
    }

    ChassisSlotAccess slots_;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
};

TEST_F(SlotReservation, LoadShowsEachSlotsOwner) {
    struct Case {
        int32_t slot;
        const char* label;
        const char* value;
        bool enabled;
    };
    for (const Case& c :
         {Case{kOtherUsersSlot, "In Use", "0", false}, Case{kFreeSlot, "Reserve", "0", true},
          Case{kOwnSlot, "Reserve", "1", true}}) {
        for (int32_t p = 0; p < 4; ++p) {
            const int32_t r = Row(c.slot, p);
            EXPECT_EQ(Label(r), c.label) << r;
            EXPECT_EQ(Cell(r, kColMultiuser), c.value) << r;
            EXPECT_EQ(Enabled(r, kColMultiuser), c.enabled) << r;
        }
    }
}

TEST_F(SlotReservation, TickingACardTicksAllItsRows) {
    grid_->clickCell(Row(kFreeSlot, 2), kColMultiuser);
    for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(Cell(Row(kFreeSlot, p), kColMultiuser), "1") << p;
    }
    EXPECT_EQ(HTSlotOwnership(0, kFreeSlot), 1);
    EXPECT_TRUE(host_.boxes.empty());
    // Unticking releases it for every row again.
    grid_->clickCell(Row(kFreeSlot, 0), kColMultiuser);
    EXPECT_EQ(HTSlotOwnership(0, kFreeSlot), 2);
    EXPECT_EQ(Cell(Row(kFreeSlot, 3), kColMultiuser), "0");
    EXPECT_TRUE(host_.modifiedCalls.empty());
}

TEST_F(SlotReservation, TickingAnotherUsersCardFails) {
    // A card another user took after the load.
    ASSERT_TRUE(emulator_->State().Reserve(0, kFreeSlot, kOtherUser));
    grid_->clickCell(Row(kFreeSlot, 0), kColMultiuser);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Card reservation failed.\nCard maybe in "
                                                 "use by another application."}));
    EXPECT_EQ(host_.boxes[0].second, G::kWarning);
    for (int32_t p = 0; p < 4; ++p) {
        const int32_t r = Row(kFreeSlot, p);
        EXPECT_EQ(Label(r), "In Use");
        EXPECT_EQ(Cell(r, kColMultiuser), "0");
        EXPECT_FALSE(Enabled(r, kColMultiuser));
    }
}

TEST_F(SlotReservation, ReserveWarnsOnceRefreshShowsSlotsTakenMeanwhile) {
    // A held card (ours, then taken by another user behind our back) and a free card.
    ASSERT_TRUE(emulator_->State().Release(0, kOwnSlot, 1));
    ASSERT_TRUE(emulator_->State().Reserve(0, kOwnSlot, kOtherUser));
    grid_->select({Row(kFreeSlot, 0), kColMultiuser, Row(kOwnSlot, 0), kColMultiuser});
    grid_->OnCommand(G::kCmdReserve);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Warning: Failed to reserve one or more selected cards!"}));
    EXPECT_EQ(Cell(Row(kFreeSlot, 0), kColMultiuser), "1");
    EXPECT_EQ(Cell(Row(kOwnSlot, 0), kColMultiuser), "0");
    grid_->OnCommand(G::kCmdRefresh);
    EXPECT_EQ(Label(Row(kOwnSlot, 0)), "In Use");
    EXPECT_FALSE(Enabled(Row(kOwnSlot, 0), kColMultiuser));
    EXPECT_EQ(Label(Row(kFreeSlot, 0)), "Reserve"); // ours now: left as it was
    // Release visits enabled cells only.
    grid_->OnCommand(G::kCmdRelease);
    EXPECT_EQ(Cell(Row(kFreeSlot, 0), kColMultiuser), "0");
    EXPECT_EQ(HTSlotOwnership(0, kFreeSlot), 2);
}

TEST_F(SlotReservation, AFailedReleaseWarnsAndShowsTheChassisAnswer) {
    grid_->select({Row(kOwnSlot, 0), kColMultiuser, Row(kOwnSlot, 1), kColMultiuser});
    // The controller hangs up on the release: a link failure.
    emulator_->SetReply("CARD 0 2 0 1", chassis_sim::ChassisEmulator::kHangUp);
    grid_->OnCommand(G::kCmdRelease);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Warning: Failed to release one or more selected cards!"}));
    // The link is gone: the cell follows the chassis's answer, not "0".
    EXPECT_EQ(Label(Row(kOwnSlot, 0)), "Offline");
    EXPECT_EQ(Cell(Row(kOwnSlot, 0), kColMultiuser), "1");
}

TEST_F(SlotReservation, AFailedUntickWarnsAndRefreshesTheCard) {
    emulator_->SetReply("CARD 0 2 0 1", chassis_sim::ChassisEmulator::kHangUp);
    grid_->clickCell(Row(kOwnSlot, 1), kColMultiuser);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Warning: Failed to release one or more selected cards!"}));
    for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(Label(Row(kOwnSlot, p)), "Offline") << p;
        EXPECT_EQ(Cell(Row(kOwnSlot, p), kColMultiuser), "1") << p;
    }
}

} // namespace
} // namespace wickmere_test
