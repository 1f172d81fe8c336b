// The checks every flow makes before a run: receivers and cast type, frame lengths against the
// ports and the class, stutter counts, VLAN steps, the packet count per burst, DHCP choices and
// the TTL. Each problem is raised with its text; the check goes on unless the answer is abort.
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/ethernet_flow.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint32_t kEthernetMinimumFrame = 60;
constexpr uint32_t kSignatureBytes = 18;
constexpr uint16_t kMaxStutterCount = 4095;
constexpr int32_t kMaxVlanIdStep = 4095;
constexpr int32_t kMaxVlanPriorityStep = 7;
constexpr uint32_t kBytesPerVlanTag = 4;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kSecondsPerMillisecond = 0.001;
constexpr double kPercent = 100.0;
constexpr int32_t kNoMinimum = -1;

// A frame rate as the card's 32-bit field holds it: a rate beyond the field's range (which the
// packet count check then refuses) is held at its largest value rather than wrapped.
uint32_t FrameRateField(double rate) {
    constexpr uint32_t kLargest = std::numeric_limits<uint32_t>::max();
    if (!(rate > 0.0)) {
        return 0;
    }
    return rate >= kLargest ? kLargest : static_cast<uint32_t>(rate);
}

// Minimum frame lengths per flow type.
struct TypeMinimum {
    int32_t flowType;
    uint32_t untagged;
    uint32_t tagged;
};
constexpr TypeMinimum kTypeMinimums[] = {
    {kFlowIp, 52, 52},     {kFlowTcp, 72, 72},     {kFlowIPv6, 72, 72},    {kFlowVlanIp, 56, 56},
    {kFlowMplsIp, 56, 56}, {kFlowVlanUdp, 64, 64}, {kFlowMplsUdp, 64, 64}, {kFlowVlanTcp, 76, 76},
    {kFlowIcmp, 60, 64},   {kFlowIPv6Tcp, 92, 92}, {kFlowIPv6Udp, 80, 80}, {kFlowPosIp, 42, 42},
    {kFlowPosUdp, 50, 50}, {kFlowPosTcp, 62, 62},
};
constexpr uint32_t kOtherTypeMinimum = 60;

// Data-integrity minimums: cards 66, 67, 75, 76; other cards whose streams are stream objects;
// cards 40 and 68. kNoMinimum: none.
struct IntegrityMinimum {
    int32_t flowType;
    int32_t fastCards;
    int32_t objectCards;
    int32_t delta110Cards;
};
constexpr IntegrityMinimum kUntaggedIntegrity[] = {
    {kFlowIp, 84, 70, 65},       {kFlowUdp, 100, 78, 73},
    {kFlowTcp, 100, 90, 85},     {kFlowIcmp, 92, 78, 73},
    {kFlowIPv6, 100, 90, 85},    {kFlowIPv6Tcp, 132, 110, 105},
    {kFlowIPv6Udp, 116, 98, 93}, {kFlowAtmIcmp, kNoMinimum, 64, kNoMinimum},
};
// Tagged flows add 4 bytes per tag to these.
constexpr IntegrityMinimum kTaggedIntegrity[] = {
    {kFlowVlanIp, 88, 74, 69},       {kFlowVlanUdp, 104, 82, 77}, {kFlowVlanTcp, 104, 94, 89},
    {kFlowIcmp, 96, 82, kNoMinimum}, {kFlowIPv6, 104, 94, 89},    {kFlowIPv6Tcp, 136, 114, 109},
    {kFlowIPv6Udp, 120, 102, 97},
};
constexpr int32_t kFastIntegrityCards[] = {66, 67, 75, 76};
constexpr int32_t kIntegrityPlus42Cards[] = {56, 65};
constexpr int32_t kIntegrityPlus18Cards[] = {41, 48, 57, 58};
constexpr uint32_t kIntegrityPlus42 = 42;
constexpr uint32_t kIntegrityPlus18 = 18;

