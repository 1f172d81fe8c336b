#include "cards/wan/wn_codec.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/wan/fr_itypes.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kStreamRecord = 108;
constexpr int32_t kStreamWire = 104;
constexpr int32_t kFillLimit = 1600;
constexpr uint32_t kMaxArrayCount = 8192;

uint32_t AddressWord(const uint8_t* record, int32_t offset) {
    return ((RecordWord(record, offset) & 0xFFFFFFu) << 8) | RecordWord(record, offset + 4);
}

// The wire bytes a step writes, from its wire offset.
int32_t StepExtent(const WnStep& step) {
    switch (step.op) {
    case WnOp::kBytes:
        return step.to + step.count;
    case WnOp::kHalves:
        return step.to + 2 * step.count;
    case WnOp::kWords:
        return step.to + 4 * step.count;
    case WnOp::kFamilyMax:
        return step.to + 2;
    default:
        return step.to + 4;
    }
}

bool StepReadsRecord(const WnStep& step) {
    return step.op != WnOp::kOne && step.op != WnOp::kPort && step.op != WnOp::kIType2 &&
           step.op != WnOp::kFamilyMax;
}

void RunStep(const WnStep& step, const WnRequest& request, uint8_t* wire) {
    uint8_t* record = request.record;
    switch (step.op) {
    case WnOp::kAddress:
        WriteU32BE(wire, step.to, AddressWord(record, step.from));
        break;
    case WnOp::kCountField:
        if (RecordWord(record, step.from) == 0) {
            SetRecordWord(record, step.from, 1);
        }
        WriteU32BE(wire, step.to, RecordWord(record, step.from));
        break;
    case WnOp::kOne:
        WriteU32BE(wire, step.to, 1);
        break;
    case WnOp::kPort:
        WriteU32BE(wire, step.to, static_cast<uint32_t>(request.port));
        break;
    case WnOp::kIType2:
        WriteU32BE(wire, step.to, static_cast<uint32_t>(request.iType2));
        break;
    case WnOp::kBytes:
        std::memcpy(wire + step.to, record + step.from, step.count);
        break;
    case WnOp::kHalves:
        for (int32_t i = 0; i < step.count; ++i) {
            WriteU16BE(wire, step.to + 2 * i, RecordHalf(record, step.from + 2 * i));
        }
        break;
    case WnOp::kWords:
        WordsToWire(wire, step.to, record, step.from, step.count);
        break;
    case WnOp::kExtTarget: {
        // The route target: the channel's address for PPP encapsulation, else the DLCI.
        const bool ppp = record[step.count] == WN_RFC1662_RTD_PPP;
        WriteU32BE(wire, step.to,
                   ppp ? AddressWord(record, step.from + 4) : RecordWord(record, step.from));
        break;
    }
    case WnOp::kFamilyMax:
        WriteU16BE(wire, step.to, kWnFamilyMaximum);
        break;
    }
}

int32_t EncodeSteps(const WnITypeRow& row, const WnRequest& request, std::vector<uint8_t>& wire) {
    const bool set = row.mode == 0;
    if (set ? request.size != row.record_size : request.size != 0) {
        return rc::kLengthMismatch;
    }
    int32_t extent = set ? row.wire_size : 0;
    for (const WnStep& step : row.steps) {
        if (StepReadsRecord(step) && request.record == nullptr) {
            return rc::kBadArgument;
        }
        extent = std::max(extent, StepExtent(step));
    }
    wire.assign(static_cast<size_t>(extent), 0);
    for (const WnStep& step : row.steps) {
        RunStep(step, request, wire.data());
    }
    return 0;
}

int32_t EncodeFill(const WnRequest& request, std::vector<uint8_t>& wire) {
    if (request.size > kFillLimit || request.size < 0 ||
        (request.size > 0 && request.record == nullptr)) {
        return request.size > kFillLimit ? rc::kLengthMismatch : rc::kBadArgument;
    }
    wire.assign(static_cast<size_t>(12 + request.size), 0);
    WriteU32BE(wire.data(), 4, 1);
    WriteU32BE(wire.data(), 8, static_cast<uint32_t>(request.size));
    if (request.size > 0) {
        std::memcpy(wire.data() + 12, request.record, static_cast<size_t>(request.size));
    }
    return 0;
}

