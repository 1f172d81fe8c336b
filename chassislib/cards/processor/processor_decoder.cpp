// The processor's own reply decodings. Every count a reply announces is bounded by the records
// the caller's buffer holds and by the bytes the reply carries.
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor/processor_message_map.h"
#include "cards/processor/processor_shared_moves.h"
#include "cards/processor/processor_wire_moves.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

using K = WireMoveKind;

constexpr int32_t kProcessBuffer = 1024;
constexpr int32_t kScheduleLimit = 2049;
constexpr int32_t kCaptureFrameLimit = 2048;

// What one decoding works on.
struct Decoding {
    uint8_t* record;
    int32_t size; // the caller's record length
    const uint8_t* reply;
    int32_t length; // the reply's length
    int32_t s;      // the caller-record size of the iType
};

// Check E: exactly one record; check M: a whole number of records.
int32_t CheckE(const Decoding& d) { return d.size != d.s ? rc::kLengthMismatch : 0; }
// A record too short for one entry is refused too: nothing may be written beyond it.
int32_t CheckM(const Decoding& d) {
    return d.s <= 0 || d.size < d.s || d.size % d.s != 0 ? rc::kBadArgument : 0;
}
// A reply body of at least n bytes and a record.
int32_t Body(const Decoding& d, int32_t n) {
    if (d.reply == nullptr || d.record == nullptr) {
        return rc::kNoMemory;
    }
    return d.length < n ? rc::kBadReply : 0;
}

// The first failure of the checks, or 0.
int32_t First(std::initializer_list<int32_t> checks) {
    for (int32_t check : checks) {
        if (check < 0) {
            return check;
        }
    }
    return 0;
}

// Entries of a list reply that both the reply and the record hold.
int32_t Bounded(int32_t announced, const Decoding& d, int32_t reply_start, int32_t wire_entry,
                int32_t record_start, int32_t record_entry) {
    const int32_t in_reply = std::max(d.length - reply_start, 0) / wire_entry;
    const int32_t in_record = std::max(d.size - record_start, 0) / record_entry;
    return std::clamp(announced, 0, std::min(in_reply, in_record));
}

// Splits a VLAN tag word: priority bits 15 to 13, CFI bit 12, VLAN id bits 11 to 0.
void SplitTag(uint16_t tag, uint8_t* record, int32_t priority, int32_t cfi, int32_t vlan_id) {
    record[priority] = static_cast<uint8_t>(tag >> 13 & 7);
    record[cfi] = static_cast<uint8_t>(tag >> 12 & 1);
    WriteHostU16(record, vlan_id, static_cast<uint16_t>(tag & 0x0FFF));
}

// --- Move tables ---------------------------------------------------------------------------

#define AT(Record, field) static_cast<int16_t>(offsetof(Record, field))

#undef AT

constexpr WireMove kPortTransmitPlain[] = {
    {1, offsetof(BKPortTransmit, ucScheduleMode), K::kByte},
    {12, offsetof(BKPortTransmit, ulBurstCount), K::kWord},
    {16, offsetof(BKPortTransmit, ulMultiBurstCount), K::kWord},
    {20, offsetof(BKPortTransmit, ucRandomGapEnable), K::kByte},
    {21, offsetof(BKPortTransmit, ucEnableExtendedPayload), K::kByte},
    {24, offsetof(BKPortTransmit, ulRandomSeed), K::kWord},
    {36, offsetof(BKPortTransmit, ulMinRandomLength), K::kWord},
    {40, offsetof(BKPortTransmit, ulMaxRandomLength), K::kWord},
    {44, offsetof(BKPortTransmit, ucJumboFrameCountEnable), K::kByte},
    {45, offsetof(BKPortTransmit, ucIncrementEnable), K::kByte},
    {46, offsetof(BKPortTransmit, uiMinIncrementLength), K::kHalf},
    {48, offsetof(BKPortTransmit, uiMaxIncrementLength), K::kHalf},
};

// Word n of a record at byte 4n.
constexpr WireMove W(int16_t wire, int16_t word) {
    return {wire, static_cast<int16_t>(4 * word), K::kWord};
}

constexpr WireMove kCounters[] = {
    W(20, 0),
    W(24, 1),
    W(28, 28),
    W(32, 29),
    W(36, 4),
    W(40, 5),
    W(44, 26),
    W(48, 27),
    W(56, 22),
    W(60, 32),
    W(64, 33),
    W(68, 34),
    W(72, 35),
    W(76, 2),
    W(80, 3),
    W(84, 30),
    W(88, 31),
    W(92, 6),
    W(96, 7),
    W(100, 16),
    W(104, 17),
    W(112, 23),
    {116, 152, K::kCopy, 64},
};
constexpr WireMove kEthPhyCounters[] = {W(20, 18), W(24, 19), W(36, 12), W(40, 13), W(44, 8),
                                        W(48, 9),  W(52, 10), W(56, 11), W(76, 20), W(80, 21)};
