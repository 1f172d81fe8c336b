// A whole flow test with BGP in use, through the exports on the emulated flow-test chassis and
// the route proxy in-process: the set-up opens the session and advertises the routes, the
// transmission's flap timers withdraw and re-advertise the base route on the engine's clock, and
// the end of the run closes the session as the set-up asks.
#include "port_emulator_fixture.h"

#include "core/flow_settings.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "model/flow_registry.h"
#include "model/object_factories.h"
#include "model/pretest_protocols.h"
#include "ports/ethernet_line.h"
#include "proxy_server.h"

#include <cstring>

namespace {

using namespace RillwayApi;
using flowkit::RecordingFlow;
using routeproxy::RouteEvent;
using routeproxy::RouteSet;

constexpr int32_t kTestType = kFlowTestFrameLoss;

// The proxy's clock is the engine's.
class EngineClock final : public routeproxy::ProxyClock {
public:
    explicit EngineClock(core_test::ManualTimeSource& time) : time_(time) {}
    uint64_t NowMs() override { return time_.NowMs(); }

private:
    core_test::ManualTimeSource& time_;
};

class RunTest : public flowkit::MinimalTest {
public:
    void EndRun() override {
        flowkit::MinimalTest::EndRun();
        CTestCore::EndRun();
    }
    void Setup(FlowSetupRecord* record) override {
        flowkit::MinimalTest::Setup(record);
        CTestCore::Setup(record);
        Database()->groupRows = {flowkit::ReportDatabaseDouble::MakeRow(1)};
        Database()->flowRows = {flowkit::ReportDatabaseDouble::MakeRow(2)};
        Database()->iterationRows = 2;
    }
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<RunTest>(); }
};

class BgpRunTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        RecordingFlow::InstallFor(kFlowIp);
        InstallTestClass(kTestType, &RunTest::Create);
        FlowClear();
        ASSERT_TRUE(server.Listen(0));
        server.StartThread();
        savedLaunch = BgpProxyLaunchSettings();
        BgpProxyLaunchSettings().port = server.Port();
        BgpProxyLaunchSettings().start = [](std::vector<std::string>) { return 0; };
        setup = flowkit::MakeSetupRecord(kTestType);
        std::snprintf(setup->TestName, sizeof setup->TestName, "BGP run");
        setup->Duration = 100000;
        setup->stepCount = 1;
        setup->TrainingMethod = 1;
        setup->TrainingRate = 100;
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        BgpSetupRecord& bgp = setup->bgp;
        bgp.enabled = 1;
        bgp.ASId = 100;
        const uint8_t router[4] = {10, 0, 0, 254};
        const uint8_t base[4] = {10, 0, 0, 0};
        std::memcpy(bgp.routerAddress, router, 4);
        std::memcpy(bgp.baseNetwork, base, 4);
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
        InstallTestClass(kTestType, nullptr);
        RecordingFlow::UninstallFor(kFlowIp);
        FlowOptions() = FlowCoreOptions{};
        SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
        server.Stop();
        PortEmulatorTest::TearDown();
    }
    void Configure() {
        ports[0] = PortRecord("P1", 0, 0);
        ports[1] = PortRecord("P2", 0, 1);
        for (int i = 0; i < 2; ++i) {
            const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(i + 1)};
            const uint8_t network[4] = {10, 0, 0, 0};
            const uint8_t mask[4] = {255, 0, 0, 0};
            std::memcpy(networks[i].network, network, 4);
            std::memcpy(networks[i].mask, mask, 4);
            std::memcpy(networks[i].gateway, setup->bgp.routerAddress, 4);
            std::memcpy(networks[i].address, address, 4);
            std::memcpy(ports[i].ipAddress, address, 4);
            ports[i].ipv4Networks = &networks[i];
            ports[i].ipv4NetworkCount = 1;
            ports[i].speed = kSpeed100Mb;
            ports[i].startLoad = 10.0;
            ports[i].loadStep = 10.0;
        }
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        std::snprintf(rxNames[0], sizeof rxNames[0], "P2");
        flow = flowkit::MakeFlowRecord(kFlowIp, "F1", "P1");
        flow.rxPortCount = 1;
        flow.rxPortNames = rxNames;
        flow.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow), 1);
        FlowGroupRecord group{};
        std::snprintf(group.groupName, sizeof group.groupName, "G1");
        group.flowNameCount = 1;
        group.flowNames = groupFlows;
        ASSERT_EQ(FlowAddGroup(&group), 1);
        ASSERT_EQ(FlowAddSetup(setup.get()), 1);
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
    std::unique_ptr<FlowSetupRecord> setup;
    FlowIPv4NetworkEntry networks[2]{};
    FlowPortRecord ports[2]{};
    FlowFlowRecord flow{};
    char rxNames[1][kFlowPortNameSize]{};
    const char groupFlows[1][kFlowGroupNameSize]{"F1"};
};

TEST_F(BgpRunTest, TheRunAdvertisesFlapsOverTheTransmissionAndClosesTheSession) {
    Configure();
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
