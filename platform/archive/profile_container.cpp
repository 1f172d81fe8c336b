/*
 * Packs the matching files below a folder into one zip archive, and unpacks such an archive member
 * by member into a session folder. On the way in, a member's name is turned into a relative path,
 * looked up among the known patterns, checked against its claimed size and the remaining space,
 * and only then streamed through a TempFile. Paths created during one Expand are gathered in
 * `made`, so that a failed member or an exhausted memory can be undone; refusals are gathered
 * separately and do not stop the remaining members.
 */
#include "archive/profile_container.h"

#include "archive/file_util.h"
#include "archive/zip_file.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>

namespace tbx::archive {
namespace fs = std::filesystem;

namespace {

size_t Quoted(const std::string& text) { return text.size() + 2; }

// Walks both strings together and recurses only at '*', trying the rest of the pattern at each
// later position. "results.db" fits "*.DB": the star takes "results", and the remainder matches
// regardless of case.
bool MatchFrom(const char* name, const char* pattern) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            // The terminator is tried too, so a star can stand for nothing: "a*" matches "a".
            for (const char* rest = name;; ++rest) {
                if (MatchFrom(rest, pattern + 1)) {
                    return true;
                }
                if (*rest == '\0') {
                    return false;
                }
            }
        }
        if (*name == '\0') {
            return false;
        }
        // std::tolower is undefined for negative values, which a plain char above 127 may be.
        const auto n = static_cast<unsigned char>(*name);
        const auto p = static_cast<unsigned char>(*pattern);
        if (p != '?' && std::tolower(n) != std::tolower(p)) {
            return false;
        }
    }
    return *name == '\0';
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        if (MatchesPattern(name, pattern)) {
            return true;
        }
    }
    return false;
}

// A database whose write-ahead log still holds rows: packed alone, the file would lack them.
bool HasPendingLog(const fs::path& file) {
    std::error_code ec;
    // A log that does not exist sets `ec` and counts as not pending, just like an empty one.
    const auto size = fs::file_size(fs::path(file.string() + "-wal"), ec);
    return !ec && size > 0;
}

// Makes `folder` and the folders above it that are missing; the topmost one made joins `made`.
bool MakeFolders(const fs::path& folder, std::vector<fs::path>& made) {
    std::error_code ec;
    fs::path top;
    // With only "s" existing, "s/a/b" climbs through "s/a" and leaves `top` at "s/a", so removing
    // that one path undoes both folders.
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        top = p;
        // A root is its own parent; without this stop the climb would never end.
        if (p == p.parent_path()) {
            break;
        }
    }
    // Recorded before anything is created, so that a chain made only in part is still removed.
    if (!top.empty()) {
        made.push_back(top);
    }
    fs::create_directories(folder, ec);
    return !ec && fs::is_directory(folder, ec);
}

// Removes what was made from position `mark` of `made` on, newest first.
void RemoveMade(std::vector<fs::path>& made, size_t mark) {
    std::error_code ec;
    while (made.size() > mark) {
        fs::remove_all(made.back(), ec);
        made.pop_back();
    }
}

// The claimed size is one that deflate (or storing) can yield from the packed data.
bool ClaimFitsPackedSize(const ZipEntry& entry) {
    // Beyond this packed size the product below would overflow, and the limit would exceed what 64
    // bits can claim anyway. An ordinary case: 10 packed bytes allow 10 * 1032 + 1024 = 11344
    // bytes.
    constexpr uint64_t kLargestPacked =
        (std::numeric_limits<uint64_t>::max() - kInflateSlack) / kMaxInflateRatio;
    return entry.packedSize > kLargestPacked ||
           entry.size <= entry.packedSize * kMaxInflateRatio + kInflateSlack;
}

// Streams member `index` into a fresh file that takes the target's name once complete;
// refuses to write through a link planted at the target. Answers why nothing was written.
std::optional<MemberRefusal> WriteMember(const ZipReader& archive, size_t index,
                                         const fs::path& target, std::vector<fs::path>& made) {
    // Marks where this member's own folders begin, so that a failure takes back those and leaves
    // what earlier members made.
    const size_t mark = made.size();
    std::error_code ec;
    if (!MakeFolders(target.parent_path(), made) || fs::is_symlink(target, ec)) {
        RemoveMade(made, mark);
        return MemberRefusal::WriteFailed;
    }
    TempFile file(target);
    // Kept apart from the result of Extract, which alone could not tell a full disk from bad data.
    bool writeFailed = !file.IsOpen();
    const bool extracted =
        !writeFailed && archive.Extract(index, [&](std::span<const unsigned char> piece) {
            writeFailed = !file.Write(piece.data(), piece.size());
            return !writeFailed;
        });
    if (!extracted || !file.Commit()) {
        // The temporary may vanish together with a folder here; the destructor of `file` then
        // simply finds nothing to remove.
        RemoveMade(made, mark);
        // If `extracted` is true here, Commit failed. If it is false, the fault lies in the
        // archive unless opening or writing the temporary failed.
        return extracted || writeFailed ? MemberRefusal::WriteFailed : MemberRefusal::Damaged;
    }
    made.push_back(target);
    return std::nullopt;
}

