#include "traffic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace chassis_sim {
namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr uint32_t kCrcBytes = 4, kPreambleBytes = 8;
constexpr uint32_t kMinFrame = 60, kMaxFrame = 1514;

struct LineRate {
    char letter;
    double bit_time_ns;
};
// Bit times of the port type letters: 10 Mb/s, 100 Mb/s, gigabit, 16 Mb/s token ring, VG.
constexpr LineRate kLineRates[] = {
    {'A', 100.0}, {'P', 100.0}, {'F', 10.0}, {'G', 1.0}, {'T', 62.5}, {'V', 10.0},
};

double BitTimeOf(char letter) {
    for (const LineRate& rate : kLineRates) {
        if (rate.letter == letter) {
            return rate.bit_time_ns;
        }
    }
    return 10.0;
}

// Picoseconds of one bit time of the port.
int64_t BitTimePs(const PortSettings& settings) {
    return static_cast<int64_t>(ToPicoseconds(settings.bit_time_ns));
}

// A 10-gigabit port (bit time 100 ps) keeps at least the shortest gap of 96 bit times between
// its frames, whatever shorter gap it is given, so it never sends above the line's frame rate.
constexpr int64_t kTenGigBitPs = 100;
constexpr int64_t kShortestGapBitTimes = 96;
constexpr int64_t kBitsPerByte = 8;
// Without its deficit idle count a 10-gigabit port pads every gap so that frame and gap fill
// whole four-byte columns.
constexpr int64_t kColumnBytes = 4;
// The WAN physical layer stretches the gaps: one idle byte for every thirteen bytes of frame,
// preamble and shortest gap sent, the remainder carried on; after thirteen frames the
// remainder is back where it started.
constexpr int64_t kStretchRatio = 13;
constexpr int64_t kStretchedBytesBeyondFrame = 20; // preamble and the 12-byte shortest gap

// Picoseconds to the end of the four-byte column a frame and its gap end in.
int64_t ColumnPadPs(int64_t frame_and_gap_ps) {
    constexpr int64_t kColumnPs = kColumnBytes * kBitsPerByte * kTenGigBitPs;
    const int64_t rest = frame_and_gap_ps % kColumnPs;
    return rest == 0 ? 0 : kColumnPs - rest;
}

// The time of a 10-gigabit frame and its gap: the gap of at least 96 bit times, stretched by
// `stretch` bytes, then padded to a whole column unless the port has its deficit idle count.
int64_t TenGigFramePs(const PortSettings& settings, int64_t stretch) {
    constexpr int64_t kBytePs = kBitsPerByte * kTenGigBitPs;
    const int64_t frame = (int64_t{settings.length} + kCrcBytes) * kBytePs;
    const int64_t gap =
        std::max(static_cast<int64_t>(settings.gap_ps), kShortestGapBitTimes * kTenGigBitPs) +
        stretch * kBytePs;
    const int64_t pad = settings.deficit_idle_count ? 0 : ColumnPadPs(frame + gap);
    return frame + gap + pad + kPreambleBytes * kBytePs;
}

// The frames of a port come in cycles: `frames` frames in `cycle_ps` picoseconds. A cycle is
// one frame, except on the WAN physical layer, whose stretch repeats every thirteen frames.
struct FramePeriod {
    int64_t cycle_ps;
    int64_t frames;
};

FramePeriod PeriodOf(const PortSettings& settings) {
    const int64_t bit = BitTimePs(settings);
    if (bit != kTenGigBitPs) {
        const int64_t bits = (int64_t{settings.length} + kCrcBytes + kPreambleBytes) * 8;
        return {std::max<int64_t>(1, bits * bit + static_cast<int64_t>(settings.gap_ps)), 1};
    }
    if (!settings.wan_phy) {
        return {TenGigFramePs(settings, 0), 1};
    }
    const int64_t stretched = int64_t{settings.length} + kCrcBytes + kStretchedBytesBeyondFrame;
    int64_t carry = 0, cycle = 0;
    for (int64_t frame = 0; frame < kStretchRatio; ++frame) {
        const int64_t bytes = stretched + carry;
        carry = bytes % kStretchRatio;
        cycle += TenGigFramePs(settings, bytes / kStretchRatio);
    }
    return {cycle, kStretchRatio};
}

// Picoseconds that `count` frames take from the first one's start, rounded up.
int64_t TimeOfFrames(const FramePeriod& period, uint64_t count) {
    const auto n = static_cast<uint64_t>(period.frames);
    const auto cycle = static_cast<uint64_t>(period.cycle_ps);
    return static_cast<int64_t>(count / n * cycle + (count % n * cycle + n - 1) / n);
}

