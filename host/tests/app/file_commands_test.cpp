// The application's file commands on the one document: New and Open with the question to save
// a modified profile, reopening the profile already open, and the recent file list.
#include "document_fixture.h"

#include "host/frame/main_frame.h"
#include "ui/core/recent_files.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;

class FileCommands : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        app_->SetDocument(doc_.get(), [this] { ++loaded_; });
        app_->AddCommands(commands_);
        ASSERT_TRUE(doc_->OnNewDocument());
    }
    // A profile saved under `name` in the test's directory; the document is left on it.
    std::string SavedProfile(const std::string& name) {
        std::string path = (dir_ / name).string();
        EXPECT_TRUE(doc_->OnFileSaveAs(path));
        return path;
    }

    tbxui::CommandTable commands_;
    int32_t loaded_ = 0;
};

TEST_F(FileCommands, NewAsksToSaveAModifiedProfileFirst) {
    const fs::path session = fs::path(doc_->SettingsPath()).parent_path();
    struct {
        int32_t answer;
        bool replaced;
    } const cases[] = {{tbxui::IDCANCEL, false}, {tbxui::IDNO, true}};
    for (const auto& c : cases) {
        doc_->SetModifiedFlag(true);
        prompt_.answer(c.answer);
        EXPECT_EQ(app_->OnFileNew(), c.replaced);
        EXPECT_EQ(prompt_.asked.back().text, "Save changes to Untitled?");
        EXPECT_EQ(prompt_.asked.back().type, tbxui::MB_YESNOCANCEL | tbxui::MB_ICONEXCLAMATION);
        EXPECT_EQ(loaded_, c.replaced ? 1 : 0);
        EXPECT_EQ(doc_->IsModified(), !c.replaced);
    }
    // The old session went with the old profile; the new one lies in a fresh directory.
    EXPECT_NE(fs::path(doc_->SettingsPath()).parent_path(), session);
    EXPECT_FALSE(fs::exists(session));
}

TEST_F(FileCommands, YesSavesUnderTheProfilesNameBeforeNewReplacesIt) {
    const std::string path = SavedProfile("kept.flo");
    doc_->SetModifiedFlag(true);
    Fixture().SetSetupText("flows=7");
    prompt_.answer(tbxui::IDYES);
    ASSERT_TRUE(app_->OnFileNew());
    EXPECT_EQ(prompt_.asked.back().text, "Save changes to kept.flo?");
    ASSERT_TRUE(app_->OpenDocumentFile(path));
    EXPECT_EQ(Fixture().LoadedSetupText(), "flows=7");
}

TEST_F(FileCommands, NewBringsBackThePlaceholderPortsWithoutAChassis) {
    for (ibenchkit::VANTAPORT* port : app_->Ports()) {
        delete port;
    }
    app_->Ports().clear();
    ASSERT_TRUE(app_->OnFileNew());
    EXPECT_EQ(app_->Ports().size(), 32u);
}

TEST_F(FileCommands, NewCancelledAtTheSaveQuestionKeepsThePortsWithoutAChassis) {
    const std::vector<ibenchkit::VANTAPORT*> before = app_->Ports();
    ASSERT_FALSE(before.empty());
    doc_->SetModifiedFlag(true);
    prompt_.answer(tbxui::IDCANCEL);
    EXPECT_FALSE(app_->OnFileNew());
    // The very records the open profile's snap-in points at, none rebuilt.
    EXPECT_EQ(app_->Ports(), before);
    EXPECT_TRUE(doc_->IsModified());
}

TEST_F(FileCommands, ReopeningTheOpenProfileAsksBeforeItsSettingsAreLost) {
    const std::string path = SavedProfile("a.flo");
    ASSERT_TRUE(app_->OnFileNew());
    ASSERT_TRUE(app_->OpenDocumentFile(path));
    const std::string session = doc_->SettingsPath();
    doc_->SetModifiedFlag(true);

    prompt_.answer(tbxui::IDCANCEL);
    EXPECT_FALSE(app_->OpenDocumentFile(path));
    EXPECT_EQ(prompt_.asked.back().text,
              "File " + path +
                  " is already open.\nIf you continue, all unsaved settings will be lost.\nOK "
                  "to continue ?");
    EXPECT_EQ(doc_->SettingsPath(), session);
    EXPECT_TRUE(doc_->IsModified());

    // OK drops the changes without the save question and opens the file again.
    prompt_.answer(tbxui::IDOK);
    const size_t asked = prompt_.asked.size();
    EXPECT_TRUE(app_->OpenDocumentFile(path));
    EXPECT_EQ(prompt_.asked.size(), asked + 1);
    EXPECT_NE(doc_->SettingsPath(), session);
    EXPECT_FALSE(doc_->IsModified());
}

TEST_F(FileCommands, AFailedOpenKeepsTheProfileAndTheList) {
    const std::string session = doc_->SettingsPath();
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(app_->OpenDocumentFile((dir_ / "missing.flo").string()));
    EXPECT_EQ(prompt_.asked.back().text, "Fatal Error: Setup file does not exist!");
    EXPECT_EQ(doc_->SettingsPath(), session);
    EXPECT_TRUE(app_->RecentFiles().empty());
    EXPECT_EQ(loaded_, 0);
}

