// Runs the host program's application object with an in-memory user interface and the flow-test
// snap-in installed, and prints what the snap-in told the host: its product, its profile version
// and the tests it offers, in order.
//   snapin-identity WICKMERE-MODULE
#include "host/app/loomhall_app.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
constexpr const char* kModuleName = "Wickmere.so";
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snapin-identity WICKMERE-MODULE\n");
        return 2;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir =
        fs::temp_directory_path() / ("snapin-identity-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // The snap-in reads the settings file of the program it runs in: the host's here.
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[1], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        if (app.InitInstance() && !app.SnapIns().empty() && app.SnapIns().front()->HasSnapIn()) {
            const ibenchkit::SNAPINPROPERTY& p = app.SnapIns().front()->Property();
            std::printf("Snap-in %s: %s %s, %d tests:\n", app.SnapInName().c_str(),
                        p.productName.c_str(), p.profileVersion.c_str(), int(p.testCount));
            for (size_t i = 0; i < p.testNames.size(); ++i) {
                std::printf("  %zu %s\n", i + 1, p.testNames[i].c_str());
            }
            status = 0;
        }
        app.EndSplash();
        app.ExitInstance();
    }
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::printf("message: %s\n", box.text.c_str());
    }
    tbxui::installPrompts(nullptr);
    tbx::com::freeUnusedLibraries();
    fs::remove_all(dir);
    return status;
}
