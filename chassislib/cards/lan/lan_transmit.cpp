// The LAN card's transmit, trigger, latency and capture bodies, and the counter compositions.
#include "base/result_codes.h"
#include "cards/lan/lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

using namespace lan;

namespace {

constexpr uint16_t kPhyAutoNegotiate = 0x1000;
constexpr uint16_t kPhy100Mb = 0x2000;
constexpr uint16_t kPhyFullDuplex = 0x100;
constexpr uint32_t kStatus100Mb = 0x40;
constexpr uint32_t kStatusFullDuplex = 0x100;

// Transmit mode to the card's mode and back: multi-burst and continuous burst change places.
constexpr uint8_t kCardModes[] = {0, 1, 3, 2, 4};

// VFD mode to the card's enable and kind bytes.
struct VfdMode {
    uint8_t mode;
    uint8_t enable;
    uint8_t kind;
};
constexpr VfdMode kVfdModes[] = {
    {HVFD_NONE, 0, 0}, {HVFD_RANDOM, 3, 3}, {HVFD_INCR, 3, 1},
    {HVFD_DECR, 3, 2}, {HVFD_STATIC, 3, 0},
};
// The card's kind byte back to the VFD mode.
constexpr uint8_t kKindModes[] = {HVFD_STATIC, HVFD_INCR, HVFD_DECR, HVFD_RANDOM};

// Speed and duplex of the port configuration's first byte: 0 = 100 Mb full, 1 = 10 Mb full,
// 2 = 100 Mb half, 3 = 10 Mb half.
struct SpeedDuplex {
    uint8_t speed;
    uint8_t duplex;
};
constexpr SpeedDuplex kSpeedDuplex[] = {{SPEED_100MHZ, FULLDUPLEX_MODE},
                                        {SPEED_10MHZ, FULLDUPLEX_MODE},
                                        {SPEED_100MHZ, HALFDUPLEX_MODE},
                                        {SPEED_10MHZ, HALFDUPLEX_MODE}};
constexpr uint8_t kKeepPhy = 255;

uint8_t SpeedDuplexByte(uint8_t speed, uint8_t duplex) {
    if (speed == SPEED_10MHZ) {
        return duplex == FULLDUPLEX_MODE ? 1 : 3;
    }
    if (speed == SPEED_100MHZ) {
        return duplex == FULLDUPLEX_MODE ? 0 : 2;
    }
    return 2;
}

// A negative range counts bits: the bytes that hold them. -5 outside 0 to 6 bytes.
int32_t VfdRangeBytes(int16_t range) {
    const int32_t bytes = range >= 0 ? range : (-range + 7) / 8;
    return bytes <= 6 ? bytes : rc::kBadArgument;
}

int32_t EncodeVfd(uint8_t mode, uint16_t offset, int16_t range, const uint8_t* pattern,
                  uint32_t cycles, uint16_t blocks, VfdConfig* body) {
    const int32_t bytes = VfdRangeBytes(range);
    const auto* found = std::find_if(std::begin(kVfdModes), std::end(kVfdModes),
                                     [mode](const VfdMode& m) { return m.mode == mode; });
    if (bytes < 0 || found == std::end(kVfdModes)) {
        return rc::kBadArgument;
    }
    std::memcpy(body->pattern, pattern, sizeof body->pattern);
    body->offset = static_cast<uint16_t>(offset / 8);
    body->cycleCount = cycles;
    body->blockCount = blocks;
    body->range = static_cast<uint8_t>(bytes);
    body->enable = found->enable;
    body->kind = found->kind;
    return 0;
}

int32_t DecodeVfd(const VfdConfig& body, uint8_t* mode, uint16_t* offset, int16_t* range,
                  uint8_t* pattern, uint16_t* cycles, uint16_t* blocks) {
    if (body.enable == 0) {
        *mode = HVFD_NONE;
    } else if (body.kind < std::size(kKindModes)) {
        *mode = kKindModes[body.kind];
    } else {
        return rc::kBadArgument;
    }
    *offset = static_cast<uint16_t>(body.offset * 8);
    *range = body.range;
    std::memcpy(pattern, body.pattern, sizeof body.pattern);
    *cycles = static_cast<uint16_t>(body.cycleCount);
    *blocks = static_cast<uint16_t>(body.blockCount);
    return 0;
}

// Trigger combination of an ETHTrigger mode (off, 1 only, 2 only, 1 or 2, 1 and 2).
constexpr uint8_t kCombinations[] = {0, 0x24, 0x25, 0x27, 0x26};

} // namespace

