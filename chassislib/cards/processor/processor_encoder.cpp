// The processor's own message bodies: on-card processes, the port transmit record, stream
// schedules, PPP requests, counter and rate requests, reads by index and by count, hardware and
// SONET settings, addresses, capture to card storage, IPv6 and multicast, stream bindings,
// per-stream histograms, the framing of stream definitions and the stream extension messages. A
// class-4 iType without a rule here goes with an empty body.
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor/processor_message_map.h"
#include "cards/processor/processor_shared_moves.h"
#include "cards/processor/processor_wire_moves.h"
#include "cards/processor/stream_extensions.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

using K = WireMoveKind;

constexpr int32_t kProcessBuffer = 1024;
constexpr int32_t kHwSettingsSize = 22;
constexpr int32_t kHwBodySize = 16;
constexpr int32_t kSonetSettingsSize = 60;

// What one encoding works on.
struct Encoding {
    uint8_t* body;
    int32_t capacity;
    const uint8_t* data;
    int32_t size;
    int32_t record; // the caller-record size of the iType
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
};

// Check A: a whole number of records (and a record); check B: exactly one record.
int32_t CheckA(const Encoding& e) {
    if (e.record <= 0 || e.size % e.record != 0) {
        return rc::kLengthMismatch;
    }
    return e.data == nullptr ? rc::kNoMemory : 0;
}

int32_t CheckB(const Encoding& e) {
    if (e.size != e.record) {
        return rc::kLengthMismatch;
    }
    return e.data == nullptr ? rc::kNoMemory : 0;
}

// Zeroes `length` body bytes; -14 when they do not fit.
int32_t Room(const Encoding& e, int32_t length) {
    if (length > e.capacity || e.body == nullptr) {
        return rc::kNoMemory;
    }
    std::memset(e.body, 0, static_cast<size_t>(length));
    return length;
}

int32_t Words(const Encoding& e, std::initializer_list<uint32_t> words) {
    const int32_t length = Room(e, static_cast<int32_t>(4 * words.size()));
    int32_t at = 0;
    for (uint32_t word : words) {
        if (length > 0) {
            WriteU32BE(e.body, at, word);
        }
        at += 4;
    }
    return length;
}

// A fixed body from the record's first entry by a move table.
int32_t Moved(const Encoding& e, std::span<const WireMove> moves, int32_t length) {
    const int32_t room = Room(e, length);
    if (room > 0) {
        MovesToWire(moves, e.data, e.body);
    }
    return room;
}

// --- Move tables ---------------------------------------------------------------------------

#define AT(Record, field) static_cast<int16_t>(offsetof(Record, field))

constexpr WireMove kMfgProm[] = {{4, 0, K::kCopy, 84}};

constexpr WireMove kAlternateKey[] = {
    {0, AT(BKAlternateKeyConfig, ulMode), K::kWord},
    {4, AT(BKAlternateKeyConfig, ulOffset), K::kWord},
    {8, AT(BKAlternateKeyConfig, ulMask), K::kWord},
    {12, AT(BKAlternateKeyConfig, ucReserved), K::kCopy, 12},
};

constexpr WireMove kAlternateKeyHash[] = {
    {0, AT(BKAlternateKeyHashConfig, ulKeyArrangement), K::kWord},
    {4, AT(BKAlternateKeyHashConfig, ucReserved), K::kCopy, 8},
};

constexpr WireMove kStorageFile[] = {
    {0, 0, K::kWord}, {4, 4, K::kCopy, 64}, {68, 68, K::kWord}, {72, 72, K::kWord}};
constexpr WireMove kCaptureParams[] = {{0, 0, K::kWord}, {4, 4, K::kWord}, {8, 8, K::kWord}};
constexpr WireMove kCaptureFilter[] = {
    {0, 0, K::kWord},   {4, 4, K::kWord},   {8, 8, K::kWord},
    {12, 12, K::kWord}, {16, 16, K::kWord}, {20, 20, K::kCopy, 16},
    {36, 36, K::kWord}, {40, 40, K::kWord}, {44, 44, K::kCopy, 16}};
constexpr WireMove kLatencyOption[] = {
    {0, AT(BKHistLatencyOption, uiOption), K::kHalf},
    {2, AT(BKHistLatencyOption, ucLatencyScale), K::kByte},
    {3, AT(BKHistLatencyOption, ucReserved), K::kCopy, 9},
};

constexpr WireMove kIpv6Control[] = {
    {0, AT(BKIPv6Control, ulAction), K::kWord},
    {4, AT(BKIPv6Control, ucReserved), K::kCopy, 16},
};
constexpr WireMove kStatelessAddress[] = {
    {0, 0, K::kHalf}, {2, 2, K::kHalf}, {4, 4, K::kByte}, {5, 8, K::kByte}};
constexpr WireMove kAddressMap[] = {
    {0, 2, K::kCopy, 16}, {16, 18, K::kCopy, 16}, {32, 34, K::kCopy, 4}, {36, 38, K::kCopy, 4},
    {40, 42, K::kHalf},   {42, 44, K::kHalf},     {44, 46, K::kByte},    {45, 48, K::kCopy, 3}};
