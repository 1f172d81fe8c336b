// The BGP page: its checks (the hold time, the routes, the flap times), what it opens with and
// stores, the controls the route proxy's absence disables; and its Advertise and Remove workers
// against the real flow engine, the route proxy and the emulated flow-test chassis, one BGP
// port's slot held by another user.
#include "networks/bgp_page.h"
#include "networks/bgp_session_worker.h"
#include "runner_fixture.h"
#include "ui/core/prompt.h"

#include "bgp/bgp_proxy.h"
#include "ports/port_set.h"
#include "proxy_server.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wickmere_test {
namespace {

using wickmere::CBGP;

constexpr tbxui::Rgb kRed{255, 0, 0};
constexpr tbxui::Rgb kWhite{255, 255, 255};
constexpr const char* kHoldTimeText =
    "Error: Hold time must be 0 to disable or a minimum of 3 seconds.";
constexpr int32_t kBoxExclamation = 48;

// The page over a snap-in object with the route proxy present and two tester addresses.
class BgpPage : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        tbxui::installPrompts(&prompts_);
        AddPort({23, 0, 0, 0, {10, 1, 1, 2}});
        Object().GetSetup().Parameters().bgpProxyPresent = 1;
        Object().GetSetup().Parameters().test.duration = 60;
    }
    void TearDown() override {
        page_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    CBGP& Open(const std::vector<std::string>& addresses = {"192.168.1.20", "10.9.9.9"}) {
        page_ = std::make_unique<CBGP>(Object().Context(), Object());
        page_->SetTesterAddressProvider([addresses] { return addresses; });
        page_->onCreate();
        return *page_;
    }
    tbxui::ControlSet& C() { return page_->controls(); }
    wickmere::BgpSettings& Bgp() { return Object().Settings().bgp; }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::PolicyPrompt prompts_;
    std::unique_ptr<CBGP> page_;
};

TEST_F(BgpPage, HoldTimeOfOneOrTwoIsRefusedAndShownOnRed) {
    Open();
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"0", true}, {"1", false}, {"2", false}, {"3", true}, {"180", true}};
    for (const auto& t : cases) {
        host_.boxes.clear();
        C().userType(CBGP::IDC_HOLD_TIME, t.typed);
        EXPECT_EQ(C().state(CBGP::IDC_HOLD_TIME).background, t.accepted ? kWhite : kRed) << t.typed;
        EXPECT_EQ(page_->SaveSettings(), t.accepted ? 1 : 0) << t.typed;
        if (t.accepted) {
            EXPECT_TRUE(host_.boxes.empty()) << t.typed;
            EXPECT_EQ(Bgp().block.HoldTime, std::stoi(t.typed));
        } else {
            ASSERT_EQ(host_.boxes.size(), 1u) << t.typed;
            EXPECT_EQ(host_.boxes[0], std::make_pair(std::string(kHoldTimeText), kBoxExclamation));
            EXPECT_EQ(C().focus(), CBGP::IDC_HOLD_TIME);
        }
    }
    // A refused page starts no worker.
    C().userType(CBGP::IDC_HOLD_TIME, "2");
    C().userClick(CBGP::IDC_ADVERTISE);
    EXPECT_TRUE(C().isEnabled(CBGP::IDC_ADVERTISE));
}

TEST_F(BgpPage, OpensWithTheStoredSettingsWithinTheirRules) {
    for (const int32_t stored : {0, 100001}) {
        Bgp().block.AdditionalRoutes = stored;
        Bgp().block.prefixLength = 24;
        Bgp().routeFlapDelay = 120;
        Bgp().additionalRouteFlappingEnabled = 1;
        Bgp().routeFlapCount = -1;
        Open();
        EXPECT_EQ(C().check(CBGP::IDC_ADDITIONAL_ROUTES), 0) << stored;
        EXPECT_EQ(C().text(CBGP::IDC_ROUTES_PER_PORT), "1000");
        for (const tbxui::ControlId id : {CBGP::IDC_ROUTES_PER_PORT, CBGP::IDC_BASE_NETWORK,
                                          CBGP::IDC_BASE_MASK, CBGP::IDC_ADD_FLAPPING}) {
            EXPECT_FALSE(C().isEnabled(id)) << id;
        }
        EXPECT_EQ(C().check(CBGP::IDC_ADD_FLAPPING), 0) << "forced off without the routes";
        EXPECT_EQ(C().ipAddress(CBGP::IDC_BASE_MASK), (std::array<uint8_t, 4>{255, 255, 255, 0}));
        EXPECT_EQ(C().text(CBGP::IDC_NET_FLAP_AFTER), "60") << "lowered to the duration";
        EXPECT_EQ(C().radioIndex(CBGP::IDC_NET_FLAP_ONCE), 1);
        // A stored 0.0.0.0 base network opens as 10.0.0.0, also in the settings; the router
        // address comes from the first port's gateway.
        EXPECT_EQ(C().ipAddress(CBGP::IDC_BASE_NETWORK), (std::array<uint8_t, 4>{10, 0, 0, 0}));
        EXPECT_EQ(Bgp().block.baseNetwork[0], 10);
        EXPECT_EQ(C().ipAddress(CBGP::IDC_ROUTER_IP), (std::array<uint8_t, 4>{10, 1, 1, 1}));
        ASSERT_EQ(page_->SaveSettings(), 1);
        EXPECT_EQ(Bgp().block.AdditionalRoutes, 0) << stored;
        EXPECT_EQ(Bgp().additionalRouteFlappingEnabled, 0);
        EXPECT_EQ(Bgp().routeFlapDelay, 60);
    }
}

