#include "lines/pos_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/ethernet_flow.h"
#include "lines/pos_flow_texts.h"
#include "lines/pos_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace RillwayApi {

namespace {

// The longest frames (without CRC) of the POS cards: the first family by the CRC it sends, the
// later cards all alike.
constexpr uint32_t kLegacyMaxFrameCrc16 = 65532;
constexpr uint32_t kLegacyMaxFrameCrc32 = 65530;
constexpr uint32_t kMaxFrameLength = 16380;
constexpr uint32_t kCrc16Bytes = 2;

constexpr uint8_t kPppAddress = 0xFF, kPppControl = 0x03;
constexpr uint8_t kHdlcAddress = 0x0F, kHdlcControl = 0x00;

constexpr double kPercent = 100.0;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr uint8_t kTxConfigMode = 1;
constexpr uint16_t kOneStream = 1;
constexpr uint16_t kPppHeaderNumber = 0;

uint16_t EtherTypeOf(uint16_t pppProtocol) {
    switch (pppProtocol) {
    case kPppProtocolIpv6:
        return kEtherTypeIpv6;
    case kPppProtocolMpls:
        return kEtherTypeMpls;
    default:
        return kEtherTypeIpv4;
    }
}

std::string PacketCountText(const std::string& name) {
    return std::string(postext::kPacketCountOfFlow) + name +
           std::string(postext::kPacketCountLimit) + std::string(postext::kLargestPacketCount) +
           "\n" + std::string(postext::kReduceDuration);
}

} // namespace

CPosFlow::CPosFlow() { mHeaderOverhead = kPosLinkHeaderBytes; }

// ----- checks -----

void CPosFlow::Validate() {
    CFlow::Validate();
    if (!mTxPort->IsPosPort()) {
        Raise(std::string(postext::kPortWord) + mTxPort->Name() + std::string(postext::kNoPosFlows),
              kSeverityError, kErrorConfiguration);
    }
}

void CPosFlow::ValidateStutter() {
    CFlow::ValidateStutter();
    if (!mTxPort->IsLegacyPosCard()) {
        mMaxFrameLength = kMaxFrameLength;
        return;
    }
    mMaxFrameLength =
        mTxPort->PosCrcSize() == kCrc16Bytes ? kLegacyMaxFrameCrc16 : kLegacyMaxFrameCrc32;
    if (FlowOptions().MinFramesizeClassicPOS != 0) {
        mMinFrameLength = FlowOptions().MinFramesizeClassicPOS;
    }
}

// ----- the load of the streams -----

uint32_t CPosFlow::InterburstGap(double frameRate, uint32_t burstSize, double gapUnit) {
    const double load = mTxPort->Load();
    if (frameRate <= 0.0 || gapUnit <= 0.0 || (burstSize != 1 && load <= 0.0)) {
        return kMaxBurstGap; // nothing to divide by: the longest gap
    }
    double seconds = 1.0 / frameRate;
    if (burstSize != 1) {
        const double burstRate = std::trunc((kPercent / load) * frameRate);
        if (burstRate <= 0.0) {
            return kMaxBurstGap;
        }
        seconds = (burstSize / frameRate) * (kPercent - load) * 0.01 + 1.0 / burstRate;
    }
    const double gap = seconds * kNanosecondsPerSecond / gapUnit;
    if (gap >= 0.0) {
        return gap >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                   ? std::numeric_limits<uint32_t>::max()
                   : RoundToNearest(gap);
    }
    if (gap < -1.0) {
        Raise(std::string(postext::kGapCalculation), kSeverityError, kErrorInternal);
    }
    return 0;
}

void CPosFlow::ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                         uint32_t burstSize, double gapUnit) {
    if (!mTxPort->IsPosPort()) {
        return;
    }
    L3StreamExtension extension;
    FillBurstExtension(extension, frameRate, firstStreamIndex, portLoad, burstSize,
                       PacketCountText(mName));

    extension.ulBurstGap = InterburstGap(frameRate, burstSize, gapUnit);
    if (extension.ulBurstGap > kMaxBurstGap) {
        extension.ulBurstGap = kMaxBurstGap;
        if (burstSize != 1) {
            Raise(std::string(postext::kGapTooLarge) + std::string(postext::kLargestGap) +
                      std::string(postext::kGapUnit) + "\n" + std::string(postext::kLoadMayDiffer) +
                      mTxPort->Name(),
                  kSeverityWarning4, kErrorConfiguration);
        }
    }
    // The port has defined the streams of all its flows (and the ids of every port before it)
    // by now: the flow's first stream keeps the first id the flow took.
    const bool customId = CustomIdsOnObjectCard() && !mStreamIds.empty();
    if (customId) {
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = mStreamIds.front();
    }
    if (CyclicVariableCount() != 0 || CyclicSecondVariableCount() != 0) {
        ValidateCyclic(&extension, false, false);
    }
    SendStreamExtensions(extension, firstStreamIndex, customId);
}

void CPosFlow::WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) {
    L3StreamExtension extension;
    InitStreamExtension(extension);
    extension.ulFrameRate = static_cast<uint32_t>(frameRate);
    FillExtensionChecks(&extension);
    const bool customId = CustomIdsOnObjectCard() && !mStreamIds.empty();
    if (customId) {
        extension.ucEnableCustomStreamID = 1;
        extension.ulCustomStreamID = mStreamIds.front();
    }
    SendStreamExtensions(extension, firstStreamIndex, customId);
}

// ----- the typed streams -----

