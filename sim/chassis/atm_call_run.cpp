#include "atm_call_run.h"

#include <algorithm>
#include <deque>
#include <queue>
#include <tuple>

namespace chassis_sim {
namespace {

constexpr int64_t kNsPerUs = 1000;

// The next call of a connection, in time order (ties: the lower connection first).
struct Placement {
    int64_t at;
    uint32_t index;
    bool operator>(const Placement& other) const {
        return std::tie(at, index) > std::tie(other.at, other.index);
    }
};

// When the caller releases a connected call: after the call's length from its SETUP or from
// its CONNECT; the other length types keep the call up.
int64_t ReleaseAt(const AtmCallPattern& pattern, const AtmCallRunSettings& settings, int64_t placed,
                  int64_t connected) {
    const int64_t length = int64_t{pattern.length_us} * kNsPerUs;
    if (!settings.teardown) {
        return kAtmNever;
    }
    switch (pattern.length_type) {
    case kCallLengthConstFromSetup:
        return std::max(connected, placed + length);
    case kCallLengthConst:
    case kCallLengthRandom:
        return connected + length;
    default:
        return kAtmNever;
    }
}

} // namespace

void AtmCallRun::Place(const AtmCallRunSettings& settings,
                       const std::map<uint32_t, AtmCallPattern>& patterns,
                       const std::map<uint32_t, AtmCallAnswer>& answers) {
    start_ = settings.start_ns;
    std::priority_queue<Placement, std::vector<Placement>, std::greater<>> next;
    for (const auto& [index, pattern] : patterns) {
        connections_[index];
        if (pattern.count_limit > 0) {
            next.push({start_ + int64_t{pattern.start_delay_us} * kNsPerUs, index});
        }
    }
    const AtmSwitchIngress& ingress = settings.ingress;
    std::deque<int64_t> held; // service ends of the SETUPs the switch holds, in order
    int64_t last_served = INT64_MIN;
    uint32_t placed = 0;
    while (!next.empty() && placed < kMostCalls) {
        const Placement placement = next.top();
        next.pop();
        Connection& connection = connections_[placement.index];
        const AtmCallPattern& pattern = patterns.at(placement.index);
        const AtmCallAnswer& answer = answers.at(placement.index);
        if (connection.stopped_at <= placement.at) {
            continue;
        }
        Call call;
        call.placed = placement.at;
        while (!held.empty() && held.front() <= placement.at) {
            held.pop_front();
        }
        if (answer.unanswered) {
            call.resolved = placement.at + settings.unanswered_ns;
            call.cause = kCauseTimerRecovery;
            call.location = kLocationUser;
        } else if (ingress.queue != 0 && held.size() >= ingress.queue) {
            call.resolved = placement.at;
            call.cause = kCauseResourceUnavailable;
            call.location = kLocationPrivateLocal;
        } else {
            last_served = std::max(placement.at, last_served) + ingress.service_ns;
            held.push_back(last_served);
            call.resolved = last_served + ingress.latency_ns;
            call.connected = answer.connects;
            call.cause = answer.connects ? 0 : answer.cause;
            call.location = answer.connects ? 0 : answer.location;
        }
        if (call.connected) {
            call.released = ReleaseAt(pattern, settings, call.placed, call.resolved);
        } else if (pattern.stop_on_error) {
            connection.stopped_at = std::min(connection.stopped_at, call.resolved);
        }
        connection.calls.push_back(call);
        ++placed;
        if (connection.calls.size() < pattern.count_limit) {
            const int64_t period =
                (int64_t{pattern.length_us} + int64_t{pattern.gap_us}) * kNsPerUs;
            next.push({placement.at + period, placement.index});
        }
    }
    for (auto& [index, connection] : connections_) {
        connection.Finish();
    }
}

void AtmCallRun::Connection::Finish() {
    std::vector<const Call*> order;
    order.reserve(calls.size());
    finish = 0;
    first_failure = kAtmNever;
    for (const Call& call : calls) {
        order.push_back(&call);
        finish = std::max(finish, call.resolved);
        if (!call.connected && call.resolved < first_failure) {
            first_failure = call.resolved;
            cause = call.cause;
            location = call.location;
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Call* a, const Call* b) { return a->resolved < b->resolved; });
    resolutions.clear();
    resolutions.reserve(order.size());
    Resolution total;
    for (const Call* call : order) {
        total.at = call->resolved;
        if (call->connected) {
            const int64_t setup = call->resolved - call->placed;
            total.min_setup = total.established == 0 ? setup : std::min(total.min_setup, setup);
            total.max_setup = std::max(total.max_setup, setup);
            total.setup_sum += setup;
            total.last_connect = call->resolved;
            ++total.established;
        } else {
            ++total.failed;
        }
        resolutions.push_back(total);
    }
}

void AtmCallRun::End(int64_t at) {
    for (auto& [index, connection] : connections_) {
        auto& calls = connection.calls;
        calls.erase(std::find_if(calls.begin(), calls.end(),
                                 [at](const Call& call) { return call.placed >= at; }),
                    calls.end());
        connection.Finish();
    }
}

const AtmCallRun::Resolution* AtmCallRun::ResolvedBy(const Connection& connection,
                                                     int64_t now) const {
    const auto after =
        std::upper_bound(connection.resolutions.begin(), connection.resolutions.end(), now,
                         [](int64_t at, const Resolution& r) { return at < r.at; });
    return after == connection.resolutions.begin() ? nullptr : &*(after - 1);
}

uint32_t AtmCallRun::PlacedBy(const Connection& connection, int64_t now) const {
    const auto after =
        std::upper_bound(connection.calls.begin(), connection.calls.end(), now,
                         [](int64_t at, const Call& call) { return at < call.placed; });
    return static_cast<uint32_t>(after - connection.calls.begin());
}

AtmCallSummary AtmCallRun::Summary(uint32_t first, uint32_t count, int64_t now) const {
    AtmCallSummary summary;
    const uint64_t last = uint64_t{first} + count;
    for (auto it = connections_.lower_bound(first); it != connections_.end() && it->first < last;
         ++it) {
        const Connection& connection = it->second;
        summary.attempted += PlacedBy(connection, now);
        if (const Resolution* done = ResolvedBy(connection, now)) {
            if (done->established != 0) {
                summary.min_setup = summary.established == 0
                                        ? done->min_setup
                                        : std::min(summary.min_setup, done->min_setup);
                summary.max_setup = std::max(summary.max_setup, done->max_setup);
                summary.setup_sum += done->setup_sum;
                summary.to_last_connect =
                    std::max(summary.to_last_connect, done->last_connect - start_);
            }
            summary.established += done->established;
            summary.failed += done->failed;
        }
        if (connection.first_failure <= now) {
            summary.first_failed = std::min(summary.first_failed, it->first);
        }
        if (!connection.calls.empty() && connection.finish > now) {
            summary.first_outstanding = std::min(summary.first_outstanding, it->first);
        }
    }
    summary.in_progress = summary.attempted - summary.established - summary.failed;
    return summary;
}

bool AtmCallRun::Info(uint32_t index, int64_t now, AtmConnectionInfo& info) const {
    const auto it = connections_.find(index);
    if (it == connections_.end()) {
        return false;
    }
    const Connection& connection = it->second;
    info = {};
    info.attempted = PlacedBy(connection, now);
    if (const Resolution* done = ResolvedBy(connection, now)) {
        info.established = done->established;
        info.failed = done->failed;
    }
    if (connection.first_failure <= now) {
        info.cause = connection.cause;
        info.location = connection.location;
    }
    if (connection.stopped_at <= now) {
        info.state = kConnStoppedOnError;
    } else if (connection.calls.empty() || connection.finish <= now) {
        info.state = kConnStopped;
    } else if (info.attempted == 0) {
        info.state = kConnInitialDelay;
    } else if (connection.calls[info.attempted - 1].resolved > now) {
        info.state = kConnCallProceeding;
    } else {
        info.state = kConnInterCallDelay;
    }
    return true;
}

uint32_t AtmCallRun::Held(int64_t now) const {
    uint32_t held = 0;
    for (const auto& [index, connection] : connections_) {
        for (const Call& call : connection.calls) {
            const bool gone = (!call.connected && call.resolved <= now) || call.released <= now;
            held += call.placed <= now && !gone ? 1 : 0;
        }
    }
    return held;
}

} // namespace chassis_sim