constexpr WireMove kEthPhyRates[] = {W(24, 10), W(40, 6), W(48, 4), W(56, 5), W(80, 11)};
constexpr WireMove kIpv4Counters[] = {W(28, 36), W(32, 37)};
constexpr WireMove kIpv4Rates[] = {W(32, 14)};
constexpr WireMove kProtCounters[] = {W(76, 14), W(80, 15)};
constexpr WireMove kProtRates[] = {W(80, 7)};
constexpr WireMove kRates[] = {W(24, 0), W(32, 12), W(40, 2),
                               W(48, 8), W(80, 1),  W(88, 13),
                               W(96, 3), W(104, 9), {116, 60, K::kCopy, 64}};
constexpr WireMove kProtocolCounters[] = {W(12, 0),   W(16, 1),   W(20, 2),
                                          W(24, 3),   W(28, 4),   W(32, 5),
                                          W(36, 6),   W(40, 7),   W(44, 8),
                                          W(48, 9),   W(52, 10),  W(56, 11),
                                          W(60, 12),  W(64, 13),  W(68, 14),
                                          W(72, 15),  W(84, 18),  W(88, 19),
                                          W(92, 20),  W(96, 21),  W(100, 22),
                                          W(104, 23), W(108, 24), W(112, 25),
                                          W(116, 16), W(120, 17), {124, 104, K::kCopy, 104}};
constexpr WireMove kMldCounters[] = {W(0, 0),  W(4, 2),  W(8, 3),
                                     W(12, 1), W(16, 4), W(20, 5),
                                     W(24, 6), W(28, 7), {32, 32, K::kCopy, 24}};

// Fixed replies: the record size they need, the reply bytes they read, the moves, the result and
// a run of record bytes they clear.
struct FixedReply {
    int32_t iType;
    // 'E', 'M', 'X' (exactly `result` bytes, else -5) or 0: the record holds at least `result`
    // bytes
    char check;
    int32_t reply_bytes;
    std::span<const WireMove> moves;
    int32_t result;
    int16_t cleared_at = 0;
    int16_t cleared_bytes = 0;
};

constexpr WireMove kFfsInfo[] = {W(0, 0), W(4, 1), W(8, 2), {12, 12, K::kCopy, 52}};
constexpr WireMove kSonetCurrent[] = {
    {0, 0, K::kCopy, 16}, W(16, 4), W(20, 5), W(24, 6), {28, 28, K::kCopy, 32}};
constexpr WireMove kSonetConfig[] = {
    {0, offsetof(BKSonetConfig, ucInterfaceSpeed), K::kByte},
    {1, offsetof(BKSonetConfig, ucFramingMode), K::kByte},
    {2, offsetof(BKSonetConfig, ucTxClockSource), K::kByte},
    {11, offsetof(BKSonetConfig, ucPathSignalLabel), K::kByte},
    {13, offsetof(BKSonetConfig, ucSONETCountMode), K::kByte},
    {24, offsetof(BKSonetConfig, ulErrorInjection), K::kWord},
};
constexpr WireMove kSonetCounters[] = {{0, 0, K::kHalf},
                                       {2, 2, K::kHalf},
                                       W(4, 1),
                                       W(8, 2),
                                       W(12, 3),
                                       W(16, 4),
                                       W(20, 5),
                                       {24, 24, K::kHalf},
                                       {26, 26, K::kHalf},
                                       {28, 28, K::kHalf},
                                       {30, 30, K::kHalf},
                                       {32, 32, K::kHalf},
                                       {34, 34, K::kByte}};
constexpr WireMove kAlternateKey[] = {W(0, 0), W(4, 1), W(8, 2), {12, 12, K::kCopy, 12}};
constexpr WireMove kAlternateKeyHash[] = {W(0, 0), {4, 4, K::kCopy, 8}};
constexpr WireMove kSubscription[] = {W(0, 0), {4, 4, K::kCopy, 64}};
constexpr WireMove kAddressMap[] = {{0, 0, K::kHalf}};
constexpr WireMove kFrameCount[] = {W(0, 0)};
constexpr WireMove kStatusWords[] = {W(0, 0),
                                     W(4, 1),
                                     W(8, 2),
                                     W(12, 3),
                                     W(16, 4),
                                     {20, 20, K::kCopy, 4},
                                     {24, 24, K::kHalf},
                                     {26, 26, K::kHalf},
                                     {28, 28, K::kHalf},
                                     {30, 30, K::kHalf}};
constexpr WireMove kScheduleCount[] = {W(0, 0)};

// The line status word and five 64-bit counts, high halves first.
constexpr auto kWisLineStatus = [] {
    std::array<WireMove, 11> moves{};
    for (int16_t word = 0; word < 11; ++word) {
        moves[static_cast<size_t>(word)] = W(static_cast<int16_t>(4 * word), word);
    }
    return moves;
}();
// Two selector words, then 608 64-bit counters, high halves first.
constexpr auto kMultiCounters = [] {
    std::array<WireMove, 2 + 2 * 608> moves{};
    for (int16_t word = 0; word < static_cast<int16_t>(moves.size()); ++word) {
        moves[static_cast<size_t>(word)] = W(static_cast<int16_t>(4 * word), word);
    }
    return moves;
}();

