#include "catalogue/constant_table.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct RowCase {
    int row; // 1-based position in table order
    const char* name;
    int32_t value;
};

// The first, a middle and the last row of every run of the table.
const RowCase kRunSamples[] = {
    {1, "WAN_DS3_SHORT_BUILDOUT", 0},
    {14, "WAN_DS1_D4_LINE_FRAMING", 0},
    {28, "WAN_DS1_E1_SEV_ERROR_FRAME_ALARM", 0x400},
    {29, "BK_DEFINE_TARNBOX_STREAM", 0x1000},
    {138, "BK_TARNBOX_STREAM_INFO", 0x1508},
    {247, "BK_DHCP_RENEW", 0x870f},
    {248, "STREAM_PROTOCOL_TARNBOX", 0},
    {276, "STREAM_PROTOCOL_TCP_PPPOAOE", 28},
    {304, "MAX_TFOM_LIMIT", 9},
    {305, "AT_BASE_NUM", 0x9900},
    {341, "AT_SONET_SECTION_BIP_ALARM", 0x200},
    {378, "ATMV_FIELD_BURST_GAP", 9},
    {379, "BK_PMC_BASE_NUM", 0x6600},
    {412, "MPLS_RSVP_COUNT_INFO", 0x9814},
    {446, "MAX_SCHED_ENTRIES", 0x800},
    {447, "BK_BASE_NUM", 0x9999},
    {543, "BK_OAM_COUNTER_INFO", 0x99e0},
    {640, "BK_SONET_SECTION_BIP_ALARM", 0x200},
    {641, "SONET_SECTION_LOS_ALARM", 1},
    {658, "BK_CAPTURE_STATUS_IP_CHECKSUM_ERROR", 128},
    {675, "LASER_DISABLE", 0},
    {676, "CT_DEFAULT_BUFFER_SIZE_IN_MBYTES", 4},
    {690, "CT_FILTER_MODE_PATTERN", 2},
    {704, "CT_MAX_FRAME_LENGTH", 0x800},
    {705, "IGMPV3_EXCLUDE_FILTER_MODE", 1},
    {761, "ROUTER_DISCOVERY_ENABLED", 8},
    {817, "MAX_NAME", 0x100},
    {818, "FC_CARD_BASE", 0x3500},
    {906, "UNABLE_TO_PERFORM_CMD", 6},
    {995, "MAX_ARRAY_DIM_TM", 0x74e},
    {996, "PPP_CONFIG", 0x5201},
    {1084, "PPP_OE_STARTED", 1},
    {1172, "PPP_SET_CONFIG", 0x5201},
    {1173, "POS_CARD_BASE", 0x6100},
    {1204, "POS_SONET_PAYLOAD_TYPE_UNEQUIPPED", 0},
    {1235, "ENCAP_ATM_PVC_SNAP", 9},
    {1236, "FRAME_PROTOCOL_NULL", 0},
    {1275, "FRAME_TCP_HEADER_LENGTH", 53},
    {1315, "FRAME_ICMP_HEADER_CRC", 94},
    {1316, "ETH_TRANSMIT", 0x5000},
    {1384, "ETH_PHY_AUTONEGOTIATE_MODE_26", 0x4000000},
    {1452, "FST_PROTOCOL_RESPOND_PING", 2},
    {1453, "FR_PORT_SETTINGS", 0},
    {1608, "FR_LINE_SPEED_48400L", 0xbd10},
    {1764, "MAX_HISTOGRAM_TYPES", 17},
    {1765, "WN_DS3_CARD_BASE", 0x1770},
    {1878, "DS3_LOCD_ALARM", 1},
    {1991, "WN_PVC_STATUS_BITMAP_LEN", 128},
    {1992, "GIG_BASE_NUM", 0x9000},
    {2109, "GIG_PHY_LOOP_PBUS", 1},
    {2226, "XAUI_PRBS_TEST_COMPLETED", 2},
    {2227, "ATM_MAX_ARRAY_DIM", 0x800},
    {2544, "ATM_ELAN_MIN_AGING_TIME", 10},
    {2862, "MAX_ATM_PORT_BURST_SIZE", -1},
    {2863, "L3_DEFINE_TARNBOX_STREAM", 0x1000},
    {3091, "L3_STREAM_IP_VLAN", 6},
    {3320, "L3_MAX_GROUPS", 100},
    {3321, "TRUE", 1},
    {3324, "BKU64IsNEq", 2},
    {3328, "BKU64IsLE", 6},
    {3329, "MAX_URL", 20},
    {3374, "TCP_CONN_EVENT_INFO", 0x7042},
    {3420, "CLIENT_CLOSE_4WAY", 6},
    {3421, "PORT_A", 1},
    {3480, "QVVFD_DISABLE", 0},
    {3539, "CT_MAX_CARD_TYPE", 12},
    {3540, "CM_UNKNOWN", -1},
    {3578, "CM_Delta_160B", 38},
    {3616, "CT_MAX_CARD_MODELS", 74},
    {3617, "MII_REGISTER_CONTROL", 0},
    {3640, "MII_STATUS_AN_COMPLETE", 32},
    {3663, "MII_STATUS10_1000BASE_FULL", 0x100},
    {3664, "UNSPECIFIED_ERROR", -1},
    {3690, "SOCKET_TIMEOUT", -27},
    {3716, "UPDATED_FIRMWARE_NEEDED", -1002},
    {3717, "AN_LINK_NOT_NEGOTIATED", -1100},
    {3774, "QVDP_DECR16", 16},
    {3832, "RESET_PARTIAL", 2},
    {3833, "HTLED_OFF", 0},
    {3990, "IL3_PINGREP_SENT", 42},
    {4147, "FR_STATUS_EIA_LLB", 0x800000},
    {4148, "HTHUBID_1", 1},
    {4220, "SPEED_100MHZ", 8},
    {4293, "_MAX_PATH", 0x104},
};

