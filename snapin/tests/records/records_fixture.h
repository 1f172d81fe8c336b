// A snap-in object with a port list of the test's own: each port a host record and the
// snap-in's CPortData with one IPv4 network, as the networks pages leave them.
#pragma once

#include "object/wickmere_in.h"
#include "snapin_fixture.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {

// Gives tests a snap-in object whose port list they fill themselves, and helpers that pass
// hand-made bytes through the archive code. AddPort turns a PortPlace into two records, appended
// to the set-up's two parallel lists, so one index names the same port in both. The set-up keeps a
// plain pointer to the host record, which the fixture owns. ByteWriter builds the bytes of an
// archive, and ArchiveFile writes or reads them through a codec on a real file.
struct PortPlace {
    int32_t cardModel;
    int32_t hub, slot, port;
    std::array<uint8_t, 4> address;
    std::array<uint8_t, 4> mask = {255, 255, 255, 0};
};

class RecordsTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object_ = MakeObject(hostProgram_);
    }
    void TearDown() override {
        // The flows go while the set-up holding them still exists, then the object is let go, and
        // the base fixture cleans up last.
        object_->GetSetup().Flows().flows.clear();
        object_ = {};
        SnapInTest::TearDown();
    }
    wickmere::CWickmereIn& Object() { return *object_; }

    wickmere::CPortData& AddPort(const PortPlace& place) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nHub = place.hub;
        vanta->nSlot = place.slot;
        vanta->nPort = place.port;
        vanta->nCardModel = place.cardModel;
        auto port = std::make_unique<wickmere::CPortData>(place.cardModel);
        port->engine.hub = uint32_t(place.hub);
        port->engine.slot = uint32_t(place.slot);
        port->engine.port = uint32_t(place.port);
        // Entry 0 is copied, changed and put back by Erase and Append, so a new CPortData must
        // already hold one network.
        FlowIPv4NetworkEntry e = port->ipv4Networks[0];
        std::memcpy(e.address, place.address.data(), 4);
        std::memcpy(e.mask, place.mask.data(), 4);
        for (size_t k = 0; k < 4; ++k) {
            e.network[k] = uint8_t(place.address[k] & place.mask[k]);
            e.gateway[k] = e.network[k];
        }
        e.gateway[3] = 1;
        // Read before Erase removes the entry they belong to.
        auto vlans = port->ipv4Networks.VlanIds(0);
        port->ipv4Networks.Erase(0);
        port->ipv4Networks.Append(e, vlans);
        // Moving the unique_ptr into vantas_ below leaves this address valid.
        object_->GetSetup().Ports().records.push_back(vanta.get());
        object_->GetSetup().Ports().entries.push_back(std::move(port));
        vantas_.push_back(std::move(vanta));
        return *object_->GetSetup().Ports().entries.back();
    }

    tbx::com::Ref<wickmere::CWickmereIn> object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    // The host program the object is made for, below the test's "bin" folder.
    std::string hostProgram_ = "rillwy";
};

} // namespace wickmere_test

#include "archive/archive_codec.h"

#include <fstream>
#include <iterator>

namespace wickmere_test {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes as the archive rows give them.
class ByteWriter {
public:
    ByteWriter& u8(uint32_t v) {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    // Each u8 keeps the low byte, so 0x1234 is written as 34 12.
    ByteWriter& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    ByteWriter& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    ByteWriter& i32(int32_t v) { return u32(uint32_t(v)); }
    ByteWriter& f32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    ByteWriter& text(const std::string& t) {
        // The length takes one byte, so a text may have at most 255 characters; "G1" gives 02 47
        // 31.
        u8(uint32_t(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    ByteWriter& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Bytes bytes;
};

// Archives through a file of the test's folder.
class ArchiveFile {
public:
    explicit ArchiveFile(std::filesystem::path path) : path_(std::move(path)) {}

    template <class Fn> Bytes Store(Fn write) {
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::store);
        wickmere::ArchiveCodec codec(archive);
        write(codec);
        // Closed before the file is read back, so the bytes returned are those of the finished
        // file.
        archive.Close();
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    template <class Fn> void Load(const Bytes& bytes, int32_t version, Fn read) {
        {
            // The inner scope closes the stream before the archive opens the same file.
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::load);
        wickmere::ArchiveCodec codec(archive, version);
        read(codec);
    }

private:
    std::filesystem::path path_;
};

} // namespace wickmere_test
