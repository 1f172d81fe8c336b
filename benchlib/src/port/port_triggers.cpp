// The receive triggers of a benchmark port: armed on the test signature of the test frames and
// on the identifier bytes in front of it, through the trigger form of each card family.
#include "port/bench_port.h"
#include "port/port_chassis_call.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace benchlib {
namespace {

// The signature every classic test writes into its test frames.
constexpr std::array<uint8_t, kSignatureLength> kTestSignature = {0x54, 0x42, 0x4B,
                                                                  0x53, 0x49, 0x47};

constexpr int32_t kSignatureBits = kSignatureLength * 8;
constexpr uint8_t kMaskAll = 0xFF;

constexpr uint8_t kFrTriggerEnable = 1;
constexpr uint8_t kFrComboBoth = 3, kFrComboEither = 4;

constexpr int32_t kAtmCapabilitySize = 28;
constexpr size_t kAtmFeaturesOffset = 20;
constexpr uint32_t kAtmMaxCellRate = 353207;
constexpr uint8_t kAtmTriggerEnable = 2;
constexpr uint8_t kAtmComboBoth = 2, kAtmComboEither = 3;
constexpr uint32_t kAtmHeaderMask = 0x0FFFFFF0;
// The identifier comparison of the ATM triggers takes its first four bytes.
constexpr int32_t kAtmIdLength = 4;
constexpr int32_t kStreamDetailSize = 49156;
constexpr int32_t kStreamDetailCount = 1;
constexpr size_t kStreamDetailConnection = 6;
// The connection trigger compares signature bytes 3 to 6 (indexes 2 to 5).
constexpr size_t kConnectionSignatureFirst = 2;
constexpr uint16_t kConnectionOffsetShift = 2;

uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::array<uint8_t, kSignatureLength> IdBytes(const int32_t* id) {
    std::array<uint8_t, kSignatureLength> bytes{};
    std::transform(id, id + kSignatureLength, bytes.begin(),
                   [](int32_t value) { return static_cast<uint8_t>(value); });
    return bytes;
}

// A chassis trigger record: the pattern's last byte first.
HTTriggerArgs LanTrigger(int32_t bitOffset, const std::array<uint8_t, kSignatureLength>& pattern) {
    HTTriggerArgs trigger{};
    trigger.offset = bitOffset;
    trigger.range = kSignatureLength;
    for (int32_t i = 0; i < kSignatureLength; ++i) {
        trigger.pattern[i] = pattern[kSignatureLength - 1 - i];
    }
    return trigger;
}

} // namespace

void GetTestSignature(int32_t* bytes) {
    std::copy(kTestSignature.begin(), kTestSignature.end(), bytes);
}

int32_t BenchPort::SetTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                               int32_t streamIndex, int32_t dependent, uint8_t direction) {
    if (IsFrameRelay()) {
        return SetFrTriggers(bitOffset, id, dependent);
    }
    if (IsAtmSignaling()) {
        return SetAtmTriggers(bitOffset, id, firstStream, streamIndex, dependent, direction);
    }
    return SetLanTriggers(bitOffset, id, firstStream, dependent);
}

int32_t BenchPort::SetLanTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                                  int32_t dependent) {
    HTTriggerArgs signature = LanTrigger(bitOffset, kTestSignature);
    if (dependent != 0) {
        BENCH_PORT_CALL(
            HTTrigger(HTTRIGGER_1, HTTRIGGER_DEPENDENT, &signature, iHub, iSlot, iPort));
    } else if (firstStream == 0) {
        BENCH_PORT_CALL(HTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &signature, iHub, iSlot, iPort));
    }
    HTTriggerArgs identifier = LanTrigger(bitOffset - kSignatureBits, IdBytes(id));
    const int32_t mode = dependent != 0 ? HTTRIGGER_DEPENDENT : HTTRIGGER_ON;
    BENCH_PORT_CALL(HTTrigger(HTTRIGGER_2, mode, &identifier, iHub, iSlot, iPort));
    return 1;
}