TEST(ConstantTable, SampleRowsInTableOrder) {
    const auto rows = qvtbx::ConstantRows();
    for (const RowCase& c : kRunSamples) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.row, static_cast<int>(rows.size()));
        EXPECT_STREQ(rows[static_cast<std::size_t>(c.row - 1)].name, c.name);
        EXPECT_EQ(rows[static_cast<std::size_t>(c.row - 1)].value, c.value);
    }
}

TEST(ConstantTable, CountsAndUniqueNames) {
    // The table's own rows, then the later iTypes and stream-array field that the flows need.
    constexpr std::size_t kTableRows = 4293;
    constexpr std::size_t kLaterRows = 10;
    const auto all = qvtbx::ConstantRows();
    ASSERT_EQ(all.size(), kTableRows + kLaterRows);
    std::set<std::string> all_names;
    for (const qvtbx::ConstantRow& row : all) {
        EXPECT_TRUE(all_names.insert(row.name).second) << row.name;
    }
    const auto rows = all.first(kTableRows);
    std::set<std::string> names;
    std::set<int32_t> values;
    std::map<std::string, int> perPrefix;
    int smallValues = 0;
    for (const qvtbx::ConstantRow& row : rows) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_LE(std::strlen(row.name), 56u);
        values.insert(row.value);
        smallValues += row.value >= 0 && row.value <= 4 ? 1 : 0;
        const std::string name = row.name;
        const std::size_t underscore = name.find('_');
        ++perPrefix[underscore == std::string::npos ? name : name.substr(0, underscore + 1)];
    }
    EXPECT_EQ(values.size(), 1151u);
    EXPECT_EQ(smallValues, 1366);
    EXPECT_EQ(perPrefix.size(), 289u);
    EXPECT_EQ(perPrefix["BK_"], 476);
    EXPECT_EQ(perPrefix["ATM_"], 411);
    EXPECT_EQ(perPrefix["CM_"], 94);
    EXPECT_EQ(perPrefix["CT_"], 45);
    EXPECT_EQ(perPrefix["SPEED_"], 10);
}

