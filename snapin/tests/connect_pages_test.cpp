// The set-up pages behind the real host after every kind of connect: with the set-up screen
// open, connecting on start, after New, after opening a profile without a chassis and after a
// disconnect shows every port of the chassis on the Cards page, which the user can leave, and the
// port rows of the IPv4, IPv6, ATM and WAN pages and the Traffic page's port lists. A profile
// opened without a chassis keeps every port's set-up through its save and the next connect.
#include "cards/card_page.h"
#include "core/address_text.h"
#include "core/atm_port.h"
#include "flow_editor/traffic_page.h"
#include "flows/flows_page.h"
#include "flows/groups_page.h"
#include "networks/ipv6_setup_page.h"
#include "networks/multicast_setup_page.h"
#include "networks/network_setup_page.h"
#include "ports/atm_setup_page.h"
#include "ports/wan_setup_page.h"
#include "session/link_table.h"
#include "ui/core/frame.h"
#include "wickmere_host_fixture.h"

#include "api/qvtbxw32.h"

namespace wickmere_test {
namespace {

using wickmere::CWickmereIn;

// The host with its set-up screen open on the document's snap-in object, as the program's
// run view opens it.
class PagesBehindTheHost : public WickmereBehindTheHost {
protected:
    void SetUp() override {
        WickmereBehindTheHost::SetUp();
        OpenScreen();
    }
    void TearDown() override {
        if (screenOf_ != nullptr && CWickmereIn::IsLive(screenOf_)) {
            screenOf_->DestroySetupScreen();
        }
        WickmereBehindTheHost::TearDown();
    }
    CWickmereIn& Current() { return *factory_->made.back(); }
    void OpenScreen() {
        if (screenOf_ != nullptr && CWickmereIn::IsLive(screenOf_)) {
            screenOf_->DestroySetupScreen();
        }
        screenOf_ = &Current();
        screenOf_->CreateSetupScreen(
            ibenchkit::WindowRef(reinterpret_cast<std::uintptr_t>(&screen_)));
    }
    void Disconnect() {
        app_->DisconnectChassis();
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        emulators_.clear();
    }
    template <class Page> static Page& PageOf(CWickmereIn& object, wickmere::PageNumber n) {
        return dynamic_cast<Page&>(*object.Sheet().GetPage(n));
    }
    // Every port of the object shows on the Cards page, and the user can go to the other
    // pages, which show the ports too.
    void ExpectPortsOnEveryPage(const std::string& when) {
        CWickmereIn& object = Current();
        const auto ports = int32_t(object.GetSetup().Ports().records.size());
        ASSERT_GT(ports, 0) << when;
        const wickmere::CPortGrid& cards =
            PageOf<wickmere::CCard>(object, wickmere::kCardsPage).Grid();
        for (int32_t p = 0; p < ports; ++p) {
            EXPECT_EQ(cards.value(p + 1, wickmere::cards::kColPort),
                      object.GetSetup().Ports().records[size_t(p)]->FormatName())
                << when << " row " << p + 1;
        }
        int32_t addressed = 0;
        int32_t atm = 0;
        for (const auto& entry : object.GetSetup().Ports().entries) {
            const int32_t cls = entry->GetPortClass();
            addressed += cls != kFlowPortWan && cls != kFlowPortAtm ? 1 : 0;
            atm += cls == kFlowPortAtm ? 1 : 0;
        }
        tbxui::Sheet& sheet = object.Sheet().Sheet();
        ASSERT_TRUE(sheet.setActivePage(wickmere::kIpv4Page)) << when << ": the Cards page holds";
        EXPECT_EQ(PageOf<wickmere::CNetworkSetup>(object, wickmere::kIpv4Page).Grid().DataRows(),
                  addressed)
            << when;
        ASSERT_TRUE(sheet.setActivePage(wickmere::kIpv6Page)) << when;
        const wickmere::IPv6Grid& ipv6 =
            PageOf<wickmere::Ipv6Setup>(object, wickmere::kIpv6Page).Grid();
        EXPECT_EQ(ipv6.DataRows(), addressed) << when;
        EXPECT_FALSE(ipv6.value(1, 1).empty()) << when;
        // An ATM port's circuit shows as its row.
        ASSERT_TRUE(sheet.setActivePage(wickmere::kAtmPage)) << when;
        ASSERT_EQ(int32_t(object.GetSetup().Ports().atm.size()), atm) << when;
        for (const auto& port : object.GetSetup().Ports().atm) {
            if (port->VcCount() == 0) {
                auto vc = std::make_unique<wickmere::AtmVcRecord>();
                int32_t status = 0;
                port->AddVc(vc, &status);
            }
        }
        auto& atmGrid = PageOf<wickmere::ATMSetup>(object, wickmere::kAtmPage).Grid();
        atmGrid.LoadAtmPorts();
        EXPECT_EQ(atmGrid.rowCount(), atm) << when;
        ASSERT_TRUE(sheet.setActivePage(wickmere::kFlowsPage)) << when;
        auto& flows = PageOf<wickmere::CFlow>(object, wickmere::kFlowsPage);
        auto& traffic = dynamic_cast<wickmere::flow_editor::CTraffic&>(flows.Sheet().Traffic());
        int32_t active = 0;
        for (const int32_t state : object.GetSetup().Ports().state) {
            active += state == 1 ? 1 : 0;
        }
        EXPECT_EQ(traffic.controls().itemCount(wickmere::flow_editor::IDC_TR_SRC_PORT), active)
            << when;
        EXPECT_EQ(traffic.controls().itemCount(wickmere::flow_editor::IDC_TR_DST_PORT), active)
            << when;
        ASSERT_TRUE(sheet.setActivePage(wickmere::kCardsPage)) << when;
    }

