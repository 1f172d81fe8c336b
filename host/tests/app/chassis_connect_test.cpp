// Connecting the checked chassis of the connection list against emulators on loopback
// addresses: links and hubs numbered across chassis, the scan's port records, the firmware
// check, a failed or timed-out link, a cancelled pass, and disconnecting.
#include "app_connect_fixture.h"
#include "fixture_snapin.h"
#include "host/frame/main_frame.h"
#include "host_fixture.h"

#include "api/info_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"
#include "link/link_clock.h"
#include "session/link_table.h"
#include "test_paths.h"
#include "ui/core/dispatch.h"
#include "ui/core/modeless.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

namespace host_test {
namespace {

using host::ChassisConnectionStruct;

class ChassisConnect : public AppConnectTest<> {
protected:
    void SetUp() override {
        AppConnectTest::SetUp();
        InstallFixtureSnapIn();
        host::ConnectServices services;
        services.pumpOne = [this] {
            if (pump_) {
                pump_();
            }
        };
        ASSERT_NO_FATAL_FAILURE(StartApp(services));
    }
    chassis_sim::ChassisEmulator& Start(const std::string& host, const std::string& file = {}) {
        std::string error;
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        if (!file.empty()) {
            std::ifstream in(std::string(CHASSIS_FILES_DIR) + "/" + file);
            std::stringstream text;
            text << in.rdbuf();
            config = *chassis_sim::ParseChassisConfig(text.str(), error);
        }
        emulators_.push_back(std::make_unique<chassis_sim::ChassisEmulator>(config));
        EXPECT_TRUE(emulators_.back()->StartOn(host, 0, error)) << error;
        return *emulators_.back();
    }
    static ChassisConnectionStruct Tcp(const std::string& host, uint16_t port, std::string name) {
        return {host, std::to_string(port), std::move(name), 0, 1, 0};
    }

    std::function<void()> pump_;
};

TEST_F(ChassisConnect, TwoChassisNumberTheirHubsLinksAndPortsOnAfterEachOther) {
    chassis_sim::ChassisEmulator& first = Start("127.0.0.1");
    chassis_sim::ChassisEmulator& second = Start("127.0.0.2");
    app_->Connections() = {Tcp("127.0.0.1", first.Port(), "Rack one"),
                           Tcp("127.0.0.2", second.Port(), "A name of 24 characters")};
    app_->ConnectChassis();
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_TRUE(app_->Connected());
    EXPECT_FALSE(app_->Connecting());
    ASSERT_EQ(app_->Links().size(), 2u);
    EXPECT_EQ(app_->Links()[0]->m_strLinkLabel, "127.0.0.1");
    EXPECT_EQ(app_->Links()[0]->m_strFirmwareVersion, "A0050640");
    const ibenchkit::VantaPortArray& ports = app_->Ports();
    ASSERT_FALSE(ports.empty());
    const int32_t firstCount = app_->Links()[0]->m_nPortCount;
    ASSERT_GT(firstCount, 0);
    ASSERT_EQ(int32_t(ports.size()), firstCount + app_->Links()[1]->m_nPortCount);
    for (size_t i = 0; i < ports.size(); ++i) {
        const ibenchkit::VANTAPORT& p = *ports[i];
        const bool onFirst = int32_t(i) < firstCount;
        EXPECT_EQ(p.nPortIndex, int32_t(i));
        EXPECT_EQ(p.nLinkIndex, onFirst ? 0 : 1);
        EXPECT_EQ(p.nHub, onFirst ? 0 : 4); // the default chassis has cards in its first hub
        EXPECT_STREQ(p.szLinkName, onFirst ? "Rack one" : "A name of 24 ch"); // 15 characters
        EXPECT_EQ(p.ReqFirmware.nPreRelease, 3);
    }
    EXPECT_STREQ(ports[0]->szModelName, "Eta-660");
    EXPECT_EQ(ports[0]->bReservedByMe, 1); // a single-user chassis: every slot is this user's

    app_->DisconnectChassis();
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->Links().empty());
    EXPECT_EQ(app_->Ports().size(), ports.size()); // kept until the next pass
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.2"), -5);

