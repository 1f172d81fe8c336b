#include "cards/layer3/layer3_records.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "base/u64_arith.h"
#include "cards/layer3/layer3_name_tables.h"
#include "cards/layer3/layer3_record_codec.h"
#include "cards/layer3/tcp_list_records.h"
#include "catalogue/catalogue_itypes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/l3_structs.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/tcp_structs.h"
#include "catalogue/structure_layouts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace qvtbx {
namespace {

#define HOST(Record, field) static_cast<uint8_t>(offsetof(Record, field))

int32_t Resolve(int32_t value, int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                const void* data, int32_t kind) {
    switch (value) {
    case kRouteSelf:
        return iType;
    case kRouteArg2:
        return iType2;
    case kRouteArg3:
        return iType3;
    case kRouteArg4:
        return iType4;
    case kRouteKind:
        return kind;
    case kRouteDataWord: {
        uint32_t word = 0;
        if (data != nullptr) {
            std::memcpy(&word, data, sizeof word);
        }
        return static_cast<int32_t>(word);
    }
    default:
        return value;
    }
}

// --- Encoding ----------------------------------------------------------------------------------

constexpr FieldMap kExtension[] = {
    {0, 0, FieldOp::kU32, 4},
    {4, 4, FieldOp::kU32, 4},
    {8, 8, FieldOp::kU32, 4},
    {12, 12, FieldOp::kU32, 4},
    {16, 16, FieldOp::kU32, 4},
    {20, 20, FieldOp::kU16, 2},
    {22, 22, FieldOp::kCopy, 4},
    {26, 26, FieldOp::kU16, 2},
    {28, 28, FieldOp::kU32, 4},
    {32, 32, FieldOp::kU32, 4},
    {36, 36, FieldOp::kCopy, 8},
    {44, 44, FieldOp::kU32, 4},
    {48, HOST(L3StreamExtension, ucEnableCustomStreamID), FieldOp::kCopy, 1},
    {49, HOST(L3StreamExtension, ucStepCount2), FieldOp::kCopy, 1},
    {50, HOST(L3StreamExtension, uiIPLimitCount2), FieldOp::kU16, 2},
    {52, HOST(L3StreamExtension, uiBlockCount), FieldOp::kU16, 2},
    {54, HOST(L3StreamExtension, uiBlockCount2), FieldOp::kU16, 2},
    {56, HOST(L3StreamExtension, ucReserved), FieldOp::kCopy, 3},
};
constexpr int32_t kExtensionCard = 60, kExtensionHost = 64;

constexpr FieldMap kStreamGroup[] = {
    {0, 0, FieldOp::kZero, 4},
    {5, HOST(Layer3StreamGroup, ulFrameLength), FieldOp::kU32, 4},
    {9, HOST(Layer3StreamGroup, ulFrameGap), FieldOp::kU32, 4},
    {13, HOST(Layer3StreamGroup, uiNumberOfStreams), FieldOp::kU16, 2},
    {15, 0, FieldOp::kZero, 2},
};

constexpr FieldMap kHttpExtended[] = {
    {0, 0, FieldOp::kU16, 2},   {2, 2, FieldOp::kU16, 2},   {4, 4, FieldOp::kU16, 2},
    {6, 6, FieldOp::kU16, 2},   {8, 8, FieldOp::kU16, 2},   {10, 10, FieldOp::kU16, 2},
    {12, 12, FieldOp::kU16, 2}, {14, 14, FieldOp::kU16, 2}, {16, 0, FieldOp::kZero, 16},
};

template <size_t N>
int32_t EncodeMap(uint8_t* body, int32_t capacity, int32_t at, const void* record, int32_t length,
                  const FieldMap (&fields)[N], int32_t card_size) {
    if (at + card_size > capacity ||
        !EncodeFields(body + at, card_size, static_cast<const uint8_t*>(record), length, fields,
                      static_cast<int32_t>(N))) {
        return 0;
    }
    return at + card_size;
}

// Stream records by class: define (0x10), modify one (0x11), define several (0x12), modify
// several (0x13).
int32_t EncodeStreams(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                      const RecordAddress& a, int32_t iType2, int32_t iType3) {
    const int32_t host = StreamKindHostSize(a.kind);
    if (host == 0 || length <= 0 || length % host != 0) {
        return 0;
    }
    const int32_t records = length / host;
    int32_t at = 0;
    if (a.cls == 0x11 || a.cls == 0x12) {
        if (records != 1) {
            return 0;
        }
        at = a.cls == 0x11 ? 2 : 4;
    } else if (a.cls == 0x13) {
        at = 4;
    }
    if (at + records * kStreamCardSize > capacity) {
        return 0;
    }
    if (at >= 2) {
        WriteU16BE(body, 0, static_cast<uint16_t>(iType2));
    }
    if (at == 4) {
        WriteU16BE(body, 2, static_cast<uint16_t>(a.cls == 0x13 ? records : iType3));
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    for (int32_t i = 0; i < records; ++i) {
        if (EncodeStreamRecord(body + at, bytes + i * host, host, a.kind) == 0) {
            return 0;
        }
        at += kStreamCardSize;
    }
    return at;
}

int32_t EncodeExtension(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                        int32_t iType, int32_t iType2, int32_t iType3) {
    if (iType == 0x1062) {
        if (length <= 0 || length % kExtensionHost != 0 ||
            length / kExtensionHost * kExtensionCard > capacity) {
            return 0;
        }
        int32_t at = 0;
        for (int32_t i = 0; i < length / kExtensionHost; ++i) {
            at = EncodeMap(body, capacity, at, static_cast<const uint8_t*>(record) + i * 64, 64,
                           kExtension, kExtensionCard);
        }
        return at;
    }
    if (length != kExtensionHost || capacity < 4) {
        return 0;
    }
    WriteU16BE(body, 0, static_cast<uint16_t>(iType2));
    if (iType == 0x1063) {
        WriteU16BE(body, 2, static_cast<uint16_t>(iType3));
        return EncodeMap(body, capacity, 4, record, length, kExtension, kExtensionCard);
    }
    return EncodeMap(body, capacity, 2, record, length, kExtension, kExtensionCard);
}

int32_t EncodeWords(uint8_t* body, int32_t capacity, const uint32_t* words, int32_t count) {
    if (count * 4 > capacity) {
        return 0;
    }
    std::memcpy(body, words, static_cast<size_t>(count) * 4);
    return count;
}

// Word lists: host-order 32-bit words for a text command; the result is the word count.
int32_t EncodeWordList(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                       int32_t iType, int32_t iType2) {
    uint32_t words[7] = {};
    const int32_t count = iType == 0x1806 ? 1 : iType == 0x7104 ? 4 : iType == 0x870A ? 7 : 2;
    const int32_t needed = iType == 0x8707 || iType == 0x8708 ? 4 : count * 4;
    if (record == nullptr || length != needed) {
        return 0;
    }
    if (iType == 0x8707 || iType == 0x8708) {
        words[0] = static_cast<uint32_t>(iType2);
        std::memcpy(&words[1], record, 4);
    } else {
        std::memcpy(words, record, static_cast<size_t>(count) * 4);
    }
    return EncodeWords(body, capacity, words, count);
}

int32_t EncodeModifyArray(uint8_t* body, int32_t capacity, const void* record, int32_t length) {
    constexpr int32_t kHead = 20;
    if (length < kHead) {
        return 0;
    }
    uint32_t head[5] = {};
    std::memcpy(head, record, sizeof head);
    const int64_t fields = head[3];
    if (kHead + 4 * fields > length || kHead + 4 * fields > capacity) {
        return 0;
    }
    for (int32_t i = 0; i < 5 + fields; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, static_cast<const uint8_t*>(record) + 4 * i, 4);
        WriteU32BE(body, 4 * i, word);
    }
    return static_cast<int32_t>(kHead + 4 * fields);
}

int32_t EncodeUrlObjectLengths(uint8_t* body, int32_t capacity, const void* record,
                               int32_t length) {
    if (length < 4) {
        return 0;
    }
    uint32_t count = 0;
    std::memcpy(&count, record, 4);
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(
        {count, static_cast<uint32_t>(kNameTableSize), static_cast<uint32_t>((length - 4) / 4)}));
    if (4 + 4 * n > capacity) {
        return 0;
    }
    std::array<uint32_t, kNameTableSize> lengths{};
    std::memcpy(lengths.data(), static_cast<const uint8_t*>(record) + 4,
                4 * static_cast<size_t>(n));
    WriteU32BE(body, 0, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        WriteU32BE(body, 4 + 4 * i, lengths[static_cast<size_t>(i)]);
    }
    StoreUrlObjectLengths(lengths.data(), n);
    return 4 + 4 * n;
}

