// Traffic of the emulated chassis. Every port keeps its transmit settings (gap, frame length,
// burst and multi-burst counts, inter-burst gap, run mode) and the runs it was started for; the
// counters follow from those runs and the time elapsed on the emulator's clock, not frame by
// frame. A port's frames reach the port it is wired to: back to back, looped to itself, or
// through a simulated device under test with a forwarding capacity, a latency with jitter, a
// loss rate and a buffer depth.
#pragma once

#include "chassis_config.h"
#include "frame_contents.h"
#include "latency_register.h"
#include "learning_switch.h"
#include "receive_triggers.h"
#include "router.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

// The time the traffic runs on, in nanoseconds. The emulator uses the steady clock; tests
// install a clock they advance by hand.
class SimClock {
public:
    virtual ~SimClock() = default;
    virtual int64_t NowNs() = 0;
};

// The steady clock of the process.
SimClock& SteadySimClock();

class ManualSimClock final : public SimClock {
public:
    int64_t NowNs() override;
    void Advance(int64_t nanoseconds);
    void AdvanceMs(int64_t milliseconds) { Advance(milliseconds * 1000000); }

private:
    std::mutex mutex_;
    int64_t now_ = 0;
};

// The ports' gaps and frame times are kept in picoseconds: a 10-gigabit bit time (100 ps) and
// every gap of whole bit times are whole numbers, so no frame count depends on rounding.
inline constexpr int64_t kPsPerNs = 1000;
// A time in nanoseconds to the nearest picosecond (none below 0).
inline uint64_t ToPicoseconds(double nanoseconds) {
    return nanoseconds <= 0.0 ? 0 : static_cast<uint64_t>(std::llround(nanoseconds * kPsPerNs));
}

// The gap after each frame of the length (without the CRC) on a line of the bit time (slower
// than 10 gigabits) that makes a port send so many frames a second, rounded down to the
// picosecond so that a run's frames fit its time; none when the frames alone take longer.
uint64_t GapForFrameRate(uint32_t length, double bit_time_ns, double frames_per_second);

// Transmit modes of "MODE": continuous, single burst, multi-burst, continuous multi-burst, echo.
enum class TransmitMode { kContinuous, kBurst, kMultiBurst, kRepeatedMultiBurst, kEcho };

struct PortSettings {
    double bit_time_ns = 100.0; // from the port's type letter
    uint64_t gap_ps = 9600000;  // inter-frame gap (96 bit times at first)
    uint32_t length = 60;       // frame length without the CRC
    // A stream card's port whose stream table holds streams that send: the frames are the
    // streams' own and length is their mean, whatever data length the card's transmit
    // configuration gives.
    bool length_of_streams = false;
    bool random_length = false; // "RLEN ... Y"
    // A 10-gigabit port whose module runs the WAN physical layer: its gaps are stretched.
    bool wan_phy = false;
    // A 10-gigabit port's deficit idle count: on, it keeps its gaps as they are; off, it pads
    // every gap to a whole four-byte column. The library's MAC configuration carries no such
    // setting, so the port keeps it on unless a test turns it off.
    bool deficit_idle_count = true;
    uint32_t burst = 1;        // frames in a burst
    uint32_t multi_burst = 1;  // bursts of a multi-burst
    uint64_t burst_gap_ps = 0; // gap between the bursts of a multi-burst
    TransmitMode mode = TransmitMode::kContinuous;
    // A stream card's port whose stream table holds streams but none of them active: its runs
    // send nothing.
    bool no_active_stream = false;
    // Errors the port puts in what it sends, which the far port counts: CRC errors ("CRC" other
    // than N), alignment errors ("ALG" above 0), and a collision on every frame ("COL ... E").
    bool crc_errors = false;
    bool align_errors = false;
    bool collisions = false;
    // The receive triggers: frames that arrive matching them are counted.
    ReceiveTriggers triggers;
    FrameContents contents;
    LatencyRegister latency;
};

