// The decoder of MessageCardCodec: caller records from reply bodies, by iType. Counter replies
// that are word lists are tables of record word sources; the other replies have a decoder of
// their own. Every decoder checks the reply holds the bytes it reads (else -7) and writes only
// within the requested size.
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/message/message_codec.h"
#include "cards/message/structure_wire_form.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kNotListed = -0x7FFF;

// What one decoding call works on.
struct DecodeCall {
    MessageCardCodec& codec;
    int32_t received;
    uint8_t* record;
    const uint8_t* body;
    int32_t size;
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
    int32_t iType4;

    int32_t RecordSize() const { return codec.Host().RecordSize(iType, iType2, iType3, iType4); }
    bool SizeMatches() const { return size == RecordSize(); }
    uint32_t Wire(int32_t word) const { return ReadU32BE(body, 4 * word); }
    void Put(int32_t word, uint32_t value) const { WriteHostU32(record, 4 * word, value); }
};

// --- Replies that are lists of words -----------------------------------------------------------

constexpr int8_t kZero = -1;

// Record word i takes wire word sources[i] (kZero: 0).
struct WordListRow {
    int32_t iType;
    int32_t record_size;
    int32_t wire_bytes;
    int32_t mismatch; // answer to a size that is not the record's: 0 or -38
    int8_t sources[64];
};

