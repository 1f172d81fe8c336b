#include "cards/processor/definition_steps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Where a reported definition keeps the stepped values.
constexpr size_t kFrameLength = 36;
constexpr size_t kCustomStreamId = 60;
constexpr size_t kHeaderCount = 132;
constexpr size_t kHeaders = 136;
constexpr size_t kHeaderRoom = 512;
constexpr uint32_t kMaxHeaders = 32;

// A numeric field of a frame header: its place and width, big-endian.
struct Field {
    uint16_t offset;
    uint8_t width;
};

constexpr Field kEthernet[] = {{0, 6}, {6, 6}}; // and the tag control word, in its parts
constexpr size_t kEthernetTag = 12;
// The parts of a tag control word, each stepping within its own bits: the VLAN id (bits 11 to
// 0), the CFI bit (12) and the priority (15 to 13).
struct TagPart {
    uint16_t shift;
    uint16_t mask;
};
constexpr TagPart kTagParts[] = {{0, 0x0FFF}, {12, 0x1}, {13, 0x7}};
constexpr Field kIpv4[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {23, 1}};
constexpr Field kIpv6[] = {{0, 1}, {1, 1}, {2, 1}, {4, 4}, {8, 16}, {24, 16}, {40, 16}, {56, 1}};
constexpr Field kUdp[] = {{0, 2}, {2, 2}, {4, 2}};
constexpr Field kTcp[] = {{0, 2}, {2, 2}, {4, 4}, {8, 4}, {13, 1}, {14, 2}};
constexpr Field kIcmp[] = {{0, 1}, {1, 1}, {2, 2}};
constexpr auto kLabels = [] {
    std::array<Field, 32> fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = {static_cast<uint16_t>(8 + 4 * i), 4};
    }
    return fields;
}();

constexpr uint16_t kEthernetCode = 32;
constexpr uint16_t kRawDataCode = 241;
// The tags stacked behind an Ethernet header in a raw data header: its byte count, then four
// bytes a tag, the tag control word behind the TPID (which does not step).
constexpr size_t kRawCount = 0, kRawData = 8, kRawDataBytes = 128, kStackedTagBytes = 4,
                 kStackedTagWord = 2;

struct HeaderLayout {
    uint16_t code;
    size_t size;
    std::span<const Field> fields;
};
const HeaderLayout kLayouts[] = {
    {kEthernetCode, 16, kEthernet},
    {33, 4, {}},
    {39, 136, kLabels},
    {40, 68, {}},
    {42, 16, {}},
    {48, 32, kIpv4},
    {49, 68, kIpv6},
    {50, 36, {}},
    {53, 48, {}},
    {64, 16, kUdp},
    {65, 32, kTcp},
    {66, 12, kIcmp},
    {67, 18, {}},
    {kRawDataCode, 136, {}},
};

const HeaderLayout* FindLayout(uint16_t code) {
    const auto* row = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                   [code](const HeaderLayout& r) { return r.code == code; });
    return row != std::end(kLayouts) ? row : nullptr;
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// out[at, at + width) += k * steps[at, at + width), big-endian, wrapping within the field.
void AddSteps(Bytes& out, const Bytes& steps, size_t at, size_t width, uint32_t k) {
    uint64_t carry = 0;
    for (size_t i = width; i-- > 0;) {
        const uint64_t sum = out[at + i] + uint64_t{steps[at + i]} * k + carry;
        out[at + i] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
    }
}

void AddTagSteps(Bytes& out, const Bytes& steps, size_t at, uint32_t k) {
    const auto word = static_cast<uint32_t>(out[at] << 8 | out[at + 1]);
    const auto step = static_cast<uint32_t>(steps[at] << 8 | steps[at + 1]);
    uint32_t stepped = 0;
    for (const TagPart& part : kTagParts) {
        const uint32_t value =
            (word >> part.shift & part.mask) + k * (step >> part.shift & part.mask);
        stepped |= (value & part.mask) << part.shift;
    }
    out[at] = static_cast<uint8_t>(stepped >> 8);
    out[at + 1] = static_cast<uint8_t>(stepped);
}

} // namespace

Bytes SteppedDefinition(const Bytes& source, const Bytes& steps, uint32_t k) {
    Bytes copy = source;
    if (source.size() < kHeaders + kHeaderRoom || steps.size() < kHeaders + kHeaderRoom) {
        return copy;
    }
    AddSteps(copy, steps, kFrameLength, 4, k);
    AddSteps(copy, steps, kCustomStreamId, 4, k);
    const uint32_t count = Get32(source, kHeaderCount);
    if (count > kMaxHeaders || Get32(steps, kHeaderCount) != count) {
        return copy;
    }
    size_t at = kHeaders + 2 * count;
    uint16_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t code_at = kHeaders + 2 * i;
        const auto code = static_cast<uint16_t>(source[code_at] << 8 | source[code_at + 1]);
        const HeaderLayout* layout = FindLayout(code);
        const bool same =
            steps[code_at] == source[code_at] && steps[code_at + 1] == source[code_at + 1];
        if (layout == nullptr || !same || at + layout->size > kHeaders + kHeaderRoom) {
            return copy;
        }
        for (const Field& field : layout->fields) {
            AddSteps(copy, steps, at + field.offset, field.width, k);
        }
        if (code == kEthernetCode) {
            AddTagSteps(copy, steps, at + kEthernetTag, k);
        }
        if (code == kRawDataCode && previous == kEthernetCode) {
            const size_t bytes = std::min<size_t>(
                source[at + kRawCount] << 8 | source[at + kRawCount + 1], kRawDataBytes);
            for (size_t tag = 0; tag + kStackedTagBytes <= bytes; tag += kStackedTagBytes) {
                AddTagSteps(copy, steps, at + kRawData + tag + kStackedTagWord, k);
            }
        }
        previous = code;
        at += layout->size;
    }
    return copy;
}

} // namespace chassis_sim
