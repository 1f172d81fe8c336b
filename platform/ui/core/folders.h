// Drive and folder lists of the forms run time on a system without drive letters: the mount
// points stand for the drives, each with a current folder, and a folder list shows the
// sub-folders of the folder open in it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

// The mount points listed in a mounts table ("/proc/self/mounts" form: device, mount point with
// blanks written \040, type, ...), in order, each once; lines that are not well formed are
// skipped.
std::vector<std::string> parseMountPoints(std::string_view mountsTable);
// The process's mount points that are directories it can read.
std::vector<std::string> mountPoints();

class DriveFolders {
public:
    explicit DriveFolders(std::vector<std::string> drives);
    const std::vector<std::string>& drives() const { return drives_; }
    // The drive a path lies on: the longest mount point that holds it ("" when none).
    std::string driveOf(const std::string& path) const;
    // A drive's current folder: the last one opened on it, at first the drive itself.
    std::string currentFolder(const std::string& drive) const;
    void setCurrentFolder(const std::string& folder); // on the drive it lies on

private:
    std::vector<std::string> drives_;
    std::map<std::string, std::string> current_;
};

class FolderList {
public:
    // False (and the list unchanged) when the path is not a readable folder.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    // The sub-folders of the open folder, by name, sorted; read again by refresh.
    const std::vector<std::string>& subfolders() const { return subfolders_; }
    void refresh();

private:
    std::string path_;
    std::vector<std::string> subfolders_;
};

} // namespace tbxui
