// The default folders dialog and its folder chooser, on temporary folders: OK with the switch off
// and on, the offer to create a missing folder and its one-level limit, Cancel restoring what was
// handed in, and the chooser browsing, creating a folder and falling back when its start folder
// is missing; then the application object showing the dialog.
#include "connkit/form_change_directory.h"
#include "connkit/form_def_files.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace com = tbx::com;
namespace fs = std::filesystem;
using namespace connkit;
using namespace tbxui;

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "config");
        fs::create_directories(root / "results");
        installPrompts(&prompts);
        componentUi().runner = &runner;
        cwdBefore = fs::current_path();
    }
    void TearDown() override {
        EXPECT_EQ(fs::current_path(), cwdBefore); // the check never moves the process
        form.unload(UnloadMode::Code);
        installPrompts(nullptr);
        componentUi().runner = nullptr;
        fs::remove_all(root);
    }
    std::string at(const char* sub) const { return (root / sub).string(); }
    void open(bool use, const std::string& config, const std::string& results) {
        form.setUseDefaultFiles(use);
        form.setDefConfigPath(config);
        form.setDefResultsPath(results);
        form.show();
    }
    ControlSet& c() { return form.controls(); }

    fs::path root = fs::path(::testing::TempDir()) /
                    ("connkit_folders_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path cwdBefore;
    ScriptedPrompt prompts;
    MemoryFormRunner runner;
    FormDefFiles form;
};

TEST_F(FoldersTest, WithTheSwitchOffOKStoresBothTextsUnchecked) {
    open(true, at("config"), at("results"));
    c().userClick(IDC_DEFFILES_CHECKUSEDEF);
    EXPECT_FALSE(c().isEnabled(IDC_DEFFILES_TEXTCONFIGPATH));
    EXPECT_FALSE(c().isEnabled(IDC_DEFFILES_COMMANDRESULTSBROWSE));
    c().setText(IDC_DEFFILES_TEXTCONFIGPATH, at("missing/a/b"));
    c().userClick(IDC_DEFFILES_OKBUTTON);
    EXPECT_FALSE(form.visible());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(form.UseDefaultFiles());
    EXPECT_EQ(form.DefConfigPath(), at("missing/a/b")); // kept with its "/"
    EXPECT_EQ(form.DefResultsPath(), at("results"));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(FoldersTest, ExistingFoldersPassAndAMissingOneIsCreatedOnOK) {
    open(true, at("config"), at("results/new"));
    prompts.answer(IDOK);
    c().userClick(IDC_DEFFILES_OKBUTTON);
    EXPECT_FALSE(form.visible());
    ASSERT_EQ(prompts.asked.size(), 1U);
    EXPECT_EQ(prompts.asked[0].text, at("results/new") + " does not exist. Create?");
    EXPECT_EQ(prompts.asked[0].caption, "Create Directory");
    EXPECT_TRUE(fs::is_directory(root / "results" / "new"));
    EXPECT_TRUE(form.UseDefaultFiles());
    EXPECT_EQ(form.DefResultsPath(), at("results/new"));
}

TEST_F(FoldersTest, AFolderTwoLevelsDownAsksThenRefusesAndTheDialogStaysOpen) {
    open(true, at("config/a/b"), at("results"));
    prompts.answer(IDOK).answer(IDOK);
    c().userClick(IDC_DEFFILES_OKBUTTON);
    EXPECT_TRUE(form.visible());
    ASSERT_EQ(prompts.asked.size(), 2U);
    EXPECT_EQ(prompts.asked[1].text, FormDefFiles::kCannotCreateConfig);
    EXPECT_EQ(prompts.asked[1].caption, "Error");
    EXPECT_FALSE(fs::exists(root / "config" / "a"));
}

TEST_F(FoldersTest, DecliningToCreateKeepsTheDialogOpenAndCancelRestores) {
    open(true, at("config"), at("results"));
    c().setText(IDC_DEFFILES_TEXTRESULTSPATH, at("other"));
    prompts.answer(IDCANCEL);
    c().userClick(IDC_DEFFILES_OKBUTTON);
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(prompts.asked.size(), 1U);
    EXPECT_FALSE(fs::exists(root / "other"));
    c().userClick(IDC_DEFFILES_CHECKUSEDEF); // off
    c().userClick(IDC_DEFFILES_CANCELBUTTON);
    EXPECT_TRUE(form.UseDefaultFiles());
    EXPECT_EQ(form.DefResultsPath(), at("results"));
}

TEST_F(FoldersTest, BrowseStartsAtTheStoredFolderAndCancelAfterItGivesItBack) {
    open(true, at("config"), at("results"));
    c().setText(IDC_DEFFILES_TEXTCONFIGPATH, at("results")); // edited, not stored
    std::string startedAt;
    runner.then([&](Form& f) {
        auto& chooser = dynamic_cast<FormChangeDirectory&>(f);
        startedAt = chooser.openFolder();
        chooser.controls().userSelect(IDC_CHDIR_DIR1, 0); // ".." to the parent
        chooser.controls().userClick(IDC_CHDIR_OKBUTTON);
    });
    c().userClick(IDC_DEFFILES_COMMANDCONFIGBROWSE);
    EXPECT_EQ(startedAt, at("config"));
    EXPECT_EQ(form.DefConfigPath(), root.string());
    EXPECT_EQ(c().text(IDC_DEFFILES_TEXTCONFIGPATH), root.string());
    c().userClick(IDC_DEFFILES_CANCELBUTTON);
    EXPECT_EQ(form.DefConfigPath(), at("config"));
}

class ChooserTest : public FoldersTest {
protected:
    ChooserTest() : chooser({root.string()}) {}
    void TearDown() override {
        chooser.unload(UnloadMode::Code);
        FoldersTest::TearDown();
    }
    FormChangeDirectory chooser;
};

TEST_F(ChooserTest, NewDirNeedsANameAndThenListsTheNewFolder) {
    chooser.setDirName(root.string());
    chooser.show();
    ControlSet& cc = chooser.controls();
    EXPECT_EQ(cc.text(IDC_CHDIR_TEXT1), root.string());
    prompts.answer(IDOK);
    cc.userClick(IDC_CHDIR_COMMANDNEWDIR);
    ASSERT_EQ(prompts.asked.size(), 1U);
    EXPECT_EQ(prompts.asked[0].caption, "Message");
    EXPECT_EQ(prompts.asked[0].text, FormChangeDirectory::kNoName);

    cc.userType(IDC_CHDIR_TEXTNEWDIR, "made");
    cc.userClick(IDC_CHDIR_COMMANDNEWDIR);
    EXPECT_TRUE(fs::is_directory(root / "made"));
    EXPECT_EQ(cc.text(IDC_CHDIR_TEXTNEWDIR), "");
    std::vector<std::string> items;
    for (int32_t i = 0; i < cc.itemCount(IDC_CHDIR_DIR1); ++i) {
        items.push_back(cc.itemText(IDC_CHDIR_DIR1, i));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"..", "config", "made", "results"}));

    prompts.answer(IDOK);
    cc.userType(IDC_CHDIR_TEXTNEWDIR, "made"); // there already
    cc.userClick(IDC_CHDIR_COMMANDNEWDIR);
    EXPECT_EQ(prompts.asked.back().text, FormChangeDirectory::kCannotCreate);
    EXPECT_EQ(cc.text(IDC_CHDIR_TEXTNEWDIR), "made");
}