// Every member, bound only by the free space.
constexpr KnownMember kAnyMember[] = {{"*", kFreeSpaceOnly}};

// The bound of the member at `relative`, or nothing when the caller does not know it.
std::optional<uint64_t> BoundOf(const fs::path& relative, std::span<const KnownMember> known) {
    const std::string name = relative.generic_string();
    // The first matching pattern decides, so a narrow pattern must stand before a wide one such as
    // "*".
    for (const KnownMember& member : known) {
        if (MatchesPattern(name, member.pattern)) {
            return member.maxSize;
        }
    }
    return std::nullopt;
}

// The check a member fails before anything of it is written, if any.
std::optional<MemberRefusal> Precheck(const ZipEntry& entry, uint64_t bound, uint64_t room) {
    if (!entry.readable) {
        return MemberRefusal::Damaged;
    }
    // Tested before the bound, so a claim that breaks both limits is reported as OverBound.
    if (!ClaimFitsPackedSize(entry)) {
        return MemberRefusal::OverBound;
    }
    if (entry.size > bound) {
        return MemberRefusal::Damaged; // no profile the host wrote holds one this large
    }
    if (entry.size > room) {
        return MemberRefusal::NoSpace;
    }
    return std::nullopt;
}

// Writes the members that pass every check below `root`; what was written joins `made`, what
// was refused joins `refused`.
void ExpandMembers(const fs::path& profilePath, const fs::path& root,
                   std::span<const KnownMember> known, const FreeSpaceQuery& freeSpace,
                   std::vector<fs::path>& made, std::vector<RefusedMember>& refused) {
    const ZipReader archive(profilePath);
    // Asked once; from here on the figure is kept by subtracting each member written.
    uint64_t room = freeSpace(root);
    for (size_t i = 0; i < archive.Count(); ++i) {
        const std::optional<ZipEntry> entry = archive.Entry(i);
        if (!entry) {
            refused.push_back({{}, MemberRefusal::Damaged});
            continue;
        }
        const fs::path relative = SafeMemberPath(entry->name);
        if (relative.empty()) {
            refused.push_back({entry->name, MemberRefusal::UnsafePath});
            continue;
        }
        // A name that gave a non-empty path is itself not empty, so back() is valid.
        // SafeMemberPath drops the final slash, and `relative / ""` restores it, so folders are
        // matched as "a/b/".
        const bool folder = entry->name.back() == '/';
        const std::optional<uint64_t> bound = BoundOf(folder ? relative / "" : relative, known);
        if (!bound) {
            continue; // not one the caller reads: never expanded
        }
        if (folder) {
            MakeFolders(root / relative, made);
            continue;
        }
        if (const std::optional<MemberRefusal> why = Precheck(*entry, *bound, room)) {
            refused.push_back({entry->name, *why});
            continue;
        }
        if (const std::optional<MemberRefusal> why =
                WriteMember(archive, i, root / relative, made)) {
            refused.push_back({entry->name, *why});
        } else {
            // Cannot wrap below zero, because Precheck refused any size above `room`.
            room -= entry->size;
        }
    }
}

} // namespace

// For "zip" and "p.dat" this gives 5 + 12 + 7 = 24; the terminating null is not counted.
size_t ExpandCommandLength(const std::string& programPath, const std::string& profilePath) {
    return Quoted(programPath) + std::strlen(" -r -p -o X ") + Quoted(profilePath);
}

size_t PackCommandLength(const std::string& programPath, const std::string& profilePath,
                         const std::vector<std::string>& patterns) {
    // Each pattern adds a space and two quotes: "zip", "p.dat" and "*.db" give 5 + 9 + 7 + 7 = 28.
    size_t length = Quoted(programPath) + std::strlen(" -r -p N ") + Quoted(profilePath);
    for (const std::string& pattern : patterns) {
        length += 1 + Quoted(pattern);
    }
    return length;
}

