#include "cards/ppp/ppp_structures.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/ppp_structs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

// --- Parameter items ------------------------------------------------------------------------

struct ItemSize {
    int8_t first;
    int8_t last;
    int8_t size;
};

// Item value sizes; items up to kPppLastItem that no row names hold 2 bytes.
constexpr ItemSize kItemSizes[] = {
    {6, 9, 32},  {10, 12, 1}, {13, 14, 4}, {15, 15, 1},  {16, 16, 4}, {17, 17, 6},
    {22, 22, 4}, {23, 25, 1}, {28, 29, 6}, {30, 31, 16}, {32, 33, 1}, {34, 35, 16},
};

bool IsPasswordItem(int32_t item) { return item == PPP_LOCAL_AUTH_PW || item == PPP_PEER_AUTH_PW; }

// --- Encoders ---------------------------------------------------------------------------------

constexpr int32_t kSessionHeader =
    8; // instance and count on the wire, line and channel in the record

// The configuration and control records: instance, count, then the rest at record offset less 8,
// then 8 zero bytes.
int32_t EncodeSession(const PppEncodeArgs& args, uint8_t* wire, const char* structure,
                      int32_t record_size) {
    if (args.size != record_size) {
        return rc::kLengthMismatch;
    }
    const RecordLayout* layout = LayoutOf(structure);
    WriteU32BE(wire, 0, RecordWord(args.record, 12));
    WriteU32BE(wire, 4, RecordWord(args.record, 8));
    FieldsToWire(*layout, args.record, wire, 16, record_size, kSessionHeader);
    std::memset(wire + record_size - 8, 0, 8);
    return record_size;
}

int32_t EncodeConfig(const PppEncodeArgs& args, uint8_t* wire) {
    return EncodeSession(args, wire, "PPPParamCfg", sizeof(PPPParamCfg));
}

int32_t EncodeControl(const PppEncodeArgs& args, uint8_t* wire) {
    return EncodeSession(args, wire, "PPPControlCfg", sizeof(PPPControlCfg));
}

int32_t EncodeWordPair(const PppEncodeArgs& args, uint8_t* wire) {
    WriteU32BE(wire, 0, static_cast<uint32_t>(args.iType2));
    WriteU32BE(wire, 4, static_cast<uint32_t>(args.iType3));
    return 8;
}

int32_t EncodeHalfPair(const PppEncodeArgs& args, uint8_t* wire) {
    WriteU16BE(wire, 0, static_cast<uint16_t>(args.iType2));
    WriteU16BE(wire, 2, static_cast<uint16_t>(args.iType3));
    return 4;
}

int32_t EncodeConfigRequest(const PppEncodeArgs& args, uint8_t* wire) {
    return args.size == 0 || args.size == static_cast<int32_t>(sizeof(PPPParamCfg))
               ? EncodeHalfPair(args, wire)
               : 0;
}

int32_t EncodeParamsCopy(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != 0 && args.size != static_cast<int32_t>(sizeof(PPPParamsCopy))) {
        return rc::kLengthMismatch;
    }
    for (int32_t at = 0; at < 6; at += 2) {
        WriteU16BE(wire, at, RecordHalf(args.record, at));
    }
    std::memset(wire + 6, 0, 6);
    return 12;
}

int32_t EncodeParamsFill(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != 0 && args.size != static_cast<int32_t>(sizeof(PPPParamsFill))) {
        return 0;
    }
    const int32_t item = RecordHalf(args.record, offsetof(PPPParamsFill, uipppParamItemID));
    const int32_t item_size = PppItemSize(item);
    if (item_size != 4 && item_size != 6 && item_size != 16 && item_size != 32) {
        return 0;
    }
    for (int32_t at = 0; at < 8; at += 2) {
        WriteU16BE(wire, at, RecordHalf(args.record, at));
    }
    WriteU32BE(wire, 8, 0);
    std::memcpy(wire + 12, args.record + offsetof(PPPParamsFill, ucpppDelta),
                static_cast<size_t>(item_size));
    return 12 + item_size;
}

