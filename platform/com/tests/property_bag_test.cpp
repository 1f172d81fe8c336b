#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "run_time_error.h"
#include "tbx/ck/binary_file.h"
#include "tbx/ck/error.h"
#include "tbx/ck/property_bag.h"
#include "tbx/com/object.h"

namespace ck = tbx::ck;
namespace com = tbx::com;
namespace fs = std::filesystem;
using ck::Variant;

namespace {

// A persistable address set: a text, a number and, optionally, a nested set.
class Layer3 final : public com::Object<ck::IPersistable> {
public:
    std::string ip = "0.0.0.0";
    int32_t pingPeriod = 0;
    com::Ref<Layer3> gateway;

    std::string persistClassName() const override { return "Layer3"; }
    void writeProperties(ck::PropertyBag& bag) override {
        bag.writeProperty("IP", ip, "0.0.0.0");
        bag.writeProperty("PingPeriod", pingPeriod, 0);
        if (gateway) {
            bag.writeProperty("Gateway", ck::ObjectRef(gateway));
        }
    }
    void readProperties(const ck::PropertyBag& bag) override {
        ip = bag.readProperty("IP", "0.0.0.0").toString();
        pingPeriod = bag.readProperty("PingPeriod", 0).toInt32();
        const Variant g = bag.readProperty("Gateway");
        if (!g.isEmpty()) {
            gateway =
                com::Ref<Layer3>(static_cast<Layer3*>(g.object().as<ck::IPersistable>().get()));
        }
    }
};

class Tarnbox final : public com::Object<ck::IPersistable> {
public:
    std::string persistClassName() const override { return "Tarnbox"; }
    void writeProperties(ck::PropertyBag& bag) override { bag.writeProperty("IsIP", true); }
    void readProperties(const ck::PropertyBag&) override {}
};

com::Ref<ck::IPersistable> newLayer3() { return com::makeObject<Layer3>(); }

} // namespace

TEST(PropertyBag, ValuesRoundTripThroughContents) {
    ck::PropertyBag bag;
    bag.writeProperty("Flag", true);
    bag.writeProperty("Short", int16_t{-2});
    bag.writeProperty("Long", int32_t{16385});
    bag.writeProperty("Real", 2.75);
    bag.writeProperty("Text", "Lab chassis");
    bag.writeProperty("Blob", ck::Bytes{0, 255, 7});
    bag.writeProperty("Nothing", Variant());
    bag.writeProperty("Long", int32_t{16386}); // rewritten in place

    ck::PropertyBag copy;
    copy.setContents(bag.contents());
    EXPECT_EQ(copy.readProperty("flag"), Variant(true));
    EXPECT_EQ(copy.readProperty("Short").type(), ck::VarType::Int16);
    EXPECT_EQ(copy.readProperty("Short").toInt32(), -2);
    EXPECT_EQ(copy.readProperty("LONG").type(), ck::VarType::Int32);
    EXPECT_EQ(copy.readProperty("Long").toInt32(), 16386);
    EXPECT_EQ(copy.readProperty("Real").toDouble(), 2.75);
    EXPECT_EQ(copy.readProperty("Text").toString(), "Lab chassis");
    EXPECT_EQ(copy.readProperty("Blob").bytes(), (ck::Bytes{0, 255, 7}));
    EXPECT_TRUE(copy.readProperty("Nothing").isEmpty());
    EXPECT_TRUE(copy.readProperty("Absent").isEmpty());
    EXPECT_EQ(copy.readProperty("Absent", 5).toInt32(), 5);
    EXPECT_EQ(copy.contents(), bag.contents());
}

TEST(PropertyBag, ValueEqualToItsDefaultReadsAsTheDefault) {
    ck::PropertyBag bag;
    bag.writeProperty("Port", 16385, 0);
    bag.writeProperty("Port", 0, 0); // back to the default: the old value must not survive
    bag.writeProperty("Text", "0.0.0.0", "0.0.0.0");
    ck::PropertyBag copy;
    copy.setContents(bag.contents());
    EXPECT_EQ(copy.readProperty("Port", 0).toInt32(), 0);
    EXPECT_EQ(copy.readProperty("Text", "0.0.0.0").toString(), "0.0.0.0");
    EXPECT_EQ(copy.contents().size(), ck::PropertyBag().contents().size());
}

