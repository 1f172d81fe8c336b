#include "cards/processor/stream_definition_wire.h"

#include "base/result_codes.h"
#include "cards/processor/stream_definition.h"
#include "cards/wire_fields.h"

namespace qvtbx {
namespace stream_definition {
namespace {

constexpr Segment kLongStreamSegments[] = {{0, 4, 6}, {24, 2, 2}, {28, 4, 1}, {32, 1, 12}};
constexpr Segment kCompactStreamSegments[] = {{0, 4, 1}, {4, 1, 12}};
constexpr Segment kCompactExtensionSegments[] = {{0, 4, 5}, {20, 2, 2}, {24, 4, 1}, {28, 1, 12}};
constexpr Segment kVariableFieldSegments[] = {{0, 2, 2}, {4, 4, 1}, {8, 2, 1}, {10, 1, 18}};
constexpr Segment kDefinitionSegments[] = {
    {0, 4, 6},
    {24, 2, 4},
    {32, 4, 2},
    {40, 1, 16},
    {56, 2, 2},
    {60, 4, 1},
    {64, 1, 8},
    {72, 2, 4},
    {80, 4, 1},
    {84, 2, 1},
    {86, 1, 18},
    {104, 2, 2},
    {108, 4, 1},
    {112, 2, 1},
    {114, 1, 18},
    {132, 4, 1},
    {136, 1, kHeaderDataSize},
};
static_assert(CoversExactly(kLongStreamSegments, sizeof(LongStreamBlock)));
static_assert(CoversExactly(kCompactStreamSegments, sizeof(CompactStreamBlock)));
static_assert(CoversExactly(kCompactExtensionSegments, sizeof(CompactExtensionBlock)));
static_assert(CoversExactly(kVariableFieldSegments, sizeof(VariableFieldBlock)));
static_assert(CoversExactly(kDefinitionSegments, sizeof(StreamDefinitionRecord)));

struct BlockLayout {
    uint16_t code;
    int32_t size;
    std::span<const Segment> segments;
};

constexpr BlockLayout kBlockLayouts[] = {
    {kBlockStream, sizeof(LongStreamBlock), kLongStreamSegments},
    {kBlockVariableField1, sizeof(VariableFieldBlock), kVariableFieldSegments},
    {kBlockVariableField2, sizeof(VariableFieldBlock), kVariableFieldSegments},
    {kBlockStreamCompact, sizeof(CompactStreamBlock), kCompactStreamSegments},
    {kBlockExtensionCompact, sizeof(CompactExtensionBlock), kCompactExtensionSegments},
    {kBlockVariableField4, sizeof(VariableFieldBlock), kVariableFieldSegments},
    {kBlockVariableField5, sizeof(VariableFieldBlock), kVariableFieldSegments},
};

struct HeaderLayout {
    uint16_t code;
    int32_t size;
};

constexpr HeaderLayout kHeaderLayouts[] = {
    {kHeaderEthernet, sizeof(EthernetHeader)},
    {kHeaderPpp, sizeof(PppHeader)},
    {kHeaderLabelList, sizeof(LabelListHeader)},
    {kHeaderFibreChannel, sizeof(FibreChannelHeader)},
    {kHeaderAtm, sizeof(AtmHeader)},
    {kHeaderIpv4, sizeof(Ipv4Header)},
    {kHeaderIpv6, sizeof(Ipv6Header)},
    {kHeaderIpx, sizeof(IpxHeader)},
    {kHeaderIpOptions, sizeof(IpOptionsHeader)},
    {kHeaderUdp, sizeof(UdpHeader)},
    {kHeaderTcp, sizeof(TcpHeader)},
    {kHeaderIcmp, sizeof(IcmpHeader)},
    {kHeaderDriver, sizeof(DriverHeader)},
    {kHeaderRawData, sizeof(RawDataHeader)},
};

const BlockLayout* FindBlock(uint16_t code) {
    for (const BlockLayout& layout : kBlockLayouts) {
        if (layout.code == code) {
            return &layout;
        }
    }
    return nullptr;
}

} // namespace

void SegmentsToWire(std::span<const Segment> segments, const uint8_t* host, uint8_t* wire) {
    for (const Segment& segment : segments) {
        for (int32_t i = 0; i < segment.count; ++i) {
            const int32_t at = segment.offset + segment.width * i;
            if (segment.width == 4) {
                WriteU32BE(wire, at, RecordWord(host, at));
            } else if (segment.width == 2) {
                WriteU16BE(wire, at, RecordHalf(host, at));
            } else {
                wire[at] = host[at];
            }
        }
    }
}

void SegmentsFromWire(std::span<const Segment> segments, const uint8_t* wire, uint8_t* host) {
    for (const Segment& segment : segments) {
        for (int32_t i = 0; i < segment.count; ++i) {
            const int32_t at = segment.offset + segment.width * i;
            if (segment.width == 4) {
                SetRecordWord(host, at, ReadU32BE(wire, at));
            } else if (segment.width == 2) {
                SetRecordHalf(host, at, ReadU16BE(wire, at));
            } else {
                host[at] = wire[at];
            }
        }
    }
}

void WriteDefinitionHead(const StreamDefinitionHead& head, uint8_t* wire) {
    for (int32_t i = 0; i < kHeadWords; ++i) {
        WriteU32BE(wire, 4 * i, head.words[i]);
    }
}

int32_t HeaderSize(uint16_t code) {
    for (const HeaderLayout& layout : kHeaderLayouts) {
        if (layout.code == code) {
            return layout.size;
        }
    }
    return 0;
}

int32_t BlockSize(uint16_t code) {
    const BlockLayout* layout = FindBlock(code);
    return layout != nullptr ? layout->size : 0;
}

} // namespace stream_definition

using namespace stream_definition;

int32_t EncodeStreamBlock(uint16_t code, const StreamBlockValues& values, uint8_t* destination,
                          int32_t room, int32_t* length) {
    const BlockLayout* layout = FindBlock(code);
    if (layout == nullptr) {
        return rc::kUnsupported;
    }
    if (destination == nullptr || room < layout->size) {
        return rc::kNoMemory;
    }
    SegmentsToWire(layout->segments, reinterpret_cast<const uint8_t*>(&values), destination);
    *length = layout->size;
    return 0;
}

int32_t DecodeStreamReadBack(const uint8_t* reply, int32_t reply_length,
                             StreamDefinitionRecord* destination) {
    if (reply == nullptr || destination == nullptr || reply_length < kDefinitionRecordSize) {
        return rc::kNoMemory;
    }
    SegmentsFromWire(kDefinitionSegments, reply, reinterpret_cast<uint8_t*>(destination));
    return kDefinitionRecordSize;
}

} // namespace qvtbx
