#include "archive/profile_container.h"

#include "archive/file_util.h"
#include "archive/zip_file.h"

#include <cctype>
#include <cstring>

namespace tbx::archive {
namespace fs = std::filesystem;

namespace {

size_t Quoted(const std::string& text) { return text.size() + 2; }

bool MatchFrom(const char* name, const char* pattern) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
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
    const auto size = fs::file_size(fs::path(file.string() + "-wal"), ec);
    return !ec && size > 0;
}

// Writes one member below `root`; refuses to follow a link planted at the target.
bool WriteMember(const fs::path& root, const ZipMember& member) {
    const fs::path relative = SafeMemberPath(member.name);
    if (relative.empty()) {
        return false;
    }
    const fs::path target = root / relative;
    std::error_code ec;
    if (member.name.back() == '/') {
        fs::create_directories(target, ec);
        return !ec;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec || fs::is_symlink(target, ec)) {
        return false;
    }
    return WriteFileAtomically(target, member.data);
}

} // namespace

size_t ExpandCommandLength(const std::string& programPath, const std::string& profilePath) {
    return Quoted(programPath) + std::strlen(" -r -p -o X ") + Quoted(profilePath);
}

size_t PackCommandLength(const std::string& programPath, const std::string& profilePath,
                         const std::vector<std::string>& patterns) {
    size_t length = Quoted(programPath) + std::strlen(" -r -p N ") + Quoted(profilePath);
    for (const std::string& pattern : patterns) {
        length += 1 + Quoted(pattern);
    }
    return length;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    return MatchFrom(name.c_str(), pattern.c_str());
}

fs::path SafeMemberPath(const std::string& memberName) {
    std::string name = memberName;
    for (char& c : name) {
        if (c == '\\') {
            c = '/'; // archives made on Windows separate folders with backslashes
        }
    }
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return {};
    }
    fs::path relative;
    for (const fs::path& part : fs::path(name)) {
        const std::string text = part.string();
        if (text == "..") {
            return {};
        }
        if (!text.empty() && text != ".") {
            relative /= part;
        }
    }
    return relative;
}

ProfileContainer::ProfileContainer(std::function<bool()> available)
    : available_(std::move(available)) {}

bool ProfileContainer::Expand(const fs::path& profilePath, const fs::path& sessionDir) const {
    if (!Available()) {
        return false;
    }
    const ZipReadResult archive = ReadZipFile(profilePath);
    for (const ZipMember& member : archive.members) {
        WriteMember(sessionDir, member);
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
        if (!it->is_regular_file(ec) || !MatchesAny(it->path().filename().string(), patterns)) {
            continue;
        }
        const auto data = ReadWholeFile(it->path());
        if (!data || HasPendingLog(it->path())) {
            return false;
        }
        writer.Add(fs::relative(it->path(), baseDir).generic_string(), *data);
    }
    return !ec && writer.Save(profilePath);
}

} // namespace tbx::archive
