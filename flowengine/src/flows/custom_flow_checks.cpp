// The custom-frame flow's checks: its frame-length limits by the medium of its Tx port, the
// header and encapsulation checks of POS and ATM ports, and its frame lengths.
#include "flows/custom_flow.h"

#include "core/flow_errors.h"
#include "flows/custom_flow_texts.h"
#include "flows/ethernet_flow.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint32_t kSignatureBytes = 18;

// ATM ports.
constexpr uint32_t kAtmMaxFrameLength = 32767;
constexpr int16_t kAtmHeaderOverhead = 5;
constexpr uint32_t kAtmLongBridgedMinimum = 156;
constexpr uint32_t kAtmShortBridgedMinimum = 92;
constexpr int32_t kAtmCardModels[] = {59, 60, 61, 62};
// An AAL5 frame of length + 8 bytes whose last cell holds 1 to 15 bytes gives unreliable
// latencies.
constexpr uint32_t kAal5Trailer = 8;
constexpr uint32_t kCellPayload = 48;
constexpr uint32_t kShortLastCell = 15;
constexpr int32_t kTestsWithoutLatency[] = {kFlowTestFrameLoss, kFlowTestThroughput,
                                            kFlowTestQosTracker, kFlowTestAsymmetricThroughput};

// POS ports.
constexpr int16_t kPosHeaderOverhead = 4;
constexpr uint32_t kPosObjectMaxFrameLength = 16380;
constexpr uint32_t kPosCardMinFrameLength = 42;
constexpr uint32_t kPosMaxFrameLengthCrc2 = 65532;
constexpr uint32_t kPosMaxFrameLengthCrc4 = 65530;
constexpr uint16_t kPosFixedBytes = 2;
struct PosEncapsulationBytes {
    uint32_t code;
    uint8_t first;
    uint8_t second;
};
constexpr PosEncapsulationBytes kPosEncapsulations[] = {{33, 0xFF, 0x03}, {37, 0x0F, 0x00}};

// Ethernet ports.
constexpr int16_t kEthernetHeaderOverhead = 14;
constexpr uint32_t kDelta160MinFrameLength = 52;
constexpr uint32_t kEthernetMinFrameLength = 40;
constexpr uint32_t kUntaggedEthernetMaximum = 1514;
constexpr uint32_t kLongestCountedFrame = 9996;
constexpr int32_t kLongHeaderCards[] = {40, 68};

template <size_t N> bool CodeIn(const int32_t (&codes)[N], int32_t code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

// ----- limits by medium -----

void CCustomFlow::ValidateStutter() {
    mTxPort->SetLearning();
    if (!mRxPorts.empty()) {
        mRxPorts.front()->SetLearning();
    }
    if (mHighDensity != 0 && !mTxPort->IsGigaloftCard()) {
        std::ostringstream text;
        text << customtext::kThePort << mTxPort->Name() << customtext::kNoCyclicCustom << "\n";
        RaiseConfigError(text);
    }
    if (mFields[0].enabled == 0) {
        mFields[0] = VariableField{};
        mStutterCount = 0;
        mVariableCount = 0;
    } else if (mHighDensity == 0) {
        mStutterCount = 0;
        mVariableCount = 0;
    }
    if (mFields[1].enabled == 0) {
        mFields[1] = VariableField{};
        mSecondStutterCount = 0;
        mSecondVariableCount = 0;
    } else if (mHighDensity == 0) {
        mSecondStutterCount = 0;
        mSecondVariableCount = 0;
    }
    if (!mTxPort->IsGigaloftOrDelta110FamilyCard()) {
        mStutterCount = 0;
        mSecondStutterCount = 0;
    }

    if (mTxPort->IsAtmPort()) {
        SetAtmLimits();
    } else if (mTxPort->IsPosPort()) {
        SetPosLimits();
    } else if (mTxPort->IsEthernetPort()) {
        SetEthernetLimits();
    } else {
        Raise(std::string(customtext::kCustomFlow) + mName +
                  std::string(customtext::kNotOnThisPort) + mTxPort->Name(),
              kSeverityError, kErrorConfiguration);
    }
    if (mSignature == 0) {
        mMinFrameLength -= std::min(mMinFrameLength, kSignatureBytes);
    }
}

void CCustomFlow::SetAtmLimits() {
    mMaxFrameLength = kAtmMaxFrameLength;
    mHeaderOverhead = kAtmHeaderOverhead;
    const auto* atm = dynamic_cast<const CAtmPort*>(mTxPort);
    uint8_t encapsulation = 0;
    uint32_t extraBytes = 0;
    if (atm != nullptr && mVcIndex >= 0 && static_cast<size_t>(mVcIndex) < atm->Vcs().size()) {
        const AtmVcEntry& entry = atm->Vcs()[static_cast<size_t>(mVcIndex)]->entry;
        encapsulation = entry.encapsulation;
        extraBytes = entry.customHeaderLength;
    }
    const bool bridged = encapsulation == kAtmEncapLlcBridged && extraBytes != 0;
    const bool longHeader = mHeaderLength == kLongHeader;
    mMinFrameLength = bridged ? (longHeader ? kAtmLongBridgedMinimum : kAtmShortBridgedMinimum)
                              : (longHeader ? kLongHeader : kShortHeader);
    if (!bridged || (!longHeader && mHighDensity == 0)) {
        return;
    }
    // The LLC bytes go in front of the header: the fields move with it.
    bool outside = false;
    for (VariableField& field : mFields) {
        if (field.enabled != 0) {
            field.offset = static_cast<uint16_t>(field.offset + extraBytes);
            outside = outside || !FitsHeader(field);
        }
    }
    if (outside) {
        RaiseOffsetOutsideHeader();
    }
}

void CCustomFlow::SetPosLimits() {
    mHeaderOverhead = kPosHeaderOverhead;
    if (mTxPort->IsGigaloftCard()) {
        mMaxFrameLength = kPosObjectMaxFrameLength;
        mMinFrameLength = mHeaderLength == kLongHeader ? kLongHeader : kShortHeader;
    } else if (mTxPort->IsLegacyPosCard()) {
        mMinFrameLength = kPosCardMinFrameLength;
        const int32_t crc = CrcAdjustment();
        if (crc == 2) {
            mMaxFrameLength = kPosMaxFrameLengthCrc2;
        } else if (crc == 4) {
            mMaxFrameLength = kPosMaxFrameLengthCrc4;
        }
    }
    for (const VariableField& field : mFields) {
        if (field.enabled != 0 && field.offset < kPosFixedBytes && field.width != 0) {
            std::ostringstream text;
            text << customtext::kPosFirstBytes << mName << customtext::kAtPosPort << mTxPort->Name()
                 << customtext::kCannotBeVaried << customtext::kDoYouContinue << "\n";
            RaiseConfigError(text);
        }
    }
}

void CCustomFlow::SetEthernetLimits() {
    mHeaderOverhead = kEthernetHeaderOverhead;
    if (mTxPort->IsGigaloftCard()) {
        mMinFrameLength = mHeaderLength == kLongHeader ? kLongHeader : kShortHeader;
    } else if (mTxPort->IsDelta160FamilyCard()) {
        mMinFrameLength = kDelta160MinFrameLength;
    } else {
        mMinFrameLength = kEthernetMinFrameLength;
    }
    mMaxFrameLength = EthernetFrameCeiling(mTxPort->CardType());
    const CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMaxFrameLength = kUntaggedEthernetMaximum;
    }
}

