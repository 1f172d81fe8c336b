// Export To KSC through the host's application and document with the real snap-in, connected
// to the flow-test chassis emulator: the demo set-up's whole script, and a refused set-up that
// leaves the file at its path as it was.
#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "ksc_check.h"
#include "script_writers/ksc_config_param_dlg.h"
#include "wickmere_host_fixture.h"

#include <cstring>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCConfigParamDlg;

// Slot 0's four-port card kept a Delta-110 by its 10 Mb/s property bit.
std::string FlowTestWithDelta110() {
    std::string text = FileText(FLOWTEST_CHASSIS);
    const std::string card = "tbx50-card 0 200C 4 00000000 00080000";
    const size_t at = text.find(card);
    if (at != std::string::npos)
        text.replace(at, card.size(), "tbx50-card 0 200C 4 00000000 00080001");
    return text;
}

class KscThroughTheHost : public WickmereBehindTheHost {
protected:
    void SetUp() override {
        WickmereBehindTheHost::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartEmulator(FlowTestWithDelta110()));
        host::SaveConnections(app_->Profile(), app_->Connections());
        ASSERT_NO_FATAL_FAILURE(Connect());
        path_ = (dir_ / "demo.ksc").string();
        document_->AddCommands(commands_);
    }
    // Ports 2 and 3 of slot 0 take part, a UDP flow each way in group "G1".
    void DemoSetUp() {
        wickmere::CWickmereIn& o = Profile();
        o.GetSetup().Ports().state.assign(o.GetSetup().Ports().entries.size(), 0);
        int32_t tx = -1;
        int32_t rx = -1;
        o.GetSetup().FindPort(0, 0, 2, nullptr, &tx);
        o.GetSetup().FindPort(0, 0, 3, nullptr, &rx);
        ASSERT_GE(tx, 0);
        ASSERT_GE(rx, 0);
        o.GetSetup().Ports().state[size_t(tx)] = o.GetSetup().Ports().state[size_t(rx)] = 1;
        for (const auto& [name, from, to] : {std::tuple{"F1", tx, rx}, std::tuple{"F2", rx, tx}}) {
            auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowUdp, from, to);
            flow->LoadMacsFromPorts();
            flow->LoadIPv4FromPorts();
            o.GetSetup().Flows().AddFlow(std::move(flow));
        }
        auto group = std::make_unique<wickmere::CGroupData>("G1");
        group->AddFlow(0, true);
        group->AddFlow(1, true);
        o.GetSetup().Groups().push_back(std::move(group));
    }
    void ChooseFrameLossAndLatency() {
        Profile().Sheet().SetDialogRunner(&runner_);
        prompt_.answerFile(tbxui::FileAnswer{path_, 1});
        runner_.then([](tbxui::Dialog& d) {
            d.controls().userClick(CKSCConfigParamDlg::IDC_FRAME_LOSS);
            d.controls().userClick(CKSCConfigParamDlg::IDC_LATENCY);
            d.pressOk();
        });
    }
    std::string Written() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void TearDown() override {
        Profile().Sheet().SetDialogRunner(nullptr);
        WickmereBehindTheHost::TearDown();
    }

    std::string path_;
    tbxui::CommandTable commands_;
};

TEST_F(KscThroughTheHost, TheDemoSetUpGivesTheDemoScript) {
    ASSERT_NO_FATAL_FAILURE(DemoSetUp());
    ChooseFrameLossAndLatency();
    EXPECT_TRUE(commands_.state(host::ID_EXPORT_TO_KSC).enabled);
    ASSERT_TRUE(commands_.dispatch(host::ID_EXPORT_TO_KSC));
    EXPECT_EQ(Written(), FileText(KSC_DEMO_SCRIPT));
    ASSERT_FALSE(frame_.boxes.empty());
    EXPECT_EQ(frame_.boxes.back().first, "File Saved " + path_);
    // The stand-in interpreter finds nothing amiss, on this chassis either.
    kscread::CheckReport report = kscread::CheckScript(Written());
    kscread::CheckChassis(report, "127.0.0.1", emulators_.back()->Port());
    EXPECT_EQ(report.problems, std::vector<std::string>{});
    // The document's rate-adjust values went to the profile's settings before the export.
    for (int type = 0; type <= 6; ++type) {
        EXPECT_EQ(tbx::settings::profile::getInt(document_->SettingsPath(), "GENERAL",
                                                 "Test_" + std::to_string(type), -1),
                  document_->BpsAdjustOf(type));
    }
}

TEST_F(KscThroughTheHost, AnActiveWanPortRefusesAndKeepsTheFile) {
    ASSERT_NO_FATAL_FAILURE(DemoSetUp());
    Profile().GetSetup().Ports().entries[0]->engine.portType = kFlowPortWan;
    Profile().GetSetup().Ports().state[0] = 1;
    { std::ofstream(path_) << "kept"; }
    ChooseFrameLossAndLatency();
    ASSERT_TRUE(commands_.dispatch(host::ID_EXPORT_TO_KSC));
    EXPECT_EQ(Written(), "kept");
    ASSERT_FALSE(frame_.boxes.empty());
    EXPECT_EQ(frame_.boxes.back().first,
              "Error. WAN port(s) are active in the test. KSC Export for WAN cards not supported. "
              "Unable to create file: " +
                  path_);
}

} // namespace
} // namespace wickmere_test
