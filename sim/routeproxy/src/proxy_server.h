// The route proxy's listener: 127.0.0.1 only, one client at a time. A client that connects while
// another is served gets the busy frame and is disconnected.
#pragma once

#include "proxy_state.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace routeproxy {

class ProxyServer {
public:
    // `log` (may be null) gets one line per request.
    ProxyServer(ProxyClock& clock, std::ostream* log);
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // Listens on the loopback address; port 0 lets the system choose. False when it cannot.
    bool Listen(uint16_t port);
    uint16_t Port() const { return port_; }
    // Serves until Stop is called.
    void Serve();
    // Serves on a thread of its own.
    void StartThread();
    void Stop();

    StateReport Report() const;
    std::vector<RouteEvent> Events() const;
    uint32_t RefusedClients() const { return refused_.load(); }

private:
    void Accept();
    // False when the client is to be dropped.
    bool ReadFromClient();
    void DropClient();

    mutable std::mutex mutex_;
    ProxyState state_;
    std::ostream* log_;
    int listener_ = -1;
    int client_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::vector<uint8_t> pending_;
    std::atomic<uint32_t> refused_{0};
    std::thread thread_;
};

} // namespace routeproxy