// The connection data curves: the record count, then for each record in use its parameter,
// its point count and the points in use, 32-bit each. Counts beyond the record's room, or a
// record that does not hold what its counts say, give no body.
int32_t EncodeConnectionCurves(uint8_t* body, int32_t capacity, const void* record,
                               int32_t length) {
    constexpr int32_t kRecordsAt = offsetof(TCPISPConnectionDataCurve, CurveRecords);
    constexpr int32_t kCurveSize = sizeof(TCPISPCurveRecord);
    constexpr int32_t kPointsAt = offsetof(TCPISPCurveRecord, Points);
    constexpr uint32_t kMaxRecords = std::size(TCPISPConnectionDataCurve{}.CurveRecords);
    constexpr uint32_t kMaxPoints = std::size(TCPISPCurveRecord{}.Points);
    const auto* host = static_cast<const uint8_t*>(record);
    const auto word = [host](int32_t at) {
        uint32_t value = 0;
        std::memcpy(&value, host + at, sizeof value);
        return value;
    };
    if (record == nullptr || length < kRecordsAt || capacity < 4) {
        return 0;
    }
    const uint32_t records = word(0);
    if (records > kMaxRecords) {
        return 0;
    }
    WriteU32BE(body, 0, records);
    int32_t at = 4;
    for (uint32_t i = 0; i < records; ++i) {
        const int32_t curve = kRecordsAt + static_cast<int32_t>(i) * kCurveSize;
        if (curve + kPointsAt > length) {
            return 0;
        }
        const uint32_t points =
            word(curve + static_cast<int32_t>(offsetof(TCPISPCurveRecord, ulNumPoints)));
        if (points > kMaxPoints) {
            return 0;
        }
        const int32_t words = 2 + 2 * static_cast<int32_t>(points);
        if (curve + 4 * words > length || at + 4 * words > capacity) {
            return 0;
        }
        for (int32_t w = 0; w < words; ++w) {
            WriteU32BE(body, at + 4 * w, word(curve + 4 * w));
        }
        at += 4 * words;
    }
    return at;
}

