// Whole-file replacement that never leaves half a file behind, and advisory locks that
// serialise writers across processes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tbx::settings::detail {

inline constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

// Reads a whole file; nullopt when it cannot be read (missing, unreadable) or holds more than
// `maxBytes` (then `tooLarge` is set, and nothing beyond the limit is read). `info` receives the
// status of the file that was read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file,
                                         struct stat* info = nullptr,
                                         std::size_t maxBytes = kNoSizeLimit,
                                         bool* tooLarge = nullptr);

// Points in a replacement at which a test may stop the process.
enum class WriteStage { ChunkWritten, BeforeRename };
using WriteHook = void (*)(WriteStage);
void setWriteHook(WriteHook hook); // test seam; nullptr restores normal operation

struct ReplaceOptions {
    // Temporary file, beside the target: "." + target name + "." + a fresh random part + suffix.
    std::string tempSuffix;
    mode_t createMode = 0666; // for a target that does not exist yet (umask applies)
    bool durable = true;      // fsync the data and the directory
    bool keepMode = true;     // an existing target's permission bits pass to the new file
};

// Writes `bytes` to a temporary file, then renames it over `target`. The temporary file is always
// a new one (never an existing file or a link planted under its name). A target that exists keeps
// its permission bits; a symbolic link stays one and its file is replaced. On failure the target
// is unchanged and false is returned.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes,
                 const ReplaceOptions& options);

// Exclusive flock held for the lifetime of the object. `path` is a lock file (created when
// missing) or a directory.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace tbx::settings::detail
