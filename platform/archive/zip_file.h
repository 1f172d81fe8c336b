// Zip archives on libzip. The writer streams members from their files into a new archive that
// replaces the target only when complete; the reader lists the members and streams one at a
// time in chunks, so that no member is ever held whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace tbx::archive {

class ZipWriter {
public:
    // Adds the file at `source` under `name` ('/' separates folders); its bytes are read at
    // Save. False when the file cannot be read or the name is taken.
    bool AddFile(const std::string& name, const std::filesystem::path& source);
    size_t Count() const { return members_.size(); }
    // Writes the archive (deflated members, stored where deflate does not shrink them) beside
    // `path` and renames it over `path` once it is complete and on disk.
    bool Save(const std::filesystem::path& path) const;

private:
    struct Member {
        std::string name;
        std::filesystem::path source;
    };
    bool WriteMembers(int fd) const; // into the open file `fd`

    std::vector<Member> members_;
};

// One member as the archive's central directory describes it: outside input, not yet checked
// against the data.
struct ZipEntry {
    std::string name;        // as stored, byte for byte
    uint64_t size = 0;       // claimed size of the data
    uint64_t packedSize = 0; // size of the data in the archive
    bool readable = false;   // stored or deflated, not encrypted
};

// Receives the data of a member piece by piece; false stops the extraction.
using ZipSink = std::function<bool(std::span<const unsigned char>)>;

class ZipReader {
public:
    // Opens the archive and checks its directory against the local headers.
    explicit ZipReader(const std::filesystem::path& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Readable() const { return archive_ != nullptr; }
    size_t Count() const;
    std::optional<ZipEntry> Entry(size_t index) const;
    // Streams the data of member `index` to `sink`. False when the member cannot be read,
    // its data is damaged (inflate error, CRC mismatch), it yields more or fewer bytes than
    // it claims, or the sink refused a piece.
    bool Extract(size_t index, const ZipSink& sink) const;

private:
    zip* archive_ = nullptr;
};

} // namespace tbx::archive
