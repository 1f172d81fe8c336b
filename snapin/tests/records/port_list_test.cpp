// The snap-in's port list across connection events: the host's records it takes and the
// firmware numbers it writes into them, display names and aliases, default settings of new
// ports, set-ups kept across a reconnect, the port-list question, clamped flows and the
// placeholder ports of an unconnected host.
#include "core/address_text.h"
#include "core/lsp_store.h"
#include "networks/lsp_grid.h"
#include "networks/mpls_setup_page.h"
#include "ports/port_list_tables.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/owner_windows.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CPortData;
using wickmere::VANTAPORT;

constexpr tbxui::WindowHandle kMainWindow = 0x77;
// Card model code for the connect tests. It is a listed model, so SyncPorts keeps its ports and
// writes firmware numbers 2 and 70 into them.
constexpr int32_t kDelta110 = 40;

// The fixture plays the host. Its array of raw pointers is the port list the object reads on a
// connect, and the fixture owns the records in it, including those BuildPlaceholderPorts puts
// there.
class PortList : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // An "Untitled" title stands for a session with no profile open, which keeps a first
        // connect free of the address warning. A test that wants the warning sets a profile name
        // here before it connects.
        windows_.windows[kMainWindow].title = "Untitled - Rillway";
        tbxui::installOwnerWindows(&windows_);
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &host_;
        p.hMainWnd = ibenchkit::WindowRef(kMainWindow);
        // The object gets the address of the array, so records pushed after Initialize are seen by
        // later SyncPorts and OnConnect calls.
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
    }
    void TearDown() override {
        // The set-up's record list holds the same pointers as hostPorts_, so the base fixture
        // finishes first and the records are deleted after it.
        RecordsTest::TearDown();
        for (VANTAPORT* port : hostPorts_) {
            delete port;
        }
        // The installed pointer refers to a member of this fixture and has to be taken back before
        // the member is destroyed.
        tbxui::installOwnerWindows(nullptr);
    }
    // A host record as the connect pass makes it.
    VANTAPORT* HostPort(int32_t model, int32_t hub, int32_t slot, int32_t port) {
        auto* record = new VANTAPORT{};
        record->nCardModel = model;
        record->nHub = hub;
        record->nSlot = slot;
        record->nPort = port;
        // Kind 6 builds the name from slot and port, both counted from 1: slot 0, port 0 shows as
        // "LAN 1-1" and slot 1, port 4 as "LAN 2-5".
        record->nController = 6;
        std::strcpy(record->szModelName, "LAN"); // the name leads with the card model text
        // Read before the push, so the first record gets index 0.
        record->nPortIndex = int32_t(hostPorts_.size());
        // The leading 3 is nPreRelease. SyncPorts sets it to 0 for listed models and leaves it at
        // 3 on a placeholder, which lets a test tell the two apart.
        record->ReqFirmware = {3, 0, 0, 0, 0};
        hostPorts_.push_back(record);
        return record;
    }
    // Adds ports 0 to count - 1 of one slot on hub 0. Calls add up: two ports in slot 0 and then
    // thirty in slot 1 give port indexes 0 to 31.
    void Ports(int32_t model, int32_t count, int32_t slot = 0) {
        for (int32_t p = 0; p < count; ++p) {
            HostPort(model, 0, slot, p);
        }
    }
    // Frees the records and leaves the array empty; the caller fills it again. The set-up may
    // still hold the freed pointers, so let OnConnect or BuildPlaceholderPorts run before reading
    // its records.
    void ReplaceHostPorts() {
        for (VANTAPORT* port : hostPorts_) {
            delete port;
        }
        hostPorts_.clear();
    }
    static std::string Dotted(const uint8_t* b) {
        return wickmere::ipv4Text({b[0], b[1], b[2], b[3]}, true);
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::MemoryOwnerWindows windows_;
};