constexpr WordListRow kWordLists[] = {
    {L2_READ_COUNTERS, 80, 80, 0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {L2_READ_RATES, 36, 36, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {L3_READ_COUNTERS, 96, 96, 0, {0,  1,  2,  3,  4,  5,  7,  6,  8,  9,  11, 10,
                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    // Wire words 14 and 15 are not used; record words 22, 23, 30 and 31 are 0.
    {ETH_EXTENDED_COUNTER_INFO, 128, 120, 0, {0,     1,     2,  3,  4,  5,  7,  6,  8,     9,    11,
                                              10,    12,    13, 16, 17, 20, 21, 18, 19,    22,   23,
                                              kZero, kZero, 24, 25, 26, 27, 28, 29, kZero, kZero}},
    {BK_IPV6_COUNTER_INFO,
     256,
     256,
     rc::kLengthMismatch,
     {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
      22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
      44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}},
    {BK_IPV6_RATE_INFO, 128, 128, rc::kLengthMismatch, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                        11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
};

int32_t DecodeWordList(const DecodeCall& call, const WordListRow& row) {
    if (call.size != row.record_size) {
        return row.mismatch;
    }
    if (call.received < row.wire_bytes) {
        return rc::kBadReply;
    }
    for (int32_t word = 0; word < row.record_size / 4; ++word) {
        const int8_t source = row.sources[word];
        call.Put(word, source == kZero ? 0 : call.Wire(source));
    }
    return row.record_size;
}

// --- Replies with a decoder of their own -------------------------------------------------------

// True when the reply holds `bytes`; a shorter one is malformed.
bool Holds(const DecodeCall& call, int32_t bytes) { return call.received >= bytes; }

int32_t DecodeMulticastCounters(const DecodeCall& call) {
    if (call.size < 132) {
        return 0;
    }
    if (!Holds(call, 132)) {
        return rc::kBadReply;
    }
    for (int32_t word = 0; word < 9; ++word) {
        call.Put(word, call.Wire(word));
    }
    std::memcpy(call.record + 36, call.body + 36, 96);
    return 132;
}

int32_t DecodeOneWord(const DecodeCall& call, int32_t record_word, int32_t wire_word) {
    if (call.size < 4 * (record_word + 1)) {
        return 0;
    }
    if (!Holds(call, 4 * (wire_word + 1))) {
        return rc::kBadReply;
    }
    call.Put(record_word, call.Wire(wire_word));
    return 4 * (record_word + 1);
}

int32_t DecodeStreamCount(const DecodeCall& call) { return DecodeOneWord(call, 0, 0); }
int32_t DecodeCaptureCount(const DecodeCall& call) { return DecodeOneWord(call, 0, 1); }

int32_t DecodeWord06B0(const DecodeCall& call) {
    return call.size == 8 ? DecodeOneWord(call, 1, 0) : 0;
}

int32_t DecodeDataCheck(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != 12) {
        return 0;
    }
    if (!Holds(call, 12)) {
        return rc::kBadReply;
    }
    std::memcpy(call.record, call.body, 12);
    return 12;
}

int32_t DecodeStreamBackground(const DecodeCall& call) {
    if (call.size < 64) {
        return 0;
    }
    if (!Holds(call, 68)) {
        return rc::kBadReply;
    }
    if ((call.Wire(0) & 0xFFFF) != (static_cast<uint32_t>(call.iType2) & 0xFFFF)) {
        return 0;
    }
    std::memcpy(call.record, call.body + 4, 64);
    return 64;
}

int32_t DecodeStreamExtension(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != static_cast<int32_t>(sizeof(L3StreamExtension))) {
        return 0;
    }
    if (!Holds(call, 59)) {
        return rc::kBadReply;
    }
    auto& out = *reinterpret_cast<L3StreamExtension*>(call.record);
    const uint8_t* in = call.body;
    out.ulFrameRate = ReadU32BE(in, 0);
    out.ulTxMode = ReadU32BE(in, 4);
    out.ulBurstCount = ReadU32BE(in, 8);
    out.ulMBurstCount = ReadU32BE(in, 12);
    out.ulBurstGap = ReadU32BE(in, 16);
    out.uiInitialSeqNumber = ReadU16BE(in, 20);
    std::memcpy(&out.ucIPHeaderChecksumError, in + 22, 4);
    out.uiIPLimitCount = ReadU16BE(in, 26);
    out.ulStartOffset = ReadU32BE(in, 28);
    out.ulBGPatternIndex = ReadU32BE(in, 32);
    std::memcpy(&out.ucDataCheckEnable, in + 36, 8);
    out.ulCustomStreamID = ReadU32BE(in, 44);
    out.ucEnableCustomStreamID = in[48];
    out.ucStepCount2 = in[49];
    out.uiIPLimitCount2 = ReadU16BE(in, 50);
    out.uiBlockCount = ReadU16BE(in, 52);
    out.uiBlockCount2 = ReadU16BE(in, 54);
    std::memcpy(out.ucReserved, in + 56, 3);
    return 60;
}
static_assert(offsetof(L3StreamExtension, ucIPHeaderChecksumError) == 22 &&
              offsetof(L3StreamExtension, ucDataCheckEnable) == 36);

int32_t DecodeLayer3Address(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != static_cast<int32_t>(sizeof(Layer3Address))) {
        return 0;
    }
    if (!Holds(call, 32)) {
        return rc::kBadReply;
    }
    auto& out = *reinterpret_cast<Layer3Address*>(call.record);
    std::memcpy(out.szMACAddress, call.body, 6);
    std::memcpy(out.IP, call.body + 8, 4);
    std::memcpy(out.Netmask, call.body + 12, 4);
    std::memcpy(out.Gateway, call.body + 16, 4);
    std::memcpy(out.PingTargetAddress, call.body + 20, 4);
    out.iControl = ReadU16BE(call.body, 24);
    out.iPingTime = ReadU16BE(call.body, 26);
    out.iSNMPTime = ReadU16BE(call.body, 28);
    out.iRIPTime = ReadU16BE(call.body, 30);
    out.iGeneralIPResponse = 0;
    return call.size;
}

int32_t DecodeIpv6Address(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != static_cast<int32_t>(sizeof(Layer3IPv6Address))) {
        return rc::kLengthMismatch;
    }
    if (!Holds(call, 68)) {
        return rc::kBadReply;
    }
    auto& out = *reinterpret_cast<Layer3IPv6Address*>(call.record);
    std::memcpy(out.ucMACAddress, call.body, 6);
    out.ucReserved[0] = call.body[6];
    out.ucPrefixLength = call.body[7];
    std::memcpy(out.IP, call.body + 8, 16);
    std::memcpy(out.Gateway, call.body + 24, 16);
    std::memcpy(out.ucReserved + 1, call.body + 40, 28);
    return 68;
}

int32_t DecodeDhcpConfig(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != static_cast<int32_t>(sizeof(Layer3DHCPConfig))) {
        return rc::kLengthMismatch;
    }
    if (!Holds(call, call.size)) {
        return rc::kBadReply;
    }
    return ReadWireForm("Layer3DHCPConfig", call.body, call.record);
}

