#include "catalogue/catalogue_itypes.h"
#include "catalogue/constant_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct ITypeCase {
    uint16_t iType;
    const char* command;
    const char* structure;
};

// The first, a middle and the last row of every family.
const ITypeCase kFamilySamples[] = {
    {0x0002, "ATM_LINE", "ATMLineParams"},
    {0x003B, "ATM_STREAM_TRIGGER_PARAMS", "ATMConnTriggerParams"},
    {0x00C9, "ATM_CALL_SETUPEX", "ATMCallSetupParamsEx"},
    {0x02BD, "ATM_CONN_MODIFY", "ATMConnectionModify"},
    {0x02CE, "ATM_CONN_TRIGGER_INFO", "ATMConnTriggerInfo"},
    {0x02DF, "ATM_ELAN_REGISTER", "ATMELANRegister"},
    {0x0500, "FST_VLAN", "FSTVLAN"},
    {0x0507, "FST_CAPTURE_DATA_INFO", "FSTCaptureDataInfo"},
    {0x050B, "FST_PROTOCOL_COUNTER_INFO", "FSTProtocolCounterInfo"},
    {0x0613, "L3_READ_COUNTERS", "L3StatsInfo"},
    {0x0720, "BK_STREAM_EXTENSION_INFO", "L3StreamExtension"},
    {0x0726, "POS_SET_SPEED", "POSCardSetSpeed"},
    {0x0755, "L3_READ_STREAM_BG", "L3StreamBGConfig"},
    {0x1000, "BK_DEFINE_TARNBOX_STREAM", "StreamTarnbox"},
    {0x106C, "L3_VOICE_TEST_SETUP", "VoiceTestSetup"},
    {0x10C8, "BK_MOD_ICMP_IPV6_STREAM_VLAN", "StreamICMPIPv6VLAN"},
    {0x1500, "BK_STREAM_COUNT_INFO", "ULong"},
    {0x1513, "FR_IPX_STREAM_INFO", "StreamIPX"},
    {0x1551, "L3_VFD_INFO", "BKVFD"},
    {0x1700, "L3_TX_ADDRESS_INFO", "Layer3Address"},
    {0x17AC, "WN_T1E1_LINE_CTRL", "WNT1E1LineCtrl"},
    {0x17FA, "WN_CHANNEL_TX_CFG", "WNChannelTxCfg"},
    {0x1800, "L3_ARP_TIMES_INFO", "ULong"},
    {0x180A, "L3_DISABLE_TAG", "0"},
    {0x1880, "WN_PVC_STATUS", "WNPVCStatus"},
    {0x1900, "WN_START_CFG", "0"},
    {0x1901, "WN_COMMIT_CFG", "0"},
    {0x2002, "L3_CAPTURE_PACKET_DATA_INFO", "Layer3CaptureData"},
    {0x2011, "L3_CAPTURE_ALL_TYPE", "0"},
    {0x2016, "L3_CAPTURE_START", "0"},
    {0x3000, "BK_HIST_ACTIVE_TEST_INFO", "Layer3HistActiveTest"},
    {0x3020, "BK_HIST_RAW_SIGNATURE", "0"},
    {0x3052, "L3_HIST_SEQUENCE_EXPRESS_INFO", "Layer3SequenceInfo"},
    {0x3100, "FR_HIST_SUMMARY_INFO", "ULong"},
    {0x3105, "L3_AGGR_LATENCY_DISTRIBUTION_INFO", "Layer3StreamDistributionInfo"},
    {0x3108, "L3_AGGR_V2_LATENCY_PER_STREAM_INFO", "Layer3StreamLongLatencyInfo"},
    {0x3200, "BK_HIST_START", "0"},
    {0x3208, "L3_HIST_LATENCY_PRECISION", "0"},
    {0x3252, "BK_HIST_MULTICAST_LATENCY_PER_STREAM", "BKHistLatencyDistPerStream"},
    {0x3501, "FC_PORT_CONFIG", "FCPortConfig"},
    {0x3532, "FC_PORT_NAME_REQUEST", "FCGetRPN_ID"},
    {0x3563, "FC_FSPF_REAL_TIME_STATS_INFO", "FCFSPFRealTimeStatsInfo"},
    {0x4000, "L3_START_ARPS", "0"},
    {0x5000, "ETH_TRANSMIT", "ETHTransmit"},
    {0x5014, "ETH_LATENCY_INFO", "ETHLatencyInfo"},
    {0x5031, "BK_RPM_LIST_INFO", "Char"},
    {0x5201, "PPP_CONFIG", "PPPParamCfg"},
    {0x5212, "PPP_DEL_SESSION", "PPPDelCfg"},
    {0x5226, "PPP_ENHANCED_CONFIG_INFO", "PPPEnhancedConfig"},
    {0x6102, "L3_WRITE_DATA_CHECK", "L3DataCheck"},
    {0x6114, "POS_CARD_PORT_ENCAP", "POSCardPortEncapsulation"},
    {0x6123, "POS_CARD_PORT_ENCAP_INFO", "POSCardPortEncapsulation"},
    {0x6602, "BK_PMC_DEVICE_INFO", "BKPMCDeviceInfo"},
    {0x6606, "BK_PMC_DISK_INFO", "BKPMCDiskInfo"},
    {0x6609, "BK_PMC_VPN_HW_TEST_INFO", "BKPMCVPNHardwareTestInfo"},
    {0x7001, "TCP_CONNECT", "TCPSetup"},
    {0x702A, "BK_IGMP_VLAN_TIMESTAMP_INFO", "BKIGMPVLANTimestampInfo"},
    {0x709D, "TCP_GET_URL_DISTRIBUTION", "ULong"},
    {0x7100, "L3_GROUP_DELETE_GROUP", "0"},
    {0x7104, "L3_STREAM_TRANSMIT_MODE", "Layer3StreamTransmitMode"},
    {0x7128, "FW_FC_FS_RUN_TEST", "0"},
    {0x8000, "L3_USB_MODE_ON", "0"},
    {0x8002, "L3_USB_GET_USB_INFO", "USBInfo"},
    {0x8003, "L3_USB_SET_POWER", "USBProtocolPower"},
    {0x8500, "L3_RNDIS_MODE_ON", "0"},
    {0x8501, "L3_ETHERNET_MODE_ON", "0"},
    {0x8700, "L3_DHCP_GET_ADDRESS", "0"},
    {0x8708, "L3_DHCP_STATE", "ULong"},
    {0x870F, "L3_DHCP_RENEW", "Layer3DHCPRenew"},
    {0x9002, "GIG_STRUC_CAP_INFO", "GIGCaptureInfo"},
    {0x9014, "GIG_STRUC_IMAGE_VERSIONS", "GIGVersions"},
    {0x904B, "GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO", "GIGAutoFiberNegotiate"},
    {0x9802, "MPLS_START", "MPLSStart"},
    {0x980F, "MPLS_ATTRIBUTE_OBJECT_CREATE", "MPLSAttributeObject"},
    {0x9819, "MPLS_LSP_COUNT_INFO", "MPLSLSPCountInfo"},
    {0x9902, "AT_PORT_CONFIG", "ATPortConfig"},
    {0x99CA, "BK_L2_STAT_COUNTER_INFO", "BKL2StatCounterInfo"},
    {0x99FF, "BK_IGMPV2_ALL_INFO", "BKIGMPv2Info"},
    {0x9A00, "BK_ALTERNATE_KEY_CONFIG_INFO", "BKAlternateKeyConfig"},
    {0x9A12, "BK_DEFINE_IPV6_EXT_ROUTING", "BKIPv6ExtRouting"},
    {0x9A26, "BK_RATE_INFO", "BKRateInfo"},
    {0xC940, "FW_FC_SRT_FSPF_START", "0"},
    {0xC941, "FW_FC_SRT_FSPF_SHUTDOWN", "0"},
    {0xD000, "ETH_TRANSMIT_INFO", "ETHTransmit"},
    {0xD001, "BK_PORT_TRANSMIT_INFO", "BKPortTransmit"},
    {0xD002, "ETH_FILL_PATTERN_INFO", "UChar"},
};

