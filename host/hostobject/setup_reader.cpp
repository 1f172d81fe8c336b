/*
 * Answers settings reads from one parsed document kept in memory and loads it again only when the
 * file name or the file's state on disk differs. GetInt and GetString take the mutex, ask Current
 * for the document and read from it. There is a single slot, so reads that alternate between two
 * files load at each switch.
 */
#include "host/hostobject/setup_reader.h"

#include <sys/stat.h>

namespace host {

namespace profile = tbx::settings::profile;

bool SetupReader::FileState::operator==(const FileState& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

SetupReader::FileState SetupReader::StateOf(const std::string& file) {
    struct stat info {};
    FileState state;
    // A failed stat answers the default state. Two such states are equal, so a missing file keeps
    // its one document until the file appears.
    if (::stat(profile::resolve(file).c_str(), &info) != 0) {
        return state;
    }
    state.exists = true;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = info.st_mtim;
    return state;
}

const profile::Document* SetupReader::Current(const std::string& file) {
    // Taken before the load: a file replaced in between is stored under the older state, so the
    // next call sees a difference and loads again.
    const FileState now = StateOf(file);
    // Dropping the document makes the next call load afresh once the file has shrunk.
    if (now.exists && static_cast<std::size_t>(now.size) > profile::kMaxFileBytes) {
        document_.reset();
        return nullptr;
    }
    if (document_ == nullptr || file != file_ || !(now == state_)) {
        document_ = std::make_unique<profile::Document>(file);
        file_ = file;
        state_ = now;
    }
    return document_.get();
}

int32_t SetupReader::GetInt(const std::string& file, std::string_view section, std::string_view key,
                            int32_t dflt) {
    // Held through the read as well, since a call on another thread could replace the document
    // Current points to.
    const std::lock_guard lock(mutex_);
    const profile::Document* document = Current(file);
    return document != nullptr ? document->getInt(section, key, dflt)
                               : profile::getInt(file, section, key, dflt);
}

std::string SetupReader::GetString(const std::string& file, std::string_view section,
                                   std::string_view key, std::string_view dflt,
                                   std::size_t bufSize) {
    const std::lock_guard lock(mutex_);
    const profile::Document* document = Current(file);
    return document != nullptr ? document->getString(section, key, dflt, bufSize)
                               : profile::getString(file, section, key, dflt, bufSize);
}

} // namespace host