int32_t LanCardDriver::BuildTransmitMessages(ETHTransmit& t, uint32_t vfd1_cycles,
                                             uint32_t vfd2_cycles, int32_t port,
                                             LanTransmitMessages* out) {
    LanPortRecord* record = PortRecord(port);
    if (record == nullptr || out == nullptr || t.ucTransmitMode >= std::size(kCardModes)) {
        return rc::kBadArgument;
    }
    *out = LanTransmitMessages{};
    TransmitConfig& tx = out->transmit;
    tx.dataLength = t.uiDataLength;
    tx.mode = kCardModes[t.ucTransmitMode];
    tx.randomBackground = t.ucRandomBackground == 1 ? 3 : 0;
    tx.burstCount = t.ulBurstCount;
    tx.multiBurstCount = t.ulMultiBurstCount;
    tx.crcErrors = t.ucCRCErrors;
    tx.symbolErrors = t.ucSymbolErrors;
    tx.dribble = t.uiDribbleBits != 0 ? 1 : 0;
    tx.alignErrors = t.ucAlignErrors != 0 ? 1 : 0;
    tx.randomLength = t.uiDataLength == 0 ? 1 : t.ucRandomLength;
    tx.ipChecksum = record->protocol.ucIPChecksumEnable;
    tx.vlanEnable = record->vlan.ucVLANEnable;
    tx.ipChecksumError = record->protocol.ucIPChecksumErrorEnable;
    tx.jumboFrames = t.ucJumboFrameEnable;
    tx.arpOptimization = t.ucARPOptimizationEnable;
    tx.extendedPppoe = t.ucExtendedPPPoEEnable;

    // Speed and duplex: the caller's own, or what the PHY runs at.
    PortConfig& pc = out->port;
    if (committing_ == 0 && t.ucSpeed != 255 && t.ucDuplexMode != 255 &&
        record->explicitSpeed != 0) {
        record->autoNegotiation = 0;
        pc.speedDuplex = SpeedDuplexByte(t.ucSpeed, t.ucDuplexMode);
    } else {
        pc.speedDuplex = kKeepPhy;
        ETHMII control{};
        int32_t result = ReadPhyControl(&control, port);
        if (result < 0) {
            return result;
        }
        if ((control.uiValue & kPhyAutoNegotiate) != 0) {
            uint32_t status = 0;
            result = Transact(kPhyStatus, port, nullptr, 0, &status, sizeof status);
            if (result < 0) {
                return result;
            }
            t.ucSpeed = (status & kStatus100Mb) != 0 ? SPEED_100MHZ : SPEED_10MHZ;
            t.ucDuplexMode = (status & kStatusFullDuplex) != 0 ? FULLDUPLEX_MODE : HALFDUPLEX_MODE;
        } else {
            t.ucSpeed = (control.uiValue & kPhy100Mb) != 0 ? SPEED_100MHZ : SPEED_10MHZ;
            t.ucDuplexMode =
                (control.uiValue & kPhyFullDuplex) != 0 ? FULLDUPLEX_MODE : HALFDUPLEX_MODE;
        }
    }

    // Gaps in card clock ticks; a gap of 0 or less is the card's own (minus its bytes).
    const auto frame_gap = static_cast<int32_t>(t.ulInterFrameGap);
    tx.negativeGap = 255;
    int32_t result = 0;
    if (frame_gap <= 0) {
        tx.gapNotPositive = 1;
        if (frame_gap < 0) {
            tx.negativeGap = static_cast<uint8_t>(-frame_gap);
        }
    } else {
        result = record->GapToTicks(t.ulInterFrameGap, t.uiInterFrameGapScale, t.ucSpeed,
                                    &tx.frameGapTicks);
    }
    if (result >= 0) {
        result = record->GapToTicks(t.ulInterBurstGap, t.uiInterBurstGapScale, t.ucSpeed,
                                    &tx.burstGapTicks);
    }
    if (result < 0) {
        return result;
    }

    pc.preambleBytes = static_cast<uint8_t>(record->control.ucPreambleLen / 8);
    pc.crc16 = t.ucCRCErrors == 2 ? 1 : 0;
    pc.flowControlPause = record->control.ucFlowControlPause;
    pc.one5 = 1;
    pc.backoffAggressiveness = static_cast<uint8_t>(t.uiCollisionBackoffAggressiveness);
    pc.collisions = record->collision.uiMode != 0 ? 1 : 0;
    pc.collisionCount = static_cast<uint16_t>(record->collision.uiCount);
    pc.one12 = 1;
    pc.antiPartitioning = t.ucAntiPartitioningEnable;
    pc.rsmiiSelect = record->rsmii.ucRSMIISelect;
    pc.mdioAccessSelect = record->rsmii.ucMDIOAccessSelect;

    result = EncodeVfd(t.ucVFD1Mode, t.uiVFD1Offset, t.iVFD1Range, t.ucVFD1Pattern, vfd1_cycles,
                       t.uiVFD1BlockCount, &out->vfd1);
    if (result >= 0) {
        result = EncodeVfd(t.ucVFD2Mode, t.uiVFD2Offset, t.iVFD2Range, t.ucVFD2Pattern, vfd2_cycles,
                           t.uiVFD2BlockCount, &out->vfd2);
    }
    if (result < 0) {
        return result;
    }
    if (t.ucVFD3Mode != 0 && t.ucVFD3Mode != HVFD_ENABLED) {
        return rc::kBadArgument;
    }
    Vfd3Config& v3 = out->vfd3;
    v3.offset = static_cast<uint16_t>(t.uiVFD3Offset / 8);
    v3.range = t.uiVFD3Range;
    v3.patternCount =
        static_cast<uint16_t>(t.uiVFD3Range == 0 ? 0 : t.uiVFD3DataCount / t.uiVFD3Range);
    v3.enable = t.ucVFD3Mode == HVFD_ENABLED ? 8 : 0;
    return 0;
}

