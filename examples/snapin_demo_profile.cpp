// Writes the flow-test demo profile with the snap-in's own code and the host's document: the
// host connects the emulated flow-test chassis, the snap-in object gets flows F1 (slot 0 port 2
// to port 3) and F2 (back) in group G1, 64-byte frames at 50, 75 and 100 % for 2 s each, and the
// document saves the profile.
//   snapin-demo-profile CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE
#include "support/snapin_host.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;

constexpr const char* kProgram = "snapin-demo-profile";

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE\n",
                     kProgram);
        return 2;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, argv[1], error.c_str());
        return 1;
    }
    const fs::path profile = fs::absolute(argv[4]);
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[2], argv[3]);
    chassis_sim::ChassisEmulator emulator(*config);
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock uiClock;
    auto factory = com::Ref<tbx_examples::SnapInObjects>::adopt(
        new tbx_examples::SnapInObjects(installation.Lib().string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {installation.Bin().string(), "rillwy", installation.Lib().string()}, {},
            [] { return true; }, runner);
        tbx_examples::DemoFrame frame(kProgram);
        host::DocumentServices services;
        services.connect = [] { return true; };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        if (app.InitInstance() && doc.OnNewDocument()) {
            app.SetActiveDocumentKit([&doc] { return doc.HostObject(); });
            host::ConnectServices connect;
            connect.boxes = &boxes;
            connect.timers = &uiClock;
            app.SetConnectServices(connect);
            app.Connections().clear();
            app.Connections().push_back(
                {"127.0.0.1", std::to_string(emulator.Port()), "Lab", 0, 1, 0});
            app.ConnectChassis();
            if (app.Connected() && factory->Last() != nullptr &&
                tbx_examples::BuildDemoSetup(*factory->Last()) &&
                doc.OnSaveDocument(profile.string())) {
                std::printf("Profile %s written: flows F1 and F2 in group G1 on slot 0 ports 2 "
                            "and 3, loads 50, 75, 100 %%\n",
                            profile.filename().c_str());
                status = 0;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    emulator.Stop();
    com::revokeClassObject(cookie);
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "%s: %s\n", kProgram, box.text.c_str());
    }
    return status;
}
