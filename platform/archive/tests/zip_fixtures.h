// Zip archives built byte by byte, with whatever names and sizes a test needs to forge, and the
// members of an archive read back whole.
#pragma once

#include "archive/zip_file.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One member as it will stand in the archive: the header fields are taken as given.
struct RawMember {
    std::string name;
    uint16_t method = 0; // 0 stored, 8 deflated
    std::vector<unsigned char> data;
    uint32_t crc = 0;
    uint32_t size = 0; // the size the headers claim
};

inline uint32_t Crc(const std::vector<unsigned char>& data) {
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

inline RawMember Stored(const std::string& name, const std::vector<unsigned char>& plain) {
    return {name, 0, plain, Crc(plain), static_cast<uint32_t>(plain.size())};
}

inline RawMember Deflated(const std::string& name, const std::vector<unsigned char>& plain) {
    z_stream z{};
    // Negative window bits select raw deflate without the zlib header and trailer, which is the
    // form a zip member holds.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
    // complete the stream.
    std::vector<unsigned char> packed(deflateBound(&z, static_cast<uLong>(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer down to the bytes produced; z is read here, before deflateEnd releases the
    // stream.
    packed.resize(z.total_out);
    deflateEnd(&z);
    // CRC and size describe the plain data, not the packed bytes, as the zip headers require.
    return {name, 8, packed, Crc(plain), static_cast<uint32_t>(plain.size())};
}

// Writes a header, name and data for each member into body while collecting the matching entries
// in directory, then joins the two and adds the end record. A stored member "a" of one byte gives
// 30 + 1 + 1 = 32 bytes of body, 46 + 1 = 47 of directory and 22 of end record, 101 in all. Names
// are not checked, so duplicates and climbing paths go in as given.
inline std::vector<unsigned char> BuildZip(const std::vector<RawMember>& members) {
    std::vector<unsigned char> body;
    std::vector<unsigned char> directory;
    // Zip numbers are little endian: 0x04034b50 comes out as the bytes 50 4b 03 04.
    const auto put16 = [](std::vector<unsigned char>& out, uint32_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto put32 = [&](std::vector<unsigned char>& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    // Version needed, flags, method, time, date, CRC, packed and claimed size, name length.
    const auto common = [&](std::vector<unsigned char>& out, const RawMember& m) {
        put16(out, 20);
        put16(out, 0);
        put16(out, m.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, m.crc);
        put32(out, static_cast<uint32_t>(m.data.size()));
        put32(out, m.size);
        put16(out, static_cast<uint32_t>(m.name.size()));
        put16(out, 0);
    };
    for (const RawMember& m : members) {
        // Taken before the header is appended, since the directory must point at the start of the
        // member's local header.
        const auto offset = static_cast<uint32_t>(body.size());
        put32(body, 0x04034b50);
        common(body, m);
        body.insert(body.end(), m.name.begin(), m.name.end());
        body.insert(body.end(), m.data.begin(), m.data.end());

        put32(directory, 0x02014b50);
        put16(directory, (3 << 8) | 20);
        common(directory, m);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0100644u << 16);
        put32(directory, offset);
        directory.insert(directory.end(), m.name.begin(), m.name.end());
    }
    // The body has to come first: the stored offsets count from the start of the file, and
    // body.size() below is where the directory begins.
    std::vector<unsigned char> out = body;
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, static_cast<uint32_t>(body.size()));
    put16(out, 0);
    return out;
}

inline std::optional<std::vector<unsigned char>> ExtractBytes(const tbx::archive::ZipReader& zip,
                                                              size_t index) {
    std::vector<unsigned char> data;
    // Pieces are gathered as they arrive, before the member is known to be sound. If Extract
    // fails, the partial data is dropped and nullopt returned; an empty member still gives a value
    // holding an empty vector.
    const bool read = zip.Extract(index, [&](std::span<const unsigned char> piece) {
        data.insert(data.end(), piece.begin(), piece.end());
        return true;
    });
    return read ? std::optional(data) : std::nullopt;
}

// The members whose data reads back sound, by name.
inline std::map<std::string, std::vector<unsigned char>>
ReadAll(const std::filesystem::path& archive) {
    const tbx::archive::ZipReader zip(archive);
    std::map<std::string, std::vector<unsigned char>> members;
    for (size_t i = 0; i < zip.Count(); ++i) {
        const auto entry = zip.Entry(i);
        const auto data = ExtractBytes(zip, i);
        // Damaged members are left out silently, so callers check the size of the map or use at()
        // to notice them. Of two members with one name, the later replaces the earlier.
        if (entry && data) {
            members[entry->name] = *data;
        }
    }
    return members;
}