const RecordLayout* LayoutOfIType(int32_t iType) {
    std::array<char, kCommandNameSize> command{};
    std::array<char, kStructureNameSize> structure{};
    if (GetITypeStrings(iType, command.data(), command.size(), structure.data(), structure.size()) <
        0) {
        return nullptr;
    }
    return FindRecordLayout(structure.data());
}

// Records of the family rule one after another, while the host length holds another record.
int32_t EncodeByFamilyRule(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                           int32_t iType) {
    const RecordLayout* layout = LayoutOfIType(iType);
    if (layout == nullptr || layout->size == 0 || length < static_cast<int32_t>(layout->size)) {
        return 0;
    }
    int32_t at = 0;
    const int32_t size = static_cast<int32_t>(layout->size);
    for (int32_t i = 0; (i + 1) * size <= length; ++i) {
        const int32_t written =
            EncodeByLayout(body + at, capacity - at, static_cast<const uint8_t*>(record) + i * size,
                           size, *layout);
        if (written == 0) {
            return at;
        }
        at += written;
    }
    return at;
}

int32_t Copied(uint8_t* body, int32_t capacity, const void* record, int32_t length) {
    if (length > capacity || length <= 0) {
        return 0;
    }
    std::memcpy(body, record, static_cast<size_t>(length));
    return length;
}

// --- Decoding ----------------------------------------------------------------------------------

// Appends n consecutive 32-bit values, or n 64-bit counters from card 32-bit values.
void AddWords(std::vector<FieldMap>& maps, int32_t n, int32_t card, int32_t host) {
    for (int32_t i = 0; i < n; ++i) {
        maps.push_back({static_cast<uint8_t>(card + 4 * i), static_cast<uint8_t>(host + 4 * i),
                        FieldOp::kU32, 4});
    }
}
void AddWide(std::vector<FieldMap>& maps, int32_t n, int32_t card, int32_t host) {
    for (int32_t i = 0; i < n; ++i) {
        maps.push_back({static_cast<uint8_t>(card + 4 * i), static_cast<uint8_t>(host + 8 * i),
                        FieldOp::kWide, 8});
    }
}

// The card-to-host fields of a histogram information record by its index.
std::vector<FieldMap> HistogramFields(int32_t index) {
    std::vector<FieldMap> maps;
    constexpr std::array<std::pair<int32_t, int32_t>, 9> kPlain = {
        {{1, 5}, {4, 17}, {5, 4}, {6, 5}, {7, 25}, {9, 25}, {10, 6}, {11, 4}, {14, 25}}};
    for (const auto& [entry, words] : kPlain) {
        if (entry == index) {
            AddWords(maps, words, 0, 0);
            return maps;
        }
    }
    switch (index) {
    case 2:
        maps = {{0, 0, FieldOp::kU16, 2}, {2, 2, FieldOp::kU16, 2}};
        AddWords(maps, 2, 4, 4);
        break;
    case 3:
        AddWords(maps, 1, 0, 0);
        maps.insert(maps.end(), {{4, 4, FieldOp::kU16, 2},
                                 {6, 6, FieldOp::kU16, 2},
                                 {8, 8, FieldOp::kU16, 2},
                                 {10, 12, FieldOp::kU32, 4}});
        break;
    case 0x3025:
        AddWords(maps, 4, 0, 0);
        break;
    case 0x3027:
        AddWords(maps, 4, 0, 0);
        AddWide(maps, 1, 16, 16);
        break;
    case 0x3028:
        AddWide(maps, 3, 0, 0);
        maps.push_back({16, 24, FieldOp::kU32, 4});
        break;
    case 0x3029:
        AddWords(maps, 1, 0, 0);
        AddWide(maps, 16, 4, 8);
        break;
    case 15:
        AddWords(maps, 5, 0, 0);
        AddWide(maps, 3, 20, 24);
        AddWide(maps, 16, 36, 48);
        break;
    case 0x3026:
        AddWords(maps, 5, 0, 0);
        AddWide(maps, 2, 20, 24);
        maps.push_back({32, 40, FieldOp::kWide, 8});
        maps.push_back({28, 48, FieldOp::kWide, 8});
        AddWide(maps, 16, 36, 56);
        break;
    default:
        break;
    }
    return maps;
}