constexpr WireMove kAddressMapDelete[] = {
    {0, AT(BKIPv6IPv4AddressMapDelete, uiIndex), K::kHalf},
    {4, AT(BKIPv6IPv4AddressMapDelete, ucReserved), K::kCopy, 8},
};
constexpr WireMove kIgmpV2Group[] = {
    {0, AT(BKIGMPv2GroupID, ucGroupIPAddress), K::kCopy, 4},
    {5, AT(BKIGMPv2GroupID, ucVLANEnable), K::kByte},
    {9, AT(BKIGMPv2GroupID, ucPPPMode), K::kByte},
    {10, AT(BKIGMPv2GroupID, uiPPPInstance), K::kHalf},
    {12, AT(BKIGMPv2GroupID, uiVCIndex), K::kHalf},
    {28, AT(BKIGMPv2GroupID, ucIPAddress), K::kCopy, 4},
    {32, AT(BKIGMPv2GroupID, ucMACAddress), K::kCopy, 6},
    {38, AT(BKIGMPv2GroupID, ucReserved), K::kCopy, 2},
};
constexpr WireMove kMldConfig[] = {
    {0, AT(BKMLDConfig, ucVersion), K::kByte},
    {1, AT(BKMLDConfig, ucOptions), K::kByte},
    {2, AT(BKMLDConfig, uiMaxNumGroups), K::kHalf},
    {4, AT(BKMLDConfig, ucMaxAddressBlock), K::kByte},
    {6, AT(BKMLDConfig, uiMaxIPPerBlock), K::kHalf},
    {8, AT(BKMLDConfig, ucRobustnessVariable), K::kByte},
    {9, AT(BKMLDConfig, ucUnsolicitedReportInterval), K::kByte},
    {12, AT(BKMLDConfig, ucReserved), K::kCopy, 8},
};
constexpr WireMove kMldListen[] = {
    {0, AT(BKMLDv1Listen, ucGroupIPAddress), K::kCopy, 16},
    {17, AT(BKMLDv1Listen, ucVLANEnable), K::kByte},
    {21, AT(BKMLDv1Listen, ucPPPMode), K::kByte},
    {22, AT(BKMLDv1Listen, uiPPPInstance), K::kHalf},
    {24, AT(BKMLDv1Listen, ucIPAddress), K::kCopy, 16},
    {40, AT(BKMLDv1Listen, ucMACAddress), K::kCopy, 6},
    {46, AT(BKMLDv1Listen, uiVCIndex), K::kHalf},
    {64, AT(BKMLDv1Listen, ucAction), K::kByte},
};

struct MovedBody {
    int32_t iType;
    std::span<const WireMove> moves;
    int32_t length;
    char check; // 'A', 'B' or 0 (none)
};

// The 10-gigabit WAN interface settings, the MAC prefix and the multi-counter selectors.
constexpr WireMove kWisConfig[] = {{0, 0, K::kWord}, {4, 4, K::kCopy, 136}};
constexpr WireMove kMacPrefix[] = {{0, 0, K::kCopy, 132}};
constexpr WireMove kMultiCounterSelectors[] = {{0, 0, K::kWord}, {4, 4, K::kWord}};

constexpr MovedBody kMovedBodies[] = {
    {BK_WIS_CONFIG, kWisConfig, 140, 'B'},
    {BK_MAC_PREFIX_CONFIG, kMacPrefix, 132, 'B'},
    {BK_MULTI_COUNTER_INFO, kMultiCounterSelectors, 8, 0},
    {BK_PORT_ADDRESS, kPortAddress, 36, 'B'},
    {BK_MFG_PROM_CONFIG, kMfgProm, 88, 0},
    {BK_ALTERNATE_KEY_CONFIG, kAlternateKey, 24, 'A'},
    {BK_ALTERNATE_KEY_HASH_CONFIG, kAlternateKeyHash, 12, 'A'},
    {BK_CT_CONFIG_STORAGE_FILE, kStorageFile, 76, 0},
    {BK_CT_CONFIG_CAPTURE_PARAMS, kCaptureParams, 12, 0},
    {BK_CT_CONFIG_CAPTURE_FILTER_PARAMS, kCaptureFilter, 60, 0},
    {BK_HIST_LATENCY_OPTION, kLatencyOption, 12, 0},
    {BK_IPV6_CONFIG, kIpv6Config, 56, 'A'},
    {BK_IPV6_CONTROL, kIpv6Control, 20, 'A'},
    {BK_IPV6_STATELESS_ADDRESS_INFO, kStatelessAddress, 6, 'A'},
    {BK_IPV6_IPV4_ADDRESS_MAP_INFO, kAddressMap, 48, 'A'},
    {BK_IPV6_IPV4_ADDRESS_MAP_DELETE, kAddressMapDelete, 12, 'A'},
    {BK_IGMPV2_JOIN, kIgmpV2Group, 40, 'A'},
    {BK_IGMPV2_LEAVE, kIgmpV2Group, 40, 'A'},
    {BK_IGMPV2_INFO, kIgmpV2Group, 40, 'A'},
    {BK_MLD_CONFIG, kMldConfig, 20, 'A'},
    {BK_MLDV1_LISTEN, kMldListen, 65, 'A'},
};

