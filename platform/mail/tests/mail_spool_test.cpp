// The spool of message files handed to a mail command when no outbox is set: a folder of the
// user's own that nobody else may enter, files only the user may read, none left behind.
#include "mail/mail_transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace tbx::mail;
namespace fs = std::filesystem;

class MailSpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxspoolXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        if (const char* data = std::getenv("XDG_DATA_HOME")) {
            savedDataHome_ = data;
        }
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (savedDataHome_) {
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(dir_);
    }

    // A mail command that reports the modes of its message file and of the file's folder, and
    // the file's first line, into `report`.
    std::vector<std::string> ReportingCommand() const {
        return {"sh", "-c",
                "stat -c %a \"$(dirname \"$1\")\" \"$1\" > \"$0\"; head -n 1 \"$1\" >> \"$0\"",
                Report().string()};
    }
    fs::path Report() const { return dir_ / "report"; }
    std::string ReportText() const {
        std::ifstream in(Report());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t ModeOf(const fs::path& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path dir_;
    std::optional<std::string> savedDataHome_;
};

TEST_F(MailSpoolTest, PrivateFolderUnderTheUsersDataFolderAndNothingLeft) {
    const fs::path spool = dir_ / "data/BrannockSystems/mailspool";
    EXPECT_EQ(PrivateSpoolFolder(), spool);
    const auto transport = OpenMailTransport({ReportingCommand(), {}});
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->Send("Subject: results\r\n\r\nbody\r\n"), kMailSent);
    EXPECT_EQ(ReportText(), "700\n600\nSubject: results\r\n");
    EXPECT_EQ(ModeOf(spool), 0700U);
    EXPECT_TRUE(fs::is_empty(spool)) << "the handed-over file is removed";

    // A command that fails or is cancelled leaves nothing behind either.
    EXPECT_EQ(OpenMailTransport({{"false"}, {}})->Send("x"), kMailCancelled);
    EXPECT_TRUE(fs::is_empty(spool));
}

TEST_F(MailSpoolTest, AFolderOthersCouldEnterIsNarrowedALinkIsRefused) {
    const fs::path spool = PrivateSpoolFolder();
    fs::create_directories(spool);
    ASSERT_EQ(chmod(spool.c_str(), 0777), 0);
    EXPECT_EQ(OpenMailTransport({ReportingCommand(), {}})->Send("x\n"), kMailSent);
    EXPECT_EQ(ReportText(), "700\n600\nx\n");

    // A spool planted as a link to a folder of someone else's choosing is not written into.
    fs::remove_all(spool);
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directory_symlink(dir_ / "elsewhere", spool);
    EXPECT_EQ(OpenMailTransport({{"true"}, {}})->Send("x\n"), kMailFailure);
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

// A folder the user chose keeps the files handed to the command, as before.
TEST_F(MailSpoolTest, AChosenFolderKeepsTheFile) {
    const auto transport = OpenMailTransport({{"true"}, dir_ / "kept"});
    EXPECT_EQ(transport->Send("x\n"), kMailSent);
    EXPECT_FALSE(fs::is_empty(dir_ / "kept"));
    EXPECT_FALSE(fs::exists(PrivateSpoolFolder()));
}

} // namespace