// Nanoseconds from the start of one frame to the start of the next, on average.
double FramePeriodNs(const PortSettings& settings) {
    const FramePeriod period = PeriodOf(settings);
    return static_cast<double>(period.cycle_ps) / static_cast<double>(period.frames) / kPsPerNs;
}

// The share of the frames a device passes that takes at most the percent of the port's full
// frame rate: frames of the length sent with the shortest gap, 96 bit times, as the port's line
// sends them (stretched on the WAN physical layer, padded without the deficit idle count).
double PassedShare(const PortSettings& settings, double percent) {
    constexpr double kFullRatePercent = 100.0;
    PortSettings full = settings;
    full.gap_ps = static_cast<uint64_t>(
        std::llround(static_cast<double>(kShortestGapBitTimes) * settings.bit_time_ns * kPsPerNs));
    return std::min(1.0,
                    percent / kFullRatePercent * FramePeriodNs(settings) / FramePeriodNs(full));
}

// A stretch of time in which the port sends frames at a steady rate, in picoseconds from the
// run's start: whole numbers, so that what a run sends never depends on the clock's magnitude.
struct Segment {
    int64_t begin;
    int64_t end;
};

// The sending stretches of a run up to `until` picoseconds after its start: a callback for each,
// in time order.
template <typename Visit>
void ForEachSegment(const PortSettings& s, bool step, int64_t until, Visit visit) {
    if (s.no_active_stream) {
        return;
    }
    const int64_t burst_length = TimeOfFrames(PeriodOf(s), s.burst);
    if (step || s.mode == TransmitMode::kBurst) {
        visit(Segment{0, std::min(until, burst_length)});
        return;
    }
    if (s.mode == TransmitMode::kContinuous) {
        visit(Segment{0, until});
        return;
    }
    if (s.mode == TransmitMode::kEcho) {
        return;
    }
    const int64_t cycle = burst_length + static_cast<int64_t>(s.burst_gap_ps);
    const bool repeated = s.mode == TransmitMode::kRepeatedMultiBurst;
    for (uint64_t k = 0; repeated || k < s.multi_burst; ++k) {
        const int64_t begin = static_cast<int64_t>(k) * cycle;
        if (begin >= until) {
            return;
        }
        visit(Segment{begin, std::min(until, begin + burst_length)});
    }
}

// The frames whose period ends within a stretch.
uint64_t FramesIn(int64_t picoseconds, const FramePeriod& period) {
    if (picoseconds <= 0) {
        return 0;
    }
    const int64_t cycles = picoseconds / period.cycle_ps;
    const int64_t rest = picoseconds % period.cycle_ps;
    return static_cast<uint64_t>(cycles * period.frames + rest * period.frames / period.cycle_ps);
}

} // namespace

uint64_t GapForFrameRate(uint32_t length, double bit_time_ns, double frames_per_second) {
    if (frames_per_second <= 0.0) {
        return 0;
    }
    const auto bits = static_cast<double>((uint64_t{length} + kCrcBytes + kPreambleBytes) * 8);
    const double frame_ps = bits * static_cast<double>(ToPicoseconds(bit_time_ns));
    const double period_ps = static_cast<double>(kSecondNs * kPsPerNs) / frames_per_second;
    return period_ps > frame_ps ? static_cast<uint64_t>(std::floor(period_ps - frame_ps)) : 0;
}

SimClock& SteadySimClock() {
    class Steady final : public SimClock {
    public:
        int64_t NowNs() override {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }
    };
    static Steady clock;
    return clock;
}