constexpr FixedReply kFixedReplies[] = {
    {BK_WIS_LINE_STATUS_INFO, 'M', 44, kWisLineStatus, 192, 44, 148},
    {BK_MULTI_COUNTER_INFO, 'M', 4872, kMultiCounters, 4872},
    {BK_FFS_INFO, 'E', 64, kFfsInfo, 64},
    {kSonetCurrentSettings, 0, 60, kSonetCurrent, 60},
    {BK_SONET_CONFIG_INFO, 'E', 28, kSonetConfig, 60},
    {BK_SONET_COUNTER_INFO, 'E', 35, kSonetCounters, 100, 35, 64},
    {BK_PORT_ADDRESS_INFO, 'E', 36, kPortAddress, 82},
    {BK_ALTERNATE_KEY_CONFIG_INFO, 'M', 24, kAlternateKey, 32},
    {BK_ALTERNATE_KEY_HASH_CONFIG_INFO, 'M', 12, kAlternateKeyHash, 20},
    {BK_GET_SUBSCRIPTION, 'M', 68, kSubscription, 68},
    {BK_COUNTER_INFO, 'M', 180, kCounters, 404},
    {BK_RATE_INFO, 'M', 180, kRates, 360},
    {BK_ETH_PHY_COUNTERS, 0, 84, kEthPhyCounters, 144},
    {BK_ETH_PHY_RATES, 0, 84, kEthPhyRates, 144},
    {BK_IPV4_COUNTERS, 0, 36, kIpv4Counters, 216},
    {BK_IPV4_RATES, 0, 36, kIpv4Rates, 216},
    {BK_PROT_COUNTERS, 0, 84, kProtCounters, 240},
    {BK_PROT_RATES, 0, 84, kProtRates, 240},
    {BK_PROTOCOL_COUNTER_INFO, 'M', 228, kProtocolCounters, 208},
    {BK_PROTOCOL_RATE_INFO, 'M', 228, kProtocolCounters, 208},
    {BK_MLD_COUNTER_INFO, 'M', 56, kMldCounters, 84},
    {BK_IPV6_CONFIG_INFO, 'E', 56, kIpv6Config, 92},
    {BK_IPV6_IPV4_ADDRESS_MAP_INFO, 'M', 2, kAddressMap, 112},
    {BK_CT_CAPTURE_FRAME_COUNT_INFO, 0, 4, kFrameCount, 4},
    {BK_STREAM_SCHEDULE_COUNT_INFO, 'X', 4, kScheduleCount, 4},
};

constexpr int32_t kCountReplies[] = {
    BK_IPV6_ROUTER_DISCOVERY_COUNT_INFO, BK_IPV6_ROUTER_PREFIX_COUNT_INFO,
    BK_IPV6_STATELESS_ADDRESS_COUNT_INFO, BK_IPV6_NEXT_HOP_RESULTS_COUNT_INFO};

constexpr int32_t kPppDecoded[] = {PPP_STATUS_INFO, PPP_STATUS_SEARCH_INFO, PPP_IPV6_STATUS_INFO,
                                   PPP_SESSION_STATS_INFO, PPP_ENHANCED_CONFIG_INFO};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], int32_t iType) {
    const Row* found = std::find_if(std::begin(rows), std::end(rows),
                                    [iType](const Row& row) { return row.iType == iType; });
    return found != std::end(rows) ? found : nullptr;
}

template <size_t N> bool Listed(const int32_t (&list)[N], int32_t iType) {
    return std::find(std::begin(list), std::end(list), iType) != std::end(list);
}

int32_t FixedDecode(const Decoding& d, const FixedReply& row) {
    const int32_t check = row.check == 'E'                           ? CheckE(d)
                          : row.check == 'M'                         ? CheckM(d)
                          : row.check == 'X' && d.size != row.result ? rc::kBadArgument
                                                                     : 0;
    // The record holds at least the bytes the decoding fills (a read of several records fills
    // its first one).
    const int32_t failed =
        First({check, d.size < row.result ? rc::kBadArgument : 0, Body(d, row.reply_bytes)});
    if (failed < 0) {
        return failed;
    }
    MovesFromWire(row.moves, d.reply, d.record);
    std::memset(d.record + row.cleared_at, 0, static_cast<size_t>(row.cleared_bytes));
    return row.result;
}

// --- Processes and schedules ---------------------------------------------------------------