int32_t EncodeStreams(const WnRequest& request, uint32_t first, uint32_t count,
                      std::vector<uint8_t>& wire) {
    if (request.record == nullptr || request.size <= 0 || request.size % kStreamRecord != 0) {
        return rc::kLengthMismatch;
    }
    const int32_t records = request.size / kStreamRecord;
    const auto kind = static_cast<uint32_t>(request.iType & 0xF);
    wire.assign(static_cast<size_t>(8 + records * kStreamWire), 0);
    WriteU32BE(wire.data(), 0, first);
    WriteU32BE(wire.data(), 4, count);
    for (int32_t i = 0; i < records; ++i) {
        LinkPort::EncodeStructure(wire.data() + 8 + i * kStreamWire,
                                  request.record + i * kStreamRecord, kStreamRecord, kind);
    }
    return 0;
}

int32_t EncodeModifyArray(const WnITypeRow& row, const WnRequest& request,
                          std::vector<uint8_t>& wire) {
    if (request.record == nullptr || request.size != row.record_size) {
        return rc::kLengthMismatch;
    }
    const uint32_t count = RecordWord(request.record, offsetof(Layer3ModifyStreamArray, ulCount));
    if (count > kMaxArrayCount) {
        return rc::kBadArgument;
    }
    wire.assign(20 + 4 * static_cast<size_t>(count), 0);
    WordsToWire(wire.data(), 0, request.record, 0, 5 + static_cast<int32_t>(count));
    return 0;
}

int32_t EncodeCaptureSetup(const WnITypeRow& row, const WnRequest& request,
                           std::vector<uint8_t>& wire) {
    if (request.record == nullptr || request.size != row.record_size) {
        return rc::kLengthMismatch;
    }
    wire.assign(24, 0);
    WordsToWire(wire.data(), 0, request.record, 0, 3);
    if (ReadU32BE(wire.data(), 8) == CAPTURE_EVENTS_ABORT) {
        WriteU32BE(wire.data(), 8, 0x20);
    }
    WriteU16BE(wire.data(), 12, RecordHalf(request.record, 12));
    const size_t reserved = request.iType == BK_CAPTURE_SETUP
                                ? offsetof(BKCaptureSetup, ucReserved)
                                : offsetof(Layer3CaptureSetup, ucReserved);
    std::memcpy(wire.data() + 14, request.record + reserved, 10);
    return 0;
}

// One trigger of the line card's form: offset in bytes, range up to 6, data and mask right-aligned.
void PutTrigger(uint8_t* wire, uint32_t offset_bits, uint16_t range, const uint8_t* data,
                const uint8_t* mask) {
    const uint16_t bytes = std::min<uint16_t>(range, 6);
    WriteU16BE(wire, 0, static_cast<uint16_t>(offset_bits / 8));
    WriteU16BE(wire, 2, bytes);
    std::memcpy(wire + 4 + (6 - bytes), data, bytes);
    std::memcpy(wire + 10 + (6 - bytes), mask, bytes);
}

int32_t EncodeTrigger(const WnITypeRow& row, const WnRequest& request, std::vector<uint8_t>& wire) {
    if (request.record == nullptr || request.size != row.record_size) {
        return rc::kLengthMismatch;
    }
    BKTrigger trigger;
    std::memcpy(&trigger, request.record, sizeof trigger);
    // BK_TRIGGER1_ONLY, BK_TRIGGER2_ONLY, BK_TRIGGER1_OR_TRIGGER2, BK_TRIGGER1_AND_TRIGGER2.
    constexpr uint8_t kCombinations[] = {0, 1, 2, 4, 3};
    const uint8_t combo = trigger.ucTriggerCombo;
    wire.assign(44, 0);
    WriteU32BE(wire.data(), 0, ((trigger.ulLineNum & 0xFFFFFFu) << 8) | trigger.ulChannelNum);
    WriteU32BE(wire.data(), 4, 1);
    wire[8] = combo >= 1 && combo <= 4 ? 1 : 0;
    wire[9] = trigger.ucDirection;
    wire[10] = combo <= 4 ? kCombinations[combo] : 0;
    PutTrigger(wire.data() + 12, trigger.ulTrigger1Offset, trigger.uiTrigger1Range,
               trigger.ucTrigger1Data, trigger.ucTrigger1Mask);
    PutTrigger(wire.data() + 28, trigger.ulTrigger2Offset, trigger.uiTrigger2Range,
               trigger.ucTrigger2Data, trigger.ucTrigger2Mask);
    return 0;
}

