#include "cards/atm_hd/atm_hd_vc_traffic.h"

#include "cards/big_endian.h"
#include "traffic.h"

#include <algorithm>

namespace chassis_sim {
namespace {

enum : uint16_t {
    kClearCounters = 0x0210,
    kStop = 0x0810,
    kRun = 0x0811,
    kExtendedCounters = 0x0613,
    kPortCounters = 0x0610,
};
// The received and transmitted signature frames of the extended counters (each a high and a low
// word), and the transmitted and received counts of the layer-2 counters (words 1 and 8).
constexpr size_t kExtendedReceivedAt = 72, kExtendedSentAt = 80, kExtendedBytes = 120;
constexpr size_t kPortSentAt = 4, kPortReceivedAt = 32;

// Where the VC body keeps its transmit enable, peak cell rate (cells a second), transmit mode,
// burst count and multi-burst count.
constexpr size_t kTxEnableAt = 4, kPeakCellRateAt = 16, kTxModeAt = 40, kBurstCountAt = 44,
                 kMultiBurstAt = 48;
constexpr size_t kVcBody = 80;
constexpr uint32_t kBurstMode = 2;
// The stream array fields that bind a stream to a VC.
constexpr uint32_t kVcIndexField = 47;
// AAL5: 48 payload bytes a cell and an 8-byte trailer; the stream's length counts a 4-byte CRC
// the ATM frame does not carry.
constexpr uint64_t kCellPayload = 48, kAal5Trailer = 8;
constexpr uint32_t kCrcBytes = 4;
constexpr int64_t kNsPerSecond = 1000000000;

uint64_t CellsOf(const StreamEntry& stream) {
    const uint64_t length = stream.length > kCrcBytes ? stream.length - kCrcBytes : 0;
    return (length + kAal5Trailer + kCellPayload - 1) / kCellPayload;
}

// The cells a rate sends in the time, whole cells only.
uint64_t CellsIn(int64_t elapsed_ns, uint64_t cells_per_second) {
    const auto elapsed = static_cast<uint64_t>(elapsed_ns);
    const auto second = static_cast<uint64_t>(kNsPerSecond);
    return elapsed / second * cells_per_second + elapsed % second * cells_per_second / second;
}

} // namespace

bool AtmHdVcTrafficSim::Follows(uint16_t code) {
    return code == kRun || code == kStop || code == kClearCounters;
}

bool AtmHdVcTrafficSim::AddsTo(uint16_t code) {
    return code == kExtendedCounters || code == kPortCounters;
}

void AtmHdVcTrafficSim::AddToCounters(uint16_t code, const Totals& sent, const Totals& received,
                                      Bytes& answer) {
    const auto add64 = [&](size_t at, uint64_t count) {
        const uint64_t value =
            (uint64_t{GetBE32(answer, at)} << 32 | GetBE32(answer, at + 4)) + count;
        PutBE32(answer, at, static_cast<uint32_t>(value >> 32));
        PutBE32(answer, at + 4, static_cast<uint32_t>(value));
    };
    const auto add32 = [&](size_t at, uint64_t count) {
        PutBE32(answer, at, static_cast<uint32_t>(GetBE32(answer, at) + count));
    };
    if (code == kExtendedCounters && answer.size() >= kExtendedBytes) {
        add64(kExtendedSentAt, sent.frames);
        add64(kExtendedReceivedAt, received.frames);
    } else if (code == kPortCounters && answer.size() >= kPortReceivedAt + 4) {
        add32(kPortSentAt, sent.cells);
        add32(kPortReceivedAt, received.cells);
    }
}

int64_t AtmHdVcTrafficSim::NowNs() const {
    return traffic_ != nullptr ? traffic_->Clock().NowNs() : SteadySimClock().NowNs();
}

AtmHdVcTrafficSim::Totals AtmHdVcTrafficSim::SentByVc(uint16_t vc, const Bytes& body,
                                                      const std::vector<StreamEntry>& streams,
                                                      int64_t elapsed_ns) {
    Totals sent;
    if (body.size() != kVcBody || body[kTxEnableAt] == 0 || elapsed_ns <= 0) {
        return sent;
    }
    // The VC's streams in order, each a frame of so many cells.
    std::vector<uint64_t> frames;
    uint64_t round = 0;
    for (const StreamEntry& stream : streams) {
        const auto bound = stream.kept.find(kVcIndexField);
        if (stream.active && bound != stream.kept.end() && bound->second == vc) {
            frames.push_back(CellsOf(stream));
            round += frames.back();
        }
    }
    if (round == 0) {
        return sent;
    }
    uint64_t most_frames = UINT64_MAX;
    const uint32_t multi_burst = GetBE32(body, kMultiBurstAt);
    if (GetBE32(body, kTxModeAt) == kBurstMode && multi_burst != 0) {
        most_frames = uint64_t{multi_burst} * std::max<uint32_t>(GetBE32(body, kBurstCountAt), 1);
    }
    const uint64_t cells = CellsIn(elapsed_ns, GetBE32(body, kPeakCellRateAt));
    const uint64_t rounds = std::min(cells / round, most_frames / frames.size());
    sent = {rounds * frames.size(), rounds * round};
    for (const uint64_t frame : frames) {
        if (sent.frames == most_frames || sent.cells + frame > cells) {
            break;
        }
        ++sent.frames;
        sent.cells += frame;
    }
    return sent;
}

AtmHdVcTrafficSim::Totals AtmHdVcTrafficSim::SentByVcs(const std::map<uint16_t, Bytes>& vcs,
                                                       const std::vector<StreamEntry>& streams,
                                                       int64_t elapsed_ns) {
    Totals sent;
    for (const auto& [index, body] : vcs) {
        const Totals by_vc = SentByVc(index, body, streams, elapsed_ns);
        sent.frames += by_vc.frames;
        sent.cells += by_vc.cells;
    }
    return sent;
}

void AtmHdVcTrafficSim::Follow(const PortAddress& port, uint16_t code,
                               const std::map<uint16_t, Bytes>& vcs,
                               const std::vector<StreamEntry>& streams) {
    const int64_t now = NowNs();
    std::lock_guard lock(mutex_);
    PortRuns& runs = ports_[KeyOf(port)];
    switch (code) {
    case kRun:
        if (!runs.running) {
            runs.running = true;
            runs.started_ns = now;
        }
        break;
    case kStop:
        if (runs.running) {
            const Totals sent = SentByVcs(vcs, streams, now - runs.started_ns);
            runs.done.frames += sent.frames;
            runs.done.cells += sent.cells;
            runs.running = false;
        }
        break;
    case kClearCounters:
        runs.done = {};
        runs.started_ns = now; // a running port counts afresh from here
        break;
    default:
        break;
    }
}

AtmHdVcTrafficSim::Totals AtmHdVcTrafficSim::Sent(const PortAddress& port,
                                                  const std::map<uint16_t, Bytes>& vcs,
                                                  const std::vector<StreamEntry>& streams) const {
    const int64_t now = NowNs();
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    if (found == ports_.end()) {
        return {};
    }
    Totals sent = found->second.done;
    if (found->second.running) {
        const Totals running = SentByVcs(vcs, streams, now - found->second.started_ns);
        sent.frames += running.frames;
        sent.cells += running.cells;
    }
    return sent;
}

} // namespace chassis_sim
