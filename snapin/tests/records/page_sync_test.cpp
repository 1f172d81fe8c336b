// Page synchronisation: the change codes' flow refreshes and page reloads, the next subnet
// address (IPv4 and IPv6) with its process-wide skip count, IPv6 flows' addresses and their
// ports' IPv6 capability, VLAN fixes with their one Yes / Yes To All box, and MAC addresses
// taken from the ports.
#include "controls/tab_controls.h"
#include "core/subnet_address.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/dialog.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::CWickmereIn;

class PageSync : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        Object().Sheet().SetDialogRunner(&runner_);
    }
    void TearDown() override {
        Object().Sheet().SetDialogRunner(nullptr);
        RecordsTest::TearDown();
    }
    CFlowData& Flow(const std::string& name, int32_t type) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(name, type, 0, 1));
        return *Object().GetSetup().Flows().flows.back();
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(PageSync, NextSubnetAddressSkipsReservedHostsWithOneSharedCount) {
    const uint8_t mask[4] = {255, 255, 255, 0};
    for (const auto& [offset, last] : {std::pair{0, 3}, {1, 4}, {2, 5}}) {
        uint8_t address[4] = {10, 0, 0, 3};
        wickmere::NextSubnetAddress(offset, address, mask);
        EXPECT_EQ(address[3], last) << offset;
    }
    uint8_t address[4] = {10, 0, 0, 3};
    wickmere::NextSubnetAddress(0, address, mask);
    uint8_t high[4] = {10, 0, 0, 3};
    wickmere::NextSubnetAddress(252, high, mask); // host number 255: skips 255, 0, 1, 2
    EXPECT_EQ(high[2], 0);
    EXPECT_EQ(high[3], 3);
    uint8_t next[4] = {10, 0, 0, 3};
    wickmere::NextSubnetAddress(253, next, mask); // the four skips carry over
    EXPECT_EQ(next[3], 4);                        // 3 + 253 + 4 skips, in the host part
    const uint8_t narrow[4] = {255, 255, 255, 252};
    uint8_t host[4] = {10, 0, 0, 1};
    wickmere::NextSubnetAddress(0, host, narrow);
    EXPECT_EQ(host[3], 1); // no skips in a /30
}