    // Shutting down takes the links down too.
    app_->ConnectChassis();
    ASSERT_TRUE(app_->Connected());
    app_->ExitInstance();
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
}

TEST_F(ChassisConnect, FirmwareBelowTheMinimumClosesEveryLinkOfThePass) {
    chassis_sim::ChassisEmulator& first = Start("127.0.0.1");
    chassis_sim::ChassisEmulator& tbx50 = Start("127.0.0.2", "tbx50.chassis");
    host::CBenchkit kit("BrannockSystems.wySnap", (dir_ / "setup.ini").string(), 0);
    kit.Initialize();
    kit.Property().firmwareCodeB = "A0050650";
    app_->SetActiveDocumentKit([&kit] { return &kit; });
    auto fixture =
        tbx::com::Ref<ibenchkit::IVantaSnapIn>(&kit.SnapIn()).as<host_fixture::IFixtureSnapIn>();
    app_->Connections() = {Tcp("127.0.0.1", first.Port(), "Small"),
                           Tcp("127.0.0.2", tbx50.Port(), "Large")};
    prompt_.answer(tbxui::IDOK);
    app_->ConnectChassis();
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text,
              "Error: A TBX-20/50 chassis at IP 127.0.0.2 lacks the minimum firmware required. "
              "\nFirmware 6.40.050 was detected. Firmware 6.50.050 or higher is required. "
              "\nClosing connection(s).");
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->Links().empty());
    ASSERT_EQ(app_->Ports().size(), 32u);
    EXPECT_EQ(app_->Ports()[0]->nHub, 0x10000);
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.2"), -5);
    EXPECT_EQ(fixture->BeforeConnectCalls(), 1);
    EXPECT_EQ(fixture->ConnectCalls(), 0);
    app_->SetActiveDocumentKit([] { return nullptr; });
}

TEST_F(ChassisConnect, AFailedOrTimedOutLinkIsReportedAndThePassGoesOn) {
    chassis_sim::ChassisEmulator& live = Start("127.0.0.1");
    uint16_t deadPort = 0;
    {
        chassis_sim::ChassisEmulator gone;
        std::string error;
        ASSERT_TRUE(gone.StartOn("127.0.0.3", 0, error));
        deadPort = gone.Port();
    }
    app_->Connections() = {Tcp("127.0.0.3", deadPort, "Gone"),
                           Tcp("127.0.0.1", live.Port(), "Live")};
    prompt_.answer(tbxui::IDOK);
    app_->ConnectChassis();
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Error -1: Connect to Tarnbox failed on link: 127.0.0.3");
    EXPECT_TRUE(app_->Connected());
    EXPECT_EQ(app_->Links().size(), 1u);
    app_->DisconnectChassis();
    const size_t scanned = app_->Ports().size();

    // A probe that gets no answer: the time-out of the settings ends the attempt. The abandoned
    // probe's thread may look at its flag after the test has ended, so the flag is shared.
    auto release = std::make_shared<std::atomic<bool>>(false);
    host::ConnectServices services;
    services.boxes = &boxes_;
    services.timers = &clock_;
    services.pumpOne = [this] { clock_.advance(1000); };
    services.probe = [release](const std::string&, const std::string&) {
        while (!*release) {
            std::this_thread::yield();
        }
        return true;
    };
    app_->SetConnectServices(services);
    app_->Connections() = {Tcp("127.0.0.1", live.Port(), "Live")};
    prompt_.answer(tbxui::IDOK);
    app_->ConnectChassis();
    *release = true;
    ASSERT_EQ(prompt_.asked.size(), 2u);
    EXPECT_EQ(prompt_.asked[1].text, "Error -1: Connect to Tarnbox failed on link: 127.0.0.1");
    EXPECT_FALSE(app_->Connected());
    EXPECT_EQ(app_->Ports().size(), scanned); // the previous pass's ports
}

