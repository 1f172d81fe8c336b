// A damaged key file fails the save of a profile with stored passwords through the real host:
// the user is told which file, the host's failure box follows, and the old profile stays.
#include "host/document/loomhall_doc.h"
#include "ports/wan_port.h"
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
        const fs::path keyFile = tbx::secret::SecretBox::DefaultKeyFile();
        fs::create_directories(keyFile.parent_path());
        std::ofstream(keyFile, std::ios::binary | std::ios::trunc) << kDamagedBytes;
        // A WAN port's channel carries the shipped PPP password, sealed on store.
        Profile().m_wanPorts.push_back(std::make_unique<CWANPort>("W0", 0, 6, 0, 34));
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
        return FileBytes(profile) == before ? kSaveFailedAsExpected : kProfileChanged;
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

} // namespace
