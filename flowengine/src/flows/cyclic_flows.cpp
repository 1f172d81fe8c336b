// Cyclic (high-density) flows: one stream whose addresses the card steps itself. The check
// against the Tx card and the manipulation fields of the stream's extension.
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstdlib>
#include <sstream>

namespace RillwayApi {

namespace {

// Bits of the combination code, by the sign of each address step.
constexpr uint32_t kDestinationIpUp = 1;
constexpr uint32_t kDestinationIpDown = 2;
constexpr uint32_t kSourceIpUp = 4;
constexpr uint32_t kSourceIpDown = 8;
constexpr uint32_t kDestinationMacUp = 16;
constexpr uint32_t kDestinationMacDown = 32;
constexpr uint32_t kSourceMacUp = 64;
constexpr uint32_t kSourceMacDown = 128;
constexpr uint32_t kDestinationIpBits = kDestinationIpUp | kDestinationIpDown;
constexpr uint32_t kSourceIpBits = kSourceIpUp | kSourceIpDown;
constexpr uint32_t kDestinationMacBits = kDestinationMacUp | kDestinationMacDown;
constexpr uint32_t kSourceMacBits = kSourceMacUp | kSourceMacDown;
constexpr uint32_t kMacStepMask = 0x00FFFFFF;
constexpr uint32_t kMaxStep = 255;

struct ModeRow {
    uint32_t code;
    uint8_t mode;
};
constexpr ModeRow kModes[] = {
    {4, 17},   {1, 18},  {64, 19}, {16, 20}, {8, 21},   {2, 22}, {17, 23}, {68, 24}, {34, 25},
    {136, 26}, {20, 27}, {65, 28}, {40, 29}, {130, 30}, {5, 31}, {10, 32}, {80, 33}, {160, 34},
};

// The modes each card accepts, as inclusive ranges.
struct ModeRange {
    uint8_t first;
    uint8_t last;
};
struct CardModes {
    std::initializer_list<int32_t> cards;
    std::initializer_list<ModeRange> modes;
};
const CardModes kCardModes[] = {
    {{23}, {{17, 18}, {21, 26}}},
    {{30, 34, 35, 36, 43, 44}, {{17, 18}}},
    {{32, 38, 9876}, {{17, 18}, {23, 24}, {27, 28}}},
    {{40, 68}, {{17, 18}, {21, 26}, {31, 34}}},
};

// The steps the two variations of cards 40 and 68 take, by mode; other modes take none.
enum class StepOf : uint8_t { kNone, kSourceIp, kDestinationIp, kSourceMac, kDestinationMac };
struct TwoVariationSteps {
    uint8_t mode;
    StepOf first;
    StepOf second;
};
constexpr TwoVariationSteps kTwoVariationSteps[] = {
    {17, StepOf::kSourceIp, StepOf::kNone},
    {21, StepOf::kSourceIp, StepOf::kNone},
    {24, StepOf::kSourceIp, StepOf::kNone},
    {26, StepOf::kSourceIp, StepOf::kNone},
    {18, StepOf::kNone, StepOf::kDestinationIp},
    {22, StepOf::kNone, StepOf::kDestinationIp},
    {23, StepOf::kNone, StepOf::kDestinationIp},
    {25, StepOf::kNone, StepOf::kDestinationIp},
    {31, StepOf::kSourceIp, StepOf::kDestinationIp},
    {32, StepOf::kSourceIp, StepOf::kDestinationIp},
    {33, StepOf::kSourceMac, StepOf::kDestinationMac},
    {34, StepOf::kSourceMac, StepOf::kDestinationMac},
};

// Cards that ignore the MAC steps, cards with two variations, cards without a step bit offset,
// cards whose receivers number the modes their own way.
constexpr int32_t kMaclessCards[] = {30, 35, 36};
constexpr int32_t kTwoVariationCards[] = {40, 68};
constexpr int32_t kNoBitOffsetCards[] = {23, 34, 40, 43, 44, 68};
constexpr int32_t kRxModeCards[] = {32, 38, 40, 68, 9876};

template <size_t N> bool CodeIn(const int32_t (&codes)[N], int32_t code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

uint32_t SignBits(int32_t step, uint32_t up, uint32_t down) {
    return step > 0 ? up : (step < 0 ? down : 0);
}

uint32_t Magnitude(int32_t step) { return static_cast<uint32_t>(std::abs(int64_t{step})); }

const CardModes* FindCard(int32_t card) {
    for (const CardModes& row : kCardModes) {
        if (std::find(row.cards.begin(), row.cards.end(), card) != row.cards.end()) {
            return &row;
        }
    }
    return nullptr;
}

bool CardAccepts(const CardModes& row, uint8_t mode) {
    return std::any_of(row.modes.begin(), row.modes.end(),
                       [mode](const ModeRange& r) { return mode >= r.first && mode <= r.last; });
}

} // namespace

uint8_t MapModeForRxCard(uint8_t mode, int32_t cardType) {
    constexpr uint8_t kSourceIpUpMode = 17;
    constexpr uint8_t kDestinationIpUpMode = 18;
    constexpr uint8_t kDestinationIpMacUpMode = 23;
    constexpr uint8_t kSourceIpMacUpMode = 24;
    constexpr uint8_t kDestinationIpSourceMacUpMode = 28;
    if (!CodeIn(kRxModeCards, cardType)) {
        return mode;
    }
    if (mode == kDestinationIpUpMode || mode == kDestinationIpSourceMacUpMode) {
        return kSourceIpUpMode;
    }
    return mode == kDestinationIpMacUpMode ? kSourceIpMacUpMode : mode;
}

int32_t CFlow::ValidateCyclic(L3StreamExtension* extension, bool useRxCard, bool learning) {
    if (CyclicVariableCount() == 0 && CyclicSecondVariableCount() == 0) {
        return 0;
    }
    RW_CPort* cardPort = useRxCard && !mRxPorts.empty() ? mRxPorts.front() : mTxPort;
    const int32_t card = cardPort->CardType();
    const int32_t dIp = mSteps[kStepDestinationIp];
    const int32_t sIp = mSteps[kStepSourceIp];
    const int32_t dMac = mSteps[kStepDestinationMac];
    const int32_t sMac = mSteps[kStepSourceMac];
    uint32_t code = SignBits(dIp, kDestinationIpUp, kDestinationIpDown) |
                    SignBits(sIp, kSourceIpUp, kSourceIpDown);

    const CTestCore* test = CurrentTest();
    const bool cyclicArp = test != nullptr && test->CyclicArp();
    const bool twoVariations = CodeIn(kTwoVariationCards, card);
    if (cyclicArp && twoVariations) {
        if (sMac != 0 && sIp == 0) {
            Raise(std::string(flowtext::kCyclicArpSourceMac) +
                      std::string(flowtext::kCyclicArpSourceIp),
                  kSeverityError, kErrorConfiguration);
        }
        if (dMac != 0 && dIp == 0) {
            Raise(std::string(flowtext::kCyclicArpDestinationMac) +
                      std::string(flowtext::kCyclicArpDestinationIp),
                  kSeverityError, kErrorConfiguration);
        }
    }
    if (!CodeIn(kMaclessCards, card)) {
        code |= SignBits(dMac, kDestinationMacUp, kDestinationMacDown) |
                SignBits(sMac, kSourceMacUp, kSourceMacDown);
    }
    if (code == 0) {
        return 0;
    }

    const auto modeRow = std::find_if(std::begin(kModes), std::end(kModes),
                                      [code](const ModeRow& row) { return row.code == code; });
    if (modeRow == std::end(kModes)) {
        std::ostringstream text;
        text << flowtext::kIllegalCombination << flowtext::kWasFoundOnFlow << mName << "\n";
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        return 0;
    }
    const uint8_t mode = modeRow->mode;
    const std::string& portName = mTxPort->Name();
    const CardModes* cardRow = FindCard(card);
    if (cardRow == nullptr) {
        std::ostringstream text;
        text << flowtext::kCyclicNotSupported << portName << flowtext::kOfFlow << mName << "\n";
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
        return 0;
    }
    if (!CardAccepts(*cardRow, mode)) {
        std::ostringstream text;
        text << flowtext::kModeNotSupported << flowtext::kNotSupportedOnTxPort << portName
             << flowtext::kOfFlow << mName << "\n";
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        return 0;
    }
    if (mBitOffset != 0 && CodeIn(kNoBitOffsetCards, card)) {
        std::ostringstream text;
        text << flowtext::kBitOffsetNotSupported << flowtext::kSupportedOnPort << portName
             << flowtext::kOfFlow << mName << "\n";
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    }

    uint32_t s1 = 0;
    uint32_t s2 = 0;
    bool checkLimit = true;
    if (twoVariations) {
        const auto row =
            std::find_if(std::begin(kTwoVariationSteps), std::end(kTwoVariationSteps),
                         [mode](const TwoVariationSteps& r) { return r.mode == mode; });
        checkLimit = row != std::end(kTwoVariationSteps);
        if (checkLimit) {
            const uint32_t magnitudes[] = {0, Magnitude(sIp), Magnitude(dIp), Magnitude(sMac),
                                           Magnitude(dMac)};
            s1 = magnitudes[static_cast<size_t>(row->first)];
            s2 = magnitudes[static_cast<size_t>(row->second)];
        }
    } else {
        const std::pair<uint32_t, uint32_t> fields[] = {
            {kDestinationIpBits, Magnitude(dIp)},
            {kSourceIpBits, Magnitude(sIp)},
            {kDestinationMacBits, static_cast<uint32_t>(dMac) & kMacStepMask},
            {kSourceMacBits, static_cast<uint32_t>(sMac) & kMacStepMask},
        };
        for (const auto& [bits, step] : fields) {
            if ((code & bits) == 0 || step == 0) {
                continue;
            }
            if (s1 == 0) {
                s1 = step;
            } else if (step != s1) {
                std::ostringstream text;
                text << flowtext::kStepsMustMatch << flowtext::kStepsMustMatchTail << portName
                     << flowtext::kOfFlow << mName << "\n";
                RaiseStreamError(text, kSeverityError, kErrorConfiguration);
                return 0;
            }
        }
    }
    if (checkLimit && (s1 > kMaxStep || s2 > kMaxStep)) {
        std::ostringstream text;
        text << flowtext::kStepTooLarge << mName << flowtext::kIsLargerThan << kMaxStep << "\n";
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }

    const auto firstCount = static_cast<uint16_t>(CyclicVariableCount() + 1);
    const auto secondCount = static_cast<uint16_t>(CyclicSecondVariableCount() + 1);
    const bool onlySecond = sIp == 0 && sMac == 0;
    extension->ucIPManipulateMode = useRxCard ? MapModeForRxCard(mode, card) : mode;
    extension->ucIPBitsOffset = static_cast<uint8_t>(mBitOffset);
    if (!cyclicArp || !learning || !twoVariations) {
        extension->ucStepCount = static_cast<uint8_t>(s1);
        extension->uiIPLimitCount = firstCount;
        extension->uiBlockCount = mStutterCount;
        if (twoVariations) {
            extension->uiBlockCount2 = mSecondStutterCount;
            extension->ucStepCount2 = static_cast<uint8_t>(s2);
            extension->uiIPLimitCount2 = secondCount;
            if (onlySecond) {
                extension->ucStepCount = static_cast<uint8_t>(s2);
                extension->uiIPLimitCount = secondCount;
                extension->uiBlockCount = mSecondStutterCount;
            }
        }
    } else if (useRxCard) {
        extension->ucStepCount = static_cast<uint8_t>(s2);
        extension->uiIPLimitCount = secondCount;
        extension->ucStepCount2 = static_cast<uint8_t>(s1);
        extension->uiIPLimitCount2 = firstCount;
    } else {
        extension->ucStepCount = static_cast<uint8_t>(s1);
        extension->uiIPLimitCount = firstCount;
        extension->ucStepCount2 = static_cast<uint8_t>(s2);
        extension->uiIPLimitCount2 = secondCount;
        if (onlySecond) {
            extension->uiIPLimitCount = secondCount;
            extension->ucStepCount = static_cast<uint8_t>(s2);
        }
    }
    FillExtensionChecks(extension);
    return 1;
}

} // namespace RillwayApi