int32_t DecodeProcess(const Decoding& d, int32_t iType) {
    const int32_t expected = iType == BK_CREATE_SUBPROCESS  ? 1096
                             : iType == BK_QUERY_SUBPROCESS ? 20
                                                            : 1032;
    if (d.size != expected) {
        return rc::kBadArgument;
    }
    switch (iType) {
    case BK_CREATE_SUBPROCESS: {
        const int32_t failed = Body(d, 4);
        if (failed < 0) {
            return failed;
        }
        WriteHostU32(d.record, offsetof(BKCreateSubprocess, ulSubprocessHandle),
                     ReadU32BE(d.reply, 0));
        return 1096;
    }
    case BK_QUERY_SUBPROCESS: {
        const int32_t failed = Body(d, 16);
        if (failed < 0) {
            return failed;
        }
        d.record[4] = d.reply[4];
        d.record[5] = d.reply[5];
        WriteHostU32(d.record, 8, ReadU32BE(d.reply, 8));
        WriteHostU32(d.record, 12, ReadU32BE(d.reply, 12));
        return 20;
    }
    default: {
        const int32_t failed = Body(d, 8);
        if (failed < 0) {
            return failed;
        }
        const uint32_t announced = ReadU32BE(d.reply, 4);
        WriteHostU32(d.record, offsetof(BKReadWriteSubprocess, ulBufferLen), announced);
        if (announced > static_cast<uint32_t>(kProcessBuffer)) {
            return rc::kBadArgument;
        }
        if (static_cast<int32_t>(announced) > d.length - 8) {
            return rc::kBadReply;
        }
        CopyBytes(d.record, offsetof(BKReadWriteSubprocess, ucBuffer), d.reply, 8,
                  static_cast<int32_t>(announced));
        return 1032;
    }
    }
}

int32_t DecodeSchedule(const Decoding& d) {
    if (d.reply == nullptr || d.length < 4) {
        return rc::kBadArgument;
    }
    const uint32_t count = ReadU32BE(d.reply, 0);
    if (d.record == nullptr || d.size == 0 || count >= static_cast<uint32_t>(kScheduleLimit) ||
        static_cast<uint32_t>(d.size) < 4 * count) {
        return rc::kBadArgument;
    }
    if (static_cast<int32_t>(4 + 4 * count) > d.length) {
        return rc::kBadReply;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const auto at = static_cast<int32_t>(4 * i);
        WriteHostU16(d.record, at, ReadU16BE(d.reply, 4 + at));
        WriteHostU16(d.record, at + 2, ReadU16BE(d.reply, 6 + at));
    }
    return static_cast<int32_t>(4 * count);
}

// --- PPP -----------------------------------------------------------------------------------

constexpr int32_t kPppStatsWire = 268;

// Whole records while the reply and the caller's record both hold one.
int32_t DecodePppStats(const Decoding& d, int32_t entry) {
    if (entry <= 0 || d.reply == nullptr || d.record == nullptr) {
        return entry <= 0 ? rc::kBadArgument : rc::kNoMemory;
    }
    const int32_t count = Bounded(d.length / kPppStatsWire, d, 0, kPppStatsWire, 0, entry);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * entry;
        const uint8_t* wire = d.reply + i * kPppStatsWire;
        WriteHostU32(record, 0, ReadU32BE(wire, 0));
        WordsFromWire(record, 12, wire, 4, 50);
    }
    return entry * count;
}

int32_t DecodePppConfig(const Decoding& d, int32_t iType, int32_t entry) {
    if (entry <= 0 || d.size % entry != 0) {
        return rc::kBadArgument;
    }
    if (d.reply == nullptr || d.record == nullptr) {
        return rc::kNoMemory;
    }
    const bool ipv6 = iType == PPP_IPV6_CONFIG_INFO;
    const RecordLayout* layout = LayoutOf(ipv6 ? "PPPIPv6ParamCfg" : "PPPParamCfg");
    if (layout == nullptr) {
        return rc::kUnsupported;
    }
    const int32_t count = Bounded(d.size / entry, d, 0, entry, 0, entry);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * entry;
        const uint8_t* wire = d.reply + i * entry;
        if (ipv6) {
            FieldsFromWire(*layout, record, wire, 0, entry, 0);
        } else {
            WriteHostU32(record, 12, ReadU32BE(wire, 0));
            WriteHostU32(record, 8, ReadU32BE(wire, 4));
            FieldsFromWire(*layout, record, wire, 16, entry, 8);
        }
    }
    return entry * count;
}

// --- Counters, captures and histograms ----------------------------------------------------

constexpr int32_t kPerStreamEntry = 144;

