// The entries of a WAN port record's lists (lines, channels, frame-relay PVCs, PPP channels and
// HDLC channels), laid out byte for byte as the snap-in fills them, and the channel information
// the line cards answer.
#pragma once

#include "flowengine/flow_records.h"
#include "flowengine/flow_wan_records.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The list entries of the port record are public (flowengine/flow_wan_records.h).
using ::WanChannelRecord;
using ::WanHdlcRecord;
using ::WanLineRecord;
using ::WanPppRecord;
using ::WanPvcRecord;

// WN_CHANNEL_INFO: a channel's counters as the line card reports them (192 bytes). The request
// names the line and channel and asks for one record.
struct WanChannelInfo {
    uint32_t lineNumber;
    uint32_t channelNumber;
    uint32_t count;
    uint32_t txFrames; // frames the channel sent since its counters were cleared
    uint32_t counters[42];
    uint8_t reserved[8];
};
static_assert(sizeof(WanChannelInfo) == 192 && offsetof(WanChannelInfo, txFrames) == 12 &&
              offsetof(WanChannelInfo, reserved) == 184);

// The line cards' status answers: a DS3 line is up in state 0; a T1/E1 line when it is in frame
// sync without alarms; a channel in state 2.
inline constexpr uint8_t kWanDs3LineUp = 0;
inline constexpr uint8_t kWanChannelUp = 2;

// WN_DS3_LINE_STATUS (8 bytes).
struct WanDs3LineStatus {
    uint32_t port;
    uint8_t lineState;
    uint8_t reserved[3];
};
static_assert(sizeof(WanDs3LineStatus) == 8 && offsetof(WanDs3LineStatus, lineState) == 4);

// WN_T1E1_LINE_STATUS (16 bytes); the request names the line and asks for one record.
struct WanT1E1LineStatus {
    uint32_t lineNumber;
    uint32_t count;
    uint8_t frameSync; // non-zero: in frame sync
    uint8_t reserved[3];
    uint32_t alarms; // WAN_DS1_E1_... alarm bits
};
static_assert(sizeof(WanT1E1LineStatus) == 16 && offsetof(WanT1E1LineStatus, frameSync) == 8 &&
              offsetof(WanT1E1LineStatus, alarms) == 12);

// WN_CHANNEL_STATUS (12 bytes); the request names the line and channel and asks for one record.
struct WanChannelStatus {
    uint32_t lineNumber;
    uint32_t channelNumber;
    uint8_t channelState;
    uint8_t reserved[3];
};
static_assert(sizeof(WanChannelStatus) == 12 && offsetof(WanChannelStatus, channelState) == 8);

// WN_PVC_STATUS (396 bytes): the request names the kind of status (1 the active PVCs); the answer
// is a bitmap over the DLCIs 0 to 1023, DLCI d at byte d / 8, bit 0x80 >> (d % 8).
inline constexpr uint8_t kWanPvcActiveStatus = 1;
inline constexpr size_t kWanPvcBitmapBytes = 128;
struct WanPvcStatus {
    uint8_t kind;
    uint8_t reserved[11];
    uint8_t active[kWanPvcBitmapBytes];
    uint8_t configured[kWanPvcBitmapBytes];
    uint8_t administrative[kWanPvcBitmapBytes];

    bool IsActive(uint32_t dlci) const {
        return dlci / 8 < kWanPvcBitmapBytes && (active[dlci / 8] & (0x80u >> (dlci % 8))) != 0;
    }
};
static_assert(sizeof(WanPvcStatus) == 396 && offsetof(WanPvcStatus, active) == 12 &&
              offsetof(WanPvcStatus, administrative) == 268);

} // namespace RillwayApi
