#include "cards/wan/fr_codec.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fr_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kFillLimit = 1600;
constexpr int32_t kStreamRecord = 108;
constexpr int32_t kStreamWire = 104;
constexpr int32_t kSelectBody = 72;

struct RuleStructure {
    uint16_t iType;
    const char* structure;
};

// The records whose fields travel in order.
constexpr RuleStructure kRuleStructures[] = {
    {FR_PVC, "FRPvcTableEntry"},
    {FR_LMI, "FRLmiCfg"},
    {FR_TRIGGER, "FRTriggerCfg"},
    {FR_PVC_STREAM_MAP_CFG, "FRPvcStrmMapCfg"},
    {FR_SET_PROTO_STACK, "FRCardProtocolCfg"},
    {FR_STRM_CTRL, "FRStreamControl"},
    {FR_T1E1_LINE, "FRT1E1LineCfg"},
};

const RecordLayout* RuleLayout(int32_t iType) {
    for (const RuleStructure& rule : kRuleStructures) {
        if (rule.iType == iType) {
            return LayoutOf(rule.structure);
        }
    }
    return nullptr;
}

// Stream protocol kind of a define, modify or information iType: the low nibble, ARP (6) as 5.
int32_t StreamKind(int32_t iType) {
    const int32_t nibble = iType & 0xF;
    return nibble == 6 ? STREAM_PROTOCOL_ARP : nibble;
}

void PutWords(std::vector<uint8_t>& wire, std::initializer_list<uint32_t> words) {
    wire.resize(4 * words.size());
    int32_t at = 0;
    for (uint32_t word : words) {
        WriteU32BE(wire.data(), at, word);
        at += 4;
    }
}

void EncodeRule(const FrITypeRow& row, const FrRequest& request, std::vector<uint8_t>& wire) {
    const RecordLayout* layout = RuleLayout(request.iType);
    wire.assign(static_cast<size_t>(row.record_size), 0);
    const int32_t end = FieldsToWire(*layout, request.record, wire.data(), 0, row.record_size, 0);
    wire.resize(static_cast<size_t>(end));
}

void EncodeLineRate(const FrRequest& request, std::vector<uint8_t>& wire) {
    const auto* line = reinterpret_cast<const FRLineCfg*>(request.record);
    const FrLineRate& rate = SnapLineRate(line->ulSpeed);
    wire.resize(sizeof(FRLineCfg));
    PutWords(wire, {rate.rate, rate.word, rate.bits});
    wire.resize(sizeof(FRLineCfg));
    std::memcpy(wire.data() + 12, request.record + 12, sizeof(FRLineCfg) - 12);
}

void EncodeCardConfig(const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(68, 0);
    WordsToWire(wire.data(), 0, request.record, 0, 4);
    std::memcpy(wire.data() + 16, request.record + 16, 35);
    std::memcpy(wire.data() + 54, request.record + 54, 14);
}

void EncodeSubnets(const FrRequest& request, std::vector<uint8_t>& wire) {
    constexpr int32_t kEntry = sizeof(FRIPSubnetRegister);
    wire.assign(static_cast<size_t>(request.size), 0);
    for (int32_t at = 0; at < request.size; at += kEntry) {
        WriteU16BE(wire.data(), at, RecordHalf(request.record, at));
        std::memcpy(wire.data() + at + 2, request.record + at + 2, 12);
    }
}

void EncodePvcControl(const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(22, 0);
    WriteU16BE(wire.data(), 0, RecordHalf(request.record, 0));
    std::memcpy(wire.data() + 2, request.record + 2, 4);
    WordsToWire(wire.data(), 6, request.record, 8, 4);
}