int64_t ManualSimClock::NowNs() {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualSimClock::Advance(int64_t nanoseconds) {
    std::lock_guard lock(mutex_);
    now_ += nanoseconds;
}

void TrafficSim::SetClock(SimClock* clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock != nullptr ? clock : &SteadySimClock();
    clock_base_ns_ = clock_->NowNs();
    utc_base_ns_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
}

int64_t TrafficSim::UtcSeconds() const {
    std::lock_guard lock(mutex_);
    return (utc_base_ns_ + Now() - clock_base_ns_) / kSecondNs;
}

int64_t TrafficSim::InstantOfUtc(int64_t utc_seconds) const {
    std::lock_guard lock(mutex_);
    return utc_seconds * kSecondNs - utc_base_ns_ + clock_base_ns_;
}

TrafficSim::TrafficSim(const ChassisConfig& config) {
    SetClock(nullptr);
    for (const CardConfig& card : config.cards) {
        for (int32_t port = 0; port < 4; ++port) {
            PortState state;
            state.settings.bit_time_ns = BitTimeOf(card.port_letter);
            state.settings.gap_ps = ToPicoseconds(96 * state.settings.bit_time_ns);
            ports_[(card.hub * 32 + card.slot) * 16 + port] = state;
        }
    }
    // The ports of a TBX-50 chassis's cards, in hub 0 (a card line of the same slot gives
    // their port type).
    for (const Tbx50CardConfig& card : config.tbx50_cards) {
        for (int32_t port = 0; port < card.ports; ++port) {
            ports_.try_emplace(card.slot * 16 + port);
        }
    }
    for (const WireConfig& wire : config.wires) {
        paths_.push_back({wire.a, wire.b, std::nullopt});
        paths_.push_back({wire.b, wire.a, std::nullopt});
    }
    for (const PortAddress& port : config.loopbacks) {
        paths_.push_back({port, port, std::nullopt});
    }
    for (const DutWireConfig& wire : config.dut_wires) {
        DutConfig towards_b = wire.dut;
        towards_b.capacity_percent = wire.capacity_percent_ab;
        DutConfig towards_a = wire.dut;
        towards_a.capacity_percent = wire.capacity_percent_ba;
        paths_.push_back({wire.a, wire.b, towards_b});
        paths_.push_back({wire.b, wire.a, towards_a});
    }
    for (const SwitchConfig& joined : config.switches) {
        switches_.emplace_back(joined);
    }
    for (const RouterConfig& router : config.routers) {
        routers_.emplace_back(router);
    }
    for (const TransmitLimitConfig& limit : config.transmit_limits) {
        if (PortState* state = Find(limit.port)) {
            state->transmit_limit = limit.frames;
        }
    }
}

TrafficSim::PortState* TrafficSim::Find(const PortAddress& port) {
    return const_cast<PortState*>(std::as_const(*this).Find(port));
}

const TrafficSim::PortState* TrafficSim::Find(const PortAddress& port) const {
    if (port.hub < 0 || port.hub > 3 || port.slot < 0 || port.slot > 31 || port.port < 0 ||
        port.port > 15) {
        return nullptr;
    }
    const auto found = ports_.find((port.hub * 32 + port.slot) * 16 + port.port);
    return found != ports_.end() ? &found->second : nullptr;
}

bool TrafficSim::HasPort(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    return Find(port) != nullptr;
}

std::optional<PortSettings> TrafficSim::Settings(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    return state != nullptr ? std::optional(state->settings) : std::nullopt;
}

bool TrafficSim::Update(const PortAddress& port, const PortSettings& settings) {
    std::lock_guard lock(mutex_);
    PortState* state = Find(port);
    if (state == nullptr) {
        return false;
    }
    NoteEcho(*state, settings.mode);
    state->settings = settings;
    return true;
}

bool TrafficSim::Change(const PortAddress& port, void (*change)(PortSettings&, uint32_t),
                        uint32_t value) {
    std::lock_guard lock(mutex_);
    PortState* state = Find(port);
    if (state == nullptr) {
        return false;
    }
    PortSettings changed = state->settings;
    change(changed, value);
    NoteEcho(*state, changed.mode);
    state->settings = changed;
    return true;
}

void TrafficSim::NoteEcho(PortState& state, TransmitMode mode) {
    const bool was = state.settings.mode == TransmitMode::kEcho;
    const bool is = mode == TransmitMode::kEcho;
    if (!was && is) {
        state.echo.push_back({Now(), std::nullopt});
    } else if (was && !is && !state.echo.empty()) {
        state.echo.back().end = Now();
    }
}

void TrafficSim::EndRun(PortState& state, int64_t at) {
    if (!state.runs.empty() && (!state.runs.back().end || *state.runs.back().end > at)) {
        state.runs.back().end = at;
    }
}

void TrafficSim::StartRun(const PortAddress& port, bool step, int64_t now) {
    if (StartRunAt(port, step, now)) {
        for (const RunListener& listener : run_listeners_) {
            listener(port, true, now);
        }
    }
}

void TrafficSim::AddRunListener(RunListener listener) {
    run_listeners_.push_back(std::move(listener));
}

bool TrafficSim::StartRunAt(const PortAddress& port, bool step, int64_t now) {
    std::lock_guard lock(mutex_);
    PortState* state = Find(port);
    if (state == nullptr) {
        return false;
    }
    EndRun(*state, now);
    Run run{now, std::nullopt, state->settings, step, {}, state->transmit_limit};
    if (state->pacing) {
        run.settings.mode = state->pacing->mode;
        run.settings.burst = state->pacing->burst;
        run.settings.bit_time_ns = state->pacing->bit_time_ns;
        run.settings.gap_ps = state->pacing->gap_ps;
    }
    for (LearningSwitch& joined : switches_) {
        if (joined.Joins(port)) {
            joined.Learn(port, run.settings.contents, FramesOfRun(run), now);
            run.egress = joined.Resolve(port, run.settings.contents, now);
        }
    }
    for (EmulatedRouter& router : routers_) {
        if (router.Joins(port)) {
            RouteRun(router, port, run);
        }
    }
    state->runs.push_back(std::move(run));
    return true;
}

void TrafficSim::SetPacing(const PortAddress& port, std::optional<Pacing> pacing) {
    std::lock_guard lock(mutex_);
    if (PortState* state = Find(port)) {
        state->pacing = pacing;
    }
}

void TrafficSim::RouteRun(EmulatedRouter& router, const PortAddress& port, const Run& run) {
    for (EmulatedRouter::Request& request : router.Receive(port, run.settings.contents)) {
        PortSettings frame;
        frame.length = static_cast<uint32_t>(request.frame.size());
        frame.contents.fill = std::move(request.frame);
        frame.mode = TransmitMode::kBurst;
        const PortState* asked = Find(request.to);
        if (asked != nullptr && asked->settings.mode == TransmitMode::kEcho &&
            !asked->settings.triggers.CountedFrames(frame.contents).empty()) {
            router.Receive(request.to, asked->settings.contents);
        }
        router_frames_.push_back({request.to, Run{run.start, std::nullopt, frame, true, {}, {}}});
    }
}

std::vector<EmulatedRouter> TrafficSim::Routers() const {
    std::lock_guard lock(mutex_);
    return routers_;
}

void TrafficSim::Start(const PortAddress& port) { StartRun(port, false, Now()); }

void TrafficSim::Step(const PortAddress& port) { StartRun(port, true, Now()); }

void TrafficSim::Stop(const PortAddress& port) { StopAt(port, Now()); }

void TrafficSim::StartAt(const PortAddress& port, int64_t at) { StartRun(port, false, at); }

void TrafficSim::StepAt(const PortAddress& port, int64_t at) { StartRun(port, true, at); }

void TrafficSim::StopAt(const PortAddress& port, int64_t now) {
    {
        std::lock_guard lock(mutex_);
        PortState* state = Find(port);
        if (state == nullptr) {
            return;
        }
        EndRun(*state, now);
    }
    for (const RunListener& listener : run_listeners_) {
        listener(port, false, now);
    }
}

bool TrafficSim::IsRunning(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    return state != nullptr && !state->runs.empty() &&
           (!state->runs.back().end || *state->runs.back().end > Now());
}

bool TrafficSim::IsSending(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    return SendingAt(port, Now());
}

bool TrafficSim::SendingAt(const PortAddress& port, int64_t at) const {
    const PortState* state = Find(port);
    if (state == nullptr || state->runs.empty() ||
        (state->runs.back().end && *state->runs.back().end <= at)) {
        return false;
    }
    const Run& run = state->runs.back();
    return Transmitted(run, at) < std::min(FramesOfRun(run), run.limit.value_or(UINT64_MAX));
}

uint64_t TrafficSim::Transmitted(const Run& run, int64_t at) {
    const int64_t until = (run.end ? std::min(*run.end, at) : at) - run.start;
    if (until <= 0) {
        return 0;
    }
    const FramePeriod period = PeriodOf(run.settings);
    uint64_t frames = 0;
    ForEachSegment(run.settings, run.step, until * kPsPerNs, [&](const Segment& segment) {
        frames += FramesIn(segment.end - segment.begin, period);
    });
    return run.limit ? std::min(frames, *run.limit) : frames;
}

int64_t TrafficSim::DepartureNs(const Run& run, uint64_t frame) {
    const PortSettings& s = run.settings;
    const FramePeriod period = PeriodOf(s);
    const bool bursts = !run.step && (s.mode == TransmitMode::kMultiBurst ||
                                      s.mode == TransmitMode::kRepeatedMultiBurst);
    const uint64_t burst = bursts ? frame / std::max<uint32_t>(s.burst, 1) : 0;
    const uint64_t within = frame - burst * std::max<uint32_t>(s.burst, 1);
    const int64_t cycle = TimeOfFrames(period, s.burst) + static_cast<int64_t>(s.burst_gap_ps);
    const int64_t since = static_cast<int64_t>(burst) * cycle + TimeOfFrames(period, within);
    return run.start + (since + kPsPerNs / 2) / kPsPerNs;
}

int64_t TrafficSim::WireNs(const Run& run) {
    const PortSettings& s = run.settings;
    return std::llround((s.length + kCrcBytes) * 8.0 * s.bit_time_ns);
}

int64_t TrafficSim::ArrivalNs(const Run& run, uint64_t frame, const std::optional<DutConfig>& dut) {
    // On the wire for its bits with the CRC, then through the device with its jitter spread
    // over the frames.
    int64_t at = DepartureNs(run, frame) + WireNs(run);
    if (dut) {
        const auto spread = static_cast<int64_t>((frame * 7919) % 201) - 100;
        at += dut->latency_ns + dut->jitter_ns * spread / 100;
        // A device that cannot forward as fast as the frames come holds the frame until those
        // queued before it have gone.
        if (dut->capacity_fps > 0.0) {
            const double queued = QueueAt(run, *dut, 1.0, DepartureNs(run, frame)).queued;
            at += std::llround(queued / dut->capacity_fps * static_cast<double>(kSecondNs));
        }
    }
    return at;
}

uint64_t TrafficSim::FramesOfRun(const Run& run) {
    const PortSettings& s = run.settings;
    if (s.no_active_stream) {
        return 0;
    }
    if (run.step || s.mode == TransmitMode::kBurst) {
        return s.burst;
    }
    if (s.mode == TransmitMode::kMultiBurst) {
        return static_cast<uint64_t>(s.burst) * s.multi_burst;
    }
    return s.mode == TransmitMode::kEcho ? 0 : std::numeric_limits<uint64_t>::max();
}

double TrafficSim::SpanEnd(const Run& run) {
    const double end =
        run.end ? static_cast<double>(*run.end) : std::numeric_limits<double>::infinity();
    const PortSettings& s = run.settings;
    const int64_t burst_length = TimeOfFrames(PeriodOf(s), s.burst);
    const auto after_start = [&run](int64_t picoseconds) {
        return static_cast<double>(run.start) + static_cast<double>(picoseconds) / kPsPerNs;
    };
    if (run.step || s.mode == TransmitMode::kBurst) {
        return std::min(end, after_start(burst_length));
    }
    if (s.mode == TransmitMode::kMultiBurst) {
        return std::min(end, after_start((burst_length + static_cast<int64_t>(s.burst_gap_ps)) *
                                         static_cast<int64_t>(s.multi_burst)));
    }
    return end;
}

TrafficSim::DeviceQueue TrafficSim::QueueAt(const Run& run, const DutConfig& dut, double share,
                                            int64_t arrival) {
    // The device as a queue of frames: it takes what arrives, holds what it cannot forward
    // yet up to its buffer depth, drops the rest and forwards at its capacity. Before the run
    // starts nothing has come through.
    DeviceQueue state;
    if (arrival <= run.start) {
        return state;
    }
    const double capacity = dut.capacity_fps / static_cast<double>(kSecondNs);
    const double rate = share / FramePeriodNs(run.settings);
    const double buffer = dut.buffer_frames;
    // Times in nanoseconds from the run's start.
    const int64_t until = (run.end ? std::min(*run.end, arrival) : arrival) - run.start;
    double& queue = state.queued;
    double& out = state.forwarded;
    double now = 0.0;
    const auto drain = [&](double length) {
        const double taken = std::min(queue, capacity * length);
        queue -= taken;
        out += taken;
    };
    const auto ns = [](int64_t picoseconds) { return static_cast<double>(picoseconds) / kPsPerNs; };
    ForEachSegment(run.settings, run.step, std::max<int64_t>(until, 0) * kPsPerNs,
                   [&](const Segment& segment) {
                       drain(ns(segment.begin) - now);
                       const double length = ns(segment.end) - ns(segment.begin);
                       if (rate <= capacity) {
                           const double empty_after =
                               rate < capacity ? queue / (capacity - rate) : 0.0;
                           const double busy = std::min(length, empty_after);
                           out += capacity * busy + rate * (length - busy);
                           queue = std::max(0.0, queue - (capacity - rate) * busy);
                       } else {
                           out += capacity * length;
                           queue = std::min(buffer, queue + (rate - capacity) * length);
                       }
                       now = ns(segment.end);
                   });
    drain(static_cast<double>(arrival - run.start) - now);
    return state;
}

double TrafficSim::Forwardable(const Run& run, const DutConfig& dut, double share,
                               int64_t arrival) {
    return QueueAt(run, dut, share, arrival).forwarded;
}

uint64_t TrafficSim::Delivered(const Run& run, const DutConfig* dut, int64_t at) {
    if (dut == nullptr) {
        return Transmitted(run, at);
    }
    const int64_t arrival = at - dut->latency_ns;
    double forwarded = static_cast<double>(Transmitted(run, arrival));
    if (dut->capacity_fps > 0.0) {
        forwarded = std::min(forwarded, std::floor(Forwardable(run, *dut, 1.0, arrival) + 1e-6));
    }
    if (dut->capacity_percent > 0.0) {
        forwarded = std::floor(forwarded * PassedShare(run.settings, dut->capacity_percent) + 1e-6);
    }
    // Before the run's first frame reaches the device nothing is forwarded.
    return static_cast<uint64_t>(std::max(0.0, std::floor(forwarded * (1.0 - dut->loss) + 1e-6)));
}

uint64_t TrafficSim::SwitchDelivered(const LearningSwitch& joined, const PortAddress& sender,
                                     const Run& run, const PortAddress& port, int64_t at) const {
    const auto chosen = run.egress.find(LearningSwitch::Key(port));
    if (chosen == run.egress.end()) {
        return 0;
    }
    const DutConfig& egress = joined.EgressDevice();
    const int64_t arrival = at - egress.latency_ns;
    const size_t round = run.settings.contents.Patterns();
    double forwarded =
        static_cast<double>(ChosenFrames(Transmitted(run, arrival), round, chosen->second));
    if (egress.capacity_fps > 0.0) {
        // The senders whose runs overlap this one share the egress port in proportion to the
        // rates they offer it.
        const auto offered = [&](const Run& other) {
            const auto to_port = other.egress.find(LearningSwitch::Key(port));
            return to_port == other.egress.end()
                       ? 0.0
                       : static_cast<double>(to_port->second.size()) /
                             static_cast<double>(other.settings.contents.Patterns()) /
                             FramePeriodNs(other.settings);
        };
        const double share =
            static_cast<double>(chosen->second.size()) / static_cast<double>(round);
        const double own = offered(run);
        double total = own;
        for (const PortAddress& other_port : joined.Ports()) {
            const PortState* other_state = other_port == sender ? nullptr : Find(other_port);
            if (other_state == nullptr) {
                continue;
            }
            for (const Run& other : other_state->runs) {
                if (static_cast<double>(other.start) < SpanEnd(run) &&
                    static_cast<double>(run.start) < SpanEnd(other)) {
                    total += offered(other);
                }
            }
        }
        DutConfig part = egress;
        part.capacity_fps *= own / total;
        part.buffer_frames =
            static_cast<uint32_t>(std::floor(egress.buffer_frames * own / total + 1e-9));
        // The queue holds back frames only where it passes on less than the share offered;
        // otherwise every chosen frame goes through, however the share rounds.
        const double out = Forwardable(run, part, share, arrival);
        if (out + 1e-6 < share * static_cast<double>(Transmitted(run, arrival))) {
            forwarded = std::min(forwarded, std::floor(out + 1e-6));
        }
    }
    return static_cast<uint64_t>(std::floor(forwarded * (1.0 - egress.loss) + 1e-6));
}

uint64_t TrafficSim::TriggeredFrames(const ReceiveTriggers& triggers, const Run& run,
                                     uint64_t frames, const std::vector<uint32_t>* chosen) {
    const FrameContents& contents = run.settings.contents;
    const bool counts =
        std::any_of(contents.counting.begin(), contents.counting.end(),
                    [](const CountingField& f) { return f.mode == 'I' || f.mode == 'D'; });
    if (triggers.every_frame && chosen == nullptr && counts) {
        // A card's trigger sees each frame as sent, its counting fields included.
        uint64_t counted = 0;
        for (uint64_t frame = 0; frame < frames; ++frame) {
            counted += triggers.Counts(contents, frame) ? 1 : 0;
        }
        return counted;
    }
    // The frames arrive in the order sent: of the chosen frame numbers (all without a
    // switch), those the triggers count, by their place among the chosen.
    const std::vector<uint32_t> counted = triggers.CountedFrames(run.settings.contents);
    const size_t round = chosen != nullptr ? chosen->size() : run.settings.contents.Patterns();
    std::vector<uint32_t> places;
    for (uint32_t place = 0; place < round; ++place) {
        const uint32_t frame = chosen != nullptr ? (*chosen)[place] : place;
        if (std::binary_search(counted.begin(), counted.end(), frame)) {
            places.push_back(place);
        }
    }
    return ChosenFrames(frames, round, places);
}

template <typename Visit>
void TrafficSim::ForEachArrival(const PortAddress& port, int64_t at, Visit visit,
                                const Folded* folded) const {
    for (const RouterFrame& frame : router_frames_) {
        if (frame.to == port) {
            visit(frame.run, Transmitted(frame.run, at), nullptr);
        }
    }
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Path& path = paths_[i];
        const PortState* sender = path.to == port ? Find(path.from) : nullptr;
        if (sender == nullptr) {
            continue;
        }
        for (size_t r = folded != nullptr ? folded->path_runs[i] : 0; r < sender->runs.size();
             ++r) {
            const Run& run = sender->runs[r];
            visit(run, Delivered(run, path.dut ? &*path.dut : nullptr, at), nullptr);
        }
    }
    for (const LearningSwitch& joined : switches_) {
        if (!joined.Joins(port)) {
            continue;
        }
        for (const PortAddress& from : joined.Ports()) {
            const PortState* sender = from == port ? nullptr : Find(from);
            if (sender == nullptr) {
                continue;
            }
            for (const Run& run : sender->runs) {
                const auto chosen = run.egress.find(LearningSwitch::Key(port));
                if (chosen != run.egress.end()) {
                    visit(run, SwitchDelivered(joined, from, run, port, at), &chosen->second);
                }
            }
        }
    }
}

