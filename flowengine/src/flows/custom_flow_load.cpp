// The custom-frame flow's load: the packet count of its stream for the test's duration split
// into bursts, the gap between the bursts and the stream extension that carries them, on the
// Ethernet cards that run streams as bursts and on the POS cards; ATM ports set their flows'
// loads themselves.
#include "flows/custom_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/custom_flow_texts.h"
#include "flows/ethernet_flow.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kAtmStartOffset = 10;
constexpr double kPercent = 100.0;
constexpr double kPerMillisecond = 0.001;
// Packet counts above 2^64 cannot be sent.
constexpr double kLargestPacketCount = 18446744073709551616.0;
// The POS gap computation knows these speed codes.
constexpr int32_t kPosSpeedCodes[] = {1, 2};

uint32_t FrameRateForBursts(double frameRate, double portLoad, uint32_t burstSize) {
    if (burstSize == 1 || portLoad <= 0.0) {
        return static_cast<uint32_t>(frameRate);
    }
    return static_cast<uint32_t>((kPercent / portLoad) * frameRate);
}

} // namespace

uint32_t CCustomFlow::TransmitDuration() {
    const CTestCore* test = CurrentTest();
    if (test == nullptr) {
        return 1;
    }
    if (test->Duration() != 0) {
        return test->Duration();
    }
    const auto value = static_cast<uint32_t>(std::trunc(std::max(test->DurationValue(), 0.0)));
    return value != 0 ? value : 1;
}

L3StreamExtension CCustomFlow::DefaultExtension() const {
    L3StreamExtension extension;
    InitStreamExtension(extension); // frame rate 100, transmit mode 3, no IP manipulation
    if (mTxPort->IsAtmPort()) {
        extension.ulStartOffset = kAtmStartOffset;
    }
    return extension;
}

void CCustomFlow::WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) {
    L3StreamExtension extension = DefaultExtension();
    extension.ulFrameRate = static_cast<uint32_t>(frameRate);
    FillExtensionChecks(&extension);
    const bool customId = mTxPort->IsGigaloftCard() && CurrentTest() != nullptr &&
                          CurrentTest()->UsesCustomStreamIds() && !mStreamIds.empty();
    if (customId) {
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = mStreamIds.front();
    }
    SendExtensions(extension, firstStreamIndex, customId, false);
}

void CCustomFlow::ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                            uint32_t burstSize, double gapUnit) {
    if (mTxPort->IsEthernetPort()) {
        if (mTxPort->IsDelta160FamilyCard()) {
            ApplyPortLoad(frameRate, firstStreamIndex, portLoad, burstSize, gapUnit, false);
        }
    } else if (mTxPort->IsPosPort() && mTxPort->IsLegacyPosCard()) {
        ApplyPortLoad(frameRate, firstStreamIndex, portLoad, burstSize, gapUnit, true);
    }
}

void CCustomFlow::RaisePacketCount(bool pos) {
    const std::string text = pos ? std::string(customtext::kPosPacketCountOfFlow) + mName +
                                       std::string(customtext::kPacketCountLimit) +
                                       std::string(customtext::kLargestPacketCount) + "\n" +
                                       std::string(customtext::kPosReduceDuration)
                                 : std::string(customtext::kPacketCountOfFlow) + mName +
                                       std::string(customtext::kPacketCountLimit) +
                                       std::string(customtext::kLargestPacketCount) + "\n" +
                                       std::string(customtext::kReduceDuration);
    Raise(text, kSeverityError, kErrorConfiguration);
}

void CCustomFlow::LayOutBursts(L3StreamExtension& extension, double count, uint32_t burstSize,
                               bool pos) {
    if (count > kLargestPacketCount) {
        RaisePacketCount(pos);
    }
    if (burstSize == 1) {
        const uint64_t whole = count >= kLargestPacketCount ? std::numeric_limits<uint64_t>::max()
                                                            : static_cast<uint64_t>(count);
        const std::optional<PacketSplit> split = SplitPacketCount(whole);
        if (!split && count <= kLargestPacketCount) {
            RaisePacketCount(pos); // no split into bursts reaches it
        }
        const PacketSplit bursts =
            split.value_or(PacketSplit{kMaxBurstQuantity, kMaxBurstQuantity});
        mTxPort->CheckBurstCount(bursts.multiplier);
        extension.ulMBurstCount = bursts.multiplier;
        extension.ulBurstCount = bursts.quantity;
    } else {
        extension.ulMBurstCount = 1;
        if (burstSize > 1 && count > burstSize) {
            const double bursts = std::trunc(count / burstSize);
            mTxPort->CheckBurstCount(bursts);
            const uint64_t whole = bursts >= kLargestPacketCount
                                       ? std::numeric_limits<uint64_t>::max()
                                       : static_cast<uint64_t>(bursts);
            extension.ulMBurstCount = static_cast<uint32_t>(whole); // its low 32 bits
        }
        extension.ulBurstCount = burstSize;
    }
    mTxPort->CheckBurstSize(extension.ulBurstCount);
    SetPacketsPerStream(static_cast<double>(extension.ulBurstCount) *
                        static_cast<double>(extension.ulMBurstCount));
}

