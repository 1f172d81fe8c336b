// The BGP route emulation through the exports and the proxy object, against the route proxy
// running in-process on a loopback port: the session and routes it is told, the close, a missing
// program, a proxy busy with another client, the route file, the validation of the BGP block and
// the route-flap timers of a transmission on the fake clock.
#include "bgp_test_support.h"
#include "core_test_support.h"

#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "model/flow_registry.h"
#include "model/pretest_protocols.h"
#include "model/test_core.h"
#include "proxy_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

using namespace RillwayApi;
using routeproxy::FlapMode;
using routeproxy::RouteEvent;
using routeproxy::RouteRange;
using routeproxy::RouteSet;

constexpr int32_t kTestType = kFlowTestFrameLoss;
constexpr uint32_t kBaseNetwork = 0x0A000000; // 10.0.0.0

class ManualProxyClock final : public routeproxy::ProxyClock {
public:
    uint64_t NowMs() override { return now; }
    uint64_t now = 0;
};

class BgpProxyTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        flowkit::MinimalTest::InstallFor(kTestType);
        FlowClear();
        ASSERT_TRUE(server.Listen(0));
        server.StartThread();
        savedLaunch = BgpProxyLaunchSettings();
        BgpProxyLaunch& launch = BgpProxyLaunchSettings();
        launch.programDirectory = directory.string();
        launch.port = server.Port();
        launch.start = [this](std::vector<std::string> args) {
            launched.push_back(std::move(args));
            return 0;
        };
        record = bgp_test::MakeBgpSetupRecord(kTestType, directory, 3);
    }
    void TearDown() override {
        if (CreateBgpProxy()->Connected()) {
            CreateBgpProxy()->Stop();
        }
        BgpProxyLaunchSettings() = savedLaunch;
        FlowClear();
        flowkit::MinimalTest::UninstallFor(kTestType);
        FlowOptions() = FlowCoreOptions{};
        server.Stop();
        EngineCoreTest::TearDown();
    }
    bool Posted(const std::string& text) const {
        for (const auto& status : statuses) {
            if (status.text == text) {
                return true;
            }
        }
        return false;
    }
    // The proxy started by FlowAdvertiseRoute with the record's block.
    CBgpProxy& Advertised() {
        EXPECT_EQ(FlowAddSetup(record.get()), 1);
        EXPECT_EQ(FlowAdvertiseRoute(), 1);
        EXPECT_TRUE(errors.empty());
        return *CreateBgpProxy();
    }

    ManualProxyClock proxyClock;
    routeproxy::ProxyServer server{proxyClock, nullptr};
    BgpProxyLaunch savedLaunch;
    std::vector<std::vector<std::string>> launched;
    std::unique_ptr<FlowSetupRecord> record;
};