// Decodes records one after another while both buffers hold another record: the count.
template <typename OneRecord>
int32_t DecodeEach(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                   int32_t host_size, int32_t card_size, int32_t limit, OneRecord one) {
    if (host_size <= 0 || card_size <= 0) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    int32_t count = 0;
    while (count < limit && (count + 1) * host_size <= length &&
           (count + 1) * card_size <= card_length) {
        one(bytes + count * host_size, card + count * card_size);
        ++count;
    }
    return count;
}

int32_t DecodeFieldRecords(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                           int32_t host_size, int32_t card_size,
                           const std::vector<FieldMap>& fields) {
    return DecodeEach(record, length, card, card_length, host_size, card_size, INT32_MAX,
                      [&](uint8_t* host, const uint8_t* from) {
                          DecodeFields(host, host_size, from, card_size, fields.data(),
                                       static_cast<int32_t>(fields.size()));
                      });
}

// n 32-bit values, then bytes copied, per record.
int32_t DecodeWordsThenBytes(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                             int32_t words, int32_t copied, int32_t host_size, int32_t card_size) {
    std::vector<FieldMap> fields;
    AddWords(fields, words, 0, 0);
    if (copied > 0) {
        fields.push_back({static_cast<uint8_t>(4 * words), static_cast<uint8_t>(4 * words),
                          FieldOp::kCopy, static_cast<uint8_t>(copied)});
    }
    return DecodeFieldRecords(record, length, card, card_length, host_size, card_size, fields);
}

void PutU32(uint8_t* host, int32_t offset, uint32_t value) {
    std::memcpy(host + offset, &value, sizeof value);
}
void PutU16(uint8_t* host, int32_t offset, uint16_t value) {
    std::memcpy(host + offset, &value, sizeof value);
}

int32_t DecodeTxAddress(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                        const Layer3CardFacts& facts) {
    if (length < static_cast<int32_t>(sizeof(Layer3Address))) {
        return 0;
    }
    auto* host = static_cast<uint8_t*>(record);
    const bool compact = facts.letter == 'F' || (facts.letter == 'A' && facts.firmware >= 118);
    if (compact) {
        if (card_length < 32) {
            return 0;
        }
        std::memcpy(host, card, 22);
        for (int32_t i = 0; i < 5; ++i) {
            PutU32(host, 24 + 4 * i, ReadU16BE(card, 22 + 2 * i));
        }
        return 1;
    }
    if (facts.letter != 'A') {
        return rc::kNotSupported;
    }
    const int32_t shift = facts.firmware == 117 ? -4 : 0;
    if (card_length < 112 + shift) {
        return 0;
    }
    std::memcpy(host, card + 80 + shift, 22);
    const uint32_t control = (card[107 + shift] != 0 ? 1u : 0u) |
                             (card[106 + shift] != 0 ? 2u : 0u) |
                             (card[108 + shift] != 0 ? 4u : 0u);
    PutU32(host, 24, control);
    PutU32(host, 28, card[111 + shift]);
    PutU32(host, 32, card[110 + shift]);
    PutU32(host, 36, card[109 + shift]);
    PutU32(host, 40, card[102 + shift]);
    return 1;
}

int32_t DecodeCaptureCount(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                           const Layer3CardFacts& facts) {
    const bool wide = facts.letter == 'F';
    if (length < 4 || card_length < (wide ? 2 : 1) || length < 2) {
        return 0;
    }
    PutU32(static_cast<uint8_t*>(record), 0, wide ? ReadU16BE(card, 0) : card[0]);
    return 1;
}

// A capture record of the card: a 16-bit length L, L bytes, a 32-bit time stamp, a status byte.
struct CaptureRecord {
    uint16_t length = 0;
    uint32_t timestamp = 0;
    uint8_t status = 0;
};

bool ReadCaptureRecord(const uint8_t* card, int32_t card_length, CaptureRecord* out) {
    if (card_length < 2) {
        return false;
    }
    out->length = ReadU16BE(card, 0);
    if (out->length + 7 > card_length) {
        return false;
    }
    out->timestamp = ReadU32BE(card, out->length + 2);
    out->status = card[out->length + 6];
    return true;
}

int32_t DecodeCaptureStats(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                           int32_t iType, int32_t iType2, const Layer3CodecFacts& facts) {
    CaptureRecord capture;
    auto* host = static_cast<uint8_t*>(record);
    if (!ReadCaptureRecord(card, card_length, &capture)) {
        return rc::kBadReply;
    }
    if (iType == 0x0506) {
        if (length < 12) {
            return 0;
        }
        PutU32(host, 0, static_cast<uint32_t>(iType2));
        host[4] = capture.status;
        host[5] = 0;
        PutU16(host, 6, capture.length);
        PutU32(host, 8, capture.timestamp);
        return 1;
    }
    if (length < 44) {
        return 0;
    }
    PutU32(host, 0, static_cast<uint32_t>(iType2));
    PutU32(host, 4, capture.length);
    PutU32(host, 8,
           facts.map_capture_status != nullptr ? facts.map_capture_status(capture.status) : 0);
    U64 stamp{};
    U64FromProduct(&stamp, capture.timestamp, static_cast<uint32_t>(facts.timestamp_scale));
    std::memcpy(host + 12, &stamp, sizeof stamp);
    host[20] = 0;
    return 1;
}