// The VLAN tag word of the IGMPv2 and MLD records, and where it goes.
struct TagBody {
    int32_t iType;
    int16_t wire;
    int16_t priority;
    int16_t cfi;
    int16_t vlan_id;
};
constexpr TagBody kTagBodies[] = {
    {BK_IGMPV2_JOIN, 6, AT(BKIGMPv2GroupID, ucPRI), AT(BKIGMPv2GroupID, ucCFI),
     AT(BKIGMPv2GroupID, uiVID)},
    {BK_IGMPV2_LEAVE, 6, AT(BKIGMPv2GroupID, ucPRI), AT(BKIGMPv2GroupID, ucCFI),
     AT(BKIGMPv2GroupID, uiVID)},
    {BK_IGMPV2_INFO, 6, AT(BKIGMPv2GroupID, ucPRI), AT(BKIGMPv2GroupID, ucCFI),
     AT(BKIGMPv2GroupID, uiVID)},
    {BK_MLDV1_LISTEN, 18, AT(BKMLDv1Listen, ucPRI), AT(BKMLDv1Listen, ucCFI),
     AT(BKMLDv1Listen, uiVID)},
};

#undef AT

// --- Requests of words -----------------------------------------------------------------------

struct Selector {
    int32_t iType;
    uint32_t selector;
};
constexpr Selector kListCodes[] = {
    {BK_IPV6_ROUTER_DISCOVERY_COUNT_INFO, 2},
    {BK_IPV6_ROUTER_PREFIX_COUNT_INFO, 1},
    {BK_IPV6_STATELESS_ADDRESS_COUNT_INFO, 3},
    {BK_IPV6_NEXT_HOP_RESULTS_COUNT_INFO, 4},
};

constexpr int32_t kEmptyReads[] = {BK_HW_CONFIG_INFO,
                                   BK_IPV6_COUNTER_INFO,
                                   BK_IPV6_RATE_INFO,
                                   BK_TRANSMIT_PADDING_MODE_INFO,
                                   BK_SIGNATURE_DETECT_MODE_INFO,
                                   BK_GET_SUBSCRIPTION,
                                   BK_WIS_LINE_STATUS_INFO};

// Every stream read-back names its stream (the classic, whole-definition and variable-field
// reads among them).
constexpr int32_t kIndexReads[] = {
    L3_STREAM_INFO,
    BK_V2_STREAM_INFO,
    L3_VFD_INFO,
    BK_STREAM_EXTENSION_INFO,
    L3_STREAM_128_INFO,
    L3_STREAM_BINDING_INFO,
    L3_CAPTURE_PACKET_DATA_INFO,
    BK_STREAM_TYPE_INFO,
    BK_IPV6_STREAM_INFO,
    BK_IPV6_STREAM_VLAN_INFO,
    BK_UDP_IPV6_STREAM_INFO,
    BK_UDP_IPV6_STREAM_VLAN_INFO,
    BK_TCP_IPV6_STREAM_INFO,
    BK_TCP_IPV6_STREAM_VLAN_INFO,
    BK_PROTOCOL_HEADER_INFO,
    BK_IPV4_PROTOCOL_HEADER_INFO,
    BK_IPV6_PROTOCOL_HEADER_INFO,
    kStreamReadBack,
};

constexpr int32_t kPppSessionReads[] = {PPP_STATS_INFO,       PPP_STATUS_INFO,
                                        PPP_CONFIG_INFO,      PPP_STATS_RESET,
                                        PPP_IPV6_CONFIG_INFO, PPP_IPV6_STATUS_INFO};
constexpr int32_t kPppEncoded[] = {PPP_CONFIG,      PPP_SET_CTRL,        PPP_PARAMS_COPY,
                                   PPP_PARAMS_FILL, PPP_DEL_SESSION,     PPP_STATUS_SEARCH_INFO,
                                   PPP_IPV6_CONFIG, PPP_ENHANCED_CONFIG, PPP_ENHANCED_CONFIG_INFO};

// Per-stream histogram commands: the command value and how many interval words follow.
struct HistogramCommand {
    int32_t iType;
    uint32_t value;
    int32_t intervals;
};
constexpr HistogramCommand kHistogramCommands[] = {
    {BK_HIST_RAW_SIGNATURE, 15, 0},
    {BK_HIST_COMBO_PER_STREAM, 16, 16},
    {BK_HIST_LATENCY_OVER_TIME, 17, 1},
    {BK_HIST_SEQUENCE_PER_STREAM, 18, 0},
    {BK_HIST_LATENCY_DIST_PER_STREAM, 19, 16},
};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], int32_t iType) {
    const Row* found = std::find_if(std::begin(rows), std::end(rows),
                                    [iType](const Row& row) { return row.iType == iType; });
    return found != std::end(rows) ? found : nullptr;
}

template <size_t N> bool Listed(const int32_t (&list)[N], int32_t iType) {
    return std::find(std::begin(list), std::end(list), iType) != std::end(list);
}

// --- Bodies ----------------------------------------------------------------------------------