int32_t LanCardDriver::ParseTransmitReplies(const LanTransmitMessages& in, uint32_t phy_status,
                                            ETHTransmit* t, int32_t port) {
    LanPortRecord* record = PortRecord(port);
    const TransmitConfig& tx = in.transmit;
    const PortConfig& pc = in.port;
    if (record == nullptr || tx.mode >= std::size(kCardModes)) {
        return rc::kBadArgument;
    }
    t->ucTransmitMode = kCardModes[tx.mode];
    if (pc.speedDuplex < std::size(kSpeedDuplex)) {
        t->ucSpeed = kSpeedDuplex[pc.speedDuplex].speed;
        t->ucDuplexMode = kSpeedDuplex[pc.speedDuplex].duplex;
    } else {
        t->ucSpeed = (phy_status & kStatus100Mb) != 0 ? SPEED_100MHZ : SPEED_10MHZ;
        t->ucDuplexMode = (phy_status & kStatusFullDuplex) != 0 ? FULLDUPLEX_MODE : HALFDUPLEX_MODE;
    }
    t->uiDataLength = tx.dataLength;
    t->uiCollisionBackoffAggressiveness = pc.backoffAggressiveness;
    t->ulBurstCount = tx.burstCount;
    t->ulMultiBurstCount = tx.multiBurstCount;
    int32_t result = 0;
    if (tx.gapNotPositive != 0) {
        t->ulInterFrameGap = tx.negativeGap == 255
                                 ? 0
                                 : static_cast<uint32_t>(-static_cast<int32_t>(tx.negativeGap));
    } else {
        result = record->TicksToGap(tx.frameGapTicks, t->ucSpeed, 0, &t->ulInterFrameGap);
    }
    if (result >= 0) {
        result = record->TicksToGap(tx.burstGapTicks, t->ucSpeed, 0, &t->ulInterBurstGap);
    }
    if (result < 0) {
        return result;
    }
    t->uiInterFrameGapScale = 0;
    t->uiInterBurstGapScale = 0;
    t->ucRandomBackground = tx.randomBackground == 3 ? 1 : 0;
    t->ucRandomLength = tx.randomLength;
    t->ucCRCErrors = pc.crc16 != 0 ? 2 : tx.crcErrors;
    t->ucAlignErrors = tx.alignErrors;
    t->ucSymbolErrors = tx.symbolErrors;
    t->uiDribbleBits = tx.dribble;
    t->ucJumboFrameEnable = tx.jumboFrames;
    t->ucARPOptimizationEnable = tx.arpOptimization;
    t->ucExtendedPPPoEEnable = tx.extendedPppoe;
    result = DecodeVfd(in.vfd1, &t->ucVFD1Mode, &t->uiVFD1Offset, &t->iVFD1Range, t->ucVFD1Pattern,
                       &t->uiVFD1CycleCount, &t->uiVFD1BlockCount);
    if (result >= 0) {
        result = DecodeVfd(in.vfd2, &t->ucVFD2Mode, &t->uiVFD2Offset, &t->iVFD2Range,
                           t->ucVFD2Pattern, &t->uiVFD2CycleCount, &t->uiVFD2BlockCount);
    }
    if (result < 0) {
        return result;
    }
    t->ucVFD3Mode = in.vfd3.enable != 0 ? HVFD_ENABLED : 0;
    t->uiVFD3Offset = static_cast<uint16_t>(in.vfd3.offset * 8);
    t->uiVFD3Range = in.vfd3.range;
    t->uiVFD3DataCount = static_cast<uint16_t>(in.vfd3.patternCount * in.vfd3.range);
    t->uiVFD3BlockCount = 0;
    t->ucAntiPartitioningEnable = pc.antiPartitioning;
    return 0;
}