int32_t DecodeCaptureData(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                          int32_t iType2) {
    constexpr int32_t kArea = 2048, kAreaOffset = 32, kHost = kAreaOffset + kArea;
    if (length < kHost || card_length < 2) {
        return 0;
    }
    auto* host = static_cast<uint8_t*>(record);
    // The card's length can never reach past the bytes it sent or the data area.
    const uint32_t stated = ReadU16BE(card, 0);
    const uint32_t available =
        std::min<uint32_t>({stated, kArea, static_cast<uint32_t>(card_length - 2)});
    uint32_t start = 0, requested = 0;
    std::memcpy(&start, host + 4, 4);
    std::memcpy(&requested, host + 8, 4);
    if (start >= available) {
        start = 0;
    }
    const uint32_t count = requested != 0 && static_cast<uint64_t>(start) + requested <= available
                               ? requested
                               : available - start;
    PutU32(host, 0, static_cast<uint32_t>(iType2));
    PutU32(host, 4, start);
    PutU32(host, 8, requested);
    PutU32(host, 12, count);
    std::memset(host + kAreaOffset, 0, kArea);
    std::memcpy(host + kAreaOffset, card + 2 + start, count);
    return 1;
}

int32_t DecodePacketData(void* record, int32_t length, const uint8_t* card, int32_t card_length) {
    if (card_length < 2 || length < 2) {
        return 0;
    }
    const int32_t count =
        std::min<int32_t>({ReadU16BE(card, 0), 2048, card_length - 2, length - 2});
    auto* host = static_cast<uint8_t*>(record);
    PutU16(host, 0, static_cast<uint16_t>(count));
    std::memcpy(host + 2, card + 2, static_cast<size_t>(count));
    return count + 2;
}

int32_t DecodeDhcpExtended(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                           const Layer3CardFacts& facts) {
    const int32_t card_size = facts.model == 23 ? 60 : 540;
    std::vector<FieldMap> head;
    AddWords(head, 1, 0, 0);
    head.insert(head.end(), {{4, 4, FieldOp::kCopy, 24},
                             {28, 28, FieldOp::kU16, 2},
                             {30, 30, FieldOp::kCopy, 2},
                             {32, 32, FieldOp::kU32, 4}});
    return DecodeEach(record, length, card, card_length, 540, card_size, INT32_MAX,
                      [&](uint8_t* host, const uint8_t* from) {
                          DecodeFields(host, 540, from, card_size, head.data(),
                                       static_cast<int32_t>(head.size()));
                          if (card_size == 540) {
                              std::memcpy(host + 36, from + 36, 504);
                              return;
                          }
                          std::memset(host + 36, 0, 504);
                          std::memcpy(host + 36, from + 36, 16);
                          std::memcpy(host + 100, from + 52, 4);
                          std::memcpy(host + 228, from + 56, 4);
                      });
}

int32_t DecodeDistribution(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                           NameTable table, int32_t host_size, int32_t width) {
    return DecodeEach(record, length, card, card_length, host_size, 8, INT32_MAX,
                      [&](uint8_t* host, const uint8_t* from) {
                          const std::string name = NameAt(table, ReadU32BE(from, 0));
                          std::memset(host, 0, static_cast<size_t>(width));
                          std::memcpy(host, name.data(),
                                      std::min<size_t>(name.size(), static_cast<size_t>(width)));
                          PutU32(host, width, ReadU32BE(from, 4));
                      });
}

int32_t DecodeIgmpStamps(void* record, int32_t length, const uint8_t* card, int32_t card_length,
                         int32_t iType) {
    std::vector<FieldMap> fields = {{0, 0, FieldOp::kCopy, 4}};
    int32_t host_size = 12, card_size = 12;
    if (iType == 0x7019) {
        host_size = 40;
        AddWords(fields, 2, 4, 16);
    } else if (iType == 0x7028) {
        AddWords(fields, 2, 4, 4);
    } else {
        host_size = card_size = 32;
        AddWords(fields, 3, 4, 4);
        fields.push_back({16, 16, FieldOp::kCopy, 16});
    }
    auto* host = static_cast<uint8_t*>(record);
    const int32_t count = DecodeEach(record, length, card, card_length, host_size, card_size,
                                     INT32_MAX, [&](uint8_t* to, const uint8_t* from) {
                                         if (iType == 0x7019) {
                                             std::memset(to + 4, 0, 12);
                                         }
                                         DecodeFields(to, host_size, from, card_size, fields.data(),
                                                      static_cast<int32_t>(fields.size()));
                                     });
    (void)host;
    return count * host_size;
}

// TCP lists whose first card record (when iType2 is 0) is a summary with the number of records.
struct TcpList {
    int32_t iType;
    int32_t host;
    int32_t card;
    int8_t number_at;   // host offset of the number
    int8_t number_wide; // 1: the number is written as 32 bits
    int16_t byte_at;    // host offset of the summary byte, -1 none
    int8_t byte_width;  // 1, 2 or 4
};