int32_t ProcessBody(const Encoding& e) {
    const int32_t checked = CheckB(e);
    if (checked < 0) {
        return checked;
    }
    switch (e.iType) {
    case BK_CREATE_SUBPROCESS: {
        const int32_t length = Room(e, 1088);
        if (length > 0) {
            MovesToWire(
                std::initializer_list<WireMove>{
                    {0, offsetof(BKCreateSubprocess, ulUserID), K::kWord},
                    {4, offsetof(BKCreateSubprocess, ulGroupID), K::kWord},
                    {8, offsetof(BKCreateSubprocess, uiModuleID), K::kHalf},
                    {12, offsetof(BKCreateSubprocess, ulSharedMemKey), K::kWord},
                    {64, offsetof(BKCreateSubprocess, ucCommand), K::kCopy, 1024}},
                e.data, e.body);
        }
        return length;
    }
    case BK_WRITE_SUBPROCESS: {
        const uint32_t data_length =
            ReadHostU32(e.data, offsetof(BKReadWriteSubprocess, ulBufferLen));
        if (data_length > static_cast<uint32_t>(kProcessBuffer)) {
            return rc::kBadArgument;
        }
        const int32_t length = Room(e, 8 + static_cast<int32_t>(data_length));
        if (length > 0) {
            WriteU32BE(e.body, 0, ReadHostU32(e.data, 0));
            WriteU32BE(e.body, 4, data_length);
            CopyBytes(e.body, 8, e.data, offsetof(BKReadWriteSubprocess, ucBuffer),
                      static_cast<int32_t>(data_length));
        }
        return length;
    }
    case BK_SIGNAL_SUBPROCESS:
        return Words(e, {ReadHostU32(e.data, 0), ReadHostU32(e.data, 4)});
    default: // destroy, query and read: the handle
        return Words(e, {ReadHostU32(e.data, 0)});
    }
}

int32_t StreamScheduleBody(const Encoding& e) {
    const int32_t count = e.size / 4;
    const int32_t length = Room(e, 4 + 4 * count);
    if (length > 0) {
        WriteU32BE(e.body, 0, static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            WriteU16BE(e.body, 4 + 4 * i, ReadHostU16(e.data, 4 * i));
            WriteU16BE(e.body, 6 + 4 * i, ReadHostU16(e.data, 4 * i + 2));
        }
    }
    return length;
}

// The value width of a parameter item of a PPP modification; 0 for an identifier above 35.
int32_t PppModifyWidth(int32_t item) {
    if (item > 35) {
        return 0;
    }
    if (item >= 6 && item <= 9) {
        return 32;
    }
    if ((item >= 10 && item <= 12) || item == 15 || (item >= 23 && item <= 25)) {
        return 1;
    }
    if (item == 13 || item == 14 || item == 16 || item == 22) {
        return 4;
    }
    if (item == 17 || item == 28 || item == 29) {
        return 6;
    }
    if (item == 30 || item == 31) {
        return 18;
    }
    return item == 34 || item == 35 ? 16 : 2;
}

int32_t PppModifyBody(const Encoding& e, int32_t model_code) {
    if (e.size != 0 && e.size != static_cast<int32_t>(sizeof(PPPParamsModify))) {
        return rc::kUnsupported;
    }
    if (e.data == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t item = ReadHostU16(e.data, offsetof(PPPParamsModify, uipppParamItemID));
    const int32_t width = PppModifyWidth(item);
    if (width == 0) {
        return 0;
    }
    const int32_t count = ReadHostU16(e.data, offsetof(PPPParamsModify, uipppParamCount));
    const int32_t limit = model_code == CM_Delta_110 || model_code == CM_Delta_110B ? 2048 : 1870;
    if (width * count > limit) {
        return rc::kBadArgument;
    }
    const int32_t length = Room(e, 12 + width * count);
    if (length < 0) {
        return length;
    }
    for (int32_t at = 0; at < 6; at += 2) {
        WriteU16BE(e.body, at, ReadHostU16(e.data, at));
    }
    WriteU16BE(e.body, 6, static_cast<uint16_t>(width));
    constexpr int32_t kData = offsetof(PPPParamsModify, ucpppData);
    if (width == 18) {
        // A 16-bit value and the same 16 bytes for every entry.
        for (int32_t i = 0; i < count; ++i) {
            WriteU16BE(e.body, 12 + 18 * i, 16);
            CopyBytes(e.body, 14 + 18 * i, e.data, kData, 16);
        }
    } else {
        CopyBytes(e.body, 12, e.data, kData, width * count);
    }
    return length;
}

int32_t TranslationBody(const Encoding& e) {
    const int32_t count = e.size / e.record;
    int32_t length = 4;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type =
            ReadHostU16(e.data, e.record * i + offsetof(BKIPv6IPv4Translation, uiDestinationType));
        length += 8 + (type == 1 ? 4 : 16);
    }
    if (Room(e, length) < 0) {
        return rc::kNoMemory;
    }
    WriteU32BE(e.body, 0, static_cast<uint32_t>(count));
    int32_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = e.data + e.record * i;
        const uint16_t type =
            ReadHostU16(entry, offsetof(BKIPv6IPv4Translation, uiDestinationType));
        const uint16_t address = type == 1 ? 4 : 16;
        WriteU32BE(e.body, at, ReadHostU32(entry, offsetof(BKIPv6IPv4Translation, ulStreamIndex)));
        WriteU16BE(e.body, at + 4, type);
        WriteU16BE(e.body, at + 6, address);
        CopyBytes(e.body, at + 8, entry, offsetof(BKIPv6IPv4Translation, ucIPAddresss), address);
        at += 8 + address;
    }
    return length;
}

