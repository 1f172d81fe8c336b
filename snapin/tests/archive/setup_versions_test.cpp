// Archives of older versions load with their conversions: one hand-built stream a conversion.
#include "old_layout_writer.h"

#include <cstring>

namespace {

using namespace wickmere;
using namespace wickmere_test;

// Loads archives in older layouts and checks what each conversion makes of them. A test puts its
// ports on the host, has the layout writer build the bytes for one version number, and hands them
// to LoadOld with the same version as text. The two must agree, because the number shapes the
// bytes while the text decides how they are read. Most versions are picked just below the change
// under test, so the conversion has to run.
class OlderArchives : public SetupArchiveTest {
protected:
    // The version is set before Load because the loader picks its layout by it; the bytes built
    // for these tests are read wrongly under another one.
    CWickmereIn& LoadOld(const std::string& version, const Bytes& bytes) {
        CWickmereIn& object = NewObject();
        SetVersion(version);
        Load(object, bytes);
        return object;
    }
    // Puts an IPv4 address in the last four bytes and leaves the first twelve zero:
    // Compatible(192, 168, 1, 254) is ::192.168.1.254.
    static IPv6Bytes Compatible(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        IPv6Bytes bytes{};
        bytes[12] = a;
        bytes[13] = b;
        bytes[14] = c;
        bytes[15] = d;
        return bytes;
    }
    // Takes exactly a 16-byte array, so a shorter field does not compile, and turns it into a
    // value that can be compared with ==; two plain arrays would compare by address.
    static IPv6Bytes Bytes16(const uint8_t (&field)[16]) {
        IPv6Bytes bytes{};
        std::memcpy(bytes.data(), field, 16);
        return bytes;
    }
};

// In this layout the card number is a port class: 2 becomes card 36, 3 becomes 34 and 4 becomes
// 60. The POS and WAN blocks carry a tail of their own, which the loader must read to stay in step
// for the next block.
TEST_F(OlderArchives, PortClassesBecomeCardTypesAndOldPosPortsTakeTheirDefaults) {
    AddHostPort(kPosCard, 0, 0, 2);
    AddHostPort(kWanCard, 0, 0, 3);
    AddHostPort(kAtmCard, 0, 0, 4);
    const Bytes bytes = OldArchive(101003, {{.key = "0, 0, 2", .card = 2, .tail = OldTail::Pos},
                                            {.key = "0, 0, 3", .card = 3, .tail = OldTail::Wan},
                                            {.key = "0, 0, 4", .card = 4}});
    CWickmereIn& o = LoadOld("0101003", bytes);
    EXPECT_TRUE(host_.boxes.empty());
    // The size is checked first because the lookups below use [], which would add an empty entry
    // for a key that is not there.
    ASSERT_EQ(o.GetSetup().Ports().saved.size(), 3u);
    EXPECT_EQ(o.GetSetup().Ports().saved["0, 0, 2"]->CardModel(), 36);
    EXPECT_EQ(o.GetSetup().Ports().saved["0, 0, 3"]->CardModel(), 34);
    EXPECT_EQ(o.GetSetup().Ports().saved["0, 0, 4"]->CardModel(), 60);
    const FlowPosPortPart& pos = o.GetSetup().Ports().entries[0]->engine.medium.pos;
    EXPECT_EQ(pos.crcSize, 4u);
    EXPECT_EQ(pos.framingMode, 0);   // SONET
    EXPECT_EQ(pos.payloadType, 207); // HDLC
    EXPECT_EQ(pos.posMode, 0);       // internal clock
    EXPECT_EQ(pos.ppp.mru, 4470);    // the PPP defaults
    EXPECT_EQ(pos.ppp.chapAlgorithm, 128);
}

// The old flag has two values: 1 becomes dutType 2, and a port without it gets 3. Version 0101000
// is the last one converted, so the test is on the limit itself.
TEST_F(OlderArchives, AddressResolutionFlagsUpTo0101000BecomeModes) {
    AddHostPort(23, 0, 0, 2);
    AddHostPort(23, 0, 0, 3);
    const Bytes bytes = OldArchive(
        101000, {{.key = "0, 0, 2", .card = 1, .resolution = 1}, {.key = "0, 0, 3", .card = 1}});
    CWickmereIn& o = LoadOld("0101000", bytes);
    EXPECT_EQ(o.GetSetup().Ports().entries[0]->engine.dutType, 2);
    EXPECT_EQ(o.GetSetup().Ports().entries[1]->engine.dutType, 3);
    EXPECT_EQ(o.GetSetup().Ports().entries[1]->CardModel(), 23); // any other class
}

// Positions count from 1, so entries[0] gets 1 and entries[1] gets 2. The value depends on the
// port's place and not on its key.
TEST_F(OlderArchives, BeforeAsNumbersEachPortTakesItsPositionAndBgpIsOn) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    AddHostPort(kEthernetCard, 0, 0, 3);
    CWickmereIn& o =
        LoadOld("0115004", OldArchive(115004, {{.key = "0, 0, 2"}, {.key = "0, 0, 3"}}));
    EXPECT_EQ(o.GetSetup().Ports().entries[0]->engine.recordWord2, 1);
    EXPECT_EQ(o.GetSetup().Ports().entries[1]->engine.recordWord2, 2);
    EXPECT_EQ(o.GetSetup().Ports().entries[1]->engine.recordFlag, 1);
}

