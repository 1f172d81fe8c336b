// The connect option against a controller that shares its slots between users: an option above 0
// opens the link with slot reservation, so the free cards become this user's; 0 and below leave
// them free.
#include "connkit/tarnbox_list.h"
#include "emulator_fixture.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

// A TBX-50 controller with two free cards.
constexpr char kFreeCards[] = "controller  TBX-50CC\n"
                              "firmware    A0050640\n"
                              "flash       01000000\n"
                              "serial      00050002\n"
                              "tbx50-card 0 200C 1 00000000 00000000 00000000 Delta-310A 0000\n"
                              "tbx50-card 1 200C 1 00000000 00000000 00000000 Delta-310A 0000\n";

constexpr int32_t kThisUser = 1, kFree = 2;

class ConnectOptionTest : public connkit_test::EmulatorTest,
                          public ::testing::WithParamInterface<std::pair<int16_t, int32_t>> {};

TEST_P(ConnectOptionTest, ChoosesWhetherTheFreeSlotsAreReserved) {
    const auto [option, state] = GetParam();
    const auto& emulator = Start(kFreeCards);
    const auto box = Connection(emulator, "lab");
    box->TBXOpenEx(option);
    ASSERT_TRUE(box->getIsOpen());
    EXPECT_EQ(HTSlotOwnership(0, 0), state) << option;
    EXPECT_EQ(HTSlotOwnership(0, 1), state) << option;
}

INSTANTIATE_TEST_SUITE_P(Options, ConnectOptionTest,
                         ::testing::Values(std::pair<int16_t, int32_t>{0, kFree},
                                           std::pair<int16_t, int32_t>{-1, kFree},
                                           std::pair<int16_t, int32_t>{1, kThisUser},
                                           std::pair<int16_t, int32_t>{2, kThisUser}));

TEST_F(ConnectOptionTest, OpeningWithoutAnOptionReservesTheFreeSlots) {
    const auto& emulator = Start(kFreeCards);
    const auto box = Connection(emulator, "lab");
    box->TBXOpen();
    ASSERT_TRUE(box->getIsOpen());
    EXPECT_EQ(HTSlotOwnership(0, 0), kThisUser);
}

} // namespace
