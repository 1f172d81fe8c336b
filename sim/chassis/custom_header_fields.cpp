#include "custom_header_fields.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace chassis_sim {
namespace {

// The head of a typed record's message form and the raw header behind it.
constexpr size_t kRecordRangeOffset = 34, kRecordRange = 36, kRecordHeader = 40;
constexpr size_t kRecordHeaderBytes = 64;
// The raw data header of a stored definition: the count, six zero bytes, the data.
constexpr size_t kRawCount = 0, kRawData = 8, kRawDataBytes = 128;

uint16_t Get16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

uint32_t Get32(const uint8_t* bytes) {
    return static_cast<uint32_t>(Get16(bytes)) << 16 | Get16(bytes + 2);
}

template <typename T> void PutHost(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The card record: the protocol number, the next-header byte's place within an ESP header, the
// header length L and, from byte 4, the header as it goes on the wire.
constexpr size_t kProtocol = 0, kEspNextPlace = 1, kLength = 2, kWire = 4;
constexpr size_t kMostWire = kExtensionRecordSize - kWire;

struct ExtensionLayout {
    uint8_t protocol;
    uint16_t kind;
    size_t size;
};
constexpr ExtensionLayout kExtensionLayouts[] = {
    {0, kExtensionHopByHop, 274},        {44, kExtensionFragment, 28},
    {60, kExtensionDestination, 274},    {43, kExtensionRouting, 340},
    {51, kExtensionAuthentication, 284}, {50, kExtensionEsp, 796},
};

// A byte block of the flow's record: its count at `count_at`, the bytes behind it.
void PutBlock(std::vector<uint8_t>& out, size_t count_at, const uint8_t* from, size_t count) {
    out[count_at] = static_cast<uint8_t>(count);
    std::copy_n(from, count, out.begin() + static_cast<std::ptrdiff_t>(count_at + 1));
}

// Each reads the wire header (`length` bytes) into the record; false when it does not fit.
bool ReadOptions(std::vector<uint8_t>& out, const uint8_t* wire, size_t length) {
    constexpr size_t kFixed = 2;
    out[0] = wire[0];
    out[1] = static_cast<uint8_t>(wire[1] + 1); // 8-octet units counting the first 8
    PutBlock(out, 2, wire + kFixed, length - kFixed);
    return true;
}

bool ReadRouting(std::vector<uint8_t>& out, const uint8_t* wire, size_t length) {
    constexpr size_t kFixed = 8, kAddress = 16;
    out[0] = wire[0];
    out[1] = static_cast<uint8_t>(wire[1] + 1);
    out[2] = wire[3]; // segments left; the routing type (wire byte 2) is always 0
    out[3] = static_cast<uint8_t>((length - kFixed) / kAddress);
    std::copy_n(wire + kFixed, length - kFixed, out.begin() + 4);
    return true;
}

bool ReadFragment(std::vector<uint8_t>& out, const uint8_t* wire, size_t) {
    constexpr unsigned kOffsetShift = 3;
    out[0] = wire[0];
    PutHost(out, 2, static_cast<uint16_t>(Get16(wire + 2) >> kOffsetShift));
    out[4] = wire[3] & 1;
    PutHost(out, 8, Get32(wire + 4));
    return true;
}

bool ReadAuthentication(std::vector<uint8_t>& out, const uint8_t* wire, size_t length) {
    constexpr size_t kFixed = 12;
    out[0] = wire[0];
    out[1] = static_cast<uint8_t>(wire[1] + 2); // 4-octet units, less 2 on the wire
    PutHost(out, 4, Get32(wire + 4));
    PutHost(out, 8, Get32(wire + 8));
    PutBlock(out, 12, wire + kFixed, length - kFixed);
    return true;
}

// The wire's next-header byte sits behind the payload P, the padding D and D's own byte; the
// authentication data fills the rest of the header.
bool ReadEsp(std::vector<uint8_t>& out, const uint8_t* wire, size_t length, size_t next_at) {
    constexpr size_t kFixed = 8;
    if (next_at < kFixed + 1 || next_at >= length) {
        return false;
    }
    const size_t padding = wire[next_at - 1];
    if (padding > next_at - 1 - kFixed) {
        return false;
    }
    const size_t payload = next_at - 1 - kFixed - padding;
    out[0] = wire[next_at];
    PutHost(out, 4, Get32(wire));
    PutHost(out, 8, Get32(wire + 4));
    PutBlock(out, 12, wire + kFixed, payload);
    PutBlock(out, 268, wire + kFixed + payload, padding);
    PutBlock(out, 524, wire + next_at + 1, length - next_at - 1);
    return true;
}

} // namespace

void ReadRecordCustomHeader(StreamCustomHeader& header, const std::vector<uint8_t>& body,
                            size_t at) {
    if (body.size() < at + kRecordHeader + kRecordHeaderBytes) {
        return;
    }
    header.present = true;
    header.range_offset = Get16(body.data() + at + kRecordRangeOffset);
    header.range = Get16(body.data() + at + kRecordRange);
    const auto first = body.begin() + static_cast<std::ptrdiff_t>(at + kRecordHeader);
    header.bytes.assign(first, first + static_cast<std::ptrdiff_t>(kRecordHeaderBytes));
}

void ReadDefinitionCustomHeader(StreamCustomHeader& header, const uint8_t* raw, size_t size) {
    if (size < kRawData + kRawDataBytes) {
        return;
    }
    header.present = true;
    header.range_offset = 0;
    header.range = std::min<uint16_t>(Get16(raw + kRawCount), kRawDataBytes);
    header.bytes.assign(raw + kRawData, raw + kRawData + header.range);
}

bool ReadExtensionRecord(StreamExtensionHeader& header, const uint8_t* record, size_t size) {
    if (size < kExtensionRecordSize) {
        return false;
    }
    const auto* layout = std::find_if(
        std::begin(kExtensionLayouts), std::end(kExtensionLayouts),
        [record](const ExtensionLayout& row) { return row.protocol == record[kProtocol]; });
    const size_t length = Get16(record + kLength);
    constexpr size_t kLeast = 8;
    if (layout == std::end(kExtensionLayouts) || length < kLeast || length > kMostWire) {
        return false;
    }
    std::vector<uint8_t> bytes(layout->size);
    const uint8_t* wire = record + kWire;
    bool read = false;
    switch (layout->kind) {
    case kExtensionHopByHop:
    case kExtensionDestination:
        read = ReadOptions(bytes, wire, length);
        break;
    case kExtensionRouting:
        read = ReadRouting(bytes, wire, length);
        break;
    case kExtensionFragment:
        read = ReadFragment(bytes, wire, length);
        break;
    case kExtensionAuthentication:
        read = length >= 2 * kLeast && ReadAuthentication(bytes, wire, length);
        break;
    default:
        read = ReadEsp(bytes, wire, length, record[kEspNextPlace]);
        break;
    }
    if (read) {
        header.kind = layout->kind;
        header.bytes = std::move(bytes);
    }
    return read;
}

} // namespace chassis_sim
