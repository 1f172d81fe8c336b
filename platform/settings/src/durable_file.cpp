#include "durable_file.h"
#include "tbx/settings/whole_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::settings::detail {

namespace {

std::atomic<WriteHook> g_writeHook{nullptr};

constexpr std::size_t kChunk = 64 * 1024;

void reachStage(WriteStage stage) {
    if (WriteHook hook = g_writeHook.load()) {
        hook(stage);
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), kChunk);
        const ssize_t n = ::write(fd, bytes.data(), piece);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        reachStage(WriteStage::ChunkWritten);
    }
    return true;
}

int openDirectory(const std::filesystem::path& dir) {
    const std::string name = dir.empty() ? std::string(".") : dir.string();
    return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void syncDirectory(const std::filesystem::path& dir) {
    const int fd = openDirectory(dir);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file a symbolic link leads to (the path itself when it is no link).
std::filesystem::path linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) {
        return path;
    }
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target;
}

constexpr std::size_t kRandomPartLength = 10;
constexpr int kCreateAttempts = 64;
constexpr std::string_view kNameAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A part of a file name nobody can guess; empty when the system has no random bytes to give.
std::string randomNamePart() {
    std::array<unsigned char, kRandomPartLength> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {};
        }
        got += static_cast<std::size_t>(n);
    }
    std::string part;
    for (unsigned char b : bytes) {
        part += kNameAlphabet[b % kNameAlphabet.size()];
    }
    return part;
}

// Whether `name` is one of the temporary names createTemporary gives `target`'s files.
bool isTemporaryName(std::string_view name, const std::string& target, const std::string& suffix) {
    const std::string head = "." + target + ".";
    if (name.size() != head.size() + kRandomPartLength + suffix.size() || !name.starts_with(head) ||
        !name.ends_with(suffix)) {
        return false;
    }
    return name.substr(head.size(), kRandomPartLength).find_first_not_of(kNameAlphabet) ==
           std::string_view::npos;
}

// A replacement killed midway leaves its temporary file: those of `target` that no writer
// holds locked any more are removed.
void removeStaleTemporaries(const std::filesystem::path& target, const std::string& suffix) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!isTemporaryName(it->path().filename().string(), name, suffix)) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(it->path().c_str());
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Creates a new temporary file beside `target` with `mode` (umask applies); never opens a file
// or follows a link that is already there. The file is locked while it is written, so that
// the next writer removes it only once its own writer is gone. The descriptor, or -1 with
// `temp` cleared.
int createTemporary(const std::filesystem::path& target, const std::string& suffix, mode_t mode,
                    std::filesystem::path& temp) {
    removeStaleTemporaries(target, suffix);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string part = randomNamePart();
        if (part.empty()) {
            break;
        }
        std::string name = ".";
        name += target.filename().string();
        name += '.';
        name += part;
        name += suffix;
        temp = target.parent_path() / name;
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    temp.clear();
    return -1;
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file, struct stat* info,
                                         std::size_t maxBytes, bool* tooLarge) {
    if (tooLarge != nullptr) {
        *tooLarge = false;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (info != nullptr) {
        *info = status;
    }
    // The bytes are read straight into the text, sized by the file's stated size; a file that
    // grows while it is read, or one of no stated size, makes it grow by chunks. The text never
    // holds more than one byte beyond the limit.
    const std::size_t stated = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    bool over = stated > maxBytes;
    std::string data;
    std::size_t used = 0;
    while (!over) {
        if (used == data.size()) {
            const std::size_t wanted = stated > used ? stated - used + 1 : kChunk;
            const std::size_t left = maxBytes - used; // room up to the limit
            data.resize(used + (wanted <= left ? wanted : left + 1));
        }
        const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
        over = used > maxBytes;
    }
    data.resize(used);
    ::close(fd);
    if (over) {
        if (tooLarge != nullptr) {
            *tooLarge = true;
        }
        return std::nullopt;
    }
    return data;
}

void setWriteHook(WriteHook hook) { g_writeHook.store(hook); }

bool replaceFile(const std::filesystem::path& link, std::string_view bytes,
                 const ReplaceOptions& options) {
    const std::filesystem::path target = linkTarget(link);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    std::filesystem::path temp;
    const int fd = createTemporary(target, options.tempSuffix, options.createMode, temp);
    if (fd < 0) {
        return false;
    }
    bool ok = !exists || !options.keepMode || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, bytes);
    ok = ok && (!options.durable || ::fsync(fd) == 0);
    if (ok) {
        reachStage(WriteStage::BeforeRename);
        // Renamed while still open and locked, so that no other writer takes it for stale.
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (options.durable) {
        syncDirectory(target.parent_path());
    }
    return true;
}

FileLock::FileLock(const std::filesystem::path& path) {
    std::error_code ec;
    fd_ = std::filesystem::is_directory(path, ec)
              ? openDirectory(path)
              : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the descriptor releases the lock
    }
}

} // namespace tbx::settings::detail

namespace tbx::settings {

bool replaceWholeFile(const std::filesystem::path& target, std::string_view bytes,
                      FileAccess access) {
    detail::ReplaceOptions options;
    if (access == FileAccess::OwnerOnly) {
        options.createMode = kOwnerOnlyMode;
        options.keepMode = false;
    }
    return detail::replaceFile(target, bytes, options);
}

} // namespace tbx::settings
