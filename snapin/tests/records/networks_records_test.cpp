// The multicast group record (its receiver ports, per-port VLAN lists and archive) and the
// subnet record of flow endpoints (names and same-subnet checks).
#include "core/card_models.h"
#include "core/multicast_group.h"
#include "networks/subnet_data.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CMulticastIPGroup;
using wickmere::CSubnetData;

class NetworkRecords : public RecordsTest {};

std::vector<int32_t> Vlans(CMulticastIPGroup& group) {
    std::vector<int32_t> out;
    for (int32_t v = group.GetFirstVlan(); v != -1; v = group.GetNextVlan()) {
        out.push_back(v);
    }
    return out;
}

TEST_F(NetworkRecords, PortVlanListsStayInPortAndIdOrder) {
    CMulticastIPGroup group;
    group.SetVlanLists({{3, 1}, {7, 2}});
    ASSERT_TRUE(group.SelectPortVlans(3, false));
    EXPECT_FALSE(group.SelectPortVlans(5, false));
    EXPECT_EQ(group.GetVlanCount(), 1); // port 3's list stays current
    ASSERT_TRUE(group.SelectPortVlans(5, true));
    for (int32_t v : {30, wickmere::kUntaggedJoin, 10}) {
        group.AddVlan(v);
    }
    EXPECT_EQ(group.GetVlanLists(),
              (std::vector<std::vector<int32_t>>{{3, 1}, {5, 10, 30, 4096}, {7, 2}}));
    EXPECT_EQ(group.GetVlanCount(), 3);
    EXPECT_EQ(Vlans(group), (std::vector<int32_t>{10, 30, 4096}));
    EXPECT_TRUE(group.SelectPortVlans(9, true)); // after every smaller port: at the end
    EXPECT_EQ(group.GetVlanLists().back(), std::vector<int32_t>{9});
    EXPECT_EQ(group.GetFirstPort(), -1);
    group.SetPorts({4, 2});
    EXPECT_EQ(group.GetFirstPort(), 4);
    EXPECT_EQ(group.GetNextPort(), 2);
    EXPECT_EQ(group.GetNextPort(), -1);
    const CMulticastIPGroup copy(group);
    EXPECT_EQ(copy.portVlanLists, group.portVlanLists);
    EXPECT_TRUE(copy.HasPort(2));
    EXPECT_TRUE(copy.HasPortVlans(5));
    EXPECT_FALSE(copy.HasPortVlans(4));
}

TEST_F(NetworkRecords, GroupArchivesInItsFieldOrderAndReadsBackEqual) {
    ArchiveFile file(dir_ / "group.bin");
    CMulticastIPGroup group;
    group.SetAddress("225.0.0.1");
    group.SetPorts({2, 5});
    group.SetVlanLists({{2, 4096}, {5, 10, 20}});
    const Bytes stored = file.Store([&](wickmere::ArchiveCodec& c) { group.Serialize(c); });
    const Bytes expected = ByteWriter()
                               .text("225.0.0.1")
                               .i32(2)
                               .i32(2)
                               .i32(5)
                               .i32(2)
                               .i32(2)
                               .i32(2)
                               .i32(4096)
                               .i32(3)
                               .i32(5)
                               .i32(10)
                               .i32(20)
                               .bytes;
    EXPECT_EQ(stored, expected);
    CMulticastIPGroup loaded;
    loaded.SetPorts({9});
    file.Load(stored, wickmere::ArchiveCodec::kNewestVersion,
              [&](wickmere::ArchiveCodec& c) { loaded.Serialize(c); });
    EXPECT_EQ(loaded.GetAddress(), "225.0.0.1");
    EXPECT_EQ(loaded.receiverPorts, group.receiverPorts);
    EXPECT_EQ(loaded.portVlanLists, group.portVlanLists);

    CMulticastIPGroup empty;
    EXPECT_EQ(file.Store([&](wickmere::ArchiveCodec& c) { empty.Serialize(c); }),
              ByteWriter().text("").i32(0).i32(0).bytes);
}

TEST_F(NetworkRecords, CountsTheArchiveCannotHoldFailTheLoadAndKeepTheGroup) {
    ArchiveFile file(dir_ / "bad-group.bin");
    const Bytes bad[] = {
        ByteWriter().text("225.0.0.2").i32(-1).bytes,                            // N
        ByteWriter().text("225.0.0.2").i32(3).i32(1).i32(2).bytes,               // N past the end
        ByteWriter().text("225.0.0.2").i32(0).i32(0x40000000).bytes,             // M
        ByteWriter().text("225.0.0.2").i32(1).i32(2).i32(1).i32(9).i32(1).bytes, // K
    };
    for (const Bytes& bytes : bad) {
        CMulticastIPGroup group;
        group.SetAddress("239.1.1.1");
        group.SetPorts({7});
        EXPECT_THROW(file.Load(bytes, wickmere::ArchiveCodec::kNewestVersion,
                               [&](wickmere::ArchiveCodec& c) { group.Serialize(c); }),
                     wickmere::ArchiveError);
        EXPECT_EQ(group.GetAddress(), "239.1.1.1");
        EXPECT_EQ(group.receiverPorts, std::vector<int32_t>{7});
        EXPECT_TRUE(group.portVlanLists.empty());
    }
}

