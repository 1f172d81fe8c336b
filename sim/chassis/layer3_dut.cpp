#include "layer3_dut.h"

#include "traffic.h"

#include <algorithm>

namespace chassis_sim {
namespace {

constexpr int64_t kNsPerMs = 1000000;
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