TEST_F(BgpProxyTest, AdvertisingOpensTheSessionWithTheBaseAndAdditionalRoutesAndRemovingClosesIt) {
    Advertised();
    const std::string dir = directory.string();
    ASSERT_EQ(launched.size(), 1U);
    EXPECT_EQ(launched[0],
              (std::vector<std::string>{dir + "/rtproxy", std::to_string(server.Port()),
                                        dir + "/rtproxy.log"}));
    const routeproxy::StateReport report = server.Report();
    EXPECT_TRUE(report.sessionOpen);
    EXPECT_EQ(report.session,
              (routeproxy::SessionParameters{0xC0A80102, 0xC0A80101, 100, 179, 180}));
    EXPECT_TRUE(report.sets[0].advertised);
    EXPECT_EQ(report.sets[0].routes, (std::vector<RouteRange>{{kBaseNetwork, 24, 1}}));
    EXPECT_TRUE(report.sets[1].advertised);
    EXPECT_EQ(report.sets[1].routes, (std::vector<RouteRange>{{0x0A000100, 24, 3}}));

    EXPECT_EQ(FlowRemoveRoute(), 1);
    EXPECT_TRUE(Posted("Closing BGP session"));
    EXPECT_FALSE(server.Report().sessionOpen);
    EXPECT_FALSE(server.Report().sets[0].advertised);
    EXPECT_FALSE(server.Report().sets[1].advertised);
    EXPECT_FALSE(CreateBgpProxy()->Connected());
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, FlowClearClosesTheSessionOnlyWhenTheRunStartedIt) {
    Advertised();
    FlowClear(); // started by FlowAdvertiseRoute: left open
    EXPECT_TRUE(server.Report().sessionOpen);
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    EXPECT_EQ(launched.size(), 1U); // the connection is kept, nothing started again
    CurrentTest()->SetBgpStarted(true);
    FlowClear();
    EXPECT_FALSE(server.Report().sessionOpen);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, WithoutTheProgramOrWithABusyProxyTheAnswerIsCannotConnect) {
    struct Case {
        const char* what;
        bool programMissing;
    };
    for (const Case c : {Case{"no program", true}, Case{"proxy busy", false}}) {
        errors.clear();
        time.sleeps.clear();
        int other = -1;
        BgpProxyLaunchSettings().port = server.Port();
        BgpProxyLaunchSettings().start = [](const std::vector<std::string>&) { return 0; };
        if (c.programMissing) {
            BgpProxyLaunchSettings().start = savedLaunch.start; // the real start
            BgpProxyLaunchSettings().port = bgp_test::UnusedPort();
        } else {
            other = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(server.Port());
            ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        }
        ASSERT_EQ(FlowAddSetup(record.get()), 1);
        FlowAdvertiseRoute();
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, "Cannot connect with proxy server") << c.what;
        EXPECT_EQ(errors[0].code, -506) << c.what;
        EXPECT_EQ(errors[0].severity, 1) << c.what;
        EXPECT_FALSE(CreateBgpProxy()->Connected()) << c.what;
        // A program that did not start is not waited for.
        EXPECT_TRUE(time.sleeps.empty()) << c.what;
        if (other >= 0) {
            ::close(other);
        }
    }
    // A started program is waited for on the engine's clock: 49 pauses of 100 ms. An abort
    // answer makes the export fail.
    time.sleeps.clear();
    BgpProxyLaunchSettings().start = [](const std::vector<std::string>&) { return 0; };
    BgpProxyLaunchSettings().port = bgp_test::UnusedPort();
    errorAnswers = {kAnswerAbort};
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), -1);
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(49, 100));
}

TEST_F(BgpProxyTest, TheRouteFileReplacesTheBaseAndAdditionalRoutes) {
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    FlowOptions().UseRouteFile = true;
    std::ofstream(directory / "routes.txt") << "10.1.0.0/16\r\n\n  192.168.5.0/24 \n";
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(server.Report().sets[0].routes,
              (std::vector<RouteRange>{{0x0A010000, 16, 1}, {0xC0A80500, 24, 1}}));
    EXPECT_TRUE(server.Report().sets[1].routes.empty());
    FlowRemoveRoute();

    // A line that is no route: nothing is started.
    launched.clear();
    std::ofstream(directory / "routes.txt") << "10.1.0.0/16\n10.1.0/16\n";
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Invalid route in route file: 10.1.0/16");
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_TRUE(launched.empty());
}

TEST_F(BgpProxyTest, ARouteFilePathOverItsLimitIsRefusedBeforeItIsOpened) {
    FlowOptions().UseRouteFile = true;
    // With the separator and "routes.txt" the path is 261 characters long.
    BgpProxyLaunchSettings().programDirectory = "/" + std::string(249, 'd');
    CBgpProxy proxy;
    proxy.Configure(&record->bgp);
    proxy.ValidateRoutes();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Absolute path of route file is too long");
    EXPECT_EQ(errors[0].code, -501);
}