int32_t EncodeParamsModify(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != 0 && args.size != static_cast<int32_t>(sizeof(PPPParamsModify))) {
        return 0;
    }
    const int32_t item = RecordHalf(args.record, offsetof(PPPParamsModify, uipppParamItemID));
    const int32_t item_size = PppItemSize(item);
    if (item_size == 0) {
        return 0;
    }
    for (int32_t at = 0; at < 6; at += 2) {
        WriteU16BE(wire, at, RecordHalf(args.record, at));
    }
    WriteU16BE(wire, 6, static_cast<uint16_t>(item_size));
    WriteU32BE(wire, 8, 0);
    const int32_t count = RecordHalf(args.record, offsetof(PPPParamsModify, uipppParamCount));
    const int32_t data_bytes = count * item_size;
    if (data_bytes > static_cast<int32_t>(sizeof(PPPParamsModify::ucpppData))) {
        return 12; // more values than the record holds: the header alone
    }
    std::memcpy(wire + 12, args.record + offsetof(PPPParamsModify, ucpppData),
                static_cast<size_t>(data_bytes));
    return 12 + data_bytes;
}

int32_t EncodeSessionAction(const PppEncodeArgs& args, uint8_t* wire, uint8_t action) {
    EncodeHalfPair(args, wire);
    wire[4] = action;
    std::memset(wire + 5, 0, 3);
    return 8;
}

int32_t EncodeSessionStart(const PppEncodeArgs& args, uint8_t* wire) {
    return EncodeSessionAction(args, wire, 0);
}

int32_t EncodeSessionStop(const PppEncodeArgs& args, uint8_t* wire) {
    return EncodeSessionAction(args, wire, 1);
}

int32_t EncodeDelSession(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != static_cast<int32_t>(sizeof(PPPDelCfg))) {
        return rc::kLengthMismatch;
    }
    WordsToWire(wire, 0, args.record, 0, 2);
    return 8;
}

int32_t EncodeDeleteAll(const PppEncodeArgs& args, uint8_t*) {
    return args.size == 0 ? 0 : rc::kLengthMismatch;
}

int32_t EncodeStatusSearch(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != 0 && args.size != kPppStatusSearchRecordSize) {
        return 0;
    }
    EncodeHalfPair(args, wire);
    WriteU16BE(wire, 4, RecordHalf(args.record, 4));
    WriteU16BE(wire, 6, RecordHalf(args.record, 6));
    WordsToWire(wire, 8, args.record, 8, 4);
    return 24;
}

int32_t EncodeDelete(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != static_cast<int32_t>(sizeof(PPPDelete))) {
        return rc::kLengthMismatch;
    }
    const uint32_t line = RecordWord(args.record, offsetof(PPPDelete, ulLineNo));
    const uint32_t channel = RecordWord(args.record, offsetof(PPPDelete, ulChannelNo));
    const bool line_card = args.model_code == CM_Lambda_620A || args.model_code == CM_Lambda_610A;
    const uint32_t packed = line_card
                                ? (static_cast<uint32_t>(args.iType4) << 8) | (channel & 0xFFu)
                                : (line << 8) | channel;
    WriteU32BE(wire, 0, packed);
    WriteU32BE(wire, 4, RecordWord(args.record, offsetof(PPPDelete, ulpppCount)));
    return 8;
}

int32_t EncodeIpv6Config(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != static_cast<int32_t>(sizeof(PPPIPv6ParamCfg))) {
        return rc::kLengthMismatch;
    }
    return FieldsToWire(*LayoutOf("PPPIPv6ParamCfg"), args.record, wire, 0, sizeof(PPPIPv6ParamCfg),
                        0);
}

constexpr int32_t kEnhancedTag = 290;
constexpr int32_t kEnhancedWire = 312;

int32_t EncodeEnhancedConfig(const PppEncodeArgs& args, uint8_t* wire) {
    if (args.size != static_cast<int32_t>(sizeof(PPPEnhancedConfig))) {
        return rc::kLengthMismatch;
    }
    FieldsToWire(*LayoutOf("PPPEnhancedConfig"), args.record, wire, 0, kEnhancedTag, 0);
    const auto* config = reinterpret_cast<const PPPEnhancedConfig*>(args.record);
    WriteU16BE(wire, kEnhancedTag, PackVlanTag(config->ucPRI, config->ucCFI, config->uiVID));
    WriteU32BE(wire, 292, config->ulStreamIndex);
    std::memcpy(wire + 296, config->ucReserved4, 16);
    return kEnhancedWire;
}

// --- Decoders ---------------------------------------------------------------------------------

