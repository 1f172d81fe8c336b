#include "folders/program_folder.h"

#include "folders/user_folders.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace tbx::folders {

namespace fs = std::filesystem;

namespace {

// Says once a process for each program where its files go instead of its own folder.
void SayWhereOnce(const fs::path& programDir, std::string_view program, const fs::path& folder) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> said;
    const std::lock_guard guard(mutex);
    if (!said.emplace(program).second) {
        return;
    }
    std::fprintf(stderr,
                 "%.*s: the program's folder %s cannot be written; the settings, logs, reports "
                 "and sessions it keeps there are in %s\n",
                 int(program.size()), program.data(), programDir.c_str(), folder.c_str());
}

// A folder that is there but that the user may not write, or on a file system mounted read-only.
// A folder that is not there at all is no program's: its files stay named as they were.
bool Refused(const fs::path& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

// Copies `from` to `to` unless `to` exists, whole or not at all: the copy is made under a
// temporary name and linked in place, so that two programs starting at once agree on one copy.
void CopyWhenMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(to, ec) || !fs::is_regular_file(from, ec)) {
        return;
    }
    const fs::path temporary =
        to.parent_path() / ("." + to.filename().string() + "." + std::to_string(::getpid()));
    if (fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec)) {
        ::link(temporary.c_str(), to.c_str()); // a copy made meanwhile by another stays
    }
    fs::remove(temporary, ec);
}

} // namespace

fs::path ProgramFilesFolder(const fs::path& programDir, std::string_view program) {
    if (!Refused(programDir)) {
        return programDir;
    }
    fs::path folder = ProgramDataFolder(program);
    std::error_code ec;
    fs::create_directories(folder, ec);
    SayWhereOnce(programDir, program, folder);
    return folder;
}

fs::path ProgramFile(const fs::path& programDir, std::string_view program, std::string_view name) {
    const fs::path folder = ProgramFilesFolder(programDir, program);
    fs::path file = folder / name;
    if (folder != programDir) {
        CopyWhenMissing(programDir / name, file);
    }
    return file;
}

} // namespace tbx::folders
