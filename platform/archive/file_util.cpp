/*
 * Writes a file through a locked temporary in the target's own folder and moves it to the final
 * name with one rename, which needs both names on the same file system. The constructor first
 * clears abandoned temporaries, then makes and locks its own; Write appends to it, and Commit or
 * the destructor ends it. The lock tells a live temporary from an abandoned one, since the system
 * drops it when the writer's process ends.
 */
#include "archive/file_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace tbx::archive {
namespace {

// mkostemps makes the file with mode 0600, so Commit has to set this one before the rename.
constexpr mode_t kFileMode = 0644;
constexpr std::string_view kRandomPart = "XXXXXX"; // replaced by mkostemps
constexpr std::string_view kTempSuffix = ".tmp";

// The temporary files of `target`: ".<name>.XXXXXX.tmp", hidden, so that no file of the user's
// ever takes the form.
std::string TemporaryPattern(const std::filesystem::path& target) {
    return (target.parent_path() / ("." + target.filename().string() + "." +
                                    std::string(kRandomPart) + std::string(kTempSuffix)))
        .string();
}

bool IsTemporaryName(std::string_view name, const std::string& target) {
    // For the target "a.db", ".a.db.k3Xq9Z.tmp" passes with 6 + 6 + 4 = 16 characters. The exact
    // length keeps out ".a.db.x.k3Xq9Z.tmp", which belongs to the target "a.db.x".
    const std::string head = "." + target + ".";
    if (name.size() != head.size() + kRandomPart.size() + kTempSuffix.size() ||
        !name.starts_with(head) || !name.ends_with(kTempSuffix)) {
        return false;
    }
    const std::string_view part = name.substr(head.size(), kRandomPart.size());
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes the file unless its writer still holds its lock.
void RemoveIfUnlocked(const std::filesystem::path& file) {
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a pipe without a writer from
    // hanging the call.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::remove(file.c_str());
    }
    close(fd);
}

} // namespace

void TempFile::RemoveStale(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string prefix = target.filename().string();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (IsTemporaryName(it->path().filename().string(), prefix)) {
            RemoveIfUnlocked(it->path());
        }
    }
}

TempFile::TempFile(const std::filesystem::path& target) : target_(target) {
    RemoveStale(target);
    std::string name = TemporaryPattern(target);
    // The suffix length tells mkostemps that the X's end four characters before the end. It
    // rewrites `name` in place, so path_ is taken from it only afterwards.
    fd_ = mkostemps(name.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
    if (fd_ >= 0) {
        path_ = name;
        flock(fd_, LOCK_EX); // held until the file is committed or dropped
    }
}

TempFile::~TempFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_ && !path_.empty()) {
        std::remove(path_.c_str());
    }
}

bool TempFile::Write(const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd_, data, size);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool TempFile::Commit() {
    if (fd_ < 0) {
        return false;
    }
    // Renamed while still open and locked, so that no cleaner takes it for a stale one.
    bool ok = fsync(fd_) == 0 && fchmod(fd_, kFileMode) == 0 &&
              std::rename(path_.c_str(), target_.c_str()) == 0;
    // Follows the rename alone: if close then fails, Commit answers false, but no temporary is
    // left for the destructor to remove.
    committed_ = ok;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
}

} // namespace tbx::archive
