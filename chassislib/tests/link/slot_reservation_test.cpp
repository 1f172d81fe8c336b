// Slot reservation on a multi-user controller: two links to one chassis are two users; the
// owner codes each sees, a reservation the controller does not record, releases that take the
// ports out of the port set, and the command log of a multi-user discovery against a golden
// file.
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "test_paths.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace link_test;

namespace {

// Firmware 650 and a nonzero OPMODE: the controller reserves slots per user.
chassis_sim::ChassisConfig MultiUserChassis() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.firmware = "A0050650";
    config.opmode = 1;
    return config;
}

class SlotReservationTest : public EmulatorTest {
protected:
    void SetUp() override { StartEmulator(MultiUserChassis()); }
    int32_t LinkWithoutReservation() { return QVSocketLinkRsvNone("127.0.0.1", emulator->Port()); }
};

TEST_F(SlotReservationTest, TwoLinksSeeEachOthersReservations) {
    ASSERT_EQ(LinkWithoutReservation(), 1);
    ASSERT_EQ(LinkWithoutReservation(), 2);
    qvtbx::LinkPort* first = qvtbx::Row(0).link.get();
    EXPECT_EQ(first->GetMultiUserCapability(), 1);
    EXPECT_EQ(first->Cards().CardCount(), 0); // cards come with reservations only
    // The port information table knows every occupied slot all the same.
    int32_t model = 0;
    EXPECT_EQ(first->Cards().PortInfo().GetCardModel(&model, 0, 3, 0), 1);
    EXPECT_EQ(model, 1);

    EXPECT_EQ(HTSlotOwnership(0, 1), 2);
    EXPECT_EQ(HTSlotReserve(0, 1), 0);
    EXPECT_EQ(HTSlotOwnership(0, 1), 1);
    EXPECT_EQ(HTSlotOwnership(4, 1), 0); // the second link's view of the same slot
    EXPECT_EQ(HTSlotReserve(4, 1), -17);
    EXPECT_EQ(HTSlotOwnership(0, 7), -17); // no card there
    ASSERT_NE(first->Cards().FindCard(0, 1), nullptr);
    EXPECT_EQ(first->PortSet()->Contains(0, 1, 0), 1);
    EXPECT_EQ(HTSlotReserve(0, 1), 0); // already ours

    // The second link may not release it; the first one can, and then the second reserves it.
    EXPECT_EQ(HTSlotRelease(4, 1), -17);
    EXPECT_EQ(HTSlotRelease(0, 1), 0);
    EXPECT_EQ(first->Cards().FindCard(0, 1), nullptr);
    EXPECT_EQ(HTSlotOwnership(4, 1), 2);
    EXPECT_EQ(HTSlotReserve(4, 1), 0);
    EXPECT_EQ(HTSlotOwnership(0, 1), 0);
}

TEST_F(SlotReservationTest, ReleasedPortsLeaveThePortSetEvenOutsideTheGroup) {
    ASSERT_EQ(LinkWithoutReservation(), 1);
    ASSERT_EQ(HTSlotReserve(0, 0), 0);
    ASSERT_EQ(HTSlotReserve(0, 1), 0);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(HGAddtoGroup(0, 0, 0), 0);
    EXPECT_EQ(HTSlotRelease(0, 0), 0); // a group member
    EXPECT_EQ(HTSlotRelease(0, 1), 0); // not a group member
    EXPECT_EQ(link->PortSet()->Contains(0, 0, 0), 0);
    EXPECT_EQ(link->PortSet()->Contains(0, 1, 0), 0);
    EXPECT_EQ(HGGetGroupCount(), 0);
    EXPECT_EQ(link->IsGroupCommitted(), 0);
}

TEST_F(SlotReservationTest, AReservationTheControllerDoesNotRecordFails) {
    ASSERT_EQ(LinkWithoutReservation(), 1);
    // The owner map keeps saying the slot is free, whatever the reservation answered.
    std::string free_map(80, 'E');
    free_map[2] = 'U';
    emulator->SetReply("YOU", free_map + "\r\n>>");
    EXPECT_EQ(HTSlotReserve(0, 2), -17);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->Cards().FindCard(0, 2), nullptr);
    EXPECT_EQ(link->PortSet()->Contains(0, 2, 0), 0);
}

TEST_F(SlotReservationTest, ReleaseNeedsAMultiUserController) {
    StartEmulator(chassis_sim::DefaultChassis());
    ASSERT_EQ(Link(), 1);
    EXPECT_EQ(HTSlotReserve(0, 0), 0);   // every slot is usable
    EXPECT_EQ(HTSlotOwnership(0, 0), 1); // a listed card counts as ours
    EXPECT_EQ(HTSlotOwnership(0, 9), -17);
    EXPECT_EQ(HTSlotRelease(0, 0), -41);
}

// The log-in of a multi-user link: OPMODE, every hub's LED words, the owner map and one card
// query per occupied slot; then one reservation.
TEST_F(SlotReservationTest, MultiUserDiscoveryMatchesTheGoldenLog) {
    const std::string directory = ::testing::TempDir() + "reservation_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + directory + "'").c_str()), 0);
    const std::string log = directory + "/QVCMDS.LOG";
    {
        std::ofstream settings(directory + "/BKPrgLib.INI", std::ios::binary);
        settings << "[IO Logging]\r\nType=3\r\nFilename=" << log << "\r\n";
    }
    setenv("TBX_SYSTEM_DIR", directory.c_str(), 1);
    ASSERT_EQ(LinkWithoutReservation(), 1);
    EXPECT_EQ(HTSlotReserve(0, 2), 0);
    EXPECT_EQ(QVUnLink(), 0);
    unsetenv("TBX_SYSTEM_DIR");
    const std::string written = ReadWholeFile(log);
    std::system(("rm -rf '" + directory + "'").c_str());
    const std::string golden = ReadWholeFile(std::string(TBX_TEST_DATA_DIR) + "/multi_user.log");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

} // namespace