TEST_F(BgpPage, StoresTheTesterAddressRoutesAndMaskPrefix) {
    Open();
    C().userClick(CBGP::IDC_ADDITIONAL_ROUTES);
    EXPECT_TRUE(C().isEnabled(CBGP::IDC_ROUTES_PER_PORT));
    EXPECT_TRUE(C().isEnabled(CBGP::IDC_ADD_FLAPPING));
    C().userType(CBGP::IDC_ROUTES_PER_PORT, "2500");
    C().setIpAddress(CBGP::IDC_BASE_MASK, {255, 255, 0, 255});
    C().userClick(CBGP::IDC_NET_FLAPPING);
    EXPECT_TRUE(C().isEnabled(CBGP::IDC_NET_FLAP_AFTER));
    C().userClick(CBGP::IDC_NET_FLAP_CONTINUOUS);
    C().userClick(CBGP::IDC_ADVERTISE_AT_RUN);
    ASSERT_EQ(page_->SaveSettings(), 1);
    const BgpSetupRecord& b = Bgp().block;
    EXPECT_EQ(std::vector<uint8_t>(b.ownAddress, b.ownAddress + 4),
              (std::vector<uint8_t>{192, 168, 1, 20}));
    EXPECT_EQ(b.prefixLength, 16);
    EXPECT_EQ(b.AdditionalRoutes, 2500);
    EXPECT_EQ(Bgp().routeFlappingEnabled, 1);
    EXPECT_EQ(Bgp().routeFlapCount, -1);
    EXPECT_EQ(Bgp().advertiseRoutes, 1);
    EXPECT_EQ(b.enabled, 1);

    C().userSelect(CBGP::IDC_TESTER_ADDRESS, 1);
    C().userType(CBGP::IDC_ROUTES_PER_PORT, "100001");
    EXPECT_EQ(page_->SaveSettings(), 0) << "more routes than a port takes";
    C().userType(CBGP::IDC_ROUTES_PER_PORT, "100000");
    ASSERT_EQ(page_->SaveSettings(), 1);
    EXPECT_EQ(b.ownAddress[0], 10);

    // Without any local address the tester address is 0.0.0.0.
    Open({});
    ASSERT_EQ(page_->SaveSettings(), 1);
    EXPECT_EQ(std::vector<uint8_t>(b.ownAddress, b.ownAddress + 4),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BgpPage, NeverOpenedTakesTheFirstLocalAddress) {
    page_ = std::make_unique<CBGP>(Object().Context(), Object());
    page_->SetTesterAddressProvider([] { return std::vector<std::string>{"172.16.0.9"}; });
    Bgp().block.HoldTime = 2; // not read: the page never showed it
    ASSERT_EQ(page_->SaveSettings(), 1);
    EXPECT_EQ(Bgp().block.ownAddress[0], 172);
    EXPECT_EQ(Bgp().block.ownAddress[3], 9);
}

TEST_F(BgpPage, WithoutTheRouteProxyOnlyTheSessionFieldsAreDisabled) {
    Object().GetSetup().Parameters().bgpProxyPresent = 0;
    Bgp().block.AdditionalRoutes = 10;
    Open();
    for (const tbxui::ControlId id :
         {CBGP::IDC_TESTER_ADDRESS, CBGP::IDC_ROUTER_IP, CBGP::IDC_AS_ID, CBGP::IDC_ROUTER_PORT,
          CBGP::IDC_HOLD_TIME, CBGP::IDC_ADVERTISE_AT_RUN, CBGP::IDC_REMOVE_AFTER_TEST,
          CBGP::IDC_ADVERTISE, CBGP::IDC_TESTER_LABEL, CBGP::IDC_HOLD_UNIT}) {
        EXPECT_FALSE(C().isEnabled(id)) << id;
    }
    for (const tbxui::ControlId id :
         {CBGP::IDC_ADDITIONAL_ROUTES, CBGP::IDC_ROUTES_PER_PORT, CBGP::IDC_BASE_NETWORK,
          CBGP::IDC_NET_FLAPPING, CBGP::IDC_ADD_FLAPPING, CBGP::IDC_REMOVE}) {
        EXPECT_TRUE(C().isEnabled(id)) << id;
    }
    EXPECT_EQ(C().ipAddress(CBGP::IDC_ROUTER_IP), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(BgpPage, ButtonsRefuseWithoutAChassisLink) {
    vantas_[0]->nCardModel = -1; // the host's placeholder port
    Open();
    C().userClick(CBGP::IDC_ADVERTISE);
    page_->WaitForWorker();
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0],
              std::make_pair(std::string("Error: No valid Tarnbox connections!"), kBoxExclamation));
    EXPECT_TRUE(host_.statusTexts.empty());
    EXPECT_TRUE(C().isEnabled(CBGP::IDC_ADVERTISE));
}

TEST_F(BgpPage, EngineErrorsAskByTheirSeverity) {
    constexpr int32_t kOk = 1, kAbort = 3, kRetry = 4, kIgnore = 5;
    const struct {
        int32_t severity, answer, box, result, runError;
    } cases[] = {{1, kOk, 16, -2, 1},    {3, kOk, 16, -2, 1},    {4, kAbort, 50, -2, 1},
                 {5, kRetry, 50, -1, 0}, {4, kIgnore, 50, 1, 0}, {7, kOk, 0, -2, 1}};
    for (const auto& t : cases) {
        FlowErrorRecord error{};
        error.severity = t.severity;
        std::snprintf(error.text, sizeof error.text, "engine says %d", t.severity);
        error.callerContext = reinterpret_cast<uintptr_t>(&Object());
        Object().m_runError = 0;
        host_.boxes.clear();
        host_.answer = t.answer;
        EXPECT_EQ(wickmere::OnBgpEngineError(&error), t.result) << t.severity << " " << t.answer;
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].second, t.box) << t.severity;
        EXPECT_EQ(Object().m_runError.load(), t.runError) << t.severity << " " << t.answer;
    }
    FlowStatusRecord status{};
    status.code = 5; // the run ended with errors
    std::snprintf(status.text, sizeof status.text, "%s", "Advertising routes");
    status.callerContext = reinterpret_cast<uintptr_t>(&Object());
    EXPECT_EQ(wickmere::OnBgpEngineStatus(&status, nullptr), 1);
    EXPECT_EQ(host_.statusTexts.back(), "Advertising routes");
    EXPECT_EQ(Object().m_runWarning.load(), 1);
}

