/*
 * Follows a help request from a dialog or form to the installed help viewer, and in the last test
 * on to the target that a launcher opens. The fixture installs a MemoryHelp that records pairs of
 * file and context, and sets one help file for the whole application. Dialogs run through
 * MemoryDialogRunner, whose queued step acts as the user while runModal has the dialog open.
 */
#include "temp_dir.h"
#include "ui/core/dialog.h"
#include "ui/core/form.h"
#include "ui/core/help.h"
#include "ui/help/help_pages.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A dialog with the help topic of its page; some dialogs bring their own help file.
class TopicDialog : public Dialog {
public:
    TopicDialog(int32_t context, std::string file) : context_(context), file_(std::move(file)) {}
    int32_t helpContext() const override { return context_; }
    std::string helpFilePath() const override {
        // An empty name falls back to the application's help file, which is why the first dialog
        // asks for the file set in SetUp.
        return file_.empty() ? Dialog::helpFilePath() : file_;
    }

private:
    int32_t context_;
    std::string file_;
};

class DialogHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        installHelp(&help_);
        setApplicationHelpFile("/opt/tbx/rillwy.chm");
    }
    void TearDown() override {
        // The installed pointer refers to a fixture member, so it is taken out before the fixture
        // is destroyed. The file name is shared state too and must not reach the next test.
        installHelp(nullptr);
        setApplicationHelpFile("");
    }
    MemoryHelp help_;
    MemoryDialogRunner runner_;
};

TEST_F(DialogHelpTest, HelpOpensTheDialogsContextAndLeavesTheDialogOpen) {
    TopicDialog program(534, "");
    TopicDialog library(535, "/opt/tbx/snapins/rillwy.chm");
    Dialog plain;
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (Dialog* d : {static_cast<Dialog*>(&program), static_cast<Dialog*>(&library), &plain}) {
        runner_.then([](Dialog& dlg) {
            dlg.pressHelp();
            EXPECT_TRUE(dlg.isOpen());
            dlg.pressCancel();
        });
        EXPECT_EQ(runner_.runModal(*d), IDCANCEL);
    }
    // The plain dialog sets neither topic nor file, so it asks for context 0 in the application's
    // file.
    const std::vector<MemoryHelp::Request> want = {{"/opt/tbx/rillwy.chm", 534},
                                                   {"/opt/tbx/snapins/rillwy.chm", 535},
                                                   {"/opt/tbx/rillwy.chm", 0}};
    EXPECT_EQ(help_.requests, want);
}

TEST_F(DialogHelpTest, ClosedDialogAsksNoHelp) {
    TopicDialog d(534, "");
    // Help is pressed once before the dialog runs and once after it has closed; neither press may
    // reach the viewer.
    d.pressHelp();
    runner_.then([](Dialog& dlg) { dlg.pressOk(); });
    runner_.runModal(d);
    d.pressHelp();
    EXPECT_TRUE(help_.requests.empty());
}

TEST_F(DialogHelpTest, ShownFormOpensItsContext) {
    Form form;
    form.setHelpContext(508);
    form.pressHelp(); // not shown yet
    form.show();
    form.pressHelp();
    form.setHelpContext(511); // a later setter wins
    form.pressHelp();
    const std::vector<MemoryHelp::Request> want = {{"/opt/tbx/rillwy.chm", 508},
                                                   {"/opt/tbx/rillwy.chm", 511}};
    EXPECT_EQ(help_.requests, want);
}

class RecordingLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return tbx::help::kOpened;
    }
    std::vector<std::string> opened;
};

TEST(HelpPages, ContextOpensItsPageAndNoContextTheDefaultTopic) {
    uitest::TempDir dir;
    std::filesystem::create_directories(dir.file("rillwy"));
    // The map lies in a folder named like the help file without its extension. It ties context 534
    // to users.htm#id; context 0 has no line in it and leads to index.htm.
    std::ofstream(dir.file("rillwy/rillwy.map")) << "534=users.htm#id\n";
    RecordingLauncher launcher;
    tbx::help::HelpService service(launcher);
    HelpPages pages(service);
    pages.showHelp(dir.file("rillwy.chm"), 534);
    pages.showHelp(dir.file("rillwy.chm"), 0);
    const std::string folder = "file://" + dir.file("rillwy") + "/";
    EXPECT_EQ(launcher.opened,
              (std::vector<std::string>{folder + "users.htm#id", folder + "index.htm"}));
}

} // namespace
