// DHCP for the flows' source addresses against the emulated flow-test chassis, whose device under
// test serves the pool 10.1.0.100 and on with leases of an hour to slot 0's port 2: the request
// through the engine, the results sent to the host's main window and handed back, the lease on
// the DHCP page, the release, and which set-ups take part at all.
#include "runner_fixture.h"

#include "core/group_data.h"
#include "core/wall_clock.h"
#include "flowengine/dhcp_result_records.h"
#include "networks/network_grid.h"
#include "networks/network_setup_page.h"
#include "runners/dhcp_runner.h"
#include "test_setup/dhcp_page.h"
#include "test_setup/parameters_page.h"
#include "test_setup/setup_sheet.h"
#include "ui/core/window_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRequest = 9;
constexpr int32_t kRelease = 10;
// Monday 2 March 2009 10:15:00 UTC.
constexpr std::time_t kMonday = 1235988900;

class DhcpRunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        const char* tz = std::getenv("TZ");
        savedTz_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
        Object().SetClock(clock_);
        flowListShown_ = Object().Bus().ShowFlowList({.redraw = [this] { ++redraws_; }});
        AddFlow("F2", 0, 1);
        AddFlow("F3", 0, 1);
        Object().GetSetup().Groups().front()->AddFlow(1, true);
        Object().GetSetup().Groups().front()->AddFlow(2, true);
        for (const auto& flow : Object().GetSetup().Flows().flows) {
            flow->GetFlowRecord()->sourceByDhcp = 1;
        }
        // The host's main window hands the results back on its own thread; here at once.
        tbxui::setWindowMessageHandler(Window(), wickmere::kDhcpResultsMessage,
                                       [this](void* results, void* status) {
                                           ++sent_;
                                           Object().ProcessDHCPFlows(results, status);
                                           return 1;
                                       });
    }
    void TearDown() override {
        tbxui::setWindowMessageHandler(Window(), wickmere::kDhcpResultsMessage, {});
        FlowClear();
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        RunnerTest::TearDown();
    }
    tbxui::WindowHandle Window() { return tbxui::WindowHandle(Object().MainWindow()); }
    // What the host does for its DHCP commands: the check, then the action on its run thread.
    int32_t Action(int32_t action) {
        int32_t error = 0;
        Object().PrepareForRun(int16_t(action), &error);
        EXPECT_EQ(error, 0);
        int32_t state = -1;
        Object().DHCPAction(action, &state);
        return state;
    }
    std::string LeaseText() {
        auto* parameters = dynamic_cast<wickmere::CParameters*>(
            Object().Sheet().GetPage(wickmere::kTestSetupPage));
        return parameters != nullptr ? parameters->NestedSheet().Dhcp()->m_leaseText : "<none>";
    }
    std::string Source(size_t flow) {
        const uint8_t* ip = Object().GetSetup().Flows().at(flow)->GetIPv4Header().source;
        return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) +
               "." + std::to_string(ip[3]);
    }

    wickmere::FakeWallClock clock_{kMonday};
    int32_t redraws_ = 0;
    wickmere::Subscription flowListShown_;
    int32_t sent_ = 0;
    std::optional<std::string> savedTz_;
};

TEST_F(DhcpRunTest, ARequestGivesTheFlowsThePoolsAddressesAndTheLeaseTime) {
    const auto emulator = Connect(wickmere_test::ChassisText(wickmere_test::kDeviceLine));
    int32_t inUse = 0;
    Object().GetDHCPFlowState(&inUse);
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(Action(kRequest), 0);
    EXPECT_EQ(sent_, 1);
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Source(f), "10.1.0.10" + std::to_string(f));
        EXPECT_EQ(Object().GetSetup().Flows().at(f)->sourceLearned, 1);
        EXPECT_EQ(Object().GetSetup().Flows().at(f)->GetDhcpBindState(), 1);
    }
    EXPECT_GE(redraws_, 2); // after the results and after the action
    EXPECT_EQ(LeaseText(), "Monday, March 02, 2009 11:15:00");
    EXPECT_FALSE(host_.modifiedCalls.empty());
    EXPECT_EQ(Object().DhcpRunner().LastStatusText(), host_.statusTexts.back());

    // The release gives the addresses back, clears the marks and the lease.
    EXPECT_EQ(Action(kRelease), 0);
    EXPECT_EQ(emulator->Emulator().Tbx50().Dhcp().LeasedAddress({0, 0, 2}, 1), 0u);
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->sourceLearned, 0);
    EXPECT_EQ(LeaseText(), "");
}

