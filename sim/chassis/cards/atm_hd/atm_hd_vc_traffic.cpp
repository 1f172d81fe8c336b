#include "cards/atm_hd/atm_hd_vc_traffic.h"

#include "cards/big_endian.h"

#include <algorithm>
#include <limits>

namespace chassis_sim {
namespace {

// Where the VC body keeps its transmit enable, peak cell rate (cells a second), transmit mode,
// burst count and multi-burst count.
constexpr size_t kTxEnableAt = 4, kPeakCellRateAt = 16, kTxModeAt = 40, kBurstCountAt = 44,
                 kMultiBurstAt = 48;
constexpr size_t kVcBody = 80;
// The card's transmit modes that end: one burst, and the multi-burst count of bursts (the other
// two, continuous and multi-bursts repeated, go on until the port stops).
constexpr uint32_t kSingleBurst = 1, kMultiBurst = 3;
// The stream array field that binds a stream to a VC.
constexpr uint32_t kVcIndexField = 47;
// AAL5: 48 payload bytes a cell and an 8-byte trailer; the stream's length counts a 4-byte CRC
// the ATM frame does not carry.
constexpr uint64_t kCellPayload = 48, kAal5Trailer = 8;
constexpr uint32_t kCrcBytes = 4;
// The SONET lines' bit rates by the card's speed code.
constexpr uint16_t kOc12Code = 4;
constexpr double kOc3BitsPerSecond = 155.52e6, kOc12BitsPerSecond = 622.08e6;
constexpr double kNsPerSecond = 1e9;

uint64_t CellsOf(const StreamEntry& stream) {
    const uint64_t length = stream.length > kCrcBytes ? stream.length - kCrcBytes : 0;
    return (length + kAal5Trailer + kCellPayload - 1) / kCellPayload;
}

// What sends nothing: no frames, and none to wait for either.
constexpr AtmHdVcTraffic::Transmit kSilent{0.0, 0};

} // namespace

AtmHdVcTraffic::Transmit
AtmHdVcTraffic::TransmitOfVc(const Bytes& body, const std::vector<const StreamEntry*>& bound) {
    if (body.size() != kVcBody || body[kTxEnableAt] == 0) {
        return kSilent;
    }
    double rate = 0.0;
    double cells = 0.0;
    for (const StreamEntry* stream : bound) {
        rate += stream->rate;
        cells += static_cast<double>(stream->rate) * static_cast<double>(CellsOf(*stream));
    }
    const auto peak_cells = static_cast<double>(GetBE32(body, kPeakCellRateAt));
    if (cells > peak_cells) {
        rate = cells > 0.0 ? rate * peak_cells / cells : 0.0;
    }
    const uint64_t burst = std::max<uint32_t>(GetBE32(body, kBurstCountAt), 1);
    Transmit sent{rate, std::nullopt};
    switch (GetBE32(body, kTxModeAt)) {
    case kSingleBurst:
        sent.frames = burst;
        break;
    case kMultiBurst:
        sent.frames = GetBE32(body, kMultiBurstAt) * burst;
        break;
    default: // continuous, and bursts repeated for ever
        break;
    }
    return rate > 0.0 && sent.frames != uint64_t{0} ? sent : kSilent;
}

AtmHdVcTraffic::Transmit AtmHdVcTraffic::TransmitOf(const std::map<uint16_t, Bytes>& vcs,
                                                    const std::vector<StreamEntry>& streams) {
    std::map<uint32_t, std::vector<const StreamEntry*>> bound;
    for (const StreamEntry& stream : streams) {
        const auto vc = stream.kept.find(kVcIndexField);
        if (stream.active && vc != stream.kept.end()) {
            bound[vc->second].push_back(&stream);
        }
    }
    Transmit port = kSilent;
    for (const auto& [index, body] : vcs) {
        const auto found = bound.find(index);
        if (found == bound.end()) {
            continue;
        }
        const Transmit vc = TransmitOfVc(body, found->second);
        if (vc.frames_per_second == 0.0) {
            continue;
        }
        port.frames_per_second += vc.frames_per_second;
        port.frames =
            port.frames && vc.frames ? std::optional(*port.frames + *vc.frames) : std::nullopt;
    }
    return port;
}

void PaceAtmHdPort(TrafficSim& traffic, const PortAddress& port,
                   const std::map<uint16_t, AtmHdVcTraffic::Bytes>& vcs,
                   const std::vector<StreamEntry>& streams, uint16_t speed) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings) {
        return;
    }
    const AtmHdVcTraffic::Transmit sent = AtmHdVcTraffic::TransmitOf(vcs, streams);
    settings->no_active_stream = sent.frames == uint64_t{0};
    traffic.Update(port, *settings);
    if (settings->no_active_stream) {
        traffic.SetPacing(port, std::nullopt);
        return;
    }
    TrafficSim::Pacing pacing;
    pacing.mode = sent.frames ? TransmitMode::kBurst : TransmitMode::kContinuous;
    pacing.burst = static_cast<uint32_t>(
        std::min<uint64_t>(sent.frames.value_or(1), std::numeric_limits<uint32_t>::max()));
    pacing.bit_time_ns =
        kNsPerSecond / (speed == kOc12Code ? kOc12BitsPerSecond : kOc3BitsPerSecond);
    pacing.gap_ps = GapForFrameRate(settings->length, pacing.bit_time_ns, sent.frames_per_second);
    traffic.SetPacing(port, pacing);
}

} // namespace chassis_sim
