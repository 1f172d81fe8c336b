// The entries of a WAN port record's lists (lines, channels, frame-relay PVCs, PPP channels and
// HDLC channels), laid out byte for byte as the snap-in fills them and the engine reads them.
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

// A DS0 of a line that no channel uses.
inline constexpr int16_t kWanFreeDs0 = -1;
inline constexpr size_t kWanLineDs0Words = 30;

// One T1/E1 line that carries at least one channel (68 bytes).
struct WanLineRecord {
    int16_t lineIndex;
    uint8_t clock;
    uint8_t loopback;
    uint8_t framing;
    uint8_t buildOut;
    uint8_t encoding;
    uint8_t unused;
    // Per DS0: -1 free, else the position (on the line) of the channel that uses it.
    int16_t ds0Channels[kWanLineDs0Words];
};
static_assert(sizeof(WanLineRecord) == 68 && offsetof(WanLineRecord, encoding) == 6 &&
              offsetof(WanLineRecord, ds0Channels) == 8);

// Data links of a channel.
inline constexpr uint8_t kWanLinkFrameRelay = 1;
inline constexpr uint8_t kWanLinkPpp = 2;
inline constexpr uint8_t kWanLinkHdlc = 3;

// One channel of a line (20 bytes); its position is its index on its line.
struct WanChannelRecord {
    int16_t lineIndex;
    int16_t channelPosition;
    uint8_t dataLink;
    uint8_t unused1;
    uint16_t interFrameGap;
    int32_t crcSize; // 0 none, 2 CRC-16, 4 CRC-32
    uint8_t lmi;
    uint8_t direction;
    uint8_t nN3;
    uint8_t nN1;
    uint8_t nT1;
    uint8_t nT2;
    uint8_t unused2[2];
};
static_assert(sizeof(WanChannelRecord) == 20 && offsetof(WanChannelRecord, crcSize) == 8 &&
              offsetof(WanChannelRecord, lmi) == 12 && offsetof(WanChannelRecord, nT2) == 17);

// One frame-relay PVC of a channel (14 bytes).
struct WanPvcRecord {
    int16_t lineIndex;
    int16_t channelPosition;
    int16_t dlci;
    uint8_t address[4];
    uint8_t netmask[4];
};
static_assert(sizeof(WanPvcRecord) == 14 && offsetof(WanPvcRecord, address) == 6 &&
              offsetof(WanPvcRecord, netmask) == 10);

// The PPP parameters of a PPP channel (272 bytes).
struct WanPppRecord {
    int16_t lineIndex;
    int16_t channelPosition;
    FlowPppSettings ppp;
};
static_assert(sizeof(WanPppRecord) == 272 && offsetof(WanPppRecord, ppp) == 4);

// One CISCO HDLC channel (4 bytes).
struct WanHdlcRecord {
    int16_t lineIndex;
    int16_t channelPosition;
};
static_assert(sizeof(WanHdlcRecord) == 4);
