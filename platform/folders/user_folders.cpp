#include "folders/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TBX_DEFAULT_SYSTEM_DIR
#error "TBX_DEFAULT_SYSTEM_DIR must name the machine-wide system directory"
#endif

namespace tbx::folders {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemVariable = "TBX_SYSTEM_DIR";
constexpr const char* kVendorFolder = "tarnbox";
constexpr const char* kSystemFolder = "system";
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kGroupAndOtherBits = 0077;

// The variable's value when it is set and not empty.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The variable's absolute path, else `fallback` below the home folder (the base directory
// rules ignore a relative value).
fs::path BaseDirectory(const char* variable, const fs::path& fallback) {
    if (const char* value = Variable(variable); value != nullptr && fs::path(value).is_absolute()) {
        return value;
    }
    return HomeDirectory() / fallback;
}

} // namespace

fs::path HomeDirectory() {
    if (const char* home = Variable("HOME")) {
        return home;
    }
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
        return entry->pw_dir;
    }
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

fs::path ConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }

fs::path DataHome() { return BaseDirectory("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path SystemDirectory() {
    if (const char* named = Variable(kSystemVariable)) {
        return named;
    }
    return ConfigHome() / kVendorFolder / kSystemFolder;
}

fs::path MachineSystemDirectory() {
    return Variable(kSystemVariable) != nullptr ? fs::path() : fs::path(TBX_DEFAULT_SYSTEM_DIR);
}

fs::path SystemFileForReading(std::string_view name) {
    fs::path own = SystemDirectory() / name;
    const fs::path machine = MachineSystemDirectory();
    std::error_code ec;
    if (machine.empty() || fs::exists(own, ec) || !fs::exists(machine / name, ec)) {
        return own;
    }
    return machine / name;
}

fs::path ProgramDataFolder(std::string_view program) {
    return DataHome() / kVendorFolder / program;
}

bool MakePrivateFolder(const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & kGroupAndOtherBits) != 0) {
        ok = ::fchmod(fd, kPrivateFolderMode) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace tbx::folders
