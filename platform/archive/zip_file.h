// A small reader and writer of standard zip archives (deflate or stored entries, no encryption,
// no 64-bit extensions: the files packed here stay far below 4 GiB).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tbx::archive {

struct ZipMember {
    std::string name; // as stored: '/' separates folders
    std::vector<unsigned char> data;
};

// Builds an archive in memory; Save writes it atomically.
class ZipWriter {
public:
    void Add(const std::string& name, const std::vector<unsigned char>& data);
    size_t Count() const { return count_; }
    std::vector<unsigned char> Finish() const;
    bool Save(const std::filesystem::path& path) const;

private:
    std::vector<unsigned char> body_;
    std::vector<unsigned char> directory_;
    size_t count_ = 0;
};

struct ZipReadResult {
    bool readable = false;          // the central directory was found and parsed
    std::vector<ZipMember> members; // the members whose data inflated and matched its CRC
    size_t damaged = 0;             // members skipped because their data was bad
};

// Reads every member of an archive held in memory. Lengths and offsets from the archive are
// checked against the buffer before use.
ZipReadResult ReadZip(const std::vector<unsigned char>& archive);
ZipReadResult ReadZipFile(const std::filesystem::path& path);

} // namespace tbx::archive
