/*
 * Gives each test an installation in a temporary directory and scripted prompts in place of real
 * ones. SetUp chooses the directory that the other methods build their paths from, so it has to
 * run before them; InstallModule then fills "lib". TearDown undoes this in reverse.
 */
#include "host_fixture.h"

#include "tbx/com/creation.h"
#include "test_paths.h"

#include <cstdlib>
#include <unistd.h>

namespace host_test {

namespace fs = std::filesystem;

void HostInstallationTest::SetUp() {
    // The process id and the test's name keep test processes that run at the same time apart.
    dir_ = fs::temp_directory_path() /
           ("host-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "lib");
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    tbxui::installPrompts(&prompt_);
}

void HostInstallationTest::TearDown() {
    tbxui::installPrompts(nullptr);
    // Unloads the snap-in libraries before their files are deleted. Derived fixtures have to
    // release their snap-in objects before this.
    tbx::com::freeUnusedLibraries();
    fs::remove_all(dir_);
}

void HostInstallationTest::InstallModule(const std::string& source, const std::string& name) {
    const fs::path target = dir_ / "lib" / name;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms(0755));
}

void HostInstallationTest::InstallFixtureSnapIn(const std::string& name) {
    InstallModule(HOST_FIXTURE_SNAPIN, name);
}

host::HostInstallation HostInstallationTest::Installation(const std::string& baseName) const {
    return {(dir_ / "bin").string(), baseName, (dir_ / "lib").string()};
}

std::string HostInstallationTest::SettingsFile(const std::string& baseName) const {
    return (dir_ / "bin" / (baseName + ".ini")).string();
}

} // namespace host_test