TEST(ITypeCatalogue, SampleRowsOfEveryFamily) {
    for (const ITypeCase& c : kFamilySamples) {
        SCOPED_TRACE(c.command);
        char command[qvtbx::kCommandNameSize] = "";
        char structure[qvtbx::kStructureNameSize] = "";
        ASSERT_EQ(
            qvtbx::GetITypeStrings(c.iType, command, sizeof command, structure, sizeof structure),
            0);
        EXPECT_STREQ(command, c.command);
        EXPECT_STREQ(structure, c.structure);
    }
}

TEST(ITypeCatalogue, CountsAndOrder) {
    const auto rows = qvtbx::ITypeCatalogueRows();
    // The 808 rows of the catalogue the library started from and the 9 later iTypes the flows
    // need (XFP_PROFILE_INFO, BK_MULTI_COUNTER_INFO, 0x9A33, the WAN interface and the header
    // reads).
    ASSERT_EQ(rows.size(), 817u);
    std::map<int, int> perFamily;
    std::map<std::string, int> perStructure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(rows[i - 1].iType, rows[i].iType) << rows[i].command;
        }
        EXPECT_LE(std::strlen(rows[i].command), 41u);
        EXPECT_LE(std::strlen(rows[i].structure), 35u);
        ++perFamily[rows[i].iType >> 8];
        ++perStructure[rows[i].structure];
    }
    const std::map<int, int> expectedFamilies = {
        {0x00, 94}, {0x02, 34}, {0x05, 10}, {0x06, 1},  {0x07, 5},  {0x10, 100}, {0x15, 8},
        {0x17, 42}, {0x18, 21}, {0x19, 2},  {0x20, 11}, {0x30, 24}, {0x31, 8},   {0x32, 17},
        {0x35, 48}, {0x40, 1},  {0x50, 40}, {0x52, 23}, {0x61, 11}, {0x66, 8},   {0x70, 70},
        {0x71, 8},  {0x80, 4},  {0x85, 2},  {0x87, 16}, {0x90, 35}, {0x98, 17},  {0x99, 107},
        {0x9A, 45}, {0xC9, 2},  {0xD0, 3},
    };
    EXPECT_EQ(perFamily, expectedFamilies);
    EXPECT_EQ(perStructure.size(), 473u);
    EXPECT_EQ(perStructure["0"], 134);
    EXPECT_EQ(perStructure["UChar"], 13);
    EXPECT_EQ(perStructure["ULong"], 14);
    EXPECT_EQ(perStructure["Char"], 3);
    EXPECT_EQ(perStructure["StreamIP"], 5); // define, several, modify, array and read-back
}