TEST(ConstantTable, PublicHeaderAgreesWithTable) {
    EXPECT_EQ(qvtbx::FindConstant("BK_DEFINE_IP_STREAM"), BK_DEFINE_IP_STREAM);
    EXPECT_EQ(BK_DEFINE_IP_STREAM, 0x1002);
    EXPECT_EQ(L3_DEFINE_IP_STREAM, 0x1002);
    EXPECT_EQ(FR_DEFINE_IP_STREAM, 0x1002);
    EXPECT_EQ(CA_GBIC, INT32_MIN);
    EXPECT_EQ(UNSUPPORTED_COMMAND, -1001);
    EXPECT_EQ(QV_CMDLOG_FIELDNAMES, 1024);
    EXPECT_EQ(TRUE, 1);
    EXPECT_EQ(qvtbx::FindConstant("BKU64IsLE"), BKU64IsLE);
}

struct CardTypeCase {
    const char* name;
    int32_t value;
};

TEST(ConstantTable, CardTypes) {
    const CardTypeCase cases[] = {
        {"CT_UNKNOWN", -1},
        {"CT_NOT_PRESENT", 0},
        {"CT_ACTIVE", 1},
        {"CT_PASSIVE", 2},
        {"CT_FASTX", 3},
        {"CT_TOKENRING", 4},
        {"CT_VG", 5},
        {"CT_L3", 6},
        {"CT_ATM", 7},
        {"CT_GIGABIT", 8},
        {"CT_ATM_SIGNALING", 9},
        {"CT_WAN_FRAME_RELAY", 10},
        {"CT_POS", 11},
        {"CT_FC", 12},
        {"CT_MAX_CARD_TYPE", 12},
        {"CT_MAX_CARD_MODELS", 74},
    };
    for (const CardTypeCase& c : cases) {
        EXPECT_EQ(qvtbx::FindConstant(c.name), c.value) << c.name;
    }
}

struct CardModelCase {
    int32_t code;
    std::vector<const char*> names;
    const char* textLink;
    const char* messageLink;
};

