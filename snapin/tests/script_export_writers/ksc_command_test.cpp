// The snap-in's script command: the Save As dialog, the test choice and the export behind them.
#include "ksc_export_fixture.h"
#include "script_writers/ksc_config_param_dlg.h"
#include "ui/core/prompt.h"

#include <filesystem>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCConfigParamDlg;

// Runs the snap-in's script command from start to finish with no window, then checks the chosen
// test slots, the message boxes and the script on disk. SetUp hands out pointers to a scripted
// file prompt and a dialog runner, and TearDown withdraws them before the base fixture is taken
// down. A test first queues its Save As answer and, where the test dialog is expected, a lambda
// that clicks in it and closes it; the command then uses both.
class KscCommand : public KscExportTest {
public:
    void SetUp() override {
        KscExportTest::SetUp();
        tbxui::installPrompts(&prompts_);
        Object().Sheet().SetDialogRunner(&runner_);
        Demo();
    }
    void TearDown() override {
        Object().Sheet().SetDialogRunner(nullptr);
        tbxui::installPrompts(nullptr);
        KscExportTest::TearDown();
    }
    // No path stands for a Save As dialog that the user cancels.
    void SaveAs(std::optional<std::string> path) {
        prompts_.answerFile(path ? std::optional<tbxui::FileAnswer>({*path, 1}) : std::nullopt);
    }
    // Counts lines that begin with "flowtest ". The CR LF in the pattern ties a match to the start
    // of a line, so the word inside a line does not count.
    int Blocks() const {
        int blocks = 0;
        for (auto at = Script().find("\r\nflowtest "); at != std::string::npos;
             at = Script().find("\r\nflowtest ", at + 1))
            ++blocks;
        return blocks;
    }

    tbxui::ScriptedPrompt prompts_;
    tbxui::MemoryDialogRunner runner_;
};

TEST_F(KscCommand, SelectAllThenOneClearedExportsSevenTests) {
    SaveAs(dialogs_.path);
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(CKSCConfigParamDlg::IDC_SELECT_ALL);
        // Select All has ticked this box already, so the click clears it: slot 1 stays empty and
        // the other seven are filled.
        d.controls().userClick(CKSCConfigParamDlg::IDC_JUMBO);
        d.pressOk();
    });
    EXPECT_EQ(Object().WriteKSCOutputFile(), tbx::com::S_OK);
    EXPECT_EQ(runner_.titlesShown, (std::vector<std::string>{"KSC Configuration Parameters"}));
    EXPECT_EQ(
        Object().GetSetup().Parameters().exportTests,
        (wickmere::ksc::CKSCExport::ExportTestSlots{"THRUPUT", "", "FRAME_LOSS", "SNAP", "LATENCY",
                                                    "JITTER", "LATENCY_OVER_TIME", "PATHFINCH"}));
    EXPECT_EQ(Blocks(), 7);
    EXPECT_EQ(Boxes().back(), "File Saved " + dialogs_.path);
    ASSERT_EQ(prompts_.fileRequests.size(), 1u);
    const tbxui::FileRequest& request = prompts_.fileRequests[0];
    EXPECT_EQ(request.title, "Save As");
    EXPECT_EQ(request.defaultName, "untitled.ksc");
    EXPECT_EQ(request.filter, "KSC File (*.ksc)|*.ksc");
    EXPECT_EQ(request.initialDir, std::filesystem::current_path().string());
}

TEST_F(KscCommand, OkWithNoTestKeepsTheDialogOpenAndTheSlotsEmpty) {
    // Filled beforehand, so the check below proves that OK clears the slots rather than finding
    // them empty.
    Object().GetSetup().Parameters().exportTests[2] = "FRAME_LOSS";
    SaveAs(dialogs_.path);
    bool stayedOpen = false;
    // The "x" makes the comparison fail if the dialog lambda does not run.
    wickmere::ksc::CKSCExport::ExportTestSlots afterOk{"x"};
    runner_.then([&](tbxui::Dialog& d) {
        d.pressOk();
        // State and slots are read before Cancel, which closes the dialog.
        stayedOpen = d.isOpen();
        afterOk = Object().GetSetup().Parameters().exportTests;
        d.pressCancel();
    });
    Object().WriteKSCOutputFile();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(afterOk, wickmere::ksc::CKSCExport::ExportTestSlots{});
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error - No Test Type Selected. "}));
    EXPECT_EQ(host_.boxes[0].second, 16);
    EXPECT_FALSE(std::filesystem::exists(dialogs_.path));
}

TEST_F(KscCommand, CancelInSaveAsShowsNoTestDialog) {
    SaveAs(std::nullopt);
    Object().WriteKSCOutputFile();
    EXPECT_TRUE(runner_.titlesShown.empty());
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(KscCommand, ThroughputAndLatencyWriteTwoBlocks) {
    SaveAs(dialogs_.path);
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(CKSCConfigParamDlg::IDC_THROUGHPUT);
        d.controls().userClick(CKSCConfigParamDlg::IDC_LATENCY);
        d.pressOk();
    });
    Object().WriteKSCOutputFile();
    EXPECT_EQ(Blocks(), 2);
    EXPECT_NE(Script().find("flowtest 1\r\n   testname Test_1\r\n"), std::string::npos);
    EXPECT_NE(Script().find("   testtype LATENCY\r\n"), std::string::npos);
}

} // namespace
} // namespace wickmere_test