// Version 0110011 lies below all three limits named in the checks, so a single stream runs the
// network, VLAN and wizard flag conversions together.
TEST_F(OlderArchives, SubnetsOfOldLayoutsTakeTheirMissingParts) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    OldSubnet tagged;
    tagged.gateway = "010000002001";
    tagged.oldVlan = 10;
    const Bytes bytes = OldArchive(110011, {{.subnets = {OldSubnet{}, tagged}}});
    CWickmereIn& o = LoadOld("0110011", bytes);
    const CPortData& p = *o.GetSetup().Ports().entries[0];
    ASSERT_EQ(p.ipv4Networks.size(), 2u);
    // No network before 0115004: the gateway with its last octet 0.
    EXPECT_EQ(p.ipv4Networks[1].network[2], 2);
    EXPECT_EQ(p.ipv4Networks[1].network[3], 0);
    // One VLAN id before 0300066: 4096 is VLAN off with (1), 10 is on with 10.
    EXPECT_EQ(p.ipv4Networks[0].vlanListPresent, 0);
    EXPECT_EQ(p.ipv4Networks.VlanIds(0), (std::vector<uint16_t>{1}));
    EXPECT_EQ(p.ipv4Networks[1].vlanListPresent, 1);
    EXPECT_EQ(p.ipv4Networks.VlanIds(1), (std::vector<uint16_t>{10}));
    // No wizard flag before 0110012: derived.
    EXPECT_EQ(p.networkFlags, (std::vector<uint8_t>{1, 1}));
}

// The gateway and the port's own address are both converted, and each result is expected twice: in
// the port record and in the first IPv6 subnet.
TEST_F(OlderArchives, BeforeIpv6GatewaysThePortTakesTheIpv4CompatibleForms) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    OldBlock block;
    block.subnets[0].gateway = "192168001254";
    block.ip = "192168001010";
    CWickmereIn& o = LoadOld("0200013", OldArchive(200013, {block}));
    const FlowPortRecord& r = o.GetSetup().Ports().entries[0]->engine;
    EXPECT_EQ(Bytes16(r.ipv6RouterAddress), Compatible(192, 168, 1, 254));
    EXPECT_EQ(Bytes16(r.ipv6Address), Compatible(192, 168, 1, 10));
    const auto& first = o.GetSetup().Ports().entries[0]->ipv6Networks.AddressesOf(0);
    EXPECT_EQ(first.routerAddress, Compatible(192, 168, 1, 254));
    EXPECT_EQ(first.interfaceAddress, Compatible(192, 168, 1, 10));
}

