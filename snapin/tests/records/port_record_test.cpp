/*
 * Checks the port record by itself, without a host or a connect: the card model picks the port
 * class, and the class decides the defaults and which medium section of the engine record is in
 * use. The engine record holds plain pointers and counts, while the lists beside it own the
 * memory, so several tests check that both still agree after growth, clearing, copying or a change
 * of card. The rest covers yes-or-no questions about a card and the lookup of networks by address.
 */
#include "core/card_models.h"
#include "core/port_data.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace {

using wickmere::CPortData;

// The stored model differs from the requested one when the constructor does not know the code.
struct ClassCase {
    int32_t model;
    int32_t storedModel;
    int32_t portClass;
};

TEST(PortRecord, CardModelsGiveTheirPortClass) {
    // Being out of the usual range does not make a code unknown: 9876 is kept as it is, while 0,
    // 28 and 77 are replaced.
    const ClassCase cases[] = {
        {15, 15, kFlowPortWan},      {34, 34, kFlowPortWan},      {44, 44, kFlowPortWan},
        {30, 30, kFlowPortPos},      {65, 65, kFlowPortPos},      {59, 59, kFlowPortAtm},
        {62, 62, kFlowPortAtm},      {23, 23, kFlowPortEthernet}, {9876, 9876, kFlowPortEthernet},
        {66, 66, kFlowPortEthernet}, {28, 72, kFlowPortEthernet}, // unknown codes become 72
        {0, 72, kFlowPortEthernet},  {77, 72, kFlowPortEthernet},
    };
    for (const auto& c : cases) {
        CPortData port(c.model);
        EXPECT_EQ(port.CardModel(), c.storedModel) << c.model;
        EXPECT_EQ(port.GetPortClass(), c.portClass) << c.model;
    }
}

TEST(PortRecord, NewRecordHoldsTheDefaults) {
    CPortData ethernet(42);
    EXPECT_EQ(ethernet.engine.igmpVersion, 2);
    EXPECT_EQ(ethernet.engine.recordWord, 1); // copper
    ASSERT_EQ(ethernet.engine.ipv4NetworkCount, 1u);
    // The engine record points straight into the list's storage, so whatever moves that storage
    // must update the pointer too.
    EXPECT_EQ(ethernet.engine.ipv4Networks, &ethernet.ipv4Networks[0]);
    ASSERT_EQ(ethernet.engine.ipv4Networks[0].vlanIdCount, 1);
    EXPECT_EQ(ethernet.engine.ipv4Networks[0].vlanIds[0], 1);
    // A new Ethernet network stores VLAN id 1 but has the list marked as not present; the id count
    // alone does not mean VLANs are in use.
    EXPECT_EQ(ethernet.engine.ipv4Networks[0].vlanListPresent, 0);
    ASSERT_EQ(ethernet.engine.ipv6NetworkCount, 1u);
    EXPECT_EQ(ethernet.engine.ipv6Networks[0].prefixLength, 64);
    EXPECT_EQ(ethernet.engine.ipv6Networks[0].addressLength, 16);
    // The pattern is an empty string and not null, so it can be read as text at once.
    EXPECT_NE(ethernet.engine.backgroundPattern, nullptr);
    EXPECT_STREQ(ethernet.engine.backgroundPattern, "");
    // Other classes have no VLAN ids on their default network.
    CPortData pos(41);
    EXPECT_EQ(pos.engine.ipv4Networks[0].vlanIdCount, 0);
    EXPECT_EQ(pos.engine.ipv4Networks[0].vlanIds, nullptr);
}

// The flag is worked out again at each version change: 4.51 sets it and 4.50 clears it. It also
// needs the right card, since model 42 stays at 0 even with 9.999.
TEST(PortRecord, TenGigabitFirmwareFlagFollowsTheVersion) {
    CPortData port(66);
    EXPECT_EQ(port.GetPortClass(), kFlowPortEthernet);
    EXPECT_EQ(port.engine.medium.ethernet.lanPhyRateFlag, 1); // the DIC byte
    EXPECT_EQ(port.TenGigFirmwareFlag(), 0);
    port.SetFirmwareVersion({0, 4, 51, 0, 0});
    EXPECT_EQ(port.TenGigFirmwareFlag(), 1);
    port.SetFirmwareVersion({0, 4, 50, 0, 0});
    EXPECT_EQ(port.TenGigFirmwareFlag(), 0);
    CPortData other(42);
    other.SetFirmwareVersion({0, 9, 999, 0, 0});
    EXPECT_EQ(other.TenGigFirmwareFlag(), 0);
}

