#include "cards/message/trigger_record.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <cstring>

namespace qvtbx {
namespace {

constexpr uint32_t kMaskBytes = 8;
constexpr uint8_t kBothOff = POS_TRIGGER_OFF;
constexpr uint8_t kBoth = POS_TRIGGER1_AND_TRIGGER2;
constexpr uint8_t kEither = POS_TRIGGER1_OR_TRIGGER2;

struct ModeRow {
    int32_t mode; // the caller's trigger mode or combination
    uint8_t mode1;
    uint8_t mode2;
    uint8_t combination;
};

// ETHTrigger's ucTriggerMode: the two mode bytes and the combination it sends.
constexpr ModeRow kEthModes[] = {
    {ETH_TRIGGERS_OFF, kTriggerHalfOff, kTriggerHalfOff, POS_TRIGGER_OFF},
    {ETH_TRIGGER1_ONLY, 1, kTriggerHalfOff, POS_TRIGGER1_ONLY},
    {ETH_TRIGGER2_ONLY, kTriggerHalfOff, 1, POS_TRIGGER2_ONLY},
    {ETH_TRIGGER1_OR_TRIGGER2, 1, 1, POS_TRIGGER1_OR_TRIGGER2},
    {ETH_TRIGGER1_AND_TRIGGER2, 1, 1, POS_TRIGGER1_AND_TRIGGER2},
};

// BKTrigger's ucTriggerCombo: the combination it sends; any other value switches both off.
constexpr ModeRow kConfigCombos[] = {
    {BK_TRIGGER1_ONLY, 0, 0, POS_TRIGGER1_ONLY},
    {BK_TRIGGER2_ONLY, 0, 0, POS_TRIGGER2_ONLY},
    {BK_TRIGGER1_OR_TRIGGER2, 0, 0, POS_TRIGGER1_OR_TRIGGER2},
    {BK_TRIGGER1_AND_TRIGGER2, 0, 0, POS_TRIGGER1_AND_TRIGGER2},
};

template <size_t N> const ModeRow* FindMode(const ModeRow (&rows)[N], int32_t mode) {
    for (const ModeRow& row : rows) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

void FillHalf(TriggerHalf& half, uint16_t offset, uint32_t range, const uint8_t* pattern) {
    half.offset = offset;
    half.range = static_cast<uint8_t>(range);
    std::memcpy(half.pattern, pattern, 6);
    std::memset(half.mask, 0xFF, range);
}

void SwitchOff(TriggerRecord& record) {
    record.combination = kBothOff;
    for (TriggerHalf& half : record.half) {
        half.mode = kTriggerHalfOff;
        half.range = 0;
    }
}

void EncodeHalf(uint8_t* body, const TriggerHalf& half, uint32_t offset_bits) {
    PutByte(body, 0, half.mode);
    PutByte(body, 1, half.range);
    WriteU16BE(body, 2, static_cast<uint16_t>(offset_bits >> 3));
    std::memcpy(body + 4, half.pattern, sizeof half.pattern);
    std::memcpy(body + 12, half.mask, sizeof half.mask);
}

void EncodeWithOffsets(uint8_t* body, const TriggerRecord& record, uint32_t offset1,
                       uint32_t offset2) {
    EncodeHalf(body, record.half[0], offset1);
    EncodeHalf(body + 20, record.half[1], offset2);
    PutByte(body, 40, record.combination);
    PutByte(body, 41, 0);
}

} // namespace

int32_t BuildTriggerRecord(const ETHTrigger* trigger, TriggerRecord* record) {
    if (trigger == nullptr || record == nullptr) {
        return rc::kBadArgument;
    }
    const ModeRow* mode = FindMode(kEthModes, trigger->ucTriggerMode);
    const uint32_t range1 = trigger->uiTrigger1Range & 0xFFu;
    const uint32_t range2 = trigger->uiTrigger2Range & 0xFFu;
    if (mode == nullptr || range1 > kMaskBytes || range2 > kMaskBytes) {
        return rc::kBadArgument;
    }
    FillHalf(record->half[0], trigger->uiTrigger1Offset, range1, trigger->ucTrigger1Pattern);
    FillHalf(record->half[1], trigger->uiTrigger2Offset, range2, trigger->ucTrigger2Pattern);
    record->half[0].mode = mode->mode1;
    record->half[1].mode = mode->mode2;
    record->combination = mode->combination;
    // A trigger that is off sends no range (its mask bytes stay as built).
    for (TriggerHalf& half : record->half) {
        if (half.mode == kTriggerHalfOff) {
            half.range = 0;
        }
    }
    record->reserved = 0;
    return kTriggerWireSize;
}

int32_t BuildTriggerConfigRecord(const BKTrigger& config, TriggerRecord* record) {
    std::memset(record, 0, sizeof *record);
    const ModeRow* combo = FindMode(kConfigCombos, config.ucTriggerCombo);
    const uint32_t range1 = combo != nullptr ? config.uiTrigger1Range & 0xFFu : 0;
    const uint32_t range2 = combo != nullptr ? config.uiTrigger2Range & 0xFFu : 0;
    if (range1 > kMaskBytes || range2 > kMaskBytes) {
        return rc::kBadArgument;
    }
    FillHalf(record->half[0], static_cast<uint16_t>(config.ulTrigger1Offset), range1,
             config.ucTrigger1Data);
    FillHalf(record->half[1], static_cast<uint16_t>(config.ulTrigger2Offset), range2,
             config.ucTrigger2Data);
    record->combination = combo != nullptr ? combo->combination : kBothOff;
    return kTriggerWireSize;
}

void EncodeTriggerRecord(uint8_t* body, const TriggerRecord& record) {
    EncodeWithOffsets(body, record, record.half[0].offset, record.half[1].offset);
}

void EncodeTriggerConfig(uint8_t* body, const TriggerRecord& record, const BKTrigger& config) {
    EncodeWithOffsets(body, record, config.ulTrigger1Offset, config.ulTrigger2Offset);
}

int32_t ApplyHTTrigger(TriggerRecord& record, int32_t trigger, int32_t control, uint32_t offset,
                       uint32_t range, const uint32_t* pattern, uint32_t trigger_state) {
    if ((trigger != HTTRIGGER_1 && trigger != HTTRIGGER_2) || control < HTTRIGGER_OFF ||
        control > HTTRIGGER_ON || range > 6) {
        return rc::kBadArgument;
    }
    const bool first = trigger == HTTRIGGER_1;
    TriggerHalf& half = record.half[first ? 0 : 1];
    half.mode = 0;
    half.range = static_cast<uint8_t>(range);
    half.offset = static_cast<uint16_t>(offset);
    // A shorter pattern than the last one sent must not leave the old bytes under the mask.
    std::memset(half.pattern, 0, sizeof half.pattern);
    std::memset(half.mask, 0, sizeof half.mask);
    for (uint32_t j = 0; j < range; ++j) {
        half.pattern[range - 1 - j] = static_cast<uint8_t>(pattern[j]);
        half.mask[j] = 0xFF;
    }
    const bool other_on = (trigger_state & (first ? 2u : 1u)) != 0;
    const uint8_t alone = first ? POS_TRIGGER1_ONLY : POS_TRIGGER2_ONLY;
    const uint8_t other_alone = first ? POS_TRIGGER2_ONLY : POS_TRIGGER1_ONLY;
    record.combination = alone;
    if (other_on) {
        record.combination = control == HTTRIGGER_DEPENDENT ? kBoth
                             : control == HTTRIGGER_OFF     ? other_alone
                                                            : kEither;
    } else if (control == HTTRIGGER_OFF) {
        SwitchOff(record);
    }
    return 0;
}

} // namespace qvtbx
