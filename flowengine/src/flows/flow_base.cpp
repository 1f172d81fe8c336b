// The flow base class: construction, the common part of the flow record, the description, the
// stream ids and the addresses of each stream, and the base behaviour of the virtual operations.
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "model/flow_record_readers.h"
#include "model/not_built.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace RillwayApi {

namespace {

// The flow name of a record is at most 82 characters long.
constexpr size_t kFlowNameTextSize = 82;
constexpr float kNoRatePerFlow = -1.0F;
constexpr float kSpecialRate = -2.0F;
constexpr uint8_t kRecordFlagOn = 1;
constexpr size_t kIPv4Width = 4;
constexpr size_t kIPv6Width = 16;
constexpr size_t kIPv6SteppedOffset = 12;

} // namespace

CFlow::CFlow() { Reset(); }

CFlow::~CFlow() { CFlow::Reset(); }

int32_t CFlow::Raise(const std::string& text, int32_t severity, int32_t code) {
    return RaiseFlowError(text, severity, code, true);
}

int64_t CFlow::RangeEnd(uint32_t base, int32_t step, uint32_t count) {
    return static_cast<int64_t>(base) + static_cast<int64_t>(step) * static_cast<int64_t>(count);
}

uint32_t CFlow::DestinationStepCount() const {
    return mVariableCount != 0 ? mVariableCount : mSecondVariableCount;
}

// ----- the common part of the record -----

void CFlow::ConfigureCommon(FlowFlowRecord* record) {
    const FlowFlowRecord& r = *record;
    mName = ReadRecordText(r.flowName, kFlowNameTextSize);
    mTxPortName = ReadRecordText(r.txPortName, kFlowPortNameSize);
    for (std::string& name : ReadRxPortNames(r)) {
        mRxPortNames.push_back(std::move(name));
    }

    mHighDensity = r.highDensity != 0 ? 1 : 0;
    mSkipSpecialAddress = r.skipSpecialAddress != 0 ? 1 : 0;
    mSourceBitMask = r.keptValue1;
    mDestinationBitMask = r.keptValue2;
    mVlanId = r.vlanId;
    mStutterCount = r.stutterCount;
    mSecondStutterCount = r.secondStutterCount;

    mVariableCount = ReadVariableCount(r.variableCount, false, mName);
    mSecondVariableCount = ReadVariableCount(r.secondVariableCount, true, mName);

    std::memcpy(mSteps, r.variableSteps, sizeof(mSteps));
    mWeight = static_cast<double>(r.weight);
    mFlowType = r.flowType;
    mRecordWord1 = static_cast<uint32_t>(r.streamParameter1);
    mRecordWord2 = static_cast<uint32_t>(r.streamParameter2);
    mRecordWord3 = static_cast<uint32_t>(r.automationGroupIndex);
    mOwnLength = r.automationMode == kRecordFlagOn ? 1 : 0;
    mIPv6 = r.secondVariableOn == kRecordFlagOn ? 1 : 0;

    ValidateVlanSteps();

    if (mHighDensity != 0) {
        mBitOffset = r.stepBitOffset;
        mBitOffset2 = r.highDensityParameter1;
        if (mIPv6 != 0) {
            mIPv6BitOffset = r.highDensityParameter2;
            mIPv6BitOffset2 = r.highDensityParameter3;
        }
    }
    mVlanTagIndex = r.keptValue3;
    mVlanTagIndex2 = r.keptValue4;

    if (r.load != kNoRatePerFlow) {
        mRatePerFlow = 1;
        if (r.load == kSpecialRate) {
            mRateIsSpecial = 1;
        }
    }
    mLoads.push_back(r.load);

    if (r.imixEnabled != 0) {
        mRandomLength = 1;
        mImixId = r.imixId;
        mImixRate = r.imixRate;
        // In the automation's fixed-length mode the flow keeps the group's length: its random
        // sizes are neither taken nor checked.
        if (mOwnLength == 0) {
            mRandomMinLength = r.imixMinimumSize;
            mRandomMaxLength = r.imixMaximumSize;
            CheckImixSizes(mRandomMinLength, mRandomMaxLength, mName);
        }
    }

    if (mIPv6 != 0 || mCustomFrame != 0) {
        mCastType = kFlowCastUnicast;
    } else {
        DecideCastType();
    }

    if (r.frameLength > 0) {
        SetFrameLength(static_cast<uint32_t>(r.frameLength), 0);
    } else if (r.automationMode == 0 && mRandomLength != 0) {
        SetFrameLength(static_cast<uint32_t>(mRandomMaxLength), 1);
    }

    mSignature = r.tagField;
    mDhcpSource = r.sourceByDhcp;
    mDhcpDestination = r.destinationByDhcp;
}

