#include "model/flow.h"

#include "core/flow_errors.h"
#include "model/flow_record_readers.h"
#include "model/not_built.h"
#include "model/object_factories.h"
#include "ports/port_base.h"

namespace RillwayApi {

CFlow::CFlow() = default;
CFlow::~CFlow() = default;

CTextLog& CFlow::Describe(CTextLog& log) {
    RaiseOperationNotBuilt("CFlow::Describe");
    return log;
}

void CFlow::Validate() { RaiseOperationNotBuilt("CFlow::Validate"); }

void CFlow::Reset() {
    mRxPorts.clear();
    mRxPortIndex.clear();
    mLoads.clear();
}

void CFlow::ValidateStutter() { RaiseOperationNotBuilt("CFlow::ValidateStutter"); }

void CFlow::DefineStreamObjects(uint32_t /*firstStreamIndex*/) {}

uint32_t CFlow::RxStreamCount(uint32_t /*rxPortIndex*/) {
    RaiseOperationNotBuilt("CFlow::RxStreamCount");
    return 0;
}

uint16_t CFlow::Vpi() { return 0; }
uint16_t CFlow::Vci() { return 0; }
int32_t CFlow::VcIndex() { return 0; }
void CFlow::SetVcIndex(int32_t /*vcIndex*/) {}

void CFlow::ApplyLoad(double /*frameRate*/, uint32_t /*firstStreamIndex*/, double /*portLoad*/,
                      uint32_t /*burstSize*/, double /*gapUnit*/) {}

void CFlow::WriteStreamExtension(double /*frameRate*/, uint32_t /*firstStreamIndex*/) {}

bool CFlow::GetDestinationIp(uint8_t* /*address*/) { return false; }
uint16_t CFlow::VlanId() { return kFlowNoVlanId; }
void CFlow::SetFrameLength(uint32_t /*length*/, uint8_t /*fromRandom*/) {}
uint32_t CFlow::FrameLength() { return 0; }

int32_t CFlow::CrcAdjustment() {
    RaiseOperationNotBuilt("CFlow::CrcAdjustment");
    return 0;
}

uint32_t CFlow::GetCrcSize() {
    RaiseOperationNotBuilt("CFlow::GetCrcSize");
    return 0;
}

float CFlow::LoadForIteration(uint32_t /*iteration*/) {
    RaiseOperationNotBuilt("CFlow::LoadForIteration");
    return 0.0F;
}

void CFlow::CallPerStreamSetup(uint32_t /*streamIndex*/) {
    RaiseOperationNotBuilt("CFlow::CallPerStreamSetup");
}

long double CFlow::TxLineRate() {
    RaiseOperationNotBuilt("CFlow::TxLineRate");
    return 0.0L;
}

void CFlow::ValidatePacketLength(uint32_t /*length*/) {
    RaiseOperationNotBuilt("CFlow::ValidatePacketLength");
}

uint8_t CFlow::IsVlanTagged() { return mVlanTagged; }

bool CFlow::HasProtocolFeature(uint16_t mask) { return (mProtocolFeatures & mask) != 0; }

int16_t CFlow::HeaderOverhead() { return mHeaderOverhead; }

void CFlow::FillStreamExtension(L3StreamExtension& /*extension*/, uint8_t /*first*/,
                                uint8_t /*second*/) {
    RaiseOperationNotBuilt("CFlow::FillStreamExtension");
}

void CFlow::GetVfds(BKVFD& /*first*/, bool& firstPresent, BKVFD& /*second*/, bool& secondPresent) {
    RaiseOperationNotBuilt("CFlow::GetVfds");
    firstPresent = secondPresent = false;
}

std::array<uint32_t, 5> CFlow::ExpressPacketValues() {
    RaiseOperationNotBuilt("CFlow::ExpressPacketValues");
    return {};
}

float CFlow::RateForIteration(uint32_t iteration) const {
    if (IsRestFlow()) {
        return kFlowRateRest;
    }
    if (IsImixFlow()) {
        return mImixRate;
    }
    if (mLoads.empty()) {
        return kFlowRateNone;
    }
    if (HasRatesPerIteration()) {
        return mLoads[std::min<size_t>(iteration, mLoads.size() - 1)];
    }
    return mLoads.front();
}

void CFlow::SetRateForIteration(uint32_t iteration, float rate) {
    if (IsImixFlow()) {
        mImixRate = rate;
        return;
    }
    if (mLoads.empty()) {
        mLoads.push_back(rate);
        return;
    }
    if (HasRatesPerIteration()) {
        mLoads[std::min<size_t>(iteration, mLoads.size() - 1)] = rate;
        return;
    }
    mLoads.front() = rate;
}

bool CFlow::IsMplsFlow() const {
    return mFlowType == kFlowMplsIp || mFlowType == kFlowMplsUdp || mFlowType == kFlowPosMplsIp ||
           mFlowType == kFlowPosMplsUdp;
}

bool FlowUsesIPv6(CFlow* flow) {
    const RW_CPort* txPort = flow->TxPort();
    return txPort != nullptr && !flow->RxPorts().empty() && txPort->Ipv6Enabled() &&
           flow->RxPorts().front() != nullptr && flow->RxPorts().front()->Ipv6Enabled();
}

FlowList& FlowList::Instance() {
    static FlowList list;
    return list;
}

std::unique_ptr<CFlow> FlowList::Create(int32_t flowTypeCode, int32_t count) {
    if (count != 1) {
        RaiseFlowError("This version cannot make more than one flow object", kSeverityError,
                       kErrorLimit, true);
        return nullptr;
    }
    return CreateFlowByProtocol(flowTypeCode);
}

void FlowList::Add(std::unique_ptr<CFlow> flow) {
    if (flow->CastType() == kFlowCastMulticast) {
        ++multicastFlowCount_;
    }
    flows_.push_back(std::move(flow));
}

void FlowList::Clear() {
    flowsByStreamId_.clear();
    for (auto& flow : flows_) {
        flow.reset();
    }
    flows_.clear();
    multicastFlowCount_ = 0;
}

CFlow* FlowList::FindById(uint32_t streamId) const {
    const auto found = flowsByStreamId_.find(streamId);
    return found != flowsByStreamId_.end() ? found->second : nullptr;
}

void FlowList::RegisterStreamId(uint32_t streamId, CFlow* flow) {
    flowsByStreamId_.emplace(streamId, flow);
}

void FlowList::ClearResultRecords() {
    for (const auto& flow : flows_) {
        flow->Results().clear();
    }
}

CTextLog& CGroup::Describe(CTextLog& log) { return log; }

void CGroup::Validate() {}

void CGroup::Init(const FlowGroupRecord* record) {
    GroupRecordCopy copy = ReadGroupRecord(*record);
    mName = std::move(copy.name);
    mFlowNames = std::move(copy.flowNames);
    mValue = copy.value;
}

GroupList& GroupList::Instance() {
    static GroupList list;
    return list;
}

std::unique_ptr<CGroup> GroupList::Create(int32_t count) {
    if (count != 1) {
        RaiseFlowError("This version can not make more than one group object", kSeverityError2,
                       kErrorLimit, true);
        return nullptr;
    }
    return std::make_unique<CGroup>();
}

void GroupList::Add(std::unique_ptr<CGroup> group) { groups_.push_back(std::move(group)); }

void GroupList::AddFront(std::unique_ptr<CGroup> group) {
    groups_.insert(groups_.begin(), std::move(group));
}

void GroupList::Clear() { groups_.clear(); }

} // namespace RillwayApi
