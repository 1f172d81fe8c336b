// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in against an emulator of the flow-test chassis, sets up the demo (ports 2 and 3 of the
// Delta-110 in slot 0 through the device, a UDP flow each way in group "G1"), chooses Frame Loss
// and Latency and runs "Export To KSC..."; prints the script, then what the script checker finds
// in it, on the emulated chassis too.
//   snapin-ksc WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "host/document/loomhall_doc.h"
#include "ksc_check.h"
#include "script_export/writers/ksc_config_param_dlg.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using wickmere::ksc::CKSCConfigParamDlg;

constexpr const char* kModuleName = "Wickmere.so";
// Slot 0's four-port card answers the 10 Mb/s property bit, so the scan keeps it a Delta-110.
constexpr const char* kShippedCard = "tbx50-card 0 200C 4 00000000 00080000";
constexpr const char* kDelta110Card = "tbx50-card 0 200C 4 00000000 00080001";

// The snap-in objects the host makes, kept so the example can set up the profile's flows.
class ObjectKeeper final : public com::Object<com::IClassFactory> {
public:
    explicit ObjectKeeper(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
};

// A frame that shows nothing: its boxes are printed and answered OK.
class QuietFrame final : public host::IHostFrame {
public:
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    int32_t SendMessageBox(const std::string& text, int32_t) override {
        std::printf("message: %s\n", text.c_str());
        return 1;
    }
    void SendMarqueeText(const std::string&) override {}
    void PostResults(ibenchkit::CResultsData*) override {}
    bool MarqueeShown() const override { return false; }
    void SetStatusBarText(const std::string&) override {}
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}
};

std::string FileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<chassis_sim::ChassisEmulator> StartEmulator(const std::string& file) {
    std::string text = FileText(file);
    if (const size_t at = text.find(kShippedCard); at != std::string::npos) {
        text.replace(at, std::string(kShippedCard).size(), kDelta110Card);
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text, error);
    if (!config) {
        std::fprintf(stderr, "snapin-ksc: %s: %s\n", file.c_str(), error.c_str());
        return nullptr;
    }
    auto emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (!emulator->StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "snapin-ksc: emulator: %s\n", error.c_str());
        return nullptr;
    }
    return emulator;
}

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
    const std::string text = FileText(script);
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: snapin-ksc WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE\n");
        return 2;
    }
    auto emulator = StartEmulator(argv[3]);
    if (!emulator) {
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir = fs::temp_directory_path() / ("snapin-ksc-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[1], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[2], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);

    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock clock;
    QuietFrame frame;
    auto factory = com::Ref<ObjectKeeper>::adopt(new ObjectKeeper((dir / "lib").string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        if (app.InitInstance()) {
            app.SetConnectServices({&boxes, &clock, [] {}, host::ProbeHost});
            host::DocumentServices services;
            services.connect = [] { return true; };
            services.startThread = [](const std::function<void()>&) { return std::thread(); };
            host::CLoomhallDoc document(app, frame, std::move(services));
            if (document.OnNewDocument() && factory->made.size() >= 2) {
                app.SetActiveDocumentKit([&document] { return document.HostObject(); });
                app.Connections() = {
                    {"127.0.0.1", std::to_string(emulator->Port()), "Lab", 0, 1, 0}};
                app.ConnectChassis();
                if (app.Connected()) {
                    status = Export(app, document, *factory->made.back(),
                                    (dir / "demo.ksc").string(), emulator->Port());
                }
                factory->made.back()->m_groups.clear();
                app.SetActiveDocumentKit([] { return nullptr; });
                app.DisconnectChassis();
            }
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    com::revokeClassObject(cookie);
    unsetenv("TBX_HOST_PROGRAM");
    fs::remove_all(dir);
    return status;
}