void EncodeDuplicatePvc(const FrRequest& request, std::vector<uint8_t>& wire) {
    const uint8_t* entry = request.record;
    wire.assign(42, 0);
    WriteU16BE(wire.data(), 0, static_cast<uint16_t>(request.iType2));
    WriteU16BE(wire.data(), 2, static_cast<uint16_t>(request.iType3));
    WriteU32BE(wire.data(), 4, RecordWord(entry, offsetof(FRPvcTableEntry, ulCIR)));
    WriteU16BE(wire.data(), 8, RecordHalf(entry, offsetof(FRPvcTableEntry, uiDLCI)));
    WriteU16BE(wire.data(), 10, RecordHalf(entry, offsetof(FRPvcTableEntry, uiFrameSize)));
    WordsToWire(wire.data(), 12, entry, offsetof(FRPvcTableEntry, ulBc), 3);
    WriteU16BE(wire.data(), 24, RecordHalf(entry, offsetof(FRPvcTableEntry, uiFrameRate)));
    WriteU16BE(wire.data(), 26, RecordHalf(entry, offsetof(FRPvcTableEntry, uiStreamCount)));
    // The 14 bytes from the reserved bytes on: the 12 reserved bytes and the record's last two.
    std::memcpy(wire.data() + 28, entry + offsetof(FRPvcTableEntry, ucReserved), 14);
}

void EncodeStream(const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(2 + kStreamWire, 0);
    WriteU16BE(wire.data(), 0, static_cast<uint16_t>(request.iType2));
    const int32_t written =
        LinkPort::EncodeStructure(wire.data() + 2, request.record, kStreamRecord,
                                  static_cast<uint32_t>(StreamKind(request.iType)));
    wire.resize(static_cast<size_t>(2 + written));
}

void EncodeDuplicateStream(const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(4 + kStreamWire, 0);
    WriteU16BE(wire.data(), 0, static_cast<uint16_t>(request.iType2));
    WriteU16BE(wire.data(), 2, static_cast<uint16_t>(request.iType3));
    const int32_t written =
        LinkPort::EncodeStructure(wire.data() + 4, request.record, kStreamRecord, 0);
    wire.resize(written > 0 ? static_cast<size_t>(4 + written) : 0);
}

void EncodeHistogramSelect(const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.assign(kSelectBody, 0);
    WriteU32BE(wire.data(), 0, HistogramTypeCode(request.iType));
    if (request.record == nullptr) {
        return;
    }
    switch (request.iType) {
    case FR_HIST_LATENCY:
    case FR_HIST_V2_LATENCY:
    case 0x3211: // L3_HIST_LATENCY_PER_STREAM_32
        WordsToWire(wire.data(), 4, request.record, 0, 1);
        break;
    case FR_HIST_LATENCY_DISTRIBUTION:
        for (int32_t i = 0; i < 16; ++i) {
            WriteU16BE(wire.data(), 4 + 2 * i, RecordHalf(request.record, 2 * i));
        }
        break;
    case FR_HIST_V2_LATENCY_PER_STREAM:
        WordsToWire(wire.data(), 4, request.record, 0, 16);
        break;
    default:
        break; // the type code alone
    }
}

// --- Replies ------------------------------------------------------------------------------

// Reads values of the given widths one after another from the wire into the record, each at its
// natural alignment in the record; answers the record bytes the element spans.
int32_t DecodeWidths(uint8_t* record, const uint8_t* wire, const char* widths) {
    int32_t wire_at = 0, record_at = 0;
    for (const char* w = widths; *w != '\0'; ++w) {
        const int32_t width = *w - '0';
        record_at = (record_at + width - 1) / width * width;
        if (width == 2) {
            SetRecordHalf(record, record_at, ReadU16BE(wire, wire_at));
        } else {
            SetRecordWord(record, record_at, ReadU32BE(wire, wire_at));
        }
        wire_at += width;
        record_at += width;
    }
    return record_at;
}

std::string Repeat4(size_t count) { return std::string(count, '4'); }

