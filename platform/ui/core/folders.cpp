#include "ui/core/folders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tbxui {

namespace {

// Mount tables write blanks, tabs, new lines and backslashes as three octal digits.
std::string unescapeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool octal =
            field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + ptrdiff_t(i) + 1, field.begin() + ptrdiff_t(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

std::vector<std::string> parseMountPoints(std::string_view mountsTable) {
    std::vector<std::string> points;
    std::istringstream lines{std::string(mountsTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string point;
        std::string type;
        if (!(fields >> device >> point >> type)) {
            continue;
        }
        std::string path = unescapeMountField(point);
        if (!path.starts_with('/')) {
            continue;
        }
        if (std::ranges::find(points, path) == points.end()) {
            points.push_back(std::move(path));
        }
    }
    return points;
}

std::vector<std::string> mountPoints() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> out;
    for (std::string& p : parseMountPoints(all.str())) {
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            out.push_back(std::move(p));
        }
    }
    return out;
}

DriveFolders::DriveFolders(std::vector<std::string> drives) : drives_(std::move(drives)) {}

std::string DriveFolders::driveOf(const std::string& path) const {
    std::string best;
    for (const std::string& d : drives_) {
        const bool holds =
            path == d || (path.starts_with(d) && (d.ends_with('/') || path[d.size()] == '/'));
        if (holds && d.size() > best.size()) {
            best = d;
        }
    }
    return best;
}

std::string DriveFolders::currentFolder(const std::string& drive) const {
    auto it = current_.find(drive);
    return it == current_.end() ? drive : it->second;
}

void DriveFolders::setCurrentFolder(const std::string& folder) {
    const std::string drive = driveOf(folder);
    if (!drive.empty()) {
        current_[drive] = folder;
    }
}

bool FolderList::open(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_directory(path, ec)) {
        return false;
    }
    std::filesystem::directory_iterator probe(path, ec);
    if (ec) {
        return false;
    }
    path_ = path;
    refresh();
    return true;
}

void FolderList::refresh() {
    subfolders_.clear();
    std::error_code ec;
    // Increments with an error code: a folder that goes away while it is read ends the list.
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            subfolders_.push_back(it->path().filename().string());
        }
    }
    std::ranges::sort(subfolders_);
}

} // namespace tbxui
