// The calls one emulated ATM signalling port places in a run, worked out when the run starts:
// each connection places its calls from its start delay, one every call length + gap, up to its
// count limit, to one called address; the switch serves the port's SETUPs one by one at its
// call rate, holds at most its queue of them at once and connects each after its set-up
// latency, or refuses it. Reads of the run (summaries, connection states, calls still held) at
// an instant cost little however many calls it has.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace chassis_sim {

inline constexpr int64_t kAtmNever = INT64_MAX;

// Connection states of the card's connection information.
enum AtmConnState : uint8_t {
    kConnIdle = 0,
    kConnInitialDelay = 1,
    kConnCallProceeding = 2,
    kConnInterCallDelay = 5,
    kConnStopped = 7,
    kConnStoppedOnError = 8,
};

// Cause codes and locations of the calls the emulator fails.
inline constexpr uint8_t kCauseUnassignedNumber = 1;
inline constexpr uint8_t kCauseDestOutOfOrder = 27;
inline constexpr uint8_t kCauseResourceUnavailable = 47;
inline constexpr uint8_t kCauseTimerRecovery = 102;
inline constexpr uint8_t kLocationUser = 0;
inline constexpr uint8_t kLocationPrivateLocal = 1;

// Call length types of a connection.
inline constexpr uint8_t kCallLengthConst = 0;
inline constexpr uint8_t kCallLengthConstFromSetup = 1;
inline constexpr uint8_t kCallLengthRandom = 2;

// What the calls of a connection follow (fields of its connection record).
struct AtmCallPattern {
    uint32_t address_index = 0;
    uint8_t length_type = 0;
    bool stop_on_error = false;
    uint32_t start_delay_us = 0;
    uint32_t count_limit = 0;
    uint32_t length_us = 0;
    uint32_t gap_us = 0;
};

// How the called side answers the calls of one connection once the switch has served them.
struct AtmCallAnswer {
    bool unanswered = false; // no answer: each call fails after `unanswered_ns`
    bool connects = true;
    uint8_t cause = 0;
    uint8_t location = 0;
};

// The switch behind the port (its ingress settings).
struct AtmSwitchIngress {
    int64_t service_ns = 0; // each SETUP, one after another (0: at once)
    uint32_t queue = 0;     // SETUPs held at once, the one being served included (0: no limit)
    int64_t latency_ns = 0; // from the end of service to the answer
};

struct AtmCallRunSettings {
    int64_t start_ns = 0;
    AtmSwitchIngress ingress;
    int64_t unanswered_ns = 0; // two T303 of the port
    bool teardown = false;     // the caller releases each call after its length
};

// Counts and times over a range of connections at an instant (times in nanoseconds).
struct AtmCallSummary {
    uint32_t attempted = 0;
    uint32_t established = 0;
    uint32_t failed = 0;
    uint32_t in_progress = 0;
    int64_t min_setup = 0;
    int64_t max_setup = 0;
    int64_t setup_sum = 0;
    int64_t to_last_connect = 0; // from the run's start
    uint32_t first_failed = UINT32_MAX;
    uint32_t first_outstanding = UINT32_MAX;
};

struct AtmConnectionInfo {
    uint32_t attempted = 0;
    uint32_t established = 0;
    uint32_t failed = 0;
    uint8_t state = kConnIdle;
    uint8_t location = 0;
    uint8_t cause = 0;
};

class AtmCallRun {
public:
    // Places the calls of `patterns` (by connection index); `answer` tells how the called side
    // of an address index answers. A run places at most kMostCalls calls.
    template <typename Answer>
    AtmCallRun(const AtmCallRunSettings& settings,
               const std::map<uint32_t, AtmCallPattern>& patterns, Answer&& answer) {
        std::map<uint32_t, AtmCallAnswer> answers;
        for (const auto& [index, pattern] : patterns) {
            answers[index] = answer(pattern.address_index);
        }
        Place(settings, patterns, answers);
    }

    static constexpr uint32_t kMostCalls = 1000000;

    // The run ends: calls not placed by then are never placed.
    void End(int64_t at);
    AtmCallSummary Summary(uint32_t first, uint32_t count, int64_t now) const;
    // The connection's state at the instant; none for a connection the run does not have.
    bool Info(uint32_t index, int64_t now, AtmConnectionInfo& info) const;
    // Calls placed and neither failed nor released at the instant.
    uint32_t Held(int64_t now) const;

private:
    struct Call {
        int64_t placed = 0;
        int64_t resolved = 0; // connected or failed
        int64_t released = kAtmNever;
        bool connected = false;
        uint8_t cause = 0;
        uint8_t location = 0;
    };
    // A resolution in time order, with the totals of the connection up to it.
    struct Resolution {
        int64_t at = 0;
        uint32_t established = 0;
        uint32_t failed = 0;
        int64_t min_setup = 0;
        int64_t max_setup = 0;
        int64_t setup_sum = 0;
        int64_t last_connect = 0;
    };
    struct Connection {
        std::vector<Call> calls; // in placement order
        std::vector<Resolution> resolutions;
        int64_t finish = 0;                // when its last call is resolved
        int64_t first_failure = kAtmNever; // and its cause
        uint8_t cause = 0;
        uint8_t location = 0;
        int64_t stopped_at = kAtmNever; // stopped on error
        void Finish();
    };

    void Place(const AtmCallRunSettings& settings,
               const std::map<uint32_t, AtmCallPattern>& patterns,
               const std::map<uint32_t, AtmCallAnswer>& answers);
    const Resolution* ResolvedBy(const Connection& connection, int64_t now) const;
    uint32_t PlacedBy(const Connection& connection, int64_t now) const;

    int64_t start_ = 0;
    std::map<uint32_t, Connection> connections_;
};

} // namespace chassis_sim