int32_t LanCardDriver::EncodeTrigger(const ETHTrigger& trigger, TriggerConfig* body) {
    if (trigger.ucTriggerMode >= std::size(kCombinations)) {
        return rc::kBadArgument;
    }
    *body = TriggerConfig{};
    std::memcpy(body->pattern1, trigger.ucTrigger1Pattern, sizeof body->pattern1);
    std::memcpy(body->pattern2, trigger.ucTrigger2Pattern, sizeof body->pattern2);
    body->offset1 = static_cast<uint16_t>(trigger.uiTrigger1Offset / 8);
    body->offset2 = static_cast<uint16_t>(trigger.uiTrigger2Offset / 8);
    body->range1 = static_cast<uint8_t>(trigger.uiTrigger1Range);
    body->range2 = static_cast<uint8_t>(trigger.uiTrigger2Range);
    body->combination = kCombinations[trigger.ucTriggerMode];
    return sizeof *body;
}

int32_t LanCardDriver::EncodeCaptureParams(const FSTCaptureParams* p, CaptureSetup* body) {
    if (p == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    *body = CaptureSetup{};
    if (p->uc64BytesOnly == 1) {
        body->words[0] = p->ucLast64Bytes == 1 ? 1 : 2;
    }
    if (body->words[0] == 0 && (p->ucFilterMode == 1 || p->ucStartStopOnConditionXMode == 1)) {
        body->words[0] = 2;
    }
    body->words[1] = p->ucStartStopOnConditionXMode == 1 ? 1 : 0;
    body->words[2] = p->ucFilterMode == 1 ? 1 : 0;
    body->words[3] = p->ucCRCErrors == 1 ? 0x80 : p->ucOnTrigger == 1 ? 0x40 : 0;
    return sizeof *body;
}

int32_t LanCardDriver::EncodeLatency(const ETHLatency& latency, Vfd3Config* vfd3,
                                     TriggerConfig* trigger, int32_t port) {
    constexpr int32_t kOneTrigger = 6, kMaxPattern = 12;
    LanPortRecord* record = PortRecord(port);
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    *vfd3 = Vfd3Config{};
    *trigger = TriggerConfig{};
    const uint16_t mode = latency.uiMode;
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4) {
        return rc::kBadArgument;
    }
    const uint16_t range = latency.uiRange;
    if (mode != 0 && range > kMaxPattern) {
        return rc::kBadArgument;
    }
    record->previousLatencyMode = record->latencyMode;
    record->latencyMode = static_cast<int16_t>(mode == 2 ? 4 : mode);
    if (mode == 0) {
        return 0;
    }
    const auto offset = static_cast<uint16_t>(latency.uiOffset / 8);
    if (mode != 1) {
        *vfd3 = Vfd3Config{offset, range, 1, 8, 0};
    }
    trigger->offset1 = offset;
    if (range <= kOneTrigger) {
        trigger->combination = 0x24;
        trigger->range1 = static_cast<uint8_t>(range);
        std::memcpy(trigger->pattern1, latency.ucPattern, range);
        return 0;
    }
    trigger->combination = 0x26;
    trigger->range1 = kOneTrigger;
    std::memcpy(trigger->pattern1, latency.ucPattern, kOneTrigger);
    trigger->offset2 = static_cast<uint16_t>(offset + kOneTrigger);
    trigger->range2 = static_cast<uint8_t>(range - kOneTrigger);
    std::memcpy(trigger->pattern2, latency.ucPattern + kOneTrigger, range - kOneTrigger);
    return 0;
}

