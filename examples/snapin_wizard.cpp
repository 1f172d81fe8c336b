// Runs the flow-test snap-in's group wizard through the host's application object and document
// (an in-memory user interface) against the emulated flow-test chassis in virtual time: the
// groups page's "Group &Wizard..." answered Pair "A <-> B" between ports 2 and 3 of slot 0, UDP,
// 128-byte frames, makes "A Group" with a flow each way; it prints the group and its flows, then
// runs the frame-loss test at 10 % for 1 s through the chassis's device and prints each flow's
// frames sent, received and lost.
//   snapin-wizard CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/virtual_snapin_host.h"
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
    int status = 0;
    const auto config = tbx_examples::SnapInArguments(kProgram, argc, argv, status);
    if (!config) {
        return status;
    }
    return tbx_examples::RunOnVirtualChassis(
        kProgram, *config, argv[2], argv[3],
        [](tbx_examples::RunThreadSession& host, chassis_sim::ChassisEmulator&) {
            return RunWizard(host);
        });
}
