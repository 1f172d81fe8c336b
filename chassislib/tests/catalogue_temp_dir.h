// A temporary directory for tests of the file readers, removed with everything in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CatalogueTempDir {
public:
    CatalogueTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tbxcatXXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary directory";
        }
        path_ = pattern;
    }
    ~CatalogueTempDir() { std::filesystem::remove_all(path_); }
    CatalogueTempDir(const CatalogueTempDir&) = delete;
    CatalogueTempDir& operator=(const CatalogueTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` exactly (no line-end translation) and answers the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path path_;
};