    tbxui::SetupHost screen_;
    CWickmereIn* screenOf_ = nullptr;
};

TEST_F(PagesBehindTheHost, EveryKindOfConnectShowsThePortsOnEveryPage) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    ExpectPortsOnEveryPage("connect on start");

    ASSERT_TRUE(document_->OnNewDocument());
    OpenScreen();
    ExpectPortsOnEveryPage("New while connected");

    Disconnect();
    app_->BuildOfflinePorts();
    ASSERT_TRUE(document_->OnNewDocument());
    OpenScreen();
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    ExpectPortsOnEveryPage("connect after New");

    const std::string profile = (dir_ / "ports.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(profile));
    Disconnect();
    app_->BuildOfflinePorts();
    ASSERT_TRUE(document_->OnOpenDocument(profile));
    OpenScreen();
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    ExpectPortsOnEveryPage("connect after a profile opened offline");

    Disconnect();
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    ExpectPortsOnEveryPage("disconnect and reconnect");
}

// The WAN page lists the WAN port of a chassis with a DS3 card once connected.
TEST_F(PagesBehindTheHost, TheWanPageListsTheConnectedWanPorts) {
    StartEmulator(FileText(MULTIUSER_CHASSIS));
    Connect();
    CWickmereIn& object = Current();
    ASSERT_FALSE(object.GetSetup().Ports().wan.empty());
    ASSERT_TRUE(object.Sheet().Sheet().setActivePage(wickmere::kWanPage));
    const wickmere::CWANGrid& grid =
        PageOf<wickmere::CWAN_Setup>(object, wickmere::kWanPage).Grid();
    for (size_t i = 0; i < object.GetSetup().Ports().wan.size(); ++i) {
        const auto r = int32_t(i) + 1;
        EXPECT_EQ(grid.value(r, 0), object.GetSetup().Ports().wan[i]->displayName) << i;
        EXPECT_FALSE(grid.isRowHidden(r)) << i;
    }
}

// What the user typed on the Cards page before a reconnect stays with the port.
TEST_F(PagesBehindTheHost, ACardsEditBeforeAReconnectIsKept) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    CWickmereIn& object = Current();
    auto& grid = PageOf<wickmere::CCard>(object, wickmere::kCardsPage).Grid();
    grid.setValue(1, wickmere::cards::kColIpv6, "1");
    Disconnect();
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    EXPECT_EQ(object.GetSetup().Ports().entries[0]->engine.ipv6Enable, 1);
    EXPECT_EQ(grid.value(1, wickmere::cards::kColIpv6), "1");
}

// A profile's multicast groups stay when its pages are made and left.
TEST_F(PagesBehindTheHost, TheMulticastGroupsOfAProfileSurviveItsPages) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    CWickmereIn& object = Current();
    object.DestroySetupScreen(); // the set-up alone is saved
    auto group = std::make_unique<wickmere::CMulticastIPGroup>();
    group->SetAddress("225.0.0.1");
    group->SetPorts({0});
    object.GetSetup().MulticastGroups().push_back(std::move(group));
    const std::string profile = (dir_ / "multicast.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(profile));
    ASSERT_TRUE(document_->OnOpenDocument(profile));
    OpenScreen();
    CWickmereIn& opened = Current();
    tbxui::Sheet& sheet = opened.Sheet().Sheet();
    ASSERT_TRUE(sheet.setActivePage(wickmere::kMulticastPage));
    ASSERT_TRUE(sheet.setActivePage(wickmere::kCardsPage));
    ASSERT_EQ(opened.GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(opened.GetSetup().MulticastGroups()[0]->GetAddress(), "225.0.0.1");
    EXPECT_EQ(opened.GetSetup().MulticastGroups()[0]->GetPortList(), (std::vector<int32_t>{0}));
}

// A profile opened without a chassis keeps every port's set-up: saved offline, it writes the
// stored set-up back, and the next connect to the same chassis keeps it without a warning.
TEST_F(PagesBehindTheHost, AProfileOpenedWithoutAChassisKeepsItsPortsThroughSaveAndConnect) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    CWickmereIn& object = Current();
    object.DestroySetupScreen(); // the set-up alone is saved
    wickmere::CPortData& port = *object.GetSetup().Ports().entries[1];
    FlowIPv4NetworkEntry extra{};
    const uint8_t network[4] = {10, 7, 0, 0};
    std::copy(std::begin(network), std::end(network), extra.network);
    extra.mask[0] = extra.mask[1] = extra.mask[2] = 255;
    extra.gateway[0] = 10;
    extra.gateway[1] = 7;
    extra.gateway[3] = 1;
    extra.vlanListPresent = 1;
    port.ipv4Networks.Append(extra, {300});
    port.networkFlags.resize(port.ipv4Networks.size());
    port.engine.ipAddress[3] = 77;
    const std::string key = wickmere::Setup::PortKey(
        int32_t(port.engine.hub), int32_t(port.engine.slot), int32_t(port.engine.port));
    const auto keptSetUp = [&key](CWickmereIn& o, const std::string& when) {
        for (const auto& entry : o.GetSetup().Ports().entries) {
            const FlowPortRecord& r = entry->engine;
            if (wickmere::Setup::PortKey(int32_t(r.hub), int32_t(r.slot), int32_t(r.port)) != key) {
                continue;
            }
            EXPECT_EQ(r.ipAddress[3], 77) << when;
            ASSERT_EQ(entry->ipv4Networks.size(), 2u) << when;
            const FlowIPv4NetworkEntry& n = entry->ipv4Networks[1];
            EXPECT_EQ(n.network[1], 7) << when;
            ASSERT_EQ(n.vlanIdCount, 1) << when;
            EXPECT_EQ(n.vlanIds[0], 300) << when;
            return;
        }
        ADD_FAILURE() << when << ": no port " << key;
    };
    const std::string online = (dir_ / "online.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(online));

    Disconnect();
    app_->BuildOfflinePorts();
    ASSERT_TRUE(document_->OnOpenDocument(online));
    keptSetUp(Current(), "opened offline");
    const std::string offline = (dir_ / "offline.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(offline));
    ASSERT_TRUE(document_->OnOpenDocument(offline));
    keptSetUp(Current(), "saved offline and opened again");

    frame_.boxes.clear();
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    EXPECT_TRUE(frame_.boxes.empty()) << frame_.boxes.front().first;
    keptSetUp(Current(), "connected");
}

} // namespace
} // namespace wickmere_test
