/*
 * Reads the running program's path, arguments and working directory from the system, holds a few
 * process-wide settings, and carries one document through new, open and save. newDocument and open
 * settle unsaved changes before deleteContents runs, since nothing can be kept after that point.
 * Both save paths end in saveAs, and a successful open or save feeds the recent list through
 * remember. The settings live in function-local statics, so a setter's value holds for the whole
 * process.
 */
#include "ui/core/application.h"

#include "ui/core/control_set.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tbxui {

std::string programPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string programDir() { return std::filesystem::path(programPath()).parent_path().string(); }

// Only the last extension goes: "/opt/x/tool.v2.bin" gives "tool.v2". An unreadable link gives an
// empty path, and so an empty name here and an empty directory in programDir.
std::string programBaseName() { return std::filesystem::path(programPath()).stem().string(); }

std::optional<std::string> commandLineFlag(const std::vector<std::string>& args, char flag) {
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || (a[0] != '/' && a[0] != '-') || lower(a[1]) != lower(flag)) {
            continue;
        }
        if (a.size() > 2) {
            return a.substr(2);
        }
        // The next argument is taken as it stands, even when it begins with "-" or "/". A bare
        // flag in last place falls through to nullopt.
        if (i + 1 < args.size()) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

std::string currentDirectory() {
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

bool setCurrentDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    return !ec;
}

std::string DocumentManager::title() const {
    return path_.empty() ? std::string("Untitled")
                         : std::filesystem::path(path_).filename().string();
}

void DocumentManager::setRecentFiles(std::vector<std::string> files) {
    recent_.clear();
    // Walks backwards because remember puts each path in front: {a, b, c} goes in as c, b, a and
    // reads a, b, c again. With five paths the last one drops out, and of two differing only in
    // case the earlier stays.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        remember(*it);
    }
}

void DocumentManager::remember(const std::string& path) {
    std::erase_if(recent_, [&](const std::string& p) { return equalsNoCase(p, path); });
    recent_.insert(recent_.begin(), path);
    if (recent_.size() > kRecentFiles) {
        recent_.resize(kRecentFiles);
    }
}

bool DocumentManager::saveModified() {
    if (!modified_) {
        return true;
    }
    if (beforeSaveQuestion && !beforeSaveQuestion()) {
        return false;
    }
    const int32_t answer = prompts().messageBox("Save changes to " + title() + "?", {},
                                                MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) {
        return false;
    }
    // "No" lets the caller go on with modified_ still set; the caller clears it. "Yes" counts only
    // when save succeeds, so a failed save or a cancelled path choice also stops the caller.
    return answer == IDNO || save();
}

bool DocumentManager::newDocument() {
    if (!saveModified()) {
        return false;
    }
    document_.deleteContents();
    path_.clear();
    modified_ = false;
    return document_.onNew();
}

bool DocumentManager::open(const std::string& path) {
    if (!path_.empty() && equalsNoCase(path_, path)) {
        const int32_t answer = prompts().messageBox(
            "File " + path +
                " is already open.\nIf you continue, all unsaved settings will be lost.\nOK to "
                "continue ?",
            {}, MB_OKCANCEL);
        if (answer != IDOK) {
            return false;
        }
        // The user has agreed to lose the changes, so the save question is skipped on this branch.
        modified_ = false;
    } else if (!saveModified()) {
        return false;
    }
    document_.deleteContents();
    if (!document_.onOpen(path)) {
        // The old contents are already gone, so the old path must go too; otherwise a later save
        // would write the emptied document over the old file.
        path_.clear();
        modified_ = false;
        return false;
    }
    path_ = path;
    modified_ = false;
    remember(path);
    return true;
}

bool DocumentManager::save() {
    if (!path_.empty()) {
        return saveAs(path_);
    }
    const auto chosen = askSavePath ? askSavePath() : std::nullopt;
    return chosen && saveAs(*chosen);
}

bool DocumentManager::saveAs(const std::string& path) {
    if (!document_.onSave(path)) {
        return false; // the document keeps its path and its modified flag
    }
    path_ = path;
    modified_ = false;
    remember(path);
    return true;
}

namespace {

PlatformFacts& facts() {
    static PlatformFacts f;
    return f;
}

} // namespace

const PlatformFacts& platformFacts() { return facts(); }

namespace {

std::string& helpFileSetting() {
    static std::string path;
    return path;
}

} // namespace

int32_t screenWidthTwips() { return pixelsToTwips(facts().screenWidth, facts().screenDpiX); }

int32_t screenHeightTwips() { return pixelsToTwips(facts().screenHeight, facts().screenDpiY); }

namespace {

ProgramVersion& version() {
    static ProgramVersion v;
    return v;
}

} // namespace

const ProgramVersion& programVersion() { return version(); }

void setProgramVersion(const ProgramVersion& v) { version() = v; }

const std::string& applicationHelpFile() { return helpFileSetting(); }

void setApplicationHelpFile(std::string path) { helpFileSetting() = std::move(path); }

void setPlatformFacts(const PlatformFacts& f) { facts() = f; }

bool versionAtLeast(int32_t major, int32_t minor, int32_t wantMajor, int32_t wantMinor) {
    // The minor number counts only when the majors are equal: 6.0 satisfies 5.1, while 5.0 does
    // not.
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

} // namespace tbxui