int32_t BindingBody(const Encoding& e) {
    for (int32_t i = 0; i < e.size / e.record; ++i) {
        if (e.data[e.record * i + offsetof(L3StreamBinding, ucBindMode)] != 1) {
            return rc::kBadArgument;
        }
    }
    const auto index = [&](int32_t i) {
        return ReadHostU16(e.data, e.record * i + offsetof(L3StreamBinding, uiBindIndex));
    };
    const auto flags = [&](int32_t i) {
        return ReadHostU16(e.data, e.record * i + offsetof(L3StreamBinding, uiATMFlags));
    };
    const auto head = [&](uint32_t first, uint32_t second, uint8_t kind) {
        WriteU32BE(e.body, 0, first);
        WriteU32BE(e.body, 4, second);
        e.body[8] = 3;
        e.body[10] = 42;
        e.body[11] = kind;
        WriteU16BE(e.body, 20, 1);
        WriteU16BE(e.body, 22, 1);
    };
    const auto stream = static_cast<uint32_t>(e.iType2);
    if (e.iType == L3_DEFINE_STREAM_BINDING) {
        const int32_t count = e.size / e.record;
        const int32_t length = Room(e, 52 + 16 * count);
        if (length > 0) {
            head(1, static_cast<uint32_t>(count), 2);
            for (int32_t i = 0; i < count; ++i) {
                WriteU16BE(e.body, 52 + 16 * i, index(i));
                WriteU16BE(e.body, 54 + 16 * i, flags(i));
            }
        }
        return length;
    }
    const int32_t length = Room(e, 68);
    if (length < 0) {
        return length;
    }
    if (e.iType == L3_MOD_STREAM_BINDING) {
        head(stream, stream, 4);
        WriteU16BE(e.body, 52, index(0));
        WriteU16BE(e.body, 54, flags(0));
    } else {
        head(stream, stream + static_cast<uint32_t>(e.iType3), 3);
        WriteU16BE(e.body, 36, index(0));
    }
    return length;
}

int32_t HistogramCommandBody(const Encoding& e, const HistogramCommand& command) {
    if (command.intervals > 0 && e.data == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t length = Room(e, 4 + 4 * command.intervals);
    if (length > 0) {
        WriteU32BE(e.body, 0, command.value);
        for (int32_t i = 0; i < command.intervals; ++i) {
            WriteU32BE(e.body, 4 + 4 * i, ReadHostU32(e.data, 4 * i));
        }
    }
    return length;
}

bool IsStreamDefinition(int32_t iType) {
    const auto code = ProcessorMessageCode(iType);
    // The fibre-channel streams are stream definitions of their own codes.
    return (code && (*code == 0x1021 || *code == 0x1022 || *code == 0x1023)) ||
           iType == FC_DEFINE_STREAM || iType == FC_DEFINE_STREAM_128 || iType == FC_MOD_STREAM ||
           iType == FC_DEFINE_MULTI_STREAM;
}

} // namespace

int32_t CardProcessorDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                             int32_t data_size, int32_t iType1, int32_t iType2,
                                             int32_t iType3, int32_t iType4) {
    const int32_t kind = ClassifyIType(iType1, iType2, iType3, iType4);
    if (kind == kProcessorByMessageCard) {
        return MessageCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                  iType2, iType3, iType4);
    }
    if (body_length == nullptr) {
        return rc::kBadArgument;
    }
    *body_length = 0;
    if (kind != kProcessorOwn) {
        return rc::kUnsupported;
    }
    // The binary-message path lends at least this much for the request's data, and the whole
    // embedded buffer when it is free: a command without data still has room for its body.
    const int32_t capacity =
        std::max(LinkPort::GetWorkBufferSize(std::max(data_size, 0)), SendBufferRoom());
    return EncodeOwn(body_length, body, capacity, static_cast<const uint8_t*>(data), data_size,
                     iType1, iType2, iType3, iType4);
}

