// What the examples that run the host with the flow-test snap-in share: the snap-in installed
// in the demo installation, the factory that keeps the snap-in objects the host makes, a frame
// that shows nothing, the emulator started from a chassis file's text, the host connected to it
// with a new profile, and the demo set-up of flows F1 and F2 in group G1.
#pragma once

#include "demo_host.h"
#include "device_network.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/group_data.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "object/wickmere_in.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tbx_examples {

inline constexpr const char* kSnapInModule = "Wickmere.so";

// The snap-in module in the installation's library folder, the result database's template
// beside the host program.
inline void InstallSnapIn(const DemoInstallation& installation, const std::filesystem::path& module,
                          const std::filesystem::path& database) {
    namespace fs = std::filesystem;
    fs::copy_file(module, installation.Lib() / kSnapInModule, fs::copy_options::overwrite_existing);
    fs::copy_file(database, installation.Bin() / host::kDatabaseName,
                  fs::copy_options::overwrite_existing);
}

// The snap-in objects the host asks for, made from the snap-in's own code in this program and
// kept so the example can reach the profile's.
class SnapInObjects final : public tbx::com::Object<tbx::com::IClassFactory> {
public:
    explicit SnapInObjects(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    tbx::com::HRESULT createInstance(tbx::com::IUnknownLike* outer, const tbx::com::Guid& riid,
                                     void** out) override {
        if (outer != nullptr) {
            return tbx::com::CLASS_E_NOAGGREGATION;
        }
        auto object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        made.push_back(object.get());
        return object->queryInterface(riid, out);
    }
    tbx::com::HRESULT lockServer(bool) override { return tbx::com::S_OK; }
    // The object made last; null before the first.
    wickmere::CWickmereIn* Last() const { return made.empty() ? nullptr : made.back(); }
    std::vector<wickmere::CWickmereIn*> made;

private:
    std::string libraryDir_;
};

// A frame that shows nothing: its boxes are printed and answered OK, its last status text kept.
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
    void SetStatusBarText(const std::string& text) override {
        if (!text.empty()) {
            status = text;
        }
    }
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}
    void ShowTitle(const std::string&) override {}
    std::string status;
};

// The chassis of the arguments CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE and then `more`
// (none: nothing more), parsed from what `chassisText` reads of the file; none, with the usage or
// the error said as `program` and `status` the program's exit status, when there is none.
inline std::optional<chassis_sim::ChassisConfig>
SnapInArguments(const char* program, int argc, char** argv, int& status, const char* more = nullptr,
                std::string (*chassisText)(const std::filesystem::path&) = FileText) {
    if (argc != (more == nullptr ? 4 : 5)) {
        std::fprintf(stderr, "usage: %s CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE%s%s\n",
                     program, more == nullptr ? "" : " ", more == nullptr ? "" : more);
        status = 2;
        return std::nullopt;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(chassisText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", program, argv[1], error.c_str());
        status = 1;
    }
    return config;
}

// An emulator of the chassis described by `text` (read from `file`), listening on a loopback
// port; null, said on the standard error as `program`, when the text or the start fails.
inline std::unique_ptr<chassis_sim::ChassisEmulator>
StartEmulator(const char* program, const std::string& file, const std::string& text) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text, error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", program, file.c_str(), error.c_str());
        return nullptr;
    }
    auto emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (!emulator->StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s: emulator: %s\n", program, error.c_str());
        return nullptr;
    }
    return emulator;
}

// The host as an example drives it: the application object, its new profile's document and the
// profile's snap-in object.
struct HostSession {
    host::CLoomhallApp& app;
    host::CLoomhallDoc& document;
    wickmere::CWickmereIn& object;
};

// Runs the host's application object in the installation with an in-memory user interface,
// opens a new profile and connects the chassis emulated on loopback port `port`; then `body`
// runs (the connection may have failed: `app.Connected()` tells) and its status is returned, 1
// when the host did not get that far. With `printPrompts` the boxes the host asked are printed
// at the end as messages.
inline int RunOnHost(const DemoInstallation& installation, host::IHostFrame& frame, uint16_t port,
                     bool printPrompts, const std::function<int(HostSession&)>& body) {
    tbxui::PolicyPrompt prompts;
    if (printPrompts) {
        tbxui::installPrompts(&prompts);
    }
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock clock;
    auto factory =
        tbx::com::Ref<SnapInObjects>::adopt(new SnapInObjects(installation.Lib().string()));
    const uint32_t cookie =
        tbx::com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {installation.Bin().string(), "rillwy", installation.Lib().string()}, {},
            [] { return true; }, runner);
        if (app.InitInstance()) {
            app.SetConnectServices({&boxes, &clock, [] {}, host::ProbeHost});
            host::DocumentServices services;
            services.connect = [] { return true; };
            services.startThread = [](const std::function<void()>&) { return std::thread(); };
            host::CLoomhallDoc document(app, frame, std::move(services));
            if (document.OnNewDocument() && factory->made.size() >= 2) {
                app.SetActiveDocumentKit([&document] { return document.HostObject(); });
                app.Connections() = {{"127.0.0.1", std::to_string(port), "Lab", 0, 1, 0}};
                app.ConnectChassis();
                HostSession session{app, document, *factory->made.back()};
                status = body(session);
                app.SetActiveDocumentKit([] { return nullptr; });
                app.DisconnectChassis();
            }
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    tbx::com::revokeClassObject(cookie);
    if (printPrompts) {
        for (const tbxui::PromptRecord& box : prompts.asked) {
            std::printf("message: %s\n", box.text.c_str());
        }
        tbxui::installPrompts(nullptr);
    }
    return status;
}