int32_t BenchPort::SetFrTriggers(int32_t bitOffset, const int32_t* id, int32_t dependent) {
    const auto offset = static_cast<uint16_t>(bitOffset / 8);
    const auto identifier = IdBytes(id);
    FRTriggerCfg trigger{};
    trigger.ucEnable = kFrTriggerEnable;
    trigger.ucDirection = 0;
    trigger.ucCompCombo = dependent != 0 ? kFrComboBoth : kFrComboEither;
    trigger.uiTrig1Offset = offset;
    trigger.uiTrig1Range = kSignatureLength;
    std::copy(kTestSignature.begin(), kTestSignature.end(), trigger.ucTrig1Pattern);
    std::fill_n(trigger.ucTrig1Mask, kSignatureLength, kMaskAll);
    trigger.uiTrig2Offset = static_cast<uint16_t>(offset - kSignatureLength);
    trigger.uiTrig2Range = kSignatureLength;
    std::copy(identifier.begin(), identifier.end(), trigger.ucTrig2Pattern);
    std::fill_n(trigger.ucTrig2Mask, kSignatureLength, kMaskAll);
    BENCH_PORT_CALL(
        HTSetStructure(FR_TRIGGER, 0, 0, 0, &trigger, sizeof(FRTriggerCfg), iHub, iSlot, iPort));
    return 1;
}

int32_t BenchPort::SetAtmTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                                  int32_t streamIndex, int32_t dependent, uint8_t direction) {
    const auto offset = static_cast<uint16_t>(bitOffset / 8);
    const auto identifier = IdBytes(id);
    const size_t stream = firstStream != 0 ? 0 : static_cast<size_t>(streamIndex);
    std::array<uint8_t, kAtmCapabilitySize> capability{};
    BENCH_PORT_CALL(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability.data(),
                                   kAtmCapabilitySize, iHub, iSlot, iPort));
    uint32_t cellRate = 0, features = 0;
    std::memcpy(&cellRate, capability.data(), sizeof(cellRate));
    std::memcpy(&features, capability.data() + kAtmFeaturesOffset, sizeof(features));

    if (cellRate <= kAtmMaxCellRate && (features & ATM_FEATURES_PER_CONN_TRIGGERS) == 0) {
        ATMTrigger trigger{};
        trigger.ucEnable = kAtmTriggerEnable;
        trigger.ucMode = ATM_TRIGGER_MODE_AAL5;
        trigger.ucDirection = direction;
        trigger.ucCompCombo = dependent != 0 ? kAtmComboBoth : kAtmComboEither;
        trigger.ulHeaderPattern = stream < AtmStream.size() ? AtmStream[stream].ulCellHeader : 0;
        trigger.ulHeaderMask = kAtmHeaderMask;
        trigger.uiComp1Offset = offset;
        trigger.uiComp1Range = kSignatureLength;
        std::copy(kTestSignature.begin(), kTestSignature.end(), trigger.ucComp1Pattern);
        std::fill_n(trigger.ucComp1Mask, kSignatureLength, kMaskAll);
        trigger.uiComp2Offset = static_cast<uint16_t>(offset - kSignatureLength);
        trigger.uiComp2Range = kAtmIdLength;
        std::copy_n(identifier.begin(), kAtmIdLength, trigger.ucComp2Pattern);
        std::fill_n(trigger.ucComp2Mask, kAtmIdLength, kMaskAll);
        BENCH_PORT_CALL(
            HTSetStructure(ATM_TRIGGER, 0, 0, 0, &trigger, sizeof(ATMTrigger), iHub, iSlot, iPort));
        return 1;
    }

    ATMGlobalTrigger global{};
    global.ucEnable = kAtmTriggerEnable;
    global.ucCompCombo = dependent != 0 ? kAtmComboBoth : kAtmComboEither;
    global.ulComp2Pattern = BigEndian32(identifier.data());
    global.uiComp1Offset = static_cast<uint16_t>(offset + kConnectionOffsetShift);
    global.uiComp2Offset = static_cast<uint16_t>(offset - kSignatureLength);
    BENCH_PORT_CALL(HTSetStructure(ATM_GLOBAL_TRIGGER_PARAMS, 0, 0, 0, &global,
                                   sizeof(ATMGlobalTrigger), iHub, iSlot, iPort));
    // The request names the first stream and the count in its second and third words.
    std::vector<uint8_t> detail(kStreamDetailSize, 0);
    const auto first = static_cast<int32_t>(stream);
    BENCH_PORT_CALL(HTGetStructure(ATM_STREAM_DETAIL_INFO, first, kStreamDetailCount, 0,
                                   detail.data(), kStreamDetailSize, iHub, iSlot, iPort));
    ATMConnTriggerParams connection{};
    std::memcpy(&connection.uiConnIndex, detail.data() + kStreamDetailConnection,
                sizeof(connection.uiConnIndex));
    connection.ulComp1Pattern = BigEndian32(kTestSignature.data() + kConnectionSignatureFirst);
    BENCH_PORT_CALL(HTSetStructure(ATM_CONN_TRIGGER_PARAMS, 0, 0, 0, &connection,
                                   sizeof(ATMConnTriggerParams), iHub, iSlot, iPort));
    return 1;
}

} // namespace benchlib