using Octets = std::array<uint8_t, 4>;

Octets OctetsOf(const uint8_t (&bytes)[4]) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

// The network of a learned address on its port: a known network takes a learned gateway other
// than its own, an unknown one is added with the port's address .3 in it.
TEST_F(DhcpRunTest, ALearnedAddressRegistersItsNetworkWithThePort) {
    struct Step {
        Octets address, mask, gateway;
        int32_t vlan;
        int32_t changed;
        size_t networks;
    };
    const Step steps[] = {
        // 10.0.0.0/8 is the port's, with gateway 10.0.0.254.
        {{10, 1, 0, 100}, {255, 0, 0, 0}, {10, 0, 0, 254}, 4096, 0, 1},
        {{10, 1, 0, 100}, {255, 0, 0, 0}, {0, 0, 0, 0}, 4096, 0, 1},
        {{10, 1, 0, 100}, {255, 0, 0, 0}, {10, 0, 0, 1}, 4096, 1, 1},
        {{192, 168, 5, 77}, {255, 255, 255, 0}, {192, 168, 5, 1}, 20, 1, 2},
        {{172, 16, 9, 9}, {255, 255, 0, 0}, {0, 0, 0, 0}, 4096, 1, 3},
        {{192, 168, 5, 80}, {255, 255, 255, 0}, {192, 168, 5, 1}, 20, 0, 3},
    };
    wickmere::Ipv4NetworkList& networks = Object().GetSetup().Ports().entries[0]->ipv4Networks;
    for (const Step& step : steps) {
        uint8_t address[4], mask[4], gateway[4];
        std::copy(step.address.begin(), step.address.end(), address);
        std::copy(step.mask.begin(), step.mask.end(), mask);
        std::copy(step.gateway.begin(), step.gateway.end(), gateway);
        SCOPED_TRACE(int(address[0]));
        EXPECT_EQ(wickmere::CFlowData::RegisterLearnedNetwork(0, address, mask, gateway, step.vlan),
                  step.changed);
        EXPECT_EQ(networks.size(), step.networks);
    }
    EXPECT_EQ(OctetsOf(networks[0].gateway), (Octets{10, 0, 0, 1}));
    EXPECT_EQ(OctetsOf(networks[1].network), (Octets{192, 168, 5, 0}));
    EXPECT_EQ(OctetsOf(networks[1].address), (Octets{192, 168, 5, 3}));
    EXPECT_EQ(OctetsOf(networks[1].gateway), (Octets{192, 168, 5, 1}));
    EXPECT_EQ(OctetsOf(networks[1].mask), (Octets{255, 255, 255, 0}));
    EXPECT_EQ(networks.VlanIds(1), (std::vector<uint16_t>{20}));
    EXPECT_NE(networks[1].vlanListPresent, 0);
    // Without a learned gateway the new network takes the port's first gateway; untagged.
    EXPECT_EQ(OctetsOf(networks[2].address), (Octets{172, 16, 0, 3}));
    EXPECT_EQ(OctetsOf(networks[2].gateway), (Octets{10, 0, 0, 1}));
    EXPECT_EQ(networks[2].vlanListPresent, 0);
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->networkFlags.size(), 3u);
    // A port the set-up does not have takes nothing.
    uint8_t address[4] = {10, 1, 0, 1}, mask[4] = {255, 0, 0, 0}, gateway[4] = {};
    EXPECT_EQ(wickmere::CFlowData::RegisterLearnedNetwork(9, address, mask, gateway, 0), 0);
}