int32_t CardProcessorDriver::EncodeOwn(int32_t* body_length, uint8_t* body, int32_t capacity,
                                       const uint8_t* data, int32_t data_size, int32_t iType1,
                                       int32_t iType2, int32_t iType3, int32_t iType4) {
    if (iType1 >= MPLS_START && iType1 <= 0x981B) {
        // The client writes the identifiers it gives back into the caller's record.
        return lsp_client_.EncodeMessage(body_length, body, const_cast<uint8_t*>(data), data_size,
                                         iType1, iType2, iType3, CallPort());
    }
    if (iType1 >= BK_PMC_DEVICE_INFO && iType1 <= BK_PMC_VPN_HW_TEST_INFO) {
        return pmc_.EncodePmcStructure(body_length, body, data, data_size, iType1);
    }
    if (StreamExtensionKind(iType1) != 0) {
        const int32_t length = EncodeStreamExtension(iType1, iType2, iType3, data, data_size,
                                                     OwningCard().GetCardType(), body, capacity);
        if (length < 0) {
            return length;
        }
        *body_length = length;
        return 0;
    }
    if (iType1 == kStreamObjectDefine || iType1 == kStreamObjectModify ||
        iType1 == kStreamObjectCopies) {
        if (data == nullptr || data_size <= 0 || data_size > capacity) {
            return rc::kBadArgument;
        }
        std::memcpy(body, data, static_cast<size_t>(data_size));
        *body_length = data_size;
        return 0;
    }
    if (IsStreamDefinition(iType1)) {
        return EncodeStreamDefinitions(body_length, body, capacity, data, data_size, iType1, iType2,
                                       iType3);
    }
    if (iType1 == BK_HW_CONFIG || iType1 == BK_SIGNATURE_DETECT_MODE ||
        iType1 == BK_TRANSMIT_PADDING_MODE || iType1 == BK_SONET_CONFIG) {
        return EncodeCurrentSettings(body_length, body, data, data_size, iType1);
    }
    const Encoding e{
        body,   capacity, data,  data_size, GetStructureSize(iType1, iType2, iType3, iType4),
        iType1, iType2,   iType3};
    int32_t length = 0;
    if (iType1 == BK_CREATE_SUBPROCESS || iType1 == BK_DESTROY_SUBPROCESS ||
        iType1 == BK_QUERY_SUBPROCESS || iType1 == BK_READ_SUBPROCESS ||
        iType1 == BK_WRITE_SUBPROCESS || iType1 == BK_SIGNAL_SUBPROCESS) {
        if (iType1 == BK_DESTROY_SUBPROCESS && data != nullptr && data_size == e.record) {
            lsp_client_.NoteDestroy(ReadHostU32(data, 0));
        }
        length = ProcessBody(e);
        if (length >= 0 && iType1 == BK_CREATE_SUBPROCESS) {
            daemon_starting_ = std::memcmp(data + offsetof(BKCreateSubprocess, ucCommand),
                                           LspAgentClient::kDaemonName,
                                           sizeof LspAgentClient::kDaemonName - 1) == 0;
            lsp_client_.NoteCreate(data + offsetof(BKCreateSubprocess, ucCommand),
                                   sizeof(BKCreateSubprocess::ucCommand));
        }
    } else if (iType1 == BK_PORT_TRANSMIT) {
        length = CheckB(e);
        if (length == 0) {
            length = PortTransmitBody(e.body, e.capacity, data);
        }
    } else if (iType1 == BK_STREAM_SCHEDULE) {
        length = data != nullptr ? StreamScheduleBody(e) : rc::kNoMemory;
    } else if (Listed(kPppEncoded, iType1)) {
        // The PPP encoders write into a buffer of their own largest size.
        std::array<uint8_t, kPppWireBufferSize> wire{};
        length = EncodePppStructure(wire.data(), data, data_size, iType1, iType2, iType3, iType4);
        if (length >= 0 && (body == nullptr || length > capacity)) {
            length = rc::kNoMemory;
        } else if (length > 0) {
            std::memcpy(body, wire.data(), static_cast<size_t>(length));
        }
    } else if (Listed(kPppSessionReads, iType1)) {
        length = Words(e, {static_cast<uint32_t>(iType2), static_cast<uint32_t>(iType3)});
    } else if (iType1 == PPP_PARAMS_MODIFY) {
        length = PppModifyBody(e, OwningCard().GetModelCode());
    } else if (std::array<uint8_t, kCounterRequestSize> request{};
               EncodeCounterRequest(request.data(), iType1) == kCounterRequestSize) {
        length = Room(e, kCounterRequestSize);
        if (length > 0) {
            std::memcpy(body, request.data(), request.size());
        }
    } else if (Listed(kEmptyReads, iType1)) {
        length = CheckB(e);
    } else if (Listed(kIndexReads, iType1)) {
        length = Words(e, {static_cast<uint32_t>(iType2)});
    } else if (iType1 == BK_IPV6_ROUTER_PREFIX_INFO || iType1 == BK_IPV6_NEXT_HOP_RESULTS_INFO) {
        length = CheckA(e);
        if (length == 0 && iType1 == BK_IPV6_ROUTER_PREFIX_INFO && iType2 == 0) {
            length = rc::kBadArgument;
        }
        if (length == 0) {
            length = Words(e, {static_cast<uint32_t>(iType2), static_cast<uint32_t>(iType3)});
        }
    } else if (iType1 >= BK_HIST_RAW_SIGNATURE_INFO &&
               iType1 <= BK_HIST_LATENCY_DIST_PER_STREAM_INFO) {
        auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
        const int32_t largest = link != nullptr ? link->GetControllerTypeWord() : 0;
        const auto count =
            static_cast<uint32_t>(iType3 != 0 ? iType3 : (e.record > 0 ? largest / e.record : 0));
        length = Words(e, {static_cast<uint32_t>(iType2), count});
    } else if (iType1 == BK_PER_STREAM_COUNTER_INFO) {
        length = Words(e, {4, static_cast<uint32_t>(iType2), static_cast<uint32_t>(iType3)});
    } else if (const Selector* list = Find(kListCodes, iType1)) {
        length = CheckA(e);
        if (length == 0) {
            length = Words(e, {list->selector});
        }
    } else if (iType1 == BK_IPV6_ROUTER_DISCOVERY_INFO) {
        length = CheckA(e);
        if (length == 0) {
            length = Words(e, {static_cast<uint32_t>(data_size / e.record)});
        }
    } else if (iType1 == BK_IPV6_IPV4_TRANSLATION) {
        length = CheckA(e);
        if (length == 0) {
            length = TranslationBody(e);
        }
    } else if (iType1 == L3_DEFINE_STREAM_BINDING || iType1 == L3_MOD_STREAM_BINDING ||
               iType1 == L3_DEFINE_MULTI_STREAM_BINDING) {
        length = CheckA(e);
        if (length == 0) {
            length = BindingBody(e);
        }
    } else if (const HistogramCommand* command = Find(kHistogramCommands, iType1)) {
        length = HistogramCommandBody(e, *command);
    } else if (const MovedBody* moved = Find(kMovedBodies, iType1)) {
        length = moved->check == 'A' ? CheckA(e) : moved->check == 'B' ? CheckB(e) : 0;
        if (length == 0 && data == nullptr) {
            length = rc::kNoMemory;
        }
        if (length == 0) {
            length = Moved(e, moved->moves, moved->length);
        }
        if (const TagBody* tag = Find(kTagBodies, iType1); tag != nullptr && length > 0) {
            WriteU16BE(
                body, tag->wire,
                PackVlanTag(data[tag->priority], data[tag->cfi], ReadHostU16(data, tag->vlan_id)));
        }
    }
    if (length < 0) {
        return length;
    }
    *body_length = length;
    return 0;
}