// A VLAN id has 12 bits and ends at 4095, so 4096 can stand for no VLAN. That port gets a subnet
// with the flag off, the other one a subnet with the flag on and id 10.
TEST_F(OlderArchives, ALegacyIpv6VlanBecomesTheOneIpv6Subnet) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    AddHostPort(kEthernetCard, 0, 0, 3);
    const Bytes bytes = OldArchive(300000, {{.key = "0, 0, 2", .legacyIpv6Vlan = 4096},
                                            {.key = "0, 0, 3", .legacyIpv6Vlan = 10}});
    CWickmereIn& o = LoadOld("0300000", bytes);
    const Ipv6NetworkList& untagged = o.GetSetup().Ports().entries[0]->ipv6Networks;
    const Ipv6NetworkList& tagged = o.GetSetup().Ports().entries[1]->ipv6Networks;
    ASSERT_EQ(untagged.size(), 1u);
    EXPECT_EQ(untagged[0].vlanListPresent, 0);
    EXPECT_EQ(untagged[0].prefixLength, 64);
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].vlanListPresent, 1);
    EXPECT_EQ(tagged.VlanIds(0), (std::vector<uint16_t>{10}));
}

// The WAN port in the middle takes no row of the table: row 0 goes to entries[0] and row 1 to
// entries[2]. If rows were given out by port index, entries[2] would get the third row.
TEST_F(OlderArchives, TheLegacyIpv6TableGoesToTheEthernetPortsInOrder) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    AddHostPort(kWanCard, 0, 0, 3);
    AddHostPort(kEthernetCard, 0, 0, 4);
    const std::vector<std::array<uint16_t, 8>> table = {
        {0x0A00, 0, 0, 0, 0, 0, 0, 0x0101}, {0x0A00, 0, 0, 0, 0, 0, 0, 0x0202}, {0xFFFF}};
    const Bytes bytes = OldArchive(350002,
                                   {{.key = "0, 0, 2"},
                                    {.key = "0, 0, 3", .card = kWanCard, .tail = OldTail::Wan},
                                    {.key = "0, 0, 4"}},
                                   table);
    CWickmereIn& o = LoadOld("0350002", bytes);
    // The table holds 16-bit words and the address holds bytes: 0x0A00 becomes 0x0A, 0x00 at the
    // front, and 0x0101 becomes 1 and 1 in bytes 14 and 15.
    IPv6Bytes first{0x0A, 0x00};
    first[14] = 1;
    first[15] = 1;
    IPv6Bytes second{0x0A, 0x00};
    second[14] = 2;
    second[15] = 2;
    EXPECT_EQ(o.GetSetup().Ports().entries[0]->ipv6Networks.AddressesOf(0).wizardAddress, first);
    EXPECT_EQ(o.GetSetup().Ports().entries[2]->ipv6Networks.AddressesOf(0).wizardAddress, second);
}

// Written by hand because the table must hold a step. The share takes four bytes here; read as a
// double it would swallow the 56 after it and shift everything that follows. 37.5 is exact as a
// float, so it equals the double it is widened to.
TEST_F(OlderArchives, AnImixShareBefore0400093IsAFloat) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    Stream s;
    s.i32(1);
    WriteOldBlock(s, 400092, {});
    // In order: one table, its name, one step, frame size 256, the share, 56 and 1518, then one
    // use count with key 0 and value 3.
    s.i32(1).text("Old").i32(1).i32(256).f32(37.5f).i32(56).i32(1518).i32(1).i32(0).i32(3);
    Stream rest;
    WriteEmptyItems(rest, 400092);
    // Skipping the first four bytes keeps the archive to one IMIX count, the 1 written above, with
    // the remaining items still in their places.
    s.raw(rest.bytes.data() + 4, rest.bytes.size() - 4); // its empty IMIX count left out
    CWickmereIn& o = LoadOld("0400092", s.bytes);
    ASSERT_EQ(o.GetSetup().Tables().imix.size(), 1u);
    ASSERT_EQ(o.GetSetup().Tables().imix[0]->steps.size(), 1u);
    EXPECT_EQ(o.GetSetup().Tables().imix[0]->steps[0]->share, 37.5);
    EXPECT_EQ(o.GetSetup().Tables().imix[0]->steps[0]->useCounts.at(0), 3);
}