// Six host records go in and five come out: model 99 is not listed and is dropped, while the
// placeholder with model -1 is kept.
TEST_F(PortList, SyncPortsTakesListedModelsWithTheirFirmwareNumbers) {
    struct Case {
        int32_t model;
        int32_t a, b;
    };
    // The -1 pair for model 99 marks the row that has no firmware numbers; the loop below never
    // compares it.
    const Case cases[] = {{24, 2, 20}, {99, -1, -1}, {40, 2, 70}, {120, 2, 80}, {66, 6, 0}};
    for (const Case& c : cases) {
        HostPort(c.model, 0, 0, 0);
    }
    VANTAPORT* placeholder = HostPort(-1, 64, 0, 16);
    // A value outside the running sequence, to show that the placeholder keeps its index while the
    // listed ports are renumbered 0 to 3.
    placeholder->nPortIndex = 42;
    ASSERT_EQ(Object().SyncPorts(), 5);
    int32_t sequence = 0;
    for (size_t i = 0; i < 4; ++i) {
        const VANTAPORT& p = *Object().GetSetup().Ports().records[i];
        // Steps over the dropped row: record 0 is case 0, and record 1 is case 2, model 40, whose
        // index moves from 2 to 1.
        const Case& c = cases[i < 1 ? i : i + 1];
        EXPECT_EQ(p.nCardModel, c.model);
        EXPECT_EQ(p.ReqFirmware.nMajor, c.a) << c.model;
        EXPECT_EQ(p.ReqFirmware.nMinor, c.b) << c.model;
        EXPECT_EQ(p.ReqFirmware.nPreRelease, 0);
        EXPECT_EQ(p.nPortIndex, sequence++);
    }
    // Pointer equality: the set-up lists the host's own records and not copies, so the firmware
    // numbers land where the host can read them.
    EXPECT_EQ(Object().GetSetup().Ports().records[4], placeholder);
    EXPECT_EQ(placeholder->nPortIndex, 42);
    EXPECT_EQ(placeholder->ReqFirmware.nPreRelease, 3);
    EXPECT_EQ(Object().GetSetup().Ports().state, std::vector<int32_t>(5, 1));
}

TEST_F(PortList, LineModesFollowTheCardModel) {
    struct Case {
        int32_t model, speed, duplex;
        int32_t wantSpeed, wantDuplex;
    };
    // The result depends on the model and on the mode that came in. Model 130 turns speed 64 into
    // 8 with duplex 0, but keeps speed 8 with duplex 1. The unlisted model 9999 gives the same
    // result as 40 here.
    const Case cases[] = {
        {36, 8, 1, 2, 0},  {40, 64, 1, 8, 1},    {130, 64, 1, 8, 0},  {130, 8, 1, 8, 1},
        {24, 64, 1, 2, 1}, {66, 8, 1, 256, 0},   {42, 128, 1, 64, 1}, {62, 0, 1, 0, 1},
        {62, 5, 1, 1, 1},  {34, 0, 1, 33130, 1}, {9999, 64, 1, 8, 1},
    };
    for (const Case& c : cases) {
        FlowPortRecord r{};
        r.speed = c.speed;
        r.duplex = c.duplex;
        // Rewrites speed and duplex in place, so the record is built afresh for each case.
        wickmere::cards::NormaliseLineModes(c.model, r);
        EXPECT_EQ(r.speed, c.wantSpeed) << c.model << " " << c.speed;
        EXPECT_EQ(r.duplex, c.wantDuplex) << c.model << " " << c.speed;
    }
}

