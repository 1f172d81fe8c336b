// Reserving and releasing the slots of listed ports: which ports lead to a call, how often, and
// the state each port reads back, first against a recording library, then against an emulated
// multi-user chassis whose slots another user also holds.
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox_list.h"
#include "connkit/utility.h"
#include "emulator_fixture.h"

#include "chassis_state.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

constexpr int32_t kOtherUser = 0, kThisUser = 1, kFree = 2, kNoReservation = 3;

struct Call {
    char what; // 'r' reserve, 'f' free (release)
    int32_t hub, slot;
    friend bool operator==(const Call&, const Call&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Call& c) {
        return os << c.what << c.hub << "/" << c.slot;
    }
};

// A library that records reservations and answers every ownership question with one state.
std::vector<Call> calls;
int32_t ownershipAnswer = kThisUser;

class RecordedReservationTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        qv().HTSlotReserve = [](int32_t hub, int32_t slot) {
            calls.push_back({'r', hub, slot});
            return 0;
        };
        qv().HTSlotRelease = [](int32_t hub, int32_t slot) {
            calls.push_back({'f', hub, slot});
            return 0;
        };
        qv().HTSlotOwnership = [](int32_t, int32_t) { return ownershipAnswer; };
    }
    struct Listed {
        int hub, slot, port;
        bool selected;
        int32_t state;
    };
    com::Ref<IPortList> listOf(const std::vector<Listed>& ports) {
        const com::Ref<IPortList> list = com::makeObject<PortList>();
        for (const Listed& l : ports) {
            const com::Ref<Port> p = com::makeObject<Port>();
            p->putHubNum(uint8_t(l.hub));
            p->putSlotNum(uint8_t(l.slot));
            p->putPortNum(uint8_t(l.port));
            p->putSelected(l.selected);
            p->putIsPortReserved(l.state);
            list->Add(p);
        }
        return list;
    }

    connkit_test::LibraryOverride library_;
    connkit_test::RecordedPrompts prompts;
    com::Ref<Utility> utility = com::makeObject<Utility>();
};

TEST_F(RecordedReservationTest, ReleasingSkipsSlotsWithASelectedPortAndPortsWithoutReservation) {
    // Slot 2 carries a selected port; slot 5 has two unselected ports; slot 4 has no
    // reservation; slot 3 is another user's and is asked all the same.
    const std::vector<Listed> ports = {
        {0, 2, 0, true, kThisUser},       {0, 2, 1, false, kThisUser}, {0, 3, 0, false, kOtherUser},
        {0, 4, 0, false, kNoReservation}, {4, 5, 0, false, kFree},     {4, 5, 1, false, -17},
    };
    const std::vector<Call> released = {{'f', 0, 3}, {'f', 4, 5}, {'f', 4, 5}};
    const com::Ref<IPortList> list = listOf(ports);
    EXPECT_EQ(utility->ReleaseUnselectedPorts(*list), 3);
    EXPECT_EQ(calls, released);
    EXPECT_EQ(list->Item(2)->getIsPortReserved(), kThisUser); // untouched
    EXPECT_EQ(list->Item(5)->getIsPortReserved(), ownershipAnswer);

    calls.clear();
    utility->ReleasePorts(*listOf(ports)); // leaves the slot with a selected port reserved too
    EXPECT_EQ(calls, released);
}

TEST_F(RecordedReservationTest, NothingToReleaseCountsNothing) {
    EXPECT_EQ(utility->ReleaseUnselectedPorts(*listOf({})), 0);
    EXPECT_EQ(utility->ReleaseUnselectedPorts(
                  *listOf({{0, 1, 0, true, kThisUser}, {0, 2, 0, true, kFree}})),
              0);
    utility->ReservePorts(*listOf({}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(RecordedReservationTest, EachFreePortReservesItsSlotAndShowsTheStateItReadsBack) {
    ownershipAnswer = kThisUser;
    const com::Ref<IPortList> list = listOf({{0, 1, 0, false, kFree},
                                             {0, 1, 1, false, kFree},
                                             {0, 2, 0, false, kOtherUser},
                                             {0, 3, 0, false, kThisUser},
                                             {0, 4, 0, false, kNoReservation}});
    utility->ReservePorts(*list);
    EXPECT_EQ(calls, (std::vector<Call>{{'r', 0, 1}, {'r', 0, 1}}));
    ASSERT_EQ(prompts.asked().size(), 2U);
    EXPECT_EQ(prompts.asked()[0].text, "1");
    EXPECT_EQ(prompts.asked()[0].caption, "connkit2");
    EXPECT_EQ(list->Item(2)->getIsPortReserved(), kThisUser);
}

class EmulatedReservationTest : public connkit_test::EmulatorTest {
protected:
    void discover(chassis_sim::ChassisEmulator& chassis) {
        list->Add(Connection(chassis, "Lab"));
        ASSERT_TRUE(list->ConnectAllEx(0)) << list->getFailedString();
        ports->RealizePorts(list);
        ASSERT_EQ(ports->getCount(), 7);
    }

    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    com::Ref<IPortList> ports = com::makeObject<PortList>();
    com::Ref<Utility> utility = com::makeObject<Utility>();
};

TEST_F(EmulatedReservationTest, ReservingOnePortReadsItsCardAgain) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    discover(chassis);
    const com::Ref<IPort> atm = ports->Item(6); // hub 1, slot 0: free, capability bit 0 set
    ASSERT_EQ(atm->getIsPortReserved(), kFree);
    utility->ReserveAPort(ports, 1, 0, 1); // no such port: nothing happens
    EXPECT_EQ(atm->getIsPortReserved(), kFree);
    utility->ReserveAPort(ports, 1, 0, 0);
    EXPECT_EQ(atm->getIsPortReserved(), kThisUser);
    EXPECT_EQ(atm->getCardProperty() & 1, 1);
    EXPECT_EQ(atm->getCardModel(), CardModelText(1, 0, 0));

    const com::Ref<IPort> held = ports->Item(1); // another user's slot
    utility->ReserveAPort(ports, 0, 0, 0);
    EXPECT_EQ(held->getIsPortReserved(), kOtherUser);
    EXPECT_EQ(chassis.State().Owner(0, 0), 9);
}

TEST_F(EmulatedReservationTest, ReleasingTheUnselectedPortsFreesTheChassisSlots) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    discover(chassis);
    ports->Item(7)->putSelected(true); // hub 1, slot 1 stays this user's
    // Every unselected port counts, the other user's too, although that release is refused.
    EXPECT_EQ(utility->ReleaseUnselectedPorts(*ports), 6);
    EXPECT_EQ(ports->Item(1)->getIsPortReserved(), kOtherUser);
    EXPECT_EQ(ports->Item(3)->getIsPortReserved(), kFree);
    EXPECT_EQ(chassis.State().Owner(0, 2), chassis_sim::ChassisState::kNobody);
    EXPECT_EQ(chassis.State().Owner(1, 1), 1);
}

} // namespace
