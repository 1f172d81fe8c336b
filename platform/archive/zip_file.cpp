#include "archive/zip_file.h"

#include "archive/file_util.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>

namespace tbx::archive {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kMadeByUnix = (3 << 8) | 20;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kRegularFileMode = 0100644;

// Zip fields are little-endian.
void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (uint32_t{Get16(p + 2)} << 16); }

struct DosTime {
    uint16_t time;
    uint16_t date;
};

DosTime Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
            static_cast<uint16_t>(((std::max(tm.tm_year, 80) - 80) << 9) | ((tm.tm_mon + 1) << 5) |
                                  tm.tm_mday)};
}

std::vector<unsigned char> Deflate(const std::vector<unsigned char>& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    std::vector<unsigned char> out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::vector<unsigned char>{};
}

std::optional<std::vector<unsigned char>> Inflate(const unsigned char* data, size_t size,
                                                  size_t expected) {
    std::vector<unsigned char> out(expected);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool complete = rc == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    if (!complete) {
        return std::nullopt;
    }
    return out;
}

uint32_t Crc(const std::vector<unsigned char>& data) {
    return static_cast<uint32_t>(
        crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

// Finds the end record, searching back over a possible archive comment.
std::optional<size_t> FindEnd(const std::vector<unsigned char>& a) {
    if (a.size() < kEndSize) {
        return std::nullopt;
    }
    const size_t lowest = a.size() > kEndSize + 0xFFFF ? a.size() - kEndSize - 0xFFFF : 0;
    for (size_t pos = a.size() - kEndSize + 1; pos-- > lowest;) {
        if (Get32(&a[pos]) == kEndSignature) {
            return pos;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> MemberData(const std::vector<unsigned char>& a,
                                                     uint32_t localOffset, uint16_t method,
                                                     uint32_t packed, uint32_t size) {
    if (localOffset > a.size() || a.size() - localOffset < kLocalHeaderSize ||
        Get32(&a[localOffset]) != kLocalHeaderSignature) {
        return std::nullopt;
    }
    const size_t start = size_t{localOffset} + kLocalHeaderSize + Get16(&a[localOffset + 26]) +
                         Get16(&a[localOffset + 28]);
    if (start > a.size() || a.size() - start < packed) {
        return std::nullopt;
    }
    if (method == kStored) {
        if (packed != size) {
            return std::nullopt;
        }
        return std::vector<unsigned char>(a.begin() + static_cast<std::ptrdiff_t>(start),
                                          a.begin() + static_cast<std::ptrdiff_t>(start + packed));
    }
    if (method == kDeflated) {
        return Inflate(&a[start], packed, size);
    }
    return std::nullopt;
}

} // namespace

void ZipWriter::Add(const std::string& name, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> packed = Deflate(data);
    uint16_t method = kDeflated;
    if (packed.empty() || packed.size() >= data.size()) {
        packed = data;
        method = kStored;
    }
    const uint32_t crc = Crc(data);
    const DosTime when = Now();
    const auto offset = static_cast<uint32_t>(body_.size());
    const auto nameLength = static_cast<uint32_t>(name.size());

    Put32(body_, kLocalHeaderSignature);
    Put16(body_, kVersionNeeded);
    Put16(body_, 0);
    Put16(body_, method);
    Put16(body_, when.time);
    Put16(body_, when.date);
    Put32(body_, crc);
    Put32(body_, static_cast<uint32_t>(packed.size()));
    Put32(body_, static_cast<uint32_t>(data.size()));
    Put16(body_, nameLength);
    Put16(body_, 0);
    body_.insert(body_.end(), name.begin(), name.end());
    body_.insert(body_.end(), packed.begin(), packed.end());

    Put32(directory_, kCentralHeaderSignature);
    Put16(directory_, kMadeByUnix);
    Put16(directory_, kVersionNeeded);
    Put16(directory_, 0);
    Put16(directory_, method);
    Put16(directory_, when.time);
    Put16(directory_, when.date);
    Put32(directory_, crc);
    Put32(directory_, static_cast<uint32_t>(packed.size()));
    Put32(directory_, static_cast<uint32_t>(data.size()));
    Put16(directory_, nameLength);
    Put16(directory_, 0); // extra field
    Put16(directory_, 0); // comment
    Put16(directory_, 0); // disk
    Put16(directory_, 0); // internal attributes
    Put32(directory_, kRegularFileMode << 16);
    Put32(directory_, offset);
    directory_.insert(directory_.end(), name.begin(), name.end());
    ++count_;
}

std::vector<unsigned char> ZipWriter::Finish() const {
    std::vector<unsigned char> out = body_;
    out.insert(out.end(), directory_.begin(), directory_.end());
    Put32(out, kEndSignature);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(count_));
    Put16(out, static_cast<uint32_t>(count_));
    Put32(out, static_cast<uint32_t>(directory_.size()));
    Put32(out, static_cast<uint32_t>(body_.size()));
    Put16(out, 0);
    return out;
}

bool ZipWriter::Save(const std::filesystem::path& path) const {
    return WriteFileAtomically(path, Finish());
}

ZipReadResult ReadZip(const std::vector<unsigned char>& a) {
    ZipReadResult result;
    const auto end = FindEnd(a);
    if (!end) {
        return result;
    }
    const uint16_t entries = Get16(&a[*end + 10]);
    const uint32_t dirSize = Get32(&a[*end + 12]);
    const uint32_t dirOffset = Get32(&a[*end + 16]);
    if (dirOffset > *end || *end - dirOffset < dirSize) {
        return result;
    }
    result.readable = true;
    size_t pos = dirOffset;
    const size_t dirEnd = size_t{dirOffset} + dirSize;
    for (uint16_t i = 0; i < entries; ++i) {
        if (dirEnd - pos < kCentralHeaderSize || Get32(&a[pos]) != kCentralHeaderSignature) {
            result.readable = false;
            return result;
        }
        const unsigned char* h = &a[pos];
        const uint16_t flags = Get16(h + 8);
        const uint16_t method = Get16(h + 10);
        const uint32_t crc = Get32(h + 16);
        const uint32_t packed = Get32(h + 20);
        const uint32_t size = Get32(h + 24);
        const size_t nameLength = Get16(h + 28);
        const size_t skip = nameLength + Get16(h + 30) + Get16(h + 32);
        if (dirEnd - pos - kCentralHeaderSize < skip) {
            result.readable = false;
            return result;
        }
        ZipMember member;
        member.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        const bool encrypted = (flags & 1) != 0;
        auto data = encrypted ? std::nullopt : MemberData(a, Get32(h + 42), method, packed, size);
        if (data && Crc(*data) == crc) {
            member.data = std::move(*data);
            result.members.push_back(std::move(member));
        } else {
            ++result.damaged;
        }
        pos += kCentralHeaderSize + skip;
    }
    return result;
}

ZipReadResult ReadZipFile(const std::filesystem::path& path) {
    const auto bytes = ReadWholeFile(path);
    return bytes ? ReadZip(*bytes) : ZipReadResult{};
}

} // namespace tbx::archive
