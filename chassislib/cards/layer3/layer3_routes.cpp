// The iType rows of the layer-3 cards, one row per iType, by family.
#include "cards/layer3/layer3_routes.h"

#include "base/result_codes.h"

#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t S = kRouteSelf, A2 = kRouteArg2, A3 = kRouteArg3, A4 = kRouteArg4,
                  DW = kRouteDataWord, K = kRouteKind;
constexpr uint8_t WB = kRouteWordBlock, DB = kRouteDhcpBlock | kRouteWordBlock, WL = kRouteWordList,
                  SU = kRouteStructUpload, TC = kRouteTextCommand;

// A row whose record address is the iType itself with iType2 to iType4 behind it.
constexpr Layer3Route Self(int32_t iType, int32_t host, int32_t card, uint8_t type = 1,
                           uint8_t flags = 0) {
    return {iType, host, card, {S, A2, A3, A4}, type, flags, -1};
}

constexpr Layer3Route At(int32_t iType, int32_t host, int32_t card, int32_t cls, int32_t kind,
                         int32_t item, int32_t index, uint8_t flags = 0, uint8_t type = 1) {
    return {iType, host, card, {cls, kind, item, index}, type, flags, -1};
}

// Stream definitions: define one (class 0x10), define several from a template (0x12), modify
// one (0x11), modify several (0x13).
constexpr Layer3Route Define(int32_t iType, int32_t kind) {
    return {iType, kSizeOfKind, 104, {0x10, K, A2, A4}, 16, 0, kind};
}
constexpr Layer3Route DefineMulti(int32_t iType, int32_t kind) {
    return {iType, kSizeOfKind, 104, {0x12, K, A2, A3}, 18, 0, kind};
}
constexpr Layer3Route Modify(int32_t iType, int32_t kind) {
    return {iType, kSizeOfKind, 104, {0x11, K, A2, 0}, 17, 0, kind};
}
// GetStructureSize answers 0 for these iTypes themselves.
constexpr Layer3Route ModifyMany(int32_t iType, int32_t kind) {
    return {iType, 0, 104, {0x13, K, A2, A3}, 1, 0, kind};
}