TEST(ITypeCatalogue, EveryCommandIsAConstantOfItsCode) {
    for (const qvtbx::ITypeCatalogueRow& row : qvtbx::ITypeCatalogueRows()) {
        EXPECT_EQ(qvtbx::FindConstant(row.command), row.iType) << row.command;
    }
    // The catalogue gives its own command name even where the constant table lists an alias
    // of the same value first.
    EXPECT_STREQ(qvtbx::FindIType(0x1800)->command, "L3_ARP_TIMES_INFO");
    EXPECT_STREQ(qvtbx::FirstConstantNamed(0x1800), "BK_ARP_TIMES_INFO");
}

TEST(ITypeCatalogue, SpecialStructureNames) {
    const ITypeCase cases[] = {
        {0x0004, "FR_PVC_DELETE_ALL", "0"},        {0x000B, "FR_FILL_PATTERN", "UChar"},
        {0x1500, "BK_STREAM_COUNT_INFO", "ULong"}, {0x5031, "BK_RPM_LIST_INFO", "Char"},
        {0x7031, "TCP_ICMP_GET_ROUTE", "Char"},    {0x9015, "GIG_STRUC_DEBUG_DISPLAY", "Char"},
    };
    for (const ITypeCase& c : cases) {
        const qvtbx::ITypeCatalogueRow* row = qvtbx::FindIType(c.iType);
        ASSERT_NE(row, nullptr) << c.command;
        EXPECT_STREQ(row->command, c.command);
        EXPECT_STREQ(row->structure, c.structure);
    }
}

TEST(ITypeCatalogue, LongestNamesArriveWhole) {
    char command[qvtbx::kCommandNameSize];
    char structure[qvtbx::kStructureNameSize];
    ASSERT_EQ(qvtbx::GetITypeStrings(0x3011, command, sizeof command, structure, sizeof structure),
              0);
    EXPECT_STREQ(command, "BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO");
    EXPECT_STREQ(structure, "BKHistMulticastLatencyPerStreamInfo");
    ASSERT_EQ(qvtbx::GetITypeStrings(0x9A1F, command, sizeof command, structure, sizeof structure),
              0);
    EXPECT_STREQ(command, "BK_DEFINE_MULTI_IPV6_OVER_IPV4_TUNNELING");
}

TEST(ITypeCatalogue, UnknownCodesAndSmallBuffers) {
    // Codes in family gaps, outside 16 bits, and constants of the table that are no row of the
    // catalogue.
    for (const int32_t unknown :
         {0x0000, 0x0001, 0x0010, 0x1001, 0x9809, 0x981A, 0x9999, 0xFFFF, -1, 0x10002}) {
        SCOPED_TRACE(unknown);
        char command[8] = "keep";
        char structure[8] = "keep";
        EXPECT_EQ(
            qvtbx::GetITypeStrings(unknown, command, sizeof command, structure, sizeof structure),
            -5);
        EXPECT_STREQ(command, "keep");
        EXPECT_STREQ(structure, "keep");
    }
    char command[5];
    char structure[5];
    EXPECT_EQ(qvtbx::GetITypeStrings(0x0002, command, sizeof command, structure, sizeof structure),
              0);
    EXPECT_STREQ(command, "ATM_");
    EXPECT_STREQ(structure, "ATML");
    EXPECT_EQ(qvtbx::GetITypeStrings(0x0002, nullptr, 0, structure, sizeof structure), 0);
}

} // namespace