// A star also spans '/', so "*" covers members in nested folders. An embedded null ends either
// string.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    return MatchFrom(name.c_str(), pattern.c_str());
}

fs::path SafeMemberPath(const std::string& memberName) {
    std::string name = memberName;
    // Must come before the checks, so that "..\x" is split into parts and its ".." is seen.
    for (char& c : name) {
        if (c == '\\') {
            c = '/'; // archives made on Windows separate folders with backslashes
        }
    }
    // The colon rules out drive names such as "C:x", and a null would cut the name short in system
    // calls.
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return {};
    }
    fs::path relative;
    for (const fs::path& part : fs::path(name)) {
        const std::string text = part.string();
        // Refused even where the path would stay inside, as in "a/../b". Empty and "." parts are
        // merely dropped: "a/./b/" becomes "a/b", while "./" leaves nothing and so counts as
        // refused.
        if (text == "..") {
            return {};
        }
        if (!text.empty() && text != ".") {
            relative /= part;
        }
    }
    return relative;
}

uint64_t SystemFreeSpace(const fs::path& directory) {
    std::error_code ec;
    fs::path existing = directory;
    // Climbs to the nearest existing folder, since the session folder may not be made yet. A
    // relative path can run out, and then the current folder is asked.
    while (!existing.empty() && !fs::exists(existing, ec) && existing != existing.parent_path()) {
        existing = existing.parent_path();
    }
    const fs::space_info space = fs::space(existing.empty() ? fs::path(".") : existing, ec);
    // A failed query counts as no space, which lets only empty members through.
    return ec ? 0 : space.available;
}

ProfileContainer::ProfileContainer(std::function<bool()> available, FreeSpaceQuery freeSpace)
    : available_(std::move(available)), freeSpace_(std::move(freeSpace)) {}

const char* RefusalText(MemberRefusal why) {
    switch (why) {
    case MemberRefusal::UnsafePath:
        return "its path leads out of the profile";
    case MemberRefusal::Damaged:
        return "its data is damaged";
    case MemberRefusal::OverBound:
        return "it claims a size its packed data cannot hold";
    case MemberRefusal::NoSpace:
        return "there is not enough free disk space";
    case MemberRefusal::WriteFailed:
        return "it could not be unpacked";
    }
    // Reached only by a value outside the enumeration.
    return "it could not be unpacked";
}

bool ProfileContainer::Expand(const fs::path& profilePath, const fs::path& sessionDir,
                              std::vector<RefusedMember>* refused) const {
    return Expand(profilePath, sessionDir, kAnyMember, refused);
}

bool ProfileContainer::Expand(const fs::path& profilePath, const fs::path& sessionDir,
                              std::span<const KnownMember> known,
                              std::vector<RefusedMember>* refused) const {
    if (!Available()) {
        return false;
    }
    // Declared outside the try block, so that the handler still knows what to remove.
    std::vector<fs::path> made;
    std::vector<RefusedMember> found;
    try {
        ExpandMembers(profilePath, sessionDir, known, freeSpace_, made, found);
    } catch (const std::bad_alloc&) {
        RemoveMade(made, 0); // answered as a damaged profile
        found.assign(1, RefusedMember{{}, MemberRefusal::Damaged});
    }
    // Replaces whatever the caller's vector held; it stays untouched when the component is
    // unavailable.
    if (refused != nullptr) {
        *refused = std::move(found);
    }
    return true;
}

bool ProfileContainer::Pack(const fs::path& profilePath, const fs::path& baseDir,
                            const std::vector<std::string>& patterns) const {
    if (!Available()) {
        return false;
    }
    std::error_code ec;
    ZipWriter writer;
    for (auto it = fs::recursive_directory_iterator(baseDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Patterns are compared with the file name alone, not with its folders.
        if (!it->is_regular_file(ec) || !MatchesAny(it->path().filename().string(), patterns)) {
            continue;
        }
        // Either failure returns before Save is reached. Member names use '/': with the base "s",
        // the file "s/r/x.db" is stored as "r/x.db".
        if (HasPendingLog(it->path()) ||
            !writer.AddFile(it->path().lexically_relative(baseDir).generic_string(), it->path())) {
            return false;
        }
    }
    // An error while walking the folders ends the loop with `ec` set, so an incomplete collection
    // is not saved.
    return !ec && writer.Save(profilePath);
}

} // namespace tbx::archive