constexpr Layer3Route kRoutes[] = {
    // Stream definitions.
    Define(0x1000, 0), Define(0x1001, 1), Define(0x1002, 2), Define(0x1003, 3), Define(0x1004, 4),
    Define(0x1005, 99), Define(0x1007, 7), Define(0x1008, 11), Define(0x1009, 6),
    Define(0x1051, 10), Define(0x1056, 8), Define(0x1059, 9), Define(0x1065, 13),
    Define(0x1068, 14), Define(0x10C0, 29), DefineMulti(0x1010, 0), DefineMulti(0x1011, 1),
    DefineMulti(0x1012, 2), DefineMulti(0x1013, 3), DefineMulti(0x1014, 4), DefineMulti(0x1015, 99),
    DefineMulti(0x1018, 11), DefineMulti(0x1019, 6), DefineMulti(0x1020, 7),
    DefineMulti(0x1052, 10), DefineMulti(0x1055, 8), DefineMulti(0x1060, 9),
    DefineMulti(0x1066, 13), DefineMulti(0x1069, 14), DefineMulti(0x10C1, 29), Modify(0x1028, 7),
    Modify(0x1029, 6), Modify(0x1030, 0), Modify(0x1031, 1), Modify(0x1032, 2), Modify(0x1033, 3),
    Modify(0x1034, 4), Modify(0x1035, 99), Modify(0x1038, 11), Modify(0x1053, 10),
    Modify(0x1054, 8), Modify(0x1061, 9), Modify(0x1067, 13), Modify(0x106A, 14),
    Modify(0x10C2, 29), ModifyMany(0x1080, 0), ModifyMany(0x1081, 1), ModifyMany(0x1082, 2),
    ModifyMany(0x1083, 3), ModifyMany(0x1084, 4), ModifyMany(0x1085, 11), ModifyMany(0x1086, 8),
    ModifyMany(0x1087, 9), ModifyMany(0x1088, 13), ModifyMany(0x1089, 99), ModifyMany(0x108A, 6),
    ModifyMany(0x108B, 7), ModifyMany(0x108C, 10), ModifyMany(0x108D, 14),
    At(0x1040, 20, 0, 0x50, A2, A3, A4, 0, 80),    // L3_MOD_STREAMS_DELTA
    At(0x1050, 32788, 0, 0x51, A2, A3, A4, 0, 81), // L3_MOD_STREAMS_ARRAY
    At(0x0051, 32788, 0, 0x51, A2, A3, A4, 0, 81), // L3_MODIFY_STREAMS_ARRAY

    // Layer-3 set-up and information.
    Self(0x1062, 64, 0, 21),                                    // BK_DEFINE_STREAM_EXTENSION
    Self(0x1063, 64, 0, 22),                                    // BK_DEFINE_MULTI_STREAM_EXTENSION
    Self(0x1064, 64, 0, 20),                                    // BK_MOD_STREAM_EXTENSION
    Self(0x106B, 8, 4),                                         // L3_DEFINE_STREAM_MPLS
    Self(0x106C, 32, 0, 24),                                    // L3_VOICE_TEST_SETUP
    Self(0x106D, 44, 0),                                        // L3_DEFINE_VFD
    Self(0x106E, 44, 0),                                        // L3_DEFINE_MULTI_VFD
    Self(0x106F, 44, 0),                                        // L3_MOD_VFD
    At(0x1075, kSizeOfKindArg2, 104, 0, 0x1075, 0xA, A2, 0, 0), // L3_STREAM_128_INFO
    At(0x1500, 4, 2, 0, 0, 0xB, 0, 0, 0),                       // BK_STREAM_COUNT_INFO
    At(0x1510, kSizeOfKindArg2, 104, 0, 0x1510, 0xA, A2, 0, 0), // L3_STREAM_INFO
    At(0x1519, 24, 24, 0, A2, 0x26, A3),                        // L3_RTP_COUNTER_INFO
    At(0x1700, 44, kSizeTxAddress, 0, 0, 0xC, 0, SU, 0),        // L3_TX_ADDRESS_INFO
    Self(0x1701, 0, 0),                                         // L3_TX_ADDRESS
    Self(0x1704, 68, 0),                                        // L3_TX_IPV6_ADDRESS_INFO
    At(0x1800, 4, 4, 1, 0, 6, 0),                               // L3_ARP_TIMES_INFO
    At(0x1801, 0, 0, 0, 1, 0xF, A2),                            // L3_DELETE_STREAM
    Self(0x1802, 0, 0),                                         // L3_SET_STREAM_STATE
    At(0x1803, 0, 0, 0, 0, 0x11, 0),                            // L3_ARP_UNRESOLVED
    At(0x1804, 0, 0, 0, 1, 0x12, A2),                           // L3_ARP_ONE_STREAM
    At(0x1805, 0, 0, 0, 1, 0x13, A2),                           // L3_SET_START_STREAM
    At(0x1806, 4, 0, 0, 1, 0x14, 0, WL),                        // L3_SET_ARP_GAP
    At(0x1807, 0, 0, 0, 0, 0x21, 0),                            // L3_ENABLE_TAGS_ALL_STREAMS
    At(0x1808, 0, 0, 0, 0, 0x22, 0),                            // L3_DISABLE_TAGS_ALL_STREAMS
    At(0x1809, 0, 0, 0, 1, 0x23, A2),                           // L3_ENABLE_TAG
    At(0x180A, 0, 0, 0, 1, 0x24, A2),                           // L3_DISABLE_TAG
    At(0x4000, 0, 0, 0, 0, 9, 0),                               // L3_START_ARPS
    At(0x870C, 0, 0, 0, 0, 9, 0),                               // BK_START_NEIGHBOR_DISCOVERY
    Self(0x99D7, 0, 108),                                       // BK_STREAM_TYPE_INFO

    // Capture.
    At(0x0506, 0, 0, 1, 0, 1, A2, SU),                 // FST_CAPTURE_INFO
    At(0x2002, 2050, 0, 1, 0, 1, A2, SU),              // L3_CAPTURE_PACKET_DATA_INFO
    At(0x2003, 120, 120, 1, A2, 0x2003, 0, SU),        // L3_CAPTURE_DETAIL_INFO
    At(0x2004, 44, 0, 1, 0, 1, A2, SU),                // BK_CAPTURE_STATS_INFO
    At(0x2005, 2080, 0, 1, 0, 1, DW, SU),              // BK_CAPTURE_DATA_INFO
    At(0x2010, 0, 0, 1, 0, 2, 0),                      // L3_CAPTURE_OFF_TYPE
    At(0x2011, 0, 0, 1, 0, 2, 1),                      // L3_CAPTURE_ALL_TYPE
    At(0x2012, 0, 0, 1, 0, 2, 2),                      // L3_CAPTURE_BAD_TYPE
    At(0x2013, 0, 0, 1, 0, 2, 3),                      // L3_CAPTURE_SPECIAL_TYPE
    At(0x2014, 0, 0, 1, 0, 2, 4),                      // L3_CAPTURE_TRIGGERS_TYPE
    Self(0x2015, 0, 0),                                // L3_CAPTURE_STOP
    At(0x2016, 0, 0, 1, 0, 2, 1),                      // L3_CAPTURE_START
    Self(0x999B, 0, 0, 1, TC),                         // BK_CAPTURE_SETUP
    At(0x99A1, 4, kSizeCaptureCount, 1, 0, 7, 0, SU),  // L3_CAPTURE_COUNT_INFO
    At(0x99A2, 20, kSizeCaptureCount, 1, 0, 7, 0, SU), // BK_CAPTURE_COUNT_INFO

    // Histograms and counters.
    At(0x3000, 8, 8, 1, 0, 9, 0, SU), At(0x3002, 20, 20, 1, A2, 5, 1, SU), // BK_HIST_SEQUENCE_INFO
    At(0x3003, 12, 12, 1, A2, 5, 2, SU),                                   // L3_HIST_LATENCY_INFO
    At(0x3004, 16, 14, 1, A2, 5, 3, SU),          // L3_HIST_LATENCY_PER_STREAM_INFO
    At(0x3005, 68, 68, 1, A2, 5, 4),              // BK_HIST_LATENCY_DISTRIBUTION_INFO
    At(0x3006, 16, 16, 1, A2, 5, 5, SU),          // BK_HIST_RAW_TAGS_INFO
    At(0x3007, 20, 20, 1, A2, 5, 6, SU),          // BK_HIST_V2_LATENCY_INFO
    At(0x3008, 100, 100, 1, A2, 5, 7, SU),        // BK_HIST_V2_LATENCY_PER_STREAM_INFO
    At(0x3009, 100, kSizeMulticast, 1, A2, 5, 9), // L3_HIST_MC_LATENCY_PER_STREAM_INFO
    At(0x300A, 100, 100, 1, A2, 5, 0xE),          // BK_HIST_JITTER_COMBO_INFO
    At(0x3010, 24, 24, 1, A2, 5, 0xA, SU),        // L3_HIST_LATENCY_PER_STREAM_INFO_32
    At(0x3011, 356, 356, 1, A2, 5, 0xF),          // BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO
    At(0x3020, 0, 0, 1, 0, 3, 5),                 // BK_HIST_RAW_SIGNATURE
    At(0x3021, 0, 0, 1, 0, 3, 0x3021),            // BK_HIST_COMBO_PER_STREAM
    At(0x3022, 0, 0, 1, 0, 3, 0x3022),            // BK_HIST_LATENCY_OVER_TIME
    At(0x3023, 0, 0, 1, 0, 3, 1),                 // BK_HIST_SEQUENCE_PER_STREAM
    At(0x3024, 0, 0, 1, 0, 3, 4),                 // BK_HIST_LATENCY_DIST_PER_STREAM
    At(0x3025, 144, 16, 1, A2, 5, 0x3025, SU),    // BK_HIST_RAW_SIGNATURE_INFO
    At(0x3026, 308, 100, 1, A2, 5, 0x3026, SU),   // BK_HIST_COMBO_PER_STREAM_INFO
    At(0x3027, 152, 20, 1, A2, 5, 0x3027, SU),    // BK_HIST_LATENCY_OVER_TIME_INFO
    At(0x3028, 160, 20, 1, A2, 5, 0x3028, SU),    // BK_HIST_SEQUENCE_PER_STREAM_INFO
    At(0x3029, 260, 68, 1, A2, 5, 0x3029),        // BK_HIST_LATENCY_DIST_PER_STREAM_INFO
    At(0x3050, 8, 8, 1, 0, 9, 0),                 // L3_HIST_ACTIVE_TEST_EXPRESS_INFO
    At(0x3052, 20, 20, 1, A2, 5, 1),              // L3_HIST_SEQUENCE_EXPRESS_INFO
    At(0x3100, 0, 0, 1, 0, 0xC, A2), Self(0x3102, 20, 20), // L3_AGGR_SEQUENCE_INFO
    Self(0x3103, 12, 12),                                  // L3_AGGR_LATENCY_INFO
    Self(0x3104, 16, 14),                                  // L3_AGGR_LATENCY_PER_STREAM_INFO
    Self(0x3105, 68, 68),                                  // L3_AGGR_LATENCY_DISTRIBUTION_INFO
    Self(0x3106, 16, 16),                                  // L3_AGGR_RAW_TAGS_INFO
    At(0x3107, 20, 20, 1, 0, 0xC, 6, WB),                  // L3_AGGR_V2_LATENCY_INFO
    At(0x3108, 100, 100, 1, 0, 0xC, 7, WB),                // L3_AGGR_V2_LATENCY_PER_STREAM_INFO
    At(0x3109, 100, 100, 1, 0, 0xC, 9, WB), At(0x3200, 0, 0, 1, 0, 4, 1), // BK_HIST_START
    At(0x3201, 0, 0, 1, 0, 3, 1),                                         // BK_HIST_SEQUENCE
    At(0x3202, 0, 0, 1, 0, 3, 2),                                         // L3_HIST_LATENCY
    At(0x3203, 0, 0, 1, 0, 3, 3),          // L3_HIST_LATENCY_PER_STREAM
    At(0x3204, 0, 0, 1, 0, 3, 4),          // BK_HIST_LATENCY_DISTRIBUTION
    At(0x3205, 0, 0, 1, 0, 3, 5),          // BK_HIST_RAW_TAGS
    At(0x3206, 0, 0, 1, 0, 3, 6),          // BK_HIST_V2_LATENCY
    At(0x3207, 0, 0, 1, 0, 3, 7),          // BK_HIST_V2_LATENCY_PER_STREAM
    At(0x3208, 0, 0, 1, 0, 0xE, 0),        // L3_HIST_LATENCY_PRECISION
    At(0x3209, 0, 0, 1, 0, 3, 9),          // L3_HIST_MULTICAST_LATENCY
    At(0x3210, 132, 132, 1, 0, 0x3210, 0), // L3_MULTICAST_COUNTER_INFO
    At(0x3211, 0, 0, 1, 0, 3, 0xA),        // L3_HIST_LATENCY_PER_STREAM_32
    At(0x3212, 0, 0, 1, 0, 3, 0xB),        // BK_HIST_V2_LATENCY_DISTRIBUTION
    At(0x3213, 64, 0, 1, 0, 3, 0xE),       // BK_HIST_JITTER_COMBO
    At(0x3250, 0, 0, 1, 0, 9, 0),          // L3_HIST_ACTIVE_TEST_PREP
    At(0x3251, 0, 0, 1, A2, 5, 1),         // L3_HIST_SEQUENCE_PREP
    At(0x3252, 0, 0, 1, 0, 3, 0xF),        // BK_HIST_MULTICAST_LATENCY_PER_STREAM
    At(0x7043, 16, 0, 1, A2, 5, 0xB),      // L3_HIST_TCP_CONNECTION_INFO

    // PPP.
    At(0x5201, 0, 0, 2, 0x5201, 0, 0),   // PPP_CONFIG
    At(0x5202, 0, 0, 2, 0x5202, 0, 0),   // PPP_SET_CTRL
    At(0x5203, 0, 0, 2, 0x5203, A2, A3), // PPP_STATS_INFO
    At(0x5204, 0, 0, 2, 0x5204, A2, A3), // PPP_STATUS_INFO
    At(0x5208, 0, 0, 2, 0x5208, A2, A3), // PPP_CONFIG_INFO
    At(0x5217, 0, 0, 2, 0x5217, A2, A3), // PPP_STATS_RESET

    // TCP sessions.
    Self(0x0060, 284, 256, 96), // TCP_SET_ISP_CONNECTIONDATA
    Self(0x0061, 0, 0, 97),     // TCP_SET_ISP_CONNECTIONDATA_CURVE
    Self(0x0062, 0, 0, 98),     // TCP_SET_ISP_CONNECTIONDATA_ARRAY
    Self(0x0063, 0, 0, 99),     // TCP_URL_ADD
    Self(0x7001, 51, 51), Self(0x7002, 51, 51), Self(0x7003, 0, 0), Self(0x7004, 0, 0),
    Self(0x7005, 0, 0), Self(0x7006, 0, 0), Self(0x7007, 97, 97), Self(0x7008, 97, 75),
    Self(0x7009, 18, 18), Self(0x700A, 37, 37), Self(0x700B, 16, 16), Self(0x700C, 0, 0),
    Self(0x700D, 4, 0), Self(0x700E, 0, 0), Self(0x700F, 16, 16), Self(0x7010, 0, 0),
    Self(0x7011, 165, 165), Self(0x7012, 0, 0), Self(0x7013, 0, 0), Self(0x7020, 11, 11),
    Self(0x7021, 11, 11), Self(0x7029, 3, 3), Self(0x7030, 18, 18), Self(0x7031, 44, 44),
    Self(0x7032, 0, 0), Self(0x7033, 0, 0), Self(0x7041, 16, 32), Self(0x7042, 112, 104),
    Self(0x7046, 0, 0), Self(0x7047, 0, 0), Self(0x7048, 24, 24), Self(0x7049, 0, 0),
    Self(0x7050, 0, 0), Self(0x7051, 0, 0), Self(0x7052, 520, 520), Self(0x7053, 0, 0),
    Self(0x7054, 132, 8), Self(0x7055, 0, 0), Self(0x7056, 0, 0), Self(0x7057, 520, 520),
    Self(0x7058, 0, 0), Self(0x7064, 36, 36), Self(0x7065, 4, 4), Self(0x7066, 16, 16),
    Self(0x7067, 20, 20), Self(0x709A, 4, 0), Self(0x709B, 16, 0), Self(0x709C, 12, 8),
    Self(0x709D, 4, 4),

    // IGMP.
    Self(0x7015, 0, 0),                    // BK_IGMP_RESET
    Self(0x7016, 4, 4, 1, TC),             // BK_IGMP_CONFIG
    Self(0x7017, 32, 4, 1, TC),            // BK_IGMP_JOIN
    Self(0x7018, 32, 4, 1, TC),            // BK_IGMP_LEAVE
    Self(0x7019, 40, 12),                  // BK_IGMP_TIMESTAMP_INFO
    Self(0x701A, 14, 12),                  // BK_IGMP_LEAVE_VLAN
    At(0x7022, 132, 132, 1, 0, 0x7022, 0), // BK_IGMP_COUNTER_INFO
    Self(0x7023, 14, 12, 1, TC),           // BK_IGMP_JOIN_VLAN
    Self(0x7024, 0, 0),                    // L3_IGMP_RESET
    Self(0x7025, 4, 4),                    // L3_IGMP_INIT
    Self(0x7026, 4, 4),                    // L3_IGMP_JOIN
    Self(0x7027, 4, 4),                    // L3_IGMP_LEAVE
    Self(0x7028, 12, 12),                  // L3_IGMP_JOIN_LEAVE_TIMESTAMP_INFO
    Self(0x702A, 32, 32),                  // BK_IGMP_VLAN_TIMESTAMP_INFO

    // Stream groups, transmit mode, USB, DHCP.
    At(0x7100, 0, 0, 0, 0, 0x25, A2), Self(0x7101, 220, 217, 23), // L3_GROUP_SET_GROUP
    Self(0x7102, 212, 217, 23),                                   // L3_STREAM_GROUP_DEFINE
    At(0x7103, 0, 0, 0, 0, 0x25, A2),                             // L3_STREAM_GROUP_DELETE
    At(0x7104, 16, 0, 0, 0, 0x4A, 0, WL),                         // L3_STREAM_TRANSMIT_MODE
    Self(0x7105, 16, 16),                                         // L3_STREAM_TRANSMIT_MODE_INFO
    At(0x8000, 0, 0, 5, 0, 0, 0), At(0x8001, 0, 0, 5, 0, 0, 1),   // L3_USB_MODE_OFF
    At(0x8002, 6, 6, 5, 1, 1, 0),                                 // L3_USB_GET_USB_INFO
    Self(0x8003, 0, 0),                                           // L3_USB_SET_POWER
    At(0x8500, 0, 0, 5, 0, 0, 2), At(0x8501, 0, 0, 5, 0, 0, 1),   // L3_ETHERNET_MODE_ON
    At(0x8700, 0, 0, 0, 0, 0x31, 0, DB),                          // L3_DHCP_GET_ADDRESS
    At(0x8701, 0, 0, 0, 0, 0x2D, 0),                              // L3_DHCP_GET_ADDRESS_ALL
    At(0x8702, 0, 0, 0, 0, 0x32, 0, DB),                          // L3_DHCP_RELEASE_ADDRESS
    At(0x8703, 0, 0, 0, 0, 0x2F, 0),                              // L3_DHCP_RELEASE_ADDRESS_ALL
    // The card records of the DHCP statistics and host lists are 24 and 36 bytes: the step by
    // which their records are decoded.
    At(0x8704, 24, 24, 0, 0, 0x2C, 0, DB),                 // L3_DHCP_STATS_INFO
    At(0x8705, 36, 36, 0, 0, 0x2A, 0, DB),                 // L3_DHCP_HOST_INFO
    At(0x8706, 540, kSizeDhcpExtended, 0, 0, 0x2B, 0, DB), // L3_DHCP_EXTENDED_HOST_INFO
    At(0x8707, 4, 8, 0, 0, 0x28, A2, WL),                  // L3_DHCP_ACTION
    At(0x8708, 4, 8, 0, 0, 0x29, A2, WL),                  // L3_DHCP_STATE
    At(0x8709, 4, 4, 0, 0, 0x33, 0),                       // L3_DHCP_STREAM_COUNT_INFO
    At(0x870A, 28, 28, 0, 0, 0x34, 0, WL),                 // L3_DHCP_CONFIG
};