constexpr int32_t kStatsRecord = sizeof(PPPStatsInfo);

int32_t DecodeStats(uint8_t* record, int32_t record_size, const uint8_t* wire, int32_t length) {
    if (length < kStatsRecord || length % kStatsRecord != 0) {
        return rc::kBadArgument;
    }
    if (record_size < kStatsRecord) {
        return rc::kLengthMismatch;
    }
    WordsFromWire(record, 0, wire, 0, 1);
    WordsFromWire(record, 12, wire, 4, 64);
    return kStatsRecord;
}

// Runs of fixed-size elements: every whole element that the reply holds and the record area
// takes; the number of elements decoded.
template <typename Element>
int32_t DecodeElements(uint8_t* record, int32_t record_size, int32_t record_stride,
                       const uint8_t* wire, int32_t length, int32_t wire_stride, Element element) {
    const int32_t count = std::min(length / wire_stride, record_size / record_stride);
    for (int32_t i = 0; i < count; ++i) {
        element(record + i * record_stride, wire + i * wire_stride);
    }
    return count;
}

constexpr int32_t kStatusRecord = sizeof(PPPStatusInfo);

int32_t DecodeStatus(uint8_t* record, int32_t record_size, const uint8_t* wire, int32_t length) {
    if (length % kStatusRecord != 0) {
        return rc::kBadArgument;
    }
    // The status record's fields after line and channel are 32-bit values.
    const int32_t count = DecodeElements(record, record_size, kStatusRecord, wire, length,
                                         kStatusRecord, [](uint8_t* r, const uint8_t* w) {
                                             WordsFromWire(r, 0, w, 0, 1);
                                             WordsFromWire(r, 12, w, 4, 22);
                                         });
    return count * kStatusRecord;
}

int32_t DecodeConfigInfo(uint8_t* record, int32_t record_size, const uint8_t* wire,
                         int32_t length) {
    constexpr int32_t kSize = sizeof(PPPParamCfg);
    if (length < 4 || (length - 4) % kSize != 0) {
        return rc::kBadArgument;
    }
    const RecordLayout* layout = LayoutOf("PPPParamCfg");
    return DecodeElements(record, record_size, kSize, wire + 4, length - 4, kSize,
                          [layout](uint8_t* r, const uint8_t* w) {
                              SetRecordWord(r, 12, ReadU32BE(w, 0));
                              SetRecordWord(r, 8, ReadU32BE(w, 4));
                              FieldsFromWire(*layout, r, w, 16, kSize, kSessionHeader);
                          });
}

int32_t DecodeOeStats(uint8_t* record, int32_t record_size, const uint8_t* wire, int32_t length) {
    constexpr int32_t kSize = sizeof(PPPoEStatsInfo);
    if (length < 4 || (length - 4) % kSize != 0) {
        return rc::kBadArgument;
    }
    return DecodeElements(record, record_size, kSize, wire + 4, length - 4, kSize,
                          [](uint8_t* r, const uint8_t* w) { WordsFromWire(r, 0, w, 0, 4); });
}

constexpr int32_t kSearchPairs = offsetof(PPPStatusSearchInfo, ulValues);
static_assert(sizeof(PPPStatusSearchInfo) == kPppStatusSearchRecordSize);

int32_t DecodeStatusSearch(uint8_t* record, int32_t record_size, const uint8_t* wire,
                           int32_t length) {
    if (length < 8) {
        return 0;
    }
    if (record_size < kSearchPairs) {
        return rc::kLengthMismatch;
    }
    const uint16_t count = ReadU16BE(wire, 2);
    const uint16_t element = ReadU16BE(wire, 6);
    const bool known = element == 1 || element == 2 || element == 4 || element == 6 || element == 8;
    if (!known || length != 8 + int32_t{count} * element) {
        return rc::kBadReply;
    }
    SetRecordHalf(record, 0, ReadU16BE(wire, 0));
    SetRecordHalf(record, 2, count);
    SetRecordHalf(record, 4, ReadU16BE(wire, 4));
    SetRecordHalf(record, 24, element);
    const int32_t fit = std::min<int32_t>(count, (record_size - kSearchPairs) / 8);
    for (int32_t i = 0; i < fit; ++i) {
        const uint8_t* w = wire + 8 + i * element;
        uint8_t* pair = record + kSearchPairs + 8 * i;
        switch (element) {
        case 1:
            SetRecordWord(pair, 4, w[0]);
            break;
        case 2:
            SetRecordWord(pair, 4, ReadU16BE(w, 0));
            break;
        case 4:
            SetRecordWord(pair, 4, ReadU32BE(w, 0));
            break;
        case 6:
            SetRecordWord(pair, 0, ReadU32BE(w, 0));
            SetRecordWord(pair, 4, ReadU16BE(w, 4));
            break;
        default:
            WordsFromWire(pair, 0, w, 0, 2);
            break;
        }
    }
    return 0;
}

