#include "layer3_dut.h"

#include "traffic.h"

#include <algorithm>

namespace chassis_sim {
namespace {

constexpr int64_t kNsPerMs = 1000000;

// The port's address-resolution messages.
enum : uint16_t {
    kSetGap = 0x0714,
    kStartRequests = 0x0709,
    kResendUnanswered = 0x0711,
    kStopRequests = 0x074D,
    kResolutionStatus = 0x074E,
    kResolutionTimes = 0x0786,
};
constexpr uint32_t kSendingBit = 0x00200000, kUnansweredBit = 0x00100000;
// The resolution status record and where it keeps the unresolved count.
constexpr size_t kStatusSize = 124, kUnresolvedAt = 52;
// The message cards' extended counter record (30 words) and where it keeps the requests sent.
constexpr size_t kExtendedCounterBytes = 120, kRequestCounterAt = 32;
// The time an answered stream reports (microseconds).
constexpr uint32_t kAnsweredTime = 100;

void PutBE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}
// The reported definition: the header count word, then the header codes (16 bits each) and the
// headers themselves.
constexpr size_t kReportHeaderCount = 132;
constexpr size_t kReportHeaders = 136;
// The Ethernet header of a report holds the source address, then the destination.
constexpr size_t kEthernetDestinationAt = 6;

std::tuple<int32_t, int32_t, int32_t> KeyOf(const PortAddress& port) {
    return {port.hub, port.slot, port.port};
}

} // namespace

int64_t Layer3DutSim::NowNs() const {
    return traffic_ != nullptr ? traffic_->Clock().NowNs() : SteadySimClock().NowNs();
}

void Layer3DutSim::SetAnswering(const PortAddress& port, const Answering& answering) {
    std::lock_guard lock(mutex_);
    ports_[KeyOf(port)].answering = answering;
}

void Layer3DutSim::StartRequests(const PortAddress& port) {
    const int64_t now = NowNs();
    std::lock_guard lock(mutex_);
    PortState& state = ports_[KeyOf(port)];
    state.started_ns = now;
    ++state.starts;
}

uint32_t Layer3DutSim::RequestStarts(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.starts : 0;
}

std::optional<std::array<uint8_t, 6>> Layer3DutSim::Answer(const PortAddress& port,
                                                           uint32_t stream) const {
    const int64_t now = NowNs();
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    if (found == ports_.end() || !found->second.started_ns) {
        return std::nullopt;
    }
    const Answering& answering = found->second.answering;
    const bool chosen = answering.streams.empty() || answering.streams.count(stream) != 0;
    if (!answering.answers || !chosen ||
        now - *found->second.started_ns < answering.delay_ms * kNsPerMs) {
        return std::nullopt;
    }
    return answering.mac;
}

std::optional<Layer3DutSim::Bytes> Layer3DutSim::AnswerMessage(const PortAddress& port,
                                                               uint16_t code, const Bytes& body,
                                                               uint32_t streams) {
    switch (code) {
    case kSetGap: {
        std::lock_guard lock(mutex_);
        PortState& state = ports_[KeyOf(port)];
        state.gap = body.size() >= 4 ? static_cast<uint32_t>(body[0]) << 24 |
                                           static_cast<uint32_t>(body[1]) << 16 |
                                           static_cast<uint32_t>(body[2]) << 8 | body[3]
                                     : 0;
        return Bytes{};
    }
    case kStartRequests: {
        StartRequests(port);
        std::lock_guard lock(mutex_);
        ports_[KeyOf(port)].requests_sent += streams;
        return Bytes{};
    }
    case kResendUnanswered: {
        const uint32_t unanswered = Unanswered(port, streams);
        std::lock_guard lock(mutex_);
        PortState& state = ports_[KeyOf(port)];
        ++state.resends;
        state.requests_sent += unanswered;
        return Bytes{};
    }
    case kStopRequests: {
        std::lock_guard lock(mutex_);
        ++ports_[KeyOf(port)].stops;
        return Bytes{};
    }
    case kResolutionStatus: {
        Bytes out(kStatusSize, 0);
        PutBE32(out, kUnresolvedAt, Unanswered(port, streams));
        return out;
    }
    case kResolutionTimes: {
        Bytes out(4 * size_t{streams}, 0);
        for (uint32_t stream = 1; stream <= streams; ++stream) {
            PutBE32(out, 4 * size_t{stream - 1}, Answer(port, stream) ? kAnsweredTime : 0);
        }
        return out;
    }
    default:
        return std::nullopt;
    }
}

uint32_t Layer3DutSim::Unanswered(const PortAddress& port, uint32_t streams) const {
    uint32_t count = 0;
    for (uint32_t stream = 1; stream <= streams; ++stream) {
        count += Answer(port, stream) ? 0 : 1;
    }
    return count;
}

uint32_t Layer3DutSim::StatusBits(const PortAddress& port, uint32_t streams) const {
    const int64_t now = NowNs();
    int64_t sending_until = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = ports_.find(KeyOf(port));
        if (found == ports_.end() || !found->second.started_ns) {
            return 0;
        }
        sending_until = *found->second.started_ns + found->second.answering.sending_ms * kNsPerMs;
    }
    if (now < sending_until) {
        return kSendingBit;
    }
    return Unanswered(port, streams) != 0 ? kUnansweredBit : 0;
}

uint32_t Layer3DutSim::RequestGap(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.gap : 0;
}

uint32_t Layer3DutSim::Resends(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.resends : 0;
}

void Layer3DutSim::LearnSources(const PortAddress& port, const std::vector<StreamEntry>& streams) {
    std::lock_guard lock(mutex_);
    std::map<uint32_t, uint64_t>& learned = ports_[KeyOf(port)].learned;
    for (const StreamEntry& stream : streams) {
        if (stream.active && stream.source_ip != 0) {
            learned[stream.source_ip] = stream.frame.source_mac;
        }
    }
}

std::map<uint32_t, uint64_t> Layer3DutSim::LearnedSources(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.learned : std::map<uint32_t, uint64_t>{};
}

uint32_t Layer3DutSim::Stops(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.stops : 0;
}

uint32_t Layer3DutSim::RequestsSent(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.requests_sent : 0;
}

void Layer3DutSim::PutRequestCounter(const PortAddress& port, Bytes& counters) const {
    if (counters.size() < kExtendedCounterBytes) {
        counters.resize(kExtendedCounterBytes, 0);
    }
    PutBE32(counters, kRequestCounterAt, RequestsSent(port));
}

void Layer3DutSim::ResolveReport(const PortAddress& port, uint32_t stream, Bytes& report) const {
    const auto mac = Answer(port, stream);
    if (!mac || report.size() < kReportHeaders) {
        return;
    }
    const uint32_t count = static_cast<uint32_t>(report[kReportHeaderCount]) << 24 |
                           static_cast<uint32_t>(report[kReportHeaderCount + 1]) << 16 |
                           static_cast<uint32_t>(report[kReportHeaderCount + 2]) << 8 |
                           report[kReportHeaderCount + 3];
    const size_t first = kReportHeaders + 2 * size_t{count} + kEthernetDestinationAt;
    if (count == 0 || first + mac->size() > report.size()) {
        return;
    }
    std::copy(mac->begin(), mac->end(), report.begin() + static_cast<std::ptrdiff_t>(first));
}

} // namespace chassis_sim