// ----- checks -----

void CCustomFlow::Validate() {
    CFlow::Validate();
    if (mHeaderLength == kLongHeader && !mTxPort->IsGigaloftCard() &&
        !CodeIn(kLongHeaderCards, mTxPort->CardType())) {
        Raise(mTxPort->Name() + std::string(customtext::kNoLongHeader), kSeverityError,
              kErrorOutOfRange);
    }
    if (mTxPort->IsPosPort()) {
        ValidatePosPort();
    }
    if (mTxPort->IsAtmPort()) {
        ValidateAtmPort();
    }
    ValidatePacketLength(mFrameLength);
}

void CCustomFlow::ValidatePosPort() {
    const std::vector<uint8_t> header = HeaderBytes();
    const auto* expected = std::ranges::find(kPosEncapsulations, mTxPort->PosEncapsulation(),
                                             &PosEncapsulationBytes::code);
    if (expected != std::end(kPosEncapsulations) && header[0] != expected->first &&
        header[1] != expected->second) {
        std::ostringstream text;
        text << customtext::kEncapsulationMismatch << mName
             << customtext::kEncapsulationMismatchTail << customtext::kDoYouContinueSpaced << "\n";
        RaiseConfigError(text);
    }
    if (mTxPort->RandomData() && mTxPort->IsGigaloftCard()) {
        std::ostringstream text;
        text << customtext::kPosRandomBackground << customtext::kDoYouContinue << "\n";
        RaiseConfigError(text);
    }
}

void CCustomFlow::ValidateAtmPort() {
    if (!CodeIn(kAtmCardModels, mTxPort->CardType())) {
        Raise(std::string(customtext::kAtmCardModel) + std::to_string(mTxPort->CardType()) +
                  std::string(customtext::kNotCurrentlySupported),
              kSeverityError, kErrorConfiguration);
    }
    if (mTxPort->RandomData() && mTxPort->IsGigaloftCard()) {
        std::ostringstream text;
        text << customtext::kAtmRandomBackground << customtext::kDoYouContinue << "\n";
        RaiseConfigError(text);
    }
}

void CCustomFlow::ValidatePacketLength(uint32_t length) {
    CFlow::ValidatePacketLength(length);
    if (mTxPort->IsEthernetPort()) {
        const bool countedAsLost =
            length > kLongestCountedFrame &&
            std::ranges::any_of(mRxPorts, [](const RW_CPort* rx) { return rx->IsGigaloftCard(); });
        if (countedAsLost) {
            Raise(std::string(customtext::kLongFrames) + "\n" +
                      std::string(customtext::kContinueTest),
                  kSeverityQuestion, kErrorOutOfRange);
        }
        return;
    }
    const CTestCore* test = CurrentTest();
    if (!mTxPort->IsAtmPort() ||
        (test != nullptr && CodeIn(kTestsWithoutLatency, test->TestType()))) {
        return;
    }
    const uint32_t lastCell = (length + kAal5Trailer) % kCellPayload;
    if (lastCell >= 1 && lastCell <= kShortLastCell) {
        std::ostringstream text;
        text << customtext::kThisFrameLength << length << customtext::kUnreliableLatency
             << customtext::kResult << "\n"
             << customtext::kLatencyGuideline;
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    }
}

} // namespace RillwayApi