// IPv6 addresses as text, for readable expectations.
std::string V6(const uint8_t* bytes) {
    char text[64];
    std::snprintf(text, sizeof text,
                  "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

wickmere::IPv6Bytes V6Bytes(std::initializer_list<uint8_t> head,
                            std::initializer_list<uint8_t> tail) {
    wickmere::IPv6Bytes b{};
    std::copy(head.begin(), head.end(), b.begin());
    std::copy(tail.begin(), tail.end(), b.end() - std::ptrdiff_t(tail.size()));
    return b;
}

TEST_F(PageSync, NextIpv6AddressFollowsTheIpv4RuleUnderThePrefix) {
    struct Case {
        wickmere::IPv6Bytes address;
        uint16_t prefix;
        int32_t offset;
        const char* expected;
    };
    const Case cases[] = {
        // offsets 0, 1: the next hosts of the wizard address
        {V6Bytes({0x20, 0x01}, {0x03}), 120, 0, "2001:0000:0000:0000:0000:0000:0000:0003"},
        {V6Bytes({0x20, 0x01}, {0x03}), 120, 1, "2001:0000:0000:0000:0000:0000:0000:0004"},
        // host number 255 of a /120 is all ones: 255, 0, 1, 2 skipped, .3 of the same network
        {V6Bytes({0x20, 0x01}, {0x03}), 120, 252, "2001:0000:0000:0000:0000:0000:0000:0003"},
        // the count of those four skips carries over to the next call
        {V6Bytes({0x20, 0x01}, {0x03}), 120, 253, "2001:0000:0000:0000:0000:0000:0000:0004"},
        // a host part wider than 64 bits carries from the low half into the high one
        {V6Bytes({0x20, 0x01}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}), 56, 0x20,
         "2001:0000:0000:0001:0000:0000:0000:0014"},
        // two host bits: nothing skipped, nothing reduced
        {V6Bytes({0x20, 0x01}, {0x01}), 126, 0, "2001:0000:0000:0000:0000:0000:0000:0001"},
    };
    for (const Case& c : cases) {
        wickmere::IPv6Bytes address = c.address;
        wickmere::NextSubnetAddress6(c.offset, address.data(), c.prefix);
        EXPECT_EQ(V6(address.data()), c.expected) << c.prefix << " " << c.offset;
    }
}

TEST_F(PageSync, Ipv6FlowsTakeTheirSubnetsWizardAddressesAgain) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    wickmere::CPortData& rx = AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    const auto subnet = [](wickmere::CPortData& port, uint8_t last, std::vector<uint16_t> vlans) {
        wickmere::Ipv6NetworkList::Addresses a;
        a.wizardAddress = V6Bytes({0x20, 0x01, 0x0d, 0xb8}, {last});
        port.ipv6Networks.Clear();
        port.ipv6Networks.Append(64, a, std::move(vlans), true);
    };
    subnet(tx, 0x10, {});
    subnet(rx, 0x20, {7, 9});
    tx.engine.ipv6Enable = 1;
    rx.engine.ipv6Enable = 1;
    tx.ipv4Networks[0].address[3] = 50;

    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("V6", 1015, 0, 1, 1, 1));
    CFlowData& v6 = *Object().GetSetup().Flows().flows.back();
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("V4 in V6", 1015, 0, 1, 0, 0));
    CFlowData& short4 = *Object().GetSetup().Flows().flows.back();
    CFlowData& plain = Flow("UDP", 1003);
    ASSERT_EQ(v6.IPv6SourceLength(), 16);
    ASSERT_EQ(short4.IPv6SourceLength(), 4);
    v6.txAddressIndex = 3; // beyond the port's one subnet
    v6.offsetSource = 1;
    v6.addressOffset = 2;
    v6.rxVlanId = 8; // not in the Rx subnet's list
    short4.offsetSource = 1;
    short4.addressOffset = 0;
    const std::vector<uint8_t> plainSource(plain.GetIPv4Header().source,
                                           plain.GetIPv4Header().source + 4);
    tx.ipv4Networks[0].address[3] = 60;

    EXPECT_EQ(Object().Bus().Publish(20006), 1);
    EXPECT_EQ(v6.txAddressIndex, 0);
    EXPECT_EQ(V6(v6.IPv6Source()), "2001:0db8:0000:0000:0000:0000:0000:0012");
    EXPECT_EQ(V6(v6.IPv6Destination()), "2001:0db8:0000:0000:0000:0000:0000:0020");
    EXPECT_EQ(v6.rxVlanId, 7);
    EXPECT_EQ(v6.txVlanId, 4096); // an empty list
    // A 4-byte source takes the IPv4 subnet's wizard address, advanced by the same rule.
    ASSERT_EQ(short4.IPv6SourceLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(short4.IPv6Source(), short4.IPv6Source() + 4),
              (std::vector<uint8_t>{10, 0, 0, 60}));
    // Flows that are not IPv6 keep their addresses.
    EXPECT_EQ(std::vector<uint8_t>(plain.GetIPv4Header().source, plain.GetIPv4Header().source + 4),
              plainSource);
}

TEST_F(PageSync, Ipv6FlowsLeaveIpv6WhereTheirPortsCannotCarryIt) {
    struct Case {
        uint8_t txIpv6;
        int32_t rxModel;
        bool keeps;
        int32_t txPort = 0;
    };
    // A Tx port outside the list is not judged: the flow waits to be moved into the list.
    const Case cases[] = {{1, 40, true},  {0, 40, false}, {1, 23, false},  {1, 9876, false},
                          {1, 62, false}, {1, 61, true},  {0, 23, true, 5}};
    for (const Case& c : cases) {
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
        AddPort({c.rxModel, 0, 0, 1, {10, 0, 1, 2}});
        tx.engine.ipv6Enable = c.txIpv6;
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("F", 1015, c.txPort, 1, 1, 1));
        std::vector<std::string> refreshed;
        const wickmere::Subscription shown = Object().Bus().ShowFlowList(
            {.refreshRow = [&](const CFlowData& f) { refreshed.push_back(f.name); }});
        EXPECT_EQ(Object().Bus().Publish(20004), 1);
        const CFlowData& flow = *Object().GetSetup().Flows().flows[0];
        EXPECT_EQ(flow.txIPv6 == 1 && flow.rxIPv6 == 1, c.keeps) << c.rxModel;
        EXPECT_EQ(refreshed.size(), c.keeps ? 0u : 1u) << c.rxModel;
        EXPECT_EQ(flow.GetFlowType(), 1015);
        // Back to its base type with the options off: IPv4 addresses in a short head.
        EXPECT_EQ(flow.IPv6SourceLength(), c.keeps ? 16 : 4) << c.rxModel;
        EXPECT_EQ(flow.IPv6FullHead() == nullptr, !c.keeps) << c.rxModel;
    }
    for (int32_t model : {23, 24, 30, 32, 34, 35, 36, 38, 60, 62, 9876}) {
        EXPECT_FALSE(wickmere::cards::IsRxCapableCardType(model)) << model;
    }
    for (int32_t model : {33, 37, 40, 61, 66, 120}) {
        EXPECT_TRUE(wickmere::cards::IsRxCapableCardType(model)) << model;
    }
}

