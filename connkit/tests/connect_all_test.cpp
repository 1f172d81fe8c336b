// Connecting a list against emulated chassis: failures removed and reported, controllers
// identified on their own links, the controller ids handed out by position, and the wait window
// and the caller's window around it.
#include "connkit/form_connecting.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"
#include "emulator_fixture.h"

#include "api/qvtbxw32.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

class ConnectAllTest : public connkit_test::EmulatorTest {
protected:
    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    connkit_test::LibraryOverride library;
};

TEST_F(ConnectAllTest, AConnectionThatCannotOpenIsRemovedAndReported) {
    // Message-protocol controllers take the controller id; the others answer without it.
    auto& a = Start(ChassisFile("tbx50.chassis"));
    auto& c = Start(ChassisFile("tbx20.chassis"));
    const auto first = Connection(a, "first");
    const auto second = DeadConnection("second");
    const auto third = Connection(c, "third");
    list->Add(first);
    list->Add(second);
    list->Add(third);
    EXPECT_TRUE(list->ConnectAllEx(0));
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ(list->Item(1).get(), static_cast<ITarnbox*>(first.get()));
    EXPECT_EQ(list->Item(2).get(), static_cast<ITarnbox*>(third.get()));
    EXPECT_EQ(list->getFailedString(),
              "Tarnbox connection failed at " + second->getConnectionString());
    EXPECT_EQ(a.Tbx50().ControllerId(), 0);
    EXPECT_EQ(c.Tbx50().ControllerId(), 2);
    EXPECT_FALSE(second->getIsOpen());
    EXPECT_EQ(QVGetTotalLinks(), 2);
    // Each controller was identified on its own link.
    EXPECT_EQ(first->getControllerType(), "TBX 50");
    EXPECT_EQ(first->getFirmwareVersion(), "6.40.050.0 - Active");
    EXPECT_EQ(first->getSerialNumber(), "00050001");
    EXPECT_EQ(third->getControllerIdentifier(), 6);
    EXPECT_EQ(third->getSerialNumber(), "00020001");
}

TEST_F(ConnectAllTest, WhenEveryConnectionFailsTheListEmptiesAndNamesThemAll) {
    const auto one = DeadConnection("one");
    const auto two = DeadConnection("two");
    list->Add(one);
    list->Add(two);
    EXPECT_FALSE(list->ConnectAll());
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->getFailedString(), "Tarnbox connection failed at " +
                                           one->getConnectionString() + two->getConnectionString());
}

struct MultiUserCase {
    const char* chassis;
    int16_t code;
    const char* type;
    bool multiUsers;
};

class ControllerIdentification : public connkit_test::EmulatorTest,
                                 public ::testing::WithParamInterface<MultiUserCase> {};

TEST_P(ControllerIdentification, GivesKindNameAndMultiUserSupport) {
    const MultiUserCase& c = GetParam();
    const auto& emulator = Start(ChassisFile(c.chassis));
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    const auto box = Connection(emulator, "lab");
    box->putIsMultiusersSupport(!c.multiUsers);
    list->Add(box);
    ASSERT_TRUE(list->ConnectAllEx(1)) << list->getFailedString();
    EXPECT_EQ(list->getFailedString(), "");
    EXPECT_EQ(box->getControllerIdentifier(), c.code);
    EXPECT_EQ(box->getControllerType(), c.type);
    EXPECT_EQ(box->getIsMultiusersSupport(), c.multiUsers);
}

INSTANTIATE_TEST_SUITE_P(Chassis, ControllerIdentification,
                         ::testing::Values(MultiUserCase{"tbx40-650.chassis", 3, "TBX 40", true},
                                           MultiUserCase{"tbx40-640.chassis", 3, "TBX 40", false},
                                           MultiUserCase{"tbx30.chassis", 2, "TBX 30", false},
                                           MultiUserCase{"tbx50.chassis", 4, "TBX 50", true},
                                           MultiUserCase{"tbx20.chassis", 6, "TBX 20", true}));

TEST_F(ConnectAllTest, FirmwareA0012650ShowsAsActiveRelease650) {
    const auto& emulator = Start(ChassisFile("tbx40-650.chassis"));
    const auto box = Connection(emulator, "lab");
    list->Add(box);
    ASSERT_TRUE(list->ConnectAllEx(0));
    EXPECT_EQ(box->getFirmwareVersion(), "6.50.012.0 - Active");
}

