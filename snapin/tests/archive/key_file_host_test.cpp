// A damaged key file fails the save of a profile with stored passwords through the real host:
// the user is told which file, the host's failure box follows, and the old profile stays.
#include "core/wan_port.h"
#include "host/document/loomhall_doc.h"
#include "secret/secret_box.h"
#include "wickmere_host_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace wickmere;
namespace fs = std::filesystem;

constexpr const char* kPackFailed = "Current operation failed.";
constexpr std::string_view kDamagedBytes = "abc";
constexpr int kSaveFailedAsExpected = 0;
constexpr int kFirstSaveFailed = 1;
constexpr int kDamagedSaveSucceeded = 2;
constexpr int kBoxesWrong = 3;
constexpr int kProfileChanged = 4;
constexpr int kOpenRefused = 5;
constexpr int kPasswordKept = 6;
constexpr int kSessionArchiveChanged = 7;
constexpr const char* kSharedProfileVariable = "TBX_KEY_TEST_PROFILE";

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class DamagedKeyThroughTheHost : public wickmere_test::WickmereBehindTheHost {
protected:
    // Runs in a process of its own, so that its key is the first the process reads.
    int SaveWithDamagedKey() {
        StartEmulator(wickmere_test::FileText(FLOWTEST_CHASSIS));
        Connect();
        const fs::path profile = dir_ / "passwords.flo";
        if (!document_->OnSaveDocument(profile.string())) {
            return kFirstSaveFailed;
        }
        const std::vector<char> before = FileBytes(profile);
        const fs::path sessionArchive =
            fs::path(document_->SettingsPath()).parent_path() / host::kArchiveName;
        const std::vector<char> archived = FileBytes(sessionArchive);
        const fs::path keyFile = tbx::secret::SecretBox::DefaultKeyFile();
        fs::create_directories(keyFile.parent_path());
        std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << kDamagedBytes;
        // A WAN port's channel carries the shipped PPP password, sealed on store.
        Profile().GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>("W0", 0, 6, 0, 34));
        const size_t askedBefore = prompt_.asked.size();
        const size_t boxesBefore = frame_.boxes.size();
        prompt_.answer(tbxui::IDOK);
        if (document_->OnSaveDocument(profile.string())) {
            return kDamagedSaveSucceeded;
        }
        for (size_t i = boxesBefore; i < frame_.boxes.size(); ++i) {
            std::fprintf(stderr, "snap-in box: %s\n", frame_.boxes[i].first.c_str());
        }
        for (size_t i = askedBefore; i < prompt_.asked.size(); ++i) {
            std::fprintf(stderr, "host box: %s\n", prompt_.asked[i].text.c_str());
        }
        // The snap-in's box names the key file, then the host's failure box follows.
        if (frame_.boxes.size() != boxesBefore + 1 ||
            frame_.boxes.back().first.find(keyFile.string() + " is damaged") == std::string::npos ||
            prompt_.asked.size() != askedBefore + 1 ||
            prompt_.asked.back().text.find(kPackFailed) == std::string::npos) {
            return kBoxesWrong;
        }
        if (FileBytes(profile) != before) {
            return kProfileChanged;
        }
        // The storing step stopped at the first password: the session's archive keeps the last
        // whole set-up rather than take the part stored before it.
        return FileBytes(sessionArchive) == archived && !archived.empty() ? kSaveFailedAsExpected
                                                                          : kSessionArchiveChanged;
    }
    // Saves a profile with a WAN password under this process's own sound key.
    int SaveWithWanPassword(const fs::path& profile) {
        StartEmulator(wickmere_test::FileText(FLOWTEST_CHASSIS));
        Connect();
        Profile().GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>("W0", 0, 6, 0, 34));
        return document_->OnSaveDocument(profile.string()) ? 0 : kFirstSaveFailed;
    }
    // Opens that profile in a process whose key file is damaged.
    int OpenWithDamagedKey(const fs::path& profile) {
        const fs::path keyFile = tbx::secret::SecretBox::DefaultKeyFile();
        fs::create_directories(keyFile.parent_path());
        std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << kDamagedBytes;
        const size_t boxesBefore = frame_.boxes.size();
        prompt_.answer(tbxui::IDOK);
        if (!document_->OnOpenDocument(profile.string())) {
            return kOpenRefused;
        }
        for (size_t i = boxesBefore; i < frame_.boxes.size(); ++i) {
            std::fprintf(stderr, "snap-in box: %s\n", frame_.boxes[i].first.c_str());
        }
        if (frame_.boxes.size() != boxesBefore + 1 ||
            frame_.boxes.back().first.find(keyFile.string() + " is damaged") == std::string::npos) {
            return kBoxesWrong;
        }
        const CWickmereIn& opened = *factory_->made.back();
        if (opened.GetSetup().Ports().wan.size() != 1 ||
            opened.GetSetup().Ports().wan[0]->channelList.at(0)->ppp.block.passwordOut[0] != '\0') {
            return kPasswordKept;
        }
        return 0;
    }
};

TEST_F(DamagedKeyThroughTheHost, SaveFailsNamingTheKeyFileAndKeepsTheOldProfile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int outcome = SaveWithDamagedKey();
            fs::remove_all(dir_);
            std::_Exit(outcome);
        },
        ::testing::ExitedWithCode(kSaveFailedAsExpected), "secret.key is damaged");
}

// The same fault on open: the profile opens, its stored passwords stay empty, and the box says
// which key file is damaged (not that the profile is).
TEST_F(DamagedKeyThroughTheHost, OpenNamesTheKeyFileAndLeavesThePasswordsEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The children run this body again from the top: they keep the parent's path.
    setenv(kSharedProfileVariable, (dir_ / "shared-passwords.flo").c_str(), 0);
    const auto shared = [] { return fs::path(std::getenv(kSharedProfileVariable)); };
    const fs::path profile = shared();
    EXPECT_EXIT(
        {
            const int outcome = SaveWithWanPassword(shared());
            fs::remove_all(dir_);
            std::_Exit(outcome);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(profile));
    EXPECT_EXIT(
        {
            const int outcome = OpenWithDamagedKey(shared());
            fs::remove_all(dir_);
            std::_Exit(outcome);
        },
        ::testing::ExitedWithCode(0), "secret.key is damaged.*Stored passwords were left empty");
    unsetenv(kSharedProfileVariable);
}

} // namespace