uint64_t TrafficSim::EchoFrames(const PortAddress& port, int64_t at) const {
    const PortState* state = Find(port);
    if (state == nullptr || state->echo.empty()) {
        return 0;
    }
    uint64_t answered = 0;
    ForEachArrival(
        port, at, [&](const Run& run, uint64_t frames, const std::vector<uint32_t>* chosen) {
            for (const EchoSpan& span : state->echo) {
                if (run.start >= span.begin && (!span.end || run.start < *span.end)) {
                    answered += TriggeredFrames(state->settings.triggers, run, frames, chosen);
                    return;
                }
            }
        });
    return answered;
}

void TrafficSim::ForEachEcho(
    const PortAddress& port, int64_t at,
    const std::function<void(const Run&, uint64_t, const std::vector<uint32_t>*)>& visit) const {
    // The answers of an echoing port carry its own fill; they are not answered again.
    const auto answers = [&](const PortAddress& from) {
        const PortState* sender = Find(from);
        Run run{at, at, sender != nullptr ? sender->settings : PortSettings{}, false, {}, {}};
        return std::pair{run, sender != nullptr ? EchoFrames(from, at) : 0};
    };
    for (const Path& path : paths_) {
        if (path.to == port) {
            const auto [run, frames] = answers(path.from);
            if (frames != 0) {
                visit(run, frames, nullptr);
            }
        }
    }
    for (const LearningSwitch& joined : switches_) {
        if (!joined.Joins(port)) {
            continue;
        }
        for (const PortAddress& from : joined.Ports()) {
            if (from == port) {
                continue;
            }
            const auto [run, frames] = answers(from);
            if (frames == 0) {
                continue;
            }
            const LearningSwitch::Egress egress = joined.Resolve(from, run.settings.contents, at);
            const auto chosen = egress.find(LearningSwitch::Key(port));
            if (chosen != egress.end()) {
                visit(run, ChosenFrames(frames, run.settings.contents.Patterns(), chosen->second),
                      &chosen->second);
            }
        }
    }
}