TEST_F(PortList, DisplayNamesFollowTheControllerKind) {
    // The card model text leads the name; the link name never shows.
    struct Case {
        int32_t kind, hub, slot, port, index;
        const char* name;
    };
    // Positions are stored from 0 and shown from 1. The kind 1 row fits 5 * 4 + 2 + 1 = 23 and the
    // kind 5 row 3 * 20 + 19 + 1 = 80. In the rows of kinds 0, 2 and 8 the name is "Port" and
    // nPortIndex + 1, without the model text.
    const Case cases[] = {
        {1, 5, 2, 0, 0, "D110 23"},   {3, 0, 0, 3, 0, "D110 1"},    {5, 3, 19, 0, 0, "D110 80"},
        {4, 6, 3, 0, 0, "D110 66B1"}, {4, 1, 3, 0, 0, "D110 34B1"}, {7, 0, 4, 2, 0, "D110 3A3"},
        {6, 0, 2, 1, 0, "D110 3-2"},  {9, 7, 0, 0, 0, "D110 97-1"}, {0, 0, 0, 0, 4, "Port 5"},
        {2, 1, 1, 1, 7, "Port 8"},    {8, 0, 0, 0, 0, "Port 1"},
    };
    for (const Case& c : cases) {
        VANTAPORT p{};
        p.nController = c.kind;
        p.nHub = c.hub;
        p.nSlot = c.slot;
        p.nPort = c.port;
        p.nPortIndex = c.index;
        std::strcpy(p.szLinkName, "LAN");
        std::strcpy(p.szModelName, "D110");
        EXPECT_EQ(p.FormatName(), c.name) << c.kind << " " << c.hub << " " << c.slot;
    }
}

// The constructor swaps the unknown code 99 for 72 before the class is chosen, which is why 99
// ends up as Ethernet.
TEST_F(PortList, CardTypesMakeTheirPortClass) {
    EXPECT_EQ(CPortData(99).CardModel(), 72);
    EXPECT_EQ(CPortData(99).GetPortClass(), kFlowPortEthernet);
    EXPECT_EQ(CPortData(34).GetPortClass(), kFlowPortWan);
    EXPECT_EQ(CPortData(60).GetPortClass(), kFlowPortAtm);
    EXPECT_TRUE(wickmere::Setup::IsExtFeatureCardKind(76));
    EXPECT_FALSE(wickmere::Setup::IsExtFeatureCardKind(68));
}

// A transmit port beyond the list moves to the first port and a receive port to the second. With
// one port both become 0, and with no ports both become -1.
TEST_F(PortList, ClampingMovesFlowsIntoThePortList) {
    struct Case {
        int32_t ports;
        int32_t tx, rx;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{1, 0, 0}, Case{0, -1, -1}}) {
        // The port list is filled by hand, without a connect, so that ClampFlowPorts alone decides
        // the result.
        Object().GetSetup().Ports().entries.clear();
        for (int32_t i = 0; i < c.ports; ++i) {
            Object().GetSetup().Ports().entries.push_back(std::make_unique<CPortData>(kDelta110));
        }
        Object().GetSetup().Flows().flows.clear();
        // Ports 5 and 4 lie beyond the longest list tried, which has three ports, so both ends
        // have to move in each case.
        Object().GetSetup().Flows().flows.push_back(
            std::make_unique<wickmere::CFlowData>("F", 1003, 5, 4));
        auto& flow = *Object().GetSetup().Flows().flows.back();
        flow.imixFlag = 1;
        Object().GetSetup().ClampFlowPorts();
        EXPECT_EQ(flow.txPort, c.tx) << c.ports;
        EXPECT_EQ(flow.rxPort, c.rx) << c.ports;
        // The clamp also clears this flag, even when the list is empty.
        EXPECT_EQ(flow.imixFlag, 0);
    }
}