int32_t EncodeSelect(const WnRequest& request, std::vector<uint8_t>& wire) {
    uint32_t code = 0;
    int32_t words = 0;
    switch (request.iType) {
    case BK_HIST_V2_LATENCY:
        code = 6, words = 1;
        break;
    case BK_HIST_V2_LATENCY_PER_STREAM:
        code = 7, words = 16;
        break;
    case BK_HIST_V2_LATENCY_DISTRIBUTION:
        code = 4, words = 16;
        break;
    case BK_HIST_MULTICAST_LATENCY_PER_STREAM:
        code = 11, words = 16;
        break;
    default:
        code = HistogramTypeCode(request.iType);
        break;
    }
    if (words > 0 && request.record == nullptr) {
        return rc::kBadArgument;
    }
    wire.assign(4 + 4 * static_cast<size_t>(words), 0);
    WriteU32BE(wire.data(), 0, code);
    WordsToWire(wire.data(), 4, request.record, 0, words);
    return 0;
}

int32_t EncodeHistogramRequest(const WnRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(12, 0);
    WriteU32BE(wire.data(), 0,
               request.iType == BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO
                   ? 11
                   : HistogramTypeCode(request.iType));
    WriteU32BE(wire.data(), 4, static_cast<uint32_t>(request.iType2));
    WriteU32BE(wire.data(), 8, static_cast<uint32_t>(request.iType3));
    return 0;
}

// --- Replies --------------------------------------------------------------------------------

// How a reply of a row is framed.
struct Framing {
    int32_t wire;         // one wire element
    int32_t stride;       // one record element
    int32_t required;     // the one length allowed (0: whole multiples of the wire element)
    int32_t count_word;   // the record word that limits the elements (-1: none)
    int32_t fixed_result; // the result whatever was decoded (-1: the wire bytes decoded)
    bool first_only;      // decode the first element alone
};

void Halves(uint8_t* record, int32_t to, const uint8_t* wire, int32_t from, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        SetRecordHalf(record, to + 2 * i, ReadU16BE(wire, from + 2 * i));
    }
}

void SplitAddress(uint8_t* record, int32_t to, const uint8_t* wire, int32_t from) {
    const uint32_t address = ReadU32BE(wire, from);
    SetRecordWord(record, to, (address >> 8) & 0xFFu);
    SetRecordWord(record, to + 4, address & 0xFFu);
}

void Clear(uint8_t* record, int32_t from, int32_t to) {
    std::memset(record + from, 0, static_cast<size_t>(to - from));
}

