/*
 * Keeps a port's streams in a gapless vector, where stream n lies at position n - 1, and divides a
 * port's frame count among them. Define and Copy are the calls that add streams, and both hold the
 * table within its limit; the other changes touch defined streams only. Each range is checked
 * before the first write, so a refused call leaves the table as it was. An array message passes
 * through ParseArrayChange first, and its values then reach the streams through SetField.
 */
#include "stream_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace chassis_sim {
namespace {

// One row covers the models from `first` to `last`, both included. The rows do not overlap, so
// their order does not matter: model 57 falls in 56 to 58 and gets 8000.
struct ModelLimit {
    int32_t first;
    int32_t last;
    uint32_t limit;
};
constexpr ModelLimit kModelLimits[] = {
    {23, 24, 999},  {40, 40, 999},  {68, 68, 999},  {32, 32, 8000}, {38, 38, 8000}, {41, 41, 8000},
    {48, 48, 8000}, {56, 58, 8000}, {64, 65, 8000}, {59, 62, 8191}, {69, 76, 2047},
};
constexpr uint32_t kOtherCards = 511;

constexpr size_t kArrayHead = 20;
constexpr uint32_t kMostArrayValues = 8192;

// Reads without a bounds check, so the caller must have made sure that four bytes lie at `at`.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The address with its low four bytes replaced.
uint64_t WithLowWord(uint64_t mac, uint32_t value) { return (mac & ~uint64_t{0xFFFFFFFF}) | value; }

void Apply(StreamEntry& stream, uint32_t field, uint32_t value) {
    switch (field) {
    case kFieldDestinationMac:
        // Only the low four bytes change: 0x001122334455 with the value 0xAABBCCDD becomes
        // 0x0011AABBCCDD.
        stream.frame.destination_mac = WithLowWord(stream.frame.destination_mac, value);
        break;
    case kFieldSourceMac:
        stream.frame.source_mac = WithLowWord(stream.frame.source_mac, value);
        break;
    case kFieldSourcePort:
        stream.frame.source_port = static_cast<uint16_t>(value);
        break;
    case kFieldDestinationPort:
        stream.frame.destination_port = static_cast<uint16_t>(value);
        break;
    case kFieldDestinationIp:
        stream.destination_ip = value;
        break;
    case kFieldSourceIp:
        stream.source_ip = value;
        break;
    case kFieldNetmask:
        stream.netmask = value;
        break;
    case kFieldGateway:
        stream.gateway = value;
        break;
    case kFieldFrameLength:
        stream.length = value;
        break;
    case kFieldActive:
        stream.active = value != 0;
        break;
    default:
        // Codes without a member of their own are stored by number, a later value replacing an
        // earlier one.
        stream.kept[field] = value;
        break;
    }
}

} // namespace

std::optional<ArrayChange> ParseArrayChange(const std::vector<uint8_t>& body) {
    if (body.size() < kArrayHead) {
        return std::nullopt;
    }
    const uint32_t values = Word(body, 12);
    // The count is bounded before the values are read, and the size is computed as size_t. Three
    // values need 20 + 12 = 32 bytes; bytes beyond that are ignored.
    if (values == 0 || values > kMostArrayValues || body.size() < kArrayHead + 4 * size_t{values}) {
        return std::nullopt;
    }
    ArrayChange change{Word(body, 0), Word(body, 4), Word(body, 8), {}};
    for (uint32_t i = 0; i < values; ++i) {
        change.values.push_back(Word(body, kArrayHead + 4 * size_t{i}));
    }
    return change;
}

std::vector<uint64_t> ShareFrames(const std::vector<StreamEntry>& streams, uint64_t frames) {
    // A single active stream without a rate makes every active stream weigh 1, because rated and
    // unrated streams have no common measure.
    const bool all_rated = std::all_of(streams.begin(), streams.end(), [](const StreamEntry& s) {
        return !s.active || s.rate != 0;
    });
    std::vector<uint64_t> weights(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        weights[i] = streams[i].active ? (all_rated ? streams[i].rate : 1) : 0;
    }
    const uint64_t total = std::accumulate(weights.begin(), weights.end(), uint64_t{0});
    std::vector<uint64_t> shares(streams.size());
    // No active stream, or an empty table: all shares stay 0 and the division below is not
    // reached.
    if (total == 0) {
        return shares;
    }
    uint64_t given = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        // The product is formed in floating point because frames times weight can exceed 64 bits.
        shares[i] = static_cast<uint64_t>(
            std::floor(static_cast<long double>(frames) * static_cast<long double>(weights[i]) /
                       static_cast<long double>(total)));
        given += shares[i];
    }
    // Each floor drops less than one frame, so a single pass hands out the rest. Ten frames at
    // rates 1 and 3 give floors 2 and 7, and the spare frame makes it 3 and 7.
    for (size_t i = 0; i < streams.size() && given < frames; ++i) {
        if (weights[i] != 0) {
            ++shares[i];
            ++given;
        }
    }
    return shares;
}

