/*
 * Covers the rules for message boxes, file filters and file names, then the scripted prompt that
 * stands in for a user. The script queues answers, hands them out in the order the boxes are
 * opened and records what each box was asked. A box with no answer left, or with an answer its
 * buttons cannot give, throws std::logic_error.
 */
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

using namespace tbxui;

// Escape answers Cancel where the box has that button and OK where OK is the only one; the two
// other types have no escape answer. The icon bits in the type must not disturb the choice of
// buttons.
TEST(Prompt, ButtonsAndEscapeByBoxType) {
    struct Row {
        uint32_t type;
        std::vector<int32_t> buttons;
        std::optional<int32_t> escape;
    };
    const Row rows[] = {
        {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, {IDABORT, IDRETRY, IDIGNORE}, std::nullopt},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}, std::nullopt},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(buttonsOf(r.type), r.buttons);
        EXPECT_EQ(escapeAnswer(r.type), r.escape);
    }
}

TEST(Prompt, FileFiltersInBothForms) {
    // Descriptions and patterns alternate between the bars, and semicolons split one pattern field
    // into several. The closing double bar adds no empty filter.
    auto f = parseFileFilter("Results (*.mdb)|*.mdb|Text (*.txt;*.csv)|*.txt;*.csv||");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].description, "Text (*.txt;*.csv)");
    EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.txt", "*.csv"}));

    auto forms = parseFileFilter("Benchmark files (*.bcf)|*.bcf");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].patterns, std::vector<std::string>{"*.bcf"});

    auto all = parseFileFilter("ratecalc Files (*.cal)||");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].patterns.empty()); // an empty pattern shows every file
}

TEST(Prompt, ChangingTheFileTypeRewritesTheExtension) {
    const FileFilter jpeg{"JPEG", {"*.jpg"}};
    EXPECT_EQ(applyFilterExtension("report.html", jpeg), "report.jpg");
    EXPECT_EQ(applyFilterExtension("report", jpeg), "report.jpg");
    EXPECT_EQ(applyFilterExtension("dir.v2/report", jpeg), "dir.v2/report.jpg");
    // The name is cut at its first dot, so ".old" goes too. Dots in a folder name do not count, as
    // "dir.v2/report" shows.
    EXPECT_EQ(applyFilterExtension("test.old.ksc", FileFilter{"KSC File", {"*.ksc"}}), "test.ksc");
    EXPECT_EQ(applyFilterExtension("", FileFilter{"KSC File", {"*.ksc"}}), "");
    EXPECT_EQ(applyFilterExtension("report.html", FileFilter{"All", {"*.*"}}), "report.html");
}

TEST(Prompt, ScriptAnswersInOrderAndRecordsEveryBox) {
    ScriptedPrompt p;
    p.setDefaultCaption("Rillway");
    // One queue serves all kinds of box, so this order must match the calls below.
    p.answer(IDNO).answerText("").answerText("name").answer(kThreeYesToAll);
    EXPECT_EQ(p.messageBox("Save changes?", {}, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(p.inputBox("Name:"), std::nullopt); // empty answer is cancel
    EXPECT_EQ(p.inputBox("Name:", "Rename"), "name");
    EXPECT_EQ(p.threeButtonBox(std::string(300, 'x'), "Delete", kThreeNo), kThreeYesToAll);
    ASSERT_EQ(p.asked.size(), 4u);
    EXPECT_EQ(p.asked[0].caption, "Rillway");
    EXPECT_EQ(p.asked[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(p.asked[2].caption, "Rename");
    // The 300-byte text is recorded after being cut to the limit.
    EXPECT_EQ(p.asked[3].text.size(), kThreeButtonTextMax);
    EXPECT_EQ(p.asked[3].type, uint32_t(kThreeNo));
    EXPECT_TRUE(p.scriptDone());
}

TEST(Prompt, FileDialogsStartWithAtMost255BytesOfTheDefaultName) {
    ScriptedPrompt p;
    p.answerFile(std::nullopt).answerFile(std::nullopt).answerFile(std::nullopt);
    FileRequest request;
    // One length at the limit, one just over it and one far beyond; all three must be recorded
    // with 255 bytes.
    for (const size_t length : {size_t(255), size_t(256), size_t(400)}) {
        request.defaultName = std::string(length, 'n');
        EXPECT_FALSE(p.saveFile(request).has_value());
    }
    ASSERT_EQ(p.fileRequests.size(), 3u);
    EXPECT_EQ(p.fileRequests[0].defaultName.size(), kFileNameMax);
    EXPECT_EQ(p.fileRequests[1].defaultName.size(), kFileNameMax);
    EXPECT_EQ(p.fileRequests[2].defaultName.size(), kFileNameMax);
}

TEST(Prompt, ThreeButtonBoxHidesButtonsWhileShown) {
    ScriptedPrompt p;
    EXPECT_FALSE(p.hideThreeButton(kThreeYes)); // no box shown
    // The callback runs while its box is open, the one time hideThreeButton can succeed.
    p.answer(kThreeNo, [&] {
         EXPECT_TRUE(p.hideThreeButton(kThreeYesToAll));
     }).answer(kThreeYes, [&] { p.hideThreeButton(kThreeYes); });
    EXPECT_EQ(p.threeButtonBox("Delete?", {}, kThreeYes), kThreeNo);
    // The third argument names the buttons hidden from the start, and hiding another adds its bit
    // to the recorded type.
    EXPECT_EQ(p.asked.back().type, uint32_t(kThreeYes | kThreeYesToAll));
    // The user cannot press a button hidden while the box is shown.
    EXPECT_THROW(p.threeButtonBox("Delete?"), std::logic_error);
    EXPECT_FALSE(p.hideThreeButton(kThreeNo)); // the box is gone again
}

TEST(Prompt, UnexpectedBoxesAndImpossibleAnswersThrow) {
    ScriptedPrompt p;
    EXPECT_THROW(p.messageBox("surprise"), std::logic_error);
    p.answer(IDYES);
    // IDYES is queued, but an OK box has no Yes button.
    EXPECT_THROW(p.messageBox("OK only", {}, MB_OK), std::logic_error);
}

TEST(Prompt, InstalledServiceIsUsedAndPolicyAnswersWithoutOne) {
    installPrompts(nullptr);
    EXPECT_EQ(prompts().messageBox("Error", {}, MB_ABORTRETRYIGNORE), IDABORT);
    ScriptedPrompt p;
    p.answer(IDCANCEL);
    installPrompts(&p);
    EXPECT_EQ(prompts().messageBox("x", {}, MB_OKCANCEL), IDCANCEL);
    // Uninstalls p before it goes out of scope, so prompts() is not left with a destroyed service.
    installPrompts(nullptr);
}
