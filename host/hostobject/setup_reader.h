// The read side of a profile's settings file for the host's settings slots: a snap-in reads
// hundreds of keys at each open of a profile, and the file is read from disk once for them,
// not once a key. The file is read again whenever the one on disk is another than the one read
// (every write replaces it whole, so a write by anyone shows as another file), so each read
// answers what the file holds, as a read of the key alone would.
#pragma once

#include "tbx/settings/profile.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace host {

class SetupReader {
public:
    int32_t GetInt(const std::string& file, std::string_view section, std::string_view key,
                   int32_t dflt);
    std::string GetString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view dflt, std::size_t bufSize);

private:
    // What tells one state of a file on disk from another.
    struct FileState {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileState& other) const;
    };
    static FileState StateOf(const std::string& file);
    // The document of `file` as it is on disk now; null when the file is too large for a
    // profile (a read of the key alone then answers, which refuses it).
    const tbx::settings::profile::Document* Current(const std::string& file);

    std::mutex mutex_;
    std::string file_;
    FileState state_;
    std::unique_ptr<tbx::settings::profile::Document> document_;
};

} // namespace host
