// Writes the flow-test demo profile with the snap-in's own code and the host's document: the
// host connects the emulated flow-test chassis, the snap-in object gets flows F1 (slot 0 port 2
// to port 3) and F2 (back) in group G1, 64-byte frames at 50, 75 and 100 % for 2 s each, and the
// document saves the profile.
//   snapin-demo-profile CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE
#include "support/demo_host.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "groups/group_data.h"
#include "host/app/loomhall_app.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;

constexpr const char* kProgram = "snapin-demo-profile";
constexpr const char* kModuleName = "Wickmere.so";
constexpr int16_t kFrameLength = 60; // 64-byte frames with their CRC
constexpr int32_t kCrcLength = 4;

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

// Port `number` of slot 0 on 10/8 through the device's gateway 10.0.0.254; its index, or -1.
int32_t PreparePort(wickmere::CWickmereIn& object, int32_t number, uint8_t lastOctet) {
    int32_t index = -1;
    wickmere::CPortData* port = object.FindPort(0, 0, number, nullptr, &index);
    if (port == nullptr) {
        return -1;
    }
    FlowIPv4NetworkEntry e{};
    const uint8_t address[4] = {10, 0, 0, lastOctet};
    const uint8_t mask[4] = {255, 0, 0, 0};
    const uint8_t gateway[4] = {10, 0, 0, 254};
    std::memcpy(e.address, address, 4);
    std::memcpy(e.mask, mask, 4);
    std::memcpy(e.gateway, gateway, 4);
    e.network[0] = 10;
    const auto vlans = port->ipv4Networks.VlanIds(0);
    port->ipv4Networks.Clear();
    port->ipv4Networks.Append(e, vlans);
    std::memcpy(port->engine.ipAddress, address, 4);
    port->engine.loadMode = -1;
    return index;
}

bool BuildSetup(wickmere::CWickmereIn& object) {
    const int32_t a = PreparePort(object, 2, 1);
    const int32_t b = PreparePort(object, 3, 2);
    if (a < 0 || b < 0) {
        return false;
    }
    for (const auto& [name, tx, rx] : {std::tuple{"F1", a, b}, std::tuple{"F2", b, a}}) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowIp, tx, rx);
        flow->GetFlowRecord()->frameLength = kFrameLength;
        flow->crcLength = kCrcLength;
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        object.m_flows.AddFlow(std::move(flow));
    }
    auto group = std::make_unique<wickmere::CGroupData>("G1");
    group->AddFlow(0, true);
    group->AddFlow(1, true);
    object.m_groups.push_back(std::move(group));
    auto& p = object.m_params;
    p.steppedLoading = 1;
    p.numberOfLoads = 3;
    p.startLoad = 50;
    p.stepLoad = 25;
    p.duration = 2;
    object.m_fastMode = 0;
    return true;
}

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
    const tbx_examples::DemoInstallation installation(kProgram, kModuleName);
    fs::copy_file(argv[2], installation.Lib() / kModuleName);
    fs::copy_file(argv[3], installation.Bin() / host::kDatabaseName);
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
    auto factory = com::Ref<SnapInFactory>::adopt(new SnapInFactory(installation.Lib().string()));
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
            if (app.Connected() && factory->last != nullptr && BuildSetup(*factory->last) &&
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
