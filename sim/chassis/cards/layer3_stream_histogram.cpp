#include "cards/layer3_stream_histogram.h"

#include "cards/layer3_card.h"
#include "latency_buckets.h"
#include "stream_table.h"
#include "stream_traffic.h"

#include <cstring>
#include <map>

namespace chassis_sim {
namespace {

constexpr uint32_t kHistogramClass = 1;
constexpr uint32_t kSetUp = 3, kStart = 4, kRecords = 5, kActive = 9;
constexpr uint32_t kSequence = 1, kLatencyPerStream = 7, kJitterCombo = 0xE;
// Where the card keeps the histogram's kind with its 16 bucket bounds, and what had arrived when
// it started.
constexpr int32_t kKindCode = 0x4C330500, kStartCode = 0x4C330400;
constexpr size_t kSetUpWords = 1 + 16;

constexpr size_t kLatencyRecord = 100;
constexpr size_t kRecordSum = 4, kRecordMinimum = 12, kRecordMaximum = 16, kRecordFrames = 20,
                 kRecordInSequence = 24, kRecordJitterSum = 24, kRecordDistribution = 36;
// The sequence histogram's 20-byte records: the id, the frames received, in sequence, duplicated
// and lost. The frames arrive in order and once each: all in sequence, none duplicated or lost.
constexpr size_t kSequenceRecord = 20;
constexpr size_t kSequenceFrames = 4, kSequenceInSequence = 8;
constexpr int64_t kTickNs = 100;

struct Arrived {
    uint64_t frames = 0;
    int64_t base_ns = 0;
    int64_t jitter_ns = 0;
};

// Frames that reached the port from layer-3 senders, by stream id.
std::map<uint32_t, Arrived> ArrivedById(const ChassisConfig& config, const ChassisState& state,
                                        TrafficSim& traffic, const PortAddress& port) {
    std::map<uint32_t, Arrived> arrived;
    for (const TrafficSim::Arrival& arrival : traffic.Arrivals(port)) {
        const CardConfig* card = config.FindCard(arrival.from.hub, arrival.from.slot);
        if (card == nullptr) {
            continue;
        }
        const std::vector<uint64_t> shares =
            ShareFrames(Layer3StreamEntries(state, arrival.from), arrival.frames);
        for (size_t i = 0; i < shares.size(); ++i) {
            if (shares[i] == 0) {
                continue;
            }
            const uint32_t id = MakeStreamId(arrival.from.hub, arrival.from.slot, arrival.from.port,
                                             static_cast<uint32_t>(i + 1), Layer3ModelOf(*card));
            Arrived& entry = arrived[id];
            entry.frames += shares[i];
            if (arrival.dut) {
                entry.base_ns = arrival.dut->latency_ns;
                entry.jitter_ns = arrival.dut->jitter_ns;
            }
        }
    }
    return arrived;
}

void PutHost(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

uint32_t GetHost(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void PutBig(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The start snapshot: an id and the frames (two words) for each stream id.
std::vector<uint8_t> Snapshot(const std::map<uint32_t, Arrived>& arrived) {
    std::vector<uint8_t> bytes(12 * arrived.size());
    size_t at = 0;
    for (const auto& [id, entry] : arrived) {
        PutHost(bytes, at, id);
        PutHost(bytes, at + 4, static_cast<uint32_t>(entry.frames >> 32));
        PutHost(bytes, at + 8, static_cast<uint32_t>(entry.frames));
        at += 12;
    }
    return bytes;
}

// The kind the histogram was set up for and its bucket bounds.
struct SetUp {
    uint32_t kind = 0;
    LatencyBounds bounds{};
};

SetUp LoadSetUp(const ChassisState& state, const PortAddress& port) {
    const std::vector<uint8_t> words =
        state.Load(port.hub, port.slot, port.port, kKindCode).value_or(std::vector<uint8_t>{});
    SetUp setUp;
    if (words.size() == 4 * kSetUpWords) {
        setUp.kind = GetHost(words, 0);
        for (size_t i = 0; i < setUp.bounds.size(); ++i) {
            setUp.bounds[i] = GetHost(words, 4 * (i + 1));
        }
    }
    return setUp;
}

void StoreSetUp(ChassisState& state, const PortAddress& port,
                const std::vector<uint32_t>& numbers) {
    std::vector<uint8_t> words(4 * kSetUpWords);
    for (size_t i = 0; i < kSetUpWords; ++i) {
        PutHost(words, 4 * i, 3 + i < numbers.size() ? numbers[3 + i] : 0);
    }
    state.Store(port.hub, port.slot, port.port, kKindCode, words);
}

// The size of one record of the histogram kind.
size_t RecordSize(uint32_t kind) { return kind == kSequence ? kSequenceRecord : kLatencyRecord; }

// A sequence record of the stream id.
std::vector<uint8_t> SequenceRecord(uint32_t id, uint64_t frames) {
    std::vector<uint8_t> record(kSequenceRecord);
    PutBig(record, 0, id);
    PutBig(record, kSequenceFrames, static_cast<uint32_t>(frames));
    PutBig(record, kSequenceInSequence, static_cast<uint32_t>(frames));
    return record;
}

// A record per stream id: in the sequence histogram its counts; otherwise the latencies, the
// frames spread over the buckets and, in the jitter combination, the jitter sum (consecutive
// frames differ by the device's jitter) where the latency per stream counts them in sequence.
std::vector<uint8_t> Records(const std::map<uint32_t, Arrived>& arrived,
                             const std::vector<uint8_t>& start, const SetUp& setUp) {
    std::map<uint32_t, uint64_t> before;
    for (size_t at = 0; at + 12 <= start.size(); at += 12) {
        before[GetHost(start, at)] =
            uint64_t{GetHost(start, at + 4)} << 32 | GetHost(start, at + 8);
    }
    std::vector<uint8_t> table;
    for (const auto& [id, entry] : arrived) {
        const auto earlier = before.find(id);
        const uint64_t frames =
            entry.frames - std::min(entry.frames, earlier != before.end() ? earlier->second : 0);
        if (setUp.kind == kSequence) {
            const std::vector<uint8_t> record = SequenceRecord(id, frames);
            table.insert(table.end(), record.begin(), record.end());
            continue;
        }
        std::vector<uint8_t> record(kLatencyRecord);
        PutBig(record, 0, id);
        if (frames != 0) {
            const int64_t base = entry.base_ns / kTickNs, jitter = entry.jitter_ns / kTickNs;
            const uint64_t sum = frames * static_cast<uint64_t>(base);
            PutBig(record, kRecordSum, static_cast<uint32_t>(sum >> 32));
            PutBig(record, kRecordSum + 4, static_cast<uint32_t>(sum));
            PutBig(record, kRecordMinimum,
                   static_cast<uint32_t>(std::max<int64_t>(0, base - jitter)));
            PutBig(record, kRecordMaximum, static_cast<uint32_t>(base + jitter));
            const std::array<uint64_t, 16> buckets =
                SpreadOverBuckets(setUp.bounds, frames, base, jitter);
            for (size_t i = 0; i < buckets.size(); ++i) {
                PutBig(record, kRecordDistribution + 4 * i, static_cast<uint32_t>(buckets[i]));
            }
            if (setUp.kind == kJitterCombo) {
                const uint64_t jitterSum = (frames - 1) * static_cast<uint64_t>(jitter);
                PutBig(record, kRecordJitterSum, static_cast<uint32_t>(jitterSum >> 32));
                PutBig(record, kRecordJitterSum + 4, static_cast<uint32_t>(jitterSum));
            } else {
                PutBig(record, kRecordInSequence, static_cast<uint32_t>(frames));
            }
        }
        PutBig(record, kRecordFrames, static_cast<uint32_t>(frames));
        table.insert(table.end(), record.begin(), record.end());
    }
    return table;
}

} // namespace

std::optional<std::vector<uint8_t>>
AnswerLayer3StreamHistogram(const ChassisConfig& config, ChassisState& state, TrafficSim* traffic,
                            const PortAddress& port, const std::vector<uint32_t>& numbers) {
    if (traffic == nullptr || numbers.size() < 3 || numbers[0] != kHistogramClass ||
        numbers[1] != 0) {
        return std::nullopt;
    }
    const uint32_t item = numbers[2];
    if (item == kSetUp) {
        StoreSetUp(state, port, numbers);
        return std::nullopt;
    }
    if (item == kStart) {
        state.Store(port.hub, port.slot, port.port, kStartCode,
                    Snapshot(ArrivedById(config, state, *traffic, port)));
        return std::nullopt;
    }
    const SetUp setUp = LoadSetUp(state, port);
    if ((setUp.kind != kSequence && setUp.kind != kLatencyPerStream &&
         setUp.kind != kJitterCombo) ||
        (item != kActive && item != kRecords)) {
        return std::nullopt;
    }
    const std::vector<uint8_t> records = Records(
        ArrivedById(config, state, *traffic, port),
        state.Load(port.hub, port.slot, port.port, kStartCode).value_or(std::vector<uint8_t>{}),
        setUp);
    if (item == kRecords) {
        return records;
    }
    std::vector<uint8_t> active(8);
    PutBig(active, 0, setUp.kind);
    PutBig(active, 4, static_cast<uint32_t>(records.size() / RecordSize(setUp.kind)));
    return active;
}

} // namespace chassis_sim