TEST_F(ChassisConnect, CancellingTheSecondOfThreeKeepsTheFirstLinkOnNo) {
    chassis_sim::ChassisEmulator& a = Start("127.0.0.1");
    chassis_sim::ChassisEmulator& b = Start("127.0.0.2");
    chassis_sim::ChassisEmulator& c = Start("127.0.0.3");
    app_->Connections() = {Tcp("127.0.0.1", a.Port(), "A"), Tcp("127.0.0.2", b.Port(), "B"),
                           Tcp("127.0.0.3", c.Port(), "C")};
    // The user presses Cancel once the first link is listed.
    pump_ = [this] {
        if (app_->Links().size() == 1) {
            host::g_bConnectCancelled = true;
        }
    };
    prompt_.answer(tbxui::IDNO);
    app_->ConnectChassis();
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Connecting was cancelled! Disconnect all connections?");
    EXPECT_EQ(prompt_.asked[0].caption, "Warning");
    EXPECT_TRUE(app_->Connected());
    ASSERT_EQ(app_->Links().size(), 1u);
    EXPECT_GE(QVSetCurrentSockLink("127.0.0.1"), 0); // the listed link stays open
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.2"), -5);
    app_->DisconnectChassis();

    prompt_.answer(tbxui::IDYES);
    app_->ConnectChassis();
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->Links().empty());
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
}

TEST_F(ChassisConnect, ASerialEntryLinksItsComPortLessOneAndUnlinksByIt) {
    // COM3 is the emulator's serial line, through a library settings file of the test's own.
    const std::filesystem::path system = dir_ / "system";
    std::filesystem::create_directories(system);
    setenv("TBX_SYSTEM_DIR", system.c_str(), 1);
    chassis_sim::ChassisEmulator& chassis = Start("127.0.0.1");
    std::string device, error;
    ASSERT_TRUE(chassis.StartSerial(device, error)) << error;
    std::ofstream(system / "BKPrgLib.INI") << "[SerialPorts]\r\nCOM3=" << device << "\r\n";

    app_->Connections() = {{"3", "38400", "", 1, 1, 0}};
    app_->ConnectChassis();
    EXPECT_TRUE(prompt_.asked.empty());
    ASSERT_EQ(app_->Links().size(), 1u);
    EXPECT_EQ(app_->Links()[0]->m_strLinkLabel, "COM-3");
    EXPECT_EQ(app_->Links()[0]->m_strAddress, "3");
    EXPECT_STREQ(app_->Ports()[0]->szLinkName, "COM-3");
    EXPECT_GE(QVSetCurrentLink(2), 0);
    app_->DisconnectChassis();
    EXPECT_EQ(QVSetCurrentLink(2), -5);
    unsetenv("TBX_SYSTEM_DIR");
}