// A loopback port that was free a moment ago and that nothing listens on.
uint16_t PortNobodyListensOn() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The BGP ports on the emulated flow-test chassis: port 2 of the Delta-110 in slot 0 and port 0
// of the two-port Delta-110 in slot 6, whose slot another user holds; the route proxy in this
// process on a free loopback port, as the engine would start it.
class BgpSession : public RunnerTest {
protected:
    static constexpr const char* kSlot6 =
        "tbx50-card 6 200C 2 00000000 00080000 01AB4541 Delta-110";

    void SetUp() override {
        RunnerTest::SetUp();
        tbxui::installPrompts(&prompts_);
        vantas_[1]->nSlot = kOtherUsersSlot;
        vantas_[1]->nPort = 0;
        FlowPortRecord& second = Object().GetSetup().Ports().entries[1]->engine;
        second.slot = kOtherUsersSlot;
        second.port = 0;
        for (auto& port : Object().GetSetup().Ports().entries) {
            port->engine.recordFlag = 1; // the Cards page's BGP column
        }
        Object().GetSetup().Parameters().bgpProxyPresent = 1;
        Object().Settings().bgp.block.AdditionalRoutes = 1000;
        savedLaunch_ = RillwayApi::BgpProxyLaunchSettings();
        ASSERT_TRUE(proxy_.Listen(0));
        proxy_.StartThread();
        RillwayApi::BgpProxyLaunch& launch = RillwayApi::BgpProxyLaunchSettings();
        launch.port = proxy_.Port();
        launch.start = [](const std::vector<std::string>&) { return 0; }; // listening already
    }
    void TearDown() override {
        if (RillwayApi::CreateBgpProxy()->Connected()) {
            RillwayApi::CreateBgpProxy()->Stop();
        }
        page_.reset();
        FlowClear();
        proxy_.Stop();
        RillwayApi::BgpProxyLaunchSettings() = savedLaunch_;
        tbxui::installPrompts(nullptr);
        RunnerTest::TearDown();
    }
    // The flow-test chassis with slot 6 held by user 9.
    static std::string ChassisWithSlotTaken() {
        std::string text = ChassisText(kDeviceLine);
        const size_t at = text.find(kSlot6);
        EXPECT_NE(at, std::string::npos);
        text.insert(at + std::strlen(kSlot6), " 0200");
        return text;
    }
    CBGP& Open() {
        page_ = std::make_unique<CBGP>(Object().Context(), Object());
        page_->SetTesterAddressProvider([] { return std::vector<std::string>{"192.168.1.20"}; });
        page_->onCreate();
        EXPECT_EQ(page_->controls().check(CBGP::IDC_ADDITIONAL_ROUTES), 1);
        return *page_;
    }
    void Press(tbxui::ControlId button) {
        page_->controls().userClick(button);
        page_->WaitForWorker();
    }

