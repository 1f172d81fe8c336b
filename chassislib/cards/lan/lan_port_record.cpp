#include "cards/lan/lan_port_record.h"

#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kBadArgument = -5;
constexpr uint16_t kPhyAutoNegotiate = 0x1000;
constexpr uint16_t kPhyReset = 0x8000;
constexpr uint16_t kPhyRestart = 0x200;
constexpr uint16_t kPhyFullDuplex = 0x100;
constexpr uint16_t kPhy100Mb = 0x2000;
constexpr int32_t kSingleTriggerBytes = 6;
constexpr int32_t kLatencyPatternBytes = 12;
constexpr uint16_t kSecondTriggerShiftBits = 48;

// Clock ticks of one unit of a gap scale, over a divisor, at a speed: ns, us and ms.
constexpr uint64_t kScaleFactors[] = {0, 1, 1000, 1000000};

// The divisor (ns per tick) of scales 1 to 3 at a speed; 0 for a speed the card does not run.
uint64_t NanosecondsPerTick(uint32_t unit, uint32_t speed) {
    if (speed == SPEED_100MHZ) {
        return unit;
    }
    if (speed == SPEED_10MHZ) {
        return uint64_t{unit} * 10;
    }
    return 0;
}

int32_t Fit32(uint64_t value, uint32_t* out) {
    if (value > UINT32_MAX) {
        return kBadArgument;
    }
    *out = static_cast<uint32_t>(value);
    return 0;
}

template <typename T> void CopyShadow(T& shadow, const void* data) {
    std::memcpy(&shadow, data, sizeof(T));
}

void StoreTriggerConfig(ETHTrigger& trigger, const BKTrigger& config) {
    const bool known = config.ucTriggerCombo >= 1 && config.ucTriggerCombo <= 4;
    trigger.ucTriggerMode = known ? config.ucTriggerCombo : 0;
    trigger.uiTrigger1Offset = static_cast<uint16_t>(config.ulTrigger1Offset);
    trigger.uiTrigger2Offset = static_cast<uint16_t>(config.ulTrigger2Offset);
    trigger.uiTrigger1Range = config.uiTrigger1Range;
    trigger.uiTrigger2Range = config.uiTrigger2Range;
    std::memcpy(trigger.ucTrigger1Pattern, config.ucTrigger1Data,
                sizeof(trigger.ucTrigger1Pattern));
    std::memcpy(trigger.ucTrigger2Pattern, config.ucTrigger2Data,
                sizeof(trigger.ucTrigger2Pattern));
}

// One row per structure that has a shadow of a fixed size.
struct StoreRow {
    int32_t iType;
    int32_t size;
    void (*store)(LanPortRecord& record, const void* data);
};

constexpr StoreRow kStoreRows[] = {
    {FST_VLAN, sizeof(FSTVLAN), [](LanPortRecord& r, const void* d) { CopyShadow(r.vlan, d); }},
    {FST_CONTROL_AUX, sizeof(FSTControlAux),
     [](LanPortRecord& r, const void* d) { CopyShadow(r.control, d); }},
    {FST_ALTERNATE_TX, sizeof(FSTAlternateTx),
     [](LanPortRecord& r, const void* d) { CopyShadow(r.alternate, d); }},
    {FST_PROTOCOL_PARAMETERS, sizeof(FSTProtocolParameters),
     [](LanPortRecord& r, const void* d) { CopyShadow(r.protocol, d); }},
    {ETH_TRANSMIT, sizeof(ETHTransmit),
     [](LanPortRecord& r, const void* d) {
         CopyShadow(r.transmit, d);
         if (r.transmitChanged == 0) {
             r.vfd1CycleCount = r.transmit.uiVFD1CycleCount;
             r.vfd2CycleCount = r.transmit.uiVFD2CycleCount;
         }
     }},
    {ETH_TRIGGER, sizeof(ETHTrigger),
     [](LanPortRecord& r, const void* d) { CopyShadow(r.trigger, d); }},
    {ETH_LATENCY, sizeof(ETHLatency),
     [](LanPortRecord& r, const void* d) {
         CopyShadow(r.latency, d);
         r.DeriveFromLatency();
     }},
    {ETH_COLLISION, sizeof(ETHCollision),
     [](LanPortRecord& r, const void* d) { CopyShadow(r.collision, d); }},
    {ETH_RSMII, sizeof(ETHRSMII), [](LanPortRecord& r, const void* d) { CopyShadow(r.rsmii, d); }},
    {BK_TRIGGER_CONFIG, sizeof(BKTrigger),
     [](LanPortRecord& r, const void* d) {
         BKTrigger config;
         CopyShadow(config, d);
         StoreTriggerConfig(r.trigger, config);
     }},
};

