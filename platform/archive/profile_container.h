// The container of a test profile: the session's settings and result database packed into one
// file, and unpacked again into a session directory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tbx::archive {

// The longest command that the profile commands accept (a longer one is refused by the caller
// with the file-name message).
inline constexpr size_t kMaxProfileCommandLength = 330;

// Lengths of the two profile commands as the host formats them with the container program's
// path: "\"%s\" -r -p -o X \"%s\"" and "\"%s\" -r -p N \"%s\" \"%s\" \"%s\"".
size_t ExpandCommandLength(const std::string& programPath, const std::string& profilePath);
size_t PackCommandLength(const std::string& programPath, const std::string& profilePath,
                         const std::vector<std::string>& patterns);

class ProfileContainer {
public:
    // `available` answers whether the container component is installed (the start-up check).
    explicit ProfileContainer(std::function<bool()> available = [] { return true; });

    bool Available() const { return available_(); }

    // Unpacks every member, with its relative path, into `sessionDir`. Answers true whenever
    // the component could run, even for a damaged archive: the caller then finds its files
    // missing. Members with absolute paths or ".." are never written, nor anything outside
    // `sessionDir`.
    bool Expand(const std::filesystem::path& profilePath,
                const std::filesystem::path& sessionDir) const;

    // Packs the files below `baseDir` whose names match one of `patterns` ('*' and '?',
    // compared without regard to case), with their paths relative to `baseDir`. The profile is
    // replaced only when the whole archive was written. A file beside which a non-empty
    // write-ahead log ("<name>-wal") lies is a database still open: packing refuses it.
    bool Pack(const std::filesystem::path& profilePath, const std::filesystem::path& baseDir,
              const std::vector<std::string>& patterns) const;

private:
    std::function<bool()> available_;
};

// Whether `name` matches the wildcard `pattern`, without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The relative path a member may be written to, or empty when its name is absolute, climbs
// with "..", or is otherwise unsafe.
std::filesystem::path SafeMemberPath(const std::string& memberName);

} // namespace tbx::archive