void DecodeElement(WnReply reply, uint8_t* r, const uint8_t* w, int32_t pvc_kind) {
    switch (reply) {
    case WnReply::kVersion:
        Halves(r, 0, w, 0, 3);
        break;
    case WnReply::kCapability:
        Halves(r, 0, w, 0, 5);
        WordsFromWire(r, 12, w, 10, 2);
        Halves(r, 20, w, 18, 1);
        std::memcpy(r + 22, w + 20, 4);
        break;
    case WnReply::kLmi:
        SplitAddress(r, 0, w, 0);
        WordsFromWire(r, 8, w, 4, 21);
        Clear(r, 92, 108);
        break;
    case WnReply::kDs3Alarm:
        SetRecordWord(r, 0, ReadU16BE(w, 4));
        Halves(r, 4, w, 8, 2);
        WordsFromWire(r, 8, w, 12, 9);
        Clear(r, 44, 64);
        break;
    case WnReply::kDs3Status:
        WordsFromWire(r, 0, w, 4, 1);
        std::memcpy(r + 4, w + 8, 4);
        break;
    case WnReply::kPortInfo:
        WordsFromWire(r, 0, w, 4, 44);
        Clear(r, 176, 188);
        break;
    case WnReply::kChannelInfo:
        SplitAddress(r, 0, w, 0);
        WordsFromWire(r, 12, w, 8, 43);
        Clear(r, 184, 192);
        break;
    case WnReply::kChannelStatus:
        SplitAddress(r, 0, w, 0);
        std::memcpy(r + 8, w + 4, 4);
        break;
    case WnReply::kT1E1Alarm:
        WordsFromWire(r, 0, w, 0, 2);
        Halves(r, 8, w, 8, 2);
        WordsFromWire(r, 12, w, 12, 8);
        Clear(r, 44, 52);
        break;
    case WnReply::kT1E1Status:
        WordsFromWire(r, 0, w, 0, 2);
        std::memcpy(r + 8, w + 8, 8);
        break;
    case WnReply::kPvcInfo:
        WordsFromWire(r, 0, w, 0, 2);
        SplitAddress(r, 8, w, 8);
        WordsFromWire(r, 16, w, 12, 7);
        WordsFromWire(r, 44, w, 48, 7);
        Clear(r, 72, 76);
        break;
    case WnReply::kPvcStatus:
        std::memcpy(r + 12, w, static_cast<size_t>(128 * pvc_kind));
        break;
    case WnReply::kCaptureDetail:
        WordsFromWire(r, 0, w, 8, 6);
        std::memcpy(r + 24, w + 32, 24);
        break;
    case WnReply::kCaptureCount:
        WordsFromWire(r, 0, w, 0, 1);
        break;
    case WnReply::kIgmpTimestamp:
        std::memcpy(r, w, 4);
        SplitAddress(r, 4, w, 4);
        WordsFromWire(r, 12, w, 8, 3);
        break;
    case WnReply::kIgmpCounter:
        WordsFromWire(r, 0, w, 0, 9);
        std::memcpy(r + 36, w + 36, 96);
        break;
    case WnReply::kMulticastHistogram:
        WordsFromWire(r, 0, w, 0, 9);
        WordsFromWire(r, 36, w, 36, 16);
        break;
    default:
        break;
    }
}

Framing FramingOf(WnReply reply, int32_t pvc_kind) {
    switch (reply) {
    case WnReply::kVersion:
        return {6, 6, 6, -1, 6, false};
    case WnReply::kCapability:
        return {36, 28, 36, -1, 28, false};
    case WnReply::kLmi:
        return {92, 108, 0, 2, -1, false};
    case WnReply::kDs3Alarm:
        return {64, 64, 0, 0, -1, false};
    case WnReply::kDs3Status:
        return {12, 8, 0, 0, -1, false};
    case WnReply::kPortInfo:
        return {188, 188, 0, 0, -1, false};
    case WnReply::kChannelInfo:
        return {188, 192, 0, 2, -1, false};
    case WnReply::kChannelStatus:
        return {8, 12, 0, -1, 8, true};
    case WnReply::kT1E1Alarm:
        return {52, 52, 0, 1, -1, false};
    case WnReply::kT1E1Status:
        return {16, 16, 0, 1, -1, false};
    case WnReply::kPvcInfo:
        return {80, 76, 0, 1, -1, false};
    case WnReply::kPvcStatus:
        return {128 * pvc_kind, 396, 0, -1, -1, false};
    case WnReply::kCaptureDetail:
        return {128, 48, 128, -1, 0, false};
    case WnReply::kCaptureCount:
        return {4, 4, 4, -1, 0, false};
    case WnReply::kIgmpTimestamp:
        return {20, 40, 0, -1, -1, false};
    case WnReply::kIgmpCounter:
        return {132, 132, 132, -1, 132, false};
    case WnReply::kMulticastHistogram:
        return {100, 100, 0, -1, -1, false};
    default:
        return {0, 0, 0, -1, 0, false};
    }
}

// The capture data of a line card: a byte count at wire 4 (low 16 bits) and the bytes from 8.
int32_t DecodeCaptureData(uint8_t* record, int32_t capacity, const uint8_t* wire, int32_t length) {
    if (length < 8 || capacity < 2) {
        return 0;
    }
    const int32_t stated = ReadU16BE(wire, 6);
    const int32_t count = std::min({stated, length - 8, capacity - 2, 2048});
    SetRecordHalf(record, 0, static_cast<uint16_t>(count));
    std::memcpy(record + 2, wire + 8, static_cast<size_t>(count));
    return 0;
}