constexpr int32_t kIpv6StatusRecord = sizeof(PPPIPv6StatusInfo);

int32_t DecodeIpv6Status(uint8_t* record, int32_t record_size, const uint8_t* wire,
                         int32_t length) {
    if (length % kIpv6StatusRecord != 0) {
        return rc::kBadArgument;
    }
    // Every field of the IPv6 status record is a 32-bit value.
    return kIpv6StatusRecord *
           DecodeElements(record, record_size, kIpv6StatusRecord, wire, length, kIpv6StatusRecord,
                          [](uint8_t* r, const uint8_t* w) { WordsFromWire(r, 0, w, 0, 29); });
}

constexpr int32_t kSessionStatsRecord = sizeof(PPPSessionStatsInfo);

int32_t DecodeSessionStats(uint8_t* record, int32_t record_size, const uint8_t* wire,
                           int32_t length) {
    if (length < kSessionStatsRecord || length % kSessionStatsRecord != 0) {
        return rc::kBadArgument;
    }
    if (record_size < kSessionStatsRecord) {
        return rc::kLengthMismatch;
    }
    WordsFromWire(record, 0, wire, 0, 28);
    return kSessionStatsRecord;
}

int32_t DecodeEnhancedConfig(uint8_t* record, int32_t record_size, const uint8_t* wire,
                             int32_t length) {
    constexpr int32_t kSize = sizeof(PPPEnhancedConfig);
    const RecordLayout* layout = LayoutOf("PPPEnhancedConfig");
    return kSize * DecodeElements(record, record_size, kSize, wire, length, kEnhancedWire,
                                  [layout](uint8_t* r, const uint8_t* w) {
                                      FieldsFromWire(*layout, r, w, 0, kEnhancedTag, 0);
                                      auto* config = reinterpret_cast<PPPEnhancedConfig*>(r);
                                      const uint16_t tag = ReadU16BE(w, kEnhancedTag);
                                      config->ucPRI = static_cast<uint8_t>(tag >> 13);
                                      config->ucCFI = static_cast<uint8_t>((tag >> 12) & 1u);
                                      config->uiVID = static_cast<uint16_t>(tag & 0xFFFu);
                                      config->ulStreamIndex = ReadU32BE(w, 292);
                                  });
}

// --- The table ----------------------------------------------------------------------------------