TEST_F(PortList, PlaceholdersComeFromTheArchivedPortsInAddressOrder) {
    // A lone placeholder does not count as a connected card, so the build goes ahead and replaces
    // it.
    HostPort(-1, 64, 0, 16);
    // The key reads hub, slot, port. The higher address is stored first, so the order checked
    // below comes from the address and not from insertion.
    Object().GetSetup().Ports().saved["0, 2, 1"] = std::make_unique<CPortData>();
    Object().GetSetup().Ports().saved["0, 1, 3"] = std::make_unique<CPortData>();
    ASSERT_TRUE(Object().BuildPlaceholderPorts());
    ASSERT_EQ(hostPorts_.size(), 2u);
    EXPECT_EQ(hostPorts_[0]->nSlot, 1);
    EXPECT_EQ(hostPorts_[0]->nPort, 3);
    EXPECT_EQ(hostPorts_[1]->nSlot, 2);
    EXPECT_EQ(hostPorts_[1]->nPort, 1);
    EXPECT_EQ(hostPorts_[1]->nPortIndex, 1);
    EXPECT_EQ(hostPorts_[1]->FormatName(), "Port 2");
    EXPECT_EQ(Object().GetSetup().Ports().state, (std::vector<int32_t>{1, 1}));

    // With nothing archived the build falls back to 32 ports. The corners checked fit slots 0 to 3
    // with ports 16 to 23 each, all on hub 64 at the start of the list.
    Object().GetSetup().Ports().saved.clear();
    ASSERT_TRUE(Object().BuildPlaceholderPorts());
    ASSERT_EQ(hostPorts_.size(), 32u);
    EXPECT_EQ(hostPorts_[0]->nHub, 64);
    EXPECT_EQ(hostPorts_[0]->nPort, 16);
    EXPECT_EQ(hostPorts_[31]->nSlot, 3);
    EXPECT_EQ(hostPorts_[31]->nPort, 23);
    EXPECT_EQ(hostPorts_[31]->ReqFirmware.nPreRelease, 3);

    // One record with a real card model is enough to make the build refuse.
    ReplaceHostPorts();
    HostPort(kDelta110, 0, 0, 0);
    EXPECT_FALSE(Object().BuildPlaceholderPorts());
}

// Port n gets the network 192.85.n: host 1 is the gateway and MPLS peer, 2 the port itself and 3
// the address of its first network.
TEST_F(PortList, AFirstConnectGivesEveryPortItsDefaults) {
    Ports(kDelta110, 4);
    ASSERT_EQ(Object().OnConnect(), tbx::com::S_OK);
    ASSERT_EQ(Object().GetSetup().Ports().entries.size(), 4u);
    for (int32_t n = 1; n <= 4; ++n) {
        const CPortData& port = *Object().GetSetup().Ports().entries[size_t(n - 1)];
        // The fixed "00" prefix pads a single digit, so this loop works for up to nine ports.
        const std::string net = "192.085.00" + std::to_string(n);
        EXPECT_EQ(Dotted(port.engine.ipAddress), net + ".002");
        EXPECT_EQ(Dotted(port.ipv4Networks[0].gateway), net + ".001");
        EXPECT_EQ(Dotted(port.ipv4Networks[0].address), net + ".003");
        EXPECT_EQ(Dotted(port.engine.mplsPeerAddress), net + ".001");
        EXPECT_EQ(wickmere::FormatPortMac({port.engine.medium.ethernet.macAddress[0],
                                           port.engine.medium.ethernet.macAddress[1],
                                           port.engine.medium.ethernet.macAddress[2],
                                           port.engine.medium.ethernet.macAddress[3],
                                           port.engine.medium.ethernet.macAddress[4],
                                           port.engine.medium.ethernet.macAddress[5]},
                                          false, n, false),
                  wickmere::MakeMacText(n));
        // The IPv6 default carries the IPv4 address in its last four bytes, so byte 12 is 192 and
        // byte 15 is the host number.
        EXPECT_EQ(port.engine.ipv6Address[12], 192);
        EXPECT_EQ(port.engine.ipv6Address[15], 2);
        EXPECT_EQ(port.ipv6Networks.AddressesOf(0).wizardAddress[15], 3);
        EXPECT_EQ(port.engine.dutType, 3);
        // This word holds the port number counted from 1, whereas the list index starts at 0.
        EXPECT_EQ(port.engine.recordWord2, n);
        EXPECT_STREQ(port.BackgroundPattern(), "0000");
        EXPECT_EQ(port.engine.speed, 8);
        EXPECT_STREQ(port.engine.portName, ("LAN 1-" + std::to_string(n)).c_str());
    }
    EXPECT_TRUE(host_.boxes.empty()); // an untitled profile is not warned about
}