TEST_F(BgpProxyTest, ValidationRefusesABgpBlockOutOfRange) {
    struct Case {
        const char* what;
        void (*change)(BgpSetupRecord&);
        const char* error; // null: accepted
    };
    const Case cases[] = {
        {"as given", [](BgpSetupRecord&) {}, nullptr},
        {"host route", [](BgpSetupRecord& b) { b.prefixLength = 32; }, nullptr},
        {"prefix 0", [](BgpSetupRecord& b) { b.prefixLength = 0; },
         "Invalid prefix length of the BGP base network"},
        {"prefix 33", [](BgpSetupRecord& b) { b.prefixLength = 33; },
         "Invalid prefix length of the BGP base network"},
        // 10.0.0.0/24 is network 655360 of 16777216.
        {"last network", [](BgpSetupRecord& b) { b.AdditionalRoutes = 16777216 - 655360 - 1; },
         nullptr},
        {"past the last network", [](BgpSetupRecord& b) { b.AdditionalRoutes = 16777216 - 655360; },
         "Too many additional BGP routes for the base network"},
        {"negative count", [](BgpSetupRecord& b) { b.AdditionalRoutes = -1; },
         "Too many additional BGP routes for the base network"},
        {"flap mode 0", [](BgpSetupRecord& b) { b.routeFlapMode = 0; },
         "Invalid BGP route flapping mode"},
        {"flap mode 4", [](BgpSetupRecord& b) { b.additionalFlapMode = 4; },
         "Invalid BGP route flapping mode"},
        {"negative delay", [](BgpSetupRecord& b) { b.additionalUnflapDelay = -1; },
         "Invalid BGP route flapping delay"},
    };
    for (const Case& c : cases) {
        errors.clear();
        BgpSetupRecord block = record->bgp;
        c.change(block);
        CBgpProxy proxy;
        proxy.Configure(&block);
        proxy.ValidateRoutes();
        if (c.error == nullptr) {
            EXPECT_TRUE(errors.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, c.error) << c.what;
        EXPECT_EQ(errors[0].code, -501) << c.what;
    }
}

TEST_F(BgpProxyTest, FlapTimersWithdrawAndReadvertiseEachRouteSetOnTime) {
    // Base: repeated, 30 s and 30 s; additional: once, 10 s and 20 s.
    record->bgp.routeFlapMode = 3;
    record->bgp.routeFlapDelay = 30;
    record->bgp.routeUnflapDelay = 30;
    record->bgp.additionalFlapMode = 2;
    record->bgp.additionalFlapDelay = 10;
    record->bgp.additionalUnflapDelay = 20;
    CBgpProxy& proxy = Advertised();
    const size_t before = server.Events().size();
    EXPECT_EQ(server.Report().sets[0].flap, (routeproxy::FlapSettings{FlapMode::Repeated, 30, 30}));

    proxy.ResetFlapTimers();
    proxy.SaveFlapState();
    EXPECT_EQ(proxy.SavedFlapState(), (std::array<bool, 2>{false, false}));
    // 100 s of transmission, checked every 100 ms as the transmit wait does.
    for (uint32_t elapsed = 0; elapsed <= 100000; elapsed += 100) {
        proxyClock.now = elapsed;
        proxy.CheckFlapTimers(elapsed);
    }
    std::vector<RouteEvent> events = server.Events();
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(events, (std::vector<RouteEvent>{{RouteSet::Additional, false, 10000},
                                               {RouteSet::Base, false, 30000},
                                               {RouteSet::Additional, true, 30000},
                                               {RouteSet::Base, true, 60000},
                                               {RouteSet::Base, false, 90000}}));
    proxy.SaveFlapState();
    EXPECT_EQ(proxy.SavedFlapState(), (std::array<bool, 2>{true, false}));

    // The next transmission starts with every route advertised and the timers from 0.
    proxyClock.now = 200000;
    proxy.ResetFlapTimers();
    EXPECT_TRUE(server.Report().sets[0].advertised);
    EXPECT_EQ(server.Events().back(), (RouteEvent{RouteSet::Base, true, 200000}));
    const size_t afterReset = server.Events().size();
    proxy.CheckFlapTimers(9900);
    EXPECT_EQ(server.Events().size(), afterReset);
    proxy.CheckFlapTimers(10000);
    EXPECT_EQ(server.Events().size(), afterReset + 1); // additional withdrawn
    proxy.CheckFlapTimers(30000);
    EXPECT_EQ(server.Events().size(), afterReset + 3); // base withdrawn, additional back

    // A new session advertises everything itself: re-arming advertises nothing again.
    EXPECT_EQ(FlowRemoveRoute(), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    const size_t newSession = server.Events().size();
    proxy.ResetFlapTimers();
    EXPECT_EQ(server.Events().size(), newSession);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, RepeatedFlappingWithoutDelaysChangesOnceACheck) {
    record->bgp.routeFlapMode = 3;
    CBgpProxy& proxy = Advertised();
    proxy.ResetFlapTimers();
    proxy.CheckFlapTimers(0);
    EXPECT_FALSE(server.Report().sets[0].advertised);
    proxy.CheckFlapTimers(0);
    EXPECT_TRUE(server.Report().sets[0].advertised);
}

} // namespace
