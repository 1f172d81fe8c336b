#include "folders/program_folder.h"
#include "folders/user_folders.h"

#include "tbx/testkit/unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tbx::folders {
namespace {

namespace fs = std::filesystem;
using testkit::CloseToWriting;
using testkit::OpenToEveryone;
using testkit::RunAsUnprivileged;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A scratch folder that every user may enter (the test's unprivileged child works in it), made
// the working folder, with the variables the folders follow saved and cleared.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxfolders.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        OpenToEveryone(root_);
        start_ = fs::current_path();
        fs::current_path(root_);
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                       : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", (root_ / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        fs::current_path(start_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "TBX_SYSTEM_DIR"};
    fs::path root_;
    fs::path start_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FoldersTest, BaseFoldersFollowTheVariablesThatNameAbsolutePaths) {
    struct Case {
        const char* config;
        const char* data;
        fs::path configHome;
        fs::path dataHome;
    };
    const fs::path home = root_ / "home";
    const Case cases[] = {
        {nullptr, nullptr, home / ".config", home / ".local/share"},
        {"/srv/conf", "/srv/data", "/srv/conf", "/srv/data"},
        // A relative or empty value is ignored, as the base directory rules say.
        {"conf", "", home / ".config", home / ".local/share"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, value] :
             {std::pair{"XDG_CONFIG_HOME", c.config}, std::pair{"XDG_DATA_HOME", c.data}}) {
            value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
        EXPECT_EQ(ConfigHome(), c.configHome) << (c.config ? c.config : "unset");
        EXPECT_EQ(DataHome(), c.dataHome) << (c.data ? c.data : "unset");
    }
    EXPECT_EQ(ProgramDataFolder("benchkit"), home / ".local/share/tarnbox/benchkit");
}

// The user's own system folder is written; the machine-wide one is read only where the user's
// lacks the file, and not at all when TBX_SYSTEM_DIR names the system directory.
TEST_F(FoldersTest, BareNamesAreReadFromTheUsersSystemFolderThenTheMachinesOne) {
    const fs::path own = root_ / "home/.config/tarnbox/system";
    EXPECT_EQ(SystemDirectory(), own);
    EXPECT_EQ(MachineSystemDirectory(), fs::path("machine-system"));
    fs::create_directories(own);
    fs::create_directories("machine-system");
    WriteAll("machine-system/both.ini", "machine");
    WriteAll(own / "both.ini", "own");
    WriteAll("machine-system/machine.ini", "machine");
    EXPECT_EQ(SystemFileForReading("both.ini"), own / "both.ini");
    EXPECT_EQ(SystemFileForReading("machine.ini"), fs::path("machine-system/machine.ini"));
    EXPECT_EQ(SystemFileForReading("none.ini"), own / "none.ini");

    ::setenv("TBX_SYSTEM_DIR", (root_ / "named").c_str(), 1);
    EXPECT_EQ(SystemDirectory(), root_ / "named");
    EXPECT_TRUE(MachineSystemDirectory().empty());
    EXPECT_EQ(SystemFileForReading("machine.ini"), root_ / "named/machine.ini");
}

TEST_F(FoldersTest, APrivateFolderIsMadeOrNarrowedForItsOwnerAlone) {
    const fs::path made = root_ / "a/b/private";
    ASSERT_TRUE(MakePrivateFolder(made));
    const fs::path wide = root_ / "wide";
    fs::create_directory(wide);
    fs::permissions(wide, fs::perms::all);
    ASSERT_TRUE(MakePrivateFolder(wide));
    for (const fs::path& folder : {made, wide}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_FALSE(MakePrivateFolder("relative/folder"));
    WriteAll(root_ / "file", "");
    EXPECT_FALSE(MakePrivateFolder(root_ / "file"));
}

// What a program writes beside itself stays there while its folder may be written; otherwise it
// goes into the user's data folder, the installation's file copied there first and the user's
// copy kept from then on, and the program says once where its files are.
TEST_F(FoldersTest, AProgramFolderTheUserCannotWriteSendsItsFilesToTheDataFolder) {
    const fs::path writable = root_ / "writable";
    const fs::path installed = root_ / "installed";
    for (const fs::path& folder : {writable, installed}) {
        fs::create_directory(folder);
        WriteAll(folder / "rillwy.ini", "[GENERAL]\r\nSnapIn=Wickmere.so\r\n");
    }
    OpenToEveryone(writable);
    CloseToWriting(installed);
    fs::create_directory(root_ / "home");
    OpenToEveryone(root_ / "home");
    const fs::path notice = root_ / "notice.txt";
    const fs::path data = root_ / "home/.local/share/tarnbox/rillwy";
    const int status = RunAsUnprivileged([&] {
        const int err = ::open(notice.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) {
            return 2;
        }
        const bool beside =
            ProgramFile(writable, "rillwy", "rillwy.ini") == writable / "rillwy.ini" &&
            ProgramFilesFolder(writable, "rillwy") == writable;
        const fs::path copy = ProgramFile(installed, "rillwy", "rillwy.ini");
        const bool copied =
            copy == data / "rillwy.ini" && ReadAll(copy) == "[GENERAL]\r\nSnapIn=Wickmere.so\r\n";
        WriteAll(copy, "changed");
        const bool kept = ReadAll(ProgramFile(installed, "rillwy", "rillwy.ini")) == "changed";
        const bool folder = ProgramFilesFolder(installed, "rillwy") == data;
        return (beside ? 0 : 4) | (copied ? 0 : 8) | (kept ? 0 : 16) | (folder ? 0 : 32);
    });
    EXPECT_EQ(status, 0);
    const std::string said = ReadAll(notice);
    EXPECT_EQ(said, "rillwy: the program's folder " + installed.string() +
                        " cannot be written; the settings, logs, reports and sessions it keeps "
                        "there are in " +
                        data.string() + "\n");
    EXPECT_EQ(ReadAll(installed / "rillwy.ini"), "[GENERAL]\r\nSnapIn=Wickmere.so\r\n");
}

} // namespace
} // namespace tbx::folders
