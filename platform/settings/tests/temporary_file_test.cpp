// The writers' temporary files in a folder others can write: a link planted under the name a
// temporary file used to get is never followed, and the file written keeps the mode it had.
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"

#include "temp_dir.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::settings {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// One row for each kind of writer, so that both tests below run unchanged on all of them. The two
// functions get only the path, so hasWritten must find the value in the file.
struct Writer {
    const char* what;
    std::string fileName;
    std::string plantedName; // where an attacker expects the temporary file
    mode_t newFileMode;      // before the umask
    std::function<bool(const fs::path&)> write;
    std::function<bool(const fs::path&)> hasWritten;
};

const Key kKey{Root::CurrentUser, "Software\\X"};

// Built on each call. The profile's planted name contains the process id, which is known only at
// run time.
std::vector<Writer> writers() {
    return {
        {"store", "settings.store", ".settings.store.tmp", 0600,
         [](const fs::path& f) { return Store(f).setValue(kKey, "a", int32_t{7}); },
         [](const fs::path& f) { return Store(f).getValue(kKey, "a") == Value(int32_t{7}); }},
        {"profile", "setup.ini", ".setup.ini." + std::to_string(::getpid()) + ".tmp", 0666,
         [](const fs::path& f) { return profile::writeString(f.string(), "GENERAL", "K", "7"); },
         [](const fs::path& f) { return profile::getInt(f.string(), "GENERAL", "K", 0) == 7; }},
    };
}

// Uses lstat, so a link would show its own mode and not its target's. A file that can't be
// examined gives 0, which no expected mode here equals under an ordinary umask.
mode_t modeOf(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask can only be read by setting it, so a passing value goes in and the old one is put back
// at once.
mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

TEST(TemporaryFile, APlantedLinkIsNotFollowed) {
    for (const Writer& w : writers()) {
        // A new folder for each writer, so the leftovers check below sees one writer's files only.
        TempDir dir;
        const fs::path victim = dir / "victim";
        writeBytes(victim, "precious");
        fs::create_symlink(victim, dir / w.plantedName);
        const fs::path file = dir / w.fileName;

        ASSERT_TRUE(w.write(file)) << w.what;
        EXPECT_TRUE(w.hasWritten(file)) << w.what;
        // Had the write gone through the link, the new content would stand here.
        EXPECT_EQ(readBytes(victim), "precious") << w.what;
        EXPECT_TRUE(fs::is_symlink(dir / w.plantedName)) << w.what;
        EXPECT_FALSE(fs::is_symlink(file)) << w.what;
        // The planted link itself ends in ".tmp" and has to remain, so it is the one such name
        // allowed.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".tmp") && name != w.plantedName)
                << w.what << ": left behind " << name;
        }
    }
}

TEST(TemporaryFile, ModesOfNewAndExistingFilesAreKept) {
    const mode_t umask = currentUmask();
    for (const Writer& w : writers()) {
        TempDir dir;
        const fs::path file = dir / w.fileName;
        ASSERT_TRUE(w.write(file)) << w.what;
        // With a umask of 022, the store's 0600 stays 0600 and the profile's 0666 becomes 0644.
        EXPECT_EQ(modeOf(file), w.newFileMode & ~umask) << w.what;
        // chmod ignores the umask, so the file has exactly 0640. The second write must carry that
        // mode over and not fall back to the one for new files.
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        ASSERT_TRUE(w.write(file)) << w.what;
        EXPECT_EQ(modeOf(file), 0640U) << w.what;
    }
}

} // namespace
} // namespace tbx::settings
