// A snap-in object bound to a recording host with a port list of the test's own, storing and
// loading its whole set-up through the profile archive as the host does, and a writer of the
// little-endian byte streams of older archive layouts.
#pragma once

#include "object/wickmere_in.h"
#include "records/recording_host.h"
#include "setup_archive/setup_archive.h"
#include "snapin_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {

using Bytes = std::vector<uint8_t>;

// Runs a snap-in object's own Serialize against a file in the test's directory, with a recording
// host answering its questions. A test adds host ports first, then calls NewObject, which builds
// the object's port records from that list, and then passes bytes through Store and Load. Both use
// the same file, so each call replaces what the one before left there. Stream builds input by hand
// where Store cannot produce it, such as old or damaged layouts.
inline constexpr int32_t kEthernetCard = 72;
inline constexpr int32_t kPosCard = 36;
inline constexpr int32_t kWanCard = 34;
inline constexpr int32_t kAtmCard = 60;

// Appends values low byte first whatever the machine's own order, and returns itself so that a run
// of fields reads as one chain.
class Stream {
public:
    Stream& u8(uint32_t v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    Stream& u16(uint32_t v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Stream& i16(int32_t v) { return u16(uint32_t(v) & 0xFFFF); }
    // Sends the low half first: 4096 becomes 00 10 00 00 and -1 becomes FF FF FF FF.
    Stream& i32(int32_t v) { return u16(uint32_t(v) & 0xFFFF).u16(uint32_t(v) >> 16); }
    Stream& f32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return i32(int32_t(bits));
    }
    Stream& f64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return i32(int32_t(bits & 0xFFFFFFFF)).i32(int32_t(bits >> 32));
    }
    Stream& text(const std::string& t) {
        // The length takes one byte, so the text must be shorter than 256 characters; 256 would be
        // written as a length of 0.
        u8(uint32_t(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    Stream& raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    Stream& zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    Bytes bytes;
};

class SetupArchiveTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        host_.setupStrings["GENERAL/Version"] = "0560005";
    }
    void TearDown() override {
        // Flows are emptied while their object and its tables still exist. Then the objects are
        // released, and last the host records they were bound to.
        for (auto& object : objects_) {
            object->GetSetup().Flows().flows.clear();
        }
        objects_.clear();
        for (wickmere::VANTAPORT* port : ports_) {
            delete port;
        }
        ports_.clear();
        SnapInTest::TearDown();
    }

    wickmere::VANTAPORT& AddHostPort(int32_t cardModel, int32_t hub, int32_t slot, int32_t port) {
        auto* record = new wickmere::VANTAPORT();
        record->nHub = hub;
        record->nSlot = slot;
        record->nPort = port;
        record->nCardModel = cardModel;
        // The list holds the raw pointer until TearDown deletes it. The returned reference stays
        // valid when more ports are added, since just the pointers move.
        ports_.push_back(record);
        return *record;
    }
    // An object as the host binds it, its port records built from the host's ports.
    wickmere::CWickmereIn& NewObject() {
        objects_.push_back(MakeObject());
        wickmere::CWickmereIn& object = *objects_.back();
        BindHost(object, host_, ports_);
        object.SyncPorts();
        object.RebuildPorts();
        host_.boxes.clear(); // the notice of the ports that got defaults
        return object;
    }
    std::string ArchivePath() const { return (dir_ / "setup.bin").string(); }
    Bytes Store(wickmere::CWickmereIn& object) {
        ibenchkit::CArchive archive(ArchivePath(), ibenchkit::CArchive::store);
        // Starts at 1, so the check below passes only if Serialize itself reports 0.
        int32_t error = 1;
        object.Serialize(&archive, &error);
        EXPECT_EQ(error, 0);
        // The archive is closed before the file is read back, so that buffered bytes are in it.
        EXPECT_TRUE(archive.Close());
        std::ifstream in(ArchivePath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Load(wickmere::CWickmereIn& object, const Bytes& bytes) {
        {
            // The inner block closes the stream, so the bytes are on disk before the archive opens
            // the same file.
            std::ofstream out(ArchivePath(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ibenchkit::CArchive archive(ArchivePath(), ibenchkit::CArchive::load);
        // The value is not checked after loading. A damaged archive shows as an ArchiveError that
        // passes through to the test.
        int32_t error = 0;
        object.Serialize(&archive, &error);
    }
    void SetVersion(const std::string& text) { host_.setupStrings["GENERAL/Version"] = text; }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    std::vector<tbx::com::Ref<wickmere::CWickmereIn>> objects_;
};

} // namespace wickmere_test
