// The encoder of MessageCardCodec: message bodies by iType. Requests that carry only their
// arguments, fixed bodies, histogram commands and structures sent field by field are tables;
// the structures whose wire form differs have an encoder of their own.
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/message/message_codec.h"
#include "cards/message/structure_wire_form.h"
#include "cards/message/trigger_record.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kNotListed = 1;

// What one encoding call works on.
struct EncodeCall {
    MessageCardCodec& codec;
    uint8_t* body;
    int32_t capacity;
    const uint8_t* data;
    int32_t size;
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
    int32_t iType4;

    int32_t RecordSize() const { return codec.Host().RecordSize(iType, iType2, iType3, iType4); }
    bool SizeMatches() const { return size == RecordSize(); }
};

// The body length, or -14 when it would not fit the link's buffer.
int32_t Fits(const EncodeCall& call, int32_t length) {
    return length <= call.capacity ? length : rc::kNoMemory;
}

// A body of 32-bit words.
int32_t Words(const EncodeCall& call, std::initializer_list<uint32_t> words) {
    const int32_t length = Fits(call, static_cast<int32_t>(4 * words.size()));
    if (length > 0) {
        int32_t at = 0;
        for (uint32_t word : words) {
            WriteU32BE(call.body, at, word);
            at += 4;
        }
    }
    return length;
}

// --- Requests that carry only their arguments ------------------------------------------------

enum class ArgBody : uint8_t {
    Index,          // iType2
    Count,          // iType3
    IndexCount,     // iType2, iType3
    HistogramCount, // iType2, then iType3 or the count the requested reply size holds
    AtLeastOne,     // iType2, then iType3 but at least 1
    CaptureRecords, // iType2, then the caller's size in 44-byte records
};

struct ArgRow {
    int32_t iType;
    ArgBody body;
};

constexpr ArgRow kArgBodies[] = {
    {BK_STREAM_EXTENSION_INFO, ArgBody::Index},
    {L3_READ_STREAM_BG, ArgBody::Index},
    {L3_STREAM_128_INFO, ArgBody::Index},
    {L3_STREAM_INFO, ArgBody::Index},
    {L3_DELETE_STREAM, ArgBody::Index},
    {L3_SET_STREAM_STATE, ArgBody::Index},
    {L3_ARP_ONE_STREAM, ArgBody::Index},
    {L3_SET_START_STREAM, ArgBody::Index},
    {L3_CAPTURE_PACKET_DATA_INFO, ArgBody::Index},
    {TCP_CLOSE_ONE, ArgBody::Index},
    {TCP_RESET, ArgBody::Index},
    {TCP_GET_CONNECTION, ArgBody::Index},
    {TCP_START_TEST, ArgBody::Index},
    {L3_RTP_COUNTER_INFO, ArgBody::Count},
    {TCP_GET_CONNECTIONS, ArgBody::IndexCount},
    {TCP_GET_CONNECTIONS_INFO, ArgBody::IndexCount},
    {TCP_ARP_GET_ENTRIES, ArgBody::IndexCount},
    {TCP_GET_ALL_CONNECTIONS_STATUS, ArgBody::IndexCount},
    {BK_HIST_SEQUENCE_INFO, ArgBody::HistogramCount},
    {L3_HIST_LATENCY_INFO, ArgBody::HistogramCount},
    {L3_HIST_LATENCY_PER_STREAM_INFO, ArgBody::HistogramCount},
    {BK_HIST_LATENCY_DISTRIBUTION_INFO, ArgBody::HistogramCount},
    {BK_HIST_RAW_TAGS_INFO, ArgBody::HistogramCount},
    {BK_HIST_V2_LATENCY_INFO, ArgBody::HistogramCount},
    {BK_HIST_V2_LATENCY_PER_STREAM_INFO, ArgBody::HistogramCount},
    {L3_HIST_MC_LATENCY_PER_STREAM_INFO, ArgBody::HistogramCount},
    {BK_HIST_JITTER_COMBO_INFO, ArgBody::HistogramCount},
    {L3_HIST_LATENCY_PER_STREAM_INFO_32, ArgBody::HistogramCount},
    {BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO, ArgBody::HistogramCount},
    {BK_HIST_RAW_SIGNATURE_INFO, ArgBody::HistogramCount},
    {BK_HIST_COMBO_PER_STREAM_INFO, ArgBody::HistogramCount},
    {BK_HIST_LATENCY_OVER_TIME_INFO, ArgBody::HistogramCount},
    {BK_HIST_SEQUENCE_PER_STREAM_INFO, ArgBody::HistogramCount},
    {BK_HIST_LATENCY_DIST_PER_STREAM_INFO, ArgBody::HistogramCount},
    {L3_HIST_TCP_CONNECTION_INFO, ArgBody::HistogramCount},
    {TCP_HIST_TCP_CONNECTION_INFO, ArgBody::HistogramCount},
    {L3_DHCP_GET_ADDRESS, ArgBody::AtLeastOne},
    {L3_DHCP_RELEASE_ADDRESS, ArgBody::AtLeastOne},
    {L3_DHCP_STATS_INFO, ArgBody::AtLeastOne},
    {L3_DHCP_HOST_INFO, ArgBody::AtLeastOne},
    {L3_DHCP_EXTENDED_HOST_INFO, ArgBody::AtLeastOne},
    {BK_CAPTURE_STATS_INFO, ArgBody::CaptureRecords},
};