void TrafficSim::CountSent(CounterSet& counters, const Run& run, uint64_t frames) {
    counters[kTx] += frames;
    counters[kCollision] += run.settings.collisions ? frames : 0;
}

void TrafficSim::CountArrival(CounterSet& counters, const PortSettings& receiver, const Run& run,
                              uint64_t frames, const std::vector<uint32_t>* chosen) {
    const PortSettings& s = run.settings;
    counters[kRx] += frames;
    counters[kBytes] += frames * (s.length + kCrcBytes);
    counters[kUndersize] += s.length < kMinFrame ? frames : 0;
    counters[kOversize] += s.length > kMaxFrame ? frames : 0;
    counters[kCrc] += s.crc_errors ? frames : 0;
    counters[kAlign] += s.align_errors ? frames : 0;
    const LatencyRegister& latency = receiver.latency;
    counters[kTrigger] += latency.counts_frames
                              ? LatencyFrames(latency, run, frames, chosen)
                              : TriggeredFrames(receiver.triggers, run, frames, chosen);
}

void TrafficSim::Fold(const PortAddress& port, const PortState& state) const {
    Folded& folded = state.folded;
    folded.path_runs.resize(paths_.size());
    folded.path_frames.resize(paths_.size());
    folded.path_arrived_by.resize(paths_.size(), std::numeric_limits<int64_t>::min());
    // Whole: the run has ended and its count at the instant is the one it keeps for ever.
    const int64_t at = Now() - kSecondNs;
    constexpr int64_t kForEver = std::numeric_limits<int64_t>::max() / kPsPerNs / 2;
    const auto ended = [](const std::vector<Run>& runs, size_t r) {
        return r + 1 < runs.size() && runs[r].end.has_value();
    };
    bool grew = false;
    for (; ended(state.runs, folded.own_runs); ++folded.own_runs) {
        const Run& run = state.runs[folded.own_runs];
        const uint64_t sent = Transmitted(run, at);
        if (sent != Transmitted(run, kForEver)) {
            break;
        }
        CountSent(folded.counters, run, sent);
        grew = true;
    }
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Path& path = paths_[i];
        const PortState* sender = path.to == port ? Find(path.from) : nullptr;
        if (sender == nullptr) {
            continue;
        }
        const DutConfig* dut = path.dut ? &*path.dut : nullptr;
        for (size_t& r = folded.path_runs[i]; ended(sender->runs, r); ++r) {
            const Run& run = sender->runs[r];
            const uint64_t frames = Delivered(run, dut, at);
            if (frames != Delivered(run, dut, kForEver)) {
                break;
            }
            CountArrival(folded.counters, state.settings, run, frames, nullptr);
            folded.path_frames[i] += frames;
            // The jitter spreads the frames' arrivals either way.
            const uint64_t sent = Transmitted(run, kForEver);
            const int64_t spread = dut != nullptr ? 2 * std::abs(dut->jitter_ns) : 0;
            if (sent != 0) {
                folded.path_arrived_by[i] = std::max(folded.path_arrived_by[i],
                                                     ArrivalNs(run, sent - 1, path.dut) + spread);
            }
            grew = true;
        }
    }
    if (grew) {
        folded.whole_at = std::max(folded.whole_at, at);
    }
}

