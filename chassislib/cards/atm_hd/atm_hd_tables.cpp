#include "cards/atm_hd/atm_hd_tables.h"

#include "cards/card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kOwnITypes[] = {
    AT_PORT_CONFIG,
    AT_PORT_CONFIG_INFO,
    AT_VC_CREATE,
    AT_VC_DELETE,
    AT_VC_MODIFY,
    AT_VC_COPY,
    AT_VC_INFO,
    AT_VC_COUNTER_INFO,
    AT_STREAM_TX_COUNTER_INFO,
    AT_PORT_COUNTER_INFO,
    AT_SET_SPEED,
    AT_VC_CLIP_COUNTER_INFO,
    AT_PORT_CLIP_COUNTER_INFO,
    AT_VC_DELETE_ALL,
    AT_MOD_VC_ARRAY,
    BK_CAPTURE_SETUP,
};

// Streams, stream extensions and bindings, VFDs, captures, histograms, on-card processes, file
// transfer, triggers, alternate keys and counters: the card's processor takes them.
constexpr int32_t kProcessorITypes[] = {
    BK_STREAM_EXTENSION_INFO,
    L3_WRITE_STREAM_BG,
    L3_READ_STREAM_BG,
    BK_DEFINE_TARNBOX_STREAM,
    BK_DEFINE_IP_STREAM,
    BK_DEFINE_UDP_STREAM,
    BK_DEFINE_TCP_STREAM,
    BK_DEFINE_MULTI_TARNBOX_STREAM,
    BK_DEFINE_MULTI_IP_STREAM,
    BK_DEFINE_MULTI_UDP_STREAM,
    BK_DEFINE_MULTI_TCP_STREAM,
    BK_MOD_TARNBOX_STREAM,
    BK_MOD_IP_STREAM,
    BK_MOD_UDP_STREAM,
    BK_MOD_TCP_STREAM,
    BK_MOD_TARNBOX_128_STREAM,
    L3_MOD_STREAMS_ARRAY,
    L3_CAPTURE_SETUP,
    BK_DEFINE_STREAM_EXTENSION,
    BK_DEFINE_MULTI_STREAM_EXTENSION,
    BK_MOD_STREAM_EXTENSION,
    L3_DEFINE_VFD,
    L3_DEFINE_MULTI_VFD,
    L3_MOD_VFD,
    BK_DEFINE_TARNBOX_128_STREAM,
    BK_DEFINE_MULTI_TARNBOX_128_STREAM,
    L3_STREAM_128_INFO,
    BK_DEFINE_IPV6_STREAM,
    BK_DEFINE_TCP_IPV6_STREAM,
    BK_DEFINE_UDP_IPV6_STREAM,
    BK_DEFINE_MULTI_IPV6_STREAM,
    BK_DEFINE_MULTI_TCP_IPV6_STREAM,
    BK_DEFINE_MULTI_UDP_IPV6_STREAM,
    BK_MOD_IPV6_STREAM,
    BK_MOD_TCP_IPV6_STREAM,
    BK_MOD_UDP_IPV6_STREAM,
    BK_STREAM_COUNT_INFO,
    L3_STREAM_INFO,
    L3_VFD_INFO,
    L3_DEFINE_STREAM_BINDING,
    L3_MOD_STREAM_BINDING,
    L3_STREAM_BINDING_INFO,
    L3_DEFINE_MULTI_STREAM_BINDING,
    L3_CAPTURE_PACKET_DATA_INFO,
    BK_CAPTURE_STATS_INFO,
    BK_CAPTURE_DATA_INFO,
    L3_CAPTURE_STOP,
    L3_CAPTURE_START,
    BK_HIST_ACTIVE_TEST_INFO,
    BK_HIST_SEQUENCE_INFO,
    BK_HIST_LATENCY_DISTRIBUTION_INFO,
    BK_HIST_RAW_TAGS_INFO,
    BK_HIST_V2_LATENCY_INFO,
    BK_HIST_V2_LATENCY_PER_STREAM_INFO,
    BK_HIST_RAW_SIGNATURE,
    BK_HIST_COMBO_PER_STREAM,
    BK_HIST_LATENCY_OVER_TIME,
    BK_HIST_SEQUENCE_PER_STREAM,
    BK_HIST_LATENCY_DIST_PER_STREAM,
    BK_HIST_RAW_SIGNATURE_INFO,
    BK_HIST_COMBO_PER_STREAM_INFO,
    BK_HIST_LATENCY_OVER_TIME_INFO,
    BK_HIST_SEQUENCE_PER_STREAM_INFO,
    BK_HIST_LATENCY_DIST_PER_STREAM_INFO,
    BK_HIST_START,
    BK_HIST_SEQUENCE,
    BK_HIST_LATENCY_DISTRIBUTION,
    BK_HIST_RAW_TAGS,
    BK_HIST_V2_LATENCY,
    BK_HIST_V2_LATENCY_PER_STREAM,
    BK_CREATE_SUBPROCESS,
    BK_DESTROY_SUBPROCESS,
    ETH_EXTENDED_COUNTER_INFO,
    BK_QUERY_SUBPROCESS,
    BK_READ_SUBPROCESS,
    BK_WRITE_SUBPROCESS,
    BK_SIGNAL_SUBPROCESS,
    BK_FFS_INFO,
    BK_RPM_LIST_INFO,
    L2_READ_COUNTERS,
    L2_READ_RATES,
    BK_SONET_COUNTER_INFO,
    L3_CAPTURE_COUNT_INFO,
    BK_CAPTURE_COUNT_INFO,
    BK_CAPTURE_STOP,
    BK_CAPTURE_START,
    BK_CT_ENABLE_PROCESS,
    BK_CT_DISABLE_PROCESS,
    BK_CT_CONFIG_STORAGE_FILE,
    BK_CT_CLEAR_BUFFER,
    BK_CT_CONFIG_CAPTURE_PARAMS,
    BK_CT_CONFIG_CAPTURE_FILTER_PARAMS,
    BK_CT_START_CAPTURE,
    BK_CT_STOP_CAPTURE,
    BK_CT_CAPTURE_FRAME_COUNT_INFO,
    BK_CT_CAPTURE_FRAME_INFO,
    BK_PER_STREAM_COUNTER_INFO,
    BK_HIST_LATENCY_OPTION,
    BK_CT_CAPTURE_FRAME_V2_INFO,
    BK_STREAM_TYPE_INFO,
    BK_UDP_IPV6_STREAM_INFO,
    BK_TCP_IPV6_STREAM_INFO,
    BK_DOWNLOAD_FILE,
    BK_UPLOAD_FILE,
    BK_COUNTER_INFO,
    BK_COMMIT_CONFIG,
    BK_TRIGGER_CONFIG,
    BK_ALTERNATE_KEY_CONFIG,
    BK_ALTERNATE_KEY_HASH_CONFIG,
    BK_ALTERNATE_KEY_CONFIG_INFO,
    BK_ALTERNATE_KEY_HASH_CONFIG_INFO,
    BK_PROTOCOL_COUNTER_INFO,
    BK_PROTOCOL_RATE_INFO,
    BK_GET_SUBSCRIPTION,
};
static_assert(std::size(kProcessorITypes) == 114);

