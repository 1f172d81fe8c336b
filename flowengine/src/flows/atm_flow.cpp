#include "flows/atm_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/atm_flow_texts.h"
#include "flows/ethernet_flow.h"
#include "flows/ethernet_flow_texts.h"
#include "ports/atm_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

// The ATM card models.
constexpr int32_t kFirstAtmCard = 59;
constexpr int32_t kLastAtmCard = 62;

// AAL5: a frame and its 8-byte trailer fill 48-byte cell payloads; a last cell holding 1 to 15
// of them makes the latency unreliable.
constexpr uint32_t kAal5TrailerBytes = 8;
constexpr uint32_t kCellPayloadBytes = 48;
constexpr uint32_t kLastUnreliableRest = 15;
// The tests that measure no latency.
constexpr int32_t kTestsWithoutLatency[] = {kFlowTestFrameLoss, kFlowTestThroughput,
                                            kFlowTestQosTracker, kFlowTestAsymmetricThroughput};

// The start of every rate extension: frame rate 100, transmit mode 3, start offset 10.
constexpr uint32_t kStartOffset = 10;

} // namespace

uint32_t AtmEncapsulationBytes(uint8_t encapsulation) {
    switch (encapsulation) {
    case kAtmEncapLlcRouted:
        return 8;
    case kAtmEncapLlcBridged:
        return 24;
    case kAtmEncapVcMuxBridged:
        return 16;
    default:
        return 0;
    }
}

CTextLog& CAtmFlow::Describe(CTextLog& log) {
    CFlow::Describe(log);
    log.WriteText(flowtext::kVpiVciLabel)
        .WriteInt(mVpi)
        .WriteChar('/')
        .WriteInt(mVci)
        .WriteChar('\n');
    return log.WriteText(flowtext::kCellLossPriorityLabel)
        .WriteByte(mCellLossPriority)
        .WriteChar('\n');
}

void CAtmFlow::Validate() {
    CFlow::Validate();
    if (!mTxPort->IsAtmPort()) {
        RaiseFlowError(std::string(flowtext::kPortWord) + mTxPort->Name() +
                           std::string(flowtext::kNoAtmFlows),
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CAtmFlow::ValidateStutter() {
    CFlow::ValidateStutter();
    const int32_t card = mTxPort->CardType();
    if (card < kFirstAtmCard || card > kLastAtmCard) {
        RaiseFlowError(std::string(flowtext::kPortWord) + mTxPort->Name() +
                           std::string(flowtext::kNoAtmFlows),
                       kSeverityError, kErrorConfiguration, true);
    }
    const auto* atm = dynamic_cast<const CAtmPort*>(mTxPort);
    if (atm == nullptr) {
        return;
    }
    const auto& vcs = atm->Vcs();
    const auto own = std::find_if(vcs.begin(), vcs.end(), [this](const auto& vc) {
        return vc->entry.vpi == mVpi && vc->entry.vci == mVci;
    });
    if (own != vcs.end()) {
        mMinFrameLength += AtmEncapsulationBytes((*own)->entry.encapsulation);
    }
}

void CAtmFlow::ValidatePacketLength(uint32_t length) {
    CFlow::ValidatePacketLength(length);
    const auto unit = static_cast<uint16_t>(mTxPort->GetFrameLengthMultiple());
    if (unit != 0 && length % unit != 0) {
        std::ostringstream text;
        text << flowtext::kFlowColon << mName << "\n"
             << flowtext::kSetFrameLength << length << flowtext::kToMultipleOf << unit;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    const CTestCore* test = CurrentTest();
    const int32_t testType = test != nullptr ? test->TestType() : 0;
    if (std::ranges::find(kTestsWithoutLatency, testType) != std::end(kTestsWithoutLatency)) {
        return;
    }
    const uint32_t rest = (length + kAal5TrailerBytes) % kCellPayloadBytes;
    if (rest >= 1 && rest <= kLastUnreliableRest) {
        std::ostringstream text;
        text << flowtext::kThisFrameLength << length << flowtext::kUnreliableLatency
             << flowtext::kLatencyResult << "\n"
             << flowtext::kLatencyGuideline;
        RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
    }
}

void CAtmFlow::SetVpiVci(const FlowAtmCircuit* circuit) {
    mVpi = circuit->vpi;
    mVci = circuit->vci;
    mCellLossPriority = circuit->cellLossPriority;
}

const AtmVcEntry* CAtmFlow::BoundVc() const {
    const auto* atm = dynamic_cast<const CAtmPort*>(mTxPort);
    if (atm == nullptr || mVcIndex < 0 || static_cast<size_t>(mVcIndex) >= atm->Vcs().size()) {
        return nullptr;
    }
    return &atm->Vcs()[static_cast<size_t>(mVcIndex)]->entry;
}

uint8_t CAtmFlow::BoundEncapsulation() const {
    const AtmVcEntry* vc = BoundVc();
    return vc != nullptr ? vc->encapsulation : 0;
}

bool CAtmFlow::CustomIdsOnCard() const {
    CTestCore* test = CurrentTest();
    return mTxPort->IsGigaloftCard() && test != nullptr && test->UsesCustomStreamIds();
}

void CAtmFlow::WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const bool customIds = CustomIdsOnCard();

    L3StreamExtension extension;
    InitStreamExtension(extension);
    extension.ulStartOffset = kStartOffset;
    extension.ulFrameRate = static_cast<uint32_t>(frameRate);
    FillExtensionChecks(&extension);
    if (customIds && !mStreamIds.empty()) {
        extension.ulCustomStreamID = mStreamIds.front();
        extension.ucEnableCustomStreamID = 1;
    }
    const int32_t type =
        firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
    ChassisCall(flowtext::kCallAtmRateExtension.data(), [&] {
        return HTSetStructure(type, index, 0, 0, &extension, sizeof(L3StreamExtension), hub, slot,
                              port);
    });

    if (mHighDensity != 0 || mVariableCount == 0) {
        return;
    }
    L3StreamExtension steps{};
    if (customIds) {
        steps.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
        steps.ucEnableCustomStreamID = 1;
    }
    ChassisCall(flowtext::kCallAtmMultiRateExtension.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, index,
                              static_cast<int32_t>(GetVariableCount()), 0, &steps,
                              sizeof(L3StreamExtension), hub, slot, port);
    });
}

} // namespace RillwayApi