int32_t EncodeArguments(const EncodeCall& call, ArgBody kind) {
    const auto index = static_cast<uint32_t>(call.iType2);
    const auto count = static_cast<uint32_t>(call.iType3);
    switch (kind) {
    case ArgBody::Index:
        return Words(call, {index});
    case ArgBody::Count:
        return Words(call, {count});
    case ArgBody::IndexCount:
        return Words(call, {index, count});
    case ArgBody::HistogramCount: {
        const int32_t record = call.RecordSize();
        const int32_t derived = record > 0 ? call.codec.Host().RequestedReplySize() / record : 0;
        return Words(call, {index, call.iType3 != 0 ? count : static_cast<uint32_t>(derived)});
    }
    case ArgBody::AtLeastOne:
        return Words(call, {index, static_cast<uint32_t>(std::max(call.iType3, 1))});
    case ArgBody::CaptureRecords:
        return Words(call, {index, static_cast<uint32_t>(call.size / 44)});
    }
    return rc::kBadArgument;
}

// --- Fixed bodies ----------------------------------------------------------------------------

struct FixedWordRow {
    int32_t iType;
    uint32_t word;
};

constexpr FixedWordRow kFixedWords[] = {
    {L3_CAPTURE_OFF_TYPE, 0},           {L3_CAPTURE_ALL_TYPE, 1},
    {L3_CAPTURE_BAD_TYPE, 2},           {L3_CAPTURE_SPECIAL_TYPE, 3},
    {L3_CAPTURE_TRIGGERS_TYPE, 4},      {BK_REAL_TIME_TRACKING_TX_STOP, 0},
    {BK_REAL_TIME_TRACKING_RX_STOP, 0}, {TCP_SET_EXTENSION_MODE, 0},
};

constexpr int32_t kEmptyBodies[] = {
    TCP_CLOSE_ALL,
    TCP_RESET_ALL,
    TCP_INIT_STACK_MODE,
    TCP_END_STACK_MODE,
    TCP_SEND_DATA,
    TCP_ARP_ALL,
    TCP_REARP_ALL,
    TCP_HTTP_STOP_EXTENDED_TEST,
    TCP_HTTP_START_VERIFICATION,
    TCP_HTTP_STOP_VERIFICATION,
    TCP_PREPARE_TEST,
    TCP_CLEAR_STREAM,
    BK_IGMPV3_LEAVE_ALL,
};

// The word 1 and 40 zero bytes.
int32_t EncodeStopArps(const EncodeCall& call) {
    const int32_t length = Fits(call, 44);
    if (length > 0) {
        std::memset(call.body, 0, 44);
        WriteU32BE(call.body, 0, 1);
    }
    return length;
}

// --- Histogram commands ----------------------------------------------------------------------

enum class HistParams : uint8_t {
    None,
    Interval,       // ulInterval
    ShortIntervals, // 16 16-bit uiInterval values, each widened
    LongIntervals,  // 16 32-bit ulInterval values
};

struct HistRow {
    int32_t iType;
    uint32_t kind;
    HistParams params;
};