int32_t DecodePerStreamCounters(const Decoding& d) {
    if (d.reply == nullptr || d.record == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t count =
        Bounded(d.size / kPerStreamEntry, d, 4, kPerStreamEntry, 0, kPerStreamEntry);
    int32_t at = 4;
    for (int32_t i = 0; i < count; ++i, at += kPerStreamEntry) {
        uint8_t* record = d.record + i * kPerStreamEntry;
        constexpr int32_t kWordOrder[] = {8, 12, 0, 4};
        for (int32_t w = 0; w < 4; ++w) {
            WriteHostU32(record, kWordOrder[w], ReadU32BE(d.reply, at + 4 * w));
        }
        CopyBytes(record, 16, d.reply, at + 16, 128);
    }
    return at;
}

// A captured frame: `words` header words, the header bytes up to `head`, then the frame bytes
// the count word announces, no more than the record and the reply hold.
int32_t DecodeCaptureFrame(const Decoding& d, int32_t words, int32_t head) {
    const int32_t failed = Body(d, head);
    if (failed < 0) {
        return failed;
    }
    if (d.size < head) {
        return rc::kNoMemory;
    }
    WordsFromWire(d.record, 0, d.reply, 0, words);
    CopyBytes(d.record, 4 * words, d.reply, 4 * words, head - 4 * words);
    const uint32_t announced = ReadHostU32(d.record, 4 * (words - 1));
    const int32_t bytes = static_cast<int32_t>(std::min<uint32_t>(
        {announced, static_cast<uint32_t>(d.size - head), static_cast<uint32_t>(kCaptureFrameLimit),
         static_cast<uint32_t>(d.length - head)}));
    CopyBytes(d.record, head, d.reply, head, bytes);
    return head + bytes;
}

int32_t DecodePacketData(const Decoding& d) {
    if (d.size < kCaptureFrameLimit + 2 || d.reply == nullptr || d.record == nullptr) {
        return rc::kNoMemory;
    }
    if (d.length < 20) {
        return rc::kBadReply;
    }
    const int32_t bytes =
        std::min({static_cast<int32_t>(ReadU16BE(d.reply, 6)), kCaptureFrameLimit, d.length - 20});
    WriteHostU16(d.record, 0, static_cast<uint16_t>(bytes));
    CopyBytes(d.record, 2, d.reply, 20, bytes);
    return bytes + 2;
}

// Per-stream histogram entries: leading words (the first with its top four bits cleared, except
// in the latency-over-time entry), then bytes copied as they stand.
struct HistogramEntry {
    int32_t iType;
    int32_t size;
    int32_t words;
    int32_t copied_from;
};
constexpr HistogramEntry kHistogramEntries[] = {
    {BK_HIST_RAW_SIGNATURE_INFO, 144, 4, 144},
    {BK_HIST_COMBO_PER_STREAM_INFO, 308, 0, 180},
    {BK_HIST_LATENCY_OVER_TIME_INFO, 152, 6, 24},
    {BK_HIST_SEQUENCE_PER_STREAM_INFO, 160, 8, 32},
    {BK_HIST_LATENCY_DIST_PER_STREAM_INFO, 260, 33, 132},
};

int32_t DecodeHistogram(const Decoding& d, const HistogramEntry& entry) {
    if (d.reply == nullptr || d.record == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t count = Bounded(d.size / entry.size, d, 0, entry.size, 0, entry.size);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * entry.size;
        const uint8_t* wire = d.reply + i * entry.size;
        std::memset(record, 0, static_cast<size_t>(entry.size));
        if (entry.iType == BK_HIST_COMBO_PER_STREAM_INFO) {
            // Words 1 to 8, two zero words, words 11 and 12 and sixteen pairs from reply 52.
            WordsFromWire(record, 0, wire, 0, 9);
            WordsFromWire(record, 44, wire, 44, 2 + 32);
        } else {
            WordsFromWire(record, 0, wire, 0, entry.words);
        }
        if (entry.iType != BK_HIST_LATENCY_OVER_TIME_INFO) {
            WriteHostU32(record, 0, ReadHostU32(record, 0) & 0x0FFFFFFF);
        }
        CopyBytes(record, entry.copied_from, wire, entry.copied_from,
                  entry.size - entry.copied_from);
    }
    return entry.size * count;
}

// --- IPv6 and multicast --------------------------------------------------------------------

constexpr int32_t kRouterEntryWire = 48;

int32_t DecodeRouterDiscovery(const Decoding& d) {
    const int32_t failed = First({CheckM(d), Body(d, 4)});
    if (failed < 0) {
        return failed;
    }
    const int32_t count =
        Bounded(static_cast<int32_t>(std::min<uint32_t>(ReadU32BE(d.reply, 0), 0x7FFFFFFF)), d, 4,
                kRouterEntryWire, 0, d.s);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * d.s;
        const uint8_t* wire = d.reply + 4 + i * kRouterEntryWire;
        std::memset(record, 0, static_cast<size_t>(d.s));
        CopyBytes(record, 0, wire, 0, 18);
        WriteHostU16(record, 18, ReadU16BE(wire, 18));
        WordsFromWire(record, 28, wire, 20, 3);
        SplitTag(ReadU16BE(wire, 32), record, 21, 22, 24);
        record[20] = wire[34];
        WriteHostU32(record, 40, ReadU32BE(wire, 36));
        WriteHostU16(record, 44, ReadU16BE(wire, 40));
        CopyBytes(record, 46, wire, 42, 6);
    }
    return count * d.s;
}

