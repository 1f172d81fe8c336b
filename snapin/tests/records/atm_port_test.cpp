#include "core/atm_port.h"
#include "core/flow_data.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using wickmere::AtmVcRecord;
using wickmere::CATMPort;
using wickmere_test::ArchiveFile;
using wickmere_test::Bytes;

class AtmPort : public wickmere_test::RecordsTest {
protected:
    void FourPortsThenAtm(int32_t hub) {
        for (int i = 0; i < 4; ++i) {
            AddPort({42, 0, 1, i, {10, 0, uint8_t(i), 3}});
        }
        AddPort({59, hub, 3, 0, {10, 9, 0, 3}});
    }
    ArchiveFile File() { return ArchiveFile(dir_ / "atm.arc"); }
    static std::unique_ptr<AtmVcRecord> Vc(int vpi, int vci, uint32_t speed = 0) {
        auto vc = std::make_unique<AtmVcRecord>();
        CATMPort::InitVc(*vc);
        vc->entry.vpi = uint16_t(vpi);
        vc->entry.vci = uint16_t(vci);
        vc->entry.speed = speed;
        return vc;
    }
};

TEST_F(AtmPort, NewRecordHasItsFirstVc) {
    FourPortsThenAtm(0);
    CATMPort port("ATM", 0, 3, 0, 59);
    ASSERT_EQ(port.VcCount(), 1u);
    const AtmVcRecord* vc = port.FindVc(0, 32);
    ASSERT_NE(vc, nullptr);
    const uint8_t address[4] = {192, 85, 5, 2};
    EXPECT_EQ(std::memcmp(vc->entry.address, address, 4), 0);
    EXPECT_EQ(vc->entry.prefixLength, 24);
    EXPECT_EQ(vc->entry.speed, 64u);
    EXPECT_EQ(vc->entry.aalType, 5);
    EXPECT_EQ(vc->entry.encapsulation, 1);
    EXPECT_EQ(vc->entry.rateClass, 1);
    EXPECT_EQ(vc->entry.burstCount, 1u);
    EXPECT_EQ(vc->entry.arpInterval, 600);
    EXPECT_EQ(vc->vcId, 1);
}

TEST_F(AtmPort, FarHubsTakeTheLongAddressForm) {
    FourPortsThenAtm(13);
    CATMPort port("ATM", 13, 3, 0, 59);
    const uint8_t address[4] = {192, 0, 5, 2};
    EXPECT_EQ(std::memcmp(port.FindVc(0, 32)->entry.address, address, 4), 0);
}

// The default address names the port's list position n; a position beyond one octet takes the
// long form, so that ports 45, 301 and 557 get distinct addresses.
TEST_F(AtmPort, DefaultAddressesOfFarListPositionsStayDistinct) {
    struct Case {
        int32_t n; // list position + 1
        std::array<uint8_t, 4> address;
    };
    const Case cases[] = {{45, {192, 85, 45, 2}},
                          {255, {192, 85, 255, 2}},
                          {256, {192, 1, 0, 2}},
                          {301, {192, 1, 45, 2}},
                          {557, {192, 2, 45, 2}}};
    int32_t atmPort = 0;
    for (const Case& c : cases) {
        while (int32_t(Object().GetSetup().Ports().entries.size()) < c.n - 1) {
            const auto i = int32_t(Object().GetSetup().Ports().entries.size());
            AddPort({42, 0, 1, i, {10, uint8_t(i >> 8), uint8_t(i), 3}});
        }
        AddPort({59, 0, 3, atmPort, {10, 9, uint8_t(atmPort), 3}});
        CATMPort port("ATM", 0, 3, atmPort++, 59);
        const AtmVcRecord* vc = port.FindVc(0, 32);
        ASSERT_NE(vc, nullptr) << c.n;
        EXPECT_EQ(std::memcmp(vc->entry.address, c.address.data(), 4), 0)
            << c.n << ": " << int(vc->entry.address[1]) << "." << int(vc->entry.address[2]);
    }
}