constexpr TcpList kTcpLists[] = {
    {0x7007, 97, 97, 0, 0, 96, 1}, {0x7008, 97, 75, 0, 0, 96, 1},  {0x7011, 165, 165, 0, 0, 96, 1},
    {0x7009, 18, 18, 2, 0, -1, 1}, {0x700A, 37, 37, 20, 0, 36, 1}, {0x700B, 16, 16, 0, 0, 2, 4},
    {0x7021, 11, 11, 0, 1, 10, 1}, {0x7048, 24, 24, 2, 0, 0, 2},
};

int32_t DecodeTcpList(const TcpList& list, void* record, int32_t length, const uint8_t* card,
                      int32_t card_length, int32_t iType2, int32_t iType3, int32_t iType4) {
    auto* host = static_cast<uint8_t*>(record);
    const std::span<const FieldMap> fields = TcpListFields(list.iType);
    int32_t limit = iType3;
    if (iType2 == 0) {
        if (card_length < list.card || length < list.host) {
            return 0;
        }
        const uint16_t number = ReadU16BE(card, 1);
        if (iType3 == 1 && iType4 == 1) {
            list.number_wide != 0 ? PutU32(host, list.number_at, number)
                                  : PutU16(host, list.number_at, number);
            if (list.byte_at >= 0) {
                list.byte_width == 4   ? PutU32(host, list.byte_at, card[0])
                : list.byte_width == 2 ? PutU16(host, list.byte_at, card[0])
                                       : static_cast<void>(host[list.byte_at] = card[0]);
            }
            return 1;
        }
        card += list.card;
        card_length -= list.card;
        limit = std::min<int32_t>(iType3 - 1, number);
    }
    return DecodeEach(record, length, card, card_length, list.host, list.card, std::max(limit, 0),
                      [&](uint8_t* to, const uint8_t* from) {
                          if (list.iType == TCP_GET_CONNECTION) {
                              // The card leaves out host bytes 74 to 76: byte 74 is host 77.
                              std::memset(to, 0, static_cast<size_t>(list.host));
                              // The fields up to the first that reaches past byte 73; then
                              // that field's bytes below 74.
                              DecodeFields(to, 74, from, 74, fields.data(),
                                           static_cast<int32_t>(fields.size()));
                              constexpr size_t kTail = offsetof(TCPConnectionStatus, ucReserved1);
                              std::memcpy(to + kTail, from + kTail, 74 - kTail);
                              to[offsetof(TCPConnectionStatus, ucApplicationState)] = from[74];
                              return;
                          }
                          if (list.iType == TCP_ARP_GET_ENTRIES) {
                              // An address, six MAC bytes and a type byte.
                              PutU32(to, 0, ReadU32BE(from, 0));
                              std::memcpy(to + 4, from + 4, 7);
                              return;
                          }
                          DecodeFields(to, list.host, from, list.card, fields.data(),
                                       static_cast<int32_t>(fields.size()));
                          if (list.iType == TCP_GET_CONNECTIONS_INFO) {
                              PutU32(to, 97, ReadU32BE(from, 97));
                              PutU32(to, 101, ReadU32BE(from, 101));
                              std::memcpy(to + 105, from + 105, 60);
                          }
                      });
}

struct WordsRule {
    int32_t iType;
    int32_t words;
    int32_t copied;
    int32_t host;
    int32_t card;
};

// Records of n 32-bit values (and bytes copied behind them).
constexpr WordsRule kWordsRules[] = {
    {0x1519, 6, 0, 24, 24},     {0x2003, 6, 96, 120, 120},  {0x3210, 9, 96, 132, 132},
    {0x7022, 9, 96, 132, 132},  {0x1800, 1, 0, 4, 4},       {0x7065, 1, 0, 4, 4},
    {0x7066, 4, 0, 16, 16},     {0x7067, 5, 0, 20, 20},     {0x7042, 28, 0, 112, 112},
    {0x7052, 130, 0, 520, 520}, {0x7057, 130, 0, 520, 520}, {0x709D, 1, 0, 4, 4},
    {0x3107, 5, 0, 20, 20},     {0x3108, 25, 0, 100, 100},  {0x3109, 25, 0, 100, 100},
};

} // namespace

bool MapLayer3IType(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                    RecordAddress* address, uint32_t block[2]) {
    const Layer3Route* route = FindLayer3Route(iType);
    if (route == nullptr) {
        *address = {iType, iType2, iType3, iType4};
        return false;
    }
    int32_t* parts[4] = {&address->cls, &address->kind, &address->item, &address->index};
    for (int32_t i = 0; i < 4; ++i) {
        *parts[i] = Resolve(route->address[i], iType, iType2, iType3, iType4, data, route->kind);
    }
    if ((route->flags & kRouteDhcpBlock) != 0) {
        block[0] = static_cast<uint32_t>(iType2);
        block[1] = static_cast<uint32_t>(iType3 <= 1 ? 1 : iType3);
        return true;
    }
    if ((route->flags & kRouteWordBlock) != 0) {
        // With iType3 0 the block still carries two words: the first record and 0.
        block[0] = static_cast<uint32_t>(iType2);
        block[1] = static_cast<uint32_t>(iType3);
        return true;
    }
    return false;
}

