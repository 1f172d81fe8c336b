// The latency registers of the emulated ports: the first frame matching a port's armed pattern
// that left it or arrived at it, timed on the emulator's clock.
#include "traffic.h"

#include <algorithm>
#include <cstdlib>

namespace chassis_sim {
namespace {

constexpr int64_t kTickNs = 100;

} // namespace

// The first of a run's `sent` frames that leaves at or after the instant (sent when none):
// departures grow with the frame number.
uint64_t TrafficSim::FirstFrameLeavingFrom(const Run& run, uint64_t sent, int64_t instant) {
    uint64_t low = 0;
    uint64_t high = sent;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (DepartureNs(run, middle) < instant) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::optional<int64_t> TrafficSim::FirstDeparture(const PortState& state,
                                                  const LatencyRegister& latency, int64_t after,
                                                  int64_t at) const {
    for (const Run& run : state.runs) {
        if (run.end && *run.end <= after) {
            continue; // every frame of an earlier run left before
        }
        const uint64_t sent = Transmitted(run, at);
        if (const std::optional<uint64_t> matched = latency.FirstMatch(
                run.settings.contents, FirstFrameLeavingFrom(run, sent, after), sent)) {
            return DepartureNs(run, *matched);
        }
    }
    return std::nullopt;
}

uint64_t TrafficSim::LatencyFrames(const LatencyRegister& latency, const Run& run, uint64_t frames,
                                   const std::vector<uint32_t>* chosen) {
    const FrameContents& contents = run.settings.contents;
    if (!latency.on_receive) {
        return 0;
    }
    if (chosen == nullptr && latency.CrossesCounting(contents)) {
        return latency.CountMatches(contents, 0, frames);
    }
    // Elsewhere the contents repeat: the matching places of one round.
    const size_t round = chosen != nullptr ? chosen->size() : contents.Patterns();
    std::vector<uint32_t> places;
    for (uint32_t place = 0; place < round; ++place) {
        if (latency.Matches(contents, chosen != nullptr ? (*chosen)[place] : place)) {
            places.push_back(place);
        }
    }
    return ChosenFrames(frames, round, places);
}

// A frame number at or before the first of a run's `sent` frames that can arrive at or after the
// instant: a frame that left a whole delay before it has come. A device that queues frames has
// no such bound, and there every frame is looked at.
uint64_t TrafficSim::FirstFrameArrivingFrom(const Run& run, uint64_t sent,
                                            const std::optional<DutConfig>& dut, int64_t instant) {
    if (dut && dut->capacity_fps > 0.0) {
        return 0;
    }
    int64_t delay = WireNs(run) + 1; // and a nanosecond for the rounding
    if (dut) {
        delay += dut->latency_ns + std::abs(dut->jitter_ns);
    }
    return FirstFrameLeavingFrom(run, sent, instant - delay);
}

std::optional<int64_t> TrafficSim::FirstArrival(const PortAddress& port,
                                                const LatencyRegister& latency, int64_t after,
                                                int64_t at) const {
    std::optional<int64_t> first;
    const Folded* folded = FoldedFor(Find(port), at);
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Path& path = paths_[i];
        const PortState* sender = path.to == port ? Find(path.from) : nullptr;
        if (sender == nullptr) {
            continue;
        }
        // The folded runs' frames had all come before the instant: none of them can be first.
        const bool skip = folded != nullptr && folded->path_arrived_by[i] < after;
        for (size_t r = skip ? folded->path_runs[i] : 0; r < sender->runs.size(); ++r) {
            const Run& run = sender->runs[r];
            const uint64_t sent = Transmitted(run, at);
            for (uint64_t frame = FirstFrameArrivingFrom(run, sent, path.dut, after); frame < sent;
                 ++frame) {
                const int64_t came = ArrivalNs(run, frame, path.dut);
                if (came >= after && came <= at && (!first || came < *first) &&
                    latency.Matches(run.settings.contents, frame)) {
                    first = came;
                    break;
                }
            }
        }
    }
    return first;
}

std::optional<int64_t> TrafficSim::LatencyCount(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    if (state == nullptr || !state->settings.latency.Armed()) {
        return std::nullopt;
    }
    const LatencyRegister& latency = state->settings.latency;
    const int64_t now = Now();
    Fold(port, *state);
    int64_t from = state->cleared_at;
    if (!state->runs.empty()) {
        from = std::max(from, state->runs.back().start);
    }
    if (const auto hub_start = hub_run_starts_.find(port.hub); hub_start != hub_run_starts_.end()) {
        from = std::max(from, hub_start->second);
    }
    std::optional<int64_t> first;
    if (latency.on_transmit) {
        first = FirstDeparture(*state, latency, from, now);
    }
    if (latency.on_receive) {
        const std::optional<int64_t> came = FirstArrival(port, latency, from, now);
        if (came && (!first || *came < *first)) {
            first = came;
        }
    }
    return first ? (*first - from) / kTickNs : 0;
}

void TrafficSim::NoteHubRunStart(int32_t hub, int64_t at) {
    std::lock_guard lock(mutex_);
    hub_run_starts_[hub] = at;
}

void TrafficSim::EndRunAt(const PortAddress& port, int64_t at) {
    std::lock_guard lock(mutex_);
    if (PortState* state = Find(port)) {
        EndRun(*state, at);
    }
}

} // namespace chassis_sim