namespace {

struct StatusBit {
    uint32_t card;
    uint32_t library;
};
constexpr StatusBit kCaptureInfoBits[] = {
    {0x80, FST_CAPTURE_STATUS_CRC},       {0x40, FST_CAPTURE_STATUS_TRIGGER},
    {0x2, FST_CAPTURE_STATUS_ALIGNMENT},  {0x400, FST_CAPTURE_STATUS_UNDERSIZE},
    {0x200, FST_CAPTURE_STATUS_OVERSIZE},
};
constexpr StatusBit kCaptureStatsBits[] = {
    {0x80, BK_CAPTURE_STATUS_CRC_ERROR},      {0x40, BK_CAPTURE_STATUS_TRIGGER},
    {0x2, BK_CAPTURE_STATUS_ALIGNMENT_ERROR}, {0x400, BK_CAPTURE_STATUS_UNDERSIZE},
    {0x200, BK_CAPTURE_STATUS_OVERSIZE},
};

template <size_t N> uint32_t MapStatus(const StatusBit (&bits)[N], uint32_t status) {
    uint32_t mapped = 0;
    for (const StatusBit& bit : bits) {
        if ((status & bit.card) != 0) {
            mapped |= bit.library;
        }
    }
    return mapped;
}

} // namespace

void FillCaptureInfoEntry(uint8_t* entry, const CaptureIndexEntry& reply, uint8_t status) {
    std::memcpy(entry, &reply.word0, 4);
    entry[4] = status;
    entry[5] = static_cast<uint8_t>((reply.status >> 11) & 0x1F);
    const auto word1 = static_cast<uint16_t>(reply.word1);
    std::memcpy(entry + 6, &word1, 2);
    std::memcpy(entry + 8, &reply.time, 4);
}

