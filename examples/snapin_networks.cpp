// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in installed against an emulator of the flow-test chassis, opens a new profile, and on
// the snap-in's "IPv4 Networks" page runs the Network Wizard with two networks on the first two
// ports; prints the grid's rows of those two ports afterwards. Then the "IPv6" page's IPv6 Network
// Wizard does the same with its defaults, and the IPv6 rows print in the compact format.
//   snapin-networks WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_setup_page.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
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
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using wickmere::CNetworkGrid;

constexpr const char* kModuleName = "Wickmere.so";
constexpr int32_t kNetworksPerPort = 2;

// The snap-in objects the host makes, kept so the example can reach the profile's page.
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

// A frame that shows nothing: its boxes are answered OK.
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

std::unique_ptr<chassis_sim::ChassisEmulator> StartEmulator(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    if (!config) {
        std::fprintf(stderr, "snapin-networks: %s: %s\n", file.c_str(), error.c_str());
        return nullptr;
    }
    auto emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (!emulator->StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "snapin-networks: emulator: %s\n", error.c_str());
        return nullptr;
    }
    return emulator;
}

void PrintPortRows(CNetworkGrid& grid, int32_t portRow) {
    grid.Expand(portRow);
    const int32_t port = grid.GetRowData(portRow)->port;
    for (int32_t r = portRow; r <= grid.DataRows() && grid.GetRowData(r)->port == port; ++r) {
        std::printf("%-10s %s %s %s %s\n", grid.value(portRow, CNetworkGrid::kColPort).c_str(),
                    grid.value(r, CNetworkGrid::kColNetwork).c_str(),
                    grid.value(r, CNetworkGrid::kColGateway).c_str(),
                    grid.value(r, CNetworkGrid::kColMask).c_str(),
                    grid.value(r, CNetworkGrid::kColWizardIp).c_str());
    }
}

int RunWizard(wickmere::CWickmereIn& object) {
    auto* page =
        dynamic_cast<wickmere::CNetworkSetup*>(object.Sheet().GetPage(wickmere::kIpv4Page));
    if (page == nullptr) {
        return 1;
    }
    object.m_portActive.assign(object.m_portEntries.size(), 1);
    CNetworkGrid& grid = page->Grid();
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().userType(wickmere::CNetworkWizard::IDC_NETWORK_COUNT,
                              std::to_string(kNetworksPerPort));
        d.pressOk();
    });
    grid.SetDialogRunner(&runner);
    grid.LoadPortInfo();
    if (grid.DataRows() < 2) {
        return 1;
    }
    const int32_t first = grid.GetRowData(1)->port;
    const int32_t second = grid.GetRowData(2)->port;
    grid.selectRows(1, 2);
    grid.NetworkWizardCommand();
    PrintPortRows(grid, grid.PortRow(first));
    PrintPortRows(grid, grid.PortRow(second));
    const size_t networks = size_t(kNetworksPerPort) + 1;
    return object.m_portEntries[size_t(first)]->ipv4Networks.size() == networks &&
                   object.m_portEntries[size_t(second)]->ipv4Networks.size() == networks
               ? 0
               : 1;
}

void PrintIpv6PortRows(wickmere::IPv6Grid& grid, int32_t portRow) {
    using wickmere::IPv6Grid;
    grid.ExpandPort(portRow);
    for (int32_t r = portRow;
         r <= grid.DataRows() && (r == portRow || grid.value(r, IPv6Grid::kColPort).empty()); ++r) {
        std::printf("%-10s %s/%s %s %s\n", grid.value(portRow, IPv6Grid::kColPort).c_str(),
                    grid.value(r, IPv6Grid::kColInterface).c_str(),
                    grid.value(r, IPv6Grid::kColPrefix).c_str(),
                    grid.value(r, IPv6Grid::kColWizard).c_str(),
                    grid.value(r, IPv6Grid::kColRouter).c_str());
    }
}

// The IPv6 Network Wizard with its defaults and two networks a port on the first two port rows.
int RunIpv6Wizard(wickmere::CWickmereIn& object) {
    using wickmere::IPv6Grid;
    auto* page = dynamic_cast<wickmere::Ipv6Setup*>(object.Sheet().GetPage(wickmere::kIpv6Page));
    if (page == nullptr) {
        return 1;
    }
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::CIPv6NetworkWiz::IDC_NETWORK_COUNT,
                             std::to_string(kNetworksPerPort));
        d.pressOk();
    });
    page->onCreate();
    page->controls().setRadioIndex(wickmere::Ipv6Setup::IDC_FULL_HEX,
                                   int32_t(wickmere::IPv6DisplayFormat::Compact));
    page->OnAddressFormat();
    IPv6Grid& grid = page->Grid();
    grid.SetDialogRunner(&runner);
    if (grid.DataRows() < 2) {
        return 1;
    }
    int32_t first = 0;
    int32_t second = 0;
    int32_t network = 0;
    grid.GetRowNetwork(1, first, network);
    grid.GetRowNetwork(2, second, network);
    grid.select({1, IPv6Grid::kColPort, 2, IPv6Grid::kColPort});
    grid.RunCommand(IPv6Grid::kCmdNetworkWizard);
    PrintIpv6PortRows(grid, 1);
    PrintIpv6PortRows(grid, 2 + kNetworksPerPort);
    const size_t networks = size_t(kNetworksPerPort) + 1;
    return object.m_portEntries[size_t(first)]->ipv6Networks.size() == networks &&
                   object.m_portEntries[size_t(second)]->ipv6Networks.size() == networks
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: snapin-networks WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE\n");
        return 2;
    }
    auto emulator = StartEmulator(argv[3]);
    if (!emulator) {
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir =
        fs::temp_directory_path() / ("snapin-networks-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[1], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[2], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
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
                status = app.Connected() ? RunWizard(*factory->made.back()) : 1;
                if (status == 0) {
                    status = RunIpv6Wizard(*factory->made.back());
                }
                app.SetActiveDocumentKit([] { return nullptr; });
                app.DisconnectChassis();
            }
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    com::revokeClassObject(cookie);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::printf("message: %s\n", box.text.c_str());
    }
    tbxui::installPrompts(nullptr);
    unsetenv("TBX_HOST_PROGRAM");
    fs::remove_all(dir);
    return status;
}