template <size_t N> bool CodeIn(const int32_t (&codes)[N], int32_t code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

template <size_t N>
const IntegrityMinimum* FindIntegrityRow(const IntegrityMinimum (&rows)[N], int32_t flowType) {
    for (const auto& row : rows) {
        if (row.flowType == flowType) {
            return &row;
        }
    }
    return nullptr;
}

// The data-integrity minimum of the flow type on the card, kNoMinimum when there is none.
int32_t IntegrityMinimumFor(const RW_CPort& tx, int32_t flowType, bool tagged, uint32_t tagBytes) {
    const IntegrityMinimum* row = tagged ? FindIntegrityRow(kTaggedIntegrity, flowType)
                                         : FindIntegrityRow(kUntaggedIntegrity, flowType);
    if (row == nullptr) {
        return kNoMinimum;
    }
    int32_t minimum = kNoMinimum;
    if (CodeIn(kFastIntegrityCards, tx.CardType())) {
        minimum = row->fastCards;
    } else if (tx.IsGigaloftCard()) {
        minimum = row->objectCards;
    } else if (tx.IsDelta110Card()) {
        minimum = row->delta110Cards;
    }
    return minimum == kNoMinimum || !tagged ? minimum : minimum + static_cast<int32_t>(tagBytes);
}

int32_t StepSum(const int32_t* steps, std::initializer_list<int> words) {
    uint32_t sum = 0; // plain 32-bit sum: opposite steps cancel
    for (const int word : words) {
        sum += static_cast<uint32_t>(steps[word]);
    }
    return static_cast<int32_t>(sum);
}

} // namespace

uint32_t MinimumLengthForType(int32_t flowType, bool vlanTagged) {
    for (const TypeMinimum& row : kTypeMinimums) {
        if (row.flowType == flowType) {
            return vlanTagged ? row.tagged : row.untagged;
        }
    }
    return kOtherTypeMinimum;
}

void CheckTtlAtLeastTwo(const std::string& name, uint8_t ttl) {
    if (ttl <= 1) {
        RaiseFlowError("Flow: " + name + std::string(flowtext::kTtlBelowTwo), kSeverityError2,
                       kErrorConfiguration, true);
    }
}

