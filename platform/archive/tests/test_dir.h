// A temporary directory that removes itself.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process/run_program.h"
#include <vector>

#include "process/run_program.h"

// Owns its directory: the destructor deletes it with everything below, so paths taken from it must
// not be used afterwards.
class TestDir {
public:
    TestDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tbxarchiveXXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of
        // pattern.
        path_ = mkdtemp(pattern.data());
    }
    ~TestDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path Write(const std::string& name, const std::string& content) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps "\r\n" as given. The temporary stream closes at the end of the
        // statement, so the file is complete when its path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& file) {
    // A missing file reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program in `directory`, its output discarded; answers its exit status.
inline int RunTool(const std::filesystem::path& directory, std::vector<std::string> args) {
    return tbx::process::RunProgram(std::move(args), {directory.c_str(), true});
}
