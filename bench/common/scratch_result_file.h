// A scratch result file for the benchmarks that store results: its own directory, removed at
// the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tbx_bench {

// The path of a result file in a fresh scratch directory named after `prefix`; the directory is
// removed at the end. The file itself is left to the caller to make.
class ScratchResultFile {
public:
    explicit ScratchResultFile(const char* prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = (dir_ / "Rillway.mdb").string();
    }
    ~ScratchResultFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchResultFile(const ScratchResultFile&) = delete;
    ScratchResultFile& operator=(const ScratchResultFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

} // namespace tbx_bench