void CCustomFlow::ApplyPortLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                                uint32_t burstSize, double gapUnit, bool pos) {
    L3StreamExtension extension{};
    if (pos) {
        extension.ulTxMode = kExtensionTxMode;
    } else {
        extension = DefaultExtension();
    }
    extension.ulFrameRate = FrameRateForBursts(frameRate, portLoad, burstSize);
    FillExtensionChecks(&extension);
    extension.ucRandomBGEnable = mTxPort->RandomData() ? 1 : 0;

    LayOutBursts(extension, TransmitDuration() * frameRate * kPerMillisecond, burstSize, pos);

    extension.ulBurstGap = pos ? PosInterburstGap(frameRate, burstSize, gapUnit)
                               : EthernetInterburstGap(frameRate, burstSize, gapUnit);
    if (extension.ulBurstGap > kMaxBurstGap) {
        extension.ulBurstGap = kMaxBurstGap;
        if (burstSize != 1 && pos) {
            Raise(std::string(customtext::kPosGapTooLarge) + std::string(customtext::kLargestGap) +
                      std::string(customtext::kGapUnit) + "\n" +
                      std::string(customtext::kIncreaseLoad) + mTxPort->Name(),
                  kSeverityError, kErrorConfiguration);
        } else if (burstSize != 1) {
            Raise(std::string(flowtext::kGapTooLarge) + std::string(flowtext::kLargestGap) +
                      std::string(flowtext::kGapUnit) + "\n" +
                      std::string(flowtext::kLoadMayDiffer) + mTxPort->Name(),
                  kSeverityWarning4, kErrorConfiguration);
        }
    }

    const bool customId = mTxPort->IsGigaloftCard() && CurrentTest() != nullptr &&
                          CurrentTest()->UsesCustomStreamIds();
    if (customId) {
        // The counter has passed all of the flow's streams already.
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = CurrentTest()->StreamIdCounter() - GetVariableCount() - 1;
    }
    if (CyclicVariableCount() != 0 || (!pos && CyclicSecondVariableCount() != 0)) {
        ValidateCyclic(&extension, false, false);
    }
    SendExtensions(extension, firstStreamIndex, customId, pos);
}

void CCustomFlow::SendExtensions(L3StreamExtension& extension, uint32_t firstStreamIndex,
                                 bool customId, bool pos) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const int32_t type =
        firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
    const std::string_view callText =
        pos ? customtext::kCallPosExtension : flowtext::kCallExtension;
    ChassisCall(callText.data(), [&] {
        return HTSetStructure(type, index, 0, 0, &extension, sizeof(L3StreamExtension), hub, slot,
                              port);
    });
    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    extension = L3StreamExtension{};
    if (customId) {
        extension.ulCustomStreamID = 1; // copy k carries the first stream's id + k
        extension.ucEnableCustomStreamID = 1;
    }
    const std::string_view multiText =
        pos ? customtext::kCallPosMultiExtension : flowtext::kCallMultiExtension;
    ChassisCall(multiText.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, index, static_cast<int32_t>(copies),
                              0, &extension, sizeof(L3StreamExtension), hub, slot, port);
    });
}

uint32_t CCustomFlow::PosInterburstGap(double frameRate, uint32_t burstSize, double gapUnit) {
    if (!mTxPort->IsPosPort()) {
        return 0;
    }
    const int32_t speed = mTxPort->SpeedCode();
    if (std::ranges::find(kPosSpeedCodes, speed) == std::end(kPosSpeedCodes)) {
        Raise(std::string(customtext::kSpeedNotSupported), kSeverityError, kErrorConfiguration);
    }
    const std::optional<uint32_t> gap =
        InterburstGapUnits(mTxPort->Load(), frameRate, burstSize, gapUnit);
    if (!gap) {
        Raise(std::string(flowtext::kGapCalculation), kSeverityError, kErrorInternal);
        return 0;
    }
    return *gap;
}

} // namespace RillwayApi