// Through the engine: a pool of 10.1.0.0/16 is a network the port (10.0.0.0/8) does not have, so
// the port gains it once for its three flows; with the IPv4 networks page open its grid shows the
// new row.
TEST_F(DhcpRunTest, ARequestAddsThePoolsNetworkToThePortThroughTheNetworksGrid) {
    auto* page =
        dynamic_cast<wickmere::CNetworkSetup*>(Object().Sheet().GetPage(wickmere::kIpv4Page));
    ASSERT_NE(page, nullptr);
    std::string chassis = wickmere_test::ChassisText(wickmere_test::kDeviceLine);
    const std::string pool = "dhcp-pool 0 0 2 10.1.0.100 16 255.0.0.0 10.0.0.254 3600";
    ASSERT_NE(chassis.find(pool), std::string::npos);
    chassis.replace(chassis.find(pool), pool.size(),
                    "dhcp-pool 0 0 2 10.1.0.100 16 255.255.0.0 10.1.0.254 3600");
    const auto emulator = Connect(chassis);
    Object().GetSetup().Ports().active.assign(Object().GetSetup().Ports().entries.size(), 1);
    page->onCreate();
    const int32_t rowsBefore = page->Grid().DataRows();
    ASSERT_GT(rowsBefore, 0);
    EXPECT_EQ(Action(kRequest), 0);
    ASSERT_EQ(Source(2), "10.1.0.102");
    const wickmere::Ipv4NetworkList& networks =
        Object().GetSetup().Ports().entries[0]->ipv4Networks;
    ASSERT_EQ(networks.size(), 2u);
    EXPECT_EQ(OctetsOf(networks[1].network), (Octets{10, 1, 0, 0}));
    EXPECT_EQ(OctetsOf(networks[1].address), (Octets{10, 1, 0, 3}));
    EXPECT_EQ(OctetsOf(networks[1].gateway), (Octets{10, 1, 0, 254}));
    EXPECT_EQ(OctetsOf(networks[1].mask), (Octets{255, 255, 0, 0}));
    const wickmere::CNetworkGrid& grid = page->Grid();
    EXPECT_EQ(grid.DataRows(), rowsBefore + 1);
    int32_t row = 1;
    while (row <= grid.DataRows() && grid.GetRowData(row)->network != 1) {
        ++row;
    }
    ASSERT_LE(row, grid.DataRows());
    EXPECT_EQ(grid.GetRowData(row)->port, 0);
    EXPECT_EQ(grid.value(row, wickmere::CNetworkGrid::kColNetwork), "010.001.000.000");
    EXPECT_EQ(grid.value(row, wickmere::CNetworkGrid::kColGateway), "010.001.000.254");
    EXPECT_EQ(Action(kRelease), 0);
}

// Without an active flow the engine is not asked: the device under test keeps the leases.
TEST_F(DhcpRunTest, AReleaseWithoutActiveFlowsCallsNoEngineButClearsTheMarks) {
    const auto emulator = Connect(wickmere_test::ChassisText(wickmere_test::kDeviceLine));
    ASSERT_EQ(Action(kRequest), 0);
    const chassis_sim::PortAddress pool{0, 0, 2};
    ASSERT_NE(emulator->Emulator().Tbx50().Dhcp().LeasedAddress(pool, 1), 0u);
    for (const auto& flow : Object().GetSetup().Flows().flows) {
        flow->active = 0;
    }
    Object().GetSetup().FlowsChanged();
    int32_t state = -1;
    Object().DHCPAction(kRelease, &state);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_NE(emulator->Emulator().Tbx50().Dhcp().LeasedAddress(pool, 1), 0u);
    for (const auto& flow : Object().GetSetup().Flows().flows) {
        EXPECT_EQ(flow->sourceLearned, 0);
    }
    EXPECT_EQ(LeaseText(), "");
    EXPECT_EQ(Object().m_dhcpLeaseExpiry, wickmere::LocalEpoch());
}