constexpr HistRow kHistograms[] = {
    {BK_HIST_SEQUENCE, 1, HistParams::None},
    {BK_HIST_SEQUENCE_PER_STREAM, 1, HistParams::None},
    {L3_HIST_LATENCY, 2, HistParams::Interval},
    {L3_HIST_LATENCY_PER_STREAM, 3, HistParams::None},
    {BK_HIST_LATENCY_DISTRIBUTION, 4, HistParams::ShortIntervals},
    {BK_HIST_LATENCY_DIST_PER_STREAM, 4, HistParams::LongIntervals},
    {BK_HIST_V2_LATENCY_DISTRIBUTION, 4, HistParams::LongIntervals},
    {BK_HIST_RAW_SIGNATURE, 5, HistParams::None},
    {BK_HIST_RAW_TAGS, 5, HistParams::None},
    {BK_HIST_V2_LATENCY, 6, HistParams::Interval},
    {BK_HIST_LATENCY_OVER_TIME, 6, HistParams::Interval},
    {BK_HIST_V2_LATENCY_PER_STREAM, 7, HistParams::LongIntervals},
    {BK_HIST_COMBO_PER_STREAM, 7, HistParams::LongIntervals},
    {L3_HIST_LATENCY_PER_STREAM_32, 10, HistParams::None},
    {L3_HIST_MULTICAST_LATENCY, 11, HistParams::LongIntervals},
    {BK_HIST_MULTICAST_LATENCY_PER_STREAM, 11, HistParams::LongIntervals},
    {BK_HIST_TCP_CONNECTION, 12, HistParams::None},
    {BK_HIST_JITTER_COMBO, 14, HistParams::LongIntervals},
};