void SetTransmitDefaults(ETHTransmit& transmit) {
    uint8_t reserved[sizeof(transmit.ucReserved)];
    std::memcpy(reserved, transmit.ucReserved, sizeof(reserved));
    transmit = ETHTransmit{};
    std::memcpy(transmit.ucReserved, reserved, sizeof(reserved));
    transmit.uiDataLength = 60;
    transmit.ucDuplexMode = FULLDUPLEX_MODE;
    transmit.ucSpeed = SPEED_100MHZ;
    transmit.uiCollisionBackoffAggressiveness = 10;
    transmit.ulBurstCount = 100;
    transmit.ulMultiBurstCount = 100;
    transmit.ulInterFrameGap = 960;
    transmit.uiInterFrameGapScale = NANO_SCALE;
    transmit.ulInterBurstGap = 960;
    transmit.uiInterBurstGapScale = NANO_SCALE;
}

void SetProtocolDefaults(FSTProtocolParameters& protocol) {
    constexpr uint8_t kDstIp[] = {192, 168, 98, 21};
    constexpr uint8_t kSrcIp[] = {192, 168, 98, 22};
    protocol = FSTProtocolParameters{};
    std::memcpy(protocol.ucDstIP, kDstIp, sizeof(kDstIp));
    std::memcpy(protocol.ucSrcIP, kSrcIp, sizeof(kSrcIp));
    protocol.ulARPPeriod = 100;
    protocol.ulPINGPeriod = 20;
}

} // namespace

void LanPortRecord::Reset() {
    tickUnit = kTickUnit;
    latencyMode = 0;
    previousLatencyMode = 0;
    autoNegotiation = 0;
    ClearDirty();
    ResetSettings(RESET_FULL);
}

int32_t LanPortRecord::ResetSettings(int32_t type) {
    if (type != RESET_FULL && type != RESET_PARTIAL) {
        return kBadArgument;
    }
    fillLength = 1;
    std::memset(fillPattern, 0, sizeof(fillPattern));
    rsmii = ETHRSMII{};
    rsmii.ucRSMIISelect = 1;
    rsmii.ucMDIOAccessSelect = 1;
    SetTransmitDefaults(transmit);
    vfd1CycleCount = 0;
    vfd2CycleCount = 0;
    trigger = ETHTrigger{};
    latency = ETHLatency{};
    collision = ETHCollision{};
    alternate = FSTAlternateTx{};
    alternate.uiDataLength = 60;
    control.ucFlowControlPause = 0;
    control.ucPreambleLen = 64;
    vlan = FSTVLAN{};
    vlan.uiTPID = 0x8100;
    SetProtocolDefaults(protocol);
    latencyMode = 0;
    previousLatencyMode = 0;
    autoNegotiation = 0;
    return 0;
}

int32_t LanPortRecord::IsDirty() const {
    const uint32_t flags[] = {collisionChanged, fillChanged,    latencyChanged,
                              transmitChanged,  triggerChanged, alternateChanged,
                              controlChanged,   vlanChanged,    protocolChanged};
    return std::any_of(std::begin(flags), std::end(flags), [](uint32_t f) { return f == 1; }) ? 1
                                                                                              : 0;
}

void LanPortRecord::ClearDirty() {
    collisionChanged = fillChanged = latencyChanged = rsmiiChanged = transmitChanged = 0;
    triggerChanged = alternateChanged = controlChanged = vlanChanged = protocolChanged = 0;
    explicitSpeed = 0;
}

int32_t LanPortRecord::Store(int32_t iType, const void* data, int32_t length) {
    if (data == nullptr && length > 0) {
        return kBadArgument;
    }
    if (iType == ETH_FILL_PATTERN) {
        if (length < 0 || length > kMaxStoredFillLength) {
            return kBadArgument;
        }
        fillLength = static_cast<uint16_t>(length);
        std::memset(fillPattern, 0, sizeof(fillPattern));
        if (length > 0) {
            std::memcpy(fillPattern, data, static_cast<size_t>(length));
        }
        return 0;
    }
    for (const StoreRow& row : kStoreRows) {
        if (row.iType == iType) {
            if (length != row.size || data == nullptr) {
                return kBadArgument;
            }
            row.store(*this, data);
            return 0;
        }
    }
    return 0;
}

void LanPortRecord::DeriveTriggerFromLatency() {
    const uint16_t range = latency.uiRange;
    if (range <= kSingleTriggerBytes) {
        trigger.ucTriggerMode = 1;
        trigger.uiTrigger1Offset = latency.uiOffset;
        trigger.uiTrigger1Range = range;
        std::memcpy(trigger.ucTrigger1Pattern, latency.ucPattern, range);
        return;
    }
    trigger.ucTriggerMode = 4;
    trigger.uiTrigger1Offset = latency.uiOffset;
    trigger.uiTrigger1Range = kSingleTriggerBytes;
    std::memcpy(trigger.ucTrigger1Pattern, latency.ucPattern, kSingleTriggerBytes);
    trigger.uiTrigger2Offset = static_cast<uint16_t>(latency.uiOffset + kSecondTriggerShiftBits);
    trigger.uiTrigger2Range = static_cast<uint16_t>(range - kSingleTriggerBytes);
    std::memcpy(trigger.ucTrigger2Pattern, latency.ucPattern + kSingleTriggerBytes,
                range - kSingleTriggerBytes);
}