int32_t LanCardDriver::DecodeCaptureInfo(uint8_t* entries, const CaptureIndexEntry* reply,
                                         int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        FillCaptureInfoEntry(entries + 12 * i, reply[i],
                             static_cast<uint8_t>(MapStatus(kCaptureInfoBits, reply[i].status)));
    }
    return 0;
}

int32_t LanCardDriver::DecodeCaptureStats(uint8_t* entries, const CaptureIndexEntry* reply,
                                          int32_t count) {
    const auto scale = static_cast<uint64_t>(GetTimestampScale());
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* entry = entries + 44 * i;
        const uint32_t status = MapStatus(kCaptureStatsBits, reply[i].status);
        std::memcpy(entry, &reply[i].word0, 4);
        std::memcpy(entry + 4, &reply[i].word1, 4);
        std::memcpy(entry + 8, &status, 4);
        const uint64_t time = reply[i].time * scale;
        const uint32_t halves[] = {static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time)};
        std::memcpy(entry + 12, halves, 8);
        entry[20] = static_cast<uint8_t>((reply[i].status >> 11) & 0x1F);
        std::memset(entry + 26, 0, 15);
    }
    return 0;
}

int32_t LanCardDriver::GetEnhancedCounters(uint32_t* record, int32_t length, int32_t port) {
    constexpr int32_t kFirstValues = 4, kSecondValues = 36;
    // Counter word and rate word of each first-mask bit; -1: always 0.
    constexpr int32_t kCountOfBit[] = {kTxFramesLow,  -1,           -1,           kRxFramesLow,
                                       kRxBytesLow,   kTriggerLow,  kCrcLow,      kAlignLow,
                                       kUndersizeLow, kOversizeLow, kCollisionLow};
    constexpr int32_t kRateOfBit[] = {
        kTxRate,       -1,       -1,         kRxRate,        kRxByteRate,
        kTriggerRate,  kCrcRate, kAlignRate, kUndersizeRate, kOversizeRate,
        kCollisionRate};
    // Extended counter word of second-mask bits 7 to 12.
    constexpr int32_t kExtendedOfBit[] = {8, 7, 6, 11, 12, 13};
    if (record == nullptr || length != 272 || (record[2] == 0 && record[3] == 0)) {
        return rc::kBadArgument;
    }
    record[1] = 3;
    const uint32_t first = record[2], second = record[3];
    if (first != 0) {
        if (record[0] > 1) {
            return rc::kBadArgument;
        }
        const bool rates = record[0] == 1;
        uint32_t words[kLongCounterWords] = {};
        const int32_t result =
            Transact(rates ? kRates : kCounters, port, nullptr, 0, words, sizeof words);
        if (result < 0) {
            return result;
        }
        const int32_t* table = rates ? kRateOfBit : kCountOfBit;
        for (int32_t bit = 0; bit < 11; ++bit) {
            if ((first >> bit & 1) != 0) {
                record[kFirstValues + bit] = table[bit] < 0 ? 0 : words[table[bit]];
            }
        }
        if ((first >> 11) != 0) {
            return rc::kBadArgument;
        }
    }
    if (second != 0) {
        uint32_t extended[kExtendedWords] = {};
        const int32_t result =
            Transact(kExtendedCounters, port, nullptr, 0, extended, sizeof extended);
        if (result < 0) {
            return result;
        }
        for (int32_t bit = 0; bit < 13; ++bit) {
            if ((second >> bit & 1) != 0) {
                record[kSecondValues + bit] = bit < 7 ? 0 : extended[kExtendedOfBit[bit - 7]];
            }
        }
        if ((second >> 13) != 0) {
            return rc::kBadArgument;
        }
    }
    return 0;
}

} // namespace qvtbx