int32_t EncodeHistogram(const EncodeCall& call, const HistRow& row) {
    const int32_t values = row.params == HistParams::None       ? 0
                           : row.params == HistParams::Interval ? 1
                                                                : 16;
    if (values > 0 && call.data == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t length = Fits(call, 4 + 4 * values);
    if (length < 0) {
        return length;
    }
    WriteU32BE(call.body, 0, row.kind);
    for (int32_t i = 0; i < values; ++i) {
        uint32_t value = 0;
        if (row.params == HistParams::ShortIntervals) {
            uint16_t narrow;
            std::memcpy(&narrow, call.data + 2 * i, sizeof narrow);
            value = narrow;
        } else {
            std::memcpy(&value, call.data + 4 * i, sizeof value);
        }
        WriteU32BE(call.body, 4 + 4 * i, value);
    }
    return length;
}

// --- Structures sent field by field ----------------------------------------------------------

// What happens to a caller's record whose size is not the structure's.
enum class Mismatch : uint8_t {
    Refuse,    // -5
    EmptyBody, // the message goes without a body
    Unchecked, // the record is taken as it is
};

struct FieldRuleRow {
    int32_t iType;
    const char* structure; // its field layout; null: one 32-bit word
    int32_t size;
    Mismatch mismatch;
};

constexpr FieldRuleRow kFieldRuleStructures[] = {
    {L3_CAPTURE_SETUP, "Layer3CaptureSetup", 24, Mismatch::Refuse},
    {L3_TX_IPV6_PROTOCOL, "Layer3IPv6Protocol", 28, Mismatch::EmptyBody},
    {L3_SET_ARP_GAP, nullptr, 4, Mismatch::EmptyBody},
    {L3_WRITE_DATA_CHECK, "L3DataCheck", 12, Mismatch::EmptyBody},
    {TCP_ARP_PARAMS, "TCPArpParams", 16, Mismatch::Unchecked},
    {TCP_CONN_GAP_CFG, "TCPGaps", 16, Mismatch::Unchecked},
    {TCP_SET_CONFIG_EXT, "TCPConfigExt", 16, Mismatch::Unchecked},
    {L3_DHCP_CONFIG, "Layer3DHCPConfig", 28, Mismatch::Unchecked},
    {L3_DHCP_RENEW, "Layer3DHCPRenew", 16, Mismatch::Unchecked},
    {L3_IGMP_JOIN, nullptr, 4, Mismatch::Unchecked},
    {L3_IGMP_LEAVE, nullptr, 4, Mismatch::Unchecked},
};

// A record taken without a size check must still hold what is read of it: a caller's size of
// 0 is a command's record of the structure's own size, any other size must cover the bytes.
int32_t CheckUnsized(const EncodeCall& call, int32_t bytes) {
    if (call.data == nullptr || (call.size != 0 && call.size < bytes)) {
        return rc::kBadArgument;
    }
    return 0;
}

int32_t EncodeFieldRule(const EncodeCall& call, const FieldRuleRow& row) {
    if (row.mismatch != Mismatch::Unchecked && call.size != row.size) {
        return row.mismatch == Mismatch::Refuse ? rc::kBadArgument : 0;
    }
    const int32_t checked = CheckUnsized(call, row.size);
    const int32_t length = checked < 0 ? checked : Fits(call, row.size);
    if (length < 0) {
        return length;
    }
    if (row.structure == nullptr) {
        // L3_SET_ARP_GAP sends a 32-bit value; the IGMP joins their 4 address bytes.
        if (row.iType == L3_SET_ARP_GAP) {
            uint32_t value;
            std::memcpy(&value, call.data, sizeof value);
            WriteU32BE(call.body, 0, value);
        } else {
            std::memcpy(call.body, call.data, 4);
        }
        return length;
    }
    return WriteWireForm(row.structure, call.data, call.body);
}

// --- Structures whose wire form differs --------------------------------------------------------

template <typename Record> const Record& As(const EncodeCall& call) {
    return *reinterpret_cast<const Record*>(call.data);
}

// Runs the encoder when the caller's size is the structure's: else -38 (or, with `empty`, a
// message without a body).
template <typename Encode>
int32_t WhenSized(const EncodeCall& call, int32_t mismatch, int32_t length, Encode encode) {
    if (!call.SizeMatches() || call.data == nullptr) {
        return mismatch;
    }
    const int32_t fits = Fits(call, length);
    if (fits < 0) {
        return fits;
    }
    std::memset(call.body, 0, static_cast<size_t>(length));
    return encode();
}

int32_t EncodeIspConnection(const EncodeCall& call) {
    const int32_t checked = CheckUnsized(call, static_cast<int32_t>(sizeof(TCPISPConnectionData)));
    const int32_t length = checked < 0 ? checked : Fits(call, 284);
    if (length < 0) {
        return length;
    }
    std::memset(call.body, 0, 284);
    for (int32_t i = 0; i < 34; ++i) {
        uint32_t value;
        std::memcpy(&value, call.data + 4 * i, sizeof value);
        WriteU32BE(call.body, 4 * i, value);
    }
    std::memcpy(call.body + 136, As<TCPISPConnectionData>(call).ucURL, 20);
    return length;
}

int32_t EncodeWord06B0(const EncodeCall& call) {
    if (call.size != 8 || call.data == nullptr) {
        return 0;
    }
    uint32_t value;
    std::memcpy(&value, call.data, sizeof value);
    return Words(call, {value});
}

int32_t EncodeStreamBackground(const EncodeCall& call) {
    if (call.size != 64 || call.data == nullptr) {
        return 0;
    }
    const int32_t length = Fits(call, 68);
    if (length > 0) {
        WriteU32BE(call.body, 0, static_cast<uint32_t>(call.iType2));
        std::memcpy(call.body + 4, call.data, 64);
    }
    return length;
}

int32_t EncodeModifyStreamArray(const EncodeCall& call) {
    if (!call.SizeMatches() || call.data == nullptr) {
        return rc::kBadArgument;
    }
    const auto& array = As<Layer3ModifyStreamArray>(call);
    const bool wide = array.ulField == L3MS_FIELD_DIPV6 || array.ulField == L3MS_FIELD_SIPV6 ||
                      array.ulField == L3MS_FIELD_ROUTER_ADDR;
    const uint32_t words_each = wide ? 8 : 1;
    // The entries must come from ulData: 8192 words hold 1024 entries of the wide fields.
    if (array.ulCount > 8192 || array.ulCount * words_each > 8192) {
        return rc::kBadArgument;
    }
    const auto words = static_cast<int32_t>(array.ulCount * words_each);
    const int32_t length = Fits(call, 20 + 4 * words);
    if (length < 0) {
        return length;
    }
    const uint32_t head[] = {array.ulIndex, array.ulCount, array.ulField, array.ulFieldCount,
                             array.ulFieldRepeat};
    for (int32_t i = 0; i < 5; ++i) {
        WriteU32BE(call.body, 4 * i, head[i]);
    }
    for (int32_t i = 0; i < words; ++i) {
        WriteU32BE(call.body, 20 + 4 * i, array.ulData[i]);
    }
    return length;
}

int32_t EncodeLayer3Address(const EncodeCall& call) {
    return WhenSized(call, 0, 36, [&] {
        const auto& address = As<Layer3Address>(call);
        std::memcpy(call.body, address.szMACAddress, 6);
        std::memcpy(call.body + 8, address.IP, 4);
        std::memcpy(call.body + 12, address.Netmask, 4);
        std::memcpy(call.body + 16, address.Gateway, 4);
        std::memcpy(call.body + 20, address.PingTargetAddress, 4);
        const int32_t values[] = {address.iControl, address.iPingTime, address.iSNMPTime,
                                  address.iRIPTime};
        for (int32_t i = 0; i < 4; ++i) {
            WriteU16BE(call.body, 24 + 2 * i, static_cast<uint16_t>(values[i]));
        }
        return 36;
    });
}

int32_t EncodeIpv6Address(const EncodeCall& call) {
    return WhenSized(call, 0, 68, [&] {
        const auto& address = As<Layer3IPv6Address>(call);
        std::memcpy(call.body, address.ucMACAddress, 6);
        call.body[6] = address.ucReserved[0];
        call.body[7] = address.ucPrefixLength;
        std::memcpy(call.body + 8, address.IP, 16);
        std::memcpy(call.body + 24, address.Gateway, 16);
        std::memcpy(call.body + 40, address.ucReserved + 1, 28);
        return 68;
    });
}

int32_t EncodeCaptureData(const EncodeCall& call) {
    return WhenSized(call, rc::kBadArgument, 12, [&] {
        uint32_t words[3];
        std::memcpy(words, call.data, sizeof words);
        const uint32_t length = words[2] >= 1 && words[2] <= 2048 ? words[2] : 2048;
        WriteU32BE(call.body, 0, words[0]);
        WriteU32BE(call.body, 4, words[1]);
        WriteU32BE(call.body, 8, length);
        return 12;
    });
}

int32_t EncodeEthTrigger(const EncodeCall& call) {
    return WhenSized(call, 0, kTriggerWireSize, [&] {
        TriggerRecord record{};
        const int32_t built = BuildTriggerRecord(&As<ETHTrigger>(call), &record);
        if (built < 0) {
            return built;
        }
        EncodeTriggerRecord(call.body, record);
        return kTriggerWireSize;
    });
}

int32_t EncodeTriggerRecordBody(const EncodeCall& call) {
    return WhenSized(call, 0, kTriggerWireSize, [&] {
        EncodeTriggerRecord(call.body, As<TriggerRecord>(call));
        return kTriggerWireSize;
    });
}

int32_t EncodeTriggerConfigBody(const EncodeCall& call) {
    return WhenSized(call, 0, kTriggerWireSize, [&] {
        TriggerRecord record{};
        const int32_t built = BuildTriggerConfigRecord(As<BKTrigger>(call), &record);
        if (built < 0) {
            return built;
        }
        EncodeTriggerConfig(call.body, record, As<BKTrigger>(call));
        return kTriggerWireSize;
    });
}

int32_t EncodeTcpSetup(const EncodeCall& call) {
    const int32_t checked = CheckUnsized(call, static_cast<int32_t>(sizeof(TCPSetup)));
    if (checked < 0) {
        return checked;
    }
    const auto& setup = As<TCPSetup>(call);
    return Words(call,
                 {setup.ulMeAddress, setup.uiMePort, setup.ulHisAddress, setup.uiHisPort,
                  setup.ulRouterAddress, setup.uiRetransmitTimeout, setup.uiSendTimeout,
                  setup.uiMss, setup.ucTtl, setup.ucTos, setup.uiWindowSize, setup.ulDataToSend,
                  setup.ucRetry, setup.ulFrameGap, setup.ulOption1, setup.ulOption2});
}

// The IGMP group-table size the card is told: 300 for jumbo frames, else the card's own.
uint16_t IgmpTableSize(const EncodeCall& call, bool jumbo_applies) {
    MessageCodecHost& host = call.codec.Host();
    return jumbo_applies && host.JumboFrames() != 0 ? 300 : host.IgmpTableSize();
}

int32_t EncodeIgmpVersion(const EncodeCall& call, bool jumbo_applies) {
    const int32_t checked = CheckUnsized(call, 4);
    const int32_t length = checked < 0 ? checked : Fits(call, 4);
    if (length > 0) {
        call.body[0] = call.data[0];
        call.body[1] = call.data[1];
        WriteU16BE(call.body, 2, IgmpTableSize(call, jumbo_applies));
    }
    return length;
}

int32_t EncodeIgmpConfig(const EncodeCall& call) {
    const int32_t model = call.codec.Host().ModelCode();
    return EncodeIgmpVersion(call, model == 40 || model == 68);
}

int32_t EncodeIgmpInit(const EncodeCall& call) { return EncodeIgmpVersion(call, true); }

int32_t EncodeIgmpAddress(const EncodeCall& call) {
    const int32_t checked = CheckUnsized(call, 4);
    const int32_t length = checked < 0 ? checked : Fits(call, 4);
    if (length > 0) {
        std::memcpy(call.body, call.data, 4);
    }
    return length;
}

int32_t EncodeIgmpVlanAddress(const EncodeCall& call) {
    const int32_t checked = CheckUnsized(call, static_cast<int32_t>(sizeof(BKIGMPAddressVLAN)));
    const int32_t length = checked < 0 ? checked : Fits(call, 12);
    if (length > 0) {
        const auto& address = As<BKIGMPAddressVLAN>(call);
        std::memcpy(call.body, address.ucIPAddress, 4);
        WriteU16BE(call.body, 4, 0x8100);
        WriteU16BE(call.body, 6, PackVlanTag(address.ucPRI, address.ucCFI, address.uiVID));
        std::memcpy(call.body + 8, address.ucReserved, 4);
    }
    return length;
}

int32_t EncodeTcpSetupStream(const EncodeCall& call) {
    const int32_t checked = CheckUnsized(call, static_cast<int32_t>(sizeof(TCPSetupStream)));
    const int32_t length = checked < 0 ? checked : Fits(call, 36);
    if (length > 0) {
        const auto& setup = As<TCPSetupStream>(call);
        std::memset(call.body, 0, 36);
        WriteU32BE(call.body, 0, setup.ulCount);
        for (int32_t i = 0; i < 4; ++i) {
            WriteU32BE(call.body, 4 + 4 * i, setup.ulReserved[i]);
        }
    }
    return length;
}

int32_t EncodeCaptureSetup(const EncodeCall& call) {
    return WhenSized(call, rc::kBadArgument, 24, [&] {
        const auto& setup = As<BKCaptureSetup>(call);
        WriteU32BE(call.body, 0, setup.ulCaptureMode);
        WriteU32BE(call.body, 4, setup.ulCaptureLength);
        WriteU32BE(call.body, 8, setup.ulCaptureEvents);
        WriteU16BE(call.body, 12, setup.uiFilterFrameLength);
        std::memcpy(call.body + 14, setup.ucReserved, 10);
        return 24;
    });
}

int32_t EncodeTrackingConfig(const EncodeCall& call) {
    if (!call.SizeMatches() || call.data == nullptr) {
        return rc::kLengthMismatch;
    }
    const auto& config = As<BKRealTimeTrackingConfig>(call);
    const uint32_t count = config.ulNumStreams;
    if (count < 1 || count > 64) {
        return rc::kBadArgument;
    }
    const uint32_t* first = config.ulStreamIndex;
    for (uint32_t i = 1; i < count; ++i) {
        if (std::find(first, first + i, first[i]) != first + i) {
            return rc::kBadArgument;
        }
    }
    const int32_t length = Fits(call, static_cast<int32_t>(4 + 4 * count));
    if (length < 0) {
        return length;
    }
    const bool transmit = call.iType == BK_REAL_TIME_TRACKING_TX_CONFIG;
    call.codec.Tracking(transmit).ResetRow(call.codec.Host().CurrentPort());
    WriteU32BE(call.body, 0, count);
    for (uint32_t i = 0; i < count; ++i) {
        WriteU32BE(call.body, static_cast<int32_t>(4 + 4 * i), first[i]);
    }
    return length;
}

void WriteAddressBlock(uint8_t* out, const BKIGMPv3AddressBlock& block) {
    std::memcpy(out, block.ucAddress1, 4);
    std::memcpy(out + 4, block.ucAddress2, 4);
    WriteU16BE(out, 8, block.uiValue1);
    WriteU16BE(out, 10, block.uiValue2);
}

int32_t EncodeIgmpV3GroupConfig(const EncodeCall& call) {
    if (!call.SizeMatches() || call.data == nullptr) {
        return rc::kLengthMismatch;
    }
    const auto& group = As<BKIGMPv3GroupConfig>(call);
    if (group.ucNumAddressBlock > 100) {
        return rc::kBadArgument;
    }
    const int32_t length = Fits(call, 56 + 12 * group.ucNumAddressBlock);
    if (length < 0) {
        return length;
    }
    uint8_t* body = call.body;
    std::memset(body, 0, 56);
    std::memcpy(body, group.ucGroupIPAddress, 4);
    body[5] = group.ucVLANEnable;
    WriteU16BE(body, 6, PackVlanTag(group.ucPRI, group.ucCFI, group.uiVID));
    std::memcpy(body + 8, group.ucIPAddress, 4);
    std::memcpy(body + 12, group.ucMACAddress, 6);
    WriteU16BE(body, 18, group.uiFilterMode);
    WriteU16BE(body, 20, group.uiNumInterface);
    WriteU16BE(body, 22, group.uiIPAddressStepCount);
    body[25] = group.ucPPPMode;
    WriteU16BE(body, 26, group.uiPPPInstance);
    WriteU16BE(body, 28, group.uiPPPInstanceStepCount);
    WriteU16BE(body, 30, group.uiVCIndex);
    WriteU32BE(body, 40, group.ulInitialReportGap);
    WriteU16BE(body, 44, group.uiMACStepCount);
    WriteU16BE(body, 46, group.uiVIDStepCount);
    WriteU16BE(body, 48, group.uiNumGroup);
    WriteU16BE(body, 50, group.uiGroupIPStepCount);
    body[55] = group.ucNumAddressBlock;
    for (int32_t i = 0; i < group.ucNumAddressBlock; ++i) {
        WriteAddressBlock(body + 56 + 12 * i, group.IPAddressBlock[i]);
    }
    return length;
}

int32_t EncodeIgmpV3GroupMod(const EncodeCall& call) {
    return WhenSized(call, rc::kLengthMismatch, 40, [&] {
        const auto& group = As<BKIGMPv3GroupMod>(call);
        uint8_t* body = call.body;
        std::memcpy(body, group.ucGroupIPAddress, 4);
        body[5] = group.ucVLANEnable;
        WriteU16BE(body, 6, PackVlanTag(group.ucPRI, group.ucCFI, group.uiVID));
        std::memcpy(body + 8, group.ucIPAddress, 4);
        std::memcpy(body + 12, group.ucMACAddress, 6);
        WriteU16BE(body, 18, group.uiFilterMode);
        body[21] = group.ucPPPMode;
        WriteU16BE(body, 22, group.uiPPPInstance);
        WriteU16BE(body, 24, group.uiVCIndex);
        WriteAddressBlock(body + 28, group.IPAddressBlockChange);
        return 40;
    });
}

int32_t EncodeIgmpV3GroupRequest(const EncodeCall& call) {
    return WhenSized(call, rc::kLengthMismatch, 20, [&] {
        const auto& head = As<IgmpV3GroupHead>(call);
        uint8_t* body = call.body;
        std::memcpy(body, head.group_address, 4);
        body[4] = head.group_byte;
        body[5] = head.vlan_enable;
        WriteU16BE(body, 6, PackVlanTag(head.priority, head.cfi, head.vlan_id));
        std::memcpy(body + 8, head.source_address, 4);
        std::memcpy(body + 12, head.mac_address, 6);
        WriteU16BE(body, 18, head.group_word);
        return 20;
    });
}

int32_t EncodeIgmpV3Config(const EncodeCall& call) {
    return WhenSized(call, rc::kLengthMismatch, 20, [&] {
        const auto& config = As<BKIGMPv3Config>(call);
        uint8_t* body = call.body;
        body[0] = config.ucVersion;
        body[1] = config.ucOptions;
        WriteU16BE(body, 2, config.uiMaxNumGroups);
        body[4] = config.ucMaxAddressBlock;
        WriteU16BE(body, 6, config.uiMaxIPPerBlock);
        body[8] = config.ucRobustnessVariable;
        body[9] = config.ucUnsolicitedReportInterval;
        std::memcpy(body + 12, config.ucReserved, 8);
        return 20;
    });
}

int32_t EncodeArpConfig(const EncodeCall& call) {
    return WhenSized(call, rc::kLengthMismatch, 20, [&] {
        const auto& config = As<BKARPConfig>(call);
        call.body[0] = config.ucARPMode;
        call.body[1] = config.ucGratuitousARPEnable;
        std::memcpy(call.body + 2, config.ucReserved, 18);
        return 20;
    });
}

int32_t EncodeAllGroupInfo(const EncodeCall& call) {
    return call.size % kIgmpV3GroupInfoSize == 0 ? 0 : rc::kLengthMismatch;
}

struct SpecialRow {
    int32_t iType;
    int32_t (*encode)(const EncodeCall& call);
};

constexpr SpecialRow kSpecialEncoders[] = {
    {TCP_SET_ISP_CONNECTIONDATA, EncodeIspConnection},
    {0x06B0, EncodeWord06B0},
    {L3_WRITE_STREAM_BG, EncodeStreamBackground},
    {L3_MOD_STREAMS_ARRAY, EncodeModifyStreamArray},
    {L3_TX_ADDRESS, EncodeLayer3Address},
    {L3_TX_IPV6_ADDRESS, EncodeIpv6Address},
    {BK_CAPTURE_DATA_INFO, EncodeCaptureData},
    {ETH_TRIGGER, EncodeEthTrigger},
    {POS_STRUC_TRIGGER, EncodeTriggerRecordBody},
    {BK_TRIGGER_CONFIG, EncodeTriggerConfigBody},
    {TCP_CONNECT, EncodeTcpSetup},
    {TCP_LISTEN_ONE, EncodeTcpSetup},
    {BK_IGMP_CONFIG, EncodeIgmpConfig},
    {L3_IGMP_INIT, EncodeIgmpInit},
    {BK_IGMP_JOIN, EncodeIgmpAddress},
    {BK_IGMP_LEAVE, EncodeIgmpAddress},
    {BK_IGMP_JOIN_VLAN, EncodeIgmpVlanAddress},
    {BK_IGMP_LEAVE_VLAN, EncodeIgmpVlanAddress},
    {TCP_SETUP_STREAM, EncodeTcpSetupStream},
    {BK_CAPTURE_SETUP, EncodeCaptureSetup},
    {BK_REAL_TIME_TRACKING_TX_CONFIG, EncodeTrackingConfig},
    {BK_REAL_TIME_TRACKING_RX_CONFIG, EncodeTrackingConfig},
    {BK_IGMPV3_GROUP_CONFIG, EncodeIgmpV3GroupConfig},
    {BK_IGMPV3_GROUP_MOD, EncodeIgmpV3GroupMod},
    {BK_IGMPV3_GROUP_INFO, EncodeIgmpV3GroupRequest},
    {BK_IGMPV3_STATS_INFO, EncodeIgmpV3GroupRequest},
    {BK_IGMPV3_CONFIG, EncodeIgmpV3Config},
    {BK_ARP_CONFIG, EncodeArpConfig},
    {BK_IGMPV3_ALL_GROUP_INFO, EncodeAllGroupInfo},
};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], int32_t iType) {
    for (const Row& row : rows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

// The body length, or kNotListed for an iType this family leaves to the multi-layer one.
int32_t EncodeListed(const EncodeCall& call) {
    if (const ArgRow* row = Find(kArgBodies, call.iType)) {
        return EncodeArguments(call, row->body);
    }
    if (const FixedWordRow* row = Find(kFixedWords, call.iType)) {
        return Words(call, {row->word});
    }
    if (call.iType == L3_STOP_ARPS || call.iType == BK_STOP_NEIGHBOR_DISCOVERY) {
        return EncodeStopArps(call);
    }
    if (std::find(std::begin(kEmptyBodies), std::end(kEmptyBodies), call.iType) !=
        std::end(kEmptyBodies)) {
        return 0;
    }
    if (const HistRow* row = Find(kHistograms, call.iType)) {
        return EncodeHistogram(call, *row);
    }
    if (const FieldRuleRow* row = Find(kFieldRuleStructures, call.iType)) {
        return EncodeFieldRule(call, *row);
    }
    if (const SpecialRow* row = Find(kSpecialEncoders, call.iType)) {
        return row->encode(call);
    }
    return kNotListed;
}

} // namespace

int32_t MessageCardCodec::Encode(int32_t* body_length, uint8_t* body, int32_t capacity,
                                 const void* data, int32_t data_size, int32_t iType, int32_t iType2,
                                 int32_t iType3, int32_t iType4) {
    if (body_length == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    const EncodeCall call{*this,     body,  capacity, static_cast<const uint8_t*>(data),
                          data_size, iType, iType2,   iType3,
                          iType4};
    // kNotListed is 1, a length no listed body has.
    const int32_t result = EncodeListed(call);
    if (result == kNotListed) {
        return host_.EncodeOther(body_length, body, data, data_size, iType, iType2, iType3, iType4);
    }
    *body_length = result < 0 ? 0 : result;
    return result;
}

} // namespace qvtbx