int32_t LanPortRecord::DeriveFromLatency() {
    const uint16_t mode = latency.uiMode;
    if (mode == 0) {
        transmit.ucVFD3Mode = 0;
        return 0;
    }
    if (mode != 1 && mode != 2 && mode != 4) {
        return kBadArgument;
    }
    // A pattern longer than the latency record holds is refused before anything changes.
    if (latency.uiRange > kLatencyPatternBytes) {
        return kBadArgument;
    }
    transmit.ucVFD1Mode = 0;
    transmit.ucVFD2Mode = 0;
    if (mode == 1) {
        transmit.ucVFD3Mode = 0;
    } else {
        transmit.uiVFD3Offset = latency.uiOffset;
        transmit.uiVFD3Range = latency.uiRange;
        transmit.uiVFD3DataCount = latency.uiRange;
        transmit.uiVFD3BlockCount = 1;
        transmit.ucVFD3Mode = HVFD_ENABLED;
        std::memcpy(transmit.ucVFD3Buffer, latency.ucPattern, latency.uiRange);
    }
    DeriveTriggerFromLatency();
    return 0;
}

void LanPortRecord::UpdateFromMii(const ETHMII& mii) {
    if (mii.uiRegister != 0) {
        return;
    }
    autoNegotiation = (mii.uiValue & (kPhyAutoNegotiate | kPhyReset | kPhyRestart)) != 0 ? 1 : 0;
    if (autoNegotiation != 0) {
        return;
    }
    transmit.ucDuplexMode = (mii.uiValue & kPhyFullDuplex) != 0 ? FULLDUPLEX_MODE : HALFDUPLEX_MODE;
    const uint8_t speed = (mii.uiValue & kPhy100Mb) != 0 ? SPEED_100MHZ : SPEED_10MHZ;
    if (speed != transmit.ucSpeed) {
        // The PHY runs at the new speed whatever the gaps give; a gap that cannot be rescaled
        // keeps its value.
        RescaleGapsForSpeed(&transmit, speed);
        transmit.ucSpeed = speed;
    }
}

int32_t LanPortRecord::GapToTicks(uint32_t value, uint32_t scale, uint32_t speed,
                                  uint32_t* ticks) const {
    if (ticks == nullptr) {
        return kBadArgument;
    }
    if (scale == 0) {
        const uint32_t perTick = tickUnit / 10; // bit times per tick at 100 Mb
        if (perTick == 4) {
            *ticks = static_cast<uint32_t>((uint64_t{value} + 3) / 4);
        } else {
            *ticks = perTick == 0 ? 0 : value / perTick;
        }
        return 0;
    }
    if (scale >= std::size(kScaleFactors)) {
        *ticks = 0;
        return 0;
    }
    const uint64_t perTick = NanosecondsPerTick(tickUnit, speed);
    if (perTick == 0) {
        return kBadArgument;
    }
    const uint64_t nanoseconds = uint64_t{value} * kScaleFactors[scale];
    const uint64_t result =
        scale == NANO_SCALE ? (nanoseconds + perTick - 1) / perTick : nanoseconds / perTick;
    return Fit32(result, ticks);
}

int32_t LanPortRecord::TicksToGap(uint32_t ticks, uint32_t speed, uint32_t scale,
                                  uint32_t* gap) const {
    if (gap == nullptr) {
        return kBadArgument;
    }
    if (scale == 0) {
        return Fit32(uint64_t{ticks} * (tickUnit / 10), gap);
    }
    if (scale >= std::size(kScaleFactors)) {
        *gap = 0;
        return 0;
    }
    const uint64_t perTick = NanosecondsPerTick(tickUnit, speed);
    if (perTick == 0) {
        return kBadArgument;
    }
    return Fit32(uint64_t{ticks} * perTick / kScaleFactors[scale], gap);
}

int32_t LanPortRecord::RescaleGapsForSpeed(ETHTransmit* record, uint32_t newSpeed) const {
    if (record == nullptr) {
        return kBadArgument;
    }
    if (newSpeed == record->ucSpeed) {
        return 0;
    }
    uint32_t frameTicks = 0;
    uint32_t burstTicks = 0;
    uint32_t frameGap = 0;
    uint32_t burstGap = 0;
    const int32_t results[] = {
        GapToTicks(record->ulInterFrameGap, record->uiInterFrameGapScale, record->ucSpeed,
                   &frameTicks),
        TicksToGap(frameTicks, newSpeed, record->uiInterFrameGapScale, &frameGap),
        GapToTicks(record->ulInterBurstGap, record->uiInterBurstGapScale, record->ucSpeed,
                   &burstTicks),
        TicksToGap(burstTicks, newSpeed, record->uiInterBurstGapScale, &burstGap),
    };
    for (int32_t result : results) {
        if (result < 0) {
            return result;
        }
    }
    record->ulInterFrameGap = frameGap;
    record->ulInterBurstGap = burstGap;
    return 0;
}

} // namespace qvtbx
