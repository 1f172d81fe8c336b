// Export To KSC of the full set-up through the host's application and document with the real
// snap-in, connected to the script-export chassis emulator (Ethernet, POS and ATM cards): the
// whole scripts, what the stand-in interpreter finds in them on that chassis, and the streams
// "Set Up Flows" of the same set-up leaves on the emulator's ports.
#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "ksc_check.h"
#include "script_export/writers/ksc_config_param_dlg.h"
#include "support/ksc_full_setup.h"
#include "wickmere_host_fixture.h"

#include <cstdlib>
#include <iostream>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCConfigParamDlg;

class KscFullThroughTheHost : public WickmereBehindTheHost {
protected:
    void SetUp() override {
        WickmereBehindTheHost::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartEmulator(FileText(SCRIPT_EXPORT_CHASSIS)));
        host::SaveConnections(app_->Profile(), app_->Connections());
        ASSERT_NO_FATAL_FAILURE(Connect());
        path_ = (dir_ / "full.ksc").string();
        document_->AddCommands(commands_);
    }
    void TearDown() override {
        Profile().Sheet().SetDialogRunner(nullptr);
        Profile().m_groups.clear();
        WickmereBehindTheHost::TearDown();
    }
    // Exports with the test boxes `boxes` ticked; the script written.
    std::string Export(std::vector<tbxui::ControlId> boxes) {
        Profile().Sheet().SetDialogRunner(&runner_);
        prompt_.answerFile(tbxui::FileAnswer{path_, 1});
        runner_.then([boxes](tbxui::Dialog& d) {
            for (tbxui::ControlId box : boxes)
                d.controls().userClick(box);
            d.pressOk();
        });
        EXPECT_TRUE(commands_.dispatch(host::ID_EXPORT_TO_KSC));
        EXPECT_FALSE(frame_.boxes.empty());
        if (!frame_.boxes.empty()) {
            EXPECT_EQ(frame_.boxes.back().first, "File Saved " + path_);
        }
        const std::string text = FileText(path_.c_str());
        if (std::getenv("KSC_PRINT") != nullptr)
            std::cout << text;
        return text;
    }
    // What ksc-check finds in the script, the ports checked on the emulated chassis too.
    std::vector<std::string> Problems(const std::string& text) {
        kscread::CheckReport report = kscread::CheckScript(text);
        kscread::CheckChassis(report, "127.0.0.1", emulators_.back()->Port());
        return report.problems;
    }

    std::string path_;
    tbxui::CommandTable commands_;
};

TEST_F(KscFullThroughTheHost, TheFullSetUpGivesTheFullScript) {
    ASSERT_TRUE(tbx_examples::KscFullSetUp(Profile(), true));
    const std::string text = Export({CKSCConfigParamDlg::IDC_FRAME_LOSS});
    EXPECT_EQ(text, FileText(KSC_FULL_SCRIPT));
    EXPECT_EQ(Problems(text), std::vector<std::string>{});
}

TEST_F(KscFullThroughTheHost, WithoutTheAtmFlowAndWithTrackingTheTrackingScript) {
    ASSERT_TRUE(tbx_examples::KscFullSetUp(Profile(), false));
    tbx_examples::KscTrackingSettings(Profile());
    const std::string text =
        Export({CKSCConfigParamDlg::IDC_FRAME_LOSS, CKSCConfigParamDlg::IDC_PATHFINCH});
    EXPECT_EQ(text, FileText(KSC_FULL_TRACKING_SCRIPT));
    EXPECT_EQ(Problems(text), std::vector<std::string>{});
}

} // namespace
} // namespace wickmere_test
