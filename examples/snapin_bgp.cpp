// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in installed against an emulator of the flow-test chassis, the route proxy program rtproxy
// beside the host program. The first port takes part in BGP; the "BGP" page's "Advertise " opens
// the session through the flow engine and the proxy, "Remove " closes it. Then the proxy's state
// is asked for and printed with the status text of the last button.
//   snapin-bgp WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE RTPROXY-PROGRAM
#include "support/snapin_host.h"

#include "networks/bgp_page.h"
#include "networks/bgp_session_worker.h"
#include "object/wickmere_in.h"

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
#include <optional>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using wickmere::CBGP;

constexpr const char* kProgram = "snapin-bgp";
constexpr int32_t kRoutesPerPort = 1000;
// How long the proxy may take to listen once started (a loaded machine).
constexpr auto kProxyStartLimit = std::chrono::seconds(10);
constexpr auto kProxyPoll = std::chrono::milliseconds(5);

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

int RunSession(wickmere::CWickmereIn& object, const tbx_examples::QuietFrame& frame,
               uint16_t proxyPort) {
    auto* page = dynamic_cast<CBGP*>(object.Sheet().GetPage(wickmere::kBgpPage));
    if (page == nullptr || object.GetSetup().Ports().entries.empty()) {
        return 1;
    }
    object.GetSetup().Ports().entries[0]->engine.recordFlag = 1; // the Cards page's BGP column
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
        std::fprintf(stderr,
                     "usage: %s WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE "
                     "RTPROXY-PROGRAM\n",
                     kProgram);
        return 2;
    }
    auto emulator = tbx_examples::StartEmulator(kProgram, argv[3], tbx_examples::FileText(argv[3]));
    if (!emulator) {
        return 1;
    }
    // The route proxy beside the host program, where the snap-in and the engine look for it.
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[1], argv[2]);
    fs::create_symlink(fs::absolute(argv[4]), installation.Bin() / routeproxy::kProgramName);
    const uint16_t proxyPort = FreePort();
    ProxyProcess proxy;
    RillwayApi::BgpProxyLaunch& launch = RillwayApi::BgpProxyLaunchSettings();
    launch.programDirectory = installation.Bin().string();
    launch.port = proxyPort;
    launch.start = [&proxy, proxyPort](std::vector<std::string> args) {
        return proxy.Start(std::move(args), proxyPort);
    };

    tbx_examples::QuietFrame frame;
    return tbx_examples::RunOnHost(installation, frame, emulator->Port(), true,
                                   [&frame, proxyPort](tbx_examples::HostSession& host) {
                                       return host.app.Connected()
                                                  ? RunSession(host.object, frame, proxyPort)
                                                  : 1;
                                   });
}
