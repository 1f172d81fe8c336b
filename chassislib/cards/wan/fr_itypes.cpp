#include "cards/wan/fr_itypes.h"

#include "catalogue/qvtbx_constants.h"

#include <iterator>

namespace qvtbx {
namespace {

using B = FrBody;
using R = FrReply;

// One row per iType or run of iTypes (first to last).
constexpr FrITypeRow kFrITypes[] = {
    {0x0001, 0x0002, "FR_LOAD_IMAGE", 0, -2, 0, 0, B::kNone, R::kNone, 0},
    {FR_PVC, FR_PVC, "FR_PVC", 0, 3, 40, 38, B::kRule, R::kNone, 0},
    {FR_PVC_DELETE_ALL, FR_PVC_DELETE_ALL, "FR_PVC_DELETE_ALL", 0, 4, 0, 0, B::kNone, R::kNone, 0},
    {FR_STREAM_DELETE_ALL, FR_STREAM_DELETE_ALL, "FR_STREAM_DELETE_ALL", 0, 5, 0, 0, B::kNone,
     R::kNone, 0},
    {FR_LMI, FR_LMI, "FR_LMI", 0, 6, 9, 9, B::kRule, R::kNone, 0},
    {FR_LINE, FR_LINE, "FR_LINE", 0, 7, 44, 44, B::kLineRate, R::kNone, 0},
    {FR_TRIGGER, FR_TRIGGER, "FR_TRIGGER", 0, 8, 56, 56, B::kRule, R::kNone, 0},
    {FR_CARD_CFG, FR_CARD_CFG, "FR_CARD_CFG", 0, 10, 72, 68, B::kCardConfig, R::kNone, 0},
    {FR_FILL_PATTERN, FR_FILL_PATTERN, "FR_FILL_PATTERN", 0, 11, 1600, 1600, B::kBytes, R::kNone,
     0},
    {FR_VFD3_BUFFER, FR_VFD3_BUFFER, "FR_VFD3_BUFFER", 0, 12, 1600, 1600, B::kBytes, R::kNone, 0},
    {FR_PVC_STREAM_MAP_CFG, FR_PVC_STREAM_MAP_CFG, "FR_PVC_STREAM_MAP_CFG", 0, 13, 52, 50, B::kRule,
     R::kNone, 0},
    {FR_CARD_VERSION_INFO, FR_CARD_VERSION_INFO, "FR_CARD_VERSION_INFO", 1, 15, 6, 6, B::kNone,
     R::kFields, 3},
    {FR_DUP_PVC_MAP, FR_DUP_PVC_MAP, "FR_DUP_PVC_MAP", 0, 18, 52, 0, B::kNone, R::kNone, 0},
    {FR_MOD_PVC, FR_MOD_PVC, "FR_MOD_PVC", 0, 20, 0, 0, B::kNone, R::kNone, 0},
    {FR_MOD_PVC_MAP, FR_MOD_PVC_MAP, "FR_MOD_PVC_MAP", 0, 21, 0, 0, B::kNone, R::kNone, 0},
    {FR_SET_START_CFG, FR_SET_START_CFG, "FR_SET_START_CFG", 0, 22, 0, 0, B::kNone, R::kNone, 0},
    {FR_COMMIT_CFG, FR_COMMIT_CFG, "FR_COMMIT_CFG", 0, 23, 0, 0, B::kNone, R::kNone, 0},
    {FR_IP_SUBNET_REG, FR_IP_SUBNET_REG, "FR_IP_SUBNET_REG", 0, 25, 14, 14, B::kSubnetRegister,
     R::kNone, 0},
    {FR_IP_SUBNET_DEREG, FR_IP_SUBNET_DEREG, "FR_IP_SUBNET_DEREG", 0, 26, 0, 4,
     B::kSubnetDeregister, R::kNone, 0},
    {FR_SET_PROTO_STACK, FR_SET_PROTO_STACK, "FR_SET_PROTO_STACK", 0, 28, 44, 44, B::kRule,
     R::kNone, 0},
    {FR_LINK_INFO, FR_LINK_INFO, "FR_LINK_INFO", 1, 31, 280, 280, B::kNone, R::kFields, 0},
    {FR_PVC_INFO, FR_PVC_INFO, "FR_PVC_INFO", 1, 32, 84, 84, B::kIndexRequest, R::kFields, 2},
    {FR_LMI_INFO, FR_LMI_INFO, "FR_LMI_INFO", 1, 37, 92, 92, B::kNone, R::kFields, 0},
    {FR_PVC_STATUS_INFO, FR_PVC_STATUS_INFO, "FR_PVC_STATUS_INFO", 1, 38, 0, 0, B::kIndexRequest,
     R::kCopy, 0},
    {FR_LINK_STATUS_INFO, FR_LINK_STATUS_INFO, "FR_LINK_STATUS_INFO", 1, 39, 80, 80,
     B::kIndexRequest, R::kFirstWord, 0},
    {FR_INTERVALTIME_INFO, FR_INTERVALTIME_INFO, "FR_INTERVALTIME_INFO", 1, 40, 16, 16, B::kNone,
     R::kFields, 0},
    {FR_DISABLE_PORT, FR_DISABLE_PORT, "FR_DISABLE_PORT", 0, 41, 0, 0, B::kNone, R::kNone, 0},
    {FR_ENABLE_PORT, FR_ENABLE_PORT, "FR_ENABLE_PORT", 0, 42, 0, 0, B::kNone, R::kNone, 0},
    {FR_PVC_CTRL, FR_PVC_CTRL, "FR_PVC_CTRL", 0, 43, 24, 22, B::kPvcControl, R::kNone, 0},
    {FR_STRM_CTRL, FR_STRM_CTRL, "FR_STRM_CTRL", 0, 44, 24, 24, B::kRule, R::kNone, 0},
    {FR_SET_PORT_LMI_STATUS, FR_SET_PORT_LMI_STATUS, "FR_SET_PORT_LMI_STATUS", 0, 45, 0, 0,
     B::kNone, R::kNone, 0},
    {FR_SET_PORT_LMI_ENQ, FR_SET_PORT_LMI_ENQ, "FR_SET_PORT_LMI_ENQ", 0, 46, 0, 0, B::kNone,
     R::kNone, 0},
    {FR_SET_RELEASE_CAP_CNT, FR_SET_RELEASE_CAP_CNT, "FR_SET_RELEASE_CAP_CNT", 0, 51, 0, 0,
     B::kNone, R::kNone, 0},
    {FR_CAP_CNT_INFO, FR_CAP_CNT_INFO, "FR_CAP_CNT_INFO", 1, 52, 4, 4, B::kNone, R::kFields, 0},
    {FR_CAPTURE_INFO, FR_CAPTURE_INFO, "FR_CAPTURE_INFO", 1, 53, 0, 0, B::kNone, R::kCopy, 0},
    {FR_HIST_RESET, FR_HIST_RESET, "FR_HIST_RESET", 0, 62, 4, 0, B::kNone, R::kNone, 0},
    {FR_HIST_DATA_TYPE_INFO, FR_HIST_DATA_TYPE_INFO, "FR_HIST_DATA_TYPE_INFO", 1, 64, 12, 12,
     B::kNone, R::kDataType, 0},
    {FR_HIST_TYPE_INFO, FR_HIST_TYPE_INFO, "FR_HIST_TYPE_INFO", 1, 65, 8, 8, B::kNone, R::kPairs,
     0},
    {FR_DUMP_MEM_INFO, FR_DUMP_MEM_INFO, "FR_DUMP_MEM_INFO", 1, 71, 8, 8, B::kNone, R::kCopy, 0},
    {FR_LED_STATUS_INFO, FR_LED_STATUS_INFO, "FR_LED_STATUS_INFO", 1, 0, 0, 0, B::kNone, R::kCopy,
     0},
    {FR_GROUP_START_CMD, FR_INPUT_MSG_CMD, "FR_GROUP_START_CMD", 0, -1, 0, 0, B::kNone, R::kNone,
     0},
    {FR_T1E1_LINE, FR_T1E1_LINE, "FR_T1E1_LINE", 0, 80, 52, 52, B::kRule, R::kNone, 0},
    {FR_T1E1_LINE_INFO, FR_T1E1_LINE_INFO, "FR_T1E1_LINE_INFO", 1, 81, 44, 44, B::kIndexRequest,
     R::kFields, 2},
    {FR_DUP_PVC, FR_DUP_PVC, "FR_DUP_PVC", 0, 17, 40, 42, B::kDuplicatePvc, R::kNone, 0},
    {FR_DEBUG_SCREEN_INFO, FR_DEBUG_SCREEN_INFO, "FR_DEBUG_SCREEN_INFO", 1, 242, 0, 0, B::kNone,
     R::kCopy, 0},
    {FR_DEFINE_TARNBOX_STREAM, FR_DEFINE_UDP_STREAM, "FR_DEFINE_TARNBOX_STREAM", 0, 9, 108, 104,
     B::kStream, R::kNone, 0},
    {FR_DEFINE_ARP_STREAM, FR_DEFINE_ARP_STREAM, "FR_DEFINE_ARP_STREAM", 0, 9, 108, 104, B::kStream,
     R::kNone, 0},
    {FR_DUP_STREAM, FR_DUP_STREAM, "FR_DUP_STREAM", 0, 16, 108, 104, B::kDuplicateStream, R::kNone,
     0},
    {FR_MOD_TARNBOX_STREAM, FR_MOD_UDP_STREAM, "FR_MOD_TARNBOX_STREAM", 0, 19, 108, 104, B::kStream,
     R::kNone, 0},
    {FR_MOD_ARP_STREAM, FR_MOD_ARP_STREAM, "FR_MOD_ARP_STREAM", 0, 19, 108, 104, B::kStream,
     R::kNone, 0},
    {FR_MOD_STREAMS_DELTA, FR_MOD_STREAMS_DELTA, "FR_MOD_STREAMS_DELTA", -5, 0, 20, 0, B::kNone,
     R::kNone, 0},
    {FR_MOD_STREAMS_ARRAY, FR_MOD_STREAMS_ARRAY, "FR_MOD_STREAMS_ARRAY", -5, 0, 32788, 0, B::kNone,
     R::kNone, 0},
    {FR_DEFINED_STREAM_COUNT_INFO, FR_DEFINED_STREAM_COUNT_INFO, "FR_DEFINED_STREAM_COUNT_INFO", 1,
     24, 4, 4, B::kNone, R::kFields, 0},
    {FR_TARNBOX_STREAM_INFO, FR_TARNBOX_STREAM_INFO, "FR_TARNBOX_STREAM_INFO", 1, 14, 108, 104,
     B::kIndexRequest, R::kStream, 0},
    {FR_802_3_STREAM_INFO, FR_UDP_STREAM_INFO, "FR_802_3_STREAM_INFO", 1, 14, 108, 104,
     B::kIndexRequest, R::kStream, 0},
    {FR_ARP_STREAM_INFO, FR_ARP_STREAM_INFO, "FR_ARP_STREAM_INFO", 1, 14, 108, 104,
     B::kIndexRequest, R::kStream, 0},
    {FR_STREAM_INFO, FR_STREAM_INFO, "FR_STREAM_INFO", 1, 14, 108, 104, B::kIndexRequest,
     R::kStream, 0},
    {FR_HIST_ACTIVE_TEST_INFO, FR_HIST_ACTIVE_TEST_INFO, "FR_HIST_ACTIVE_TEST_INFO", 1, 65, 8, 8,
     B::kNone, R::kPairs, 0},
    {FR_HIST_SEQUENCE_INFO, FR_HIST_SEQUENCE_INFO, "FR_HIST_SEQUENCE_INFO", 1, 64, 20, 20,
     B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_LATENCY_INFO, FR_HIST_LATENCY_INFO, "FR_HIST_LATENCY_INFO", 1, 64, 12, 12,
     B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_LATENCY_PER_STREAM_INFO, FR_HIST_LATENCY_PER_STREAM_INFO,
     "FR_HIST_LATENCY_PER_STREAM_INFO", 1, 64, 16, 14, B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_LATENCY_DISTRIBUTION_INFO, FR_HIST_LATENCY_DISTRIBUTION_INFO,
     "FR_HIST_LATENCY_DISTRIBUTION_INFO", 1, 64, 68, 68, B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_RAW_TAGS_INFO, FR_HIST_RAW_TAGS_INFO, "FR_HIST_RAW_TAGS_INFO", 1, 64, 16, 16,
     B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_V2_LATENCY_INFO, FR_HIST_V2_LATENCY_INFO, "FR_HIST_V2_LATENCY_INFO", 1, 64, 20, 20,
     B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_V2_LATENCY_PER_STREAM_INFO, FR_HIST_V2_LATENCY_PER_STREAM_INFO,
     "FR_HIST_V2_LATENCY_PER_STREAM_INFO", 1, 64, 100, 100, B::kHistogramRequest, R::kHistogram, 0},
    {0x3011, 0x3011, "BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO", 1, 64, 40, 40,
     B::kHistogramRequest, R::kHistogram, 0},
    {FR_HIST_SUMMARY_INFO, FR_HIST_SUMMARY_INFO, "FR_HIST_SUMMARY_INFO", 1, 66, 0, 8,
     B::kHistogramRequest, R::kSummary, 0},
    {FR_AGGR_SEQUENCE_INFO, FR_AGGR_SEQUENCE_INFO, "FR_AGGR_SEQUENCE_INFO", -5, 0, 20, 0, B::kNone,
     R::kNone, 0},
    {FR_AGGR_LATENCY_INFO, FR_AGGR_LATENCY_INFO, "FR_AGGR_LATENCY_INFO", -5, 0, 12, 0, B::kNone,
     R::kNone, 0},
    {FR_AGGR_LATENCY_PER_STREAM_INFO, FR_AGGR_LATENCY_PER_STREAM_INFO,
     "FR_AGGR_LATENCY_PER_STREAM_INFO", -5, 0, 16, 0, B::kNone, R::kNone, 0},
    {FR_AGGR_LATENCY_DISTRIBUTION_INFO, FR_AGGR_LATENCY_DISTRIBUTION_INFO,
     "FR_AGGR_LATENCY_DISTRIBUTION_INFO", -5, 0, 68, 0, B::kNone, R::kNone, 0},
    {FR_AGGR_RAW_TAGS_INFO, FR_AGGR_RAW_TAGS_INFO, "FR_AGGR_RAW_TAGS_INFO", -5, 0, 16, 0, B::kNone,
     R::kNone, 0},
    {FR_AGGR_V2_LATENCY_INFO, FR_AGGR_V2_LATENCY_INFO, "FR_AGGR_V2_LATENCY_INFO", -5, 0, 20, 0,
     B::kNone, R::kNone, 0},
    {FR_AGGR_V2_LATENCY_PER_STREAM_INFO, FR_AGGR_V2_LATENCY_PER_STREAM_INFO,
     "FR_AGGR_V2_LATENCY_PER_STREAM_INFO", -5, 0, 100, 0, B::kNone, R::kNone, 0},
    {FR_AGGR_MC_LATENCY_PER_STREAM_INFO, FR_AGGR_MC_LATENCY_PER_STREAM_INFO,
     "FR_AGGR_MC_LATENCY_PER_STREAM_INFO", -5, 0, 100, 0, B::kNone, R::kNone, 0},
    {FR_HIST_START, FR_HIST_START, "FR_HIST_START", 0, 61, 0, 0, B::kNone, R::kNone, 0},
    {FR_HIST_SEQUENCE, FR_HIST_SEQUENCE, "FR_HIST_SEQUENCE", 0, 61, 4, 72, B::kHistogramSelect,
     R::kNone, 0},
    {FR_HIST_LATENCY, FR_HIST_V2_LATENCY_PER_STREAM, "FR_HIST_LATENCY", 0, 61, 0, 72,
     B::kHistogramSelect, R::kNone, 0},
    {FR_HIST_LATENCY_PRECISION, FR_HIST_MULTICAST_LATENCY, "FR_HIST_LATENCY_PRECISION", -5, 61, 0,
     72, B::kHistogramSelect, R::kNone, 0},
    {0x3211, 0x3211, "L3_HIST_LATENCY_PER_STREAM_32", 0, 61, 0, 72, B::kHistogramSelect, R::kNone,
     0},
    {PPP_CONFIG, PPP_STATUS_INFO, "PPP_CONFIG", 2, 0, 0, 0, B::kPpp, R::kPpp, 0},
};

// Text codes of the four PPP iTypes the frame-relay cards take.
constexpr int16_t kPppTextCodes[] = {27, 47, 90, 91};

constexpr FrLineRate kLineRates[] = {
    {19200, 0x25A270, 23},   {38400, 0x259270, 23},   {48400, 0x7693A8, 24},
    {56000, 0x2081C0, 23},   {64000, 0x10C190, 22},   {128000, 0x21B990, 23},
    {192000, 0xB772B8, 25},  {256000, 0x217190, 23},  {320000, 0x2A7198, 23},
    {384000, 0xAEE2B8, 25},  {448000, 0x20D1C0, 23},  {512000, 0x20E990, 23},
    {576000, 0x126980, 22},  {640000, 0x156998, 22},  {704000, 0x34D1C8, 23},
    {768000, 0x9DD2B8, 25},  {832000, 0x126220, 22},  {896000, 0x20C1C0, 23},
    {960000, 0x1061A0, 22},  {1024000, 0x20E190, 23}, {1088000, 0x186220, 22},
    {1152000, 0x126180, 22}, {1216000, 0x1B6220, 22}, {1280000, 0x156198, 22},
    {1344000, 0x2761A8, 23}, {1408000, 0x34C1C8, 23}, {1472000, 0x216228, 22},
    {1536000, 0x9DC2B8, 25}, {1600000, 0x5BB4E0, 24}, {1664000, 0x125A20, 22},
    {1728000, 0x21B2E0, 23}, {1792000, 0x20B1C0, 23}, {1856000, 0x6BB4E0, 24},
    {1920000, 0x1059A0, 22}, {1984000, 0x73B4E0, 25}, {2048000, 0x10D990, 22},
    {4096000, 0x10D190, 22}, {6144000, 0x5BA2B8, 24}, {8192000, 0x10C990, 22},
};

struct TypeCodeRange {
    uint16_t first;
    uint16_t last;
    uint32_t first_code;
};

// Histogram type codes: consecutive iTypes take consecutive codes from the first.
constexpr TypeCodeRange kTypeCodes[] = {
    {FR_HIST_SEQUENCE_INFO, FR_HIST_V2_LATENCY_PER_STREAM_INFO, 1},
    {FR_AGGR_SEQUENCE_INFO, FR_AGGR_V2_LATENCY_PER_STREAM_INFO, 1},
    {FR_HIST_SEQUENCE, FR_HIST_MULTICAST_LATENCY, 1},
    {0x3011, 0x3011, FR_HIST_L3_LONGLATENCY_DE},
    {0x3211, 0x3211, FR_HIST_L3_LONGLATENCY_DE},
    {FR_HIST_V2_LATENCY_DISTRIBUTION, FR_HIST_V2_LATENCY_DISTRIBUTION, 4},
};

struct ElementSizes {
    int32_t wire;
    int32_t record;
};
// One element of each histogram kind, by type code 1 to 7.
constexpr ElementSizes kElements[] = {{20, 20}, {12, 12}, {14, 16},  {68, 68},
                                      {16, 16}, {20, 20}, {100, 100}};

} // namespace

std::span<const FrITypeRow> FrITypeTable() { return kFrITypes; }

const FrITypeRow* FindFrIType(int32_t iType) {
    for (const FrITypeRow& row : kFrITypes) {
        if (iType >= row.first && iType <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

int32_t FrPppTextCode(int32_t iType) {
    return iType >= PPP_CONFIG && iType <= PPP_STATUS_INFO ? kPppTextCodes[iType - PPP_CONFIG] : 0;
}

std::span<const FrLineRate> FrLineRates() { return kLineRates; }

const FrLineRate& SnapLineRate(uint32_t speed) {
    const auto* above = std::begin(kLineRates);
    while (above != std::end(kLineRates) && above->rate <= speed) {
        ++above;
    }
    if (above == std::begin(kLineRates)) {
        return *above;
    }
    if (above == std::end(kLineRates)) {
        return *(above - 1);
    }
    const FrLineRate& below = *(above - 1);
    return above->rate - speed < speed - below.rate ? *above : below;
}

uint32_t HistogramTypeCode(int32_t iType) {
    for (const TypeCodeRange& range : kTypeCodes) {
        if (iType >= range.first && iType <= range.last) {
            return range.first_code + static_cast<uint32_t>(iType - range.first);
        }
    }
    return 0;
}

bool HistogramElementSizes(uint32_t type_code, int32_t* wire, int32_t* record) {
    if (type_code < 1 || type_code > std::size(kElements)) {
        return false;
    }
    *wire = kElements[type_code - 1].wire;
    *record = kElements[type_code - 1].record;
    return true;
}

} // namespace qvtbx