TEST_F(NetworkRecords, SubnetNamesByKind) {
    wickmere::CPortData& first = AddPort({23, 0, 2, 0, {10, 1, 1, 2}});
    AddPort({23, 1, 4, 1, {10, 1, 2, 2}});
    for (auto& vanta : vantas_) {
        vanta->nController = 6;
        std::strcpy(vanta->szModelName, "Lab"); // the name leads with the card model text
    }
    vantas_[1]->nLinkIndex = 1;
    std::string name;
    CSubnetData plain(0, 0, wickmere::kSubnetIPv4, nullptr, nullptr);
    EXPECT_EQ(plain.GetDisplayName(name), "Lab 3-1"); // one network: the port alone
    CSubnetData tagged = plain;
    tagged.vlanId = 0;
    EXPECT_EQ(tagged.GetDisplayName(name), "Lab 3-1-010.001.001.000-V0");
    FlowIPv4NetworkEntry second = first.ipv4Networks[0];
    second.network[2] = 9;
    first.ipv4Networks.Append(second);
    CSubnetData onSecond(0, 1, wickmere::kSubnetIPv4, nullptr, nullptr);
    EXPECT_EQ(onSecond.GetDisplayName(name), "Lab 3-1-010.001.009.000");
    EXPECT_EQ(onSecond.GetShortDisplayName(name, 1), "3-1-010.001.009.000");
    CSubnetData onOther(1, -1, wickmere::kSubnetHdlc, nullptr, nullptr);
    EXPECT_EQ(onOther.GetShortDisplayName(name, 2), "2:37-2-HDLC");
    EXPECT_EQ(onOther.GetShortDisplayName(name, 1), "37-2-HDLC");
    CSubnetData vc(1, uint16_t{1}, uint16_t{32}, wickmere::kSubnetAtmVc);
    EXPECT_EQ(vc.GetDisplayName(name), "Lab 37-2-VPI/VCI(1/32)");
    EXPECT_EQ(vc.GetShortDisplayName(name, 1), "37-2-(1/32)");
    name = "kept";
    CSubnetData pastIpv6(0, 5, wickmere::kSubnetIPv6, nullptr, nullptr);
    EXPECT_EQ(pastIpv6.GetDisplayName(name), "kept");

    uint32_t address = 77;
    vc.GetWanAddress(address);
    EXPECT_EQ(address, 77u);
    onOther.GetWanAddress(address);
    EXPECT_EQ(address, 0x0A010202u);
}

TEST_F(NetworkRecords, SameSubnetComparesAddressingAndVlanSets) {
    wickmere::CPortData& a = AddPort({23, 0, 0, 0, {10, 1, 1, 2}});
    wickmere::CPortData& b = AddPort({23, 0, 1, 0, {10, 1, 1, 3}});
    a.ipv4Networks.SetVlanIds(0, {10, 20});
    b.ipv4Networks.SetVlanIds(0, {20, 10});
    CSubnetData onA(0, 0, wickmere::kSubnetIPv4, nullptr, nullptr);
    CSubnetData onB(1, 0, wickmere::kSubnetIPv4, nullptr, nullptr);
    EXPECT_TRUE(onA.IsSameSubnet(onB));
    EXPECT_EQ(b.ipv4Networks.VlanIds(0), (std::vector<uint16_t>{20, 10})); // order kept
    b.ipv4Networks.SetVlanIds(0, {20, 11});
    EXPECT_FALSE(onA.IsSameSubnet(onB));
    CSubnetData vc1(0, uint16_t{0}, uint16_t{40}, wickmere::kSubnetAtmVc);
    CSubnetData vc2(0, uint16_t{0}, uint16_t{40}, wickmere::kSubnetAtmVc);
    EXPECT_TRUE(vc1.IsSameSubnet(vc2));
    EXPECT_FALSE(onA.IsSameSubnet(vc1));
}

TEST(MplsCardModels, TheTwelveModelsOfTheNetworkAndMplsGrids) {
    int32_t count = 0;
    for (int32_t model = 0; model < 10000; ++model) {
        count += wickmere::cards::IsMplsGridCardModel(model) ? 1 : 0;
    }
    EXPECT_EQ(count, 12);
    for (int32_t model : {41, 42, 47, 56, 58, 63, 67, 70, 72, 73, 74, 76}) {
        EXPECT_TRUE(wickmere::cards::IsMplsCapableCardType(model)) << model;
    }
}

} // namespace
} // namespace wickmere_test