// The nine counters of a port in the order the controller's "coun" and "rate" replies give
// them: transmitted, received, CRC errors, oversize, undersize, collisions, alignment errors,
// received triggers, received bytes.
using CounterSet = std::array<uint64_t, 9>;
enum CounterIndex { kTx, kRx, kCrc, kOversize, kUndersize, kCollision, kAlign, kTrigger, kBytes };

class TrafficSim {
public:
    explicit TrafficSim(const ChassisConfig& config);

    // Ports the chassis has: a configured card at hub and slot with that port.
    bool HasPort(const PortAddress& port) const;
    // Settings of a port, to read or change; null for a port the chassis does not have.
    std::optional<PortSettings> Settings(const PortAddress& port) const;
    bool Change(const PortAddress& port, void (*change)(PortSettings&, uint32_t), uint32_t value);
    bool Update(const PortAddress& port, const PortSettings& settings);

    // Actions of "START", "STEP" and "STOP".
    void Start(const PortAddress& port);
    void Step(const PortAddress& port);
    void Stop(const PortAddress& port);
    // The same actions taken at an instant on the clock that has come already (a timed action
    // carried out when the emulator next looks at it).
    void StartAt(const PortAddress& port, int64_t at);
    void StepAt(const PortAddress& port, int64_t at);
    void StopAt(const PortAddress& port, int64_t at);
    bool IsRunning(const PortAddress& port) const;
    // Told when a port's run starts (started) or is stopped, with the instant; called outside
    // the traffic's lock. Listeners are added before the traffic runs.
    using RunListener = std::function<void(const PortAddress& port, bool started, int64_t at)>;
    void AddRunListener(RunListener listener);
    // Running and with frames of the run still to send.
    bool IsSending(const PortAddress& port) const;
    // "CLEAR": the port's counters start again from 0.
    void Clear(const PortAddress& port);
    // True once the port's counters were cleared.
    bool WasCleared(const PortAddress& port) const;
    CounterSet Counters(const PortAddress& port) const;
    // The counters as they stood at an instant since the port's last clear.
    CounterSet CountersAt(const PortAddress& port, int64_t at) const;
    // Frames a second over the last second (received bytes a second in the last word); the
    // transmit rate is 0 once the port has stopped sending.
    CounterSet Rates(const PortAddress& port) const;
    // What reached the port from each port wired to it, since the emulator started: the
    // sender, its frames delivered, and the device under test between them (none: wired straight).
    struct Arrival {
        PortAddress from;
        uint64_t frames = 0;
        std::optional<DutConfig> dut;
    };
    std::vector<Arrival> Arrivals(const PortAddress& port) const;
    // Latency in nanoseconds that the last frame received on the port saw; 0 when none came.
    int64_t LastLatencyNs(const PortAddress& port) const;
    // The time its armed latency register keeps, in 100 ns counts from the latest of the port's
    // last clear, the start of its last run and the last group run start of its hub (0 while no
    // matching frame came); none when the register is not armed (traffic_latency.cpp).
    std::optional<int64_t> LatencyCount(const PortAddress& port) const;
    // A group run of the hub started or stepped at the instant: the latency registers of every
    // card of the hub count from it, whether their ports send or not.
    void NoteHubRunStart(int32_t hub, int64_t at);
    // A port whose card paces its own transmission (the ATM cards' streams): its runs take this
    // mode, burst and timing, whatever the port's own settings say; none returns to them.
    struct Pacing {
        TransmitMode mode = TransmitMode::kContinuous;
        uint32_t burst = 1;
        double bit_time_ns = 0;
        uint64_t gap_ps = 0;
    };
    void SetPacing(const PortAddress& port, std::optional<Pacing> pacing);
    // Ends the port's current run at the instant, unless it ends earlier ("TMR").
    void EndRunAt(const PortAddress& port, int64_t at);

    // The routers as they stand: what they resolved and learned so far.
    std::vector<EmulatedRouter> Routers() const;