void CFlow::Validate() {
    if (mIPv6 != 0 && mHighDensity != 0 && !mTxPort->IsGigaloftEthernetOrPosPort()) {
        Raise(std::string(flowtext::kIPv6CyclicNotSupported) + mTxPort->Name(), kSeverityError,
              kErrorInternal);
    }
    if (mMaxFrameLength == 0 || mMinFrameLength == kUnsetMinFrameLength || mHeaderOverhead == 0) {
        Raise(std::string(flowtext::kValidationError) + std::string(flowtext::kContactSupport),
              kSeverityError, kErrorInternal);
    }
    if (mCastType == kFlowCastUnicast && mRxPorts.size() != 1) {
        std::ostringstream text;
        text << "Flow " << mName << flowtext::kIsUnicast << flowtext::kMultipleReceivers;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    } else if (mCastType == kFlowCastMulticast && mRxPorts.empty()) {
        std::ostringstream text;
        text << "Flow " << mName << flowtext::kIsMulticast << flowtext::kNeedsReceiver;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    if (mCastType == kFlowCastMulticast) {
        ValidateMulticast();
    }
}

void CFlow::ValidateMulticast() {
    if (!HasProtocolFeature(kFeatureUdpPayload)) {
        std::ostringstream text;
        text << "Flow " << mName << flowtext::kIsMulticast << flowtext::kSetUdp;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    for (RW_CPort* rx : mRxPorts) {
        if (!rx->SupportsIgmp()) {
            std::ostringstream text;
            text << "Flow " << mName << flowtext::kIsMulticastShort << flowtext::kReceivingPort
                 << rx->Name() << flowtext::kNoIgmp;
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        }
    }
    uint8_t destination[4] = {};
    if (!GetDestinationIp(destination)) {
        Raise(std::string(flowtext::kInitialisationError) + std::string(flowtext::kCheckResources),
              kSeverityError, kErrorInternal);
        return;
    }
    const int32_t step = mSteps[kStepDestinationIp];
    const int64_t last = RangeEnd(ReadBigEndian32(destination), step, DestinationStepCount());
    if (last > static_cast<int64_t>(kMulticastLast) ||
        last <= static_cast<int64_t>(kMulticastFirst)) {
        std::ostringstream text;
        text << flowtext::kMulticastVaried << mName << flowtext::kMulticastVariedMiddle
             << flowtext::kMulticastVariedTail;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    if (step == 0) {
        return;
    }
    if (mSteps[kStepDestinationMac] != step) {
        std::ostringstream text;
        text << "Flow " << mName << flowtext::kIsMulticast << flowtext::kSameMacChange;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
}

void CFlow::ValidateStutter() {
    if (mTxPort->IsGigaloftOrDelta110FamilyCard() && mHighDensity != 0) {
        if (StepSum(mSteps, {kStepSourceIp, kStepSourcePort, kStepSourceMac, kStepVlanId,
                             kStepVlanPriority}) == 0) {
            mStutterCount = 0;
            mVariableCount = 0;
        }
        if (StepSum(mSteps, {kStepDestinationIp, kStepDestinationPort, kStepDestinationMac,
                             kStepSecondVlanId, kStepSecondVlanPriority}) == 0) {
            mSecondStutterCount = 0;
            mSecondVariableCount = 0;
        }
        if (mTxPort->IsGigaloftCard() &&
            (mStutterCount > kMaxStutterCount || mSecondStutterCount > kMaxStutterCount)) {
            std::ostringstream text;
            text << flowtext::kStutterCard << mTxPort->Name() << flowtext::kStutterLimit << "\n";
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        }
    } else {
        mStutterCount = 0;
        mSecondStutterCount = 0;
        mSecondVariableCount = mVariableCount;
    }
    if (mSignature == 0) { // never below 0 (an RTP flow starts at 0)
        mMinFrameLength -= std::min(mMinFrameLength, kSignatureBytes);
    }
}

void CFlow::ValidatePacketLength(uint32_t length) {
    try {
        mTxPort->ValidateFrameLength(length);
    } catch (const std::string& portText) {
        std::ostringstream text;
        text << "Flow: " << mName << "\n" << flowtext::kPacketLengthValidation << portText;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    const CTestCore* test = CurrentTest();
    const bool integrity = test != nullptr && test->DataIntegrity();
    if (!integrity && mCustomFrame == 0 && !mTxPort->IsWanPort() && !mTxPort->IsAtmPort()) {
        ValidateMinimumLength(length);
    }
    if (mCustomFrame == 0 && mTxPort->IsGigaloftOrDelta110Card() && integrity) {
        const int32_t card = mTxPort->CardType();
        if (CodeIn(kIntegrityPlus42Cards, card) && length < mMinFrameLength + kIntegrityPlus42) {
            ReportDataIntegrityLength(length, mMinFrameLength + kIntegrityPlus42, mName);
        } else if (CodeIn(kIntegrityPlus18Cards, card) &&
                   length < mMinFrameLength + kIntegrityPlus18) {
            ReportDataIntegrityLength(length, mMinFrameLength + kIntegrityPlus18, mName);
        }
        const bool tagged = VlanId() != kFlowNoVlanId;
        const int32_t minimum = IntegrityMinimumFor(*mTxPort, mFlowType, tagged,
                                                    kBytesPerVlanTag * (mStackedTagCount + 1));
        if (minimum != kNoMinimum && length < static_cast<uint32_t>(minimum)) {
            ReportDataIntegrityLength(length, static_cast<uint32_t>(minimum), mName);
        }
    } else {
        const bool randomMinimum = mRandomLength != 0 && mOwnLength == 0;
        const int64_t m = randomMinimum ? mRandomMinLength : static_cast<int64_t>(length);
        if (m < static_cast<int64_t>(mMinFrameLength)) {
            std::ostringstream text;
            text << "Flow: " << mName << "\n"
                 << flowtext::kItsFrameLength << m << flowtext::kBelowMinimum << mMinFrameLength
                 << flowtext::kWithoutCrc;
            RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
        }
    }
    if (length > mMaxFrameLength) {
        std::ostringstream text;
        text << "Flow: " << mName << "\n"
             << flowtext::kItsFrameLengthComma << length << flowtext::kAboveMaximum
             << mMaxFrameLength << flowtext::kWithoutCrc;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
}

void CFlow::ReportDataIntegrityLength(uint32_t length, uint32_t minimum, const std::string& name) {
    std::ostringstream text;
    text << "Flow: " << name << "\n"
         << flowtext::kHasFrameLength << length << flowtext::kIntegrityBelowMinimum << minimum
         << flowtext::kWithoutCrcComma << "\n"
         << flowtext::kWhenIntegrity << "\n";
    RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
}

void CFlow::ValidateMinimumLength(uint32_t length) {
    int64_t a = length;
    if (a >= kEthernetMinimumFrame && mOwnLength != 0) {
        return;
    }
    CTestCore* test = CurrentTest();
    if (!mTxPort->IsGigaloftNonAtmCard() && a < kEthernetMinimumFrame &&
        (test == nullptr || !test->WarningShown(CTestCore::kShortFrameWarning))) {
        if (test != nullptr) {
            test->MarkWarningShown(CTestCore::kShortFrameWarning);
        }
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kHasFrameLengthColon << a
             << flowtext::kBytesWithoutCrc << flowtext::kBelowEthernetMinimum
             << flowtext::kMayNotBeTracked << flowtext::kShownOnce;
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    }
    const int64_t c = MinimumLengthForType(mFlowType, mVlanTagged != 0);
    if (mRandomLength != 0 && mOwnLength == 0) {
        const int64_t d = mRandomMinLength;
        if (d < c) {
            std::ostringstream text;
            text << flowtext::kRandomSizeFlow << mName << flowtext::kMinimumSetTo << d
                 << flowtext::kBytesBelowMinimum << c << flowtext::kWithoutCrc;
            RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
        }
        if (d >= kEthernetMinimumFrame) {
            return;
        }
        a = d;
    }
    if (a < c) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kHasFrameLengthColon << a
             << flowtext::kBytesBelowMinimum << c << flowtext::kWithoutCrc;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    if (a >= kEthernetMinimumFrame || mRxPorts.empty()) {
        return;
    }
    RW_CPort* rx = mRxPorts.front();
    if (!rx->IsGigaloftNonAtmCard() && mTxPort->IsGigaloftNonAtmCard() && rx->IsEthernetPort()) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kHasFrameLengthColon << a
             << flowtext::kBytesWithoutCrc << flowtext::kBelowEthernetMinimum
             << flowtext::kCannotBeTracked << flowtext::kOnlyGigaloftTracks;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    if (rx->IsGigaloftNonAtmCard()) {
        rx->Marks().shortFrameRx = 1;
    }
    if (mTxPort->IsGigaloftEthernetCard()) {
        mTxPort->Marks().shortFrameTx = 1;
    }
}

void CFlow::ValidateVlanSteps() {
    if (mSteps[kStepVlanId] > kMaxVlanIdStep || mSteps[kStepSecondVlanId] > kMaxVlanIdStep) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kVlanIdStep << "\n"
             << flowtext::kVlanIdStepTail << kMaxVlanIdStep;
        RaiseStreamError(text, kSeverityError, kErrorOutOfRange);
    }
    if (mSteps[kStepVlanPriority] > kMaxVlanPriorityStep ||
        mSteps[kStepSecondVlanPriority] > kMaxVlanPriorityStep) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kVlanPriorityStep << "\n"
             << flowtext::kVlanPriorityStepTail << kMaxVlanPriorityStep;
        RaiseStreamError(text, kSeverityError, kErrorOutOfRange);
    }
}

void CFlow::PacketCountForBurst(uint64_t& count, double rate, uint32_t burstSize,
                                uint32_t streamIndex) {
    if (mTxPort->FrameCount() == 0) {
        const CTestCore* test = CurrentTest();
        double duration = 0.0;
        if (test != nullptr) {
            duration = test->Duration() != 0
                           ? test->Duration()
                           : static_cast<double>(static_cast<uint64_t>(test->DurationValue()));
        }
        if (duration == 0.0) {
            duration = 1.0;
        }
        // A product of 2^64 - 1 or more has no 64-bit value: it stands at all bits set, which
        // the callers refuse.
        const double product = duration * rate * kSecondsPerMillisecond;
        count = product >= static_cast<double>(std::numeric_limits<uint64_t>::max())
                    ? std::numeric_limits<uint64_t>::max()
                    : static_cast<uint64_t>(product);
        return;
    }
    if (burstSize > 1) {
        uint64_t bursts = count / burstSize;
        if (bursts == 0) {
            bursts = 1;
        }
        const uint64_t rounded = static_cast<uint64_t>(burstSize) * bursts;
        RW_CPort::FlowMarks& marks = mTxPort->Marks();
        if (rounded != count && streamIndex == 1 && marks.burstRoundingAsked == 0) {
            char numbers[2][24];
            std::snprintf(numbers[0], sizeof numbers[0], "%" PRIu64, rounded);
            std::snprintf(numbers[1], sizeof numbers[1], "%" PRIu64, count);
            std::ostringstream text;
            text << flowtext::kBurstRounding << mTxPort->Name() << flowtext::kBurstRoundOff
                 << numbers[0] << flowtext::kBurstOriginal << numbers[1]
                 << flowtext::kBurstSatisfied;
            RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
        }
        count = rounded;
        marks.burstRoundingAsked = 1;
    }
    if (rate > 0.0) {
        mTxPort->Marks().transmitTimeMs =
            static_cast<double>(count) * kMillisecondsPerSecond / rate;
    }
}

void CFlow::ValidateDhcp() {
    if ((mDhcpSource != 0 && mSteps[kStepSourceIp] != 0) ||
        (mDhcpDestination != 0 && mSteps[kStepDestinationIp] != 0)) {
        std::ostringstream text;
        text << "Flow:" << mName << flowtext::kDhcpWithRange << flowtext::kDhcpSingleAddress;
        RaiseStreamError(text, kSeverityError, kErrorOutOfRange);
    }
    if (mDhcpDestination != 0 && mCastType == kFlowCastMulticast) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kDhcpMulticast << flowtext::kDhcpMulticastTail;
        RaiseStreamError(text, kSeverityError, kErrorOutOfRange);
    }
}

void CFlow::FillBurstExtension(L3StreamExtension& extension, double frameRate,
                               uint32_t firstStreamIndex, double portLoad, uint32_t burstSize,
                               const std::string& countText) {
    InitStreamExtension(extension);
    extension.ulFrameRate = FrameRateField(frameRate);
    FillExtensionChecks(&extension);
    if (burstSize != 1 && portLoad > 0.0) {
        extension.ulFrameRate = FrameRateField((kPercent / portLoad) * frameRate);
    }
    extension.ucRandomBGEnable = mTxPort->RandomData() ? 1 : 0;

    uint64_t count = 0;
    PacketCountForBurst(count, frameRate, burstSize, firstStreamIndex);
    const bool countTooLarge = count == std::numeric_limits<uint64_t>::max();
    if (countTooLarge) {
        Raise(countText, kSeverityError, kErrorConfiguration);
    }
    if (burstSize == 1) {
        // A count no split reaches is refused with the same message (once).
        const std::optional<PacketSplit> split = SplitPacketCount(count);
        if (!split && !countTooLarge) {
            Raise(countText, kSeverityError, kErrorConfiguration);
        }
        const PacketSplit bursts =
            split.value_or(PacketSplit{kMaxBurstQuantity, kMaxBurstQuantity});
        mTxPort->CheckBurstCount(bursts.multiplier);
        extension.ulMBurstCount = bursts.multiplier;
        extension.ulBurstCount = bursts.quantity;
    } else {
        extension.ulMBurstCount = 1;
        if (burstSize > 1 && count > burstSize) {
            const uint64_t bursts = count / burstSize;
            mTxPort->CheckBurstCount(static_cast<double>(bursts));
            extension.ulMBurstCount = static_cast<uint32_t>(bursts);
        }
        extension.ulBurstCount = burstSize;
    }
    mTxPort->CheckBurstSize(extension.ulBurstCount);
    SetPacketsPerStream(static_cast<double>(extension.ulBurstCount) *
                        static_cast<double>(extension.ulMBurstCount));
}

} // namespace RillwayApi