TEST_F(PortList, AReconnectKeepsEditedSetUpsAndAsksNothing) {
    Ports(kDelta110, 2);
    Object().OnConnect();
    Object().GetSetup().Ports().entries[1]->engine.ipAddress[3] = 77;
    Object().GetSetup().Ports().entries[1]->ipv4Networks[0].gateway[3] = 9;
    // Both ends of the flow fit the two ports, so the reconnect has no reason to raise the
    // port-list question.
    Object().GetSetup().Flows().flows.push_back(
        std::make_unique<wickmere::CFlowData>("F", 1003, 0, 1));
    // The second connect sees new record objects with the same card and position, so a kept set-up
    // cannot depend on the old pointers.
    ReplaceHostPorts();
    Ports(kDelta110, 2);
    Object().OnConnect();
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(Object().GetSetup().Ports().entries[1]->engine.ipAddress[3], 77);
    EXPECT_EQ(Object().GetSetup().Ports().entries[1]->ipv4Networks[0].gateway[3], 9);
    EXPECT_EQ(Object().GetSetup().Flows().flows.size(), 1u);
}

// Path k of the set-up is shown in grid row k + 1. One path already exists when the loop adds two
// more, which makes three rows.
TEST_F(PortList, AReconnectGivesEveryPathAnIngressPortOfTheNewList) {
    Ports(kDelta110, 3);
    Object().OnConnect();
    auto* page = dynamic_cast<wickmere::CMPLSSetup*>(Object().Sheet().GetPage(wickmere::kMplsPage));
    ASSERT_NE(page, nullptr);
    page->Grid().InitialUpdate();
    // Port numbers count from 0 here: the paths enter at the second and the third port, and the
    // third is removed later.
    for (const size_t port : {1u, 2u}) {
        auto lsp = std::make_unique<wickmere::CLSPStore>();
        lsp->labelName = "Path" + std::to_string(port);
        lsp->ingressPort = Object().GetSetup().GetPortDisplayName(port);
        Object().GetSetup().Paths().push_back(std::move(lsp));
        page->Grid().InitialUpdate();
    }
    // Taken before the reconnect, to compare the surviving name with what was there earlier.
    const std::string kept = Object().GetSetup().GetPortDisplayName(1);
    ReplaceHostPorts();
    Ports(kDelta110, 2); // the third port is gone
    Object().OnConnect();
    wickmere::CMGrid& grid = page->Grid();
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.value(1, wickmere::CMGrid::kColIngress), "Tx Port");
    EXPECT_EQ(grid.value(2, wickmere::CMGrid::kColIngress), kept);
    EXPECT_EQ(Object().GetSetup().Paths()[1]->ingressPort, kept);
    // The path whose port is gone falls back to the grid's default port, both in the cell and in
    // the stored path. The two must agree.
    EXPECT_EQ(grid.value(3, wickmere::CMGrid::kColIngress), grid.DefaultPortName());
    EXPECT_EQ(Object().GetSetup().Paths()[2]->ingressPort, grid.DefaultPortName());
}

TEST_F(PortList, AChangedCardGetsDefaultsAndAWarningUnderAnOpenProfile) {
    windows_.windows[kMainWindow].title = "lab.flo - Rillway";
    Ports(kDelta110, 2, 0);
    Ports(kDelta110, 30, 1);
    Object().OnConnect();
    // Drops whatever the first connect raised, so that the count below covers the reconnect alone.
    host_.boxes.clear();
    Object().GetSetup().Ports().entries[0]->engine.ipAddress[3] = 77;
    ReplaceHostPorts();
    Ports(kDelta110, 2, 0);
    Ports(68, 30, 1); // slot 1 holds another card now
    Object().OnConnect();
    // The match is made port by port: slot 0 still holds its card and keeps the edit although slot
    // 1 changed.
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->engine.ipAddress[3], 77);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].second, 48);
    std::string names;
    // Thirty ports got defaults, but the message names the first 25 and ends the list with "...".
    for (int32_t p = 1; p <= 25; ++p) {
        names += "LAN 2-" + std::to_string(p) + "\n";
    }
    EXPECT_EQ(host_.boxes[0].first,
              "Warning: There are one or more chassis that do not match your configuration.\n"
              "Default addresses were assigned to:\n" +
                  names + "...\nPlease verify these values.");
}