TEST_F(PageSync, AVlanGoneFromTheSubnetIsReplacedWithOneBoxUntilYesToAll) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    tx.ipv4Networks.SetVlanIds(0, {20, 30});
    tx.ipv4Networks[0].vlanListPresent = 1;
    for (const char* name : {"A", "B", "C"}) {
        Flow(name, 1006).txVlanId = 10;
    }
    std::string first;
    runner_.then([&first](tbxui::Dialog& d) {
        first = d.controls().text(wickmere::customMsgBox::IDC_MESSAGE);
        d.controls().userClick(wickmere::customMsgBox::IDC_YES);
    });
    runner_.then(
        [](tbxui::Dialog& d) { d.controls().userClick(wickmere::customMsgBox::IDC_YES_TO_ALL); });
    EXPECT_EQ(Object().Bus().Publish(20008), 1);
    ASSERT_EQ(runner_.titlesShown.size(), 2u);
    EXPECT_EQ(first, "TX VLAN ID \"10\" used in flow \"A\" does not exist anymore. \nIt will be "
                     "changed to \"20\" instead.");
    for (const auto& flow : Object().GetSetup().Flows().flows) {
        EXPECT_EQ(flow->txVlanId, 20) << flow->name;
    }

    // VLAN off under the Tx side of a VLAN UDP flow: UDP and untagged.
    tx.ipv4Networks[0].vlanListPresent = 0;
    Object().GetSetup().Flows().flows.resize(1);
    std::string shown;
    runner_.then([&shown](tbxui::Dialog& d) {
        shown = d.controls().text(wickmere::customMsgBox::IDC_MESSAGE);
        d.controls().userClick(wickmere::customMsgBox::IDC_YES);
    });
    Object().Bus().Publish(20008);
    EXPECT_EQ(shown, "VLAN has been disabled on TX subnet in flow\n \"A\".\nThe flow will be "
                     "changed to VLAN untagged.");
    EXPECT_EQ(Object().GetSetup().Flows().flows[0]->GetFlowType(), 1003);
    EXPECT_EQ(Object().GetSetup().Flows().flows[0]->txVlanId, 4096);
}

// The checks' type changes rebuild the record keeping what the old and new layouts share.
TEST_F(PageSync, AFlowTurnedUntaggedKeepsItsAddressesAndSettings) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    CFlowData& flow = Flow("A", 1006);
    flow.txVlanId = 20;
    const wickmere::Ipv4View ip = flow.GetIPv4Header();
    const std::vector<uint8_t> source = {10, 0, 0, 77};
    const std::vector<uint8_t> destination = {10, 0, 1, 88};
    std::copy(source.begin(), source.end(), ip.source);
    std::copy(destination.begin(), destination.end(), ip.destination);
    *ip.typeOfService = 0xB8;
    const wickmere::MacView mac = flow.GetMacHeader();
    const std::vector<uint8_t> sourceMac = {0x02, 1, 2, 3, 4, 5};
    std::copy(sourceMac.begin(), sourceMac.end(), mac.source);
    flow.GetFlowRecord()->frameLength = 300;
    const int32_t id = flow.flowId;
    tx.ipv4Networks[0].vlanListPresent = 0;
    runner_.then([](tbxui::Dialog& d) { d.controls().userClick(wickmere::customMsgBox::IDC_YES); });

    Object().Bus().Publish(20008);
    ASSERT_EQ(flow.GetFlowType(), 1003);
    const wickmere::Ipv4View after = flow.GetIPv4Header();
    EXPECT_EQ(std::vector<uint8_t>(after.source, after.source + 4), source);
    EXPECT_EQ(std::vector<uint8_t>(after.destination, after.destination + 4), destination);
    EXPECT_EQ(*after.typeOfService, 0xB8);
    EXPECT_EQ(std::vector<uint8_t>(flow.GetMacHeader().source, flow.GetMacHeader().source + 6),
              sourceMac);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 300);
    EXPECT_EQ(flow.flowId, id);
}

