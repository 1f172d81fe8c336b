#include "cards/gigabit/gigabit_port_shadow.h"

#include "cards/gigabit/gigabit_structures.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

struct ModePair {
    int32_t ht;
    uint8_t card;
};

template <size_t N> uint8_t MapMode(const ModePair (&table)[N], int32_t mode, uint8_t other) {
    for (const ModePair& pair : table) {
        if (pair.ht == mode) {
            return pair.card;
        }
    }
    return other;
}

constexpr ModePair kTransmitModes[] = {
    {CONTINUOUS_PACKET_MODE, GIG_CONTINUOUS_MODE},
    {SINGLE_BURST_MODE, GIG_SINGLE_BURST_MODE},
    {MULTI_BURST_MODE, GIG_MULTIBURST_MODE},
    {CONTINUOUS_BURST_MODE, GIG_CONTINUOUS_MULTIBURST_MODE},
};

constexpr ModePair kVfdModes[] = {
    {HVFD_RANDOM, GIG_VFD_RANDOM},
    {HVFD_INCR, GIG_VFD_INCREMENT},
    {HVFD_DECR, GIG_VFD_DECREMENT},
    {HVFD_STATIC, GIG_VFD_STATIC},
};

// Copies a structure into its place in the shadow when the length fits the rule.
template <typename Place> int32_t Keep(Place& place, const void* data, int32_t length, bool fits) {
    if (!fits || static_cast<size_t>(length) > sizeof place) {
        return 0;
    }
    // A commit sends the shadow's own buffers, which then come back here.
    std::memmove(&place, data, static_cast<size_t>(length));
    return length;
}

} // namespace

uint8_t MapTransmitMode(int32_t mode) { return MapMode(kTransmitModes, mode, GIG_CONTINUOUS_MODE); }
uint8_t MapEchoMode(int32_t mode) { return mode == ECHO_MODE ? 1 : 0; }
uint8_t MapVfdMode(int32_t mode) { return MapMode(kVfdModes, mode, GIG_VFD_OFF); }

void GigabitPortShadow::Reset(int32_t mode, uint32_t speed) {
    if (mode != 1 && mode != 2) {
        return;
    }
    transmit = GIGTransmit{};
    transmit.uiMainLength = 60;
    transmit.ucPreambleByteLength = 8;
    transmit.ucFramesPerCarrier = 1;
    transmit.ulGap = 96;
    transmit.uiBG1Length = transmit.uiBG2Length = transmit.uiSS1Length = transmit.uiSS2Length = 60;
    transmit.uiLinkConfiguration = 0x20;
    transmit.iVFD1Range = 6;
    transmit.ucVFD1Mode = GIG_VFD_OFF;
    transmit.uiVFD2Offset = 48;
    transmit.iVFD2Range = 6;
    transmit.ucVFD2Mode = GIG_VFD_OFF;
    transmit.uiVFD3Offset = 96;
    transmit.uiVFD3Range = 24;
    transmit.ulBurstCount = 100;
    transmit.ulMultiburstCount = 100;
    transmit.ulInterBurstGap = 96;
    transmit.ucTransmitMode = GIG_CONTINUOUS_MODE;
    altTransmit = GIGAltTransmit{};
    GIGAutoFiberNegotiate afn{};
    afn.ucMode = 1;
    afn.uiLinkConfiguration = 0x20;
    autoNegotiate.fill(0);
    std::memcpy(autoNegotiate.data(), &afn, sizeof afn);
    trigger = GIGTrigger{};
    triggerConfig = BKTrigger{};
    counters.fill(0);
    rates.fill(0);
    cardInfo.fill(0);
    captureInfoRequest.fill(0);
    captureInfo.fill(0);
    captureCount = 0;
    captureData.fill(0);
    captureSetupCopy.fill(0);
    mii = ETHMII{};
    defaultSpeed = speed;
    fillLength = 128;
    vfd3Length = 60;
    vfd3Data.fill(0);
    fillPattern.fill(0);
    bg1Pattern.fill(0);
    bg2Pattern.fill(0);
}