    SimClock& Clock() { return *clock_; }
    // Installs the clock the traffic runs on from now on; null returns to the steady clock.
    void SetClock(SimClock* clock);
    // The chassis' UTC time in seconds since 1970 (its GPS receiver's): the machine's UTC when
    // the clock was installed, moved on with the clock.
    int64_t UtcSeconds() const;
    // The instant on the clock at which the chassis' UTC time reaches the seconds.
    int64_t InstantOfUtc(int64_t utc_seconds) const;

private:
    struct Run {
        int64_t start = 0;
        std::optional<int64_t> end;
        PortSettings settings;
        bool step = false;
        // Through a learning switch: the frames of each round of the contents that go to
        // each other port of the switch.
        LearningSwitch::Egress egress;
        // A transmitter that stops after this many frames.
        std::optional<uint64_t> limit;
    };
    // A stretch of time in echo mode.
    struct EchoSpan {
        int64_t begin = 0;
        std::optional<int64_t> end;
    };
    // What the runs that can no longer change make up of a port's counters: its own runs that
    // had sent every frame, and the runs of the ports on its paths (wired straight or through a
    // device) whose every frame had arrived, by `whole_at`, the last run of each port left out
    // as it may still end earlier. Counted once, the frames its triggers or latency register
    // counted by the settings the port had then, so that a read costs the same whatever ran
    // before.
    struct Folded {
        int64_t whole_at = std::numeric_limits<int64_t>::min();
        size_t own_runs = 0;
        // By path (paths_): the sender's runs folded, their frames delivered, and the instant by
        // which every one of those frames had arrived.
        std::vector<size_t> path_runs;
        std::vector<uint64_t> path_frames;
        std::vector<int64_t> path_arrived_by;
        CounterSet counters{};
    };
    struct PortState {
        PortSettings settings;
        std::vector<Run> runs;
        // Kept by the reads, under the traffic's lock.
        mutable Folded folded;
        CounterSet baseline{};
        bool cleared = false;
        std::vector<EchoSpan> echo;
        std::optional<uint64_t> transmit_limit;
        int64_t cleared_at = 0;
        std::optional<Pacing> pacing;
    };
    struct Path {
        PortAddress from;
        PortAddress to;
        std::optional<DutConfig> dut; // none: wired straight
    };
    // A frame a router sent to a port on one of its interfaces, as a one-frame run.
    struct RouterFrame {
        PortAddress to;
        Run run;
    };

