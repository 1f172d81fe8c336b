// The link watchdog and the card reservation time-out against emulated chassis on the fake
// clock.
#include "mainwin/main_window_fixture.h"

#include "tbx/settings/profile.h"

namespace benchgui {
namespace {

using testing::MainWindowTest;
namespace profile = tbx::settings::profile;

constexpr int64_t kWatchdogMs = 30000;
constexpr int64_t kSecondMs = 1000;

class LinkWatchdogTest : public MainWindowTest {
protected:
    // Two chassis, on 127.0.0.1 and 127.0.0.12, connected at start-up.
    FrmMain1& TwoChassis() {
        auto& near = StartEmulator("rate-tests.chassis");
        auto& far = StartEmulator("rate-tests.chassis", "127.0.0.12");
        StoreConnections({ConnectionTo(near, "Near"), ConnectionTo(far, "Far", "127.0.0.12")});
        FrmMain1& w = Window();
        EXPECT_TRUE(w.Startup());
        EXPECT_EQ(data.Connected, kTrue);
        EXPECT_TRUE(clock.isActive(kTimer1));
        return w;
    }
    void ExpectLossNamed(size_t stopped, const std::string& host) {
        TwoChassis();
        clock.advance(kWatchdogMs); // both answer
        EXPECT_TRUE(prompts.asked.empty());
        emulators[stopped]->Stop();
        prompts.answer(tbxui::IDOK);
        clock.advance(kWatchdogMs);
        EXPECT_EQ(asked(), std::vector<std::string>{"Communication with Tarnbox (IP: " + host +
                                                    ") lost. Investigate and take corrective "
                                                    "action."});
        EXPECT_EQ(prompts.asked.at(0).type, tbxui::MB_OK | tbxui::MB_ICONINFORMATION);
        EXPECT_EQ(data.Connected, kFalse);
        EXPECT_FALSE(clock.isActive(kTimer1));
        clock.advance(kWatchdogMs);
        EXPECT_EQ(prompts.asked.size(), 1u);
    }
    std::vector<std::string> asked() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts.asked) {
            texts.push_back(p.text);
        }
        return texts;
    }
};

TEST_F(LinkWatchdogTest, TheSecondChassisLostIsNamedOnceAndTheProgramDisconnects) {
    ExpectLossNamed(1, "127.0.0.12");
}

// 127.0.0.1 is the beginning of 127.0.0.12: the check still asks its own chassis.
TEST_F(LinkWatchdogTest, TheFirstChassisLostIsNamedByItsFullAddress) {
    ExpectLossNamed(0, "127.0.0.1");
}

TEST_F(LinkWatchdogTest, NothingIsCheckedWhileATestRuns) {
    TwoChassis();
    emulators[1]->Stop();
    data.TestRunning = kTrue;
    clock.advance(3 * kWatchdogMs);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(data.Connected, kTrue);
}

// A multi-user chassis, whose slots this program reserves.
TEST_F(LinkWatchdogTest, TheTimeOutReleasesTheUnselectedCardsAtItsLastSecond) {
    auto& e = StartEmulator("tbx40-650.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 2"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    w.Connect();
    ASSERT_TRUE(clock.isActive(kTimerReservation));
    const auto ports = w.chassisPorts();
    const auto reserved = [&] {
        int32_t n = 0;
        for (int32_t i = 1; i <= ports->getCount(); ++i) {
            n += ports->Item(tbx::ck::Variant(i))->getIsPortReserved() == 1 ? 1 : 0;
        }
        return n;
    };
    const int32_t before = reserved();
    ASSERT_GT(before, 0);
    clock.advance(599 * kSecondMs);
    EXPECT_EQ(data.ReservationTicks, 599);
    EXPECT_EQ(reserved(), before);
    EXPECT_FALSE(w.releaseNotice().visible());
    clock.advance(kSecondMs);
    EXPECT_EQ(data.ReservationTicks, 0);
    EXPECT_EQ(data.ReservationExpired, kFalse);
    EXPECT_FALSE(clock.isActive(kTimerReservation));
    EXPECT_LT(reserved(), before);
    EXPECT_TRUE(w.releaseNotice().visible());
    // The ports still reserved are the ones a selection holds.
    for (int32_t i = 1; i <= ports->getCount(); ++i) {
        const auto p = ports->Item(tbx::ck::Variant(i));
        EXPECT_EQ(p->getIsPortReserved() == 1, p->getSelected()) << i;
    }
}

// Every card in use: nothing is released and no notice is shown, yet the count starts again.
TEST_F(LinkWatchdogTest, NoNoticeWhenNoReservationChanges) {
    auto& e = StartEmulator("tbx40-650.chassis");
    StoreConnections({ConnectionTo(e, "Multi-user")});
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 2"));
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationTimeout", " 1"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    w.Connect();
    const auto ports = w.chassisPorts();
    for (int32_t i = 1; i <= ports->getCount(); ++i) {
        ports->Item(tbx::ck::Variant(i))->putSelected(true);
    }
    clock.advance(60 * kSecondMs);
    EXPECT_FALSE(w.releaseNotice().visible());
    EXPECT_EQ(data.ReservationTicks, 0);
    EXPECT_EQ(data.ReservationExpired, kFalse);
    EXPECT_FALSE(clock.isActive(kTimerReservation));
}

TEST_F(LinkWatchdogTest, ATimeOutDueDuringATestWaitsForTheTestRunsCall) {
    auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 2"));
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationTimeout", " 1"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    w.Connect();
    w.ReleaseAvailablePort(); // nothing due: the count goes on
    clock.advance(30 * kSecondMs);
    EXPECT_EQ(data.ReservationTicks, 30);
    data.TestRunning = kTrue;
    clock.advance(30 * kSecondMs);
    EXPECT_EQ(data.ReservationExpired, kTrue);
    EXPECT_EQ(data.ReservationTicks, 60);
    data.TestRunning = kFalse;
    w.ReleaseAvailablePort();
    EXPECT_EQ(data.ReservationExpired, kFalse);
    EXPECT_EQ(data.ReservationTicks, 0);
}

TEST_F(LinkWatchdogTest, ALongTimeOutRunsOutInThirtyTwoBits) {
    ModuleData& d = data;
    auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 2"));
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationTimeout", " 547"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    w.Connect();
    d.ReservationTicks = 32818;
    w.ReservationTick();
    EXPECT_EQ(d.ReservationExpired, kFalse);
    EXPECT_EQ(d.ReservationTicks, 32819);
    data.TestRunning = kTrue; // keep the release for the check below
    w.ReservationTick();
    EXPECT_EQ(d.ReservationExpired, kTrue);
    EXPECT_EQ(d.ReservationTicks, 32820);
    data.TestRunning = kFalse;
}

} // namespace
} // namespace benchgui
