// The container of a test profile: the session's settings and result database packed into one
// file, and unpacked again into a session directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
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

// Bytes that may still be written below a directory (the nearest existing one is asked).
using FreeSpaceQuery = std::function<uint64_t(const std::filesystem::path& directory)>;
uint64_t SystemFreeSpace(const std::filesystem::path& directory);

// Deflate yields at most about 1032 bytes for each packed byte: a member that claims more
// (beyond a little slack for the smallest streams) is forged and is never inflated.
inline constexpr uint64_t kMaxInflateRatio = 1032;
inline constexpr uint64_t kInflateSlack = 1024;

// A member the caller knows, by its path within the profile (a pattern as MatchesPattern takes
// it, '/' between folders), and the most its data may expand to. A member over its bound is
// refused as damaged before anything of it is inflated; members the caller does not know are
// passed over, never written.
struct KnownMember {
    const char* pattern;
    uint64_t maxSize;
};
// The bound of a member that only the free space bounds (the result database).
inline constexpr uint64_t kFreeSpaceOnly = std::numeric_limits<uint64_t>::max();

// Why a member of a profile was not written.
enum class MemberRefusal {
    UnsafePath,  // absolute, climbing with "..", or otherwise leaving the session directory
    Damaged,     // damaged, encrypted, packed other than stored or deflated, or over its bound
    OverBound,   // claims more than deflate can yield from its packed size
    NoSpace,     // the members so far would take more than the free space
    WriteFailed, // its file could not be made or written
};

struct RefusedMember {
    std::string name; // as the archive names it; empty: the whole container
    MemberRefusal why;
};

// The refusal as a user reads it ("its data is damaged").
const char* RefusalText(MemberRefusal why);

class ProfileContainer {
public:
    // `available` answers whether the container component is installed (the start-up check).
    explicit ProfileContainer(
        std::function<bool()> available = [] { return true; },
        FreeSpaceQuery freeSpace = SystemFreeSpace);

    bool Available() const { return available_(); }

    // Unpacks every member, with its relative path, into `sessionDir`, streaming each into its
    // file. Answers true whenever the component could run, even for a damaged archive: the
    // caller then finds its files missing. A profile is outside input (it is mailed between
    // users), so a member is refused, and nothing of it written, when its path is absolute,
    // climbs with "..", or leaves `sessionDir`; when its data is damaged, encrypted or packed
    // other than stored or deflated; when it claims more than deflate can yield from its
    // packed size; or when the members so far would take more than the free space. Memory
    // running out is answered as a damaged profile: the members written are removed. Each
    // refused member joins `refused` when given (memory running out as one entry with an empty
    // name), so that the caller can refuse a profile whose needed members were not written.
    bool Expand(const std::filesystem::path& profilePath, const std::filesystem::path& sessionDir,
                std::vector<RefusedMember>* refused = nullptr) const;
    // As above, for the members in `known` alone, each held to its bound.
    bool Expand(const std::filesystem::path& profilePath, const std::filesystem::path& sessionDir,
                std::span<const KnownMember> known,
                std::vector<RefusedMember>* refused = nullptr) const;

    // Packs the files below `baseDir` whose names match one of `patterns` ('*' and '?',
    // compared without regard to case), with their paths relative to `baseDir`. The profile is
    // replaced only when the whole archive was written. A file beside which a non-empty
    // write-ahead log ("<name>-wal") lies is a database still open: packing refuses it.
    bool Pack(const std::filesystem::path& profilePath, const std::filesystem::path& baseDir,
              const std::vector<std::string>& patterns) const;

private:
    std::function<bool()> available_;
    FreeSpaceQuery freeSpace_;
};

// Whether `name` matches the wildcard `pattern`, without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The relative path a member may be written to, or empty when its name is absolute, climbs
// with "..", or is otherwise unsafe.
std::filesystem::path SafeMemberPath(const std::string& memberName);

} // namespace tbx::archive
