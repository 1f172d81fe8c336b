// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in against an emulator of the flow-test chassis, sets up the demo (ports 2 and 3 of the
// Delta-110 in slot 0 through the device, a UDP flow each way in group "G1"), chooses Frame Loss
// and Latency and runs "Export To KSC..."; prints the script, then what the script checker finds
// in it, on the emulated chassis too. Then the same against an emulator of the script-export
// chassis with the full set-up (every index table, POS, ATM, IPv6, multicast, IMIX and
// custom-frame flows) and Frame Loss: prints the script's index section and what the checker
// finds.
//   snapin-ksc WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE FULL-CHASSIS-FILE
#include "support/ksc_full_setup.h"
#include "support/snapin_host.h"

#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "ksc_check.h"
#include "object/wickmere_in.h"
#include "script_writers/ksc_config_param_dlg.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using wickmere::ksc::CKSCConfigParamDlg;

constexpr const char* kProgram = "snapin-ksc";
// Slot 0's four-port card answers the 10 Mb/s property bit, so the scan keeps it a Delta-110.
constexpr const char* kShippedCard = "tbx50-card 0 200C 4 00000000 00080000";
constexpr const char* kDelta110Card = "tbx50-card 0 200C 4 00000000 00080001";

// Ports 2 and 3 of slot 0 take part, a UDP flow each way in group "G1".
bool DemoSetUp(wickmere::CWickmereIn& o) {
    o.GetSetup().Ports().state.assign(o.GetSetup().Ports().entries.size(), 0);
    int32_t tx = -1;
    int32_t rx = -1;
    o.GetSetup().FindPort(0, 0, 2, nullptr, &tx);
    o.GetSetup().FindPort(0, 0, 3, nullptr, &rx);
    if (tx < 0 || rx < 0) {
        return false;
    }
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
    return true;
}

// The script's text from its "index" line to the ports banner after it, without carriage
// returns.
std::string IndexSection(const std::string& text) {
    const size_t begin = text.find("\nindex\n");
    if (begin == std::string::npos) {
        return "";
    }
    const size_t end = text.find("\n\n#########\n# ports #", begin + 1);
    return text.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

// Runs Export To KSC of the set-up into `script` with the tests ticked; prints the script (or
// only its index section) and the checker's findings.
int Export(host::CLoomhallApp& app, host::CLoomhallDoc& document, wickmere::CWickmereIn& object,
           const std::string& script, int tcpPort, const std::vector<tbxui::ControlId>& tests,
           bool indexOnly) {
    tbxui::ScriptedPrompt prompts;
    prompts.answerFile(tbxui::FileAnswer{script, 1});
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner choice;
    choice.then([tests](tbxui::Dialog& d) {
        for (const tbxui::ControlId box : tests) {
            d.controls().userClick(box);
        }
        d.pressOk();
    });
    object.Sheet().SetDialogRunner(&choice);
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
    std::printf("%s\n", indexOnly ? IndexSection(shown).c_str() : shown.c_str());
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

// The demo set-up on the flow-test chassis with Frame Loss and Latency: the whole script.
int ExportDemo(const tbx_examples::DemoInstallation& installation, const std::string& chassis) {
    auto emulator = tbx_examples::StartEmulator(kProgram, chassis, ChassisText(chassis));
    if (!emulator) {
        return 1;
    }
    tbx_examples::QuietFrame frame;
    const std::string script = (installation.Dir() / "demo.ksc").string();
    return tbx_examples::RunOnHost(
        installation, frame, emulator->Port(), false,
        [&script, &emulator](tbx_examples::HostSession& host) {
            const int status =
                host.app.Connected() && DemoSetUp(host.object)
                    ? Export(host.app, host.document, host.object, script, emulator->Port(),
                             {CKSCConfigParamDlg::IDC_FRAME_LOSS, CKSCConfigParamDlg::IDC_LATENCY},
                             false)
                    : 1;
            host.object.GetSetup().Groups().clear();
            return status;
        });
}

// The full set-up on the script-export chassis with Frame Loss: its index section.
int ExportFull(const tbx_examples::DemoInstallation& installation, const std::string& chassis) {
    auto emulator = tbx_examples::StartEmulator(kProgram, chassis, tbx_examples::FileText(chassis));
    if (!emulator) {
        return 1;
    }
    tbx_examples::QuietFrame frame;
    const std::string script = (installation.Dir() / "full.ksc").string();
    return tbx_examples::RunOnHost(
        installation, frame, emulator->Port(), false,
        [&script, &emulator](tbx_examples::HostSession& host) {
            const int status =
                host.app.Connected() && tbx_examples::KscFullSetUp(host.object, true)
                    ? Export(host.app, host.document, host.object, script, emulator->Port(),
                             {CKSCConfigParamDlg::IDC_FRAME_LOSS}, true)
                    : 1;
            host.object.GetSetup().Groups().clear();
            return status;
        });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE FULL-CHASSIS-FILE\n",
                     kProgram);
        return 2;
    }
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[1], argv[2]);
    // The host connects its chassis once in a process: the demo runs in a process of its own,
    // started before any thread, and the full set-up here after it.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror(kProgram);
        return 1;
    }
    if (child == 0) {
        const int status = ExportDemo(installation, argv[3]);
        std::fflush(stdout);
        _exit(status);
    }
    int demo = 0;
    if (waitpid(child, &demo, 0) != child || !WIFEXITED(demo)) {
        return 1;
    }
    std::printf("\n");
    const int full = ExportFull(installation, argv[4]);
    return WEXITSTATUS(demo) != 0 ? WEXITSTATUS(demo) : full;
}