// The port transmit record's 60-byte body; gaps in the owning card's units.
int32_t CardProcessorDriver::PortTransmitBody(uint8_t* body, int32_t capacity,
                                              const uint8_t* data) {
    constexpr int32_t kLength = 60;
    constexpr uint8_t kModes[] = {0, 1, 3, 2, 4};
    if (body == nullptr || capacity < kLength) {
        return rc::kNoMemory;
    }
    BKPortTransmit image;
    std::memcpy(&image, data, sizeof image);
    CardDriver& owner = OwningCard();
    std::memset(body, 0, kLength);
    body[0] = image.ucTransmitMode < std::size(kModes) ? kModes[image.ucTransmitMode] : 0;
    body[1] = image.ucScheduleMode;
    WriteU32BE(body, 4, owner.GapToCardUnits(image.ulInterFrameGap));
    WriteU32BE(body, 8, owner.GapToCardUnits(image.ulInterBurstGap));
    WriteU32BE(body, 12, image.ulBurstCount);
    WriteU32BE(body, 16, image.ulMultiBurstCount);
    body[20] = image.ucRandomGapEnable;
    const int32_t model = owner.GetModelCode();
    body[21] = model == CM_Xi_970A || model == CM_Xi_980A
                   ? (transmit_record_count_ > 0 && transmit_records_[0].stream128 == 1 ? 1 : 0)
                   : image.ucEnableExtendedPayload;
    WriteU32BE(body, 24, image.ulRandomSeed);
    WriteU32BE(body, 28, owner.GapToCardUnits(image.ulMinRandomGap));
    WriteU32BE(body, 32, owner.GapToCardUnits(image.ulMaxRandomGap));
    WriteU32BE(body, 36, image.ulMinRandomLength);
    WriteU32BE(body, 40, image.ulMaxRandomLength);
    body[44] = image.ucJumboFrameCountEnable;
    body[45] = image.ucIncrementEnable;
    WriteU16BE(body, 46, image.uiMinIncrementLength);
    WriteU16BE(body, 48, image.uiMaxIncrementLength);
    return kLength;
}