// Element widths of the histogram kinds by type code 1 to 7.
const char* ElementWidths(uint32_t type_code) {
    static const std::string kWords17 = Repeat4(17), kWords25 = Repeat4(25);
    switch (type_code) {
    case 2:
        return "2244";
    case 3:
        return "42224";
    case 4:
        return kWords17.c_str();
    case 5:
        return "4444";
    case 7:
        return kWords25.c_str();
    default:
        return "44444"; // 1 and 6
    }
}

// Decodes whole elements while the wire and the record hold them; the number decoded.
int32_t DecodeRun(uint8_t* record, int32_t capacity, const uint8_t* wire, int32_t length,
                  int32_t count, int32_t wire_size, int32_t record_size, const char* widths) {
    const int32_t fit = std::min({count, length / wire_size, capacity / record_size});
    for (int32_t i = 0; i < fit; ++i) {
        DecodeWidths(record + i * record_size, wire + i * wire_size, widths);
    }
    return fit;
}

int32_t DecodeHistogram(uint8_t* record, int32_t capacity, const uint8_t* wire, int32_t length,
                        int32_t iType) {
    constexpr int32_t kHeader = 12;
    if (length < kHeader) {
        return kFrRejected;
    }
    const uint32_t declared = ReadU32BE(wire, 8);
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(declared, INT32_MAX));
    if (iType == 0x3011) { // multicast latency per stream: ten words
        static const std::string kWords10 = Repeat4(10);
        return DecodeRun(record, capacity, wire + kHeader, length - kHeader, count, 40, 40,
                         kWords10.c_str());
    }
    const uint32_t type = HistogramTypeCode(iType);
    int32_t wire_size = 0, record_size = 0;
    HistogramElementSizes(type, &wire_size, &record_size);
    return DecodeRun(record, capacity, wire + kHeader, length - kHeader, count, wire_size,
                     record_size, ElementWidths(type));
}

int32_t DecodeSummary(uint8_t* record, int32_t capacity, const uint8_t* wire, int32_t length,
                      int32_t iType2) {
    const uint32_t type =
        iType2 >= FR_AGGR_SEQUENCE_INFO && iType2 <= FR_AGGR_V2_LATENCY_PER_STREAM_INFO
            ? HistogramTypeCode(iType2)
            : 0;
    int32_t wire_size = 0, record_size = 0;
    if (!HistogramElementSizes(type, &wire_size, &record_size)) {
        std::memcpy(record, wire, static_cast<size_t>(std::min(length, capacity)));
        return 0;
    }
    return DecodeRun(record, capacity, wire, length, INT32_MAX, wire_size, record_size,
                     ElementWidths(type));
}

int32_t DecodeFields(const FrITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                     int32_t length) {
    if (length != row.wire_size) {
        return kFrRejected;
    }
    // Leading 16-bit values, then 32-bit words to the end of the reply (six on the T1/E1 line
    // information, whose last 16 bytes stay as they were).
    const int32_t words = row.first == FR_T1E1_LINE_INFO ? 6 : (row.wire_size - 2 * row.halves) / 4;
    const std::string widths = std::string(row.halves, '2') + Repeat4(static_cast<size_t>(words));
    const int32_t spanned = 2 * row.halves + 4 * words;
    if (capacity < spanned) {
        return rc::kLengthMismatch;
    }
    DecodeWidths(record, wire, widths.c_str());
    return row.record_size;
}

int32_t PvcStatusWireSize(int32_t kind) {
    constexpr int32_t kSizes[] = {0, 128, 256, 1152};
    return kind >= 1 && kind <= 3 ? kSizes[kind] : 0;
}

int32_t DecodeCopy(const FrITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                   int32_t length, int32_t iType2) {
    if (row.first == FR_PVC_STATUS_INFO && length != PvcStatusWireSize(iType2)) {
        return kFrRejected;
    }
    const int32_t copied = std::min(length, capacity);
    std::memcpy(record, wire, static_cast<size_t>(copied));
    return copied;
}

} // namespace