constexpr PppITypeRow kPppITypes[] = {
    {PPP_CONFIG, "PPP_CONFIG", 0, 252, true, EncodeConfig, nullptr},
    {PPP_SET_CTRL, "PPP_SET_CTRL", 0, 36, true, EncodeControl, nullptr},
    {PPP_STATS_INFO, "PPP_STATS_INFO", 1, 268, false, EncodeWordPair, DecodeStats},
    {PPP_STATUS_INFO, "PPP_STATUS_INFO", 1, 100, false, EncodeWordPair, DecodeStatus},
    {PPP_PARAMS_COPY, "PPP_PARAMS_COPY", 0, 12, true, EncodeParamsCopy, nullptr},
    {PPP_PARAMS_FILL, "PPP_PARAMS_FILL", 0, 40, true, EncodeParamsFill, nullptr},
    {PPP_PARAMS_MODIFY, "PPP_PARAMS_MODIFY", 0, 2056, true, EncodeParamsModify, nullptr},
    {PPP_CONFIG_INFO, "PPP_CONFIG_INFO", 1, 252, false, EncodeConfigRequest, DecodeConfigInfo},
    {PPP_OE_STATS_INFO, "PPP_OE_STATS_INFO", 1, 16, false, EncodeHalfPair, DecodeOeStats},
    {PPP_OE_SESSION_START, "PPP_OE_SESSION_START", 0, 0, false, EncodeSessionStart, nullptr},
    {PPP_OE_SESSION_STOP, "PPP_OE_SESSION_STOP", 0, 0, false, EncodeSessionStop, nullptr},
    {PPP_DEL_SESSION, "PPP_DEL_SESSION", 0, 8, true, EncodeDelSession, nullptr},
    {PPP_DEL_ALL, "PPP_DEL_ALL", 0, 0, false, EncodeDeleteAll, nullptr},
    {PPP_STATUS_SEARCH_INFO, "PPP_STATUS_SEARCH_INFO", 1, kPppStatusSearchRecordSize, true,
     EncodeStatusSearch, DecodeStatusSearch},
    {PPP_CONFIG_QUERY, "PPP_CONFIG_QUERY", -5, 0, false, nullptr, nullptr},
    {PPP_STATS_QUERY, "PPP_STATS_QUERY", -5, 0, false, nullptr, nullptr},
    {PPP_STATS_RESET, "PPP_STATS_RESET", 0, 0, false, EncodeWordPair, nullptr},
    {PPP_STATUS_QUERY, "PPP_STATUS_QUERY", -5, 0, false, nullptr, nullptr},
    {PPP_DELETE, "PPP_DELETE", 0, 12, true, EncodeDelete, nullptr},
    {PPP_DELETE_ALL, "PPP_DELETE_ALL", 0, 0, false, EncodeDeleteAll, nullptr},
    {PPP_IPV6_CONFIG, "PPP_IPV6_CONFIG", -5, 288, true, EncodeIpv6Config, nullptr},
    {PPP_IPV6_CONFIG_INFO, "PPP_IPV6_CONFIG_INFO", -5, 288, false, nullptr, nullptr},
    {PPP_IPV6_STATUS_INFO, "PPP_IPV6_STATUS_INFO", -5, 116, false, nullptr, DecodeIpv6Status},
    {PPP_SESSION_STATS_INFO, "PPP_SESSION_STATS_INFO", -5, 112, false, nullptr, DecodeSessionStats},
    {PPP_ENHANCED_CONFIG, "PPP_ENHANCED_CONFIG", -5, 364, true, EncodeEnhancedConfig, nullptr},
    {PPP_ENHANCED_CONFIG_INFO, "PPP_ENHANCED_CONFIG_INFO", -5, 364, false, EncodeWordPair,
     DecodeEnhancedConfig},
};

// Wire offsets of the two 32-byte passwords in the session bodies (record offsets less 8 on the
// configuration record; the IPv6 and enhanced records have no line and channel words).
constexpr int32_t kOurPasswordWire = 60;
constexpr int32_t kPeerPasswordWire = 124;
constexpr int32_t kPasswordBytes = 32;

void MaskRange(uint8_t* wire, int32_t length, int32_t offset, int32_t count) {
    const int32_t end = std::min(length, offset + count);
    if (offset < end) {
        std::memset(wire + offset, '*', static_cast<size_t>(end - offset));
    }
}

} // namespace

std::span<const PppITypeRow> PppITypeTable() { return kPppITypes; }

const PppITypeRow* FindPppIType(int32_t iType) {
    for (const PppITypeRow& row : kPppITypes) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

int32_t PppItemSize(int32_t item) {
    if (item < 0 || item > kPppLastItem) {
        return 0;
    }
    for (const ItemSize& range : kItemSizes) {
        if (item >= range.first && item <= range.last) {
            return range.size;
        }
    }
    return 2;
}

void MaskPppSecrets(int32_t iType, uint8_t* wire, int32_t length) {
    if (wire == nullptr) {
        return;
    }
    switch (iType) {
    case PPP_CONFIG:
    case PPP_IPV6_CONFIG:
    case PPP_ENHANCED_CONFIG:
        MaskRange(wire, length, kOurPasswordWire, kPasswordBytes);
        MaskRange(wire, length, kPeerPasswordWire, kPasswordBytes);
        break;
    case PPP_PARAMS_FILL:
        if (length >= 8 && IsPasswordItem(ReadU16BE(wire, 6))) {
            MaskRange(wire, length, 12, length - 12);
        }
        break;
    case PPP_PARAMS_MODIFY:
        if (length >= 6 && IsPasswordItem(ReadU16BE(wire, 4))) {
            MaskRange(wire, length, 12, length - 12);
        }
        break;
    default:
        break;
    }
}

} // namespace qvtbx
