// The records a layer-3 card gives back for its TCP connection lists and data logs. The card
// sends each as its fields in order, integers big-endian at their own widths, without gaps;
// the host records are packed the same way.
#pragma once

#include "cards/layer3/layer3_record_codec.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qvtbx {

#pragma pack(push, 1)

// One connection of TCP_GET_CONNECTIONS (and the head of a TCP_GET_CONNECTIONS_INFO record).
struct TCPConnectionStatus {
    uint16_t uiConnId;
    uint8_t ucState;
    uint32_t ulMeAddress;
    uint16_t uiMePort;
    uint32_t ulHisAddress;
    uint16_t uiHisPort;
    uint32_t ulBytesSent;
    uint32_t ulBytesReceived;
    uint32_t ulFramesSent;
    uint32_t ulFramesReceived;
    uint32_t ulRetransmits;
    uint32_t ulSendWindow;
    uint32_t ulReceiveWindow;
    uint32_t ulRoundTripTime;
    uint32_t ulConnectTime;
    uint32_t ulCloseTime;
    uint32_t ulSequence;
    uint32_t ulAcknowledge;
    uint32_t ulResets;
    uint32_t ulTimeouts;
    uint8_t ucReserved1[6];
    uint8_t ucApplicationState;
    uint8_t ucReserved2[18];
    uint8_t ucMore;
};
static_assert(sizeof(TCPConnectionStatus) == 97);
static_assert(offsetof(TCPConnectionStatus, ulMeAddress) == 3);
static_assert(offsetof(TCPConnectionStatus, ulTimeouts) == 67);
static_assert(offsetof(TCPConnectionStatus, ucApplicationState) == 77);
static_assert(offsetof(TCPConnectionStatus, ucMore) == 96);

// One transmit event of TCP_GET_TX_LOG.
struct TCPDataLogEventTx {
    uint16_t uiConnId;
    uint16_t uiEvent;
    uint32_t ulTimeStamp;
    uint32_t ulSequence;
    uint32_t ulLength;
    uint16_t uiWindow;
};
static_assert(sizeof(TCPDataLogEventTx) == 18);
static_assert(offsetof(TCPDataLogEventTx, ulLength) == 12);

// One receive event of TCP_GET_RX_LOG.
struct TCPDataLogEventRx {
    uint16_t uiConnId;
    uint32_t ulTimeStamp;
    uint32_t ulSequence;
    uint32_t ulAcknowledge;
    uint32_t ulLength;
    uint16_t uiWindow;
    uint16_t uiEvent;
    uint32_t ulExpected;
    uint32_t ulDuplicates;
    uint32_t ulOutOfOrder;
    uint16_t uiChecksumErrors;
    uint8_t ucFlags;
};
static_assert(sizeof(TCPDataLogEventRx) == 37);
static_assert(offsetof(TCPDataLogEventRx, uiEvent) == 20);
static_assert(offsetof(TCPDataLogEventRx, ucFlags) == 36);

// One receive event of TCP_GET_RX_LOG_2.
struct TCPDataLogEventRx2 {
    uint16_t uiConnId;
    uint32_t ulFlags;
    uint32_t ulTimeStamp;
    uint32_t ulLength;
    uint16_t uiWindow;
};
static_assert(sizeof(TCPDataLogEventRx2) == 16);
static_assert(offsetof(TCPDataLogEventRx2, ulFlags) == 2);

// One entry of TCP_GET_TX_TIME_INFO.
struct TCPTransRateInfo {
    uint16_t uiStatus;
    uint16_t uiConnId;
    uint32_t ulStartTime;
    uint32_t ulEndTime;
    uint32_t ulBytes;
    uint32_t ulFrames;
    uint32_t ulRate;
};
static_assert(sizeof(TCPTransRateInfo) == 24);
static_assert(offsetof(TCPTransRateInfo, ulRate) == 20);

#pragma pack(pop)

// The card-to-host fields of the record of a TCP list iType (the connection status for
// TCP_GET_CONNECTIONS_INFO, whose two words and 60 bytes behind it the caller adds); empty for
// another iType.
std::span<const FieldMap> TcpListFields(int32_t iType);

} // namespace qvtbx