constexpr int32_t kOwnHTCommands[] = {kHtClearPort, kHtSetSpeed, kHtResetPort};
constexpr int32_t kProcessorHTCommands[] = {
    kHtFillPattern, kHtGetCounters, kHtGetEnhancedCounters, 103, 104, 106, 114, 115, 126};

struct ITypeValue {
    int32_t iType;
    int32_t value;
};

constexpr ITypeValue kMessageCodes[] = {
    {AT_PORT_CONFIG, 0x4000},
    {AT_PORT_CONFIG_INFO, 0x4001},
    {AT_PORT_COUNTER_INFO, 0x4003},
    {AT_VC_CREATE, 0x4004},
    {AT_VC_DELETE, 0x4004},
    {AT_VC_MODIFY, 0x4004},
    {AT_VC_DELETE_ALL, 0x4004},
    {AT_VC_INFO, 0x4005},
    {AT_VC_COPY, 0x4006},
    {AT_VC_COUNTER_INFO, 0x4007},
    {AT_STREAM_TX_COUNTER_INFO, 0x4008},
    {AT_MOD_VC_ARRAY, 0x400E},
    {AT_VC_CLIP_COUNTER_INFO, 0x4155},
    {AT_PORT_CLIP_COUNTER_INFO, 0x4156},
    {AT_SET_SPEED, 0x0726},
    {BK_CAPTURE_SETUP, 0x1058},
};

constexpr ITypeValue kRecordSizes[] = {
    {AT_PORT_CONFIG, 104},
    {AT_PORT_CONFIG_INFO, 104},
    {AT_VC_CREATE, 124},
    {AT_VC_MODIFY, 124},
    {AT_VC_COPY, 124},
    {AT_VC_INFO, 124},
    {AT_VC_COUNTER_INFO, 104},
    {AT_STREAM_TX_COUNTER_INFO, 72},
    {AT_PORT_COUNTER_INFO, 192},
    {AT_SET_SPEED, 2},
    {AT_VC_CLIP_COUNTER_INFO, 96},
    {AT_PORT_CLIP_COUNTER_INFO, 128},
    {AT_MOD_VC_ARRAY, 32804},
    {BK_CAPTURE_SETUP, 68},
};

template <size_t N> bool Listed(const int32_t (&list)[N], int32_t value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

template <size_t N> const ITypeValue* Find(const ITypeValue (&table)[N], int32_t iType) {
    const auto* row = std::find_if(std::begin(table), std::end(table),
                                   [iType](const ITypeValue& r) { return r.iType == iType; });
    return row != std::end(table) ? row : nullptr;
}

} // namespace

int32_t AtmHdITypeClass(int32_t iType) {
    if (Listed(kOwnITypes, iType)) {
        return kAtmHdOwn;
    }
    return Listed(kProcessorITypes, iType) ? kAtmHdProcessor : kAtmHdNotTaken;
}

int32_t AtmHdHTCommandClass(int32_t code) {
    if (Listed(kOwnHTCommands, code)) {
        return kAtmHdOwn;
    }
    return Listed(kProcessorHTCommands, code) ? kAtmHdProcessor : kAtmHdNotTaken;
}

std::span<const int32_t> AtmHdOwnITypes() { return kOwnITypes; }
std::span<const int32_t> AtmHdProcessorITypes() { return kProcessorITypes; }
std::span<const int32_t> AtmHdOwnHTCommands() { return kOwnHTCommands; }
std::span<const int32_t> AtmHdProcessorHTCommands() { return kProcessorHTCommands; }

std::optional<uint16_t> AtmHdMessageCode(int32_t iType) {
    const ITypeValue* row = Find(kMessageCodes, iType);
    return row != nullptr ? std::optional<uint16_t>(static_cast<uint16_t>(row->value))
                          : std::nullopt;
}

int32_t AtmHdRecordSize(int32_t iType) {
    const ITypeValue* row = Find(kRecordSizes, iType);
    return row != nullptr ? row->value : 0;
}

} // namespace qvtbx
