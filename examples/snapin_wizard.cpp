// Runs the flow-test snap-in's group wizard through the host's application object and document
// (an in-memory user interface) against the emulated flow-test chassis in virtual time: the
// groups page's "Group &Wizard..." answered Pair "A <-> B" between ports 2 and 3 of slot 0, UDP,
// 128-byte frames, makes "A Group" with a flow each way; it prints the group and its flows, then
// runs the frame-loss test at 10 % for 1 s through the chassis's device and prints each flow's
// frames sent, received and lost.
//   snapin-wizard CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/snapin_host.h"
#include "support/virtual_flow_chassis.h"
#include "support/wizard_demo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "snapin-wizard";

int RunWizard(tbx_examples::RunThreadSession& host) {
    std::vector<tbx_examples::WizardFlowRow> rows;
    if (!tbx_examples::RunWizardFrameLoss(host, rows)) {
        std::fprintf(stderr, "%s: the wizard's flows did not run\n", kProgram);
        return 1;
    }
    tbx_examples::PrintWizardGroups(*host.objects.Last());
    for (const tbx_examples::WizardFlowRow& row : rows) {
        std::printf("%s sent %llu received %llu lost %llu\n", row.name.c_str(),
                    static_cast<unsigned long long>(row.sent),
                    static_cast<unsigned long long>(row.received),
                    static_cast<unsigned long long>(row.lost));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE\n",
                     kProgram);
        return 2;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, argv[1], error.c_str());
        return 1;
    }
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[2], argv[3]);

    // The emulator in this process, its traffic on the clock that the engine's waits advance.
    chassis_sim::ManualSimClock clock;
    tbx_examples::VirtualTime time(clock);
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&clock);
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    RillwayApi::InstallTimeSource(&time);
    const int status =
        tbx_examples::RunOnRunThreadHost(installation, kProgram, emulator.Port(), RunWizard);
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    return status;
}
