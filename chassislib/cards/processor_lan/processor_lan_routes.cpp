#include "cards/processor_lan/processor_lan_routes.h"

#include "cards/card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>

namespace qvtbx {
namespace {

constexpr ITypeRange kGigabitITypes[] = {
    {ETH_LINK_INIT, ETH_LINK_VERIFY},
    {GIG_STRUC_CAP_INFO, 0x900F},
    {GIG_STRUC_SS1, GIG_STRUC_IMAGE_VERSIONS},
    {0x9016, 0x9016},
    {0x9018, 0x9035},
    {GIG_STRUC_MAC_CONFIG, GIG_STRUC_MAC_CONFIG_INFO},
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO, GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO},
    {BK_TRIGGER_CONFIG, BK_TRIGGER_CONFIG},
};

constexpr ITypeRange kProcessorITypes[] = {
    // Stream definitions and modifications.
    {0x0720, 0x0720},
    {0x0754, 0x0755},
    {0x1000, 0x1000},
    {0x1002, 0x1004},
    {0x1007, 0x1009},
    {0x1010, 0x1010},
    {0x1012, 0x1014},
    {0x1018, 0x1019},
    {0x1020, 0x1020},
    {0x1028, 0x1029},
    {0x1030, 0x1030},
    {0x1032, 0x1034},
    {0x1038, 0x1039},
    {0x1050, 0x1054},
    {0x1056, 0x1057},
    {0x1059, 0x1059},
    {0x1060, 0x1064},
    {0x106D, 0x1073},
    {0x1075, 0x1075},
    {0x1077, 0x1077},
    {0x1090, 0x1090},
    {0x10A0, 0x10A8},
    {0x10B0, 0x10B8},
    {0x10C0, 0x10C8},
    // Stream and layer-3 information.
    {0x1500, 0x1500},
    {0x1510, 0x1510},
    {0x1550, 0x1551},
    {0x1700, 0x1704},
    {0x1706, 0x1708},
    {0x1800, 0x1801},
    {0x1803, 0x1806},
    // Capture and histograms.
    {0x2002, 0x2002},
    {0x2004, 0x2005},
    {0x2015, 0x2016},
    {0x3000, 0x3000},
    {0x3002, 0x3002},
    {0x3005, 0x3009},
    {0x3011, 0x3011},
    {0x3020, 0x3029},
    {0x3200, 0x3201},
    {0x3204, 0x3209},
    {0x3210, 0x3210},
    {0x3252, 0x3252},
    {0x4000, 0x4000},
    // Port transmit record, on-card processes, PPP.
    {BK_PORT_TRANSMIT, BK_PORT_TRANSMIT},
    {0x500E, 0x500F},
    {0x5019, 0x5019},
    {0x5028, 0x502B},
    {0x5030, 0x5031},
    {0x5201, 0x5208},
    {0x5214, 0x5214},
    {0x5217, 0x5217},
    {0x5221, 0x5226},
    {0x6602, 0x6609},
    // IGMP, TCP and HTTP.
    {0x7015, 0x701A},
    {0x7022, 0x7028},
    {0x702A, 0x702A},
    {0x7041, 0x7043},
    {0x7050, 0x7055},
    {0x7058, 0x7059},
    {0x7060, 0x7067},
    {0x709A, 0x709B},
    {0x709D, 0x709D},
    {0x870B, 0x870D},
    // Label-switched paths.
    {0x9802, 0x980A},
    {0x980C, 0x9817},
    {0x9819, 0x981B},
    // The later BK_ structures.
    {0x999B, 0x999D},
    {0x99A1, 0x99A4},
    {0x99A6, 0x99B3},
    {0x99B7, 0x99B7},
    {0x99C6, 0x99C7},
    {0x99CD, 0x99D3},
    {0x99D7, 0x99DD},
    {0x99E2, 0x99E3},
    {0x99E6, 0x99E6},
    {0x99E8, 0x99E9},
    {0x99EB, 0x9A07},
    {0x9A0B, 0x9A0F},
    {0x9A11, 0x9A1F},
    {0x9A22, 0x9A23},
    {0x9A26, 0x9A26},
    {BK_MULTI_COUNTER_INFO, BK_MULTI_COUNTER_INFO},
    {BK_MAC_PREFIX_CONFIG, BK_MAC_PREFIX_CONFIG},
    {BK_WIS_CONFIG, BK_WIS_CONFIG},
    {BK_WIS_LINE_STATUS_RESET, BK_WIS_LINE_STATUS_INFO},
    {BK_IPV6_PROTOCOL_HEADER_INFO, BK_IPV4_PROTOCOL_HEADER_INFO},
    {BK_PROTOCOL_HEADER_INFO, BK_PROTOCOL_HEADER_INFO},
    {BK_PORT_TRANSMIT_INFO, BK_PORT_TRANSMIT_INFO},
};

constexpr int32_t kDirectCheckedITypes[] = {BK_DOWNLOAD_FILE, BK_UPLOAD_FILE};

constexpr int32_t kDiffServITypes[] = {
    BK_DIFF_SERV,        BK_DIFF_SERV_INFO,        BK_DIFF_SERV_COUNTER_INFO,
    BK_DIFF_SERV_CONFIG, BK_DIFF_SERV_CONFIG_INFO, BK_DIFF_SERV_RATE_INFO};

constexpr int32_t kTransmitRecordCommands[] = {
    kHtBurstCount,  kHtBurstGap,        kHtBurstGapAndScale, kHtGap,         kHtGapAndScale,
    kHtGetCounters, kHtMultiBurstCount, kHtTransmitMode,     kHtScheduleMode};

constexpr int32_t kProcessorCommands[] = {kHtGetEnhancedCounters, kHtLayer3SetAddress,
                                          kHtLayer3GetAddress};

} // namespace

bool InRanges(std::span<const ITypeRange> ranges, int32_t value) {
    return std::any_of(ranges.begin(), ranges.end(), [value](const ITypeRange& range) {
        return value >= range.first && value <= range.last;
    });
}

bool IsOneOf(std::span<const int32_t> values, int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsDiffServIType(int32_t iType) { return IsOneOf(kDiffServITypes, iType); }

ITypeRoute BaseITypeRoute(int32_t iType) {
    if (InRanges(kGigabitITypes, iType)) {
        return ITypeRoute::RouteGigabit;
    }
    if (InRanges(kProcessorITypes, iType)) {
        return ITypeRoute::RouteProcessor;
    }
    if (IsOneOf(kDirectCheckedITypes, iType)) {
        return ITypeRoute::RouteDirectChecked;
    }
    return IsDiffServIType(iType) ? ITypeRoute::RouteDirect : ITypeRoute::RouteNone;
}

HTCommandRoute BaseHTCommandRoute(int32_t code) {
    if (IsOneOf(kTransmitRecordCommands, code)) {
        return HTCommandRoute::HTRouteTransmitRecord;
    }
    if (IsOneOf(kProcessorCommands, code)) {
        return HTCommandRoute::HTRouteProcessor;
    }
    return code == kHtResetPort ? HTCommandRoute::HTRouteReset : HTCommandRoute::HTRouteGigabit;
}

} // namespace qvtbx