// The converted number is also what the set-up keeps as its version, "135011". Being below 140001,
// it leaves loadMode at 0, while the port state 2 is still read.
TEST_F(OlderArchives, AVersionAbove1299999IsComparedWithoutItsHundredsDigit) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    // "1350101" is compared as 135011: the layout of 135011, whose load sequence (from
    // 0140001) is not there although the text is above it.
    CWickmereIn& o = LoadOld("1350101", OldArchive(135011, {{.state = 2}}));
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(o.GetSetup().Parameters().setupVersion, "135011");
    EXPECT_EQ(o.GetSetup().Ports().state[0], 2);
    EXPECT_EQ(o.GetSetup().Ports().entries[0]->engine.loadMode, 0);
}

// LoadOld is not used, since values must be planted in the object before the load and the version
// removed. The planted multicast group, custom frame and frame count of 9 show which items the
// load leaves alone.
TEST_F(OlderArchives, WithoutAVersionOnlyTheUngatedItemsAreRead) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    CWickmereIn& o = NewObject();
    o.GetSetup().MulticastGroups().push_back(std::make_unique<CMulticastIPGroup>());
    o.GetSetup().Tables().customFrames.push_back(std::make_unique<tagCustomFrameHdr>());
    o.GetSetup().Parameters().frameLossFilter.frames = 9;
    // Must come before Load; with the entry gone the set-up reports its version as "0" and the
    // oldest layout applies.
    host_.setupStrings.erase("GENERAL/Version");
    Load(o, OldArchive(0, {{.subnets = {OldSubnet{.gateway = "010000005001"}}}}));
    EXPECT_EQ(o.GetSetup().Parameters().setupVersion, "0");
    // The oldest port block: one subnet without a count.
    ASSERT_EQ(o.GetSetup().Ports().entries[0]->ipv4Networks.size(), 1u);
    EXPECT_EQ(o.GetSetup().Ports().entries[0]->ipv4Networks[0].network[2], 5);
    // Gated items keep their values; the lists emptied before the items stay empty.
    EXPECT_EQ(o.GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(o.GetSetup().Tables().customFrames.size(), 1u);
    EXPECT_EQ(o.GetSetup().Parameters().frameLossFilter.frames, 9u);
    EXPECT_TRUE(o.GetSetup().Ports().wan.empty());
    EXPECT_TRUE(o.GetSetup().Paths().empty());
}

// A length of 0 means that no address bytes follow. The load has to go on with the next item and
// leave all 16 bytes zero.
TEST_F(OlderArchives, AnEmptyIpv6GatewayBlockLeavesTheGatewayZero) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    CWickmereIn& o = LoadOld("0560005", OldArchive(560005, {{.ipv6GatewayLength = 0}}));
    EXPECT_EQ(Bytes16(o.GetSetup().Ports().entries[0]->engine.ipv6RouterAddress), IPv6Bytes{});
}

// Only "1111" is replaced. The second port's "0F0F" shows that other patterns load as they were
// stored.
TEST_F(OlderArchives, AStoredAllOnesBackgroundLoadsAsFourFs) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    AddHostPort(kEthernetCard, 0, 0, 3);
    CWickmereIn& o =
        LoadOld("0560005", OldArchive(560005, {{.key = "0, 0, 2", .pattern = "1111"},
                                               {.key = "0, 0, 3", .pattern = "0F0F"}}));
    EXPECT_STREQ(o.GetSetup().Ports().entries[0]->BackgroundPattern(), "FFFF");
    EXPECT_STREQ(o.GetSetup().Ports().entries[1]->BackgroundPattern(), "0F0F");
}

} // namespace