const TrafficSim::Folded* TrafficSim::FoldedFor(const PortState* state, int64_t at) {
    return state != nullptr && state->folded.whole_at <= at ? &state->folded : nullptr;
}

CounterSet TrafficSim::RawCounters(const PortAddress& port, int64_t at) const {
    const PortState* own = Find(port);
    if (own == nullptr) {
        return CounterSet{};
    }
    Fold(port, *own);
    const Folded* folded = FoldedFor(own, at);
    CounterSet counters = folded != nullptr ? folded->counters : CounterSet{};
    for (size_t r = folded != nullptr ? folded->own_runs : 0; r < own->runs.size(); ++r) {
        CountSent(counters, own->runs[r], Transmitted(own->runs[r], at));
    }
    counters[kTx] += EchoFrames(port, at);
    const auto receive = [&](const Run& run, uint64_t frames, const std::vector<uint32_t>* chosen) {
        CountArrival(counters, own->settings, run, frames, chosen);
    };
    ForEachArrival(port, at, receive, folded);
    ForEachEcho(port, at, receive);
    return counters;
}

void TrafficSim::Clear(const PortAddress& port) {
    std::lock_guard lock(mutex_);
    if (PortState* state = Find(port)) {
        state->baseline = RawCounters(port, Now());
        state->cleared = true;
        state->cleared_at = Now();
    }
}

