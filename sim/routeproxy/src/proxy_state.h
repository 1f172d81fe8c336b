// What the route proxy keeps of the engine's requests: the session, the two route sets with their
// flap settings, and each advertisement and withdrawal with its time on the proxy's clock.
#pragma once

#include "routeproxy/route_proxy_protocol.h"

#include <cstdint>
#include <vector>

namespace routeproxy {

// The proxy's time source: the system's steady clock in the program, a manual one in tests.
class ProxyClock {
public:
    virtual ~ProxyClock() = default;
    virtual uint64_t NowMs() = 0;
};

class SteadyProxyClock final : public ProxyClock {
public:
    uint64_t NowMs() override;
};

struct RouteEvent {
    RouteSet set = RouteSet::Base;
    bool advertised = false;
    uint64_t atMs = 0;
    bool operator==(const RouteEvent&) const = default;
};

class ProxyState {
public:
    explicit ProxyState(ProxyClock& clock) : clock_(clock) {}

    // Answers one request: the whole reply frame.
    std::vector<uint8_t> Handle(uint16_t type, const uint8_t* body, size_t size);

    const StateReport& Report() const { return report_; }
    const std::vector<RouteEvent>& Events() const { return events_; }

private:
    Status OpenSession(BodyReader& body);
    Status Advertise(BodyReader& body);
    Status Withdraw(BodyReader& body);
    Status FlapControl(BodyReader& body);
    Status CloseSession();
    void SetAdvertised(RouteSet set, bool advertised);

    ProxyClock& clock_;
    StateReport report_;
    std::vector<RouteEvent> events_;
};

} // namespace routeproxy
