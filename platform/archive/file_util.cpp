#include "archive/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tbx::archive {
namespace {

constexpr mode_t kFileMode = 0644;

} // namespace

TempFile::TempFile(const std::filesystem::path& target) : target_(target) {
    std::string name = target.string() + ".XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
        path_ = name;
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
    if (fd_ < 0 || close(fd_) != 0) {
        fd_ = -1;
        return false;
    }
    fd_ = -1;
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    const bool flushed = fsync(fd) == 0 && fchmod(fd, kFileMode) == 0;
    if (close(fd) != 0 || !flushed || std::rename(path_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace tbx::archive