int32_t GigabitPortShadow::Store(int32_t iType, const void* data, int32_t length) {
    if (data == nullptr || length <= 0) {
        return 0;
    }
    switch (iType) {
    case GIG_STRUC_CAP_INFO_REQUEST:
        return Keep(captureInfoRequest, data, length, length == 8);
    case GIG_STRUC_CAP_INFO:
        return Keep(captureInfo, data, length, length == kCaptureInfoBytes);
    case GIG_STRUC_CAP_COUNT_INFO:
        return Keep(captureCount, data, length, length == 4);
    case GIG_STRUC_CAP_DATA_INFO:
        return Keep(captureData, data, std::min(length, kCaptureDataBytes), true);
    case GIG_STRUC_CAPTURE_SETUP:
        return Keep(captureSetupCopy, data, length, length == 9);
    case GIG_STRUC_TX:
        return Keep(transmit, data, length, length == sizeof(GIGTransmit));
    case GIG_STRUC_ALT_TX:
        return Keep(altTransmit, data, length, length == sizeof(GIGAltTransmit));
    case GIG_STRUC_AUTO_FIBER_NEGOTIATE:
        return Keep(autoNegotiate, data, length, length == sizeof(GIGAutoFiberNegotiate));
    case GIG_STRUC_AFN_CONFIG:
        return Keep(autoNegotiate, data, length, length == sizeof(GIGAfnConfig));
    case GIG_STRUC_MAC_CONFIG:
    case GIG_STRUC_MAC_CONFIG_INFO:
        return Keep(autoNegotiate, data, length, length == sizeof(GIGMacConfig));
    case GIG_STRUC_TRIGGER:
        return Keep(trigger, data, length, length == sizeof(GIGTrigger));
    case GIG_STRUC_CARD_INFO:
        return Keep(cardInfo, data, length, length == 8);
    case GIG_STRUC_COUNTER_INFO:
        return Keep(counters, data, length, length == 80);
    case GIG_STRUC_RATE_INFO:
        return Keep(rates, data, length, length == 36);
    case GIG_STRUC_VFD3:
        return Keep(vfd3Data, data, length, length <= gig::kVfd3Capacity);
    case GIG_STRUC_FILL_PATTERN:
        return Keep(fillPattern, data, length, length <= gig::kPatternCapacity);
    case GIG_STRUC_BG1:
        return Keep(bg1Pattern, data, length, length <= gig::kPatternCapacity);
    case GIG_STRUC_BG2:
        return Keep(bg2Pattern, data, length, length <= gig::kPatternCapacity);
    case BK_TRIGGER_CONFIG:
        break;
    default:
        return 0;
    }
    if (length != sizeof(BKTrigger)) {
        return 0;
    }
    std::memcpy(&triggerConfig, data, sizeof triggerConfig);
    trigger = GIGTrigger{};
    trigger.ucTrigger1Range = static_cast<uint8_t>(triggerConfig.uiTrigger1Range);
    trigger.uiTrigger1Offset = static_cast<uint16_t>(triggerConfig.ulTrigger1Offset);
    std::memcpy(trigger.ucTrigger1Data, triggerConfig.ucTrigger1Data, 6);
    std::memcpy(trigger.ucTrigger1Mask, triggerConfig.ucTrigger1Mask, 6);
    trigger.ucTrigger2Range = static_cast<uint8_t>(triggerConfig.uiTrigger2Range);
    trigger.uiTrigger2Offset = static_cast<uint16_t>(triggerConfig.ulTrigger2Offset);
    std::memcpy(trigger.ucTrigger2Data, triggerConfig.ucTrigger2Data, 6);
    std::memcpy(trigger.ucTrigger2Mask, triggerConfig.ucTrigger2Mask, 6);
    trigger.ucTriggerMode = gig::MapTriggerCombination(triggerConfig.ucTriggerCombo);
    triggerFromConfig = 1;
    return length;
}

bool GigabitPortShadow::IsPending() const {
    return transmitPending != 0 || triggerPending != 0 || altTransmitPending != 0 ||
           vfd3Pending != 0 || fillPending != 0 || miiWritePending != 0;
}

void GigabitPortShadow::ClearPending() {
    transmitPending = triggerPending = triggerFromConfig = altTransmitPending = 0;
    vfd3Pending = fillPending = miiWritePending = 0;
}

void GigabitPortShadow::TriggersOff() {
    trigger.ucTriggerMode = GIG_TRIGGER_OFF;
    trigger.ucTrigger1Mode = trigger.ucTrigger2Mode = GIG_TRIGGER_OFF;
    trigger.ucTrigger1Range = trigger.ucTrigger2Range = 0;
}

} // namespace qvtbx