TEST_F(AtmPort, ArchiveListsVcsByIdAndNumbersThemAgain) {
    FourPortsThenAtm(0);
    CATMPort port("ATM", 0, 3, 0, 59);
    int32_t status = -1;
    auto four = Vc(4, 40);
    auto two = Vc(2, 20);
    ASSERT_TRUE(port.AddVc(four, &status)); // id 2
    ASSERT_TRUE(port.AddVc(two, &status));  // id 3
    // Ids 1, 4, 2 in enumeration order.
    ASSERT_TRUE(port.ChangeVcKey(4, 40, 4, 40, 2));
    port.FindVc(4, 40)->vcId = 4;
    port.FindVc(2, 20)->vcId = 2;
    const Bytes stored = File().Store([&port](auto& c) { port.Serialize(c); });
    CATMPort loaded;
    File().Load(stored, wickmere::ArchiveCodec::kNewestVersion,
                [&loaded](auto& c) { loaded.Serialize(c); });
    ASSERT_EQ(loaded.VcCount(), 3u);
    // Stored as 1, 2, 4: (0/32), (2/20), (4/40); loaded as 1, 2, 3.
    EXPECT_EQ(loaded.Vcs()[0]->entry.vci, 32);
    EXPECT_EQ(loaded.Vcs()[1]->entry.vci, 20);
    EXPECT_EQ(loaded.Vcs()[2]->entry.vci, 40);
    EXPECT_EQ(loaded.FindVc(4, 40)->vcId, 3);
    EXPECT_EQ(loaded.displayName, "ATM");
    EXPECT_EQ(loaded.vcInterleave, 8191u);
    // The oldest layout has no bridged header items.
    const size_t vcItem = 56; // without the header length byte, all 0 here
    const size_t vcsAt = stored.size() - 3 * (vcItem + 1);
    Bytes old(stored.begin(), stored.begin() + std::ptrdiff_t(vcsAt));
    for (size_t i = 0; i < 3; ++i) {
        const auto item = stored.begin() + std::ptrdiff_t(vcsAt + i * (vcItem + 1));
        old.insert(old.end(), item, item + std::ptrdiff_t(vcItem));
    }
    CATMPort older;
    File().Load(old, 400120, [&older](auto& c) { older.Serialize(c); });
    ASSERT_EQ(older.VcCount(), 3u);
    EXPECT_EQ(older.Vcs()[2]->entry.vci, 40);
    EXPECT_EQ(older.Vcs()[2]->entry.customHeaderLength, 0);
    EXPECT_EQ(older.Vcs()[2]->entry.extraFlag, 1);
}

TEST_F(AtmPort, BridgedHeadersAndCountsAreBounded) {
    FourPortsThenAtm(0);
    CATMPort port("ATM", 0, 3, 0, 59);
    port.FindVc(0, 32)->entry.customHeaderLength = 10;
    port.FindVc(0, 32)->entry.customHeader[9] = 0x77;
    Bytes stored = File().Store([&port](auto& c) { port.Serialize(c); });
    // A length of 14 keeps 12 bytes and reads past the rest.
    stored[stored.size() - 11] = 14;
    stored.insert(stored.end(), {0x01, 0x02, 0x03, 0x04});
    CATMPort loaded;
    File().Load(stored, wickmere::ArchiveCodec::kNewestVersion,
                [&loaded](auto& c) { loaded.Serialize(c); });
    EXPECT_EQ(loaded.FindVc(0, 32)->entry.customHeaderLength, 12);
    EXPECT_EQ(loaded.FindVc(0, 32)->entry.customHeader[9], 0x77);
    EXPECT_EQ(loaded.FindVc(0, 32)->entry.customHeader[11], 0x02);
    // 8192 VCs, or more than the bytes hold, refuse the archive.
    Bytes counted = File().Store([&port](auto& c) { port.Serialize(c); });
    const size_t countAt = counted.size() - 57 - 10 - 4;
    for (const int32_t count : {8192, 100}) {
        std::memcpy(counted.data() + countAt, &count, 4);
        CATMPort bad;
        File().Load(counted, wickmere::ArchiveCodec::kNewestVersion,
                    [&bad](auto& c) { EXPECT_THROW(bad.Serialize(c), wickmere::ArchiveError); });
    }
    for (size_t n = 0; n < stored.size() - 4; ++n) {
        CATMPort cut;
        File().Load(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(n)),
                    wickmere::ArchiveCodec::kNewestVersion,
                    [&cut](auto& c) { EXPECT_THROW(cut.Serialize(c), wickmere::ArchiveError); });
    }
}

TEST_F(AtmPort, VcRulesOfTheMap) {
    FourPortsThenAtm(0);
    Object().GetSetup().Ports().entries[4]->engine.speed = 1; // OC-12
    CATMPort port("ATM", 0, 3, 0, 59);
    int32_t status = -1;
    auto duplicate = Vc(0, 32);
    EXPECT_FALSE(port.AddVc(duplicate, &status));
    EXPECT_EQ(status, 3);
    EXPECT_NE(duplicate, nullptr); // not taken
    auto one = Vc(1, 33, 300000);
    auto three = Vc(3, 34, 299936);
    port.AddVc(one, &status);
    port.AddVc(three, &status);
    EXPECT_EQ(port.FindFreeVpi(), 2);
    // Other VCs: 64 + 300000 + 299936 = 600000 kbit/s.
    EXPECT_TRUE(port.CheckBandwidth(nullptr, 22080));
    EXPECT_FALSE(port.CheckBandwidth(nullptr, 22081));
    Object().GetSetup().Ports().entries[4]->engine.speed = 5;
    EXPECT_FALSE(port.CheckBandwidth(nullptr, 1));
    std::unique_ptr<AtmVcRecord> none;
    EXPECT_FALSE(port.AddVc(none, &status));
    EXPECT_EQ(status, 1);
}

