// File helpers shared by the archive services.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tbx::archive {

// A file written under a fresh name beside its target (".<name>.XXXXXX.tmp", made exclusively,
// never through a link) and put in the target's place only by Commit, so that a failure never
// leaves a half-written file under the final name. Dropped (removed) unless committed. The
// file is locked while it is open: the temporaries of the same target that a killed writer
// left, no longer locked by anyone, are removed when the next one is made.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target);
    // Removes the temporaries of `target` that no writer holds locked.
    static void RemoveStale(const std::filesystem::path& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::filesystem::path& Path() const { return path_; }
    bool Write(const unsigned char* data, size_t size);
    // Flushes the file, makes it readable by all (0644) and renames it over the target.
    bool Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tbx::archive
