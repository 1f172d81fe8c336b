#include "cards/layer3/tcp_list_records.h"

#include "catalogue/qvtbx_constants.h"

namespace qvtbx {
namespace {

// Card and host offsets are the same: both records are packed.
#define AT(Record, field) static_cast<uint8_t>(offsetof(Record, field))
#define U16(Record, field)                                                                         \
    FieldMap { AT(Record, field), AT(Record, field), FieldOp::kU16, 2 }
#define U32(Record, field)                                                                         \
    FieldMap { AT(Record, field), AT(Record, field), FieldOp::kU32, 4 }
#define BYTES(Record, field)                                                                       \
    FieldMap {                                                                                     \
        AT(Record, field), AT(Record, field), FieldOp::kCopy,                                      \
            static_cast<uint8_t>(sizeof(Record::field))                                            \
    }

constexpr FieldMap kConnectionStatus[] = {
    U16(TCPConnectionStatus, uiConnId),        BYTES(TCPConnectionStatus, ucState),
    U32(TCPConnectionStatus, ulMeAddress),     U16(TCPConnectionStatus, uiMePort),
    U32(TCPConnectionStatus, ulHisAddress),    U16(TCPConnectionStatus, uiHisPort),
    U32(TCPConnectionStatus, ulBytesSent),     U32(TCPConnectionStatus, ulBytesReceived),
    U32(TCPConnectionStatus, ulFramesSent),    U32(TCPConnectionStatus, ulFramesReceived),
    U32(TCPConnectionStatus, ulRetransmits),   U32(TCPConnectionStatus, ulSendWindow),
    U32(TCPConnectionStatus, ulReceiveWindow), U32(TCPConnectionStatus, ulRoundTripTime),
    U32(TCPConnectionStatus, ulConnectTime),   U32(TCPConnectionStatus, ulCloseTime),
    U32(TCPConnectionStatus, ulSequence),      U32(TCPConnectionStatus, ulAcknowledge),
    U32(TCPConnectionStatus, ulResets),        U32(TCPConnectionStatus, ulTimeouts),
    BYTES(TCPConnectionStatus, ucReserved1),   BYTES(TCPConnectionStatus, ucApplicationState),
    BYTES(TCPConnectionStatus, ucReserved2),   BYTES(TCPConnectionStatus, ucMore),
};

constexpr FieldMap kTxLog[] = {
    U16(TCPDataLogEventTx, uiConnId),    U16(TCPDataLogEventTx, uiEvent),
    U32(TCPDataLogEventTx, ulTimeStamp), U32(TCPDataLogEventTx, ulSequence),
    U32(TCPDataLogEventTx, ulLength),    U16(TCPDataLogEventTx, uiWindow),
};

constexpr FieldMap kRxLog[] = {
    U16(TCPDataLogEventRx, uiConnId),         U32(TCPDataLogEventRx, ulTimeStamp),
    U32(TCPDataLogEventRx, ulSequence),       U32(TCPDataLogEventRx, ulAcknowledge),
    U32(TCPDataLogEventRx, ulLength),         U16(TCPDataLogEventRx, uiWindow),
    U16(TCPDataLogEventRx, uiEvent),          U32(TCPDataLogEventRx, ulExpected),
    U32(TCPDataLogEventRx, ulDuplicates),     U32(TCPDataLogEventRx, ulOutOfOrder),
    U16(TCPDataLogEventRx, uiChecksumErrors), BYTES(TCPDataLogEventRx, ucFlags),
};

constexpr FieldMap kRxLog2[] = {
    U16(TCPDataLogEventRx2, uiConnId),    U32(TCPDataLogEventRx2, ulFlags),
    U32(TCPDataLogEventRx2, ulTimeStamp), U32(TCPDataLogEventRx2, ulLength),
    U16(TCPDataLogEventRx2, uiWindow),
};

constexpr FieldMap kTransRate[] = {
    U16(TCPTransRateInfo, uiStatus),    U16(TCPTransRateInfo, uiConnId),
    U32(TCPTransRateInfo, ulStartTime), U32(TCPTransRateInfo, ulEndTime),
    U32(TCPTransRateInfo, ulBytes),     U32(TCPTransRateInfo, ulFrames),
    U32(TCPTransRateInfo, ulRate),
};

#undef BYTES
#undef U32
#undef U16
#undef AT

} // namespace

std::span<const FieldMap> TcpListFields(int32_t iType) {
    switch (iType) {
    case TCP_GET_CONNECTIONS:
    case TCP_GET_CONNECTION:
    case TCP_GET_CONNECTIONS_INFO:
        return kConnectionStatus;
    case TCP_GET_TX_LOG:
        return kTxLog;
    case TCP_GET_RX_LOG:
        return kRxLog;
    case TCP_GET_RX_LOG_2:
        return kRxLog2;
    case TCP_GET_TX_TIME_INFO:
        return kTransRate;
    default:
        return {};
    }
}

} // namespace qvtbx
