#include "proxy_state.h"

#include <chrono>

namespace routeproxy {

namespace {

// A route set byte names one of the two sets, else nothing.
bool ReadSet(BodyReader& body, RouteSet& set) {
    const uint8_t value = body.U8();
    if (body.Failed() || value >= kRouteSetCount) {
        return false;
    }
    set = static_cast<RouteSet>(value);
    return true;
}

bool KnownFlapMode(FlapMode mode) {
    return mode == FlapMode::None || mode == FlapMode::Once || mode == FlapMode::Repeated;
}

} // namespace

uint64_t SteadyProxyClock::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::vector<uint8_t> ProxyState::Handle(uint16_t type, const uint8_t* body, size_t size) {
    BodyReader reader(body, size);
    Status status = Status::UnknownRequest;
    switch (static_cast<Request>(type)) {
    case Request::OpenSession:
        status = OpenSession(reader);
        break;
    case Request::Advertise:
        status = Advertise(reader);
        break;
    case Request::Withdraw:
        status = Withdraw(reader);
        break;
    case Request::FlapControl:
        status = FlapControl(reader);
        break;
    case Request::CloseSession:
        status = CloseSession();
        break;
    case Request::QueryState:
        status = Status::Ok;
        break;
    }
    FrameWriter reply(static_cast<uint16_t>(type | kReplyFlag));
    reply.U32(static_cast<uint32_t>(status));
    if (static_cast<Request>(type) == Request::QueryState) {
        WriteStateReport(reply, report_);
    }
    return reply.Finish();
}

Status ProxyState::OpenSession(BodyReader& body) {
    const SessionParameters session = ReadSession(body);
    if (body.Failed()) {
        return Status::Malformed;
    }
    // A new session starts without routes.
    report_ = StateReport{};
    report_.sessionOpen = true;
    report_.session = session;
    return Status::Ok;
}

Status ProxyState::Advertise(BodyReader& body) {
    RouteSet set{};
    if (!ReadSet(body, set)) {
        return Status::Malformed;
    }
    body.U8();
    const uint16_t count = body.U16();
    if (body.Failed() || count > body.Remaining() / kRouteRangeSize) {
        return Status::Malformed;
    }
    if (count > kMaxRangesPerSet) {
        return Status::TooManyRoutes;
    }
    if (!report_.sessionOpen) {
        return Status::NoSession;
    }
    RouteSetReport& state = report_.sets[static_cast<size_t>(set)];
    if (count != 0) {
        state.routes.clear();
        for (uint16_t i = 0; i < count; ++i) {
            state.routes.push_back(ReadRange(body));
        }
    }
    SetAdvertised(set, true);
    return Status::Ok;
}

Status ProxyState::Withdraw(BodyReader& body) {
    RouteSet set{};
    if (!ReadSet(body, set)) {
        return Status::Malformed;
    }
    if (!report_.sessionOpen) {
        return Status::NoSession;
    }
    SetAdvertised(set, false);
    return Status::Ok;
}

Status ProxyState::FlapControl(BodyReader& body) {
    RouteSet set{};
    if (!ReadSet(body, set)) {
        return Status::Malformed;
    }
    body.U8();
    body.U16();
    const FlapSettings flap = ReadFlap(body);
    if (body.Failed() || !KnownFlapMode(flap.mode)) {
        return Status::Malformed;
    }
    if (!report_.sessionOpen) {
        return Status::NoSession;
    }
    report_.sets[static_cast<size_t>(set)].flap = flap;
    return Status::Ok;
}

// Closing the session withdraws whatever is still advertised.
Status ProxyState::CloseSession() {
    if (!report_.sessionOpen) {
        return Status::NoSession;
    }
    for (size_t i = 0; i < kRouteSetCount; ++i) {
        if (report_.sets[i].advertised) {
            SetAdvertised(static_cast<RouteSet>(i), false);
        }
    }
    report_.sessionOpen = false;
    return Status::Ok;
}

void ProxyState::SetAdvertised(RouteSet set, bool advertised) {
    report_.sets[static_cast<size_t>(set)].advertised = advertised;
    events_.push_back(RouteEvent{set, advertised, clock_.NowMs()});
}

} // namespace routeproxy
