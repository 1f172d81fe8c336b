#include "cyclic_fields.h"

#include "stream_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace chassis_sim {
namespace {

// Where the extension's message form keeps the manipulation fields.
constexpr size_t kExtensionSize = 60;
constexpr size_t kMode = 24, kLimit = 26, kStep = 40, kBitOffset = 41, kStep2 = 49, kLimit2 = 50,
                 kBlock = 52, kBlock2 = 54;

// Where a variable field block keeps its fields (words big-endian, the pattern right-aligned).
constexpr size_t kFieldOffset = 0, kFieldRange = 2, kFieldCycle = 4, kFieldBlock = 8,
                 kFieldStep = 10, kFieldShift = 11, kFieldMode = 13, kFieldPattern = 14;
constexpr size_t kPatternBytes = 6;

uint64_t ReadBig(const uint8_t* bytes, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void WriteBig(uint8_t* bytes, size_t width, uint64_t value) {
    for (size_t i = width; i-- > 0; value >>= 8) {
        bytes[i] = static_cast<uint8_t>(value);
    }
}

// The fields the manipulation modes step, and the direction.
enum class Field : uint8_t { kNone, kSourceIp, kDestinationIp, kSourceMac, kDestinationMac };
struct ModeFields {
    uint8_t mode;
    Field first;
    Field second;
    bool up;
};
constexpr ModeFields kModes[] = {
    {17, Field::kSourceIp, Field::kNone, true},
    {18, Field::kDestinationIp, Field::kNone, true},
    {19, Field::kSourceMac, Field::kNone, true},
    {20, Field::kDestinationMac, Field::kNone, true},
    {21, Field::kSourceIp, Field::kNone, false},
    {22, Field::kDestinationIp, Field::kNone, false},
    {23, Field::kDestinationIp, Field::kDestinationMac, true},
    {24, Field::kSourceIp, Field::kSourceMac, true},
    {25, Field::kDestinationIp, Field::kDestinationMac, false},
    {26, Field::kSourceIp, Field::kSourceMac, false},
    {27, Field::kSourceIp, Field::kDestinationMac, true},
    {28, Field::kDestinationIp, Field::kSourceMac, true},
    {29, Field::kSourceIp, Field::kDestinationMac, false},
    {30, Field::kDestinationIp, Field::kSourceMac, false},
    {31, Field::kSourceIp, Field::kDestinationIp, true},
    {32, Field::kSourceIp, Field::kDestinationIp, false},
    {33, Field::kSourceMac, Field::kDestinationMac, true},
    {34, Field::kSourceMac, Field::kDestinationMac, false},
};
// Modes whose second field follows the second variation (both addresses of one kind).
constexpr uint8_t kFirstTwoVariationMode = 31;

constexpr uint64_t kIpMask = 0xFFFFFFFFULL;
constexpr uint64_t kMacMask = 0xFFFFFFFFFFFFULL;

// The value index of frame n: one step per block of frames, wrapping after `count` values.
uint64_t ValueIndex(uint64_t n, uint16_t block, uint64_t count) {
    return count == 0 ? 0 : (n / std::max<uint16_t>(block, 1)) % count;
}

// The step moved left by `bits`; a step moved past every bit of a field is 0.
uint64_t Shifted(uint64_t step, uint32_t bits) { return bits < 64 ? step << bits : 0; }

uint64_t Stepped(uint64_t value, uint64_t delta, bool up, uint64_t mask) {
    return (up ? value + delta : value - delta) & mask;
}

void StepField(StreamEntry& frame, Field field, uint64_t delta, bool up) {
    switch (field) {
    case Field::kSourceIp:
        frame.source_ip = static_cast<uint32_t>(Stepped(frame.source_ip, delta, up, kIpMask));
        break;
    case Field::kDestinationIp:
        frame.destination_ip =
            static_cast<uint32_t>(Stepped(frame.destination_ip, delta, up, kIpMask));
        break;
    case Field::kSourceMac:
        frame.frame.source_mac = Stepped(frame.frame.source_mac, delta, up, kMacMask);
        break;
    case Field::kDestinationMac:
        frame.frame.destination_mac = Stepped(frame.frame.destination_mac, delta, up, kMacMask);
        break;
    case Field::kNone:
        break;
    }
}

void Manipulate(StreamEntry& frame, const AddressManipulation& m, uint64_t n) {
    const auto* row = std::find_if(std::begin(kModes), std::end(kModes),
                                   [&m](const ModeFields& r) { return r.mode == m.mode; });
    if (row == std::end(kModes)) {
        return;
    }
    const auto delta = [&m, n](uint8_t step, uint16_t block, uint16_t limit) {
        return ValueIndex(n, block, limit) * Shifted(step, m.bit_offset);
    };
    const uint64_t first = delta(m.step, m.block, m.limit);
    StepField(frame, row->first, first, row->up);
    StepField(frame, row->second,
              row->mode >= kFirstTwoVariationMode ? delta(m.step2, m.block2, m.limit2) : first,
              row->up);
}

// Places of the fields in the frame, by the stream's headers.
constexpr uint32_t kDestinationMacAt = 0, kSourceMacAt = 6, kTagControlAt = 14, kEthernetSize = 14,
                   kTagSize = 4, kIpSourceAt = 12, kIpDestinationAt = 16, kIpSize = 20,
                   kDestinationPortAt = 2;
constexpr uint16_t kMacRange = 6, kIpRange = 4, kPortRange = 2, kTagRange = 2, kTagByteRange = 1;

// The IPv6 header without extension headers: a field may cover any whole bytes of either
// address.
constexpr uint32_t kIpv6SourceAt = 8, kIpv6DestinationAt = 24, kIpv6Size = 40,
                   kIpv6AddressSize = 16;

// Writes the field into the address whose bytes it covers; false when it covers none.
bool VaryIpv6(StreamIpv6Fields& header, const VariableField& field, uint64_t value, uint32_t ip) {
    for (auto [at, address] : {std::pair{ip + kIpv6SourceAt, &header.source},
                               std::pair{ip + kIpv6DestinationAt, &header.destination}}) {
        if (field.range == 0 || field.range > sizeof(uint64_t) || field.offset < at ||
            field.offset + field.range > at + kIpv6AddressSize) {
            continue;
        }
        const uint32_t first = field.offset - at;
        for (uint32_t k = 0; k < field.range; ++k) {
            (*address)[first + k] = static_cast<uint8_t>(value >> (8 * (field.range - 1 - k)));
        }
        return true;
    }
    return false;
}

void Vary(StreamEntry& frame, const VariableField& field, uint64_t n) {
    const uint64_t mask =
        field.range >= sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << (8 * field.range)) - 1;
    const uint64_t value = (field.start + ValueIndex(n, field.block, field.cycle) *
                                              Shifted(field.step, 8 * uint32_t{field.step_shift})) &
                           mask;
    const auto tags =
        static_cast<uint32_t>(std::count(frame.headers.begin(), frame.headers.end(), kHeaderVlan));
    const uint32_t ip = kEthernetSize + kTagSize * tags;
    const bool ports = std::any_of(frame.headers.begin(), frame.headers.end(), [](uint16_t kind) {
        return kind == kHeaderUdp || kind == kHeaderTcp;
    });
    const auto at = [&field](uint32_t offset, uint16_t range) {
        return field.offset == offset && field.range == range;
    };
    const bool ipv6 =
        std::find(frame.headers.begin(), frame.headers.end(), kHeaderIpv6) != frame.headers.end();
    if (ipv6 && VaryIpv6(frame.frame.ipv6, field, value, ip)) {
        return;
    }
    const uint32_t transport = ip + (ipv6 ? kIpv6Size : kIpSize);
    if (at(kDestinationMacAt, kMacRange)) {
        frame.frame.destination_mac = value;
    } else if (at(kSourceMacAt, kMacRange)) {
        frame.frame.source_mac = value;
    } else if (!ipv6 && at(ip + kIpSourceAt, kIpRange)) {
        frame.source_ip = static_cast<uint32_t>(value);
    } else if (!ipv6 && at(ip + kIpDestinationAt, kIpRange)) {
        frame.destination_ip = static_cast<uint32_t>(value);
    } else if (ports && at(transport, kPortRange)) {
        frame.frame.source_port = static_cast<uint16_t>(value);
    } else if (ports && at(transport + kDestinationPortAt, kPortRange)) {
        frame.frame.destination_port = static_cast<uint16_t>(value);
    } else if (tags != 0 && at(kTagControlAt, kTagRange)) {
        frame.frame.vlan_tag = static_cast<uint16_t>(value);
    } else if (tags != 0 && at(kTagControlAt, kTagByteRange)) {
        frame.frame.vlan_tag = static_cast<uint16_t>(value << 8 | (frame.frame.vlan_tag & 0xFF));
    }
}

} // namespace