int32_t DecodeArpConfig(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != static_cast<int32_t>(sizeof(BKARPConfig))) {
        return rc::kLengthMismatch;
    }
    if (!Holds(call, 20)) {
        return rc::kBadReply;
    }
    auto& out = *reinterpret_cast<BKARPConfig*>(call.record);
    out.ucARPMode = call.body[0];
    out.ucGratuitousARPEnable = call.body[1];
    std::memcpy(out.ucReserved, call.body + 2, 18);
    return 20;
}

int32_t DecodeArpStatus(const DecodeCall& call) {
    if (!call.SizeMatches() || call.size != 124) {
        return rc::kLengthMismatch;
    }
    if (!Holds(call, 96)) {
        return rc::kBadReply;
    }
    for (int32_t word = 0; word <= 12; ++word) {
        call.Put(word, call.Wire(word));
    }
    const uint32_t sent = call.Wire(12);
    const uint32_t answered = call.Wire(13);
    call.Put(14, answered);
    call.Put(13, sent < answered ? answered - sent : 0);
    call.Put(15, call.Wire(14));
    std::memcpy(call.record + 64, call.body + 60, 36);
    return 124;
}

constexpr int32_t kCaptureDataHead = 32, kCaptureDataArea = 2048;

int32_t DecodeCaptureData(const DecodeCall& call) {
    if (call.received == 0 || call.size < kCaptureDataHead + kCaptureDataArea) {
        return 0;
    }
    if (!Holds(call, 20)) {
        return rc::kBadReply;
    }
    const int32_t length = std::min(call.received - 20, kCaptureDataArea);
    call.Put(3, static_cast<uint32_t>(length));
    std::memcpy(call.record + kCaptureDataHead, call.body + 20, static_cast<size_t>(length));
    std::memset(call.record + kCaptureDataHead + length, 0,
                static_cast<size_t>(kCaptureDataArea - length));
    return length;
}

// One 28-byte wire entry into a BKIGMPv3GroupInfo's head and counters.
void ReadGroupEntry(const uint8_t* in, uint8_t* record) {
    auto& head = *reinterpret_cast<IgmpV3GroupHead*>(record);
    std::memcpy(head.group_address, in, 4);
    head.group_byte = in[4];
    head.vlan_enable = in[5];
    const uint16_t tag = ReadU16BE(in, 6);
    head.priority = static_cast<uint8_t>(tag >> 13);
    head.cfi = static_cast<uint8_t>((tag >> 12) & 1);
    head.vlan_id = static_cast<uint16_t>(tag & 0x0FFF);
    std::memcpy(head.source_address, in + 8, 4);
    std::memcpy(head.mac_address, in + 12, 6);
    head.group_word = ReadU16BE(in, 18);
    WriteHostU32(record, 24, ReadU32BE(in, 20));
    WriteHostU32(record, 28, ReadU32BE(in, 24));
}

int32_t DecodeGroupInfo(const DecodeCall& call) {
    if (call.size < 32) {
        return 0;
    }
    if (!Holds(call, kIgmpV3GroupWireSize)) {
        return rc::kBadReply;
    }
    ReadGroupEntry(call.body, call.record);
    return kIgmpV3GroupWireSize;
}

int32_t DecodeAllGroupInfo(const DecodeCall& call) {
    const int32_t records =
        std::min(call.size / kIgmpV3GroupInfoSize, call.received / kIgmpV3GroupWireSize);
    for (int32_t i = 0; i < records; ++i) {
        ReadGroupEntry(call.body + kIgmpV3GroupWireSize * i,
                       call.record + kIgmpV3GroupInfoSize * i);
    }
    return kIgmpV3GroupInfoSize * records;
}