bool TrafficSim::WasCleared(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    return state != nullptr && state->cleared;
}

CounterSet TrafficSim::Counters(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    CounterSet counters = RawCounters(port, Now());
    if (state != nullptr) {
        for (size_t i = 0; i < counters.size(); ++i) {
            counters[i] -= std::min(counters[i], state->baseline[i]);
        }
    }
    return counters;
}

CounterSet TrafficSim::CountersAt(const PortAddress& port, int64_t at) const {
    std::lock_guard lock(mutex_);
    const PortState* state = Find(port);
    CounterSet counters = RawCounters(port, at);
    if (state != nullptr) {
        for (size_t i = 0; i < counters.size(); ++i) {
            counters[i] -= std::min(counters[i], state->baseline[i]);
        }
    }
    return counters;
}

CounterSet TrafficSim::Rates(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const int64_t now = Now();
    const CounterSet current = RawCounters(port, now);
    const CounterSet before = RawCounters(port, now - kSecondNs);
    CounterSet rates{};
    for (size_t i = 0; i < rates.size(); ++i) {
        rates[i] = current[i] - std::min(current[i], before[i]);
    }
    // The transmit rate drops to 0 as soon as the port has stopped sending.
    if (!SendingAt(port, now)) {
        rates[kTx] = 0;
    }
    return rates;
}

