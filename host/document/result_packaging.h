// What the mail commands of the results share: a private temporary export directory that goes
// with everything in it when the command ends, the listing of the files written there and the
// zip step that packs them.
#pragma once

#include "archive/zip_library.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// A new directory below `root` named by the local time as "%H%M%S" (a number added when that
// name is taken), open to its owner only. Empty path when it cannot be made.
std::filesystem::path MakeTempWorkDirectory(const std::filesystem::path& root,
                                            std::chrono::system_clock::time_point now);

// Owns a temporary export directory: deleted with its contents when it goes.
class TempWorkDirectory {
public:
    explicit TempWorkDirectory(const std::filesystem::path& root,
                               std::chrono::system_clock::time_point now);
    ~TempWorkDirectory();
    TempWorkDirectory(const TempWorkDirectory&) = delete;
    TempWorkDirectory& operator=(const TempWorkDirectory&) = delete;

    // The directory with a trailing separator, or empty when it could not be made.
    std::string Path() const;
    bool Made() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// The regular files directly in `directory`, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& directory);

// Packs the files into the archive at `zipPath`: false for an empty list, or when the zip
// component is missing or refuses the list (a name over 260 characters, more than 4096 names)
// or cannot pack a file, which it shows.
bool ZipFileList(const std::vector<std::string>& list, const std::string& zipPath,
                 const tbx::archive::ZipLibraryProvider& provider = tbx::archive::LoadZipLibrary);

} // namespace host