int32_t DecodeIgmpStats(const DecodeCall& call) {
    if (call.size < 80) {
        return 0;
    }
    if (!Holds(call, 56)) {
        return rc::kBadReply;
    }
    for (int32_t word = 0; word < 12; ++word) {
        call.Put(6 + word, call.Wire(word));
    }
    std::memcpy(call.record + 72, call.body + 48, 8);
    return 56;
}

// --- Per-stream histograms ---------------------------------------------------------------------

enum class Source : uint8_t { Wire, Stream, Zero };
struct WordSource {
    Source source;
    uint8_t wire;
};
constexpr WordSource W(uint8_t wire) { return {Source::Wire, wire}; }
constexpr WordSource kStream{Source::Stream, 0};
constexpr WordSource kNil{Source::Zero, 0};

struct HistogramRow {
    int32_t iType;
    int32_t record_size;
    int32_t wire_size;
    int32_t words;
    WordSource sources[45];
};

// A 64-bit counter from one wire word is the pair (0, wire word).
constexpr HistogramRow kHistograms[] = {
    {BK_HIST_RAW_SIGNATURE_INFO, 144, 16, 4, {kStream, W(1), W(2), W(3)}},
    {BK_HIST_COMBO_PER_STREAM_INFO,
     308,
     100,
     45,
     {kStream, W(1), W(2),  W(3), W(4),  kNil, W(5),  kNil, W(6),  kNil, W(8),  kNil,
      W(7),    kNil, W(9),  kNil, W(10), kNil, W(11), kNil, W(12), kNil, W(13), kNil,
      W(14),   kNil, W(15), kNil, W(16), kNil, W(17), kNil, W(18), kNil, W(19), kNil,
      W(20),   kNil, W(21), kNil, W(22), kNil, W(23), kNil, W(24)}},
    {BK_HIST_LATENCY_OVER_TIME_INFO, 152, 20, 6, {W(0), W(1), W(2), W(3), kNil, W(4)}},
    {BK_HIST_SEQUENCE_PER_STREAM_INFO, 160, 20, 7, {W(0), kNil, W(1), kNil, W(2), kNil, W(4)}},
    {BK_HIST_LATENCY_DIST_PER_STREAM_INFO, 260, 68, 33, {kStream, kNil, W(1),  kNil, W(2),  kNil,
                                                         W(3),    kNil, W(4),  kNil, W(5),  kNil,
                                                         W(6),    kNil, W(7),  kNil, W(8),  kNil,
                                                         W(9),    kNil, W(10), kNil, W(11), kNil,
                                                         W(12),   kNil, W(13), kNil, W(14), kNil,
                                                         W(15),   kNil, W(16)}},
};

int32_t DecodeHistogram(const DecodeCall& call, const HistogramRow& row) {
    if (call.size % row.record_size != 0) {
        return rc::kLengthMismatch;
    }
    const int32_t records = std::min(call.size / row.record_size, call.received / row.wire_size);
    for (int32_t r = 0; r < records; ++r) {
        const uint8_t* entry = call.body + row.wire_size * r;
        uint8_t* out = call.record + row.record_size * r;
        for (int32_t word = 0; word < row.words; ++word) {
            const WordSource& source = row.sources[word];
            const uint32_t value = source.source == Source::Zero ? 0
                                   : source.source == Source::Stream
                                       ? ReadU32BE(entry, 0) & 0x0FFFFFFF
                                       : ReadU32BE(entry, 4 * source.wire);
            WriteHostU32(out, 4 * word, value);
        }
    }
    return records;
}

// --- Capture statistics --------------------------------------------------------------------------

constexpr int32_t kCaptureStatsSize = static_cast<int32_t>(sizeof(CaptureStatsInfo));
constexpr int32_t kCaptureEntrySize = 20;