int32_t Layer3HostSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) {
    const Layer3Route* route = FindLayer3Route(iType);
    if (route == nullptr) {
        return UnroutedStreamHostSize(iType);
    }
    RecordAddress address;
    uint32_t block[2];
    MapLayer3IType(iType, iType2, iType3, iType4, nullptr, &address, block);
    return ResolveRouteSize(route->host, address, Layer3CardFacts{});
}

int32_t Layer3CardSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                       const Layer3CardFacts& facts) {
    const Layer3Route* route = FindLayer3Route(iType);
    if (route == nullptr) {
        return 0;
    }
    RecordAddress address;
    uint32_t block[2];
    MapLayer3IType(iType, iType2, iType3, iType4, nullptr, &address, block);
    return ResolveRouteSize(route->card, address, facts);
}

int32_t EncodeLayer3Structure(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                              int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                              const Layer3CodecFacts& facts) {
    if (body == nullptr || capacity <= 0 || length < 0 || (record == nullptr && length > 0)) {
        return 0;
    }
    RecordAddress a;
    uint32_t block[2];
    // The record's first word names a capture index only when the record holds one.
    MapLayer3IType(iType, iType2, iType3, iType4, length >= 4 ? record : nullptr, &a, block);
    if (a.cls >= 0x10 && a.cls <= 0x13 && FindLayer3Route(iType) != nullptr) {
        return EncodeStreams(body, capacity, record, length, a, iType2, iType3);
    }
    switch (iType) {
    case 0x1062:
    case 0x1063:
    case 0x1064:
        return EncodeExtension(body, capacity, record, length, iType, iType2, iType3);
    case 0x1806:
    case 0x7104:
    case 0x8707:
    case 0x8708:
    case 0x870A:
        return EncodeWordList(body, capacity, record, length, iType, iType2);
    case 0x1040:
        return length == 20 ? EncodeByFamilyRule(body, capacity, record, length, iType) : 0;
    case 0x1050:
    case 0x0051:
        return EncodeModifyArray(body, capacity, record, length);
    case 0x7101:
        return length == 220 ? EncodeByFamilyRule(body, capacity, record, length, iType) : 0;
    case 0x7102: {
        if (length != 212 || capacity < 217) {
            return 0;
        }
        EncodeFields(body, 217, static_cast<const uint8_t*>(record), length, kStreamGroup,
                     static_cast<int32_t>(std::size(kStreamGroup)));
        body[4] = static_cast<uint8_t>(iType2);
        for (int32_t i = 0; i < 100; ++i) {
            uint16_t member = 0;
            std::memcpy(&member,
                        static_cast<const uint8_t*>(record) +
                            offsetof(Layer3StreamGroup, uiMembers) + 2 * i,
                        2);
            WriteU16BE(body, 17 + 2 * i, member);
        }
        return 217;
    }
    case 0x7103:
    case 0x7100: {
        const uint32_t group = static_cast<uint32_t>(iType2);
        return EncodeWords(body, capacity, &group, 1) == 1 ? (WriteU32BE(body, 0, group), 4) : 0;
    }
    case 0x0063:
        return EncodeNameRecord(NameTable::kUrl, body, capacity, record, length);
    case 0x7051:
        return EncodeNameRecord(NameTable::kUri, body, capacity, record, length);
    case 0x7053:
        return EncodeNameRecord(NameTable::kCookie, body, capacity, record, length);
    case 0x7055:
        return EncodeNameRecord(NameTable::kAgent, body, capacity, record, length);
    case 0x7056:
        return EncodeUrlObjectLengths(body, capacity, record, length);
    case 0x7058:
        return length >= 32 ? EncodeMap(body, capacity, 0, record, length, kHttpExtended, 32) : 0;
    case TCP_SET_ISP_CONNECTIONDATA_CURVE:
        return EncodeConnectionCurves(body, capacity, record, length);
    case TCP_SET_ISP_CONNECTIONDATA: {
        // The card takes zeros where the record keeps its reserved bytes.
        constexpr size_t kReservedAt = offsetof(TCPISPConnectionData, ucReserved);
        const int32_t written = EncodeByFamilyRule(body, capacity, record, length, iType);
        if (written == static_cast<int32_t>(sizeof(TCPISPConnectionData))) {
            std::memset(body + kReservedAt, 0, sizeof(TCPISPConnectionData::ucReserved));
        }
        return written;
    }
    case 0x0062:
        return length >= 1024 ? Copied(body, capacity, record, 1024) : 0;
    case 0x7054:
    case 0x709C: {
        if (capacity < 8) {
            return 0;
        }
        const int32_t host = iType == 0x7054 ? 132 : 12;
        WriteU32BE(body, 0, static_cast<uint32_t>(iType2));
        WriteU32BE(body, 4, static_cast<uint32_t>(facts.expected_length / host));
        return 8;
    }
    case 0x1701:
    case 0x7016:
    case 0x7017:
    case 0x7018:
    case 0x7023:
    case 0x7025:
    case 0x7026:
    case 0x7027:
    case 0x701A:
    case 0x999B:
        return Copied(body, capacity, record, length);
    default:
        break;
    }
    if (UnroutedStreamHostSize(iType) != 0) {
        // No card encoding: the download carries an empty body.
        return 0;
    }
    return EncodeByFamilyRule(body, capacity, record, length, iType);
}

