#include "ports/port_base.h"

#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "model/not_built.h"
#include "testcore/load_observers.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstring>

namespace RillwayApi {

namespace {

// Receive flow protocol codes that need a signature offset, and how many the port records.
constexpr int32_t kSignatureCodeRanges[][2] = {{1002, 1007}, {1015, 1017}, {2002, 2004}};
constexpr size_t kMaxRxProtocolCodes = 10;
constexpr char kRule[] = "=============================";
constexpr int kStatisticsFirmwareWidth = 9;

bool NeedsSignatureOffset(int32_t code) {
    return std::any_of(std::begin(kSignatureCodeRanges), std::end(kSignatureCodeRanges),
                       [code](const int32_t(&r)[2]) { return code >= r[0] && code <= r[1]; });
}

bool AddressInEntry(const uint8_t* address, const FlowIPv4NetworkEntry& entry) {
    for (int i = 0; i < 4; ++i) {
        if ((address[i] & entry.mask[i]) != entry.network[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

RW_CPort::RW_CPort() = default;

RW_CPort::~RW_CPort() {
    // The copies, their VLAN lists and address buffers and the added networks are owned by their
    // containers; the paths and flows are not the port's.
    if (IsLabelCapableCard()) {
        mMplsInterface.reset();
        mExplicitRouteCache.clear();
    }
    mLsps.clear();
    mIgmpConfigured = false;
    mRxProtocolCodes.clear();
    if (mStreamObject != 0) {
        BKDestroyStreamConfigObject(mStreamObject);
        mStreamObject = 0;
    }
    mLoadMonitor.reset();
}

CTextLog& RW_CPort::Describe(CTextLog& log) {
    log.WriteText(kRule).WriteText("PortName: ").WriteText(mName).WriteText(kRule).WriteText("\n");
    log.WriteText("Port: ").WriteUnsigned(mHub).WriteText(" ").WriteUnsigned(mSlot);
    log.WriteText(" ").WriteUnsigned(mPort).WriteText("\n");
    log.WriteText("Port IP Address: ").WriteIPv4(mIpAddress.data()).WriteText("\n");
    log.WriteText("Speed Mode: ").WriteUnsigned(static_cast<uint32_t>(mSpeed)).WriteText("\n");
    log.WriteText("Duplex Mode: ").WriteInt(mDuplex).WriteText("\n");
    log.WriteText("Start: ").WriteDouble(mStartLoad).WriteText("\n");
    log.WriteText("Step: ").WriteDouble(mLoadStep).WriteText("\n");
    log.WriteText("DUTType: ").WriteInt(mDutType).WriteText("\n");
    log.WriteText("Network Count: ")
        .WriteUnsigned(static_cast<uint32_t>(mNetworks.size()))
        .WriteText("\n");
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        log.WriteText("Net Mask: ").WriteIPv4(entry->mask).WriteText("\n");
        log.WriteText("Gateway: ").WriteIPv4(entry->gateway).WriteText("\n");
    }
    log.WriteText("The flow control: ").WriteText(mFlowControl ? "on" : "off").WriteText("\n");
    log.WriteText("Background Pattern: ");
    const int32_t mode = log.NumberMode();
    log.SetNumberMode(CTextLog::kHexadecimal);
    for (uint32_t i = 0; i < mBackgroundPattern.Size(); ++i) {
        log.WriteByte(mBackgroundPattern.Bytes()[i]);
    }
    log.SetNumberMode(mode);
    return log.WriteText("\n");
}

void RW_CPort::WriteStatisticsLine(std::FILE* file) {
    if (file == nullptr) {
        return;
    }
    char address[64];
    std::snprintf(address, sizeof address, "%lu:%lu:%lu", static_cast<unsigned long>(mHub),
                  static_cast<unsigned long>(mSlot), static_cast<unsigned long>(mPort));
    std::fprintf(file, "%9s,", address);
    std::fprintf(file, " %13lu, %13lu,", static_cast<unsigned long>(mTxStreamCount),
                 static_cast<unsigned long>(mRxStreamCount));
    std::fprintf(file, "  %12d,  %12d,", static_cast<int>(mTxFlows.size()),
                 static_cast<int>(mRxFlows.size()));
    char firmware[64];
    std::snprintf(firmware, sizeof firmware, "%u.%u.%u", unsigned{mFwVersion.major},
                  unsigned{mFwVersion.minor}, unsigned{mFwVersion.build});
    std::fprintf(file, " %*s\n", kStatisticsFirmwareWidth, firmware);
}

// ----- operations whose base does nothing or answers a constant -----
void RW_CPort::StartAutoNegotiation() {}
void RW_CPort::CheckAutoNegotiation() {}
void RW_CPort::WaitForLink() {}
// The port forgets its port result too: the result may belong to a pool a test releases.
void RW_CPort::ClearLoadSubject() {
    mLoadSubject = nullptr;
    mResultObject = nullptr;
}
void RW_CPort::SetMarkedFlowStreamsState(bool /*enable*/) {}
int32_t RW_CPort::StartArps() { return 0; }
uint32_t RW_CPort::ScaleArpGap(uint32_t microseconds) { return microseconds; }
int32_t RW_CPort::ResetStreamCounters() {
    mEnabledTxStreams = mTxStreamCount;
    mStreamsDefinedCount = 0;
    mStreamsDefined = false;
    return 0;
}
uint32_t RW_CPort::GetExtraStreamCount() { return 0; }
void RW_CPort::DefineLearningStreams() { mStreamsDefined = true; }
void RW_CPort::EnableTestStreams(bool /*enable*/) {}
void RW_CPort::EnableResolutionStreams(bool /*enable*/) {}
bool RW_CPort::UpdateStreamExtensions() { return false; }
uint32_t RW_CPort::GetIgmpMembershipCount() {
    return static_cast<uint32_t>(mIgmpMemberships.size());
}
int32_t RW_CPort::WaitForArps() { return 0; }
void RW_CPort::EstimateResolutionTime(bool /*firstList*/, bool /*secondList*/) {}
double RW_CPort::SetLoad(double load) {
    mLoad = load;
    return mLoad;
}
uint32_t RW_CPort::SetIterationLoad(uint32_t iteration) {
    mLoad = iteration * mLoadStep + mStartLoad;
    return iteration;
}
void RW_CPort::RepeatPerStreamSetup() {
    uint32_t streamIndex = 1;
    for (CFlow* flow : mTxFlows) {
        const uint32_t streams = flow->GetVariableCount() + 1;
        if (flow->StreamIds().empty()) {
            for (uint32_t i = 0; i < streams; ++i) {
                flow->CallPerStreamSetup(streamIndex + i);
            }
        }
        streamIndex += streams;
    }
}
void RW_CPort::FindMiiAddress() {}
double RW_CPort::GetLineRate() { return 0.0; }
const uint8_t* RW_CPort::GetMacAddress() { return nullptr; }
void RW_CPort::SetStreamRates() {}
void RW_CPort::SetRatesPerFlow() {}
void RW_CPort::EnablePadding() {}
void RW_CPort::DisablePadding() {}
bool RW_CPort::IsLegacyPosCard() { return false; }
bool RW_CPort::IsEthernetPort() { return false; }
bool RW_CPort::IsPosPort() { return false; }
bool RW_CPort::IsWanPort() { return false; }
bool RW_CPort::IsAtmPort() { return false; }
bool RW_CPort::IsDualMediaCard() { return false; }
bool RW_CPort::IsTenGigabitCard() { return false; }
bool RW_CPort::SupportsIpv6() { return false; }
bool RW_CPort::HasLargeHeaderFlow() { return false; }
uint16_t RW_CPort::GetDefaultVlanId() { return kNoIgmpVlan; }
void RW_CPort::ShareRestOfRate() {}
bool RW_CPort::CheckRatesPerFlow(uint32_t /*iteration*/) { return false; }
void RW_CPort::SetRatesPerIteration(uint8_t /*value*/) {}
bool RW_CPort::HasRatesPerIteration() { return false; }
void RW_CPort::ResizeIterationTables(int32_t /*iterations*/) {}
void RW_CPort::CommitStreams() {}
uint16_t RW_CPort::GetVlanTpid() { return 0; }
void RW_CPort::CreatePlaceholderStream() {}
bool RW_CPort::RegisterReceiveStreamId(uint32_t /*id*/, CFlow* /*flow*/) { return true; }
void RW_CPort::NormalizeReceiveStreamId(uint32_t& /*id*/) {}

// ----- flows, networks and small operations -----
void RW_CPort::AddTxFlow(CFlow* flow) {
    mTxFlows.push_back(flow);
    if (flow->CastType() == kFlowCastMulticast) {
        mTxMulticastFlows.push_back(flow);
    }
}

void RW_CPort::SetFlowsBurstValue(double value) {
    for (CFlow* flow : mTxFlows) {
        flow->SetPacketsPerStream(value);
    }
}

void RW_CPort::AddRxFlow(CFlow* flow) {
    mRxFlows.push_back(flow);
    if (flow->CastType() == kFlowCastMulticast) {
        mRxMulticastFlows.push_back(flow);
    }
}

void RW_CPort::ClearFlowBindings() {
    mTxFlows.clear();
    mTxMulticastFlows.clear();
    mRxFlows.clear();
    mRxMulticastFlows.clear();
    mRxProtocolCodes.clear();
    mIgmpMemberships.clear();
    mMulticastGroups.clear();
    mImixLists.clear();
    mImixKeys.clear();
    mImixRateKeys.clear();
    mImixEntries.clear();
    mHasImixFlows = false;
}

void RW_CPort::AddRxProtocolCode(CFlow* flow) {
    if (mRxProtocolCodes.size() > kMaxRxProtocolCodes) {
        return;
    }
    if (NeedsSignatureOffset(flow->FlowType())) {
        mRxProtocolCodes.insert(flow->FlowType());
    }
}

CFlow* RW_CPort::FindRxFlowByStreamId(uint32_t id) const {
    const auto found = std::find_if(mRxFlows.begin(), mRxFlows.end(),
                                    [id](CFlow* flow) { return flow->HasStreamId(id); });
    return found != mRxFlows.end() ? *found : nullptr;
}

namespace {
std::vector<CFlow*> FlowsToGroup(const std::vector<CFlow*>& flows, uint32_t groupAddress) {
    std::vector<CFlow*> found;
    for (CFlow* flow : flows) {
        uint8_t address[4] = {};
        if (!flow->GetDestinationIp(address)) {
            std::memset(address, 0, sizeof address);
        }
        const uint32_t value = (uint32_t{address[0]} << 24) | (uint32_t{address[1]} << 16) |
                               (uint32_t{address[2]} << 8) | address[3];
        if (value == groupAddress) {
            found.push_back(flow);
        }
    }
    return found;
}
} // namespace

std::vector<CFlow*> RW_CPort::FindTxMulticastFlows(uint32_t groupAddress) const {
    return FlowsToGroup(mTxMulticastFlows, groupAddress);
}

std::vector<CFlow*> RW_CPort::FindRxMulticastFlows(uint32_t groupAddress) const {
    return FlowsToGroup(mRxMulticastFlows, groupAddress);
}

bool RW_CPort::HasTableSizedTxFlow() const {
    return std::any_of(mTxFlows.begin(), mTxFlows.end(),
                       [](CFlow* flow) { return !flow->HasFixedFrameLength(); });
}

bool RW_CPort::FirstTableSizedTxFlowNotImix() const {
    const auto first = std::find_if(mTxFlows.begin(), mTxFlows.end(),
                                    [](CFlow* flow) { return !flow->HasFixedFrameLength(); });
    return first != mTxFlows.end() && !(*first)->IsImixFlow();
}

bool RW_CPort::HasVariableTxFlow() const {
    return std::any_of(mTxFlows.begin(), mTxFlows.end(), [](CFlow* flow) {
        return flow->VariableCount() != 0 || flow->SecondVariableCount() != 0;
    });
}

bool RW_CPort::AllFlowsIpv6() const {
    const auto ipv6 = [](CFlow* flow) { return flow->IsIPv6Flow(); };
    return mIpv6Enabled && std::all_of(mTxFlows.begin(), mTxFlows.end(), ipv6) &&
           std::all_of(mRxFlows.begin(), mRxFlows.end(), ipv6);
}

void RW_CPort::AddNetworkFromLease(const PortLease& lease, uint16_t vlanId, bool destinationSide) {
    const PortLeaseTriple& triple = destinationSide ? lease.destination : lease.source;
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        if (AddressInEntry(triple.address, *entry)) {
            return;
        }
    }
    auto entry = std::make_unique<FlowIPv4NetworkEntry>();
    std::memcpy(entry->gateway, triple.gateway, 4);
    std::memcpy(entry->mask, triple.mask, 4);
    std::memcpy(entry->address, triple.address, 4);
    for (int i = 0; i < 4; ++i) {
        entry->network[i] = static_cast<uint8_t>(triple.address[i] & triple.mask[i]);
    }
    if (vlanId != kNoIgmpVlan) {
        entry->vlanIds = mVlanLists.emplace_back(1, vlanId).data();
        entry->vlanIdCount = 1;
        entry->vlanListPresent = 1;
    }
    mNetworks.push_back(entry.get());
    mAddedNetworks.push_back(std::move(entry));
}

} // namespace RillwayApi
