// The BGP route emulation: the route proxy program, started from the host program's directory,
// holds the BGP session; the engine opens it, advertises the base route and the additional
// routes, and withdraws and re-advertises them as the route-flap timers of a transmission say.
#pragma once

#include "flowengine/flow_records.h"
#include "routeproxy/route_proxy_protocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RillwayApi {

inline constexpr char kRouteFileName[] = "routes.txt";
inline constexpr char kRouteProxyLogName[] = "rtproxy.log";

// Where the proxy program is found and how it is started; tests replace them.
struct BgpProxyLaunch {
    // Empty: the host program's directory.
    std::string programDirectory;
    uint16_t port = routeproxy::kProxyPort;
    // Starts the program from its argument vector: 0, or the errno value that kept it from
    // starting.
    std::function<int(std::vector<std::string>)> start;
};
BgpProxyLaunch& BgpProxyLaunchSettings();

// The route proxy program and its BGP session; one object per process.
class CBgpProxy {
public:
    CBgpProxy() = default;
    ~CBgpProxy();
    CBgpProxy(const CBgpProxy&) = delete;
    CBgpProxy& operator=(const CBgpProxy&) = delete;

    // Takes the set-up record's BGP block, and the results directory that the proxy program's
    // log goes into (empty: beside the program).
    void Configure(const BgpSetupRecord* block, std::string_view logDirectory = {});
    // Starts the proxy program, connects, opens the session and advertises the routes; a failed
    // connection or exchange raises -506 "Cannot connect with proxy server".
    void Start();
    // Closes the BGP session and the connection.
    void Stop();
    // Raises -501 for a base network, additional route count or flap field out of range.
    void ValidateRoutes();
    // Re-arms both route-flap timers at the start of a transmission; withdrawn routes are
    // advertised again.
    void ResetFlapTimers();
    // Keeps whether each route set is withdrawn, for the report.
    void SaveFlapState();
    // Withdraws or re-advertises the route sets whose flap times have come, `elapsedMs` after
    // the start of the transmission.
    void CheckFlapTimers(uint32_t elapsedMs);

    bool Connected() const { return socket_ >= 0; }
    // The state kept by SaveFlapState: per route set (base, additional), withdrawn or not.
    const std::array<bool, routeproxy::kRouteSetCount>& SavedFlapState() const {
        return savedWithdrawn_;
    }

private:
    struct FlapTimer {
        routeproxy::FlapSettings settings;
        bool withdrawn = false;
        bool finished = true;
        uint64_t nextMs = 0;
    };

    std::string ProgramDirectory() const;
    // True when the program was started.
    bool LaunchProgram();
    // Connects to the proxy, pausing 100 ms between attempts.
    bool ConnectWithRetries(int attempts);
    // The base network alone, or the routes of the route file (nothing after raising -501).
    std::optional<std::vector<routeproxy::RouteRange>> BaseRoutes() const;
    routeproxy::FlapSettings FlapOf(routeproxy::RouteSet set) const;
    // Sends a request and waits for its reply; false (the connection dropped, -506 raised)
    // unless the proxy answers Ok.
    bool Exchange(const std::vector<uint8_t>& frame);
    bool Advertise(routeproxy::RouteSet set, const std::vector<routeproxy::RouteRange>& ranges);
    bool Withdraw(routeproxy::RouteSet set);
    void Disconnect();
    // Drops the connection and raises -506 "Cannot connect with proxy server".
    void FailConnection();

    BgpSetupRecord block_{};
    std::string logDirectory_;
    int socket_ = -1;
    std::array<bool, routeproxy::kRouteSetCount> advertisedSets_{};
    std::array<FlapTimer, routeproxy::kRouteSetCount> timers_{};
    std::array<bool, routeproxy::kRouteSetCount> savedWithdrawn_{};
};

// The process's BGP proxy, created on the first call.
CBgpProxy* CreateBgpProxy();

// The BGP session registry's entry binding (the BGP session exports); no effect.
class CBgpManager {
public:
    static void BindEntries();
};

} // namespace RillwayApi