int32_t DecodeLayer3Structure(void* record, int32_t length, const uint8_t* card,
                              int32_t card_length, int32_t iType, int32_t iType2, int32_t iType3,
                              int32_t iType4, const Layer3CodecFacts& facts) {
    if (record == nullptr || card == nullptr || length <= 0 || card_length <= 0) {
        return 0;
    }
    RecordAddress a;
    uint32_t block[2];
    MapLayer3IType(iType, iType2, iType3, iType4, nullptr, &a, block);
    auto* host = static_cast<uint8_t*>(record);
    for (const WordsRule& rule : kWordsRules) {
        if (rule.iType == iType) {
            return DecodeWordsThenBytes(record, length, card, card_length, rule.words, rule.copied,
                                        rule.host, rule.card);
        }
    }
    for (const TcpList& list : kTcpLists) {
        if (list.iType == iType) {
            return DecodeTcpList(list, record, length, card, card_length, iType2, iType3, iType4);
        }
    }
    if (a.cls == 1 && (a.item == 5 || a.item == 0xC) && iType != 0x3107 && iType != 0x3108 &&
        iType != 0x3109) {
        const int32_t host_size = HostSizeOfAddress(a);
        const int32_t card_size = CardSizeOfAddress(a, facts.card);
        return DecodeFieldRecords(record, length, card, card_length, host_size, card_size,
                                  HistogramFields(a.index));
    }
    switch (iType) {
    case 0x1510:
    case 0x1075:
        if (card_length < kStreamCardSize) {
            return 0;
        }
        return DecodeStreamRecord(record, length, card, card[1]) > 0 ? 1 : 0;
    case 0x1700:
        return DecodeTxAddress(record, length, card, card_length, facts.card);
    case 0x1500:
    case 0x8709:
        return DecodeEach(
            record, length, card, card_length, 4, 2, INT32_MAX,
            [](uint8_t* to, const uint8_t* from) { PutU32(to, 0, ReadU16BE(from, 0)); });
    case 0x8705:
        return DecodeEach(record, length, card, card_length, 36, 36, INT32_MAX,
                          [](uint8_t* to, const uint8_t* from) {
                              PutU32(to, 0, ReadU32BE(from, 0));
                              std::memcpy(to + 4, from + 4, 24);
                              PutU16(to, 28, ReadU16BE(from, 28));
                              PutU16(to, 30, ReadU16BE(from, 30));
                              PutU32(to, 32, ReadU32BE(from, 32));
                          });
    case 0x8706:
        return DecodeDhcpExtended(record, length, card, card_length, facts.card);
    case 0x8704:
        return DecodeEach(record, length, card, card_length, 24, 24, INT32_MAX,
                          [](uint8_t* to, const uint8_t* from) {
                              PutU32(to, 0, ReadU32BE(from, 0));
                              for (int32_t i = 0; i < 10; ++i) {
                                  PutU16(to, 4 + 2 * i, ReadU16BE(from, 4 + 2 * i));
                              }
                          });
    case 0x2002:
        return DecodePacketData(record, length, card, card_length);
    case 0x99A1:
    case 0x99A2:
        return DecodeCaptureCount(record, length, card, card_length, facts.card);
    case 0x0506:
    case 0x2004:
        return DecodeCaptureStats(record, length, card, card_length, iType, iType2, facts);
    case 0x2005:
        return DecodeCaptureData(record, length, card, card_length, iType2);
    case 0x3000:
    case 0x3050:
        if (length != 8 || card_length < 8) {
            return 0;
        }
        PutU32(host, 0, ReadU32BE(card, 0));
        PutU32(host, 4, ReadU32BE(card, 4));
        return 1;
    case 0x7105:
        if (length < 16) {
            return rc::kBadArgument;
        }
        return DecodeWordsThenBytes(record, length, card, card_length, 4, 0, 16, 16);
    case 0x7029:
        return DecodeEach(record, length, card, card_length, 3, 3, INT32_MAX,
                          [](uint8_t* to, const uint8_t* from) {
                              PutU16(to, 0, ReadU16BE(from, 0));
                              to[2] = from[2];
                          });
    case 0x7019:
    case 0x7028:
    case 0x702A:
        return DecodeIgmpStamps(record, length, card, card_length, iType);
    case 0x7054:
        return DecodeDistribution(record, length, card, card_length, NameTable::kUri, 132, 128);
    case 0x709C:
        return DecodeDistribution(record, length, card, card_length, NameTable::kUrl, 12, 8);
    default:
        break;
    }
    // Every other record: the card bytes as they came.
    const int32_t count = std::min(length, card_length);
    std::memcpy(record, card, static_cast<size_t>(count));
    return count;
}

} // namespace qvtbx