TEST_F(PageSync, AFlowTakenOutOfIpv6KeepsItsSettingsAndItsIpv4Side) {
    AddPort({40, 0, 0, 0, {10, 0, 0, 2}}).engine.ipv6Enable = 0;
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("V6", 1015, 0, 1, 1, 0));
    CFlowData& flow = *Object().GetSetup().Flows().flows.back();
    ASSERT_EQ(flow.IPv6DestinationLength(), 4);
    const uint8_t destination[4] = {10, 0, 1, 99};
    flow.SetIPv6Address(0, destination, 4);
    flow.GetFlowRecord()->frameLength = 300;
    const int32_t id = flow.flowId;

    Object().Bus().Publish(20004);
    EXPECT_EQ(flow.txIPv6, 0);
    ASSERT_EQ(flow.IPv6DestinationLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(flow.IPv6Destination(), flow.IPv6Destination() + 4),
              (std::vector<uint8_t>{10, 0, 1, 99}));
    // The IPv6 source cannot stay: the port's IPv4 address takes its place.
    ASSERT_EQ(flow.IPv6SourceLength(), 4);
    EXPECT_EQ(std::vector<uint8_t>(flow.IPv6Source(), flow.IPv6Source() + 4),
              (std::vector<uint8_t>{10, 0, 0, 2}));
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 300);
    EXPECT_EQ(flow.flowId, id);
}

TEST_F(PageSync, MacRefreshKeepsTheHeadersFourthAndFifthBytes) {
    wickmere::CPortData& tx = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 2}});
    const uint8_t own[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::copy(own, own + 6, tx.engine.medium.ethernet.macAddress);
    CFlowData& flow = Flow("M", 1003);
    const wickmere::MacView mac = flow.GetMacHeader();
    ASSERT_TRUE(mac);
    const uint8_t header[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    std::copy(header, header + 6, mac.source);
    Object().Bus().Publish(20005);
    EXPECT_EQ(std::vector<uint8_t>(mac.source, mac.source + 6),
              (std::vector<uint8_t>{0x00, 0x11, 0x22, 0xDD, 0xEE, 0x55}));
}

TEST_F(PageSync, EveryCodeAnswersOneAndReachesThePagesThatFollowIt) {
    std::vector<int32_t> reloads;
    const wickmere::Subscription threes =
        Object().Bus().Follow(20003, [&] { reloads.push_back(3); });
    const wickmere::Subscription sevens =
        Object().Bus().Follow(20007, [&] { reloads.push_back(7); });
    for (int32_t code = 19999; code <= 20010; ++code) {
        EXPECT_EQ(Object().Bus().Publish(code), 1) << code;
    }
    EXPECT_EQ(reloads, (std::vector<int32_t>{3, 7}));
}

TEST_F(PageSync, VlanListsAndBitFields) {
    wickmere::CPortData& port = AddPort({40, 0, 0, 0, {10, 0, 0, 2}});
    port.ipv4Networks.SetVlanIds(0, {5, 9, 30});
    EXPECT_TRUE(CWickmereIn::FindVlanInList(9, port, 0, false));
    EXPECT_FALSE(CWickmereIn::FindVlanInList(10, port, 0, false));
    EXPECT_EQ(wickmere::CompareVlanIds(3, 3), 0);
    EXPECT_LT(wickmere::CompareVlanIds(3, 7), 0);
    uint8_t destination[3] = {0x00, 0x0F, 0xFF};
    const uint8_t source[3] = {0xAB, 0xF0, 0x00};
    wickmere::CopyBitField(destination, source, 12);
    EXPECT_EQ(destination[0], 0xAB);
    EXPECT_EQ(destination[1], 0xFF);
    EXPECT_EQ(destination[2], 0xFF);
}

} // namespace
} // namespace wickmere_test