int32_t DecodeRouterPrefix(const Decoding& d) {
    const int32_t failed = First({CheckM(d), Body(d, 8)});
    if (failed < 0) {
        return failed;
    }
    const int32_t count =
        Bounded(static_cast<int32_t>(std::min<uint32_t>(ReadU32BE(d.reply, 4), 0x7FFFFFFF)), d, 8,
                kRouterEntryWire, 0, d.s);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * d.s;
        const uint8_t* wire = d.reply + 8 + i * kRouterEntryWire;
        std::memset(record + 32, 0, static_cast<size_t>(d.s - 32));
        WriteHostU16(record, 4, ReadU16BE(wire, 0));
        record[6] = wire[2];
        record[7] = wire[3];
        WriteHostU32(record, 8, ReadU32BE(wire, 4));
        WriteHostU32(record, 12, ReadU32BE(wire, 8));
        CopyBytes(record, 32, wire, 12, 4);
        CopyBytes(record, 16, wire, 16, 16);
        WriteHostU32(record, 0, ReadU32BE(wire, 32));
        CopyBytes(record, 36, wire, 36, 12);
    }
    return count * d.s;
}

constexpr int32_t kStatelessEntries = 512;
constexpr int32_t kStatelessEntry = 20;

int32_t DecodeStatelessAddresses(const Decoding& d) {
    const int32_t failed = First({CheckM(d), Body(d, 8)});
    if (failed < 0) {
        return failed;
    }
    const uint16_t announced = ReadU16BE(d.reply, 6);
    WriteHostU16(d.record, 6, announced);
    const int32_t count =
        std::min(Bounded(announced, d, 8, kStatelessEntry, 10, kStatelessEntry), kStatelessEntries);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* slot = d.record + 10 + i * kStatelessEntry;
        const uint8_t* wire = d.reply + 8 + i * kStatelessEntry;
        WriteHostU16(slot, 0, ReadU16BE(wire, 0));
        CopyBytes(slot, 2, wire, 2, 18);
    }
    return d.s;
}

constexpr int32_t kNextHopWire = 32;
constexpr int32_t kNextHopRecord = 36;

int32_t DecodeNextHops(const Decoding& d) {
    const int32_t failed = Body(d, 12);
    if (failed < 0) {
        return failed;
    }
    const int32_t count =
        Bounded(static_cast<int32_t>(std::min<uint32_t>(ReadU32BE(d.reply, 8), 0x7FFFFFFF)), d, 12,
                kNextHopWire, 0, kNextHopRecord);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * kNextHopRecord;
        const uint8_t* wire = d.reply + 12 + i * kNextHopWire;
        WriteHostU32(record, 0, ReadU32BE(wire, 0));
        CopyBytes(record, 4, wire, 4, 28);
        std::memset(record + 32, 0, 4);
    }
    return count * kNextHopRecord;
}

constexpr int32_t kIgmpV2Wire = 72;

int32_t DecodeIgmpV2(const Decoding& d, bool one) {
    const int32_t failed = First({CheckM(d), Body(d, 0)});
    if (failed < 0) {
        return failed;
    }
    int32_t count = Bounded(d.length / kIgmpV2Wire, d, 0, kIgmpV2Wire, 0, d.s);
    if (one) {
        count = std::min(count, 1);
    }
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * d.s;
        const uint8_t* wire = d.reply + i * kIgmpV2Wire;
        CopyBytes(record, 0, wire, 0, 4);
        record[4] = wire[5];
        SplitTag(ReadU16BE(wire, 6), record, 5, 6, 8);
        record[10] = wire[9];
        WriteHostU16(record, 12, ReadU16BE(wire, 10));
        WriteHostU16(record, 14, ReadU16BE(wire, 12));
        CopyBytes(record, 22, wire, 28, 4);
        CopyBytes(record, 16, wire, 32, 6);
        WriteHostU32(record, 28, ReadU32BE(wire, 40));
        WriteHostU32(record, 32, ReadU32BE(wire, 44));
        CopyBytes(record, 36, wire, 48, 24);
    }
    return count * d.s;
}

constexpr int32_t kMldTimestampWire = 96;

// The record: group address (0), VLAN enable (16), priority (17), CFI (18), VLAN id (20), PPP
// mode (22), PPP instance (24), VC index (26), source address (28), MAC address (44), the join
// and leave times (52, 56) and 24 further bytes (60).
int32_t DecodeMldTimestamps(const Decoding& d) {
    const int32_t failed = First({CheckM(d), Body(d, 0)});
    if (failed < 0) {
        return failed;
    }
    const int32_t count = Bounded(d.length / kMldTimestampWire, d, 0, kMldTimestampWire, 0, d.s);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = d.record + i * d.s;
        const uint8_t* wire = d.reply + i * kMldTimestampWire;
        std::memset(record, 0, static_cast<size_t>(d.s));
        CopyBytes(record, 0, wire, 0, 16);
        record[16] = wire[17];
        SplitTag(ReadU16BE(wire, 18), record, 17, 18, 20);
        record[22] = wire[21];
        WriteHostU16(record, 24, ReadU16BE(wire, 22));
        WriteHostU16(record, 26, ReadU16BE(wire, 46));
        CopyBytes(record, 28, wire, 24, 16);
        CopyBytes(record, 44, wire, 40, 6);
        WriteHostU32(record, 52, ReadU32BE(wire, 64));
        WriteHostU32(record, 56, ReadU32BE(wire, 68));
        CopyBytes(record, 60, wire, 72, 24);
    }
    return count * d.s;
}

} // namespace

