#include "bgp/bgp_proxy.h"

#include "bgp/route_file.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "process/run_program.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace RillwayApi {

using routeproxy::FlapMode;
using routeproxy::FlapSettings;
using routeproxy::FrameWriter;
using routeproxy::Request;
using routeproxy::RouteRange;
using routeproxy::RouteSet;

namespace {

constexpr char kCannotConnect[] = "Cannot connect with proxy server";
// The proxy program needs a moment to listen after it starts.
constexpr int kConnectAttempts = 50;
constexpr uint32_t kConnectPauseMs = 100;
constexpr uint32_t kMsPerSecond = 1000;
// A proxy that stops answering must not hold the engine for ever.
constexpr time_t kReplyTimeoutSeconds = 10;
constexpr int32_t kMaxPrefixLength = 32;

uint32_t AddressOf(const uint8_t (&bytes)[4]) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(int fd, uint8_t* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

int ConnectLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    const timeval timeout{kReplyTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

std::string HostProgramDirectory() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

// The distance between two consecutive networks of the prefix length.
uint64_t NetworkStep(uint8_t prefixLength) {
    return prefixLength <= kMaxPrefixLength ? uint64_t{1} << (kMaxPrefixLength - prefixLength) : 1;
}

bool FlapModeInRange(int32_t mode) {
    return mode >= static_cast<int32_t>(FlapMode::None) &&
           mode <= static_cast<int32_t>(FlapMode::Repeated);
}

void RaiseRouteError(const char* text) {
    RaiseFlowError(text, kSeverityError, kErrorOutOfRange, true);
}

} // namespace

BgpProxyLaunch& BgpProxyLaunchSettings() {
    static BgpProxyLaunch launch{{}, routeproxy::kProxyPort, &tbx::process::StartProgram};
    return launch;
}

CBgpProxy::~CBgpProxy() { Disconnect(); }

void CBgpProxy::Configure(const BgpSetupRecord* block, std::string_view logDirectory) {
    block_ = *block;
    logDirectory_ = logDirectory;
}

std::string CBgpProxy::ProgramDirectory() const {
    const std::string& directory = BgpProxyLaunchSettings().programDirectory;
    return directory.empty() ? HostProgramDirectory() : directory;
}

void CBgpProxy::Start() {
    const std::optional<std::vector<RouteRange>> base = BaseRoutes();
    if (!base) {
        return;
    }
    if (!Connected()) {
        // A proxy left running earlier answers even when no new one starts; only a started one
        // is waited for.
        const bool started = LaunchProgram();
        if (!ConnectWithRetries(started ? kConnectAttempts : 1)) {
            FailConnection();
            return;
        }
    }
    routeproxy::SessionParameters session;
    session.ownAddress = AddressOf(block_.ownAddress);
    session.routerAddress = AddressOf(block_.routerAddress);
    session.asNumber = block_.ASId;
    session.routerPort = block_.RouterTcpPort;
    session.holdTime = block_.HoldTime;
    FrameWriter open(static_cast<uint16_t>(Request::OpenSession));
    routeproxy::WriteSession(open, session);
    if (!Exchange(open.Finish())) {
        return;
    }
    // A new session: nothing advertised, nothing withdrawn by flapping.
    advertisedSets_ = {};
    timers_ = {};
    for (size_t i = 0; i < routeproxy::kRouteSetCount; ++i) {
        const auto set = static_cast<RouteSet>(i);
        FrameWriter flap(static_cast<uint16_t>(Request::FlapControl));
        flap.U8(static_cast<uint8_t>(set)).U8(0).U16(0);
        routeproxy::WriteFlap(flap, FlapOf(set));
        if (!Exchange(flap.Finish())) {
            return;
        }
    }
    if (base->empty() || !Advertise(RouteSet::Base, *base)) {
        return;
    }
    // The additional routes are the networks that follow the base network.
    if (!FlowOptions().UseRouteFile && block_.AdditionalRoutes > 0) {
        const auto next =
            static_cast<uint32_t>(base->front().network + NetworkStep(block_.prefixLength));
        Advertise(RouteSet::Additional,
                  {RouteRange{next, block_.prefixLength,
                              static_cast<uint32_t>(block_.AdditionalRoutes)}});
    }
}

bool CBgpProxy::LaunchProgram() {
    const BgpProxyLaunch& launch = BgpProxyLaunchSettings();
    const std::string directory = ProgramDirectory();
    // The log lies with the engine's other logs, where the user may write.
    const std::string& logDirectory = logDirectory_.empty() ? directory : logDirectory_;
    return 0 == launch.start({JoinEnginePath(directory, routeproxy::kProgramName),
                              std::to_string(launch.port),
                              JoinEnginePath(logDirectory, kRouteProxyLogName)});
}

bool CBgpProxy::ConnectWithRetries(int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt != 0) {
            SleepMs(kConnectPauseMs);
        }
        socket_ = ConnectLoopback(BgpProxyLaunchSettings().port);
        if (socket_ >= 0) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<RouteRange>> CBgpProxy::BaseRoutes() const {
    if (FlowOptions().UseRouteFile) {
        return ReadRouteFile(JoinEnginePath(ProgramDirectory(), kRouteFileName));
    }
    return std::vector<RouteRange>{{AddressOf(block_.baseNetwork), block_.prefixLength, 1}};
}

FlapSettings CBgpProxy::FlapOf(RouteSet set) const {
    const bool base = set == RouteSet::Base;
    FlapSettings flap;
    flap.mode = static_cast<FlapMode>(base ? block_.routeFlapMode : block_.additionalFlapMode);
    if (!FlapModeInRange(static_cast<int32_t>(flap.mode))) {
        flap.mode = FlapMode::None;
    }
    flap.flapDelaySeconds =
        static_cast<uint32_t>(base ? block_.routeFlapDelay : block_.additionalFlapDelay);
    flap.unflapDelaySeconds =
        static_cast<uint32_t>(base ? block_.routeUnflapDelay : block_.additionalUnflapDelay);
    return flap;
}

void CBgpProxy::Stop() {
    PostStatusText("Closing BGP session");
    if (!Connected()) {
        return;
    }
    // A lost connection has ended the session all the same.
    FrameWriter close(static_cast<uint16_t>(Request::CloseSession));
    SendAll(socket_, close.Finish());
    uint8_t header[routeproxy::kHeaderSize];
    ReceiveAll(socket_, header, sizeof header);
    advertisedSets_ = {};
    timers_ = {};
    Disconnect();
}

void CBgpProxy::ValidateRoutes() {
    if (FlowOptions().UseRouteFile) {
        ReadRouteFile(JoinEnginePath(ProgramDirectory(), kRouteFileName));
    } else if (block_.prefixLength == 0 || block_.prefixLength > kMaxPrefixLength) {
        RaiseRouteError("Invalid prefix length of the BGP base network");
    } else if (block_.AdditionalRoutes < 0 ||
               AddressOf(block_.baseNetwork) / NetworkStep(block_.prefixLength) +
                       static_cast<uint64_t>(block_.AdditionalRoutes) >=
                   (uint64_t{1} << block_.prefixLength)) {
        RaiseRouteError("Too many additional BGP routes for the base network");
    }
    const int32_t modes[] = {block_.routeFlapMode, block_.additionalFlapMode};
    const int32_t delays[] = {block_.routeFlapDelay, block_.routeUnflapDelay,
                              block_.additionalFlapDelay, block_.additionalUnflapDelay};
    for (const int32_t mode : modes) {
        if (!FlapModeInRange(mode)) {
            RaiseRouteError("Invalid BGP route flapping mode");
            return;
        }
    }
    for (const int32_t delay : delays) {
        if (delay < 0) {
            RaiseRouteError("Invalid BGP route flapping delay");
            return;
        }
    }
}

void CBgpProxy::ResetFlapTimers() {
    for (size_t i = 0; i < routeproxy::kRouteSetCount; ++i) {
        const auto set = static_cast<RouteSet>(i);
        FlapTimer& timer = timers_[i];
        if (timer.withdrawn && Connected()) {
            if (!Advertise(set, {})) {
                return;
            }
        }
        timer.settings = FlapOf(set);
        timer.withdrawn = false;
        timer.finished = !advertisedSets_[i] || timer.settings.mode == FlapMode::None;
        timer.nextMs = uint64_t{timer.settings.flapDelaySeconds} * kMsPerSecond;
    }
}

void CBgpProxy::SaveFlapState() {
    for (size_t i = 0; i < routeproxy::kRouteSetCount; ++i) {
        savedWithdrawn_[i] = timers_[i].withdrawn;
    }
}

void CBgpProxy::CheckFlapTimers(uint32_t elapsedMs) {
    for (size_t i = 0; i < routeproxy::kRouteSetCount; ++i) {
        const auto set = static_cast<RouteSet>(i);
        FlapTimer& timer = timers_[i];
        while (!timer.finished && Connected() && elapsedMs >= timer.nextMs) {
            uint32_t delaySeconds = 0;
            if (!timer.withdrawn) {
                if (!Withdraw(set)) {
                    return;
                }
                delaySeconds = timer.settings.unflapDelaySeconds;
            } else {
                if (!Advertise(set, {})) {
                    return;
                }
                timer.finished = timer.settings.mode == FlapMode::Once;
                delaySeconds = timer.settings.flapDelaySeconds;
            }
            timer.withdrawn = !timer.withdrawn;
            timer.nextMs += uint64_t{delaySeconds} * kMsPerSecond;
            // Without a delay one change per check, never a loop without end.
            if (delaySeconds == 0) {
                break;
            }
        }
    }
}

bool CBgpProxy::Exchange(const std::vector<uint8_t>& frame) {
    uint8_t header[routeproxy::kHeaderSize];
    uint8_t status[4];
    if (!Connected() || !SendAll(socket_, frame) || !ReceiveAll(socket_, header, sizeof header)) {
        FailConnection();
        return false;
    }
    const routeproxy::FrameHeader reply = routeproxy::ReadHeader(header);
    const uint16_t expected = routeproxy::ReadHeader(frame.data()).type | routeproxy::kReplyFlag;
    if (reply.type != expected || reply.bodyLength < sizeof status ||
        reply.bodyLength > routeproxy::kMaxBodySize || !ReceiveAll(socket_, status, 4)) {
        FailConnection();
        return false;
    }
    std::vector<uint8_t> rest(reply.bodyLength - sizeof status);
    if (!ReceiveAll(socket_, rest.data(), rest.size()) ||
        routeproxy::BodyReader(status, sizeof status).U32() !=
            static_cast<uint32_t>(routeproxy::Status::Ok)) {
        FailConnection();
        return false;
    }
    return true;
}

bool CBgpProxy::Advertise(RouteSet set, const std::vector<RouteRange>& ranges) {
    FrameWriter frame(static_cast<uint16_t>(Request::Advertise));
    frame.U8(static_cast<uint8_t>(set)).U8(0).U16(static_cast<uint16_t>(ranges.size()));
    for (const RouteRange& range : ranges) {
        routeproxy::WriteRange(frame, range);
    }
    if (!Exchange(frame.Finish())) {
        return false;
    }
    advertisedSets_[static_cast<size_t>(set)] = true;
    return true;
}

bool CBgpProxy::Withdraw(RouteSet set) {
    return Exchange(FrameWriter(static_cast<uint16_t>(Request::Withdraw))
                        .U8(static_cast<uint8_t>(set))
                        .Finish());
}

void CBgpProxy::Disconnect() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

void CBgpProxy::FailConnection() {
    Disconnect();
    RaiseFlowError(kCannotConnect, kSeverityError, kErrorProtocol, true);
}

CBgpProxy* CreateBgpProxy() {
    static CBgpProxy proxy;
    return &proxy;
}

void CBgpManager::BindEntries() {}

} // namespace RillwayApi