    int64_t Now() const { return clock_->NowNs(); }
    PortState* Find(const PortAddress& port);
    const PortState* Find(const PortAddress& port) const;
    CounterSet RawCounters(const PortAddress& port, int64_t at) const;
    // Folds what became whole by a lag before now (the rate window, so that the rate's earlier
    // read is folded too).
    void Fold(const PortAddress& port, const PortState& state) const;
    // The port's folded part when it holds for a read at the instant, else null.
    static const Folded* FoldedFor(const PortState* state, int64_t at);
    // What a frame count of a run adds to the counters: sent, and received by a port of these
    // settings.
    static void CountSent(CounterSet& counters, const Run& run, uint64_t frames);
    static void CountArrival(CounterSet& counters, const PortSettings& receiver, const Run& run,
                             uint64_t frames, const std::vector<uint32_t>* chosen);
    // IsSending at the instant, the lock held.
    bool SendingAt(const PortAddress& port, int64_t at) const;
    // Frames the run has put on the wire by the instant.
    static uint64_t Transmitted(const Run& run, int64_t at);
    // Frames of the run that have arrived at the far end of the path by the instant.
    static uint64_t Delivered(const Run& run, const DutConfig* dut, int64_t at);
    // A device's frames at an instant: those it has forwarded and those waiting in its buffer.
    struct DeviceQueue {
        double forwarded = 0.0;
        double queued = 0.0;
    };
    // What a device has done by the arrival instant when that share of the run's frames
    // reaches it: its capacity and buffer bound what it passes on and what waits.
    static DeviceQueue QueueAt(const Run& run, const DutConfig& dut, double share, int64_t arrival);
    // Frames a device forwards by the arrival instant.
    static double Forwardable(const Run& run, const DutConfig& dut, double share, int64_t arrival);
    // Frames the run sends in all (a continuous run: no end).
    static uint64_t FramesOfRun(const Run& run);
    static double SpanEnd(const Run& run);
    void StartRun(const PortAddress& port, bool step, int64_t now);
    // Starts the run under the lock; false for a port the chassis does not have.
    bool StartRunAt(const PortAddress& port, bool step, int64_t now);
    void NoteEcho(PortState& state, TransmitMode mode);
    // Every run's frames that reach the port by the instant: visit(run, frames, chosen); with a
    // folded part, the runs it holds are left out.
    template <typename Visit>
    void ForEachArrival(const PortAddress& port, int64_t at, Visit visit,
                        const Folded* folded = nullptr) const;
    // Frames an echoing port has sent back: one for each frame its triggers count that came
    // while it was in echo mode.
    uint64_t EchoFrames(const PortAddress& port, int64_t at) const;
    // The answers of echoing ports that reach the port, as runs of their senders' settings.
    void ForEachEcho(
        const PortAddress& port, int64_t at,
        const std::function<void(const Run&, uint64_t, const std::vector<uint32_t>*)>& visit) const;
    // Frames of those delivered from the run that the receiver's triggers count; chosen: the
    // frame numbers a switch sends the receiver (null: all of them).
    static uint64_t TriggeredFrames(const ReceiveTriggers& triggers, const Run& run,
                                    uint64_t frames, const std::vector<uint32_t>* chosen);
    // Frames of the sender's run that the switch has delivered to the port by the instant.
    uint64_t SwitchDelivered(const LearningSwitch& joined, const PortAddress& sender,
                             const Run& run, const PortAddress& port, int64_t at) const;
    void EndRun(PortState& state, int64_t at);
    // The router takes the first frame of the run; its requests reach their ports, and a port
    // that echoes one answers the router with its own fill.
    void RouteRun(EmulatedRouter& router, const PortAddress& port, const Run& run);
    // The instants frame `frame` of the run leaves its port and arrives through the path.
    static int64_t DepartureNs(const Run& run, uint64_t frame);
    static int64_t ArrivalNs(const Run& run, uint64_t frame, const std::optional<DutConfig>& dut);
    // A frame's time on the wire, with its CRC.
    static int64_t WireNs(const Run& run);
    // Where the latency reads start among a run's `sent` frames: the first that leaves at or
    // after the instant, and one at or before the first that can arrive at or after it.
    static uint64_t FirstFrameLeavingFrom(const Run& run, uint64_t sent, int64_t instant);
    static uint64_t FirstFrameArrivingFrom(const Run& run, uint64_t sent,
                                           const std::optional<DutConfig>& dut, int64_t instant);
    // The earliest instant from `after` to `at` at which a frame matching the register left the
    // port or arrived at it.
    std::optional<int64_t> FirstDeparture(const PortState& state, const LatencyRegister& latency,
                                          int64_t after, int64_t at) const;
    // Frames of those delivered from the run that match the receiver's latency pattern.
    static uint64_t LatencyFrames(const LatencyRegister& latency, const Run& run, uint64_t frames,
                                  const std::vector<uint32_t>* chosen);
    std::optional<int64_t> FirstArrival(const PortAddress& port, const LatencyRegister& latency,
                                        int64_t after, int64_t at) const;

    SimClock* clock_ = nullptr;
    // The machine's UTC and the clock's instant, both in nanoseconds, when the clock was
    // installed.
    int64_t utc_base_ns_ = 0;
    int64_t clock_base_ns_ = 0;
    mutable std::mutex mutex_;
    std::map<int32_t, PortState> ports_;
    std::map<int32_t, int64_t> hub_run_starts_;
    std::vector<Path> paths_;
    std::vector<LearningSwitch> switches_;
    std::vector<EmulatedRouter> routers_;
    std::vector<RouterFrame> router_frames_;
    std::vector<RunListener> run_listeners_;
};

} // namespace chassis_sim
