/*
 * Compacts a database file by having SQLite write a fresh copy beside it and then swapping the two
 * by renames. The original keeps its name until the copy is complete, and moves back if the copy
 * cannot take its place. The renames and deletions go through FileOps.
 */
#include "db/compaction.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::db {
namespace {

// The copy is written through a plain connection: VACUUM INTO takes the target name as a
// bound parameter and refuses an existing file.
bool writeCompactedCopy(const std::string& source, const std::string& target) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing source is an error rather than a new empty database.
    if (sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand out a connection that has to be closed; closing null does
        // nothing.
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_stmt* vacuum = nullptr;
    bool written =
        sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &vacuum, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(vacuum, 1, target.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(vacuum) == SQLITE_DONE;
    // Finalised before the close on success and failure alike; a statement that was never prepared
    // is null, which SQLite accepts.
    sqlite3_finalize(vacuum);
    sqlite3_close_v2(db);
    return written;
}

} // namespace

FileOps systemFileOps() {
    return {[](const std::string& from, const std::string& to) {
                return std::rename(from.c_str(), to.c_str()) == 0;
            },
            [](const std::string& path) { return std::remove(path.c_str()) == 0; }};
}

std::string siblingName(const std::string& path, const std::string& word) {
    // "result.mdb" with "New" gives "resultNew.mdb". A path under four characters gets the word in
    // front.
    const size_t at = path.size() >= 4 ? path.size() - 4 : 0;
    return path.substr(0, at) + word + path.substr(at);
}

bool compact(const std::string& path, const FileOps& ops) {
    const std::string fresh = siblingName(path, "New");
    const std::string temporary = siblingName(path, "Tmp");
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        ::chmod(path.c_str(), info.st_mode | S_IWUSR);
    }
    // VACUUM INTO would refuse a leftover copy. The answer is ignored, since normally there is
    // nothing to remove.
    ops.remove(fresh);
    if (!writeCompactedCopy(path, fresh)) {
        ops.remove(fresh);
        return false;
    }
    if (ops.rename(path, temporary)) {
        if (ops.rename(fresh, path)) {
            ops.remove(temporary);
        } else {
            ops.rename(temporary, path); // the stored results are never lost
        }
    }
    return true;
}

bool isFileLargerThan(const std::string& path, int32_t limit) {
    // 64 bits wide, so files beyond 2 GiB still compare correctly with the limit.
    int64_t size = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0) {
            size = info.st_size;
        }
        ::close(fd);
    }
    return size > limit;
}

} // namespace tbx::db
