// What every example program that runs a test keeps: the text of a file, and a folder of the
// run's own in the temporary directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace tbx_examples {

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The files of a run (and the diagnostic files of a test start) go to a folder of its own in
// the temporary directory, the working directory while the run lasts; on destruction the
// caller's working directory is restored and the folder removed.
class RunFolder {
public:
    explicit RunFolder(const std::string& program)
        : outer_(std::filesystem::current_path()),
          path_(std::filesystem::temp_directory_path() /
                (program + "." + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::current_path(outer_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path outer_;
    std::filesystem::path path_;
};

} // namespace tbx_examples