TEST_F(FileCommands, RecentFilesKeepFourNewestFirstAndOutliveTheProgram) {
    std::vector<std::string> paths;
    for (const char* name : {"p1.flo", "p2.flo", "p3.flo", "p4.flo", "p5.flo"}) {
        paths.push_back(SavedProfile(name));
    }
    // Saving names the file on the list too; opening p3 moves it to the front instead of adding
    // it twice.
    EXPECT_EQ(app_->RecentFiles(),
              (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));
    ASSERT_TRUE(app_->OpenDocumentFile(paths[2]));
    const std::vector<std::string> expected{paths[2], paths[4], paths[3], paths[1]};
    EXPECT_EQ(app_->RecentFiles(), expected);

    const tbxui::MenuTemplate menu = app_->RecentFileMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, "&1 " + paths[2]);
    EXPECT_FALSE(menu[0].greyed);

    // The second entry of the menu opens its file.
    ASSERT_TRUE(commands_.dispatch(tbxui::ID_FILE_MRU_FIRST + 1));
    EXPECT_EQ(doc_->PathName(), paths[4]);

    app_->ExitInstance();
    host::CLoomhallApp next(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(next.InitInstance());
    EXPECT_EQ(next.RecentFiles(),
              (std::vector<std::string>{paths[4], paths[2], paths[3], paths[1]}));
}

TEST_F(FileCommands, FileCommandsAreDisabledWhileARunIsActive) {
    SavedProfile("run.flo");
    doc_->RunTest(host::kRunTestFirst);
    ASSERT_TRUE(doc_->IsRunActive());
    for (const tbxui::CommandId id : {host::ID_FILE_NEW, host::ID_FILE_OPEN,
                                      host::ID_FILE_NEW_CHOOSE_TYPE, tbxui::ID_FILE_MRU_FIRST}) {
        EXPECT_FALSE(commands_.state(id).enabled) << id;
    }
    EXPECT_TRUE(app_->RecentFileMenu().front().greyed);
    EXPECT_FALSE(app_->OnFileNew());
    RunPendingWork();
    EXPECT_TRUE(commands_.state(host::ID_FILE_NEW).enabled);
    EXPECT_TRUE(commands_.state(tbxui::ID_FILE_MRU_FIRST).enabled);
}

TEST_F(FileCommands, ChooseTypeAsksForTheSnapInTypeOfTheNextNewProfileOnly) {
    ASSERT_TRUE(app_->OnFileNewChooseType());
    EXPECT_FALSE(app_->ChooseType()); // used by that new profile, asked no more
    EXPECT_EQ(app_->Signature(), "Rillway");
    EXPECT_EQ(loaded_, 1);
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// The first document: the profile the command line names, else a new one.
TEST_F(FileCommands, TheShellCommandOpensTheNamedProfileOrMakesANewOne) {
    const std::string path = SavedProfile("shell.flo");
    struct {
        std::vector<std::string> args;
        bool opens;
        std::string pathName;
    } const cases[] = {
        {{}, true, ""},
        {{path}, true, path},
        // An absolute path is the profile, not a flag; "/S" still is one.
        {{"/S", "Rillway", (dir_ / "none.flo").string()}, false, ""},
    };
    for (const auto& c : cases) {
        host::CLoomhallApp app(
            Installation(), c.args, [] { return true; }, runner_);
        ASSERT_TRUE(app.InitInstance());
        host::CLoomhallDoc doc(app, frame_);
        app.SetDocument(&doc, {});
        if (!c.opens) {
            prompt_.answer(tbxui::IDOK);
        }
        EXPECT_EQ(app.ProcessShellCommand(), c.opens) << c.pathName;
        EXPECT_EQ(doc.PathName(), c.pathName);
        EXPECT_EQ(doc.HostObject() != nullptr, c.opens);
    }
    EXPECT_EQ(prompt_.asked.back().text, "Fatal Error: Setup file does not exist!");
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// Profile names in the file system's encoding: a Latin-1 name and a Greek one (outside the code
// page) save, open and stay on the recent file list as they are; where they are shown they are
// code-page texts.
TEST_F(FileCommands, NonAsciiProfileNamesSaveOpenAndListUnchanged) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Pr\xC3\xBC"
                  "fung, Lauf 3.flo",
                  "Pr\xFC"
                  "fung, Lauf 3.flo"},
                 {"\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE.flo", "??????.flo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string path = SavedProfile(c.name);
        EXPECT_TRUE(fs::exists(fs::path(path)));
        ASSERT_TRUE(app_->OnFileNew());
        ASSERT_TRUE(app_->OpenDocumentFile(path));
        EXPECT_EQ(doc_->PathName(), path);
        EXPECT_EQ(doc_->DocumentTitle(), c.shown);
        EXPECT_EQ(app_->RecentFiles().front(), path);
        EXPECT_EQ(app_->RecentFileMenu().front().text, "&1 " + dir_.string() + "/" + c.shown);
        // The list's entry opens the file it names.
        ASSERT_TRUE(app_->OnFileNew());
        ASSERT_TRUE(commands_.dispatch(tbxui::ID_FILE_MRU_FIRST));
        EXPECT_EQ(doc_->PathName(), path);
        // Messages name the file as a shown text.
        const std::string shownPath = dir_.string() + "/" + c.shown;
        doc_->SetModifiedFlag(true);
        prompt_.answer(tbxui::IDCANCEL);
        EXPECT_FALSE(app_->OpenDocumentFile(path));
        EXPECT_TRUE(prompt_.asked.back().text.starts_with("File " + shownPath + " is already"))
            << prompt_.asked.back().text;
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
        prompt_.answer(tbxui::IDOK);
        EXPECT_FALSE(doc_->OnFileSave());
        EXPECT_EQ(prompt_.asked.back().text, "This file is ready-only.\n(" + shownPath + ")");
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        doc_->SetModifiedFlag(false);
    }
}

} // namespace
} // namespace host_test