TEST(PortRecord, CardTestsFollowTheModelTables) {
    // Models 44, 45, 46, 51, 55, 64 and 24 are asked through the table function alone; the loop
    // over records below leaves them out.
    for (const int32_t m : {23, 40, 120, 130, 9876, 43, 44, 45, 46, 51, 55, 59, 61, 64, 68, 24}) {
        EXPECT_FALSE(wickmere::cards::AllowsCyclic(m)) << m;
    }
    for (const int32_t m : {23, 40, 120, 130, 9876, 43, 59, 61, 68}) {
        EXPECT_FALSE(CPortData(m).AllowsCyclic()) << m;
    }
    for (const int32_t m : {41, 42, 47, 48, 50, 56, 60, 62, 63, 65, 66, 69, 74, 75, 76}) {
        EXPECT_TRUE(CPortData(m).AllowsCyclic()) << m;
    }
    CPortData p49(49);
    // Model 49 needs both speed 64 and duplex 0, and changing either one turns the answer to no.
    // Model 32 says yes as built.
    p49.engine.speed = 64;
    p49.engine.duplex = 0;
    EXPECT_TRUE(p49.UsesGigabitAutoNegotiation());
    p49.engine.speed = 8;
    EXPECT_FALSE(p49.UsesGigabitAutoNegotiation());
    p49.engine.speed = 64;
    p49.engine.duplex = 1;
    EXPECT_FALSE(p49.UsesGigabitAutoNegotiation());
    EXPECT_TRUE(CPortData(32).UsesGigabitAutoNegotiation());

    EXPECT_EQ(CPortData(41).GetPosFrameExtra(), 18);
    EXPECT_EQ(CPortData(56).GetPosFrameExtra(), 42);
    EXPECT_EQ(CPortData(30).GetPosFrameExtra(), 0);
    EXPECT_EQ(CPortData(63).GetEthernetFrameExtra(), 18);
    EXPECT_EQ(CPortData(75).GetEthernetFrameExtra(), 32);
    EXPECT_EQ(CPortData(40).GetEthernetFrameExtra(), 0);
    EXPECT_TRUE(CPortData(35).IsLegacyPosCard());
    EXPECT_FALSE(CPortData(36).SupportsCustomFrames());
    EXPECT_TRUE(CPortData(130).IsFastEthernetCard());

    // Two conditions apply: the card must support DHCP, and dutType must not be 2.
    CPortData dhcp(40);
    EXPECT_TRUE(dhcp.SupportsDhcp());
    dhcp.engine.dutType = 2;
    EXPECT_FALSE(dhcp.SupportsDhcp());
    EXPECT_FALSE(CPortData(42).SupportsDhcp());

    // The card alone does not decide this; the interface byte has to be set as well.
    CPortData wanPhy(67);
    EXPECT_FALSE(wanPhy.IsWanPhy());
    wanPhy.engine.medium.ethernet.wanPhyInterface = 1;
    EXPECT_TRUE(wanPhy.IsWanPhy());
}

// Counts destructor runs, which shows when the port lets go of its arrays. The counter is borrowed
// and must still exist at that moment.
class MarkerArrays : public wickmere::SectionArrays {
public:
    explicit MarkerArrays(int* released) : released_(released) {}
    ~MarkerArrays() override { ++*released_; }

private:
    int* released_;
};

TEST(PortRecord, ClassChangeReleasesTheOldSectionAndZeroesIt) {
    CPortData port(41); // POS
    // Fills the POS section with non-zero bytes. If the change to WAN did not clear them, they
    // would show up as pointers in the section that takes its place.
    std::strcpy(port.engine.medium.pos.ppp.ownPassword, "Plover");
    std::strcpy(port.engine.medium.pos.ppp.peerPassword, "Plover");
    int released = 0;
    // The port takes ownership here, and the class change destroys the arrays exactly once.
    port.AdoptSectionArrays(std::make_unique<MarkerArrays>(&released));
    port.SetCardType(34); // WAN
    EXPECT_EQ(released, 1);
    EXPECT_EQ(port.GetSectionArrays(), nullptr);
    const auto& wan = port.engine.medium.wan;
    EXPECT_EQ(wan.lines, nullptr);
    EXPECT_EQ(wan.pppEntries, nullptr);
    EXPECT_EQ(wan.fifthList, nullptr); // no credential bytes read as a pointer
    EXPECT_EQ(wan.fifthCount, 0u);
    // A POS row reset keeps the POS section.
    CPortData pos(41);
    pos.engine.medium.pos.crcSize = 2;
    // Models 41 and 48 share the POS class, so the settings survive.
    pos.SetCardType(48);
    EXPECT_EQ(pos.engine.medium.pos.crcSize, 2u);
    // Becoming ATM clears the ATM pointers and count.
    CPortData atm(59);
    atm.engine.medium.atm.vcCount = 3;
    // Both 59 and 60 are ATM, so the clearing happens even though the class stays the same.
    atm.SetCardType(60);
    EXPECT_EQ(atm.engine.medium.atm.vcCount, 0u);
    EXPECT_EQ(atm.engine.medium.atm.vcTable, nullptr);
}

