// A layer-3 device under test behind stream ports: once a port starts its address-resolution
// requests, the device answers them after a set delay on the emulator's clock, never, or only for
// some of the port's streams. An answered stream reads back with the device's MAC address as its
// destination.
#pragma once

#include "chassis_config.h"
#include "stream_table.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class Layer3DutSim {
public:
    using Bytes = std::vector<uint8_t>;

    struct Answering {
        // The requests take this long to send; the answers come this long after the first start.
        int64_t sending_ms = 0;
        int64_t delay_ms = 0;
        bool answers = true;
        // The streams (from 1) it answers; empty: all of them.
        std::set<uint32_t> streams;
        std::array<uint8_t, 6> mac{0x00, 0x0D, 0x07, 0x00, 0x00, 0x01};
    };

    // The delays run on the clock of the emulator's traffic.
    void AttachTraffic(TrafficSim& traffic) { traffic_ = &traffic; }

    // How the device answers the port's requests; ports without a setting are answered at once.
    void SetAnswering(const PortAddress& port, const Answering& answering);
    // The port sent its requests (again): the delay runs from now.
    void StartRequests(const PortAddress& port);
    // How many times the port started its requests.
    uint32_t RequestStarts(const PortAddress& port) const;
    // The stream's destination MAC address once the device answered it; none before.
    std::optional<std::array<uint8_t, 6>> Answer(const PortAddress& port, uint32_t stream) const;

    // The port's address-resolution messages: the request gap, the start, the stop and the
    // re-send of the unanswered requests, the resolution status and the resolution times of its
    // `streams` defined streams; none for another code.
    std::optional<Bytes> AnswerMessage(const PortAddress& port, uint16_t code, const Bytes& body,
                                       uint32_t streams);
    // The bits of the port's status word: requests still being sent (0x200000), some of the
    // `streams` unanswered (0x100000).
    uint32_t StatusBits(const PortAddress& port, uint32_t streams) const;
    // The request gap the port set last; 0 before.
    uint32_t RequestGap(const PortAddress& port) const;
    // How many times the port sent its unanswered requests again.
    uint32_t Resends(const PortAddress& port) const;
    // How many times the port stopped its pending requests.
    uint32_t Stops(const PortAddress& port) const;
    // The requests the port sent: one per defined stream at each start, one per unanswered stream
    // at each re-send.
    uint32_t RequestsSent(const PortAddress& port) const;
    // The port's extended counter record as the message cards send it (30 words, a shorter one
    // padded with zeros) with the requests sent in its word at byte 32.
    void PutRequestCounter(const PortAddress& port, Bytes& counters) const;
    // The port started its requests with these streams: the device learns the source address and
    // MAC of each active IPv4 stream.
    void LearnSources(const PortAddress& port, const std::vector<StreamEntry>& streams);
    // The sources the device learned behind the port: IPv4 address to MAC address.
    std::map<uint32_t, uint64_t> LearnedSources(const PortAddress& port) const;

    // A processor card's reported stream definition: once answered, the first frame header (the
    // Ethernet header) carries the device's MAC address as its destination.
    void ResolveReport(const PortAddress& port, uint32_t stream, Bytes& report) const;

private:
    using Key = std::tuple<int32_t, int32_t, int32_t>;
    struct PortState {
        Answering answering;
        std::optional<int64_t> started_ns;
        uint32_t starts = 0;
        uint32_t resends = 0;
        uint32_t stops = 0;
        uint32_t requests_sent = 0;
        std::map<uint32_t, uint64_t> learned;
        uint32_t gap = 0;
    };
    int64_t NowNs() const;
    // The streams (from 1) of the `streams` defined that are not answered yet.
    uint32_t Unanswered(const PortAddress& port, uint32_t streams) const;

    TrafficSim* traffic_ = nullptr;
    mutable std::mutex mutex_;
    std::map<Key, PortState> ports_;
};

} // namespace chassis_sim