void CFlow::DecideCastType() {
    uint8_t destination[4] = {};
    if (!GetDestinationIp(destination)) {
        Raise(std::string(flowtext::kInitialisationError) + std::string(flowtext::kContactSupport),
              kSeverityError, kErrorInternal);
        return;
    }
    const uint32_t d = ReadBigEndian32(destination);
    const int64_t last = RangeEnd(d, mSteps[kStepDestinationIp], DestinationStepCount());
    if (d == kMulticastFirst) {
        std::ostringstream text;
        text << flowtext::kDestinationOfFlow << mName << flowtext::kReservedMulticast;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    if (d > kMulticastFirst) {
        mCastType = d <= kMulticastLast ? kFlowCastMulticast : kFlowCastUnicast;
    } else if (last >= 0 && last < static_cast<int64_t>(kMulticastFirst)) {
        mCastType = kFlowCastUnicast;
    } else {
        // Also a range that runs below 0.0.0.0: the addresses would wrap into the top.
        std::ostringstream text;
        text << flowtext::kMixedCasting << mName << ".  \n" << flowtext::kMixedCastingTail;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    DeriveMulticastMac();
    if (mCastType == kFlowCastMulticast) {
        mRxPortNames.clear();
    }
}

// ----- description -----

CTextLog& CFlow::Describe(CTextLog& log) {
    log.WriteText(flowtext::kRule)
        .WriteText(flowtext::kFlowNameLabel)
        .WriteText(mName)
        .WriteText(flowtext::kRule)
        .WriteChar('\n');
    log.WriteText(flowtext::kFlowTypeLabel).WriteInt(mFlowType).WriteChar('\n');
    log.WriteText(flowtext::kCastTypeLabel)
        .WriteInt(static_cast<int32_t>(mCastType))
        .WriteChar('\n');
    log.WriteText(flowtext::kHighDensityLabel).WriteInt(mHighDensity).WriteChar('\n');
    log.WriteText(flowtext::kVariableCountLabel).WriteUnsigned(mVariableCount).WriteChar('\n');
    log.WriteText(flowtext::kSecondVariableCountLabel)
        .WriteUnsigned(mSecondVariableCount)
        .WriteChar('\n');
    for (const int32_t step : mSteps) {
        log.WriteText(flowtext::kStepLabel).WriteInt(step).WriteChar('\n');
    }
    log.WriteText(flowtext::kWeightLabel).WriteDouble(mWeight).WriteChar('\n');
    log.WriteText(flowtext::kLengthLabel).WriteUnsigned(FrameLength()).WriteChar('\n');
    log.WriteText(flowtext::kTxPortLabel).WriteText(mTxPortName).WriteChar('\n');
    log.WriteText(flowtext::kRxPortCountLabel)
        .WriteInt(static_cast<int32_t>(mRxPortNames.size()))
        .WriteChar('\n');
    for (const std::string& name : mRxPortNames) {
        log.WriteText(name).WriteChar('\t');
    }
    return log.WriteChar('\n');
}

// ----- stream ids -----

void CFlow::AssignStreamId(uint32_t streamIndex) {
    CTestCore* test = CurrentTest();
    uint32_t id = 0;
    if (test != nullptr && test->UsesCustomStreamIds()) {
        if (mTxPort->IsGigaloftCard() || mTxPort->IsDelta110FamilyCard()) {
            id = test->TakeStreamId();
        }
        if (!mRxPorts.empty() && mRxPorts.front()->IsDelta110FamilyCard()) {
            while (!mRxPorts.front()->RegisterReceiveStreamId(id, this)) {
                id = test->TakeStreamId();
            }
        }
    } else {
        id = MakeStreamId(mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port(), streamIndex,
                          mTxPort->CardType());
    }
    mStreamIds.push_back(id);
    FlowList::Instance().RegisterStreamId(id, this);
}

uint32_t CFlow::AssignStreamIds(uint32_t firstStreamIndex) {
    const uint32_t copies = GetVariableCount();
    for (uint32_t k = 0; k <= copies; ++k) {
        AssignStreamId(firstStreamIndex + k);
    }
    return copies + 1;
}

void CFlow::ForEachStream(uint32_t firstStreamIndex) {
    for (uint32_t i = 0; mHighDensity == 0 && i < mVariableCount; ++i) {
        AssignStreamId(firstStreamIndex + i);
    }
}

void CFlow::CallPerStreamSetup(uint32_t streamIndex) { AssignStreamId(streamIndex); }

void CFlow::ForgetStreamIds() {
    FlowList& flows = FlowList::Instance();
    for (const uint32_t id : mStreamIds) {
        flows.ForgetStreamId(id, this);
    }
    mStreamIds.clear();
}

// ----- addresses of a stream -----

void CFlow::AddressOfStream(const uint8_t* base, uint32_t streamIndex, int32_t step, uint8_t* out,
                            size_t width) {
    std::memcpy(out, base, width);
    if (mStreamIds.empty() || mTxPort == nullptr) {
        return;
    }
    const uint32_t first = SplitStreamId(mStreamIds.front(), mTxPort->CardType()).streamIndex;
    if (streamIndex <= first) {
        return;
    }
    const size_t stepped = width == kIPv6Width ? kIPv6SteppedOffset : 0;
    const uint32_t value =
        ReadBigEndian32(base + stepped) + (streamIndex - first) * static_cast<uint32_t>(step);
    WriteBigEndian32(out + stepped, value);
}

void CFlow::SourceIpOfStream(const uint8_t* base, uint32_t streamIndex, uint8_t* out,
                             size_t width) {
    AddressOfStream(base, streamIndex, mSteps[kStepSourceIp], out, width);
}

void CFlow::DestinationIpOfStream(const uint8_t* base, uint32_t streamIndex, uint8_t* out,
                                  size_t width) {
    AddressOfStream(base, streamIndex, mSteps[kStepDestinationIp], out, width);
}

void CFlow::WriteAddressSteps(StreamIP& steps) const {
    WriteVariableStep(steps.DestinationMAC, mSteps[kStepDestinationMac]);
    WriteVariableStep(steps.SourceMAC, mSteps[kStepSourceMac]);
    WriteBigEndian32(steps.DestinationIP, static_cast<uint32_t>(mSteps[kStepDestinationIp]));
    WriteBigEndian32(steps.SourceIP, static_cast<uint32_t>(mSteps[kStepSourceIp]));
}

// ----- ports, results and small operations -----

void CFlow::AddRxPort(RW_CPort* port) {
    if (mRxPortIndex.emplace(port, static_cast<int32_t>(mRxPorts.size())).second) {
        mRxPorts.push_back(port);
    }
}

void CFlow::ClearPortBindings() {
    mTxPort = nullptr;
    mRxPorts.clear();
    mRxPortIndex.clear();
}

void CFlow::Reset() {
    mRxPorts.clear();
    mRxPortIndex.clear();
    mLoads.clear();
    mFieldValues.clear();
}

uint32_t CFlow::RxStreamCount(uint32_t rxPortIndex) {
    if (rxPortIndex >= mRxPorts.size()) {
        return 0;
    }
    RW_CPort* rx = mRxPorts[rxPortIndex];
    if (rx != mTxPort) {
        return rx->CountMembershipsForFlow(this);
    }
    uint8_t group[4] = {};
    GetDestinationIp(group);
    const std::vector<uint16_t> vlans = rx->GetIgmpVlans(ReadBigEndian32(group));
    const bool ownVlanListed = std::find(vlans.begin(), vlans.end(), VlanId()) != vlans.end();
    return static_cast<uint32_t>(vlans.size()) - (ownVlanListed ? 1 : 0);
}

bool CFlow::IsEthernetUnicastTx() {
    return mCastType == kFlowCastUnicast && mTxPort != nullptr && mTxPort->IsEthernetPort();
}

bool CFlow::IsEthernetUnicastRx() {
    return mCastType == kFlowCastUnicast && !mRxPorts.empty() && mRxPorts.front()->IsEthernetPort();
}

void CFlow::AddResultRecord(const FlowStreamResult& result) {
    if (result.result != nullptr) {
        result.result->mOwner = mRecord;
    }
    mResults.push_back(result);
}

FlowStreamResult* CFlow::FindResultRecord(uint32_t streamId) {
    for (FlowStreamResult& result : mResults) {
        if (result.streamId == streamId) {
            return &result;
        }
    }
    return nullptr;
}

void CFlow::FillExtensionChecks(L3StreamExtension* extension) const {
    const CTestCore* test = CurrentTest();
    const bool integrityCard = mTxPort->IsGigaloftOrDelta110Card();
    if (test != nullptr && test->DataIntegrity() && integrityCard) {
        extension->ucDataCheckEnable = 1;
    }
    if (FlowOptions().DIErrorEnabled && integrityCard) {
        extension->ucDataIntegrityErrorEnable = 1;
    }
    extension->ucRandomBGEnable = mTxPort->RandomData() ? 1 : 0;
}

void CFlow::SetLearningCount() {
    const CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() && mHighDensity != 0 && test != nullptr &&
        test->CyclicArp()) {
        mHighDensityCount = mVariableCount;
    }
}

bool CFlow::IsMplsFlow() const {
    return mFlowType == kFlowMplsIp || mFlowType == kFlowMplsUdp || mFlowType == kFlowPosMplsIp ||
           mFlowType == kFlowPosMplsUdp;
}

int32_t CFlow::CrcAdjustment() {
    return mTxPort != nullptr && mTxPort->IsPosPort() ? static_cast<int32_t>(mTxPort->PosCrcSize())
                                                      : 0;
}

void CFlow::DefineStreamObjects(uint32_t /*firstStreamIndex*/) {}
void CFlow::FormRxFlow(RxFlowRecord& /*record*/, int32_t /*dutType*/) {}
void CFlow::FormReverseRxFlow(RxFlowRecord& /*record*/, int32_t /*dutType*/) {}
void CFlow::CheckVlanVariations(bool& bothVaried, uint16_t /*fieldCode*/) { bothVaried = false; }
bool CFlow::BuildVlanField(int /*kind*/, BKVFD* /*vfd*/, bool /*bothVaried*/,
                           uint32_t /*stackedTags*/) {
    return false;
}
void CFlow::BuildCyclicArpVfdsIPv6(BKVFD* /*first*/, uint8_t* /*firstInUse*/, BKVFD* /*second*/,
                                   uint8_t* /*secondInUse*/, bool /*reverse*/,
                                   const StreamIPv6* /*record*/,
                                   const StreamIPv6VLAN* /*taggedRecord*/) {}
void CFlow::DeriveMulticastMac() {}
uint16_t CFlow::Vpi() { return 0; }
uint16_t CFlow::Vci() { return 0; }
uint8_t CFlow::CellLossPriority() { return 0; }
int32_t CFlow::VcIndex() { return 0; }
void CFlow::SetVcIndex(int32_t /*vcIndex*/) {}
void CFlow::ApplyLoad(double /*frameRate*/, uint32_t /*firstStreamIndex*/, double /*portLoad*/,
                      uint32_t /*burstSize*/, double /*gapUnit*/) {}
void CFlow::WriteStreamExtension(double /*frameRate*/, uint32_t /*firstStreamIndex*/) {}
bool CFlow::GetDestinationIp(uint8_t* /*address*/) { return false; }
uint16_t CFlow::VlanId() { return kFlowNoVlanId; }
uint16_t CFlow::VlanPriority() { return 0; }
void CFlow::SetFrameLength(uint32_t /*length*/, uint8_t /*fromRandom*/) {}
uint32_t CFlow::FrameLength() { return 0; }
void CFlow::SetSourceMac(const uint8_t* /*mac*/) {}
uint8_t CFlow::IsVlanTagged() { return mVlanTagged; }
uint8_t CFlow::IsCustomFrame() { return mCustomFrame; }
bool CFlow::HasProtocolFeature(uint16_t mask) { return (mProtocolFeatures & mask) != 0; }
int16_t CFlow::HeaderOverhead() { return mHeaderOverhead; }
int32_t CFlow::MplsLabelCount() { return 0; }
void CFlow::SetMplsLabel(int32_t /*index*/, int32_t /*label*/) {}
int32_t CFlow::MplsLabel(int32_t /*index*/) { return 0; }
void CFlow::LogMplsLabels() {}
void CFlow::SetHeaderOverhead(int16_t /*overhead*/) {}
bool CFlow::LengthExcludesHeader() { return false; }
void CFlow::CollectFieldValues(const FieldValueRequest& /*request*/) {}
bool CFlow::SupportsDhcp() { return false; }
void CFlow::ApplyDhcpAddresses(const DhcpAddressRecord* /*learned*/) {}
void CFlow::ValidateIPv6Networks() {}

uint32_t CFlow::GetCrcSize() {
    if (mTxPort->IsWanPort()) {
        return WanFlowCrcSize(*this);
    }
    return kFlowLinkCrcSize;
}

float CFlow::LoadForIteration(uint32_t iteration) {
    if (mLoads.empty()) {
        return 0.0F;
    }
    if (HasRatesPerIteration()) {
        return mLoads[std::min<size_t>(iteration, mLoads.size() - 1)];
    }
    return mLoads.front();
}

double CFlow::TxLineRate() {
    if (const auto* atm = dynamic_cast<const CAtmPort*>(mTxPort); atm != nullptr) {
        // The rate of the flow's virtual channel.
        const int32_t vc = VcIndex();
        return vc >= 0 && static_cast<size_t>(vc) < atm->Vcs().size()
                   ? static_cast<double>(atm->Vcs()[static_cast<size_t>(vc)]->speed)
                   : 0.0;
    }
    if (mTxPort->IsWanPort()) {
        return WanFlowLineRate(*this);
    }
    return mTxPort->GetLineRate();
}

bool FlowUsesIPv6(CFlow* flow) {
    const RW_CPort* txPort = flow->TxPort();
    return txPort != nullptr && !flow->RxPorts().empty() && txPort->Ipv6Enabled() &&
           flow->RxPorts().front() != nullptr && flow->RxPorts().front()->Ipv6Enabled();
}

} // namespace RillwayApi