struct KindSize {
    int32_t kind;
    int32_t host;
};

constexpr KindSize kKindSizes[] = {{0, 108},  {1, 108},  {2, 108},  {3, 108},  {4, 108},
                                   {6, 112},  {7, 112},  {8, 108},  {9, 108},  {10, 112},
                                   {11, 108}, {13, 108}, {14, 116}, {29, 124}, {99, 108}};

struct ITypeSize {
    int32_t iType;
    int32_t host;
};

// Host sizes of the streams that have no route and no card encoding here.
constexpr ITypeSize kUnroutedStreams[] = {
    {0x1039, 172}, {0x1072, 172}, {0x1073, 172}, {0x1090, 116}, {0x1077, 116}, {0x10A0, 116},
    {0x10A1, 132}, {0x10A2, 120}, {0x10A3, 116}, {0x10A4, 132}, {0x10A5, 120}, {0x10A6, 116},
    {0x10A7, 132}, {0x10A8, 120}, {0x10B0, 120}, {0x10B1, 140}, {0x10B2, 128}, {0x10B3, 120},
    {0x10B4, 140}, {0x10B5, 128}, {0x10B6, 120}, {0x10B7, 140}, {0x10B8, 128}, {0x10C3, 144},
    {0x10C4, 148}, {0x10C5, 144}, {0x10C6, 148}, {0x10C7, 144}, {0x10C8, 148},
};