uint32_t StreamLimitOfModel(int32_t model) {
    const auto* row = std::find_if(
        std::begin(kModelLimits), std::end(kModelLimits),
        [model](const ModelLimit& limit) { return model >= limit.first && model <= limit.last; });
    return row != std::end(kModelLimits) ? row->limit : kOtherCards;
}

bool StreamTable::Define(uint32_t index, const StreamEntry& stream) {
    // Refusing anything past the next number keeps the table without gaps. A caller that fills up
    // to a number can rely on the false at the limit to end its loop.
    if (index == 0 || index > limit_ || index > Count() + 1) {
        return false;
    }
    if (index == Count() + 1) {
        streams_.push_back(stream);
    } else {
        streams_[index - 1] = stream;
    }
    return true;
}

// The pointer leads into the vector, so it must not be kept across a call that adds or clears
// streams.
StreamEntry* StreamTable::Find(uint32_t index) {
    return index >= 1 && index <= Count() ? &streams_[index - 1] : nullptr;
}

bool StreamTable::Copy(uint32_t first, uint32_t copies, const StreamSteps& steps) {
    // Subtracting from the limit avoids the overflow that first + copies could have; `first` is
    // already known to be no larger than the limit.
    if (first == 0 || first > Count() || copies > limit_ - first) {
        return false;
    }
    // Taken by value, since the resize below may move the streams and leave a reference dangling.
    const StreamEntry source = streams_[first - 1];
    if (first + copies > Count()) {
        streams_.resize(first + copies);
    }
    for (uint32_t k = 1; k <= copies; ++k) {
        StreamEntry& copy = streams_[first - 1 + k];
        copy = source;
        // Steps are multiplied from the source, not added up from copy to copy. The unsigned sums
        // wrap, so an address step of 0xFFFFFFFF counts down by one per copy. The rate is copied
        // unstepped; CopyExtension steps it.
        copy.length += k * steps.length;
        copy.destination_ip += k * steps.destination_ip;
        copy.source_ip += k * steps.source_ip;
        copy.netmask += k * steps.netmask;
        copy.gateway += k * steps.gateway;
        copy.custom_id += k * steps.custom_id;
        StepFrameFields(copy.frame, steps.frame, k);
    }
    return true;
}

bool StreamTable::CopyExtension(uint32_t first, uint32_t copies, const StreamSteps& steps,
                                bool enable_custom_id) {
    if (first == 0 || first > Count() || copies > Count() - first) {
        return false;
    }
    // A reference is enough here: the table does not grow, and the copies start behind the source.
    const StreamEntry& source = streams_[first - 1];
    for (uint32_t k = 1; k <= copies; ++k) {
        StreamEntry& copy = streams_[first - 1 + k];
        copy.rate = source.rate + k * steps.rate;
        copy.custom_id = source.custom_id + k * steps.custom_id;
        copy.custom_id_enabled = source.custom_id_enabled || enable_custom_id;
        copy.extension = source.extension;
    }
    return true;
}

bool StreamTable::SetField(uint32_t first, uint32_t count, uint32_t field,
                           const std::vector<uint32_t>& values) {
    // With 10 streams and `first` 8, at most 3 can be written. An empty value list would also make
    // the modulo below divide by zero; a count of 0 succeeds and changes nothing.
    if (first == 0 || values.empty() || first > Count() || count > Count() - first + 1) {
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        // The values 10 and 20 over three streams give 10, 20, 10.
        Apply(streams_[first - 1 + k], field, values[k % values.size()]);
    }
    return true;
}

} // namespace chassis_sim