AddressManipulation ReadManipulation(const std::vector<uint8_t>& body, size_t at) {
    AddressManipulation m;
    if (at + kExtensionSize > body.size()) {
        return m;
    }
    const uint8_t* extension = body.data() + at;
    m.mode = extension[kMode];
    m.limit = static_cast<uint16_t>(ReadBig(extension + kLimit, 2));
    m.step = extension[kStep];
    m.bit_offset = extension[kBitOffset];
    m.step2 = extension[kStep2];
    m.limit2 = static_cast<uint16_t>(ReadBig(extension + kLimit2, 2));
    m.block = static_cast<uint16_t>(ReadBig(extension + kBlock, 2));
    m.block2 = static_cast<uint16_t>(ReadBig(extension + kBlock2, 2));
    return m;
}

void WriteManipulation(const AddressManipulation& m, std::vector<uint8_t>& body, size_t at) {
    if (at + kExtensionSize > body.size()) {
        return;
    }
    uint8_t* extension = body.data() + at;
    extension[kMode] = m.mode;
    WriteBig(extension + kLimit, 2, m.limit);
    extension[kStep] = m.step;
    extension[kBitOffset] = m.bit_offset;
    extension[kStep2] = m.step2;
    WriteBig(extension + kLimit2, 2, m.limit2);
    WriteBig(extension + kBlock, 2, m.block);
    WriteBig(extension + kBlock2, 2, m.block2);
}

VariableField ReadVariableField(const uint8_t* block) {
    VariableField field;
    field.offset = static_cast<uint32_t>(ReadBig(block + kFieldOffset, 2));
    field.range = static_cast<uint16_t>(ReadBig(block + kFieldRange, 2));
    field.cycle = static_cast<uint32_t>(ReadBig(block + kFieldCycle, 4));
    field.block = static_cast<uint16_t>(ReadBig(block + kFieldBlock, 2));
    field.step = block[kFieldStep];
    field.step_shift = block[kFieldShift];
    field.mode = block[kFieldMode];
    const size_t width = std::min<size_t>(field.range, kPatternBytes);
    field.start = ReadBig(block + kFieldPattern + kPatternBytes - width, width);
    return field;
}

StreamEntry FrameOf(const StreamEntry& stream, uint64_t n) {
    StreamEntry frame = stream;
    Manipulate(frame, stream.extension.manipulation, n);
    for (const VariableField& field : stream.variable_fields) {
        if (field.On()) {
            Vary(frame, field, n);
        }
    }
    return frame;
}

} // namespace chassis_sim