TEST_F(ChassisConnect, WithoutACheckedEntryTheDialogOpensAndCancelEndsTheCommand) {
    app_->Connections() = {};
    runner_.then([](tbxui::Dialog& d) { d.pressCancel(); });
    app_->ConnectChassis();
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(boxes_.steps.empty()); // no progress box: nothing was tried
    EXPECT_EQ(app_->Ports().size(), 32u);
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, ASilentControllerTakesEveryLinkDownOnTheLinkCheckTimer) {
    tbxui::CommandTable commands;
    tbxui::QueueDispatcher dispatcher;
    host::CMainFrame frame(*app_, commands, dispatcher, clock_, boxes_);
    host::CMainFrame::Document doc;
    doc.exists = [] { return true; };
    frame.SetDocument(doc);
    frame.OnCreate();
    chassis_sim::ChassisEmulator& a = Start("127.0.0.1");
    chassis_sim::ChassisEmulator& b = Start("127.0.0.2");
    app_->Connections() = {Tcp("127.0.0.1", a.Port(), "A"), Tcp("127.0.0.2", b.Port(), "B")};
    app_->ConnectChassis();
    ASSERT_EQ(app_->Links().size(), 2u);
    EXPECT_EQ(frame.Status().panel(host::kConnectionsPane).text, "Connections = 2");
    EXPECT_EQ(frame.Status().panel(host::kLinkPane).picture, host::IDB_LINK_UP);
    frame.ToolBar().updateStates(); // the window's idle update, once the pass is over
    EXPECT_FALSE(frame.ToolBar().button(host::ID_CONNECT)->state.enabled);
    EXPECT_TRUE(frame.ToolBar().button(host::ID_DISCONNECT)->state.enabled);

    // Both answer: nothing changes, and the library's current link is the one it was.
    ASSERT_GE(QVSetCurrentSockLink("127.0.0.1"), 0);
    const int32_t current = QVGetCurrentLink();
    clock_.advance(host::kLinkCheckPeriodMs);
    EXPECT_TRUE(app_->Connected());
    EXPECT_EQ(QVGetCurrentLink(), current);
    EXPECT_TRUE(prompt_.asked.empty());

    int32_t stops = 0;
    host::ConnectServices services;
    services.boxes = &boxes_;
    services.timers = &clock_;
    services.stopTestForLostLink = [&stops] { ++stops; };
    app_->SetConnectServices(services);
    b.SetReply("LED", std::nullopt);
    prompt_.answer(tbxui::IDOK);
    clock_.advance(host::kLinkCheckPeriodMs);
    EXPECT_EQ(stops, 1); // a running test is stopped
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Error: Tarnbox link on 127.0.0.2 is down");
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->Links().empty());
    ASSERT_EQ(app_->Ports().size(), 32u);
    EXPECT_EQ(app_->Ports()[0]->nHub, 0x10000);
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
    EXPECT_EQ(frame.Status().panel(host::kConnectionsPane).text, "Connections = 0");
    EXPECT_EQ(frame.Status().panel(host::kLinkPane).picture, host::IDB_LINK_DOWN);
    EXPECT_TRUE(frame.ToolBar().button(host::ID_CONNECT)->state.enabled);
    EXPECT_FALSE(frame.ToolBar().button(host::ID_DISCONNECT)->state.enabled);
    frame.OnDestroy();
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, TheScanNamesDeltaCardsAndKeepsEveryOwnersReservation) {
    chassis_sim::ChassisEmulator& chassis = Start("127.0.0.1", "tbx50-scan.chassis");
    app_->Connections() = {Tcp("127.0.0.1", chassis.Port(), "Scan")};
    app_->ConnectChassis();
    ASSERT_TRUE(app_->Connected()) << (prompt_.asked.empty() ? "" : prompt_.asked[0].text);
    struct Expected {
        int32_t slot, port;
        const char* model;
        int32_t code;
        int32_t mine;
    };
    const Expected expected[] = {{0, 0, "Delta-120A", 120, 1},
                                 {0, 1, "Delta-120A", 120, 1},
                                 {1, 0, "Delta-130A", 130, 1},
                                 {3, 0, "Delta-310A", -1, 0}};
    ASSERT_EQ(app_->Ports().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ibenchkit::VANTAPORT& p = *app_->Ports()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p.nSlot, e.slot) << i;
        EXPECT_EQ(p.nPort, e.port) << i;
        EXPECT_STREQ(p.szModelName, e.model) << i;
        if (e.code >= 0) {
            EXPECT_EQ(p.nCardModel, e.code) << i;
        }
        EXPECT_EQ(p.bReservedByMe, e.mine) << i;
        EXPECT_EQ(p.nController, 4);
    }
    // Own slots stay this user's, the absent user keeps his, the free slot is free again.
    ASSERT_GE(QVSetCurrentSockLink("127.0.0.1"), 0);
    EXPECT_EQ(HTSlotOwnership(0, 0), 1);
    EXPECT_EQ(HTSlotOwnership(0, 1), 1);
    EXPECT_EQ(HTSlotOwnership(0, 2), 0);
    EXPECT_EQ(HTSlotOwnership(0, 3), 2);
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, TheFrameRefusesToCloseAndSwallowsCommandsWhileConnecting) {
    tbxui::CommandTable commands;
    tbxui::QueueDispatcher dispatcher;
    host::CMainFrame frame(*app_, commands, dispatcher, clock_, boxes_);
    frame.OnCreate();
    chassis_sim::ChassisEmulator& chassis = Start("127.0.0.1");
    app_->Connections() = {Tcp("127.0.0.1", chassis.Port(), "A")};
    std::optional<bool> closed;
    bool swallowed = false;
    pump_ = [&] {
        if (!closed) {
            closed = frame.QueryClose();
            swallowed = commands.swallows(host::ID_CONNECT);
        }
    };
    prompt_.answer(tbxui::IDOK);
    app_->ConnectChassis();
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(*closed);
    EXPECT_TRUE(swallowed);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text,
              "\"Chassis connection is in process.\nPlease cancel connections or wait for "
              "successful connection, before closing Rillway.\"");
    EXPECT_TRUE(app_->Connected());
    EXPECT_TRUE(frame.QueryClose());
    frame.OnDestroy();
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, ResettingTheCardsReconnectsResetsAndDisconnects) {
    chassis_sim::ChassisEmulator& chassis = Start("127.0.0.1");
    app_->Connections() = {Tcp("127.0.0.1", chassis.Port(), "A")};
    tbxui::CommandTable commands;
    tbxui::QueueDispatcher dispatcher;
    host::CMainFrame frame(*app_, commands, dispatcher, clock_, boxes_);
    ASSERT_TRUE(commands.dispatch(host::ID_RESET_CARDS));
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_FALSE(app_->Connected());
    ASSERT_EQ(app_->Ports().size(), 4u); // the ports of the pass stay
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.1"), -5);
    // The reset clears the counters of the Eta and Beta ports (slots 0, 1 and 3 of hub 0).
    const std::vector<std::string> lines = chassis.ReceivedLines();
    for (const char* clear : {"CLEAR 0 0 0", "CLEAR 0 1 0", "CLEAR 0 3 0"}) {
        EXPECT_TRUE(std::ranges::any_of(lines, [clear](const std::string& l) {
            return l.find(clear) != std::string::npos;
        })) << clear;
    }
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, TheSnapInHearsOfLinksAndAModifiedProfileIsOfferedASave) {
    FakeFrame frame;
    FakeDocument document;
    app_->SetMainFrame(&frame);
    host::CBenchkit kit("BrannockSystems.wySnap", (dir_ / "setup.ini").string(), 0);
    kit.SetDocument(&document);
    kit.Initialize();
    app_->SetActiveDocumentKit([&kit] { return &kit; });
    auto fixture =
        tbx::com::Ref<ibenchkit::IVantaSnapIn>(&kit.SnapIn()).as<host_fixture::IFixtureSnapIn>();
    chassis_sim::ChassisEmulator& chassis = Start("127.0.0.1");
    app_->Connections() = {Tcp("127.0.0.1", chassis.Port(), "A")};

    app_->ConnectChassis();
    EXPECT_EQ(fixture->BeforeConnectCalls(), 1);
    EXPECT_EQ(fixture->ConnectCalls(), 1);
    document.modified = true;
    document.dhcpLeased = true;
    app_->DisconnectChassis(); // single-port flows: no question
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_FALSE(document.dhcpLeased);
    EXPECT_EQ(fixture->BeforeConnectCalls(), 2);

    fixture->SetMultiportFlows(1);
    const std::string question =
        "Rillway configuration has been modified. Changes you wish to save should be made "
        "before disconnecting. Would you like to save the current configuration?";
    for (const int32_t answer : {tbxui::IDYES, tbxui::IDNO}) {
        app_->ConnectChassis();
        prompt_.answer(answer);
        app_->DisconnectChassis();
        ASSERT_FALSE(prompt_.asked.empty());
        EXPECT_EQ(prompt_.asked.back().text, question);
        EXPECT_FALSE(app_->Connected());
    }
    EXPECT_EQ(frame.commands, std::vector<uint32_t>{57603}); // Yes: File Save
    EXPECT_FALSE(document.modified);                         // No: changes dropped
    app_->SetActiveDocumentKit([] { return nullptr; });
    app_->SetMainFrame(nullptr);
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, ADelta160IsRenamedOnlyWithAttribute39AndAnUnreadFirmwareIsZero) {
    chassis_sim::ChassisEmulator& delta = Start("127.0.0.1", "tbx50-delta160.chassis");
    chassis_sim::ChassisEmulator& plain = Start("127.0.0.2");
    app_->Connections() = {Tcp("127.0.0.1", delta.Port(), "Delta"),
                           Tcp("127.0.0.2", plain.Port(), "Plain")};
    app_->ConnectChassis();
    ASSERT_TRUE(app_->Connected()) << (prompt_.asked.empty() ? "" : prompt_.asked[0].text);
    ASSERT_EQ(app_->Links().size(), 2u);
    ASSERT_EQ(app_->Links()[0]->m_nPortCount, 2);
    const ibenchkit::VANTAPORT& revisionB = *app_->Ports()[0];
    const ibenchkit::VANTAPORT& revisionA = *app_->Ports()[1];
    EXPECT_STREQ(revisionB.szModelName, "Delta-350C/160C");
    EXPECT_EQ(revisionB.nCardModel, 9876);
    EXPECT_STREQ(revisionA.szModelName, "Delta-160");
    EXPECT_EQ(revisionA.nCardModel, 32); // the library's code of the Delta-160A
    EXPECT_NE(revisionA.CurFirmware.nMajor + revisionA.CurFirmware.nMinor, 0);

    // The default chassis's Beta card reports no firmware version: the library refuses the
    // query, with a code other than "no card", and the record's firmware stays all zero.
    const auto beta = std::ranges::find_if(app_->Ports(), [](const ibenchkit::VANTAPORT* p) {
        return p->nLinkIndex == 1 && p->nSlot == 3;
    });
    ASSERT_NE(beta, app_->Ports().end());
    ibenchkit::CardFirmwareVersion read{};
    ASSERT_GE(QVSetCurrentSockLink("127.0.0.2"), 0);
    const int32_t answer = HTGetStandardFWVersion(&read, (*beta)->nHub, 3, 0);
    EXPECT_LT(answer, 0);
    EXPECT_NE(answer, -17);
    const ibenchkit::CardFirmwareVersion& fw = (*beta)->CurFirmware;
    EXPECT_EQ(std::tie(fw.nPreRelease, fw.nMajor, fw.nMinor, fw.nBuild, fw.nExtra),
              std::make_tuple(0, 0, 0, 0, 0));
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(ChassisConnect, ADisconnectFailureStillRemovesEveryLink) {
    chassis_sim::ChassisEmulator& a = Start("127.0.0.1");
    chassis_sim::ChassisEmulator& b = Start("127.0.0.2");
    app_->Connections() = {Tcp("127.0.0.1", a.Port(), "A"), Tcp("127.0.0.2", b.Port(), "B")};
    app_->ConnectChassis();
    ASSERT_EQ(app_->Links().size(), 2u);
    // The first link is closed behind the host's back.
    ASSERT_GE(QVSetCurrentSockLink("127.0.0.1"), 0);
    ASSERT_GE(BKUnLink(), 0);
    prompt_.answer(tbxui::IDOK);
    app_->DisconnectChassis();
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Error -5: Disconnect from Tarnbox failed on link: 127.0.0.1");
    EXPECT_FALSE(app_->Connected());
    EXPECT_TRUE(app_->Links().empty());
    EXPECT_EQ(QVSetCurrentSockLink("127.0.0.2"), -5); // the other link was still closed
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// Signals when the last copy of the probe function is gone: the probe's thread has ended.
struct ProbeEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

TEST_F(ChassisConnect, AProbeThatAnswersAfterItsTimeOutLeavesTheStatusAlone) {
    chassis_sim::ChassisEmulator& live = Start("127.0.0.1");
    auto end = std::make_shared<ProbeEnd>();
    std::atomic<bool> release{false};
    {
        const std::shared_ptr<int> token(new int(0), [end](int* p) {
            delete p;
            const std::lock_guard lock(end->mutex);
            end->done = true;
            end->ended.notify_all();
        });
        host::ConnectServices services;
        services.boxes = &boxes_;
        services.timers = &clock_;
        services.pumpOne = [this] { clock_.advance(1000); };
        services.probe = [token, &release](const std::string&, const std::string&) {
            while (!release) {
                std::this_thread::yield();
            }
            return true;
        };
        app_->SetConnectServices(services);
        app_->Connections() = {Tcp("127.0.0.1", live.Port(), "Live")};
        prompt_.answer(tbxui::IDOK);
        app_->ConnectChassis();
        ASSERT_EQ(prompt_.asked.size(), 1u);
        services.probe = host::ProbeHost;
        app_->SetConnectServices(services);
    }
    // The pass has moved on; the late answer must not reach what the next entry reports.
    host::g_nConnectStatus = -1;
    release = true;
    std::unique_lock lock(end->mutex);
    end->ended.wait(lock, [&end] { return end->done; });
    EXPECT_EQ(host::g_nConnectStatus, -1);
}

} // namespace
} // namespace host_test
