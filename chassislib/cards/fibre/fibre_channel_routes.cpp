#include "cards/fibre/fibre_channel_routes.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <iterator>

namespace qvtbx {
namespace {

constexpr FcCodec kPort = FcCodec::kPort;
constexpr FcCodec kFabric = FcCodec::kFabric;
constexpr FcCodec kStream = FcCodec::kProcessor;

constexpr FcRoute kRoutes[] = {
    {FC_PORT_CONFIG, 0x7101, 44, true, kPort},
    {FC_PORT_CONFIG_INFO, 0x7102, 64, true, kPort},
    {kFcNameBlock, 0x7103, 1028, true, kPort},
    {FC_WWN, 0x7103, 20, false, kPort},
    {kFcNameBlockRequest, 0x7104, 1028, true, kPort},
    {FC_WWN_INFO, 0x7104, 20, false, kPort},
    {FC_COUNTER_INFO, 0x7105, 508, true, kPort},
    {kFcClearPort, 0x7106, 0, false, kPort},
    {FC_STATUS_INFO, 0x7108, 44, true, kPort},
    {FC_LINKUP, 0x7109, 2, false, kPort},
    {FC_WWN_LOGIN, 0x710A, 2, false, kPort},
    {FC_PUBLIC_DISCOVERY, 0x710B, 2, false, kPort},
    {FC_PRIVATE_DISCOVERY, 0x710C, 2, false, kPort},
    {FC_COMMIT, 0x710D, 0, false, kPort},
    {kFcCardRecord, 0x710E, 80, true, kPort},
    {kFcCardRecordInfo, 0x710F, 80, true, kPort},
    {FC_WWN_COUNT_INFO, 0x7110, 4, true, kPort},
    {FC_DEFINE_HEADER, 0x7111, 76, false, kPort},
    {kFcVariableField, 0x7112, 32, true, kPort},
    {FC_DEFINE_HEADER_INFO, 0x7113, 76, false, kPort},
    {FC_DEFINE_STREAM, 0x1021, 164, false, kStream},
    {FC_DEFINE_STREAM_128, 0x1021, 228, false, kStream},
    {FC_MOD_STREAM, 0x1022, 164, false, kStream},
    {FC_DEFINE_MULTI_STREAM, 0x1023, 164, false, kStream},
    {FC_SET_TX_MODE, 0x7122, 8, false, kPort},
    {FC_SEND_CUSTOM, 0x7123, 300, false, kPort},
    {FC_RECV_CUSTOM, 0x7124, 300, false, kPort},
    {FC_GET_TX_MODE, 0x7125, 8, false, kPort},
    {FC_LINK_DOWN, 0x712A, 44, false, kPort},
    {FC_HBA_CONFIG, 0x712C, 56, false, kPort},
    {FC_HBA_MODE_START, 0x712D, 0, false, kPort},
    {FC_HBA_MODE_STOP, 0x712E, 0, false, kPort},
    {FC_FSPF_CONFIG, 0xC901, 92, false, kFabric},
    {FC_FSPF_CONFIG_INFO, 0xC902, 92, false, kFabric},
    {FC_MULTI_SWITCH_CONFIG, 0xC903, 1876, false, kFabric},
    {FC_MULTI_SWITCH_CONFIG_INFO, 0xC904, 1876, false, kFabric},
    {FC_FABRIC_LINK_CONFIG, 0xC905, 1868, false, kFabric},
    {FC_FABRIC_LINK_CONFIG_INFO, 0xC906, 1868, false, kFabric},
    {FC_SWITCH_MULTI_LINK_CONFIG, 0xC907, 1872, false, kFabric},
    {FC_SWITCH_MULTI_LINK_CONFIG_INFO, 0xC908, 1872, false, kFabric},
    {FC_FSPF_STATS_CONFIG, 0xC909, 68, false, kFabric},
    {FC_FSPF_STATS_CONFIG_INFO, 0xC90A, 68, false, kFabric},
    {FC_FSPF_START, 0xC940, 0, false, kFabric},
    {FC_FSPF_SHUTDOWN, 0xC941, 0, false, kFabric},
    {FC_FSPF_STATS_INFO, 0xC980, 264, false, kFabric},
    {FC_FSPF_REAL_TIME_STATS_INFO, 0xC981, 2048, false, kFabric},
    {BK_TRIGGER_CONFIG, 0x0260, 188, false, kPort},
};

// The processor-family iTypes the card takes through the message family (3) and through the
// processor family's own codec (4).
constexpr int32_t kMessageFamily[] = {
    L3_READ_COUNTERS,
    L3_WRITE_STREAM_BG,
    L3_READ_STREAM_BG,
    L3_MOD_STREAMS_ARRAY,
    L3_CAPTURE_SETUP,
    BK_STREAM_COUNT_INFO,
    L3_DELETE_STREAM,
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
    L3_HIST_LATENCY_PER_STREAM_INFO_32,
    BK_HIST_START,
    BK_HIST_SEQUENCE,
    BK_HIST_LATENCY_DISTRIBUTION,
    BK_HIST_RAW_TAGS,
    BK_HIST_V2_LATENCY,
    BK_HIST_V2_LATENCY_PER_STREAM,
    L3_HIST_LATENCY_PRECISION,
    L3_HIST_LATENCY_PER_STREAM_32,
    L2_READ_COUNTERS,
    L2_READ_RATES,
    POS_STRUC_TRIGGER,
    BK_CAPTURE_SETUP,
    L3_CAPTURE_COUNT_INFO,
    BK_CAPTURE_COUNT_INFO,
    BK_CAPTURE_STOP,
    BK_CAPTURE_START,
};
constexpr int32_t kProcessorFamily[] = {
    BK_STREAM_EXTENSION_INFO,
    BK_DEFINE_TARNBOX_STREAM,
    BK_DEFINE_MULTI_TARNBOX_STREAM,
    BK_MOD_TARNBOX_STREAM,
    BK_MOD_TARNBOX_128_STREAM,
    BK_DEFINE_STREAM_EXTENSION,
    BK_DEFINE_MULTI_STREAM_EXTENSION,
    BK_MOD_STREAM_EXTENSION,
    L3_DEFINE_VFD,
    L3_DEFINE_MULTI_VFD,
    L3_MOD_VFD,
    BK_DEFINE_TARNBOX_128_STREAM,
    BK_DEFINE_MULTI_TARNBOX_128_STREAM,
    L3_STREAM_INFO,
    L3_VFD_INFO,
    L3_CAPTURE_PACKET_DATA_INFO,
    FC_DEFINE_STREAM,
    FC_DEFINE_STREAM_128,
    FC_MOD_STREAM,
    FC_DEFINE_MULTI_STREAM,
    BK_PORT_TRANSMIT,
    BK_CREATE_SUBPROCESS,
    BK_DESTROY_SUBPROCESS,
    BK_QUERY_SUBPROCESS,
    BK_READ_SUBPROCESS,
    BK_WRITE_SUBPROCESS,
    BK_SIGNAL_SUBPROCESS,
    BK_HIST_LATENCY_OPTION,
    BK_PORT_TRANSMIT_INFO,
};
constexpr int32_t kOwnClass[] = {
    FC_PORT_CONFIG,      FC_PORT_CONFIG_INFO,
    FC_COUNTER_INFO,     FC_STATUS_INFO,
    FC_LINKUP,           FC_WWN_LOGIN,
    FC_PUBLIC_DISCOVERY, FC_PRIVATE_DISCOVERY,
    FC_COMMIT,           FC_WWN_COUNT_INFO,
    FC_DEFINE_HEADER,    FC_DEFINE_HEADER_INFO,
    FC_WWN_INFO,         FC_WWN,
    FC_SET_TX_MODE,      FC_SEND_CUSTOM,
    FC_RECV_CUSTOM,      FC_LINK_DOWN,
    FC_HBA_CONFIG,       FC_HBA_MODE_START,
    FC_HBA_MODE_STOP,    BK_TRIGGER_CONFIG,
};

template <typename Row, size_t N> constexpr bool EachITypeOnce(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = i + 1; j < N; ++j) {
            if (rows[i].iType == rows[j].iType) {
                return false;
            }
        }
    }
    return true;
}
static_assert(EachITypeOnce(kRoutes), "an iType routed twice");

template <size_t N> bool Lists(const int32_t (&list)[N], int32_t iType) {
    return std::find(std::begin(list), std::end(list), iType) != std::end(list);
}

} // namespace

const FcRoute* FindFcRoute(int32_t iType) {
    const FcRoute* found = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                        [iType](const FcRoute& row) { return row.iType == iType; });
    return found != std::end(kRoutes) ? found : nullptr;
}

int32_t FcRecordSize(int32_t iType) {
    const FcRoute* route = FindFcRoute(iType);
    return route != nullptr ? route->size : 0;
}

int32_t FcITypeClass(int32_t iType) {
    if (Lists(kMessageFamily, iType)) {
        return 3;
    }
    if (Lists(kProcessorFamily, iType) ||
        (iType >= BK_HIST_RAW_SIGNATURE && iType <= BK_HIST_LATENCY_DIST_PER_STREAM_INFO)) {
        return 4;
    }
    const FcRoute* route = FindFcRoute(iType);
    if (Lists(kOwnClass, iType) || (route != nullptr && route->codec == FcCodec::kFabric)) {
        return kFcOwnClass;
    }
    return 0;
}

} // namespace qvtbx
