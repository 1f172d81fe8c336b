// Emptying a connected list against emulated chassis: nothing goes while a member holds its link,
// and disconnecting closes every member's own link and keeps the members.
#include "connkit/tarnbox_list.h"
#include "emulator_fixture.h"

#include "api/qvtbxw32.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

class DisconnectTest : public connkit_test::EmulatorTest {};

TEST_F(DisconnectTest, RemoveAllRefusesWhileConnectedAndEmptiesTheListAfterDisconnecting) {
    auto& first = Start(ChassisFile("tbx30.chassis"));
    auto& second = Start(ChassisFile("tbx40-640.chassis"));
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    list->Add(Connection(first, "first"));
    list->Add(Connection(second, "second"));
    ASSERT_TRUE(list->ConnectAllEx(0)) << list->getFailedString();
    ASSERT_EQ(QVGetTotalLinks(), 2);

    EXPECT_FALSE(list->RemoveAll());
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(QVGetTotalLinks(), 2);

    EXPECT_TRUE(list->DisconnectAll());
    EXPECT_EQ(QVGetTotalLinks(), 0);
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_FALSE(list->Item(1)->getIsOpen());
    EXPECT_FALSE(list->Item(2)->getIsOpen());

    EXPECT_TRUE(list->RemoveAll());
    EXPECT_EQ(list->getCount(), 0);
}

} // namespace
