// Writes the flow-test demo profile with the snap-in's own code and the host's document: the
// host connects the emulated flow-test chassis, the snap-in object gets flows F1 (slot 0 port 2
// to port 3) and F2 (back) in group G1, 64-byte frames at 50, 75 and 100 % for 2 s each, and the
// document saves the profile.
//   snapin-demo-profile CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE
#include "support/snapin_host.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "host/app/loomhall_app.h"
#include "object/wickmere_in.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "snapin-demo-profile";

} // namespace

int main(int argc, char** argv) {
    int argumentStatus = 0;
    const auto config =
        tbx_examples::SnapInArguments(kProgram, argc, argv, argumentStatus, "PROFILE");
    if (!config) {
        return argumentStatus;
    }
    const fs::path profile = fs::absolute(argv[4]);
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[2], argv[3]);
    chassis_sim::ChassisEmulator emulator(*config);
    std::string error;
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }

    const int status = tbx_examples::RunOnRunThreadHost(
        installation, kProgram, emulator.Port(), [&profile](tbx_examples::RunThreadSession& host) {
            wickmere::CWickmereIn* object = host.objects.Last();
            if (!host.app.Connected() || object == nullptr ||
                !tbx_examples::BuildDemoSetup(*object) ||
                !host.document.OnSaveDocument(profile.string())) {
                return 1;
            }
            std::printf("Profile %s written: flows F1 and F2 in group G1 on slot 0 ports 2 and 3, "
                        "loads 50, 75, 100 %%\n",
                        profile.filename().c_str());
            return 0;
        });
    emulator.Stop();
    return status;
}
