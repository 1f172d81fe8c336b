// The layer-3 address set: what a new set holds, copying from a record and from another set, and
// keeping a set in an object stream and reading it back, the extra key included.
#include "connkit/layer3.h"
#include "connkit/object_stream_file.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ck = tbx::ck;
namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

com::Ref<Layer3> filledSet() {
    const auto l3 = com::makeObject<Layer3>();
    l3->putszMACAddress({0x00, 0x10, 0x94, 0xAB, 0x0C, 0xFF});
    l3->putIP({10, 0, 1, 200});
    l3->putNetmask({255, 255, 0, 0});
    l3->putGateway({10, 0, 0, 1});
    l3->putPingTargetAddress({10, 0, 0, 9});
    l3->putiControl(-7);
    l3->putiPingTime(0);
    l3->putiSNMPTime(50);
    l3->putiRIPTime(300);
    l3->putiGeneralIPResponse(1);
    return l3;
}

void expectSame(ILayer3& a, ILayer3& b) {
    EXPECT_EQ(a.getszMACAddress(), b.getszMACAddress());
    EXPECT_EQ(a.getIP(), b.getIP());
    EXPECT_EQ(a.getNetmask(), b.getNetmask());
    EXPECT_EQ(a.getGateway(), b.getGateway());
    EXPECT_EQ(a.getPingTargetAddress(), b.getPingTargetAddress());
    EXPECT_EQ(a.getiControl(), b.getiControl());
    EXPECT_EQ(a.getiPingTime(), b.getiPingTime());
    EXPECT_EQ(a.getiSNMPTime(), b.getiSNMPTime());
    EXPECT_EQ(a.getiRIPTime(), b.getiRIPTime());
    EXPECT_EQ(a.getiGeneralIPResponse(), b.getiGeneralIPResponse());
}

TEST(Layer3, ANewSetHoldsTheCreationValues) {
    const auto l3 = com::makeObject<Layer3>();
    EXPECT_EQ(l3->getszMACAddress(), (MACArray{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(l3->getIP(), (IPArray{1, 1, 1, 1}));
    EXPECT_EQ(l3->getNetmask(), (IPArray{255, 255, 255, 0}));
    EXPECT_EQ(l3->getGateway(), (IPArray{0, 0, 0, 0}));
    EXPECT_EQ(l3->getPingTargetAddress(), (IPArray{0, 0, 0, 0}));
    EXPECT_EQ(l3->getiPingTime(), 10);
    EXPECT_EQ(l3->getiControl() | l3->getiSNMPTime() | l3->getiRIPTime() |
                  l3->getiGeneralIPResponse(),
              0);
}

TEST(Layer3, CopyStructureTakesEveryFieldButThePad) {
    Layer3Address record{};
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    std::copy(std::begin(mac), std::end(mac), record.szMACAddress);
    record.IP[0] = 192;
    record.IP[3] = 7;
    record.Netmask[0] = 255;
    record.Gateway[1] = 9;
    record.PingTargetAddress[2] = 11;
    record.iControl = 3;
    record.iPingTime = 40;
    record.iSNMPTime = 50;
    record.iRIPTime = 60;
    record.iGeneralIPResponse = 70;
    const auto zeroPad = com::makeObject<Layer3>();
    zeroPad->CopyStructure(record);
    record.pad[0] = 0xAA;
    record.pad[1] = 0x55;
    const auto otherPad = com::makeObject<Layer3>();
    otherPad->CopyStructure(record);
    expectSame(*zeroPad, *otherPad);
    EXPECT_EQ(zeroPad->getszMACAddress(), (MACArray{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(zeroPad->getIP(), (IPArray{192, 0, 0, 7}));
    EXPECT_EQ(zeroPad->getGateway(), (IPArray{0, 9, 0, 0}));
    EXPECT_EQ(zeroPad->getPingTargetAddress(), (IPArray{0, 0, 11, 0}));
    EXPECT_EQ(zeroPad->getiRIPTime(), 60);
    EXPECT_EQ(zeroPad->getiGeneralIPResponse(), 70);
}

TEST(Layer3, CopyTakesEveryValueOfTheSource) {
    const auto source = filledSet();
    const auto copy = com::makeObject<Layer3>();
    copy->Copy(*source);
    expectSame(*copy, *source);
}

class Layer3StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("connkit_layer3_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "sets.bin").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(Layer3StreamTest, ASetReadBackEqualsTheOneWrittenInEveryField) {
    const auto written = filledSet();
    {
        const auto out = com::makeObject<ObjectStreamFile>();
        out->putFileName(path);
        ASSERT_TRUE(out->WriteObject(*written, "Port1"));
    }
    const auto in = com::makeObject<ObjectStreamFile>();
    in->putFileName(path);
    const com::Ref<ISerializable> read = in->ReadObject("Port1");
    ASSERT_TRUE(read);
    const com::Ref<ILayer3> l3 = read.as<ILayer3>();
    ASSERT_TRUE(l3);
    expectSame(*l3, *written);
}

// The bag a set saves: the texts as the other readers expect them, and the periods at their
// default left out.
TEST(Layer3, SavingWritesTheAddressTextsAndLeavesDefaultNumbersOut) {
    const auto l3 = com::makeObject<Layer3>();
    l3->putszMACAddress({0x00, 0x10, 0x94, 0xAB, 0x0C, 0xFF});
    ck::PropertyBag bag(serializableClasses());
    l3->writeProperties(bag);
    EXPECT_EQ(bag.readProperty("MACAddress").toString(), "00 10 94 AB 0C FF");
    EXPECT_EQ(bag.readProperty("Netmask").toString(), "255.255.255.0");
    EXPECT_EQ(bag.readProperty("PingTime").toInt32(), 10);
    EXPECT_TRUE(bag.readProperty("SNMPTime").isEmpty());
    EXPECT_TRUE(bag.readProperty("iGeneralIPResponse").isEmpty());

    const auto loaded = com::makeObject<Layer3>();
    loaded->putiSNMPTime(99);
    loaded->readProperties(bag);
    expectSame(*loaded, *l3);
}

TEST(Layer3, LoadingRefusesAddressTextsThatDoNotFit) {
    const struct {
        const char* key;
        const char* text;
        int32_t error;
    } cases[] = {
        {"MACAddress", "00 10 94 00 00", 9}, // five groups
        {"MACAddress", "00 10 94 00 00 1FF", 6},
        {"IP", "10.0.1", 9},
        {"Gateway", "10.0.1.256", 6},
    };
    for (const auto& k : cases) {
        ck::PropertyBag bag(serializableClasses());
        com::makeObject<Layer3>()->writeProperties(bag);
        bag.writeProperty(k.key, k.text);
        const auto l3 = com::makeObject<Layer3>();
        EXPECT_EQ(errorOf([&] { l3->readProperties(bag); }), k.error) << k.key << " " << k.text;
    }
}

TEST(Layer3, AnEmptyAddressTextKeepsTheCreationValue) {
    ck::PropertyBag bag(serializableClasses());
    filledSet()->writeProperties(bag);
    bag.writeProperty("Netmask", "");
    const auto l3 = com::makeObject<Layer3>();
    l3->readProperties(bag);
    EXPECT_EQ(l3->getNetmask(), (IPArray{255, 255, 255, 0}));
    EXPECT_EQ(l3->getIP(), (IPArray{10, 0, 1, 200}));
}

} // namespace
