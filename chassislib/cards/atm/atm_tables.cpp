#include "cards/atm/atm_tables.h"

#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"

#include <cstddef>

namespace qvtbx {
namespace {

// iTypes that the library's constants name for other families only.
constexpr int32_t kAtmAddressCode = 1;
constexpr int32_t kConnRequestCode = 5;
constexpr int32_t kConnSetCode = 6;
constexpr int32_t kCode23 = 23;
constexpr int32_t kCode24 = 24;
constexpr int32_t kCode25 = 25;
constexpr int32_t kCode31 = 31;
constexpr int32_t kCode32 = 32;
constexpr int32_t kCode33 = 33;
constexpr int32_t kWordCode = 51;
constexpr int32_t kPairCodes[] = {80, 85, 86, 118};
constexpr int32_t kEchoCodes[] = {115, 121};

constexpr int32_t Of(std::size_t offset) { return static_cast<int32_t>(offset); }

using S = AtmSegment;

// Set bodies whose reserved fields travel as zero.
constexpr S kSvcMethod[] = {{3, 3, 1, 1}};
constexpr S kPerPortBurst[] = {{0, 0, 1, 1}, {8, 8, 4, 1}};
constexpr S kSchedParams[] = {{0, 0, 4, 1}, {4, 4, 2, 1}};
constexpr S kParamsCopy[] = {{0, 0, 2, 3}};
constexpr S kPerConnBurst[] = {{0, 0, 2, 2}, {4, 4, 1, 1}, {6, 6, 2, 1}, {8, 8, 4, 2}};
constexpr S kAddress[] = {{0, 0, 1, 20}};
// All 128 addresses travel, whatever the count says.
constexpr S kCallAddrList[] = {{0, 0, 2, 2}, {4, 4, 1, 2560}};
constexpr S kOneWord[] = {{0, 0, 4, 1}};
constexpr S kTwoWords[] = {{0, 0, 4, 2}};
constexpr S kOneByte[] = {{0, 0, 1, 1}};
constexpr S kOneHalf[] = {{0, 0, 2, 1}};

// The stream body: the generation fields first, the traffic descriptor types moved behind the
// rate blocks, the addresses and headers last.
constexpr S kStream[] = {
    {0, 0, 2, 1},
    {2, 2, 1, 2},
    {Of(offsetof(ATMStream, ucGenRateClass)), 7, 1, 1},
    {Of(offsetof(ATMStream, ulGenPCR)), 8, 4, 4},
    {Of(offsetof(ATMStream, ulFwdPCR0)), 24, 4, 6},
    {Of(offsetof(ATMStream, ulBwdPCR0)), 48, 4, 6},
    {Of(offsetof(ATMStream, ucFwdTdType)), 72, 1, 1},
    {Of(offsetof(ATMStream, ucBwdTdType)), 73, 1, 1},
    {Of(offsetof(ATMStream, ucFwdQoS)), 74, 1, 6},
    {Of(offsetof(ATMStream, ulCellHeader)), 80, 4, 1},
    {Of(offsetof(ATMStream, ucDestAtmAddr)), 84, 1, 36},
};
static_assert(offsetof(ATMStream, ucElanInst) - offsetof(ATMStream, ucDestAtmAddr) == 35);

constexpr S kDs3Line[] = {{0, 0, 1, 7}, {7, 8, 1, 4}};
constexpr S kDs1Line[] = {{0, 0, 1, 9}, {9, 12, 1, 4}};
constexpr S kGlobalTrigger[] = {{0, 0, 1, 2}, {4, 4, 4, 1}, {8, 8, 2, 2}, {12, 12, 4, 2}};
constexpr S kConnTrigger[] = {{0, 0, 2, 1}, {4, 4, 4, 1}};
constexpr S kElanRegister[] = {{0, 0, 1, 1}, {1, 3, 1, 1}, {2, 4, 1, 60}, {62, 64, 2, 3}};
static_assert(offsetof(ATMELANRegister, uiC7ControlTimeout) == 62);
constexpr S kPvcadGetNext[] = {{1, 1, 1, 1}, {2, 2, 2, 1}};
constexpr S kLogfileControl[] = {{0, 0, 1, 1}, {4, 4, 4, 1}};
constexpr S kTraceControl[] = {{8, 8, 4, 4}};
constexpr S kSearchCriteria[] = {{4, 4, 2, 2}, {8, 8, 4, 2}};

constexpr AtmSetRow kSetRows[] = {
    {ATM_LINE, "ATMLineParams", 10, 10, AtmBody::kRule, {}},
    {ATM_ILMI, "ATMILMIParams", 16, 16, AtmBody::kRule, {}},
    {ATM_STREAM_CONTROL, "ATMStreamControl", 12, 12, AtmBody::kRule, {}},
    {ATM_TRIGGER, "ATMTrigger", 48, 48, AtmBody::kRule, {}},
    {ATM_CLASSICAL_IP, "ATMClassicalIP", 36, 36, AtmBody::kRule, {}},
    {ATM_CONNECTION, "ATMConnection", 72, 72, AtmBody::kRule, {}},
    {ATM_CONNECTIONEX, "ATMConnectionEx", 76, 76, AtmBody::kRule, {}},
    {ATM_CONN_MODIFY, "ATMConnectionModify", 16, 16, AtmBody::kRule, {}},
    {ATM_CONN_COPY, "ATMConnectionCopyParams", 12, 12, AtmBody::kRule, {}},
    {ATM_SSCOP, "ATMSSCOPParams", 40, 40, AtmBody::kRule, {}},
    {ATM_STOP_SETUP, "ATMStopCardSetupParams", 12, 12, AtmBody::kRule, {}},
    {ATM_UNI, "ATMUNIParams", 48, 48, AtmBody::kRule, {}},
    {ATM_CALL_ADDR_LIST, nullptr, 2564, 2564, AtmBody::kSegments, kCallAddrList},
    {ATM_INCOMING_SVC_METHOD, nullptr, 4, 4, AtmBody::kSegments, kSvcMethod},
    {ATM_PER_PORT_BURST, nullptr, 12, 12, AtmBody::kSegments, kPerPortBurst},
    {ATM_SCHED_PARAMS, nullptr, 16, 16, AtmBody::kSegments, kSchedParams},
    {ATM_STREAM_PARAMS_COPY, nullptr, 12, 12, AtmBody::kSegments, kParamsCopy},
    {ATM_PER_CONN_BURST, nullptr, 16, 16, AtmBody::kSegments, kPerConnBurst},
    {ATM_PER_STREAM_BURST, nullptr, 16, 16, AtmBody::kSegments, kPerConnBurst},
    {kAtmAddressCode, nullptr, 20, 20, AtmBody::kSegments, kAddress},
    {kWordCode, nullptr, 4, 4, AtmBody::kSegments, kOneWord},
    {ATM_STREAM, nullptr, 128, 120, AtmBody::kSegments, kStream},
    {ATM_DS3_E3_LINE_PARAM, nullptr, 11, 28, AtmBody::kSegments, kDs3Line},
    {ATM_DS1_E1_LINE_PARAM, nullptr, 13, 32, AtmBody::kSegments, kDs1Line},
    {ATM_CONN_TRIGGER_PARAMS, nullptr, 8, 24, AtmBody::kSegments, kConnTrigger},
    {ATM_STREAM_TRIGGER_PARAMS, nullptr, 8, 24, AtmBody::kSegments, kConnTrigger},
    {ATM_ELAN_REGISTER, nullptr, 68, 72, AtmBody::kSegments, kElanRegister},
    {ATM_ILMI_STATIC_REGISTER, nullptr, 20, 36, AtmBody::kSegments, kAddress},
    {ATM_ELAN_DEREGISTER, nullptr, 1, 4, AtmBody::kSegments, kOneByte},
    {ATM_SIG_EMUL_TEARDOWN, nullptr, 16, 16, AtmBody::kSegments, kOneByte},
    {ATM_PVCAD_PARAMS, nullptr, 8, 8, AtmBody::kSegments, kTwoWords},
    {ATM_PVCAD_SEND_GETNEXT, nullptr, 8, 8, AtmBody::kSegments, kPvcadGetNext},
    {ATM_VCDB_PURGE, nullptr, 1, 1, AtmBody::kSegments, kOneByte},
    {ATM_VCDB_CLEAR_FLAG, nullptr, 2, 2, AtmBody::kSegments, kOneHalf},
    {ATM_LOGFILE_CONTROL, nullptr, 8, 8, AtmBody::kSegments, kLogfileControl},
    {ATM_PROTOCOL_TRACE_CONTROL, nullptr, 24, 24, AtmBody::kSegments, kTraceControl},
    {ATM_GLOBAL_TRIGGER_PARAMS, nullptr, 20, 36, AtmBody::kGlobalTrigger, kGlobalTrigger},
    {ATM_CALL_SETUP, "ATMCallSetupParams", 68, 68, AtmBody::kCallSetup, {}},
    {ATM_CALL_SETUPEX, "ATMCallSetupParamsEx", 144, 144, AtmBody::kCallSetup, {}},
    {ATM_FRAME_DEF, nullptr, 2060, 0, AtmBody::kFrameDef, {}},
    {ATM_CONN_MODIFY_ARRAY, nullptr, 8208, 0, AtmBody::kModifyArray, {}},
    {ATM_STREAM_PARAMS_MODIFY, nullptr, 2056, 0, AtmBody::kParamsModify, {}},
    {ATM_STREAM_PARAMS_FILL, nullptr, 28, 0, AtmBody::kParamsFill, {}},
    {ATM_FRAME_COPY, nullptr, 2006, 0, AtmBody::kFrameCopy, {}},
    {ATM_START_SETUP, nullptr, 0, 8, AtmBody::kA2A3, {}},
    {kConnSetCode, nullptr, 8, 8, AtmBody::kA2A3, {}},
    {kConnRequestCode, nullptr, 8, 8, AtmBody::kA2A3, {}},
    {ATM_CONN_INFO_SUMMARY, nullptr, 0, 8, AtmBody::kA2A3, {}},
    {ATM_CONN_64_INFO, nullptr, 0, 8, AtmBody::kA2A3, {}},
    {ATM_CONN_64_INFO_SUMMARY, nullptr, 0, 8, AtmBody::kA2A3, {}},
    {ATM_CONN_INFO, nullptr, 0, 8, AtmBody::kA2A3, {}},
    {kCode25, nullptr, 0, 8, AtmBody::kA2One, {}},
    {kCode33, nullptr, 0, 8, AtmBody::kA2One, {}},
    {ATM_ELAN_INFO, nullptr, 86, 4, AtmBody::kA2Byte, {}},
    {ATM_VCC_INFO, nullptr, 32804, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_VCC_INFO, nullptr, 32804, 4, AtmBody::kA2A3Halves, {}},
    {ATM_EXT_VCC_INFO, nullptr, 73804, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_EXT_VCC_INFO, nullptr, 73804, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_DETAIL_INFO, nullptr, 49156, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_TRIGGER_INFO, nullptr, 0, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_TRIGGER_TIME_INFO, nullptr, 0, 4, AtmBody::kA2A3Halves, {}},
    {ATM_CONN_TRIGGER_INFO, nullptr, 0, 4, AtmBody::kA2A3Halves, {}},
    {ATM_STREAM_SEARCH_INFO, nullptr, 8212, 16, AtmBody::kSearch, kSearchCriteria},
    {ATM_VCDB_LIST_INFO, nullptr, 57356, 12, AtmBody::kVcdbList, {}},
    {ATM_LOGFILE_READ_INFO, nullptr, 75784, 8, AtmBody::kLogfileRead, {}},
};

// Replies of fixed length.
constexpr S kBearerCapability[] = {{62, 64, 1, 4}};
constexpr S kFrameDefHeader[] = {{0, 0, 2, 4}, {8, 8, 4, 1}};
constexpr S kAddrListHeader[] = {{0, 0, 2, 2}};
constexpr S kWords3[] = {{0, 0, 4, 3}};
constexpr S kWords5[] = {{0, 0, 4, 5}};
constexpr S kWords7[] = {{0, 0, 4, 7}};
constexpr S kWords12[] = {{0, 0, 4, 12}};
constexpr S kWords15[] = {{0, 0, 4, 15}};
constexpr S kWords23[] = {{0, 0, 4, 23}};
constexpr S kHalves12[] = {{0, 0, 2, 12}};
constexpr S kSonet[] = {{0, 0, 2, 2}, {4, 4, 4, 5}, {24, 24, 2, 5}};
constexpr S kSonetAlarm[] = {
    {0, 0, 2, 2}, {4, 4, 4, 5}, {24, 24, 2, 5}, {34, 0, kAtmZeroBytes, 64}};
constexpr S kDs3Info[] = {{0, 0, 2, 2}, {4, 4, 4, 18}};
constexpr S kDs1Info[] = {{0, 0, 2, 2}, {4, 4, 4, 16}};
constexpr S kClipInfo[] = {{0, 0, 1, 4}, {4, 4, 2, 4}};
constexpr S kSaalInfo[] = {{0, 0, 1, 2}, {4, 4, 4, 7}};
constexpr S kCapability[] = {{0, 0, 4, 1}, {4, 4, 2, 11}, {26, 28, 1, 1}};
constexpr S kCardType[] = {{0, 22, 2, 1}};
constexpr S kElanInfo[] = {{0, 0, 1, 36}, {36, 36, 2, 5}, {46, 48, 1, 40}};
constexpr S kIlmiInfo[] = {{0, 0, 1, 1}, {2, 4, 2, 4}, {10, 12, 1, 20}};
constexpr S kPvcadResponse[] = {
    {0, 0, 1, 2}, {2, 2, 2, 1}, {4, 4, kAtmHalfToWord, 1}, {8, 8, 4, 14}, {64, 64, 1, 2}};
constexpr S kHalves2[] = {{0, 0, 2, 2}};
constexpr S kEcho[] = {{0, 0, 2, 1}, {2, 0, 2, 1}};
// The stream reply carries the set body's fields up to the cell header (its first 84 bytes).
constexpr S kStreamReply[] = {
    {0, 0, 2, 1},
    {2, 2, 1, 2},
    {Of(offsetof(ATMStream, ucGenRateClass)), 7, 1, 1},
    {Of(offsetof(ATMStream, ulGenPCR)), 8, 4, 4},
    {Of(offsetof(ATMStream, ulFwdPCR0)), 24, 4, 6},
    {Of(offsetof(ATMStream, ulBwdPCR0)), 48, 4, 6},
    {Of(offsetof(ATMStream, ucFwdTdType)), 72, 1, 1},
    {Of(offsetof(ATMStream, ucBwdTdType)), 73, 1, 1},
    {Of(offsetof(ATMStream, ucFwdQoS)), 74, 1, 6},
    {Of(offsetof(ATMStream, ulCellHeader)), 80, 4, 1},
};

constexpr AtmReplyRow kReplyRows[] = {
    {ATM_LINE, 10, 10, "ATMLineParams", 10, 0, {}},
    {ATM_STREAM_CONTROL, 12, 12, "ATMStreamControl", 12, 0, {}},
    {ATM_TRIGGER, 48, 48, "ATMTrigger", 48, 0, {}},
    {ATM_CLASSICAL_IP, 36, 36, "ATMClassicalIP", 36, 0, {}},
    {ATM_SSCOP, 40, 40, "ATMSSCOPParams", 40, 0, {}},
    {ATM_STOP_SETUP, 12, 12, "ATMStopCardSetupParams", 12, 0, {}},
    {ATM_UNI, 48, 48, "ATMUNIParams", 48, 0, {}},
    {ATM_ILMI, 14, 16, "ATMILMIParams", 14, 0, {}},
    {ATM_DS3_E3_LINE_PARAM, 11, 11, "ATMDS3E3LineParams", 11, 0, {}},
    {ATM_DS1_E1_LINE_PARAM, 13, 13, "ATMDS1E1LineParams", 13, 0, {}},
    {ATM_CALL_SETUP, 68, 68, "ATMCallSetupParams", 62, 0, kBearerCapability},
    {ATM_CALL_SETUPEX, 144, 144, "ATMCallSetupParamsEx", 62, 66, kBearerCapability},
    {ATM_STREAM, 96, 128, nullptr, 0, 0, kStreamReply},
    {ATM_ILMI_STATIC_REGISTER, 20, 20, nullptr, 0, 0, kAddress},
    {kAtmAddressCode, 20, 20, nullptr, 0, 0, kAddress},
    {kWordCode, 4, 4, nullptr, 0, 0, kOneWord},
    {ATM_GLOBAL_TRIGGER_PARAMS, 36, 20, nullptr, 0, 0, kGlobalTrigger},
    {ATM_CONN_TRIGGER_PARAMS, 24, 8, nullptr, 0, 0, kConnTrigger},
    {ATM_STREAM_TRIGGER_PARAMS, 24, 8, nullptr, 0, 0, kConnTrigger},
    {ATM_ELAN_DEREGISTER, 4, 1, nullptr, 0, 0, kOneByte},
    {ATM_START_SETUP, 8, 8, nullptr, 0, 0, kTwoWords},
    {ATM_CONN_COPY, 8, 12, nullptr, 0, 0, kTwoWords},
    {ATM_CONNECTION, 8, 72, nullptr, 0, 0, kTwoWords},
    {ATM_CONNECTIONEX, 8, 76, nullptr, 0, 0, kTwoWords},
    {kConnRequestCode, 8, 8, nullptr, 0, 0, kTwoWords},
    {kConnSetCode, 8, 8, nullptr, 0, 0, kTwoWords},
    {kCode23, 8, 8, nullptr, 0, 0, kTwoWords},
    {kCode24, 8, 8, nullptr, 0, 0, kTwoWords},
    {kCode31, 8, 8, nullptr, 0, 0, kTwoWords},
    {kCode32, 8, 8, nullptr, 0, 0, kTwoWords},
    {ATM_FRAME_DEF, 12, 2060, nullptr, 0, 0, kFrameDefHeader},
    {ATM_CALL_ADDR_LIST, 4, 2564, nullptr, 0, 0, kAddrListHeader},
    {ATM_AAL5_INFO, 28, 28, nullptr, 0, 0, kWords7},
    {ATM_SIG_EMUL_INFO, 12, 12, nullptr, 0, 0, kWords3},
    {ATM_CONN_INFO_SUMMARY, 60, 60, nullptr, 0, 0, kWords15},
    {ATM_CONN_64_INFO_SUMMARY, 92, 92, nullptr, 0, 0, kWords23},
    {ATM_TRIGGER_INFO, 8, 8, nullptr, 0, 0, kTwoWords},
    {ATM_LAYER_INFO, 48, 48, nullptr, 0, 0, kWords12},
    {ATM_VCDB_COUNTS, 20, 20, nullptr, 0, 0, kWords5},
    {ATM_CARD_INFO, 24, 24, nullptr, 0, 0, kHalves12},
    {ATM_SONET_INFO, 36, 36, nullptr, 0, 0, kSonet},
    {BK_SONET_ALARM_COUNTER_INFO, 36, 100, nullptr, 0, 0, kSonetAlarm},
    {ATM_DS3_E3_LINE_INFO, 76, 76, nullptr, 0, 0, kDs3Info},
    {ATM_DS1_E1_LINE_INFO, 68, 68, nullptr, 0, 0, kDs1Info},
    {ATM_CLASSICAL_IP_INFO, 12, 12, nullptr, 0, 0, kClipInfo},
    {ATM_SAAL_INFO, 32, 32, nullptr, 0, 0, kSaalInfo},
    {ATM_CARD_CAPABILITY, 32, 28, nullptr, 0, 0, kCapability},
    {ATM_CARD_TYPE, 24, 32, nullptr, 0, 0, kCardType},
    {ATM_ELAN_INFO, 88, 86, nullptr, 0, 0, kElanInfo},
    {ATM_ILMI_INFO, 32, 30, nullptr, 0, 0, kIlmiInfo},
    {ATM_PVCAD_RESPONSE, 68, 68, nullptr, 0, 0, kPvcadResponse},
    {ATM_UNI_RESTART_ACK_STATS, 1, 1, nullptr, 0, 0, kOneByte},
    {kPairCodes[0], 4, 4, nullptr, 0, 0, kHalves2},
    {kPairCodes[1], 4, 4, nullptr, 0, 0, kHalves2},
    {kPairCodes[2], 4, 4, nullptr, 0, 0, kHalves2},
    {kPairCodes[3], 4, 4, nullptr, 0, 0, kHalves2},
    {kEchoCodes[0], 4, 4, nullptr, 0, 0, kEcho},
    {kEchoCodes[1], 4, 4, nullptr, 0, 0, kEcho},
};

// Replies of a header and entries.
constexpr S kStartCount[] = {{0, 0, 2, 2}};
constexpr S kVccEntry[] = {{0, 0, 4, 4}};
constexpr S kExtVccEntry[] = {{0, 0, 4, 7}};
constexpr S kTriggerEntry[] = {{0, 0, 4, 3}};
constexpr S kDetailEntry[] = {{0, 0, 2, 2},   {4, 4, 4, 1},   {8, 8, 1, 1},  {9, 11, 1, 1},
                              {12, 12, 4, 1}, {16, 17, 1, 3}, {20, 20, 4, 1}};
constexpr S kConnHeader[] = {{0, 0, 4, 1}};
constexpr S kConn64Entry[] = {{0, 4, 4, 5}, {20, 24, 1, 4}, {24, 28, 4, 14}};
constexpr S kConnEntry[] = {{0, 4, 4, 5}, {20, 24, 1, 4}, {24, 28, 4, 7}};
constexpr S kVcdbHeader[] = {{0, 0, 4, 1}, {4, 4, 1, 1}, {8, 8, 4, 1}};
constexpr S kVcdbEntry[] = {{0, 0, 4, 2},   {8, 8, 1, 2},    {11, 11, 1, 1},
                            {12, 12, 2, 2}, {16, 16, 4, 15}, {76, 76, 1, 2},
                            {80, 80, 1, 4}, {84, 84, 1, 20}, {104, 104, 1, 4}};
constexpr S kLogHeader[] = {{0, 0, 4, 1}, {4, 4, 2, 2}};
constexpr S kLogEntry[] = {{0, 0, 4, 2}, {8, 8, 1, 140}};

constexpr AtmEntryRow kEntryRows[] = {
    {ATM_VCC_INFO, 4, 4, kStartCount, 16, 16, kVccEntry, 2050, -1, 0, 32804},
    {ATM_STREAM_VCC_INFO, 4, 4, kStartCount, 16, 16, kVccEntry, 2050, -1, 0, 32804},
    {ATM_STREAM_TRIGGER_TIME_INFO, 4, 4, kStartCount, 16, 16, kVccEntry, 2050, -1, 0, 32804},
    {ATM_EXT_VCC_INFO, 4, 4, kStartCount, 36, 36, kExtVccEntry, 2050, -1, 0, 73804},
    {ATM_STREAM_EXT_VCC_INFO, 4, 4, kStartCount, 36, 36, kExtVccEntry, 2050, -1, 0, 73804},
    {ATM_STREAM_TRIGGER_INFO, 4, 4, kStartCount, 12, 12, kTriggerEntry, 2050, -1, 0, 24604},
    {ATM_CONN_TRIGGER_INFO, 4, 4, kStartCount, 12, 12, kTriggerEntry, 2050, -1, 0, 24604},
    {ATM_STREAM_DETAIL_INFO, 4, 4, kStartCount, 24, 24, kDetailEntry, 2048, -1, 0, 49156},
    {ATM_CONN_64_INFO, 8, 8, kConnHeader, 84, 80, kConn64Entry, 512, -1, 0, 40968},
    {ATM_CONN_INFO, 8, 8, kConnHeader, 56, 52, kConnEntry, 512, -1, 0, 26632},
    {ATM_VCDB_LIST_INFO, 12, 12, kVcdbHeader, 112, 112, kVcdbEntry, 512, 8, 4, 57356},
    {ATM_LOGFILE_READ_INFO, 8, 8, kLogHeader, 148, 148, kLogEntry, 512, 6, 2, 75784},
};

template <typename Row> const Row* FindRow(std::span<const Row> rows, int32_t iType) {
    for (const Row& row : rows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::span<const AtmSetRow> AtmSetTable() { return kSetRows; }
std::span<const AtmReplyRow> AtmReplyTable() { return kReplyRows; }
std::span<const AtmEntryRow> AtmEntryTable() { return kEntryRows; }
const AtmSetRow* FindAtmSetRow(int32_t iType) { return FindRow(AtmSetTable(), iType); }
const AtmReplyRow* FindAtmReplyRow(int32_t iType) { return FindRow(AtmReplyTable(), iType); }
const AtmEntryRow* FindAtmEntryRow(int32_t iType) { return FindRow(AtmEntryTable(), iType); }

int32_t AtmFillDeltaWidth(int32_t item) {
    if ((item >= 1 && item <= 16) || item == 25 || item == 28) {
        return 4;
    }
    return item == 26 ? 20 : item == 27 ? 6 : 0;
}

} // namespace qvtbx
