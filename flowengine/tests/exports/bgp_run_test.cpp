// A whole flow test with BGP in use, through the exports on the emulated flow-test chassis and
// the route proxy in-process: the set-up opens the session and advertises the routes, the
// transmission's flap timers withdraw and re-advertise the base route on the engine's clock, and
// the end of the run closes the session as the set-up asks.
#include "two_port_run_fixture.h"

#include "bgp/bgp_proxy.h"
#include "proxy_server.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"

#include <cstring>

namespace {

using namespace RillwayApi;
using routeproxy::RouteEvent;
using routeproxy::RouteSet;

// The proxy's clock is the engine's.
class EngineClock final : public routeproxy::ProxyClock {
public:
    explicit EngineClock(core_test::ManualTimeSource& time) : time_(time) {}
    uint64_t NowMs() override { return time_.NowMs(); }

private:
    core_test::ManualTimeSource& time_;
};

class BgpRunTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        ASSERT_TRUE(server.Listen(0));
        server.StartThread();
        savedLaunch = BgpProxyLaunchSettings();
        BgpProxyLaunchSettings().port = server.Port();
        BgpProxyLaunchSettings().start = [](const std::vector<std::string>&) { return 0; };
        std::snprintf(setup->TestName, sizeof setup->TestName, "BGP run");
        setup->Duration = 100000;
        setup->TrainingRate = 100;
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        BgpSetupRecord& bgp = setup->bgp;
        bgp.enabled = 1;
        bgp.ASId = 100;
        std::memcpy(bgp.routerAddress, kGateway, 4);
        std::memcpy(bgp.baseNetwork, kNetwork, 4);
        bgp.RouterTcpPort = 179;
        bgp.HoldTime = 180;
        bgp.prefixLength = 24;
        bgp.closeSessionAfterRun = 1;
        bgp.routeFlapMode = 3;
        bgp.routeFlapDelay = 30;
        bgp.routeUnflapDelay = 30;
        bgp.additionalFlapMode = 1;
    }
    void TearDown() override {
        FlowClear();
        if (CreateBgpProxy()->Connected()) {
            CreateBgpProxy()->Stop();
        }
        BgpProxyLaunchSettings() = savedLaunch;
        server.Stop();
        TwoPortRunTest::TearDown();
    }
    bool Posted(const std::string& text) const {
        for (const auto& status : statuses) {
            if (status.text == text) {
                return true;
            }
        }
        return false;
    }

    EngineClock proxyClock{time};
    routeproxy::ProxyServer server{proxyClock, nullptr};
    BgpProxyLaunch savedLaunch;
};

TEST_F(BgpRunTest, TheRunAdvertisesFlapsOverTheTransmissionAndClosesTheSession) {
    Configure(true);
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    const std::vector<RouteEvent> events = server.Events();
    ASSERT_EQ(events.size(), 4U);
    EXPECT_EQ(events[0].set, RouteSet::Base);
    EXPECT_TRUE(events[0].advertised);
    // 100 s of transmission in mode 3 with 30 s and 30 s: withdrawn at 30 s and 90 s, advertised
    // again at 60 s; the start of the transmission lies between the advertisement and 30 s before
    // the first withdrawal.
    const uint64_t start = events[1].atMs - 30000;
    EXPECT_GE(start, events[0].atMs);
    EXPECT_EQ(events[1], (RouteEvent{RouteSet::Base, false, start + 30000}));
    EXPECT_EQ(events[2], (RouteEvent{RouteSet::Base, true, start + 60000}));
    EXPECT_EQ(events[3], (RouteEvent{RouteSet::Base, false, start + 90000}));
    // The end of the run closes the session; the base route was withdrawn already.
    EXPECT_FALSE(server.Report().sessionOpen);
    EXPECT_TRUE(Posted("Closing BGP session"));
}

} // namespace
