// Runs the host program's application object (with an in-memory user interface) with the
// flow-test snap-in installed, against a multi-user chassis emulator started here; prints the
// rows of the snap-in's Cards page, ticks the free card's Multiuser cell and prints its rows
// again.
//   host-cards WICKMERE-MODULE CHASSIS-FILE RESULT-TEMPLATE
#include "cards/card_page.h"
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/hostobject/benchkit.h"

#include "api/qvtbxw32.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using namespace wickmere::cards;

constexpr const char* kModuleName = "Wickmere.so";

// Makes the snap-in objects the host asks for in this process, so the example can look at the
// profile's Cards page.
class KeepingFactory final : public com::Object<com::IClassFactory> {
public:
    explicit KeepingFactory(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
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

class ExampleFrame final : public host::IHostFrame {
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

void PrintRow(const wickmere::CPortGrid& grid, int32_t r) {
    std::printf("row %d  %-10s %-12s %-6s %-5s %s %s\n", r, grid.value(r, kColPort).c_str(),
                grid.value(r, kColModel).c_str(), grid.value(r, kColSpeed).c_str(),
                grid.value(r, kColDuplex).c_str(),
                grid.style(r, kColMultiuser).label.value_or("").c_str(),
                grid.value(r, kColMultiuser).c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: host-cards WICKMERE-MODULE CHASSIS-FILE RESULT-TEMPLATE\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    if (!config) {
        std::fprintf(stderr, "host-cards: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    chassis_sim::ChassisEmulator emulator(*config);
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "host-cards: emulator: %s\n", error.c_str());
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir = fs::temp_directory_path() / ("host-cards-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[1], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[3], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);
    auto factory = com::Ref<KeepingFactory>::adopt(new KeepingFactory((dir / "lib").string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock clock;
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        ExampleFrame frame;
        host::DocumentServices services;
        services.connect = [] { return true; };
        services.startThread = [](const std::function<void()>&) { return std::thread(); };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        if (app.InitInstance() && doc.OnNewDocument() && !factory->made.empty()) {
            app.SetActiveDocumentKit([&doc] { return doc.HostObject(); });
            host::ConnectServices connect;
            connect.boxes = &boxes;
            connect.timers = &clock;
            app.SetConnectServices(connect);
            app.Connections() = {{"127.0.0.1", std::to_string(emulator.Port()), "Lab", 0, 1, 0}};
            app.ConnectChassis();
            wickmere::CWickmereIn& object = *factory->made.back();
            auto& page =
                dynamic_cast<wickmere::CCard&>(*object.Sheet().GetPage(wickmere::kCardsPage));
            page.onCreate();
            wickmere::CPortGrid& grid = page.Grid();
            int32_t free = 0;
            for (int32_t r = 1; r <= grid.PortCount(); ++r) {
                PrintRow(grid, r);
                if (free == 0 && grid.value(r, kColMultiuser) == "0" &&
                    grid.IsCellEnabled(r, kColMultiuser)) {
                    free = r;
                }
            }
            if (free != 0) {
                grid.clickCell(free, kColMultiuser);
                const ibenchkit::VANTAPORT* card = object.m_ports[size_t(free - 1)];
                std::printf("ticked the card in hub %d slot %d:\n", card->nHub, card->nSlot);
                for (int32_t r = 1; r <= grid.PortCount(); ++r) {
                    const ibenchkit::VANTAPORT* p = object.m_ports[size_t(r - 1)];
                    if (p->nHub == card->nHub && p->nSlot == card->nSlot) {
                        PrintRow(grid, r);
                    }
                }
                status = grid.value(free, kColMultiuser) == "1" ? 0 : 1;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
            app.DisconnectChassis();
        }
        app.ExitInstance();
    }
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::printf("message: %s\n", box.text.c_str());
    }
    tbxui::installPrompts(nullptr);
    QVUnLinkAll();
    com::revokeClassObject(cookie);
    factory = {};
    fs::remove_all(dir);
    return status;
}