// The host as an example runs tests on its run thread: the application object, its new
// profile's document, the frame that keeps the run thread's result blocks and the snap-in
// objects made so far.
struct RunThreadSession {
    host::CLoomhallApp& app;
    host::CLoomhallDoc& document;
    DemoFrame& frame;
    const SnapInObjects& objects;
};

// Runs the host's application object in the installation with an in-memory user interface and
// the document's own run thread, opens a new profile and connects the chassis emulated on
// loopback port `port`; then `body` runs (the connection may have failed: `app.Connected()`
// tells) and its status is returned, 1 when the host did not get that far. The boxes the host
// asked are said on the standard error as `program` at the end.
inline int RunOnRunThreadHost(const DemoInstallation& installation, const char* program,
                              uint16_t port, const std::function<int(RunThreadSession&)>& body) {
    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock uiClock;
    auto factory =
        tbx::com::Ref<SnapInObjects>::adopt(new SnapInObjects(installation.Lib().string()));
    const uint32_t cookie =
        tbx::com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {installation.Bin().string(), "rillwy", installation.Lib().string()}, {},
            [] { return true; }, runner);
        DemoFrame frame(program);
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
            app.Connections().push_back({"127.0.0.1", std::to_string(port), "Lab", 0, 1, 0});
            app.ConnectChassis();
            RunThreadSession session{app, doc, frame, *factory};
            status = body(session);
            app.SetActiveDocumentKit([] { return nullptr; });
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    tbx::com::revokeClassObject(cookie);
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "%s: %s\n", program, box.text.c_str());
    }
    return status;
}

// The demo flows' frames: 64 bytes with their CRC.
inline constexpr int16_t kDemoFrameLength = 60;
inline constexpr int32_t kDemoCrcLength = 4;

// Port `number` of slot 0 on 10/8 through the device's gateway 10.0.0.254; its index, or -1.
inline int32_t PrepareDemoPort(wickmere::CWickmereIn& object, int32_t number, uint8_t lastOctet) {
    int32_t index = -1;
    wickmere::CPortData* port = object.GetSetup().FindPort(0, 0, number, nullptr, &index);
    if (port == nullptr) {
        return -1;
    }
    tbx_examples::PutDeviceNetwork(*port, lastOctet);
    port->engine.loadMode = -1;
    return index;
}

// Flows F1 (slot 0 port 2 to port 3) and F2 (back) of a type and frame length (without its CRC)
// in group G1, their addresses from their ports. False when a port is missing.
inline bool AddDemoFlowPair(wickmere::CWickmereIn& object, int32_t type, int16_t frameLength) {
    const int32_t a = PrepareDemoPort(object, 2, 1);
    const int32_t b = PrepareDemoPort(object, 3, 2);
    if (a < 0 || b < 0) {
        return false;
    }
    for (const auto& [name, tx, rx] : {std::tuple{"F1", a, b}, std::tuple{"F2", b, a}}) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, type, tx, rx);
        flow->GetFlowRecord()->frameLength = frameLength;
        flow->crcLength = kDemoCrcLength;
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        object.GetSetup().Flows().AddFlow(std::move(flow));
    }
    auto group = std::make_unique<wickmere::CGroupData>("G1");
    group->AddFlow(0, true);
    group->AddFlow(1, true);
    object.GetSetup().Groups().push_back(std::move(group));
    return true;
}

// The demo set-up: the demo flow pair of IP flows, 64-byte frames at 50, 75 and 100 % for 2 s
// each. False when a port is missing.
inline bool BuildDemoSetup(wickmere::CWickmereIn& object) {
    if (!AddDemoFlowPair(object, kFlowIp, kDemoFrameLength)) {
        return false;
    }
    auto& p = object.GetSetup().Parameters().test;
    p.steppedLoading = 1;
    p.numberOfLoads = 3;
    p.startLoad = 50;
    p.stepLoad = 25;
    p.duration = 2;
    object.GetSetup().Parameters().fastMode = 0;
    return true;
}

} // namespace tbx_examples