const CardModelCase kCardModels[] = {
    {-1, {"CM_UNKNOWN"}, "CM_UNKNOWN", "CM_UNKNOWN"},
    {0, {"CM_NOT_PRESENT"}, "CM_NOT_PRESENT", "CM_NOT_PRESENT"},
    {1, {"CM_Beta_990"}, "CM_Beta_990", nullptr},
    {2, {"CM_Gamma_1000"}, "CM_Gamma_1000", nullptr},
    {3, {"CM_Rho_680"}, "CM_Rho_680", nullptr},
    {4, {"CM_Rho_690"}, "CM_Rho_690", nullptr},
    {5, {"CM_Eta_640"}, "CM_Eta_640", nullptr},
    {6, {"CM_Eta_660"}, "CM_Eta_660", nullptr},
    {7, {"CM_Eta_670"}, "CM_Eta_670", nullptr},
    {8, {"CM_Phi_790"}, "CM_Phi_790", nullptr},
    {9, {"CM_Sigma_1010"}, "CM_Sigma_1010", nullptr},
    {10, {"CM_Theta_750", "CM_Theta_770"}, "CM_Theta_750", nullptr},
    {11, {"CM_Zeta_490"}, "CM_Zeta_490", nullptr},
    {12, {"CM_Zeta_520"}, "CM_Zeta_520", nullptr},
    {13, {"CM_Upsilon_1040"}, "CM_Upsilon_1040", nullptr},
    {14, {"CM_Omega_450"}, "CM_Omega_450", nullptr},
    {15, {"CM_Lambda_580"}, "CM_Lambda_580", nullptr},
    {16, {"CM_Zeta_470"}, "CM_Zeta_470", nullptr},
    {17, {"CM_Zeta_480"}, "CM_Zeta_480", nullptr},
    {18, {"CM_Zeta_500"}, "CM_Zeta_500", nullptr},
    {19, {"CM_Zeta_510"}, "CM_Zeta_510", nullptr},
    {20, {"CM_Zeta_530"}, "CM_Zeta_530", nullptr},
    {21, {"CM_Theta_760"}, "CM_Theta_760", nullptr},
    {22, {"CM_Eta_650"}, "CM_Eta_650", nullptr},
    {23, {"CM_Kappa_430"}, "CM_Kappa_430", nullptr},
    {24, {"CM_Kappa_420A"}, "CM_Kappa_420A", nullptr},
    {25, {"CM_Lambda_590"}, "CM_Lambda_590", nullptr},
    {26, {"CM_Lambda_600"}, "CM_Lambda_600", nullptr},
    {27, {"CM_Delta_150", "CM_Delta_340"}, nullptr, "CM_Delta_340"},
    {28, {"CM_Delta_100", "CM_Delta_300"}, nullptr, "CM_Delta_300"},
    {29, {}, nullptr, nullptr},
    {30, {"CM_Chi_800A", "CM_Chi_890A"}, nullptr, "CM_Chi_890A"},
    {31, {"CM_Omega_460A"}, "CM_Omega_460A", nullptr},
    {32, {"CM_Delta_160A", "CM_Delta_350A"}, nullptr, "CM_Delta_350A"},
    {33, {"CM_Zeta_520C"}, "CM_Zeta_520C", nullptr},
    {34, {"CM_Lambda_630A"}, "CM_Lambda_630A", nullptr},
    {35, {"CM_Chi_810A", "CM_Chi_900A"}, nullptr, "CM_Chi_900A"},
    {36, {"CM_Chi_800B", "CM_Chi_890B"}, nullptr, "CM_Chi_890B"},
    {37, {"CM_Omega_460B"}, "CM_Omega_460B", nullptr},
    {38, {"CM_Delta_160B", "CM_Delta_350B"}, nullptr, "CM_Delta_350B"},
    {39, {"CM_Zeta_510B"}, "CM_Zeta_510B", nullptr},
    {40,
     {"CM_Delta_110", "CM_Delta_110A", "CM_Delta_310", "CM_Delta_310A"},
     nullptr,
     "CM_Delta_310A"},
    {41, {"CM_Chi_830A", "CM_Chi_920A"}, nullptr, "CM_Chi_920A"},
    {42, {"CM_Delta_180A", "CM_Delta_370A"}, nullptr, "CM_Delta_370A"},
    {43, {"CM_Lambda_620A"}, "CM_Lambda_620A", nullptr},
    {44, {"CM_Lambda_610A"}, "CM_Lambda_610A", nullptr},
    {45, {"CM_Delta_140A"}, nullptr, "CM_Delta_140A"},
    {46, {"CM_Zeta_500B"}, "CM_Zeta_500B", nullptr},
    {47, {"CM_Delta_220A", "CM_Delta_400A"}, nullptr, "CM_Delta_400A"},
    {48, {"CM_Chi_820A", "CM_Chi_910A"}, nullptr, "CM_Chi_910A"},
    {49, {"CM_Delta_170A", "CM_Delta_360A"}, nullptr, "CM_Delta_360A"},
    {50, {"CM_Delta_210A", "CM_Delta_390A"}, nullptr, "CM_Delta_390A"},
    {51, {"CM_Delta_290AS"}, nullptr, "CM_Delta_290AS"},
    {52, {"CM_Delta_290AL"}, nullptr, "CM_Delta_290AL"},
    {53, {"CM_Delta_290AE"}, nullptr, "CM_Delta_290AE"},
    {54, {"CM_Xi_970A"}, nullptr, "CM_Xi_970A"},
    {55, {"CM_Xi_980A"}, nullptr, "CM_Xi_980A"},
    {56, {"CM_Chi_870A"}, nullptr, "CM_Chi_870A"},
    {57, {"CM_Chi_840A"}, nullptr, "CM_Chi_840A"},
    {58, {"CM_Chi_850A"}, nullptr, "CM_Chi_850A"},
    {59, {"CM_Iota_540A"}, nullptr, "CM_Iota_540A"},
    {60, {"CM_Iota_550A"}, nullptr, "CM_Iota_550A"},
    {61, {"CM_Iota_560A"}, nullptr, "CM_Iota_560A"},
    {62, {"CM_Iota_570A"}, nullptr, "CM_Iota_570A"},
    {63, {"CM_Delta_190A", "CM_Delta_380A"}, nullptr, "CM_Delta_190A"},
    {64, {"CM_Chi_880A"}, nullptr, "CM_Chi_880A"},
    {65, {"CM_Chi_860A"}, nullptr, "CM_Chi_860A"},
    {66, {"CM_Psi_930A"}, nullptr, "CM_Psi_930A"},
    {67, {"CM_Psi_940A"}, nullptr, "CM_Psi_940A"},
    {68, {"CM_Delta_110B", "CM_Delta_310B"}, nullptr, "CM_Delta_310B"},
    {69, {"CM_Delta_230A"}, nullptr, "CM_Delta_230A"},
    {70, {"CM_Delta_240A"}, nullptr, "CM_Delta_240A"},
    {71, {"CM_Delta_250A"}, nullptr, "CM_Delta_250A"},
    {72, {"CM_Delta_260A"}, nullptr, "CM_Delta_260A"},
    {73, {"CM_Delta_200A"}, nullptr, "CM_Delta_200A"},
    {74, {"CM_Delta_270A"}, nullptr, "CM_Delta_270A"},
};

