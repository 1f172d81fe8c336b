// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in installed against an emulator of the flow-test chassis, the route proxy program rtproxy
// beside the host program. The first port takes part in BGP; the "BGP" page's "Advertise " opens
// the session through the flow engine and the proxy, "Remove " closes it. Then the proxy's state
// is asked for and printed with the status text of the last button.
//   snapin-bgp WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE RTPROXY-PROGRAM
#include "chassis_emulator.h"
#include "core/wickmere_in.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "networks/bgp_page.h"
#include "networks/bgp_session_worker.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"
#include "bgp/bgp_proxy.h"
#include "routeproxy/route_proxy_protocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using wickmere::CBGP;

constexpr const char* kModuleName = "Wickmere.so";
constexpr int32_t kRoutesPerPort = 1000;
// How long the proxy may take to listen once started (a loaded machine).
constexpr auto kProxyStartLimit = std::chrono::seconds(10);
constexpr auto kProxyPoll = std::chrono::milliseconds(5);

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

// A frame that shows nothing: its boxes are printed and answered OK, its status text kept.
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
    std::string status;
};

std::unique_ptr<chassis_sim::ChassisEmulator> StartEmulator(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    if (!config) {
        std::fprintf(stderr, "snapin-bgp: %s: %s\n", file.c_str(), error.c_str());
        return nullptr;
    }
    auto emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (!emulator->StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "snapin-bgp: emulator: %s\n", error.c_str());
        return nullptr;
    }
    return emulator;
}

int ConnectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A loopback port that nothing listens on, for the proxy of this run.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

bool ReceiveAll(int fd, uint8_t* into, size_t size) {
    for (size_t got = 0; got < size;) {
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// The proxy's state, asked for once the engine has let go of it.
std::optional<routeproxy::StateReport> QueryProxy(uint16_t port) {
    const int fd = ConnectTo(port);
    if (fd < 0) {
        return std::nullopt;
    }
    const std::vector<uint8_t> request =
        routeproxy::FrameWriter(static_cast<uint16_t>(routeproxy::Request::QueryState)).Finish();
    uint8_t header[routeproxy::kHeaderSize];
    std::optional<routeproxy::StateReport> state;
    if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size()) &&
        ReceiveAll(fd, header, sizeof header)) {
        const routeproxy::FrameHeader parsed = routeproxy::ReadHeader(header);
        std::vector<uint8_t> body(parsed.bodyLength);
        if (parsed.bodyLength <= routeproxy::kMaxBodySize &&
            ReceiveAll(fd, body.data(), body.size())) {
            routeproxy::BodyReader reader(body.data(), body.size());
            if (reader.U32() == static_cast<uint32_t>(routeproxy::Status::Ok)) {
                state = routeproxy::ReadStateReport(reader);
            }
        }
    }
    ::close(fd);
    return state;
}

std::string Dotted(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The proxy program started as the engine asks, its process kept so that the example can end it.
class ProxyProcess {
public:
    ~ProxyProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int Start(std::vector<std::string> args, uint16_t port) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int error = ::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error != 0) {
            pid_ = 0;
            return error;
        }
        const auto limit = std::chrono::steady_clock::now() + kProxyStartLimit;
        while (std::chrono::steady_clock::now() < limit) {
            const int probe = ConnectTo(port);
            if (probe >= 0) {
                ::close(probe);
                break;
            }
            std::this_thread::sleep_for(kProxyPoll);
        }
        return 0;
    }

private:
    pid_t pid_ = 0;
};

int RunSession(wickmere::CWickmereIn& object, const QuietFrame& frame, uint16_t proxyPort) {
    auto* page = dynamic_cast<CBGP*>(object.Sheet().GetPage(wickmere::kBgpPage));
    if (page == nullptr || object.m_portEntries.empty()) {
        return 1;
    }
    object.m_portEntries[0]->engine.recordFlag = 1; // the Cards page's BGP column
    object.Settings().bgp.block.AdditionalRoutes = kRoutesPerPort;
    page->onCreate();
    page->controls().userClick(CBGP::IDC_ADVERTISE);
    page->WaitForWorker();
    std::printf("%s\n", frame.status.c_str());
    page->controls().userClick(CBGP::IDC_REMOVE);
    page->WaitForWorker();
    const std::optional<routeproxy::StateReport> state = QueryProxy(proxyPort);
    if (!state || state->sets[1].routes.empty() || state->sets[0].routes.empty()) {
        std::printf("BGP session: the route proxy reports no session\n");
        return 1;
    }
    const routeproxy::RouteRange& base = state->sets[0].routes.front();
    const routeproxy::RouteRange& more = state->sets[1].routes.front();
    std::printf("BGP session: AS %u, hold time %u, routes %s/%u and %u from %s/%u\n",
                unsigned{state->session.asNumber}, unsigned{state->session.holdTime},
                Dotted(base.network).c_str(), unsigned{base.prefixLength}, more.count,
                Dotted(more.network).c_str(), unsigned{more.prefixLength});
    std::printf("%s\n", frame.status.c_str());
    return frame.status == wickmere::kCloseDone ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: snapin-bgp WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE "
                             "RTPROXY-PROGRAM\n");
        return 2;
    }
    auto emulator = StartEmulator(argv[3]);
    if (!emulator) {
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched; the
    // route proxy beside the host program, where the snap-in and the engine look for it.
    const fs::path dir = fs::temp_directory_path() / ("snapin-bgp-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[1], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[2], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    fs::create_symlink(fs::absolute(argv[4]), dir / "bin" / routeproxy::kProgramName);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);
    const uint16_t proxyPort = FreePort();
    ProxyProcess proxy;
    RillwayApi::BgpProxyLaunch& launch = RillwayApi::BgpProxyLaunchSettings();
    launch.programDirectory = (dir / "bin").string();
    launch.port = proxyPort;
    launch.start = [&proxy, proxyPort](std::vector<std::string> args) {
        return proxy.Start(std::move(args), proxyPort);
    };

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
                status = app.Connected() ? RunSession(*factory->made.back(), frame, proxyPort) : 1;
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
