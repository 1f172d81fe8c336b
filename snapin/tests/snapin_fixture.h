// A host program's folder of a test's own: the program's settings file, the library folder and
// a settings store, all in a temporary directory that goes with the test.
#pragma once

#include "core/host_program.h"
#include "object/wickmere_in.h"
#include "tbx/settings/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace wickmere_test {

namespace fs = std::filesystem;

class SnapInTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wickmere-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "lib");
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    wickmere::HostProgram Host(const std::string& baseName = "rillwy") const {
        return wickmere::hostProgramAt((dir_ / "bin" / baseName).string());
    }
    std::string SettingsFile(const std::string& baseName = "rillwy") const {
        return Host(baseName).settingsFile;
    }
    std::string LibraryDir() const { return (dir_ / "lib").string(); }
    // An object as the host makes it, holding its one reference.
    tbx::com::Ref<wickmere::CWickmereIn> MakeObject(const std::string& baseName = "rillwy") {
        return tbx::com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(Host(baseName), LibraryDir()));
    }
    std::string Read(const char* section, const char* key, const std::string& file = {}) const {
        return tbx::settings::profile::getString(file.empty() ? SettingsFile() : file, section, key,
                                                 "<missing>", 4096);
    }

    fs::path dir_;
};

} // namespace wickmere_test