struct HistogramSize {
    int32_t index;
    int32_t host;
    int32_t card;
};

// Histogram information records (class 1, items 5 and 12) by index.
constexpr HistogramSize kHistogramSizes[] = {
    {1, 20, 20},       {2, 12, 12},        {3, 16, 14},       {4, 68, 68},
    {5, 16, 16},       {6, 20, 20},        {7, 100, 100},     {9, 100, kSizeMulticast},
    {10, 24, 24},      {11, 16, 16},       {14, 100, 100},    {15, 356, 100},
    {0x3025, 144, 16}, {0x3026, 308, 100}, {0x3027, 152, 20}, {0x3028, 160, 20},
    {0x3029, 260, 68},
};

const HistogramSize* FindHistogram(int32_t index) {
    for (const HistogramSize& entry : kHistogramSizes) {
        if (entry.index == index) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

const Layer3Route* FindLayer3Route(int32_t iType) {
    for (const Layer3Route& route : kRoutes) {
        if (route.iType == iType) {
            return &route;
        }
    }
    return nullptr;
}

const Layer3Route* Layer3Routes(int32_t* count) {
    *count = static_cast<int32_t>(std::size(kRoutes));
    return kRoutes;
}

int32_t StreamKindHostSize(int32_t kind) {
    for (const KindSize& entry : kKindSizes) {
        if (entry.kind == kind) {
            return entry.host;
        }
    }
    return 0;
}

int32_t UnroutedStreamHostSize(int32_t iType) {
    for (const ITypeSize& entry : kUnroutedStreams) {
        if (entry.iType == iType) {
            return entry.host;
        }
    }
    return 0;
}

int32_t HostSizeOfAddress(const RecordAddress& a) {
    switch (a.cls) {
    case 0:
        return a.item == 0xA   ? StreamKindHostSize(a.index)
               : a.item == 0xB ? 4
               : a.item == 0xC ? 44
                               : 0;
    case 1: {
        if (a.item == 5 || a.item == 0xC) {
            const HistogramSize* entry = FindHistogram(a.index);
            return entry != nullptr ? entry->host : 0;
        }
        return a.item == 1 || a.item == 6 || a.item == 7 ? 4
               : a.item == 3 && a.index == 14            ? 64
               : a.item == 9                             ? 8
               : a.item == 0x2003                        ? 120
               : a.item == 0x3210 || a.item == 0x7022    ? 132
                                                         : 0;
    }
    case 0x10:
    case 0x13:
        return StreamKindHostSize(a.kind);
    case 0x51:
        return 32788;
    default:
        return 0;
    }
}

int32_t ResolveRouteSize(int32_t size, const RecordAddress& address, const Layer3CardFacts& facts) {
    switch (size) {
    case kSizeOfKind:
        return StreamKindHostSize(address.kind);
    case kSizeOfKindArg2:
        return StreamKindHostSize(address.index);
    case kSizeTxAddress:
        if (facts.letter == 'F') {
            return 32;
        }
        return facts.letter != 'A' ? rc::kNotSupported : facts.firmware == 117 ? 108 : 112;
    case kSizeCaptureCount:
        if (facts.letter != 'A' && facts.letter != 'F') {
            return rc::kNotSupported;
        }
        return facts.letter == 'A' && facts.firmware < 117 ? 1 : 2;
    case kSizeMulticast:
        return 100 + facts.record_extension;
    case kSizeDhcpExtended:
        return facts.model == 23 ? 60 : 540;
    default:
        return size;
    }
}

int32_t CardSizeOfAddress(const RecordAddress& a, const Layer3CardFacts& facts) {
    switch (a.cls) {
    case 0:
        return a.item == 0xA   ? 104
               : a.item == 0xB ? 2
               : a.item == 0xC ? ResolveRouteSize(kSizeTxAddress, a, facts)
                               : 0;
    case 1: {
        if (a.item == 5 || a.item == 0xC) {
            const HistogramSize* entry = FindHistogram(a.index);
            return entry != nullptr ? ResolveRouteSize(entry->card, a, facts) : 0;
        }
        return a.item == 6        ? 4
               : a.item == 7      ? ResolveRouteSize(kSizeCaptureCount, a, facts)
               : a.item == 9      ? 8
               : a.item == 0x2003 ? 120
               : a.item == 0x3210 || a.item == 0x7022 ? 132
                                                      : 0;
    }
    case 2:
        return facts.ppp_size;
    case 0x10:
    case 0x13:
        return 104;
    default:
        return 0;
    }
}

} // namespace qvtbx
