// File helpers shared by the archive services.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tbx::archive {

// A file written under a fresh name beside its target (created exclusively, never through a
// link) and put in the target's place only by Commit, so that a failure never leaves a
// half-written file under the final name. Dropped (removed) unless committed.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    bool Write(const unsigned char* data, size_t size);
    // Flushes the file under its temporary name (another writer may have replaced it there),
    // makes it readable by all (0644) and renames it over the target.
    bool Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tbx::archive