int32_t EncodeFrBody(const FrITypeRow& row, const FrRequest& request, std::vector<uint8_t>& wire) {
    wire.clear();
    const bool sized = request.record != nullptr && request.size == row.record_size;
    switch (row.body) {
    case FrBody::kRule:
        if (sized) {
            EncodeRule(row, request, wire);
        }
        break;
    case FrBody::kIndexRequest:
        if (request.size == 0) {
            wire.resize(2);
            WriteU16BE(wire.data(), 0, static_cast<uint16_t>(request.iType2));
        }
        break;
    case FrBody::kBytes:
        if (request.record != nullptr && request.size > 0 && request.size <= kFillLimit) {
            wire.assign(request.record, request.record + request.size);
        }
        break;
    case FrBody::kLineRate:
        if (sized) {
            EncodeLineRate(request, wire);
        }
        break;
    case FrBody::kCardConfig:
        if (sized) {
            EncodeCardConfig(request, wire);
        }
        break;
    case FrBody::kSubnetRegister:
        if (request.record != nullptr && request.size > 0 && request.size % row.record_size == 0) {
            EncodeSubnets(request, wire);
        }
        break;
    case FrBody::kSubnetDeregister:
        if (request.size == 0) {
            wire.resize(4);
            WriteU16BE(wire.data(), 0, static_cast<uint16_t>(request.iType3));
            WriteU16BE(wire.data(), 2, static_cast<uint16_t>(request.iType2));
        }
        break;
    case FrBody::kPvcControl:
        if (sized) {
            EncodePvcControl(request, wire);
        }
        break;
    case FrBody::kDuplicatePvc:
        if (sized) {
            EncodeDuplicatePvc(request, wire);
        }
        break;
    case FrBody::kStream:
        if (sized) {
            EncodeStream(request, wire);
        }
        break;
    case FrBody::kDuplicateStream:
        if (sized) {
            EncodeDuplicateStream(request, wire);
        }
        break;
    case FrBody::kHistogramSelect:
        EncodeHistogramSelect(request, wire);
        break;
    case FrBody::kHistogramRequest:
        PutWords(wire,
                 {HistogramTypeCode(request.iType == FR_HIST_SUMMARY_INFO ? request.iType4
                                                                          : request.iType),
                  static_cast<uint32_t>(request.iType2), static_cast<uint32_t>(request.iType3)});
        break;
    case FrBody::kNone:
    case FrBody::kPpp:
        break;
    }
    return 0;
}

int32_t DecodeFrReply(const FrITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                      int32_t length, int32_t iType, int32_t iType2) {
    switch (row.reply) {
    case FrReply::kFields:
        return DecodeFields(row, record, capacity, wire, length);
    case FrReply::kCopy:
        return DecodeCopy(row, record, capacity, wire, length, iType2);
    case FrReply::kFirstWord:
        if (length != row.wire_size) {
            return kFrRejected;
        }
        if (capacity < 4) {
            return rc::kLengthMismatch;
        }
        WordsFromWire(record, 0, wire, 0, 1);
        return 4;
    case FrReply::kDataType:
        if (length < 12) {
            return kFrRejected;
        }
        if (capacity < 12) {
            return rc::kLengthMismatch;
        }
        WordsFromWire(record, 0, wire, 0, 3);
        return 12;
    case FrReply::kPairs:
        return DecodeRun(record, capacity, wire, length, INT32_MAX, 8, 8, "44");
    case FrReply::kHistogram:
        return DecodeHistogram(record, capacity, wire, length, iType);
    case FrReply::kSummary:
        return DecodeSummary(record, capacity, wire, length, iType2);
    case FrReply::kStream:
        if (length != kStreamWire) {
            return kFrRejected;
        }
        if (capacity < kStreamRecord) {
            return rc::kLengthMismatch;
        }
        return DecodeStreamRecord(record, wire, iType == FR_STREAM_INFO ? -1 : StreamKind(iType));
    case FrReply::kNone:
    case FrReply::kPpp:
        break;
    }
    return 0;
}

} // namespace qvtbx
