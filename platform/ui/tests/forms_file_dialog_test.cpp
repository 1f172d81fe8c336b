/*
 * Runs the file dialog against a prompt that gives scripted answers and records each request. The
 * dialog's properties are both input and result: a chosen file is written back and becomes the
 * next request's default name, while a cancelled request leaves it alone.
 */
#include "ui/core/forms_file_dialog.h"
#include "ui/core/printer.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

using namespace tbxui;

// The rows separate the bits: 4100 is 0x1000 + 4 and 6 is 2 + 4, so the shared 4 gives
// kHideReadOnly, 2 the overwrite prompt and 0x1000 both must-exist flags. 0x8 has no counterpart
// and is dropped.
TEST(FormsFileDialog, FormsFlagsBecomeThePromptFlags) {
    struct Row {
        uint32_t forms;
        uint32_t own;
    };
    for (const Row& r : {Row{4100, kFileMustExist | kPathMustExist | kHideReadOnly},
                         Row{6, kOverwritePrompt | kHideReadOnly}, Row{0x800, kPathMustExist},
                         Row{0x8, 0}, Row{0, 0}}) {
        SCOPED_TRACE(r.forms);
        EXPECT_EQ(fileFlagsOfForms(r.forms), r.own);
    }
}

TEST(FormsFileDialog, PropertiesStayFromOneUseToTheNextAndCancelChangesNothing) {
    ScriptedPrompt p;
    p.answerFile(FileAnswer{"/cfg/a.sig", 1})
        .answerFile(std::nullopt)
        .answerFile(FileAnswer{"/cfg/b.txt", 2});
    FormsFileDialog dlg;
    dlg.initDir = "/cfg";
    dlg.flags = 4100;
    dlg.filter = "Signal Files (*.sig)|*.sig";
    EXPECT_EQ(dlg.showOpen(p), "/cfg/a.sig");
    EXPECT_EQ(dlg.fileName, "/cfg/a.sig");

    dlg.flags = 6;
    EXPECT_EQ(dlg.showSave(p), std::nullopt); // cancelled
    EXPECT_EQ(dlg.fileName, "/cfg/a.sig");
    dlg.filter = "Signal Files (*.sig)|*.sig|Text (*.txt)|*.txt";
    EXPECT_EQ(dlg.showSave(p), "/cfg/b.txt");
    EXPECT_EQ(dlg.filterIndex, 2);

    // An ASSERT, because the indexing below would run past the end if a request were missing. The
    // cancelled save counts as a request too.
    ASSERT_EQ(p.fileRequests.size(), 3u);
    EXPECT_EQ(p.fileRequests[0].flags, kFileMustExist | kPathMustExist | kHideReadOnly);
    EXPECT_EQ(p.fileRequests[0].defaultName, "");
    // The save after the open starts from the opened file, in the same folder.
    EXPECT_EQ(p.fileRequests[1].defaultName, "/cfg/a.sig");
    EXPECT_EQ(p.fileRequests[1].initialDir, "/cfg");
    EXPECT_EQ(p.fileRequests[1].flags, kOverwritePrompt | kHideReadOnly);
    EXPECT_EQ(p.fileRequests[2].defaultName, "/cfg/a.sig");
    EXPECT_EQ(p.asked.at(1).kind, PromptRecord::Kind::SaveFile);
    EXPECT_EQ(p.asked.at(0).kind, PromptRecord::Kind::OpenFile);
}

TEST(FormsFileDialog, PrinterDialogIsThePrinterSetUp) {
    MemoryPrintService printer;
    // Answers are taken in order, one per dialog, and become showPrinter's result.
    printer.setupAnswers = {false, true};
    FormsFileDialog dlg;
    EXPECT_FALSE(dlg.showPrinter(printer));
    EXPECT_TRUE(dlg.showPrinter(printer));
    EXPECT_EQ(printer.dialogs, (std::vector<std::string>{"printer setup", "printer setup"}));
}
