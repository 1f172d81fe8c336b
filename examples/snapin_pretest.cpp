// Loads a set-up of two UDP flows (F1 from port 2 to port 3 of the Delta-110 in slot 0, F2 back,
// in group G1) into the flow-test snap-in through the host's application object (an in-memory
// user interface) against the emulated flow-test chassis in virtual time, and presses the
// General options page's "Set Up Ports", "Learn" and "Set Up Flows" in turn, printing each
// status text; then the streams the emulator holds on both ports (port, source and destination
// address, frame length).
//   snapin-pretest CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/snapin_host.h"
#include "support/virtual_flow_chassis.h"

#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "object/wickmere_in.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_setup/options_sheet.h"
#include "test_setup/worker_clock.h"
#include "ui/core/dialog.h"
#include "ui/core/owner_windows.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;

constexpr const char* kModuleName = "Wickmere.so";
constexpr int16_t kFrameLength = 124;
constexpr int32_t kFullLearning = 3;
constexpr std::array<chassis_sim::PortAddress, 2> kPorts = {{{0, 0, 2}, {0, 0, 3}}};

// The snap-in objects the host asks for, made from the snap-in's own code in this program.
class SnapInFactory final : public com::Object<com::IClassFactory> {
public:
    explicit SnapInFactory(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        last = object.get();
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    wickmere::CWickmereIn* last = nullptr;

private:
    std::string libraryDir_;
};

// The main frame: its boxes printed, the last status text kept.
class Frame final : public host::IHostFrame {
public:
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    int32_t SendMessageBox(const std::string& text, int32_t) override {
        std::fprintf(stderr, "snapin-pretest: %s\n", text.c_str());
        return 1;
    }
    void SendMarqueeText(const std::string&) override {}
    void PostResults(ibenchkit::CResultsData*) override {}
    bool MarqueeShown() const override { return false; }
    void SetStatusBarText(const std::string& text) override {
        const std::lock_guard lock(lock_);
        status_ = text;
    }
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}
    void ShowTitle(const std::string&) override {}
    std::string Status() {
        const std::lock_guard lock(lock_);
        return status_;
    }

private:
    std::mutex lock_;
    std::string status_;
};

bool BuildSetup(wickmere::CWickmereIn& object) {
    if (!tbx_examples::AddDemoFlowPair(object, kFlowUdp, kFrameLength)) {
        return false;
    }
    object.GetSetup().Parameters().learning.mode = kFullLearning;
    return true;
}

std::string Dotted(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The three buttons pressed in turn, each run's status text printed after its worker ended; the
// streams on both ports printed last.
bool PressTheButtons(wickmere::CWickmereIn& object, Frame& frame,
                     chassis_sim::ChassisEmulator& emulator) {
    auto* options =
        dynamic_cast<wickmere::COptionsEx*>(object.Sheet().GetPage(wickmere::kOptionsPage));
    if (options == nullptr) {
        return false;
    }
    wickmere::COptions& general = options->OptionsSheet().General();
    wickmere::ManualWorkerClock clock;
    general.SetWorkerClock(clock);
    general.onCreate();
    bool done = true;
    for (const tbxui::ControlId button :
         {wickmere::IDC_OPT_SETUP_PORTS, wickmere::IDC_OPT_LEARN, wickmere::IDC_OPT_SETUP_FLOWS}) {
        general.controls().userClick(button);
        clock.WaitForSleeper();
        clock.Advance(wickmere::kPreTestButtonsBackMs);
        general.WaitForPreTest();
        const std::string status = frame.Status();
        std::printf("%s\n", status.c_str());
        done = done && status.find("Successfully") != std::string::npos;
    }
    for (const chassis_sim::PortAddress& port : kPorts) {
        for (const chassis_sim::StreamEntry& stream :
             emulator.Tbx50().StreamTraffic().Streams(port)) {
            std::printf("Stream on %d/%d/%d: %s -> %s, %u bytes\n", port.hub, port.slot, port.port,
                        Dotted(stream.source_ip).c_str(), Dotted(stream.destination_ip).c_str(),
                        unsigned(stream.length));
        }
    }
    return done;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: snapin-pretest CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE\n");
        return 2;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(tbx_examples::FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "snapin-pretest: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir = fs::temp_directory_path() / ("snapin-pretest-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[2], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[3], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);

    // The emulator in this process, its traffic on the clock that the engine's waits advance.
    chassis_sim::ManualSimClock clock;
    tbx_examples::VirtualTime time(clock);
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&clock);
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "snapin-pretest: %s\n", error.c_str());
        return 1;
    }
    RillwayApi::InstallTimeSource(&time);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock uiClock;
    auto factory = com::Ref<SnapInFactory>::adopt(new SnapInFactory((dir / "lib").string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        Frame frame;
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
            if (app.Connected() && factory->last != nullptr && BuildSetup(*factory->last) &&
                PressTheButtons(*factory->last, frame, emulator)) {
                status = emulator.UnknownCommands().empty() ? 0 : 1;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    com::revokeClassObject(cookie);
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "snapin-pretest: %s\n", box.text.c_str());
    }
    unsetenv("TBX_HOST_PROGRAM");
    fs::remove_all(dir);
    return status;
}
