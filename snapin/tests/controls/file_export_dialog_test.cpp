#include "controls/file_export_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wickmere_test {
namespace {

using wickmere::CFileExportDialog;

std::vector<std::string> Split(std::string text, int32_t max, char separator = '|') {
    std::vector<char*> tokens(size_t(max) + 1, nullptr);
    const int32_t n = wickmere::SplitText(text.data(), tokens.data(), max, separator);
    return {tokens.begin(), tokens.begin() + n};
}

TEST(SplitTextTest, TokensBetweenSeparatorsAndQuotes) {
    struct Case {
        const char* text;
        int32_t max;
        char separator;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a||b", 20, '|', {"a", "b"}},
        {"|a|", 20, '|', {"a"}},
        {"", 20, '|', {}},
        {"\"a b\" c", 20, ' ', {"a b", "c"}},
        {"'x|y'|z", 20, '|', {"x|y", "z"}},
        {"a|b|c|d", 2, '|', {"a", "b|c|d"}}, // the last token keeps the rest
        {"\"open", 20, ' ', {"open"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text, c.max, c.separator), c.tokens) << c.text;
    }
}

TEST(FileExportDialogTest, TheDefaultNamePicksItsFilterAndKeepsItsName) {
    struct Case {
        const char* filters;
        const char* name;
        const char* shown;
        int32_t index;
    };
    const Case cases[] = {
        {"KSC File (*.ksc)", "report.txt", "report.txt", 1},
        {"KSC File (*.ksc)", "", "*.ksc", 1},
        {"Text (*.txt)|KSC File (*.ksc)", "untitled.ksc", "untitled.ksc", 2},
        {"Text (*.txt)|KSC File (*.ksc)", "a.b.ksc", "a.b.ksc", 1}, // ".b.ksc" matches none
        {"Text (*.txt)|KSC File (*.ksc)", "UNTITLED.KSC", "UNTITLED.KSC", 1}, // case counts
    };
    for (const Case& c : cases) {
        const CFileExportDialog dialog("/tmp", c.filters, c.name);
        EXPECT_EQ(dialog.FileName(), c.shown) << c.name;
        EXPECT_EQ(dialog.FilterIndex(), c.index) << c.name;
    }
    const CFileExportDialog dialog("/work/scripts", "Text (*.txt)|KSC File (*.ksc)", "x");
    EXPECT_EQ(dialog.Filter(), "Text (*.txt)|*.txt|KSC File (*.ksc)|*.ksc");
    EXPECT_EQ(dialog.Extensions(), (std::vector<std::string>{".txt", ".ksc"}));
    const tbxui::FileRequest request = dialog.Request();
    EXPECT_EQ(request.initialDir, "/work/scripts");
    EXPECT_EQ(request.flags, tbxui::kOverwritePrompt | tbxui::kHideReadOnly);
}

TEST(FileExportDialogTest, ATypeSwitchGivesTheNameTheTypesExtension) {
    CFileExportDialog dialog("", "Text (*.txt)|KSC File (*.ksc)", "test.old.ksc");
    dialog.OnTypeChange("Text (*.txt)", 0);
    EXPECT_EQ(dialog.FileName(), "test.txt");
    EXPECT_EQ(dialog.FilterIndex(), 1);
    dialog.OnTypeChange("KSC File (*.ksc)", 1);
    EXPECT_EQ(dialog.FileName(), "test.ksc");
    EXPECT_EQ(dialog.FilterIndex(), 2);
    CFileExportDialog empty("", "KSC File (*.ksc)", "");
    empty.OnTypeChange("KSC File (*.ksc)", 0);
    EXPECT_EQ(empty.FileName(), "*.ksc");
}

TEST(FileExportDialogTest, ALongDefaultNameIsCutToTheNameBuffer) {
    const std::string name = std::string(300, 'n') + ".ksc";
    CFileExportDialog dialog("", "KSC File (*.ksc)", name);
    EXPECT_EQ(dialog.FileName(), std::string(255, 'n'));
    dialog.OnTypeChange("KSC File (*.ksc)", 0);
    EXPECT_EQ(dialog.FileName().size(), 255u);
}

TEST(FileExportDialogTest, TheSaveDialogIsAskedAndItsAnswerTaken) {
    tbxui::ScriptedPrompt prompts;
    prompts.answerFile(tbxui::FileAnswer{"/tmp/out.ksc", 1}).answerFile(std::nullopt);
    CFileExportDialog dialog("/tmp", "KSC File (*.ksc)", "untitled.ksc");
    EXPECT_EQ(dialog.DoModal(prompts), "/tmp/out.ksc");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].defaultName, "untitled.ksc");
    EXPECT_EQ(prompts.fileRequests[0].filter, "KSC File (*.ksc)|*.ksc");
    EXPECT_FALSE(dialog.DoModal(prompts));
}

} // namespace
} // namespace wickmere_test