TEST(PortRecord, NetworkListsKeepPointerAndCountTogether) {
    CPortData port(42);
    FlowIPv4NetworkEntry e{};
    e.mask[0] = 255;
    for (int i = 0; i < 40; ++i) { // growth moves the array: the record follows
        port.ipv4Networks.Append(e, {uint16_t(i + 2), uint16_t(i + 3)});
    }
    // Forty entries plus the default one. The last was added with i = 39 and ids 41 and 42, hence
    // 42 at index 40.
    EXPECT_EQ(port.engine.ipv4NetworkCount, 41u);
    EXPECT_EQ(port.engine.ipv4Networks, &port.ipv4Networks[0]);
    EXPECT_EQ(port.engine.ipv4Networks[40].vlanIds[1], 42);
    port.ipv4Networks.Clear();
    EXPECT_EQ(port.engine.ipv4Networks, nullptr);
    EXPECT_EQ(port.engine.ipv4NetworkCount, 0u);

    wickmere::Ipv6NetworkList::Addresses a;
    a.interfaceAddress[15] = 1;
    a.wizardAddress[15] = 2;
    a.routerAddress[15] = 3;
    port.ipv6Networks.Append(48, a);
    // Index 1, because index 0 is the default network each new record starts with.
    const FlowIPv6NetworkEntry& v6 = port.engine.ipv6Networks[1];
    EXPECT_EQ(v6.address[15], 1); // interface
    EXPECT_EQ(v6.prefix[15], 2);  // wizard
    EXPECT_EQ(v6.gateway[15], 3); // router
    CPortData copy(42);
    copy.ipv6Networks.CopyFrom(port.ipv6Networks);
    // Compares the pointers and not the bytes: a shared buffer would tie the copy to the life of
    // the source.
    EXPECT_NE(copy.engine.ipv6Networks[1].prefix, v6.prefix); // buffers of its own
    EXPECT_EQ(copy.engine.ipv6Networks[1].prefix[15], 2);
}

TEST(PortRecord, AddressLookupsFindTheWidestNetworkFirst) {
    CPortData port(42);
    // Removes the default network, so that the indexes below count just the two entries added
    // here.
    port.ipv4Networks.Clear();
    auto entry = [](std::array<uint8_t, 4> net, std::array<uint8_t, 4> mask) {
        FlowIPv4NetworkEntry e{};
        std::memcpy(e.network, net.data(), 4);
        std::memcpy(e.mask, mask.data(), 4);
        return e;
    };
    port.ipv4Networks.Append(entry({10, 1, 2, 0}, {255, 255, 255, 0}));
    port.ipv4Networks.Append(entry({10, 0, 0, 0}, {255, 0, 0, 0}));
    const uint8_t address[4] = {10, 1, 2, 7};
    FlowIPv4NetworkEntry found{};
    // Both networks contain 10.1.2.7. This lookup prefers the widest mask and returns the /8,
    // whereas FindNetworkIndex takes the first match in list order, the /24 at index 0.
    ASSERT_TRUE(port.FindNetworkForAddress(address, &found));
    EXPECT_EQ(found.mask[1], 0); // the /8
    int32_t index = -1;
    ASSERT_TRUE(port.FindNetworkIndex(address, &found, &index));
    EXPECT_EQ(index, 0); // list order
    const uint8_t outside[4] = {11, 0, 0, 1};
    // A failed search leaves the caller's index untouched, so callers have to look at the return
    // value.
    index = 7;
    EXPECT_FALSE(port.FindNetworkIndex(outside, &found, &index));
    EXPECT_EQ(index, 7);

    const auto net24 = entry({192, 0, 2, 0}, {255, 255, 255, 0});
    const uint8_t host[4] = {192, 0, 2, 9};
    const uint8_t broadcast[4] = {192, 0, 2, 255};
    const uint8_t network[4] = {192, 0, 2, 0};
    EXPECT_TRUE(wickmere::IsUsableHostAddress(host, net24));
    EXPECT_FALSE(wickmere::IsUsableHostAddress(broadcast, net24));
    EXPECT_FALSE(wickmere::IsUsableHostAddress(network, net24));
}

} // namespace