TEST(ConstantTable, CardModels) {
    ASSERT_EQ(qvtbx::CardModelNameRows().size(), 76u);
    for (const CardModelCase& c : kCardModels) {
        SCOPED_TRACE(c.code);
        for (const char* name : c.names) {
            EXPECT_EQ(qvtbx::FindConstant(name), c.code) << name;
        }
        const char* text = qvtbx::CardModelConstantName(c.code, qvtbx::CardModelNaming::TextLink);
        const char* message =
            qvtbx::CardModelConstantName(c.code, qvtbx::CardModelNaming::MessageLink);
        EXPECT_STREQ(text, c.textLink);
        EXPECT_STREQ(message, c.messageLink);
    }
    EXPECT_EQ(qvtbx::CardModelConstantName(75, qvtbx::CardModelNaming::TextLink), nullptr);
    EXPECT_EQ(qvtbx::CardModelConstantName(-2, qvtbx::CardModelNaming::MessageLink), nullptr);
}

TEST(ConstantTable, LookupConstantRewritesTheName) {
    struct Case {
        const char* name;
        int32_t found;
        const char* text;
    };
    const Case cases[] = {
        {"TRUE", 1, "1"},
        {"true", 0, "0"},
        {"CA_GBIC", 1, "-2147483648"},
        {"BK_DEFINE_IP_STREAM", 1, "4098"},
        {"ATM_MAX_PORT_BURST_SIZE", 1, "-1"},
        {"BK_DEFINE_IP_STREAM ", 0, "0"}, // the whole text must match
        {"", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char text[64];
        std::strcpy(text, c.name);
        EXPECT_EQ(qvtbx::LookupConstant(text, sizeof text), c.found);
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(qvtbx::LookupConstant(nullptr, 12), 0);
    char small[8] = "CA_GBIC"; // a value longer than its buffer is cut, never written past it
    EXPECT_EQ(qvtbx::LookupConstant(small, sizeof small), 1);
    EXPECT_STREQ(small, "-214748");
}

TEST(ConstantTable, LookupConstantNameGivesTheFirstRowOfAValue) {
    struct Case {
        int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {2, "WAN_DS1_0_TO_133_BUILDOUT"},
        {0, "WAN_DS3_SHORT_BUILDOUT"},
        {0x1012, "BK_DEFINE_MULTI_IP_STREAM"},
        {0x5001, "ETH_TRIGGER"},
        {74, "FRAME_PSH_BIT"},
        {-1, "ATM_MAX_PORT_BURST_SIZE"},
        {0x3100, "BK_HIST_SUMMARY_INFO"}, // before BK_AGGREGATE_INFO, FR_ and L3_ aliases
        {INT32_MIN, "RESET_STACK"},
        {-1001, "UNSUPPORTED_COMMAND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char name[57] = "";
        EXPECT_EQ(qvtbx::LookupConstantName(c.value, name, sizeof name), 1);
        EXPECT_STREQ(name, c.name);
    }
    char name[57] = "untouched";
    EXPECT_EQ(qvtbx::LookupConstantName(0x12345, name, sizeof name), 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(qvtbx::LookupConstantName(2, nullptr, 57), 0);
    char cut[4];
    EXPECT_EQ(qvtbx::LookupConstantName(0x5001, cut, sizeof cut), 1);
    EXPECT_STREQ(cut, "ETH");
}

} // namespace