TEST_F(AtmPort, TheLastVcPlaceIsTheEightThousandOneHundredNinetyFirst) {
    FourPortsThenAtm(0);
    CATMPort port("ATM", 0, 3, 0, 59);
    int32_t status = -1;
    for (int i = 1; i < 8191; ++i) {
        auto vc = Vc(i / 256 + 1, i % 256 + 40);
        ASSERT_TRUE(port.AssignFreeVcAddress(*vc));
        ASSERT_TRUE(port.AddVc(vc, &status)) << i;
    }
    EXPECT_EQ(port.VcCount(), 8191u);
    auto extra = Vc(200, 200);
    EXPECT_FALSE(port.AddVc(extra, &status));
    EXPECT_EQ(status, 2);
    // Every VC has its own address.
    const uint8_t* first = port.Vcs()[1]->entry.address;
    EXPECT_FALSE(port.IsVcAddressFree(first, -1, -1));
    EXPECT_TRUE(port.IsVcAddressFree(first, port.Vcs()[1]->entry.vpi, port.Vcs()[1]->entry.vci));
}

TEST_F(AtmPort, FlowsFollowTheirVc) {
    FourPortsThenAtm(0);
    AddPort({59, 0, 4, 0, {10, 8, 0, 3}});
    Object().GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>("ATM", 0, 3, 0, 59));
    CATMPort& port = *Object().GetSetup().Ports().atm.back();
    auto flow = std::make_unique<wickmere::CFlowData>("A", 4002, 4, 5);
    flow->SetAtmVc(0, 32, 1);
    wickmere::CFlowData* raw = flow.get();
    Object().GetSetup().Flows().flows.push_back(std::move(flow));
    EXPECT_TRUE(port.IsVcUsedByFlows(0, 32, 0));
    EXPECT_FALSE(port.IsVcUsedByFlows(0, 32, 1));
    int32_t status = 0;
    auto other = Vc(1, 50);
    const uint8_t address[4] = {10, 1, 1, 2};
    std::memcpy(other->entry.address, address, 4);
    other->entry.encapsulation = 8;
    port.AddVc(other, &status);
    ASSERT_TRUE(port.DeleteVc(0, 32, 1, 50));
    int32_t vpi = 0;
    int32_t vci = 0;
    raw->GetAtmVc(&vpi, &vci, 1);
    EXPECT_EQ(vpi, 1);
    EXPECT_EQ(vci, 50);
    EXPECT_EQ(std::memcmp(raw->GetIPv4Header().source, address, 4), 0);
    // The UDP overhead of an LLC routed VC.
    EXPECT_EQ(raw->GetFrameOverhead(17), 54);
    // The port's engine section lists the VCs.
    ASSERT_TRUE(port.FillEngineAtmPort(Object().GetSetup().Ports().entries[4].get()));
    const auto& section = Object().GetSetup().Ports().entries[4]->engine.medium.atm;
    ASSERT_EQ(section.vcCount, 1u);
    EXPECT_EQ(static_cast<const AtmVcEntry*>(section.vcTable)->vci, 50);
    EXPECT_TRUE(port.FillEngineAtmPort(Object().GetSetup().Ports().entries[4].get())); // refill
    EXPECT_FALSE(port.FillEngineAtmPort(nullptr));
}

} // namespace

namespace {

TEST_F(AtmPort, NewPortIsStoredAsTheItemsSay) {
    FourPortsThenAtm(0);
    CATMPort port("ATM 0/3/0", 0, 3, 0, 59);
    wickmere_test::ByteWriter w;
    w.text("ATM 0/3/0").i32(0).i32(3).i32(0).i32(59);
    w.u8(0).u8(0).u8(2).u8(1).u8(0).u16(0).u16(0);
    w.u8(0).u8(1).u8(0x6A).u8(0x13).u8(2).u8(0);
    w.u32(8191).u32(0).u8(0).i32(1);
    // The one VC: type, VPI, VCI, GFC, PTI, AAL, encapsulation, rate class, speed, CDVT, burst,
    // inverse ARP, the ARP interval before the inverse ARP reply, address, prefix, the kept
    // bytes, word and flag, and the bridged header's length.
    w.u8(0).u16(0).u16(32).u8(0).u8(0).u8(5).u8(1).u8(1);
    w.u32(64).u32(0).u32(1).u32(0).u16(600).u32(0);
    w.u8(192).u8(85).u8(5).u8(2).u16(24);
    for (int i = 0; i < 15; ++i) {
        w.u8(0);
    }
    w.u16(0).u8(1).u8(0);
    const Bytes stored = File().Store([&port](auto& c) { port.Serialize(c); });
    EXPECT_EQ(stored, w.bytes);
    CATMPort loaded;
    File().Load(stored, wickmere::ArchiveCodec::kNewestVersion,
                [&loaded](auto& c) { loaded.Serialize(c); });
    EXPECT_EQ(File().Store([&loaded](auto& c) { loaded.Serialize(c); }), stored);
}

} // namespace