TEST_F(ConnectAllTest, AMemberOpenBeforeIsKeptAndIdentifiedOnItsOwnLink) {
    const auto& older = Start(ChassisFile("tbx30.chassis"));
    const auto& newer = Start(ChassisFile("tbx40-640.chassis"));
    const auto opened = Connection(older, "opened before");
    opened->TBXOpen();
    ASSERT_TRUE(opened->getIsOpen());
    const auto fresh = Connection(newer, "fresh");
    list->Add(fresh);
    list->Add(opened);
    ASSERT_TRUE(list->ConnectAllEx(0));
    EXPECT_EQ(QVGetTotalLinks(), 2); // not opened again
    EXPECT_EQ(list->getCount(), 2);
    // The current link after opening "fresh" is the newer chassis; the older one is asked.
    EXPECT_EQ(opened->getControllerType(), "TBX 30");
    EXPECT_EQ(fresh->getControllerType(), "TBX 40");
}

TEST_F(ConnectAllTest, TheOptionOnlyChoosesTheReservationFlag) {
    static std::vector<int32_t> flags;
    flags.clear();
    qv().BKSocketLink = [](const char*, int32_t, int32_t reservation) {
        flags.push_back(reservation);
        return -2;
    };
    const auto box = DeadConnection("x");
    for (const int16_t option : {int16_t{0}, int16_t{2}, int16_t{-1}, int16_t{1}}) {
        box->TBXOpenEx(option);
    }
    box->TBXOpen();
    EXPECT_EQ(flags, (std::vector<int32_t>{0, 1, 0, 1, 1}));
}

// The wait window over the caller's window, and the caller's window afterwards on every path.
class ConnectAllEx2Test : public ConnectAllTest {
protected:
    void SetUp() override {
        ConnectAllTest::SetUp();
        owners.windows[kCaller] = {{200, 100, 800, 500}, true, ""};
        componentUi().owners = &owners;
        componentUi().doEvents = [this] {
            seenWhileConnecting.push_back(
                {formConnecting().visible(), owners.windows[kCaller].enabled,
                 formConnecting().controls().text(IDC_CONNECTING_LABELTBX)});
        };
    }
    void TearDown() override {
        componentUi() = {};
        ConnectAllTest::TearDown();
    }
    struct Seen {
        bool waitShown;
        bool callerEnabled;
        std::string line;
    };
    static constexpr tbxui::WindowHandle kCaller = 7;
    tbxui::MemoryOwnerWindows owners;
    std::vector<Seen> seenWhileConnecting;
};

TEST_F(ConnectAllEx2Test, ShowsTheWaitWindowCentredAndGivesTheCallerBackItsWindow) {
    const auto& emulator = Start(ChassisFile("tbx30.chassis"));
    const auto box = Connection(emulator, "lab");
    list->Add(box);
    EXPECT_TRUE(list->ConnectAllEx2(1, kCaller));
    const tbxui::TwipsRect& at = formConnecting().placement();
    EXPECT_EQ(at.left, (800 * 15 - 200 * 15 - 4020) / 2 + 200 * 15);
    EXPECT_EQ(at.top, (500 * 15 - 100 * 15 - 780) / 2 + 100 * 15);
    ASSERT_EQ(seenWhileConnecting.size(), 2U);
    EXPECT_TRUE(seenWhileConnecting[1].waitShown);
    EXPECT_FALSE(seenWhileConnecting[1].callerEnabled);
    EXPECT_EQ(seenWhileConnecting[1].line, box->getConnectionString());
    EXPECT_FALSE(formConnecting().loaded());
    EXPECT_TRUE(owners.windows[kCaller].enabled);
    EXPECT_EQ(owners.active, kCaller);
}

TEST_F(ConnectAllEx2Test, AnErrorWhileConnectingStillRestoresTheCallersWindow) {
    // A member whose identification fails raises the error out of the connect.
    qv().QVGetController = []() -> int32_t { throw tbx::ck::Error(tbx::ck::Overflow, "Overflow"); };
    const auto& emulator = Start(ChassisFile("tbx30.chassis"));
    list->Add(Connection(emulator, "lab"));
    EXPECT_EQ(connkit_test::errorOf([&] { list->ConnectAllEx2(0, kCaller); }), tbx::ck::Overflow);
    EXPECT_FALSE(formConnecting().loaded());
    EXPECT_TRUE(owners.windows[kCaller].enabled);
    EXPECT_EQ(owners.active, kCaller);
}

} // namespace