// Decodes the entries of one reply into the records from `record` on; the entries decoded.
int32_t DecodeCaptureEntries(const DecodeCall& call, int32_t asked) {
    if (!Holds(call, 8)) {
        return rc::kBadReply;
    }
    const int32_t carried = static_cast<int32_t>(std::min<uint32_t>(call.Wire(1), INT32_MAX));
    const int32_t count = std::min({carried, asked, (call.received - 8) / kCaptureEntrySize});
    const int32_t scale = call.codec.Host().TimestampScale();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = call.body + 8 + kCaptureEntrySize * i;
        CaptureStatsInfo info{};
        info.words[0] = ReadU32BE(entry, 0);
        info.words[1] = ReadU32BE(entry, 4);
        info.words[2] = ReadU32BE(entry, 16);
        const uint32_t split = ReadU32BE(entry, 8);
        info.high_half = static_cast<uint16_t>(split >> 16);
        info.low_half = static_cast<uint16_t>(split);
        U64FromProduct(&info.timestamp, ReadU32BE(entry, 12), static_cast<uint32_t>(scale));
        std::memcpy(call.record + kCaptureStatsSize * i, &info, sizeof info);
    }
    return count;
}

// The card sends at most what one reply holds; the rest is asked for again, from the last record
// decoded (which the next reply carries first), for as long as each reply brings a new record.
int32_t DecodeCaptureStats(const DecodeCall& call) {
    MessageCardCodec::Continuation& continuation = call.codec.CaptureContinuation();
    const int32_t asked = call.size / kCaptureStatsSize;
    const int32_t count = DecodeCaptureEntries(call, asked);
    if (count < 0 || continuation.active) {
        continuation.last_count = std::max(count, 0);
        return count < 0 ? count : kCaptureEntrySize * count;
    }
    int32_t result = kCaptureEntrySize * count;
    int32_t filled = count;
    int32_t got = count;
    while (filled < asked && got >= 2) {
        const int32_t again = asked - filled + 1;
        continuation = {true, 0};
        const int32_t read = call.codec.Host().ReadStructure(
            BK_CAPTURE_STATS_INFO, call.iType2 + filled - 1, again, 0,
            call.record + kCaptureStatsSize * (filled - 1), again * kCaptureStatsSize,
            call.codec.Host().CurrentPort());
        got = continuation.last_count;
        continuation = {};
        if (read < 0) {
            return read;
        }
        result += read;
        filled += got - 1;
    }
    return result;
}

// --- Real-time tracking counters -----------------------------------------------------------------

constexpr int32_t kTrackingWireEntry = 28;

int32_t DecodeTrackingCounters(const DecodeCall& call) {
    const int32_t header_bytes = 4 * kTrackingHeaderWords;
    if (call.size < header_bytes) {
        return 0;
    }
    if (!Holds(call, kTrackingWireEntry)) {
        return rc::kBadReply;
    }
    const int32_t room =
        std::min(TrackingTable::kEntries, (call.size - header_bytes) / (4 * kTrackingEntryWords));
    const int32_t carried = static_cast<int32_t>(std::min<uint32_t>(call.Wire(0), INT32_MAX));
    const int32_t count = std::min({carried, room, call.received / kTrackingWireEntry - 1});
    TrackingTable& table = call.codec.Tracking(call.iType == BK_REAL_TIME_TRACKING_TX_COUNTERS);
    const int32_t port = call.codec.Host().CurrentPort();

    const U64 now{call.Wire(1), call.Wire(2)};
    const U64 before = table.TimeBase(port);
    U64 elapsed{};
    U64Subtract(&elapsed, &now, &before);
    table.SetTimeBase(port, now);
    const uint32_t header[] = {static_cast<uint32_t>(count), now.high, now.low, elapsed.high,
                               elapsed.low};
    for (int32_t word = 0; word < kTrackingHeaderWords; ++word) {
        call.Put(word, header[word]);
    }
    const double seconds = U64ToDouble(&elapsed);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t wire = 7 * (i + 1);
        const int32_t first = kTrackingHeaderWords + kTrackingEntryWords * i;
        for (int32_t word = 0; word < 7; ++word) {
            call.Put(first + word, call.Wire(wire + word));
        }
        const uint32_t stream = call.Wire(wire);
        const U64 counted{call.Wire(wire + 1), call.Wire(wire + 2)};
        const U64 previous = table.Lookup(port, stream);
        U64 delta{};
        U64Subtract(&delta, &counted, &previous);
        // No time elapsed (two replies with one time stamp): no rate can be told.
        const double rate = seconds > 0.0 ? U64ToDouble(&delta) / seconds : 0.0;
        call.Put(first + 7, rate < 4294967296.0 ? static_cast<uint32_t>(rate) : 0xFFFFFFFFu);
        table.Store(port, stream, counted);
    }
    return kTrackingWireEntry * (count + 1);
}