int32_t CardProcessorDriver::DecodeStructure(int32_t reply_length, void* record,
                                             const uint8_t* reply, int32_t record_size,
                                             int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4) {
    const int32_t kind = ClassifyIType(iType1, iType2, iType3, iType4);
    if (kind == kProcessorByMessageCard) {
        return MessageCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                  iType2, iType3, iType4);
    }
    if (kind != kProcessorOwn) {
        return rc::kUnsupported;
    }
    return DecodeOwn(reply_length, static_cast<uint8_t*>(record), reply, record_size, iType1,
                     iType2, iType3);
}

int32_t CardProcessorDriver::DecodeOwn(int32_t reply_length, uint8_t* record, const uint8_t* reply,
                                       int32_t record_size, int32_t iType1, int32_t iType2,
                                       int32_t iType3) {
    if (iType1 >= MPLS_START && iType1 <= 0x981B) {
        return lsp_client_.DecodeMessage(reply_length, record, reply, record_size, iType1, iType2,
                                         iType3, CallPort());
    }
    if (iType1 >= BK_PMC_DEVICE_INFO && iType1 <= BK_PMC_VPN_HW_TEST_INFO) {
        return pmc_.DecodePmcStructure(record, reply, reply_length, record_size, iType1);
    }
    const Decoding d{record, record_size, reply, std::max(reply_length, 0),
                     GetStructureSize(iType1, iType2, iType3, 0)};
    if (iType1 == BK_CREATE_SUBPROCESS || iType1 == BK_QUERY_SUBPROCESS ||
        iType1 == BK_READ_SUBPROCESS) {
        const int32_t result = DecodeProcess(d, iType1);
        // Only the daemon's own handle becomes the daemon client's: another process started
        // while the daemon runs leaves it alone.
        if (result >= 0 && iType1 == BK_CREATE_SUBPROCESS && daemon_starting_) {
            lsp_client_.NoteCreateAnswer(
                ReadHostU32(record, offsetof(BKCreateSubprocess, ulSubprocessHandle)));
        }
        return result;
    }
    if (iType1 == BK_PORT_TRANSMIT_INFO) {
        return DecodePortTransmit(d.record, d.size, d.reply, d.length);
    }
    if (iType1 == BK_HW_CONFIG_INFO || iType1 == BK_TRANSMIT_PADDING_MODE_INFO ||
        iType1 == BK_SIGNATURE_DETECT_MODE_INFO) {
        const int32_t failed = First({CheckE(d), Body(d, 16)});
        if (failed < 0) {
            return failed;
        }
        if (iType1 != BK_HW_CONFIG_INFO) {
            record[0] = reply[iType1 == BK_TRANSMIT_PADDING_MODE_INFO ? 2 : 3];
            return 16;
        }
        CopyBytes(record, 0, reply, 0, 16);
        OwningCard().SetTimestampScale(record[0] == 1 ? 25 : 100);
        return d.s;
    }
    if (const FixedReply* row = Find(kFixedReplies, iType1)) {
        return FixedDecode(d, *row);
    }
    if (const HistogramEntry* entry = Find(kHistogramEntries, iType1)) {
        return DecodeHistogram(d, *entry);
    }
    if (Listed(kPppDecoded, iType1)) {
        return DecodePppStructure(reply_length, record, reply, record_size, iType1);
    }
    if (Listed(kCountReplies, iType1)) {
        const int32_t failed = First({d.size < 20 ? rc::kBadArgument : 0, Body(d, 8)});
        if (failed < 0) {
            return failed;
        }
        std::memset(record, 0, 20);
        WriteHostU32(record, 0, ReadU32BE(reply, 4));
        return 20;
    }
    switch (iType1) {
    case BK_RPM_LIST_INFO:
        if (record == nullptr || reply == nullptr) {
            return rc::kNoMemory;
        }
        CopyBytes(record, 0, reply, 0, std::min(std::max(record_size, 0), d.length));
        return d.length;
    case BK_STREAM_SCHEDULE_INFO:
        return DecodeSchedule(d);
    case PPP_STATS_INFO:
        return DecodePppStats(d, GetPppStructureSize(iType1));
    case PPP_CONFIG_INFO:
    case PPP_IPV6_CONFIG_INFO:
        return DecodePppConfig(d, iType1, GetPppStructureSize(iType1));
    case BK_MFG_PROM_INFO: {
        const int32_t failed = First({d.size < 128 ? rc::kLengthMismatch : 0, Body(d, 88)});
        if (failed < 0) {
            return failed;
        }
        std::memset(record, 0, 128);
        CopyBytes(record, 0, reply, 4, 84);
        return 128;
    }
    case BK_PER_STREAM_COUNTER_INFO:
        return DecodePerStreamCounters(d);
    case BK_CT_CAPTURE_FRAME_INFO:
        return DecodeCaptureFrame(d, 4, 16);
    case BK_CT_CAPTURE_FRAME_V2_INFO:
        return DecodeCaptureFrame(d, 5, 32);
    case L3_CAPTURE_PACKET_DATA_INFO:
        return DecodePacketData(d);
    case BK_IPV6_STATUS_INFO: {
        const int32_t failed = First({d.size < 96 ? rc::kLengthMismatch : 0, Body(d, 32)});
        if (failed < 0) {
            return failed;
        }
        std::memset(record + 32, 0, 64);
        MovesFromWire(kStatusWords, reply, record);
        return 96;
    }
    case BK_IPV6_ROUTER_DISCOVERY_INFO:
        return DecodeRouterDiscovery(d);
    case BK_IPV6_ROUTER_PREFIX_INFO:
        return DecodeRouterPrefix(d);
    case BK_IPV6_STATELESS_ADDRESS_INFO:
        return DecodeStatelessAddresses(d);
    case BK_IPV6_NEXT_HOP_RESULTS_INFO:
        return DecodeNextHops(d);
    case BK_IGMPV2_INFO:
    case BK_IGMPV2_ALL_INFO:
        return DecodeIgmpV2(d, iType1 == BK_IGMPV2_INFO);
    case BK_MLD_TIMESTAMP_INFO:
        return DecodeMldTimestamps(d);
    default:
        return DecodeStreamReadBack(reply_length, record, reply, record_size, iType1);
    }
}

