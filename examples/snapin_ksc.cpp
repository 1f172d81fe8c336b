// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in against an emulator of the flow-test chassis, sets up the demo (ports 2 and 3 of the
// Delta-110 in slot 0 through the device, a UDP flow each way in group "G1"), chooses Frame Loss
// and Latency and runs "Export To KSC..."; prints the script, then what the script checker finds
// in it, on the emulated chassis too.
//   snapin-ksc WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE
#include "support/snapin_host.h"

#include "core/wickmere_in.h"
#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "ksc_check.h"
#include "script_export/writers/ksc_config_param_dlg.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <string>
#include <tuple>

namespace {

using wickmere::ksc::CKSCConfigParamDlg;

constexpr const char* kProgram = "snapin-ksc";
// Slot 0's four-port card answers the 10 Mb/s property bit, so the scan keeps it a Delta-110.
constexpr const char* kShippedCard = "tbx50-card 0 200C 4 00000000 00080000";
constexpr const char* kDelta110Card = "tbx50-card 0 200C 4 00000000 00080001";

// Ports 2 and 3 of slot 0 take part, a UDP flow each way in group "G1".
bool DemoSetUp(wickmere::CWickmereIn& o) {
    o.m_portState.assign(o.m_portEntries.size(), 0);
    int32_t tx = -1;
    int32_t rx = -1;
    o.FindPort(0, 0, 2, nullptr, &tx);
    o.FindPort(0, 0, 3, nullptr, &rx);
    if (tx < 0 || rx < 0) {
        return false;
    }
    o.m_portState[size_t(tx)] = o.m_portState[size_t(rx)] = 1;
    for (const auto& [name, from, to] : {std::tuple{"F1", tx, rx}, std::tuple{"F2", rx, tx}}) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowUdp, from, to);
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        o.m_flows.AddFlow(std::move(flow));
    }
    auto group = std::make_unique<wickmere::CGroupData>("G1");
    group->AddFlow(0, true);
    group->AddFlow(1, true);
    o.m_groups.push_back(std::move(group));
    return true;
}

// Runs Export To KSC into `script`; prints the script and the checker's findings.
int Export(host::CLoomhallApp& app, host::CLoomhallDoc& document, wickmere::CWickmereIn& object,
           const std::string& script, int tcpPort) {
    if (!DemoSetUp(object)) {
        return 1;
    }
    tbxui::ScriptedPrompt prompts;
    prompts.answerFile(tbxui::FileAnswer{script, 1});
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner tests;
    tests.then([](tbxui::Dialog& d) {
        d.controls().userClick(CKSCConfigParamDlg::IDC_FRAME_LOSS);
        d.controls().userClick(CKSCConfigParamDlg::IDC_LATENCY);
        d.pressOk();
    });
    object.Sheet().SetDialogRunner(&tests);
    host::SaveConnections(app.Profile(), app.Connections());
    tbxui::CommandTable commands;
    document.AddCommands(commands);
    const bool ran = commands.dispatch(host::ID_EXPORT_TO_KSC);
    object.Sheet().SetDialogRunner(nullptr);
    tbxui::installPrompts(nullptr);
    const std::string text = tbx_examples::FileText(script);
    if (!ran || text.empty()) {
        return 1;
    }
    std::string shown;
    for (char c : text) {
        if (c != '\r') {
            shown += c;
        }
    }
    std::printf("%s\n", shown.c_str());
    kscread::CheckReport report = kscread::CheckScript(text);
    kscread::CheckChassis(report, "127.0.0.1", tcpPort);
    for (const std::string& problem : report.problems) {
        std::printf("%s\n", problem.c_str());
    }
    std::printf("ksc-check: %zu problems\n", report.problems.size());
    return report.problems.empty() ? 0 : 1;
}

// The flow-test chassis with its slot 0 card a Delta-110.
std::string ChassisText(const std::string& file) {
    std::string text = tbx_examples::FileText(file);
    if (const size_t at = text.find(kShippedCard); at != std::string::npos) {
        text.replace(at, std::string(kShippedCard).size(), kDelta110Card);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE\n", kProgram);
        return 2;
    }
    auto emulator = tbx_examples::StartEmulator(kProgram, argv[3], ChassisText(argv[3]));
    if (!emulator) {
        return 1;
    }
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[1], argv[2]);
    tbx_examples::QuietFrame frame;
    const std::string script = (installation.Dir() / "demo.ksc").string();
    return tbx_examples::RunOnHost(installation, frame, emulator->Port(), false,
                                   [&script, &emulator](tbx_examples::HostSession& host) {
                                       const int status =
                                           host.app.Connected()
                                               ? Export(host.app, host.document, host.object,
                                                        script, emulator->Port())
                                               : 1;
                                       host.object.m_groups.clear();
                                       return status;
                                   });
}