TEST(PropertyBag, NestedObjectsAreRecreatedOnlyFromTheAllowList) {
    auto outer = com::makeObject<Layer3>();
    outer->ip = "10.0.0.5";
    outer->pingPeriod = 30;
    outer->gateway = com::makeObject<Layer3>();
    outer->gateway->ip = "10.0.0.1";

    ck::PropertyBag bag;
    bag.writeProperty("Set", ck::ObjectRef(outer));
    bag.writeProperty("Chassis", ck::ObjectRef(com::makeObject<Tarnbox>()));
    const ck::Bytes saved = bag.contents();

    ck::PropertyBag reader({{"Layer3", &newLayer3}});
    reader.setContents(saved);
    const Variant v = reader.readProperty("Set");
    ASSERT_EQ(v.type(), ck::VarType::Object);
    auto* loaded = static_cast<Layer3*>(v.object().as<ck::IPersistable>().get());
    EXPECT_NE(loaded, outer.get());
    EXPECT_EQ(loaded->ip, "10.0.0.5");
    EXPECT_EQ(loaded->pingPeriod, 30);
    ASSERT_TRUE(loaded->gateway);
    EXPECT_EQ(loaded->gateway->ip, "10.0.0.1");
    EXPECT_FALSE(loaded->gateway->gateway);

    // A class the reader did not name is never created.
    EXPECT_EQ(errorOf([&] { reader.readProperty("Chassis"); }), ck::CannotCreateObject);
    ck::PropertyBag noClasses;
    noClasses.setContents(saved);
    EXPECT_EQ(errorOf([&] { noClasses.readProperty("Set"); }), ck::CannotCreateObject);

    // An object that cannot save itself is refused.
    EXPECT_EQ(errorOf([&] { bag.writeProperty("Bad", ck::ObjectRef()); }), ck::TypeMismatch);
}

TEST(PropertyBag, MalformedContentsAreRefusedAndChangeNothing) {
    ck::PropertyBag bag;
    bag.writeProperty("Text", "kept");
    ck::Bytes good = bag.contents();

    std::vector<ck::Bytes> bad;
    bad.push_back({});
    bad.push_back({'X', 'B', 'X', 'B', 1, 0, 0, 0, 0, 0});  // wrong magic
    bad.push_back(ck::Bytes(good.begin(), good.end() - 1)); // cut short
    ck::Bytes longer = good;
    longer.push_back(0);
    bad.push_back(longer); // bytes after the last entry
    ck::Bytes hugeLength = good;
    hugeLength[hugeLength.size() - 5] = 0xFF; // the text's length claims more than there is
    bad.push_back(hugeLength);
    for (const ck::Bytes& bytes : bad) {
        EXPECT_EQ(errorOf([&] { bag.setContents(bytes); }), ck::InvalidPropertyValue);
        EXPECT_EQ(bag.readProperty("Text").toString(), "kept");
    }
}

class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ =
            (fs::temp_directory_path() / ("tbxck-" + std::to_string(getpid()) + ".bin")).string();
        fs::remove(path_);
    }
    void TearDown() override { fs::remove(path_); }

    ck::Bytes fileBytes() const {
        std::ifstream in(path_, std::ios::binary);
        return ck::Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string path_;
};

TEST_F(BinaryFileTest, RecordLayoutAndReadBack) {
    ck::BinaryFile file;
    ASSERT_TRUE(file.open(path_)); // created when missing
    file.putByteArray(ck::Bytes{0xAA, 0xBB});
    file.putByteArray(ck::Bytes{});
    EXPECT_EQ(fileBytes(), (ck::Bytes{0x11, 0x20, 1,    0, 2, 0, 0, 0, 0, 0, 0, 0, 0xAA,
                                      0xBB, 0x11, 0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(file.open(path_)); // reopening starts at the first byte
    EXPECT_EQ(file.getByteArray(), (ck::Bytes{0xAA, 0xBB}));
    EXPECT_EQ(file.getByteArray(), ck::Bytes{});
    EXPECT_EQ(errorOf([&] { file.getByteArray(); }), ck::InputPastEndOfFile);
}

TEST_F(BinaryFileTest, RewritingNeverTruncates) {
    ck::BinaryFile file;
    ASSERT_TRUE(file.open(path_));
    file.putByteArray(ck::Bytes(20, 1));
    file.close();
    ASSERT_TRUE(file.open(path_));
    file.putByteArray(ck::Bytes{9});
    const ck::Bytes bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[12], 9);
    EXPECT_EQ(bytes[13], 1); // the old record's bytes behind the new one stay
}

TEST_F(BinaryFileTest, BadRecordsAndClosedFiles) {
    ck::BinaryFile file;
    EXPECT_EQ(errorOf([&] { file.putByteArray(ck::Bytes{1}); }), ck::BadFileNumber);
    EXPECT_FALSE(file.open((fs::path(path_) / "no" / "such").string()));

    std::ofstream(path_, std::ios::binary)
        .write("\x03\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x05", 13);
    ASSERT_TRUE(file.open(path_));
    EXPECT_EQ(errorOf([&] { file.getByteArray(); }), ck::TypeMismatch);

    // An element count beyond the file's end.
    std::ofstream(path_, std::ios::binary)
        .write("\x11\x20\x01\x00\xFF\xFF\xFF\x7F\x00\x00\x00\x00\x05", 13);
    ASSERT_TRUE(file.open(path_));
    EXPECT_EQ(errorOf([&] { file.getByteArray(); }), ck::InputPastEndOfFile);
}