bool CPosFlow::SendFirstStreamExtension(uint32_t firstStreamIndex) {
    L3StreamExtension se{};
    FillExtensionChecks(&se);
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->UsesCustomStreamIds() && mTxPort->IsGigaloftCard()) {
        se.ulCustomStreamID = test->StreamIdCounter(); // the id AssignStreamId gives
        se.ucEnableCustomStreamID = 1;
    }
    const bool customId = se.ucEnableCustomStreamID == 1;
    if (se.ucDataCheckEnable == 1 || se.ucDataIntegrityErrorEnable == 1 || customId) {
        const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
        ChassisCall(postext::kCallFirstExtension.data(), [&] {
            return HTSetStructure(type, static_cast<int32_t>(firstStreamIndex), 0, 0, &se,
                                  sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    AssignStreamId(firstStreamIndex);
    return customId;
}

void CPosFlow::FinishStreamCopies(uint32_t firstStreamIndex, uint32_t copies, bool customId) {
    if (customId) {
        const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
        L3StreamExtension se{};
        se.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
        se.ucEnableCustomStreamID = 1;
        ChassisCall(postext::kCallCopiesExtension.data(), [&] {
            return HTSetStructure(
                L3_DEFINE_MULTI_STREAM_EXTENSION, static_cast<int32_t>(firstStreamIndex),
                static_cast<int32_t>(copies), 0, &se, sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    ForEachStream(firstStreamIndex + 1);
}

// ----- the stream objects -----

BKPPPHeader CPosFlow::PppHeader() const {
    BKPPPHeader header{};
    if (mTxPort->PosEncapsulation() == kPosEncapsulationHdlc) {
        header.ucAddress = kHdlcAddress;
        header.ucControl = kHdlcControl;
        header.uiProtocol = EtherTypeOf(PppProtocol());
    } else {
        header.ucAddress = kPppAddress;
        header.ucControl = kPppControl;
        header.uiProtocol = PppProtocol();
    }
    return header;
}

uint32_t CPosFlow::TxStreamObject() const {
    const auto* port = dynamic_cast<const CPosPort*>(mTxPort);
    return port != nullptr ? port->StreamObject() : 0;
}

bool CPosFlow::CustomIdsOnObjectCard() const {
    CTestCore* test = CurrentTest();
    return mTxPort->IsGigaloftCard() && test != nullptr && test->UsesCustomStreamIds();
}

BKProtocolHeaderRequest CPosFlow::CreateObjectStream(uint32_t handle, uint16_t index) const {
    BKStreamRequest pStream{};
    pStream.ulHandle = handle;
    pStream.uiCount = kOneStream;
    ChassisCall(postext::kCallCreateStream.data(), [&] { return BKCreateStream(&pStream); });

    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = handle;
    pHeaderInfo.uiStreamIndex = index;
    pHeaderInfo.uiCount = kOneStream;
    pHeaderInfo.uiHeaderKind = BK_HEADER_PPP;
    BKPPPHeader pppHeader = PppHeader();
    ChassisCall(postext::kCallPppHeader.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &pppHeader, sizeof(BKPPPHeader));
    });
    return pHeaderInfo;
}

void CPosFlow::SendObjectTxConfig(uint32_t handle, uint32_t firstStreamIndex, uint32_t frameLength,
                                  uint8_t randomLength) {
    L3StreamExtension checks{};
    FillExtensionChecks(&checks);
    BKTxConfig pTxConfigData{};
    if (CustomIdsOnObjectCard()) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = CurrentTest()->StreamIdCounter();
    }
    BKTxConfigRequest pUpdate{};
    pUpdate.ulHandle = handle;
    pUpdate.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pUpdate.uiCount = kOneStream;
    pTxConfigData.ucMode = kTxConfigMode;
    pTxConfigData.ulFrameLength = frameLength;
    pTxConfigData.ucSignature = mSignature;
    pTxConfigData.ucRandomBackground = checks.ucRandomBGEnable;
    pTxConfigData.ucRandomLength = randomLength;
    pTxConfigData.ucDataCheck = checks.ucDataCheckEnable;
    pTxConfigData.ucDataIntegrityError = checks.ucDataIntegrityErrorEnable;
    ChassisCall(postext::kCallTxConfig.data(),
                [&] { return BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig)); });
    AssignStreamId(firstStreamIndex);
}

BKProtocolHeaderCopy CPosFlow::CopyObjectStream(uint32_t handle, uint32_t firstStreamIndex,
                                                uint16_t copyCount) const {
    BKProtocolHeaderCopy pCopy =
        CopyStreamObject(handle, firstStreamIndex, copyCount, kPppHeaderNumber, BK_HEADER_PPP);
    BKPPPHeader pppHeader{}; // the link header is the same in every copy
    ChassisCall(postext::kCallCopyPppHeader.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &pppHeader); });
    return pCopy;
}

void CPosFlow::FinishObjectCopies(uint32_t handle, uint32_t firstStreamIndex, uint16_t copyCount) {
    BKTxConfigRequest pTxCopy{};
    pTxCopy.ulHandle = handle;
    pTxCopy.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pTxCopy.uiCount = copyCount;
    BKTxConfig pTxConfigData{};
    if (CustomIdsOnObjectCard()) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
    }
    ChassisCall(postext::kCallCopyTxConfig.data(),
                [&] { return BKCopyTxConfig(&pTxCopy, &pTxConfigData); });
    ForEachStream(firstStreamIndex + 1);
}

} // namespace RillwayApi
