// Tagged values and objects in a stream file: cumulative records, files that are never
// shortened, a stream whose file did not open, and the classes a stream may re-create.
#include "connkit/object_stream_file.h"
#include "connkit/port.h"
#include "connkit/tarnbox.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ck = tbx::ck;
namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

class ObjectStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("connkit_stream_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    com::Ref<ObjectStreamFile> stream = com::makeObject<ObjectStreamFile>();
};

TEST_F(ObjectStreamTest, RecordsAreReadBackInWritingOrder) {
    stream->putFileName(file("values.bin"));
    EXPECT_TRUE(stream->getOpened().toBool());
    EXPECT_TRUE(stream->WriteLong(7, "A"));
    EXPECT_TRUE(stream->WriteLong(9, "B"));
    stream->putFileName(file("values.bin")); // reopens at the first byte
    EXPECT_EQ(stream->ReadLong("A"), 7);
    EXPECT_EQ(stream->ReadLong("B"), 9);
}

TEST_F(ObjectStreamTest, EveryRecordHoldsAllTagsWrittenSoFar) {
    stream->putFileName(file("values.bin"));
    stream->WriteLong(7, "A");
    stream->WriteLong(9, "B");
    stream->putFileName(file("values.bin"));
    EXPECT_EQ(stream->ReadLong("B"), 0); // the first record knows only A
    EXPECT_EQ(stream->getPropertyBag().readProperty("A").toInt32(), 7);
    EXPECT_EQ(stream->ReadLong("A"), 7); // the second record answers both
    EXPECT_EQ(stream->getPropertyBag().readProperty("B").toInt32(), 9);
    // Behind the last record there is nothing to read.
    EXPECT_EQ(errorOf([&] { stream->ReadLong("A"); }), ck::InputPastEndOfFile);
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ObjectStreamTest, RewritingAFileNeverShortensIt) {
    const std::string path = file("values.bin");
    stream->putFileName(path);
    stream->WriteLong(1, "First");
    stream->WriteLong(2, "Second");
    stream->CloseFile();
    const std::vector<uint8_t> before = fileBytes(path);
    const auto other = com::makeObject<ObjectStreamFile>();
    other->putFileName(path);
    other->WriteLong(3, "X");
    other->CloseFile();
    const std::vector<uint8_t> after = fileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    const size_t written = 12 + other->getPropertyBag().contents().size();
    EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(written), after.end(),
                           before.begin() + static_cast<std::ptrdiff_t>(written)));
    stream->putFileName(path);
    EXPECT_EQ(stream->ReadLong("X"), 3);
}

TEST_F(ObjectStreamTest, RecordsAreByteArraysOfTheRunTime) {
    const std::string path = file("values.bin");
    stream->putFileName(path);
    stream->WriteLong(7, "A");
    stream->CloseFile();
    const std::vector<uint8_t> bytes = fileBytes(path);
    ASSERT_GE(bytes.size(), 12U);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 1); // one dimension
    const uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t{bytes[7]} << 24;
    EXPECT_EQ(count + 12, bytes.size());
}

TEST_F(ObjectStreamTest, AStreamWithoutAFileTouchesNothing) {
    stream->putFileName(file("missing-dir/values.bin"));
    EXPECT_FALSE(stream->getOpened().toBool());
    EXPECT_EQ(stream->getFileName(), "");
    const auto t = com::makeObject<Tarnbox>();
    EXPECT_FALSE(stream->WriteLong(1, "A"));
    EXPECT_FALSE(stream->WriteObject(*t, "T"));
    EXPECT_EQ(stream->ReadLong("A"), 0);
    EXPECT_EQ(stream->ReadObject("T"), nullptr);
    EXPECT_TRUE(stream->getPropertyBag().readProperty("A").isEmpty());
    stream->CloseFile(); // closing a closed stream does nothing
    EXPECT_FALSE(stream->getOpened().toBool());
}

TEST_F(ObjectStreamTest, SettingANewNameClosesTheOldFileAndKeepsTheName) {
    stream->putFileName(file("one.bin"));
    stream->putFileName(file("two.bin"));
    EXPECT_EQ(stream->getFileName(), file("two.bin"));
    stream->CloseFile();
    EXPECT_EQ(stream->getFileName(), file("two.bin"));
    EXPECT_FALSE(stream->getOpened().toBool());
}

TEST_F(ObjectStreamTest, ConnectionsAndPortsComeBackAsNewObjects) {
    stream->putFileName(file("objects.bin"));
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties("1 IP 10.0.0.5 Port 16385    Lab chassis");
    const auto p = com::makeObject<Port>();
    p->putPortAlias("Lab - Port001");
    p->putPortIndex(7);
    EXPECT_TRUE(stream->WriteObject(*t, "Box"));
    EXPECT_TRUE(stream->WriteObject(*p, "Port"));
    stream->putFileName(file("objects.bin"));
    const com::Ref<ISerializable> box = stream->ReadObject("Box");
    const com::Ref<ITarnbox> readBox = box.as<ITarnbox>();
    ASSERT_TRUE(readBox);
    EXPECT_NE(readBox.get(), static_cast<ITarnbox*>(t.get()));
    EXPECT_EQ(readBox->getConnectionString(), "IP 10.0.0.5 Port 16385    Lab chassis");
    const com::Ref<IPort> readPort = stream->ReadObject("Port").as<IPort>();
    ASSERT_TRUE(readPort);
    EXPECT_EQ(readPort->getPortAlias(), "Lab - Port001");
    EXPECT_EQ(readPort->getPortIndex(), 7);
}

TEST_F(ObjectStreamTest, AValueThatIsNoObjectFailsAndAMissingTagGivesNothing) {
    stream->putFileName(file("values.bin"));
    stream->WriteLong(5, "N");
    stream->WriteLong(6, "M");
    stream->putFileName(file("values.bin"));
    EXPECT_EQ(errorOf([&] { stream->ReadObject("N"); }), ck::TypeMismatch);
    EXPECT_EQ(stream->ReadObject("Nothing"), nullptr);
}

// A persistable class the stream does not know.
class Stranger final : public com::Object<ISerializable, ck::IPersistable> {
public:
    void WriteObject(IObjectStreamFile& out, const std::string& tag) override {
        out.getPropertyBag().writeProperty(
            tag, ck::Variant(ck::ObjectRef(static_cast<ISerializable*>(this))));
    }
    std::string persistClassName() const override { return "Stranger"; }
    void writeProperties(ck::PropertyBag& bag) override { bag.writeProperty("X", int32_t{1}); }
    void readProperties(const ck::PropertyBag&) override {}
};

TEST_F(ObjectStreamTest, ABagNamingAnotherClassIsRefused) {
    stream->putFileName(file("stranger.bin"));
    const auto s = com::makeObject<Stranger>();
    EXPECT_TRUE(stream->WriteObject(*s, "S"));
    stream->putFileName(file("stranger.bin"));
    EXPECT_EQ(errorOf([&] { stream->ReadObject("S"); }), ck::CannotCreateObject);
    std::vector<std::string> names;
    for (const ck::PersistableClass& c : serializableClasses()) {
        names.push_back(c.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Tarnbox", "Port", "Layer3"}));
}

TEST(Serializable, TheInterfaceClassWritesNothing) {
    const auto stream = com::makeObject<ObjectStreamFile>();
    const auto s = com::makeObject<Serializable>();
    s->WriteObject(*stream, "T");
    EXPECT_TRUE(stream->getPropertyBag().readProperty("T").isEmpty());
}

} // namespace