struct DecoderRow {
    int32_t iType;
    int32_t (*decode)(const DecodeCall& call);
};

constexpr DecoderRow kDecoders[] = {
    {L3_MULTICAST_COUNTER_INFO, DecodeMulticastCounters},
    {BK_IGMP_COUNTER_INFO, DecodeMulticastCounters},
    {BK_STREAM_COUNT_INFO, DecodeStreamCount},
    {L3_CAPTURE_COUNT_INFO, DecodeCaptureCount},
    {BK_CAPTURE_COUNT_INFO, DecodeCaptureCount},
    {0x06B0, DecodeWord06B0},
    {L3_READ_DATA_CHECK, DecodeDataCheck},
    {L3_READ_STREAM_BG, DecodeStreamBackground},
    {BK_STREAM_EXTENSION_INFO, DecodeStreamExtension},
    {L3_TX_ADDRESS_INFO, DecodeLayer3Address},
    {L3_TX_IPV6_ADDRESS_INFO, DecodeIpv6Address},
    {L3_DHCP_CONFIG_INFO, DecodeDhcpConfig},
    {BK_ARP_CONFIG_INFO, DecodeArpConfig},
    {BK_ARP_STATUS_INFO, DecodeArpStatus},
    {BK_CAPTURE_DATA_INFO, DecodeCaptureData},
    {BK_IGMPV3_GROUP_INFO, DecodeGroupInfo},
    {BK_IGMPV3_ALL_GROUP_INFO, DecodeAllGroupInfo},
    {BK_IGMPV3_STATS_INFO, DecodeIgmpStats},
    {BK_CAPTURE_STATS_INFO, DecodeCaptureStats},
    {BK_REAL_TIME_TRACKING_TX_COUNTERS, DecodeTrackingCounters},
    {BK_REAL_TIME_TRACKING_RX_COUNTERS, DecodeTrackingCounters},
};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], int32_t iType) {
    for (const Row& row : rows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

int32_t DecodeListed(const DecodeCall& call) {
    if (const WordListRow* row = Find(kWordLists, call.iType)) {
        return DecodeWordList(call, *row);
    }
    if (const HistogramRow* row = Find(kHistograms, call.iType)) {
        return DecodeHistogram(call, *row);
    }
    if (const DecoderRow* row = Find(kDecoders, call.iType)) {
        return row->decode(call);
    }
    return kNotListed;
}

} // namespace

int32_t MessageCardCodec::Decode(int32_t reply_length, void* record, const uint8_t* body,
                                 int32_t requested_size, int32_t iType, int32_t iType2,
                                 int32_t iType3, int32_t iType4) {
    if (record == nullptr || body == nullptr) {
        return 0;
    }
    const DecodeCall call{*this,
                          std::max(reply_length, 0),
                          static_cast<uint8_t*>(record),
                          body,
                          std::max(requested_size, 0),
                          iType,
                          iType2,
                          iType3,
                          iType4};
    const int32_t result = DecodeListed(call);
    return result != kNotListed ? result
                                : host_.DecodeOther(reply_length, record, body, requested_size,
                                                    iType, iType2, iType3, iType4);
}

} // namespace qvtbx