// The hardware and SONET settings go out as the card reported them, with only the caller's own
// part replaced.
int32_t CardProcessorDriver::EncodeCurrentSettings(int32_t* body_length, uint8_t* body,
                                                   const uint8_t* data, int32_t data_size,
                                                   int32_t iType1) {
    const bool sonet = iType1 == BK_SONET_CONFIG;
    if (!sonet && data_size != GetStructureSize(iType1, 0, 0, 0)) {
        return rc::kLengthMismatch;
    }
    if (data == nullptr || body == nullptr) {
        return rc::kNoMemory;
    }
    std::array<uint8_t, kSonetSettingsSize> current{};
    const int32_t read = sonet ? GetStructure(kSonetCurrentSettings, 0, 0, 0, current.data(),
                                              kSonetSettingsSize, last_port_)
                               : GetStructure(BK_HW_CONFIG_INFO, 0, 0, 0, current.data(),
                                              kHwSettingsSize, last_port_);
    if (read < 0) {
        return read;
    }
    if (sonet) {
        std::memset(body, 0, kSonetSettingsSize);
        std::memcpy(body, current.data(), 16);
        body[0] = data[offsetof(BKSonetConfig, ucInterfaceSpeed)];
        body[1] = data[offsetof(BKSonetConfig, ucFramingMode)];
        body[2] = data[offsetof(BKSonetConfig, ucTxClockSource)];
        body[11] = data[offsetof(BKSonetConfig, ucPathSignalLabel)];
        body[13] = data[offsetof(BKSonetConfig, ucSONETCountMode)];
        WriteU32BE(body, 16, ReadHostU32(current.data(), 16));
        WriteU32BE(body, 20, ReadHostU32(current.data(), 20));
        WriteU32BE(body, 24, ReadHostU32(data, offsetof(BKSonetConfig, ulErrorInjection)));
        *body_length = kSonetSettingsSize;
        return 0;
    }
    // Only the caller's own setting changes; every other byte stays as the card reported it.
    std::memcpy(body, current.data(), kHwBodySize);
    if (iType1 == BK_HW_CONFIG) {
        body[0] = data[offsetof(BKHWConfig, ucTimestampClockSource)];
        body[1] = data[offsetof(BKHWConfig, ucLaserMode)];
        std::memcpy(body + 4, data + 2, 12);
        OwningCard().SetTimestampScale(body[0] == 1 ? 25 : 100);
    } else if (iType1 == BK_SIGNATURE_DETECT_MODE) {
        body[3] = data[offsetof(BKSignatureDetectMode, ucMode)];
    } else {
        body[2] = data[offsetof(BKTransmitPaddingMode, ucEnable)];
    }
    *body_length = kHwBodySize;
    return 0;
}

// Stream definitions: an optional message head, then for each of the caller's records its
// definition head (six words) and body as the stream definitions build them.
int32_t CardProcessorDriver::EncodeStreamDefinitions(int32_t* body_length, uint8_t* body,
                                                     int32_t capacity, const uint8_t* data,
                                                     int32_t data_size, int32_t iType1,
                                                     int32_t iType2, int32_t iType3) {
    using stream_definition::kBodyRoom;
    using stream_definition::kHeadSize;
    using stream_definition::StreamDefinitionHead;
    const int32_t record = GetStructureSize(iType1, iType2, iType3, 0);
    if (record <= 0 || data_size % record != 0) {
        return rc::kLengthMismatch;
    }
    if (data == nullptr) {
        return rc::kNoMemory;
    }
    if (OwningCard().GetCardType() == CT_ATM_SIGNALING) {
        streams_.SetEncapsulationCheck(IsPlainStreamDefinition(iType1));
    }
    const bool keep_only = iType1 == BK_IP_OPTION_CONFIG || body == nullptr;
    std::array<uint8_t, kBodyRoom> scratch{};
    int32_t at = 0;
    // Builds one definition and, unless nothing is to be sent, appends its head and body.
    const auto add = [&](int32_t stream, int32_t kind, const uint8_t* source, int32_t length) {
        StreamDefinitionHead head{};
        int32_t built_length = 0;
        const int32_t built = streams_.BuildStreamDefinition(
            stream, kind, source, length, &head, scratch.data(), kBodyRoom, &built_length);
        if (built < 0 || keep_only) {
            return built;
        }
        if (at + kHeadSize + built_length > capacity) {
            return static_cast<int32_t>(rc::kNoMemory);
        }
        stream_definition::WriteDefinitionHead(head, body + at);
        std::memcpy(body + at + kHeadSize, scratch.data(), static_cast<size_t>(built_length));
        at += kHeadSize + built_length;
        return 0;
    };
    const int32_t operation = GetStreamOperationKind(iType1);
    if (!keep_only && (operation == 0 || operation == 1)) {
        // The message head: an empty definition of the raw kind, or of the fibre-channel kind
        // for a fibre-channel stream defined on its own.
        std::array<uint8_t, sizeof(StreamTarnbox128)> empty{};
        const bool fibre =
            operation == 0 && (iType1 == FC_DEFINE_STREAM || iType1 == FC_DEFINE_STREAM_128);
        int32_t added = 0;
        if (fibre) {
            empty[offsetof(StreamFC, ucProtocolType)] = STREAM_PROTOCOL_FC;
            added = add(0, stream_definition::kKindFibreChannel, empty.data(), sizeof(StreamFC));
        } else if (operation == 0) {
            added = add(0, stream_definition::kKindRaw, empty.data(), sizeof(StreamTarnbox));
        } else {
            added = add(0, stream_definition::kKindRaw128, empty.data(), sizeof(StreamTarnbox128));
        }
        if (added < 0) {
            return added;
        }
    } else if (!keep_only && operation == 4) {
        if (capacity < 4) {
            return rc::kNoMemory;
        }
        WriteU32BE(body, 0, static_cast<uint32_t>(iType3));
        at = 4;
    }
    const int32_t kind = GetStreamKind(iType1);
    for (int32_t i = 0; i < data_size / record; ++i) {
        const int32_t stream = operation == 0 || operation == 1 ? i + 1 : iType2 + i;
        const int32_t added = add(stream, kind, data + i * record, record);
        if (added < 0) {
            return added;
        }
    }
    *body_length = at;
    return 0;
}

} // namespace qvtbx
