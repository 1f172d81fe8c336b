// The sound events registered beside the snap-in and played through the desktop, and the mix a
// new IMIX table starts with.
#include "core/imix.h"
#include "core/sounds.h"
#include "snapin_fixture.h"
#include "ui/core/desktop.h"

#include <fstream>
#include <numeric>

namespace wickmere_test {
namespace {

using tbx::settings::Root;
using wickmere::CSounds;

class SoundEvents : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        tbxui::installDesktop(&desktop_);
    }
    void TearDown() override {
        tbxui::installDesktop(nullptr);
        SnapInTest::TearDown();
    }
    std::string Current(const char* event) {
        auto& store = tbx::settings::Store::user();
        const auto key = store.openKey(Root::CurrentUser, std::string(CSounds::kRootKey) + "\\" +
                                                              event + "\\.Current");
        if (!key) {
            return "<missing>";
        }
        const auto value = store.queryDefault(*key, 260);
        return value ? value->second : "<missing>";
    }
    std::string InstallSounds() {
        const fs::path folder = dir_ / "lib" / CSounds::kSoundFolder;
        fs::create_directories(folder);
        std::ofstream(folder / "Start.wav") << "RIFF";
        std::ofstream(folder / "Stop.wav") << "RIFF";
        return folder.string();
    }
    tbxui::MemoryDesktop desktop_;
};

TEST_F(SoundEvents, FilesBesideTheLibraryAreRegisteredWithFullPaths) {
    const std::string folder = InstallSounds();
    CSounds().RegisterSounds(LibraryDir());
    EXPECT_EQ(Current("Test Started"), folder + "/Start.wav");
    EXPECT_EQ(Current("Test Stopped"), folder + "/Stop.wav");
    CSounds sounds;
    sounds.Play(CSounds::TestStarted);
    sounds.Play(CSounds::TestStopped);
    sounds.Play(2);
    sounds.Play(-1);
    EXPECT_EQ(desktop_.sounds,
              (std::vector<std::string>{folder + "/Start.wav", folder + "/Stop.wav"}));
}

TEST_F(SoundEvents, WithoutTheFolderBothEventsAreTheSilentSystemSound) {
    CSounds().RegisterSounds(LibraryDir());
    EXPECT_EQ(Current("Test Started"), "ding.wav");
    EXPECT_EQ(Current("Test Stopped"), "ding.wav");
    CSounds().Play(CSounds::TestStarted);
    EXPECT_TRUE(desktop_.sounds.empty());
}

TEST_F(SoundEvents, AnExistingRootIsLeftAsTheUserMadeIt) {
    CSounds().RegisterSounds(LibraryDir());
    auto& store = tbx::settings::Store::user();
    const auto key = store.openKey(Root::CurrentUser,
                                   std::string(CSounds::kRootKey) + "\\Test Started\\.Current");
    ASSERT_TRUE(key);
    store.setDefault(*key, ""); // the user cleared the sound
    InstallSounds();
    CSounds().RegisterSounds(LibraryDir());
    EXPECT_EQ(Current("Test Started"), "");
    EXPECT_EQ(Current("Test Stopped"), "ding.wav");
    CSounds().Play(CSounds::TestStarted);
    EXPECT_TRUE(desktop_.sounds.empty());
}

TEST(ImixDefaults, NewTablesStartWithTheFiveStepMix) {
    const wickmere::ImixTable table(true);
    struct Step {
        int32_t size;
        double share;
    };
    const Step expected[] = {{58, 55}, {62, 2}, {594, 20}, {1518, 12}, {0, 11}};
    ASSERT_EQ(table.steps.size(), std::size(expected));
    double total = 0;
    for (size_t i = 0; i < table.steps.size(); ++i) {
        EXPECT_EQ(table.steps[i]->frameSize, expected[i].size) << i;
        EXPECT_EQ(table.steps[i]->share, expected[i].share) << i;
        EXPECT_EQ(table.steps[i]->owner, &table) << i;
        total += table.steps[i]->share;
    }
    EXPECT_EQ(total, 100.0);
    EXPECT_EQ(table.steps.back()->randomMin, 56);
    EXPECT_EQ(table.steps.back()->randomMax, 1518);
    EXPECT_TRUE(wickmere::ImixTable(false).steps.empty());
    const wickmere::ImixStep lone;
    EXPECT_EQ(lone.frameSize, 56);
    EXPECT_EQ(lone.share, 10.0);
    EXPECT_EQ(lone.owner, nullptr);
}

} // namespace
} // namespace wickmere_test