    static constexpr int32_t kOtherUsersSlot = 6;
    tbxui::PolicyPrompt prompts_;
    routeproxy::SteadyProxyClock clock_;
    routeproxy::ProxyServer proxy_{clock_, nullptr};
    RillwayApi::BgpProxyLaunch savedLaunch_;
    std::unique_ptr<CBGP> page_;
};

TEST_F(BgpSession, AdvertiseAndRemoveKeepTheUsersOwnReservation) {
    const auto emulator = Connect(ChassisWithSlotTaken());
    ASSERT_EQ(HTSlotOwnership(0, 0), 2);
    ASSERT_EQ(HTSlotOwnership(0, kOtherUsersSlot), 0);
    ASSERT_EQ(HTSlotReserve(0, 0), 0); // the user's own reservation, made before
    Open();
    Press(CBGP::IDC_ADVERTISE);
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    ASSERT_FALSE(host_.statusTexts.empty());
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kAdvertiseDone);
    EXPECT_EQ(Object().m_runError.load(), 0);
    EXPECT_EQ(RillwayApi::PortSet::Instance().Count(), 1u) << "the free port only";
    EXPECT_TRUE(page_->controls().isEnabled(CBGP::IDC_REMOVE));

    const routeproxy::StateReport open = proxy_.Report();
    EXPECT_TRUE(open.sessionOpen);
    EXPECT_EQ(open.session, (routeproxy::SessionParameters{0xC0A80114, 0x0A0000FE, 100, 179, 180}));
    EXPECT_EQ(open.sets[0].routes, (std::vector<routeproxy::RouteRange>{{0x0A000000, 24, 1}}));
    EXPECT_EQ(open.sets[1].routes, (std::vector<routeproxy::RouteRange>{{0x0A000100, 24, 1000}}));
    EXPECT_TRUE(open.sets[0].advertised);
    EXPECT_EQ(open.sets[0].flap.mode, routeproxy::FlapMode::None);

    Press(CBGP::IDC_REMOVE);
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kCloseDone);
    EXPECT_FALSE(proxy_.Report().sessionOpen);
    EXPECT_EQ(HTSlotOwnership(0, 0), 1) << "the user's reservation stays";
    EXPECT_EQ(HTSlotOwnership(0, kOtherUsersSlot), 0);
    EXPECT_TRUE(page_->controls().isEnabled(CBGP::IDC_ADVERTISE));
    EXPECT_EQ(Object().Sheet().SetupEnabled(), 1);
}

TEST_F(BgpSession, TheWorkerReleasesOnlyTheSlotsItReserved) {
    const auto emulator = Connect(ChassisWithSlotTaken());
    ASSERT_EQ(HTSlotOwnership(0, 0), 2);
    Open();
    Press(CBGP::IDC_ADVERTISE);
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kAdvertiseDone);
    EXPECT_EQ(HTSlotOwnership(0, 0), 2) << "reserved for the worker, released after it";
    EXPECT_EQ(HTSlotOwnership(0, kOtherUsersSlot), 0) << "another user's slot is left alone";
    Press(CBGP::IDC_REMOVE);
    EXPECT_EQ(HTSlotOwnership(0, 0), 2);
}

TEST_F(BgpSession, AProxyThatCannotBeReachedAbortsTheAdvertisement) {
    const auto emulator = Connect(ChassisWithSlotTaken());
    RillwayApi::BgpProxyLaunchSettings().port = PortNobodyListensOn();
    Open();
    Press(CBGP::IDC_ADVERTISE);
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_NE(host_.boxes.front().first.find("Cannot connect with proxy server"), std::string::npos)
        << host_.boxes.front().first;
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kAdvertiseFailed);
    EXPECT_EQ(Object().m_runError.load(), 1);
    EXPECT_TRUE(page_->controls().isEnabled(CBGP::IDC_ADVERTISE));
}

} // namespace
} // namespace wickmere_test
