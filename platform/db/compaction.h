// Whole-file services of a result database that nobody holds open: the size test and the
// compaction into a fresh copy that takes the file's place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tbx::db {

// The file operations compaction uses, replaceable so that a failing step can be tested.
struct FileOps {
    std::function<bool(const std::string& from, const std::string& to)> rename;
    std::function<bool(const std::string& path)> remove;
};

FileOps systemFileOps();

// "New"/"Tmp" sibling of a path: the word inserted before its last four characters.
std::string siblingName(const std::string& path, const std::string& word);

// Writes a compacted copy to the "New" sibling, then renames the file to "Tmp", "New" to the
// file's name and deletes "Tmp"; when the second rename fails, "Tmp" gets the file's name back.
// The file's read-only bit is cleared first; a "New" file left from an earlier failed swap is
// removed. False only when the copy could not be written (the file is then untouched).
bool compact(const std::string& path, const FileOps& ops = systemFileOps());

// Size of the file greater than the limit; a file that cannot be opened counts as size 0.
bool isFileLargerThan(const std::string& path, int32_t limit);

} // namespace tbx::db