TEST_F(DhcpRunTest, TheHostsLeaseTimeShowsOnTheDhcpPage) {
    Object().DHCPLeaseExpireyTime(3600);
    EXPECT_EQ(LeaseText(), "Monday, March 02, 2009 11:15:00");
    Object().DHCPLeaseExpireyTime(0xFFFFFFFFu);
    EXPECT_EQ(LeaseText(), "");
}

TEST_F(DhcpRunTest, AReleaseWithoutAChassisSaysSoAndKeepsTheAddresses) {
    for (auto* port : Object().GetSetup().Ports().records) {
        port->nCardModel = -1; // the placeholders of a set-up without a connection
    }
    Object().GetSetup().Flows().at(0)->sourceLearned = 1;
    int32_t state = -1;
    Object().DHCPAction(kRelease, &state);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0], std::make_pair(std::string("No connection detected"), 48));
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->sourceLearned, 1);
}

TEST_F(DhcpRunTest, OnlyAnActiveFlowInAnActiveGroupOrInNoneIsInUse) {
    Object().GetSetup().Flows().at(1)->GetFlowRecord()->sourceByDhcp = 0;
    Object().GetSetup().Flows().at(2)->GetFlowRecord()->sourceByDhcp = 0;
    struct Case {
        bool grouped, groupActive, flowActive;
        int32_t inUse;
    };
    const Case cases[] = {{true, false, true, 0},
                          {false, false, true, 1},
                          {true, true, true, 1},
                          {true, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.grouped) + std::to_string(c.groupActive) +
                     std::to_string(c.flowActive));
        Object().GetSetup().Groups().clear();
        if (c.grouped) {
            auto group = std::make_unique<wickmere::CGroupData>("G");
            group->AddFlow(0, true);
            group->active = c.groupActive ? 1 : 0;
            Object().GetSetup().Groups().push_back(std::move(group));
        }
        Object().GetSetup().Flows().at(0)->active = c.flowActive ? 1 : 0;
        int32_t inUse = -1;
        Object().GetDHCPFlowState(&inUse);
        EXPECT_EQ(inUse, c.inUse);
    }
}

TEST_F(DhcpRunTest, ResultsAfterAStopAreNotSentAndUnknownFlowsAreSkipped) {
    RillwayApi::FlowDhcpResultEntry entries[2]{};
    entries[0].flowNumber = 7; // no flow of this load
    entries[0].sourceIp[0] = 10;
    FlowStatusRecord status{};
    status.code = 16;
    status.number4 = 2;
    status.number5 = RillwayApi::kDhcpNoLease;
    Object().m_userStop = 1;
    Object().DhcpRunner().OnStatus(&status, entries);
    EXPECT_EQ(sent_, 0);
    Object().m_userStop = 0;
    Object().DhcpRunner().OnStatus(&status, entries);
    EXPECT_EQ(sent_, 1);
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->sourceLearned, 0);
    EXPECT_EQ(LeaseText(), "");
    EXPECT_TRUE(host_.modifiedCalls.empty());
    // An empty text keeps the last one.
    std::snprintf(status.text, sizeof status.text, "DHCP: 0 of 3 addresses acquired");
    Object().DhcpRunner().OnStatus(&status, nullptr);
    status.text[0] = '\0';
    Object().DhcpRunner().OnStatus(&status, nullptr);
    EXPECT_EQ(Object().DhcpRunner().LastStatusText(), "DHCP: 0 of 3 addresses acquired");
}

TEST_F(DhcpRunTest, TheHostsStateIsKeptAndOtherCommandsOnlyRedrawTheList) {
    int32_t state = 5;
    Object().DHCPAction(11, &state);
    EXPECT_EQ(Object().m_dhcpState, 5);
    const int32_t before = redraws_;
    state = 3;
    Object().DHCPAction(12, &state);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(redraws_, before + 1);
}

} // namespace
