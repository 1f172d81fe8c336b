// Runs the host program's application object with an in-memory user interface against two
// chassis emulators started here (the default chassis and a TBX-50), connects both, and prints
// one line per scanned port, then the number of connections.
//   host-connect CHASSIS-FILES-DIR
#include "chassis_emulator.h"
#include "host/app/loomhall_app.h"

#include "api/qvtbxw32.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::unique_ptr<chassis_sim::ChassisEmulator> StartEmulator(const std::string& host,
                                                            const std::string& file) {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    std::string error;
    if (!file.empty()) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::optional<chassis_sim::ChassisConfig> parsed =
            chassis_sim::ParseChassisConfig(text.str(), error);
        if (!parsed) {
            std::fprintf(stderr, "host-connect: %s: %s\n", file.c_str(), error.c_str());
            return nullptr;
        }
        config = *parsed;
    }
    auto emulator = std::make_unique<chassis_sim::ChassisEmulator>(config);
    if (!emulator->StartOn(host, 0, error)) {
        std::fprintf(stderr, "host-connect: emulator on %s: %s\n", host.c_str(), error.c_str());
        return nullptr;
    }
    return emulator;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: host-connect CHASSIS-FILES-DIR\n");
        return 2;
    }
    auto first = StartEmulator("127.0.0.1", "");
    auto second = StartEmulator("127.0.0.2", std::string(argv[1]) + "/tbx50.chassis");
    if (!first || !second) {
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir = fs::temp_directory_path() / ("host-connect-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock clock;
    int status = 0;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        app.InitInstance();
        app.SetConnectServices({&boxes, &clock, [] {}, host::ProbeHost});
        app.Connections() = {{"127.0.0.1", std::to_string(first->Port()), "Default", 0, 1, 0},
                             {"127.0.0.2", std::to_string(second->Port()), "TBX-50", 0, 1, 0}};
        app.ConnectChassis();
        for (const ibenchkit::VANTAPORT* p : app.Ports()) {
            std::printf("port %2d  hub %d slot %2d port %d  %-14s %-8s reserved-by-me %d\n",
                        p->nPortIndex, p->nHub, p->nSlot, p->nPort, p->szModelName, p->szLinkName,
                        p->bReservedByMe);
        }
        std::printf("Connections = %zu\n", app.Links().size());
        status = app.Links().size() == 2 ? 0 : 1;
        app.DisconnectChassis();
        app.ExitInstance();
    }
    for (const tbxui::PromptRecord& box : prompts.asked) {
        if (box.text.rfind("Load Library failed", 0) != 0) { // no snap-in is installed here
            std::printf("message: %s\n", box.text.c_str());
        }
    }
    tbxui::installPrompts(nullptr);
    fs::remove_all(dir);
    return status;
}