// The capture data of the BK form: offset and count requested in record words 1 and 2, the data
// length into word 3, the data area of 2048 bytes from 32.
int32_t DecodeBkCaptureData(uint8_t* record, int32_t capacity, const uint8_t* wire,
                            int32_t length) {
    constexpr int32_t kArea = 2048, kData = 32;
    if (length < 8 || capacity < kData + kArea) {
        return 0;
    }
    std::vector<uint8_t> work(kArea, 0);
    const int32_t data_length = static_cast<int32_t>(
        std::min<uint32_t>({ReadU32BE(wire, 4), kArea, static_cast<uint32_t>(length - 8)}));
    std::memcpy(work.data(), wire + 8, static_cast<size_t>(data_length));
    SetRecordWord(record, 12, static_cast<uint32_t>(data_length));
    uint32_t offset = RecordWord(record, 4);
    if (offset > kArea) {
        offset = 0;
        SetRecordWord(record, 4, 0);
    }
    uint32_t count = RecordWord(record, 8);
    const bool whole = count == 0;
    if (whole) {
        count = static_cast<uint32_t>(data_length);
    }
    count = std::min<uint32_t>(count, kArea - offset);
    std::memcpy(record + kData, work.data() + offset, count);
    std::memset(record + kData + count, 0, kArea - count);
    SetRecordWord(record, 12, count);
    SetRecordWord(record, 8, whole ? 0 : count);
    return 0;
}

} // namespace

int32_t EncodeWnBody(const WnITypeRow& row, const WnRequest& request, std::vector<uint8_t>& wire) {
    wire.clear();
    switch (row.body) {
    case WnBody::kSteps:
        return EncodeSteps(row, request, wire);
    case WnBody::kFill:
        return EncodeFill(request, wire);
    case WnBody::kStreamDefine:
        return EncodeStreams(request, 1, static_cast<uint32_t>(request.size / kStreamRecord), wire);
    case WnBody::kStreamModify:
        return EncodeStreams(request, static_cast<uint32_t>(request.iType2),
                             request.iType3 == 0 ? 1u : static_cast<uint32_t>(request.iType3),
                             wire);
    case WnBody::kModifyArray:
        return EncodeModifyArray(row, request, wire);
    case WnBody::kCaptureSetup:
        return EncodeCaptureSetup(row, request, wire);
    case WnBody::kTrigger:
        return EncodeTrigger(row, request, wire);
    case WnBody::kHistogramSelect:
        return EncodeSelect(request, wire);
    case WnBody::kHistogramRequest:
        return EncodeHistogramRequest(request, wire);
    case WnBody::kPpp:
        break;
    }
    return 0;
}

int32_t DecodeWnReply(const WnITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                      int32_t length) {
    if (record == nullptr || wire == nullptr || length < 0) {
        return 0;
    }
    if (row.reply == WnReply::kCaptureData) {
        return DecodeCaptureData(record, capacity, wire, length);
    }
    if (row.reply == WnReply::kBkCaptureData) {
        return DecodeBkCaptureData(record, capacity, wire, length);
    }
    // The status kind of the first record element sets the PVC status wire size; a kind
    // outside 1 to 3 has no reply form.
    const int32_t pvc_kind = capacity > 0 ? record[0] : 0;
    if (row.reply == WnReply::kPvcStatus && (pvc_kind < 1 || pvc_kind > 3)) {
        return rc::kLengthMismatch;
    }
    const Framing f = FramingOf(row.reply, pvc_kind);
    if (f.wire <= 0) {
        return 0;
    }
    const bool fits = f.required != 0 ? length == f.required : length % f.wire == 0;
    if (!fits) {
        return rc::kLengthMismatch;
    }
    const int32_t elements = f.first_only ? std::min(length / f.wire, 1) : length / f.wire;
    if (f.required != 0 && capacity < f.stride) {
        return rc::kLengthMismatch;
    }
    int32_t decoded = 0;
    for (int32_t i = 0; i < elements && (i + 1) * f.stride <= capacity; ++i) {
        uint8_t* element = record + i * f.stride;
        DecodeElement(row.reply, element, wire + i * f.wire, pvc_kind);
        decoded += f.wire;
        if (f.count_word >= 0 &&
            RecordWord(element, 4 * f.count_word) < static_cast<uint32_t>(i + 2)) {
            break;
        }
    }
    return f.fixed_result >= 0 ? f.fixed_result : decoded;
}

} // namespace qvtbx