TEST_F(ChooserTest, AMissingStartFolderOpensTheDrivesCurrentFolder) {
    chooser.setDirName(at("gone"));
    chooser.show();
    EXPECT_EQ(chooser.openFolder(), root.string());
    EXPECT_EQ(chooser.DirName(), root.string());
    chooser.controls().userSelect(IDC_CHDIR_DIR1, 1); // "config"
    EXPECT_EQ(chooser.controls().text(IDC_CHDIR_TEXT1), at("config"));
    chooser.controls().userClick(IDC_CHDIR_OKBUTTON);
    EXPECT_EQ(chooser.DirName(), at("config"));
}

TEST_F(FoldersTest, AnotherDriveOpensAtItsCurrentFolder) {
    FormChangeDirectory twoDrives({root.string(), at("results")});
    twoDrives.setDirName(at("config"));
    twoDrives.show();
    ControlSet& cc = twoDrives.controls();
    ASSERT_EQ(cc.itemCount(IDC_CHDIR_DRIVE1), 2);
    cc.userSelect(IDC_CHDIR_DRIVE1, 1);
    EXPECT_EQ(twoDrives.openFolder(), at("results"));
    cc.userSelect(IDC_CHDIR_DRIVE1, 0); // back where it was on that drive
    EXPECT_EQ(twoDrives.openFolder(), at("config"));
    EXPECT_EQ(cc.text(IDC_CHDIR_TEXT1), at("config"));
    cc.userClick(IDC_CHDIR_CANCELBUTTON);
    EXPECT_EQ(twoDrives.DirName(), at("config"));
}

// The drive list names the drive of the folder shown, not that of the process's current folder.
TEST_F(FoldersTest, TheDriveListFollowsTheShownFolder) {
    FormChangeDirectory twoDrives({root.string(), at("results")});
    twoDrives.setDirName(at("results"));
    twoDrives.show();
    ControlSet& cc = twoDrives.controls();
    EXPECT_EQ(cc.selection(IDC_CHDIR_DRIVE1), 1);
    cc.userSelect(IDC_CHDIR_DIR1, 0); // ".." leaves that drive
    EXPECT_EQ(twoDrives.openFolder(), root.string());
    EXPECT_EQ(cc.selection(IDC_CHDIR_DRIVE1), 0);
}

TEST_F(FoldersTest, TheApplicationObjectCopiesTheValuesBackWhicheverButtonClosed) {
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    utility->putUseDefFiles(false);
    utility->putDefConfigPath(at("config"));
    utility->putDefResultsPath(at("results"));
    runner.then([](Form& f) {
        f.controls().userClick(IDC_DEFFILES_CHECKUSEDEF);
        f.controls().userClick(IDC_DEFFILES_OKBUTTON);
    });
    EXPECT_TRUE(utility->ShowDefaultFilesDialog().isEmpty());
    EXPECT_TRUE(utility->getUseDefFiles());
    runner.then([](Form& f) {
        f.controls().userClick(IDC_DEFFILES_CHECKUSEDEF);
        f.controls().setText(IDC_DEFFILES_TEXTRESULTSPATH, "/elsewhere");
        f.controls().userClick(IDC_DEFFILES_CANCELBUTTON);
    });
    (void)utility->ShowDefaultFilesDialog();
    EXPECT_TRUE(utility->getUseDefFiles());
    EXPECT_EQ(utility->getDefResultsPath(), at("results"));
}

} // namespace
