/*
 * Makes a uniquely named work directory, lists the files written there and packs a file list into
 * an archive. TempWorkDirectory takes its path from MakeTempWorkDirectory and removes the tree in
 * its destructor, so listing and zipping must finish while that object lives. Failures come back
 * as empty paths, empty lists or false.
 */
#include "host/document/result_packaging.h"

#include "host/base/small_controls.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

// Six digits of local time, so 14:05:09 gives "140509"; with the terminator that fits the buffer.
std::string TimeName(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char name[16];
    std::strftime(name, sizeof name, "%H%M%S", &local);
    return name;
}

// Enough tries for every export started within one second.
constexpr int kNameTries = 1000;

} // namespace

fs::path MakeTempWorkDirectory(const fs::path& root, std::chrono::system_clock::time_point now) {
    // Without a temporary directory there is none to make: never one in the working directory.
    if (root.empty()) {
        return {};
    }
    const std::string base = TimeName(now);
    for (int n = 0; n < kNameTries; ++n) {
        fs::path candidate = root / (n == 0 ? base : base + "_" + std::to_string(n));
        // An existing directory returns false without an error, so the loop goes on to "140509_1",
        // then "140509_2", up to "_999".
        std::error_code ec;
        // Only a directory made here is used (and later deleted): never one that was there.
        if (fs::create_directory(candidate, ec)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
            return candidate;
        }
        // Another number would not cure any other error, such as a missing root.
        if (ec && ec != std::errc::file_exists) {
            return {};
        }
    }
    return {};
}

TempWorkDirectory::TempWorkDirectory(const fs::path& root,
                                     std::chrono::system_clock::time_point now)
    : path_(MakeTempWorkDirectory(root, now)) {}

TempWorkDirectory::~TempWorkDirectory() {
    if (!path_.empty()) {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

std::string TempWorkDirectory::Path() const {
    return path_.empty() ? std::string() : (path_ / "").string();
}

std::vector<std::string> FilesIn(const fs::path& directory) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path().string());
        }
    }
    // Directory iteration has no defined order.
    std::sort(files.begin(), files.end());
    return files;
}

bool ZipFileList(const std::vector<std::string>& list, const std::string& zipPath,
                 const tbx::archive::ZipLibraryProvider& provider) {
    if (list.empty()) {
        return false;
    }
    CInfoZip zip(provider);
    if (zip.InitializeZip() == 0) {
        return false;
    }
    // The result is kept first so that FinalizeZip also runs after a failed add.
    const bool added = zip.AddFiles(zipPath, list);
    return zip.FinalizeZip() == 1 && added;
}

} // namespace host