// The port transmit record from its 60-byte body; gaps back in the host's units.
int32_t CardProcessorDriver::DecodePortTransmit(uint8_t* record, int32_t record_size,
                                                const uint8_t* reply, int32_t reply_length) {
    if (record == nullptr || record_size != static_cast<int32_t>(sizeof(BKPortTransmit))) {
        return rc::kBadArgument;
    }
    if (reply == nullptr) {
        return rc::kNoMemory;
    }
    if (reply_length < 50) {
        return rc::kBadReply;
    }
    constexpr uint8_t kModes[] = {0, 1, 3, 2, 4};
    CardDriver& owner = OwningCard();
    std::memset(record, 0, sizeof(BKPortTransmit));
    MovesFromWire(kPortTransmitPlain, reply, record);
    BKPortTransmit image;
    std::memcpy(&image, record, sizeof image);
    image.ucTransmitMode = reply[0] < std::size(kModes) ? kModes[reply[0]] : reply[0];
    image.ulInterFrameGap = owner.GapFromCardUnits(ReadU32BE(reply, 4));
    image.ulInterBurstGap = owner.GapFromCardUnits(ReadU32BE(reply, 8));
    image.ulMinRandomGap = owner.GapFromCardUnits(ReadU32BE(reply, 28));
    image.ulMaxRandomGap = owner.GapFromCardUnits(ReadU32BE(reply, 32));
    std::memcpy(record, &image, sizeof image);
    return static_cast<int32_t>(sizeof image);
}

// Stream read-backs: the reported definition is unpacked and, for the classic reads, converted
// into the caller's record, never beyond its length.
int32_t CardProcessorDriver::DecodeStreamReadBack(int32_t reply_length, uint8_t* record,
                                                  const uint8_t* reply, int32_t record_size,
                                                  int32_t iType1) {
    using stream_definition::kDefinitionRecordSize;
    using stream_definition::StreamDefinitionRecord;
    const bool whole = iType1 == kStreamReadBack || iType1 == BK_V2_STREAM_INFO;
    const bool ipv6 = IsIpv6StreamRead(iType1);
    const int32_t settings = StreamSettingsRecordSize(iType1);
    if (!whole && !ipv6 && settings == 0 && iType1 != L3_STREAM_INFO &&
        iType1 != L3_STREAM_128_INFO) {
        return rc::kUnsupported;
    }
    constexpr int32_t kClassicSize = sizeof(StreamTarnbox);
    const int32_t least = whole ? kDefinitionRecordSize : settings > 0 ? settings : kClassicSize;
    if (record == nullptr || reply == nullptr || record_size < least) {
        return rc::kNoMemory;
    }
    if (whole) {
        StreamDefinitionRecord definition{};
        const int32_t unpacked = qvtbx::DecodeStreamReadBack(reply, reply_length, &definition);
        if (unpacked >= 0) {
            std::memcpy(record, &definition, sizeof definition);
        }
        return unpacked;
    }
    StreamDefinitionRecord definition{};
    const int32_t unpacked = qvtbx::DecodeStreamReadBack(reply, reply_length, &definition);
    if (unpacked < 0) {
        return unpacked;
    }
    if (ipv6) {
        return FillIpv6StreamRecord(iType1, record, record_size,
                                    reinterpret_cast<const uint8_t*>(&definition));
    }
    if (settings > 0) {
        return FillStreamSettings(iType1, record, definition);
    }
    // The classic forms are at most a 128-byte fibre-channel stream with its head.
    constexpr size_t kLargestClassic = 228;
    std::array<uint8_t, kLargestClassic> converted{};
    const int32_t result =
        streams_.ConvertDefinitionToStream(iType1, converted.data(), converted.size(), definition);
    if (result < 0) {
        return result;
    }
    CopyBytes(record, 0, converted.data(), 0, std::min(result, record_size));
    return result;
}

} // namespace qvtbx