std::vector<TrafficSim::Arrival> TrafficSim::Arrivals(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const int64_t now = Now();
    const PortState* own = Find(port);
    if (own != nullptr) {
        Fold(port, *own);
    }
    const Folded* folded = FoldedFor(own, now);
    std::vector<Arrival> arrivals;
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Path& path = paths_[i];
        const PortState* sender = path.to == port ? Find(path.from) : nullptr;
        if (sender == nullptr) {
            continue;
        }
        Arrival arrival{path.from, folded != nullptr ? folded->path_frames[i] : 0, path.dut};
        for (size_t r = folded != nullptr ? folded->path_runs[i] : 0; r < sender->runs.size();
             ++r) {
            arrival.frames += Delivered(sender->runs[r], path.dut ? &*path.dut : nullptr, now);
        }
        arrivals.push_back(arrival);
    }
    return arrivals;
}

int64_t TrafficSim::LastLatencyNs(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    for (const Path& path : paths_) {
        if (!(path.to == port)) {
            continue;
        }
        const PortState* sender = Find(path.from);
        if (sender == nullptr || sender->runs.empty()) {
            continue;
        }
        const uint64_t frames =
            Delivered(sender->runs.back(), path.dut ? &*path.dut : nullptr, Now());
        if (frames == 0) {
            continue;
        }
        if (!path.dut) {
            return 0;
        }
        // A fixed spread of the jitter over the frames, the same on every run.
        const int64_t spread = static_cast<int64_t>((frames * 7919) % 201) - 100;
        return path.dut->latency_ns + path.dut->jitter_ns * spread / 100;
    }
    return 0;
}

} // namespace chassis_sim
