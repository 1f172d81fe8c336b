#include "cards/atm/atm_itypes.h"

#include "catalogue/qvtbx_constants.h"

namespace qvtbx {
namespace {

constexpr int8_t S = kAtmSet, R = kAtmRequest;

constexpr AtmITypeRow kRows[] = {
    {ATM_LINE, S, 10},
    {ATM_ILMI, S, 16},
    {ATM_START_SETUP, S, 8},
    {ATM_AAL5_INFO, R, 28},
    {ATM_ELAN_INFO, R, 86},
    {ATM_ILMI_INFO, R, 30},
    {ATM_CONN_INFO_SUMMARY, R, 60},
    {ATM_SIG_EMUL_INFO, R, 12},
    {ATM_CONN_64_INFO, R, 0},
    {ATM_CONN_64_INFO_SUMMARY, R, 0},
    {ATM_CONN_PARAMS_RESET, S, 0},
    {ATM_SAAL_ESTABLISH, S, 0},
    {ATM_UNI_RESTART, S, 0},
    {ATM_UNI_RESTART_ACK_STATS, R, 0},
    {ATM_SIG_EMUL_TEARDOWN, S, 0},
    {ATM_INCOMING_SVC_METHOD, S, 0},
    {ATM_STREAM, S, 128},
    {ATM_FRAME_DEF, S, 2060},
    {ATM_STREAM_CONTROL, kAtmControl, 12},
    {ATM_TRIGGER, S, 48},
    {ATM_CLASSICAL_IP, S, 36},
    {ATM_DS3_E3_LINE_PARAM, S, 11},
    {ATM_GLOBAL_TRIGGER_PARAMS, S, 20},
    {ATM_CONN_TRIGGER_PARAMS, S, 8},
    {ATM_STREAM_TRIGGER_PARAMS, S, 8},
    {ATM_PVCAD_PARAMS, S, 0},
    {ATM_PVCAD_SEND_GETNEXT, S, 0},
    {ATM_PVCAD_RESPONSE, R, 0},
    {ATM_VCDB_COUNTS, R, 0},
    {ATM_VCDB_PURGE, S, 0},
    {ATM_VCDB_LIST_INFO, R, 0},
    {ATM_VCC_INFO, R, 32804},
    {ATM_TRIGGER_INFO, R, 8},
    {ATM_STREAM_DETAIL_INFO, R, 49156},
    {ATM_STREAM_SEARCH_INFO, R, 8212},
    {ATM_CLASSICAL_IP_INFO, R, 12},
    {ATM_CARD_CAPABILITY, R, 28},
    {ATM_DS3_E3_LINE_INFO, R, 76},
    {ATM_DS1_E1_LINE_INFO, R, 68},
    {ATM_VCDB_CLEAR_FLAG, S, 0},
    {ATM_CLIP_ESTABLISH_CLIENT, S, 0},
    {ATM_LOGFILE_CONTROL, S, 0},
    {ATM_LOGFILE_READ_INFO, R, 0},
    // The trace control has a body and a code but no transfer kind: the link refuses it.
    {ATM_PROTOCOL_TRACE_CONTROL, kAtmNoKind, 0},
    {ATM_EXT_VCC_INFO, R, 73804},
    {ATM_STREAM_VCC_INFO, R, 32804},
    {ATM_STREAM_EXT_VCC_INFO, R, 73804},
    {ATM_STREAM_TRIGGER_INFO, R, 24604},
    {ATM_STREAM_TRIGGER_TIME_INFO, R, 32804},
    {ATM_CARD_TYPE, R, 32},
    {ATM_CONNECTIONEX, S, 76},
    {ATM_CALL_SETUPEX, S, 144},
    {ATM_CONN_MODIFY, S, 16},
    {ATM_CONN_MODIFY_ARRAY, S, 8208},
    {ATM_CLIP_RELEASE_CLIENT, S, 0},
    {ATM_PER_CONN_BURST, S, 16},
    {ATM_PER_PORT_BURST, S, 12},
    {ATM_CARD_INFO, R, 24},
    {ATM_SONET_INFO, R, 36},
    {ATM_LAYER_INFO, R, 48},
    {ATM_SSCOP, S, 40},
    {ATM_STOP_SETUP, S, 12},
    {ATM_SCHED_PARAMS, S, 16},
    {ATM_SAAL_RELEASE, S, 0},
    {ATM_SIG_EMUL_RESET, S, 0},
    {ATM_UNI, S, 48},
    {ATM_FRAME_COPY, S, 2006},
    {ATM_PER_STREAM_BURST, S, 16},
    {ATM_DS1_E1_LINE_PARAM, S, 13},
    {ATM_CONN_TRIGGER_INFO, R, 24604},
    {ATM_CONN_INFO, R, 26632},
    {ATM_CALL_SETUP, S, 68},
    {ATM_ILMI_DEREGISTER, S, 0},
    {ATM_CONN_PARAMS_COMPLETE, S, 0},
    {ATM_FRAME_CLEAR, S, 0},
    {ATM_CONNECTION, S, 72},
    {ATM_CONN_COPY, S, 12},
    {ATM_ILMI_STATIC_REGISTER, S, 20},
    {ATM_ILMI_REGISTER, S, 0},
    {ATM_ELAN_DEREGISTER, S, 1},
    {ATM_STREAM_PARAMS_FILL, S, 28},
    {ATM_SAAL_INFO, R, 32},
    {ATM_STREAM_PARAMS_COPY, S, 12},
    {ATM_STREAM_PARAMS_MODIFY, S, 2056},
    {ATM_CALL_ADDR_LIST, S, 2564},
    {ATM_ELAN_REGISTER, S, 68},
    // Codes that the library's constants name for other families only; their records have no
    // catalogue name, so the size question answers 0 for them.
    {1, S, 0}, // an ATM address
    {5, R, 0}, // connection request from the second and third words
    {6, S, 0}, // the same as a set
    {23, R, 0},
    {24, R, 0},
    {25, R, 0},
    {31, R, 0},
    {32, R, 0},
    {33, R, 0},
    {51, S, 0}, // one 32-bit word
    {80, R, 0},
    {81, R, 0},
    {85, R, 0},
    {86, R, 0},
    {115, R, 0},
    {116, R, 0},
    {118, R, 0},
    {119, R, 0},
    {121, R, 0},
    {122, R, 0},
    {124, R, 0},
    {125, R, 0},
    {127, R, 0},
    {128, R, 0},
    {BK_SONET_ALARM_COUNTER_INFO, R, 100},
    // PPP sessions over ATM.
    {PPP_CONFIG, kAtmPpp, 0},
    {PPP_SET_CTRL, kAtmPpp, 0},
    {PPP_STATUS_INFO, kAtmPpp, 0},
    {PPP_PARAMS_COPY, kAtmPpp, 0},
    {PPP_PARAMS_FILL, kAtmPpp, 0},
    {PPP_PARAMS_MODIFY, kAtmPpp, 0},
    {PPP_CONFIG_INFO, kAtmPpp, 0},
    {PPP_OE_STATS_INFO, kAtmPpp, 0},
    {PPP_OE_SESSION_START, kAtmPpp, 0},
    {PPP_OE_SESSION_STOP, kAtmPpp, 0},
    {PPP_STATUS_SEARCH_INFO, kAtmPpp, 0},
};

} // namespace

std::span<const AtmITypeRow> AtmITypeTable() { return kRows; }

const AtmITypeRow* FindAtmIType(int32_t iType) {
    for (const AtmITypeRow& row : kRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace qvtbx