// Answer 1 keeps the flows and clamps them to the new list; answer 2 deletes them.
TEST_F(PortList, ThePortListQuestionKeepsOrDeletesTheFlows) {
    for (const int32_t answer : {1, 2}) {
        // Without set-ups the four-port connect starts afresh on both passes, whatever the
        // previous answer left behind.
        Object().GetSetup().Ports().entries.clear();
        ReplaceHostPorts();
        Ports(kDelta110, 4);
        Object().OnConnect();
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Flows().flows.push_back(
            std::make_unique<wickmere::CFlowData>("F", 1003, 3, 2));
        ReplaceHostPorts();
        Ports(kDelta110, 2);
        // The answer and the empty box list are put in place after the four-port connect, so they
        // apply to the shrink to two ports.
        host_.boxes.clear();
        host_.answer = answer;
        Object().OnConnect();
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].second, 49);
        // A search limited to position 0 is a starts-with test; the rest of the message is left
        // open.
        EXPECT_EQ(host_.boxes[0].first.rfind("The current configuration does not match", 0), 0u);
        if (answer == 1) {
            ASSERT_EQ(Object().GetSetup().Flows().flows.size(), 1u);
            // The flow went from port 3 to port 2; both are beyond a two-port list, so it now goes
            // from 0 to 1.
            EXPECT_EQ(Object().GetSetup().Flows().flows[0]->txPort, 0);
            EXPECT_EQ(Object().GetSetup().Flows().flows[0]->rxPort, 1);
        } else {
            EXPECT_TRUE(Object().GetSetup().Flows().flows.empty());
        }
    }
}

TEST_F(PortList, AnAliasReplacesTheNameCutToTheNameField) {
    Ports(kDelta110, 2);
    Object().OnConnect();
    // The alias is looked up under the default display name. It is added after the first connect,
    // so the reconnect has to apply it to set-ups that are kept.
    host_.setupStrings["PORTNAME/LAN 1-1"] = "Core";
    host_.setupStrings["PORTNAME/LAN 1-2"] = std::string(100, 'x');
    ReplaceHostPorts();
    Ports(kDelta110, 2);
    Object().OnConnect();
    EXPECT_STREQ(Object().GetSetup().Ports().entries[0]->engine.portName, "Core");
    // A hundred characters are cut to 79, leaving a terminated string in the name field.
    EXPECT_EQ(std::string(Object().GetSetup().Ports().entries[1]->engine.portName),
              std::string(79, 'x'));
    std::string shown = "LAN 1-1";
    // Replaces a default name with its alias in the caller's own string.
    Object().VerifyPortName(&shown);
    EXPECT_EQ(shown, "Core");
}

TEST_F(PortList, NextHostAddressSkipsTheTakenHostParts) {
    struct Case {
        wickmere::Ipv4Bytes port, reference, mask, want;
    };
    // The search wraps within the subnet and skips the network, broadcast and reference addresses.
    // From .254 with reference .1 it passes .255, .0 and .1 and returns .2. In the /30 row, .2 is
    // the reference and .3 the broadcast, so the port gets its own .1 back.
    const Case cases[] = {
        {{10, 0, 0, 2}, {10, 0, 0, 1}, {255, 255, 255, 0}, {10, 0, 0, 3}},
        {{10, 0, 0, 253}, {10, 0, 0, 1}, {255, 255, 255, 0}, {10, 0, 0, 254}},
        {{10, 0, 0, 254}, {10, 0, 0, 1}, {255, 255, 255, 0}, {10, 0, 0, 2}},
        {{10, 0, 0, 1}, {10, 0, 0, 2}, {255, 255, 255, 252}, {10, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wickmere::NextHostAddress(c.port, c.reference, c.mask), c.want) << int(c.port[3]);
    }
}

} // namespace
} // namespace wickmere_test
