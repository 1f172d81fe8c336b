#include "frame_relay_frames.h"

#include <algorithm>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kBitsPerByte = 8;
constexpr size_t kCompareBytes = 6;

// The stream definition's wire form: the head's variable fields, then the raw header.
constexpr size_t kStreamBytes = 104;
constexpr size_t kProtocolTypeAt = 1;
constexpr size_t kVfd1OffsetAt = 6, kVfd1RangeAt = 8, kVfd1PatternAt = 9, kVfd1CountAt = 10,
                 kVfd1StartAt = 14;
constexpr size_t kVfd2OffsetAt = 20, kVfd2RangeAt = 22, kVfd2PatternAt = 23, kVfd2CountAt = 24,
                 kVfd2StartAt = 28;
constexpr size_t kVfd3OffsetAt = 34, kVfd3RangeAt = 36, kVfd3EnableAt = 38;
constexpr size_t kHeaderAt = 40, kHeaderBytes = 64;
constexpr uint8_t kRawHeaderStream = 0;

// The trigger record's wire form.
constexpr size_t kTriggerBytes = 56;
constexpr size_t kEnableAt = 0, kDirectionAt = 1, kComboAt = 2;
constexpr uint8_t kDirectionReceive = 0;
constexpr size_t kCompareAt[] = {4, 20}; // offset, range, pattern, mask of each comparison
constexpr uint8_t kComp1Only = 1, kComp2Only = 2, kCompBoth = 3, kCompEither = 4;

// The two-byte frame-relay address of a DLCI: its upper six bits, then its lower four with the
// address-extension bit.
constexpr uint8_t kAddressEnd = 0x01;

uint32_t Get16(const Bytes& bytes, size_t at) { return (uint32_t{bytes[at]} << 8) | bytes[at + 1]; }

void Put(Bytes& frame, size_t at, const uint8_t* bytes, size_t count) {
    if (frame.size() < at + count) {
        frame.resize(at + count, 0);
    }
    std::copy_n(bytes, count, frame.begin() + static_cast<std::ptrdiff_t>(at));
}

// Variable field modes by the stream's pattern code: none, random (kept at its start value),
// up, down, enabled and static.
constexpr char kFieldModes[] = {'O', 'R', 'I', 'D', 'S', 'S'};

// A variable field of the stream: its start value over its range (in bits, whole bytes of at
// most six) from its bit offset, repeating after its pattern count of frames when one is set.
CountingField VariableField(const Bytes& stream, size_t offsetAt, size_t rangeAt, size_t patternAt,
                            size_t countAt, size_t startAt) {
    CountingField field;
    const uint8_t pattern = stream[patternAt];
    const size_t bytes = std::min<size_t>(stream[rangeAt] / kBitsPerByte, kCompareBytes);
    if (pattern >= std::size(kFieldModes) || bytes == 0) {
        return field;
    }
    field.mode = kFieldModes[pattern];
    field.range = static_cast<uint32_t>(bytes);
    field.offset_bits = Get16(stream, offsetAt);
    field.cycle = (Get16(stream, countAt) << 16) | Get16(stream, countAt + 2);
    std::copy_n(stream.data() + startAt, bytes, field.start.end() - bytes);
    return field;
}

ReceiveTrigger Comparison(const Bytes& record, size_t at) {
    ReceiveTrigger trigger;
    trigger.on = true;
    trigger.offset_bits = Get16(record, at) * kBitsPerByte;
    trigger.range_bytes = std::min<uint32_t>(Get16(record, at + 2), kCompareBytes);
    // The compared bytes stand at the end of the pattern and mask.
    const size_t skipped = kCompareBytes - trigger.range_bytes;
    for (size_t i = 0; i < trigger.range_bytes; ++i) {
        trigger.pattern[skipped + i] = record[at + 4 + i];
        trigger.mask[skipped + i] = record[at + 4 + kCompareBytes + i];
    }
    return trigger;
}

} // namespace

FrameContents FrameRelayFrames(const Bytes& fill, const Bytes& stream, uint16_t dlci) {
    FrameContents frames;
    frames.fill = fill;
    if (dlci != 0) {
        const uint8_t address[] = {static_cast<uint8_t>((dlci >> 4) << 2),
                                   static_cast<uint8_t>(((dlci & 0x0F) << 4) | kAddressEnd)};
        Put(frames.fill, 0, address, sizeof address);
    }
    if (stream.size() < kStreamBytes) {
        return frames;
    }
    if (stream[kProtocolTypeAt] == kRawHeaderStream && stream[kVfd3EnableAt] != 0) {
        const size_t bytes = std::min<size_t>(Get16(stream, kVfd3RangeAt), kHeaderBytes);
        Put(frames.fill, Get16(stream, kVfd3OffsetAt), stream.data() + kHeaderAt, bytes);
    }
    frames.counting = {VariableField(stream, kVfd1OffsetAt, kVfd1RangeAt, kVfd1PatternAt,
                                     kVfd1CountAt, kVfd1StartAt),
                       VariableField(stream, kVfd2OffsetAt, kVfd2RangeAt, kVfd2PatternAt,
                                     kVfd2CountAt, kVfd2StartAt)};
    return frames;
}

ReceiveTriggers FrameRelayTriggers(const Bytes& record) {
    ReceiveTriggers triggers;
    triggers.every_frame = true;
    // A trigger armed on the frames the port sends counts none of those it receives.
    if (record.size() < kTriggerBytes || record[kEnableAt] == 0 ||
        record[kDirectionAt] != kDirectionReceive) {
        return triggers;
    }
    const uint8_t combo = record[kComboAt];
    switch (combo) {
    case kComp1Only:
        triggers.combination = '1';
        break;
    case kComp2Only:
        triggers.combination = '2';
        break;
    case kCompBoth:
        triggers.combination = 'A';
        break;
    case kCompEither:
        triggers.combination = 'O';
        break;
    default:
        return triggers; // no trigger: nothing counts
    }
    triggers.triggers = {Comparison(record, kCompareAt[0]), Comparison(record, kCompareAt[1])};
    return triggers;
}

} // namespace chassis_sim
