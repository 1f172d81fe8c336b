// An IPv6 flow against its ports' IPv6 networks: the networks of both sides and their gateways,
// the pre-run checks, and the receiving-flow records of the learning trainers.
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/ipv6_flow.h"
#include "flows/ipv6_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint16_t kLargestPrefix = 128;
constexpr size_t kMostTags = 8;
constexpr int32_t kDutLayer2 = 2, kDutLayer3 = 3;

// The 16 bytes of a network buffer (shorter buffers read as zero-padded).
std::array<uint8_t, kIPv6AddressBytes> NetworkBytes(const FlowIPv6NetworkEntry& network,
                                                    const uint8_t* buffer) {
    std::array<uint8_t, kIPv6AddressBytes> bytes{};
    if (buffer != nullptr) {
        std::memcpy(bytes.data(), buffer, std::min<size_t>(network.addressLength, bytes.size()));
    }
    return bytes;
}

uint16_t PrefixOf(const FlowIPv6NetworkEntry& network) {
    return network.prefixLength > kLargestPrefix ? 0 : network.prefixLength;
}

uint32_t LastWord(const uint8_t* address) { return ReadBigEndian32(address + 12); }

// Copies over the present length of a record field.
void CopyInto(std::vector<uint8_t>& field, const uint8_t* bytes, size_t available) {
    std::copy_n(bytes, std::min(field.size(), available), field.begin());
}

} // namespace

const FlowIPv6NetworkEntry* CIPv6Flow::SourceNetwork() const {
    return mTxPort != nullptr ? FindPortByIndex(mTxPort->Ipv6Networks(), mSourceNetworkIndex)
                              : nullptr;
}

const FlowIPv6NetworkEntry* CIPv6Flow::DestinationNetwork() const {
    return !mRxPorts.empty() && mRxPorts.front() != nullptr
               ? FindPortByIndex(mRxPorts.front()->Ipv6Networks(), mDestinationNetworkIndex)
               : nullptr;
}

void CIPv6Flow::ValidateNetworks() { ValidateIPv6Networks(); }

void CIPv6Flow::ValidateIPv6Networks() {
    if (const FlowIPv6NetworkEntry* source = SourceNetwork(); source == nullptr) {
        RaiseFlowError(std::string(ipv6text::kTheFlow) + mName +
                           std::string(ipv6text::kNoSourceNetwork),
                       kSeverityError, kErrorConfiguration, true);
    } else {
        const auto gateway = NetworkBytes(*source, source->gateway);
        mSourceGateway.assign(gateway.begin(), gateway.end());
        mSourcePrefixLength = PrefixOf(*source);
        const auto network = NetworkBytes(*source, source->address);
        if (!IPv6InSameNetwork(mSourceAddress.data(), network.data(), mSourcePrefixLength,
                               PrefixOf(*source))) {
            RaiseFlowError(std::string(ipv6text::kSourceIpOfFlow) + mName +
                               std::string(ipv6text::kNoSourceNetwork) +
                               std::string(ipv6text::kDoYouWantToContinue),
                           kSeverityQuestion, kErrorConfiguration, true);
        }
    }
    if (mCastType != kFlowCastUnicast || mRxPorts.empty()) {
        return;
    }
    const FlowIPv6NetworkEntry* destination = DestinationNetwork();
    if (destination == nullptr) {
        RaiseFlowError(std::string(ipv6text::kDestinationIpOfFlow) + mName +
                           std::string(ipv6text::kNoDestinationNetwork),
                       kSeverityError, kErrorConfiguration, true);
        return;
    }
    const auto gateway = NetworkBytes(*destination, destination->gateway);
    mDestinationGateway.assign(gateway.begin(), gateway.end());
    mDestinationPrefixLength = PrefixOf(*destination);
}

void CIPv6Flow::Validate() {
    CEthernetFlow::Validate();
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        if (mOwnLength != 0 || mRandomLength != 1) {
            ValidatePacketLength(FrameLength());
        } else {
            ValidatePacketLength(static_cast<uint32_t>(mRandomMinLength));
            ValidatePacketLength(static_cast<uint32_t>(mRandomMaxLength));
        }
    }
    CheckRouterAddresses();
    if (IsVlanTagged() != 0) {
        CheckVlanAgainstPrefix();
    }
    if (!FlowUsesIPv6(this) && IsValidVlanId(mIPv6VlanId)) {
        RaiseFlowError("Flow " + mName + std::string(ipv6text::kNoEmbeddedIPv6), kSeverityError,
                       kErrorConfiguration, true);
    }
    if (mVlanTagged != 0 && mStackedTags.size() >= kMostTags) {
        RaiseFlowError(std::string(ipv6text::kTooManyTags) +
                           std::to_string(mStackedTags.size() + 1) +
                           std::string(ipv6text::kOnTheFlow) + mName + ".\n",
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CIPv6Flow::CheckRouterAddresses() {
    CTestCore* test = CurrentTest();
    const bool cyclicArp = test != nullptr && test->CyclicArp();
    if (mTxPort->IsWanPort() || mTxPort->IsAtmPort() ||
        (mHighDensity != 0 && mTxPort->IsGigaloftEthernetOrDelta110Card() && !cyclicArp) ||
        (mCastType == kFlowCastMulticast && mSteps[kStepDestinationIp] > 0)) {
        return;
    }
    struct Side {
        int step;
        const uint8_t* address;
        const std::vector<uint8_t>& gateway;
        std::string_view same;
        std::string_view lead, tail, check;
    };
    const Side sides[] = {
        {kStepDestinationIp, mDestinationAddress.data(), mDestinationGateway,
         ipv6text::kDestinationIsRouter, ipv6text::kDestinationRangeLead,
         ipv6text::kDestinationRangeTail, ipv6text::kDestinationRangeCheck},
        {kStepSourceIp, mSourceAddress.data(), mSourceGateway, ipv6text::kSourceIsRouter,
         ipv6text::kSourceRangeLead, ipv6text::kSourceRangeTail, ipv6text::kSourceRangeCheck},
    };
    for (const Side& side : sides) {
        const int32_t step = mSteps[side.step];
        if (step == 0) {
            continue;
        }
        std::array<uint8_t, kIPv6AddressBytes> gateway{};
        std::copy_n(side.gateway.begin(), std::min(side.gateway.size(), gateway.size()),
                    gateway.begin());
        if (std::memcmp(side.address, gateway.data(), kIPv6AddressBytes) == 0) {
            RaiseFlowError(std::string(ipv6text::kForFlow) + mName + std::string(side.same),
                           kSeverityError, kErrorConfiguration, true);
        }
        const int64_t g = LastWord(gateway.data());
        const int64_t a = LastWord(side.address);
        const int64_t s = step;
        if (g >= a && g - a <= int64_t{mVariableCount} * s && (g - a) % s == 0) {
            std::ostringstream text;
            text << side.lead << mName << side.tail << '\n' << side.check << '\n';
            RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
        }
    }
}

void CIPv6Flow::CheckVlanAgainstPrefix() {
    const FlowIPv6NetworkEntry* network = SourceNetwork();
    if (network == nullptr) {
        RaiseFlowError(ipv6text::kNoPrefixForVlan, kSeverityError, kErrorInternal, true);
    }
    const uint16_t vlanId = mIPv6VlanId;
    if (network != nullptr && network->vlanIds != nullptr &&
        std::find(network->vlanIds, network->vlanIds + network->vlanIdCount, vlanId) !=
            network->vlanIds + network->vlanIdCount) {
        return;
    }
    std::ostringstream text;
    text << "Flow " << mName << ipv6text::kInvalidVlanId << vlanId << '\n';
    RaiseStreamError(text, kSeverityError, kErrorConfiguration);
}

void CIPv6Flow::FillRxRecord(RxFlowRecord& record, int32_t dutType, bool reverse) {
    if (!reverse) {
        const bool ethernet = !mRxPorts.empty() && mRxPorts.front()->IsEthernetPort();
        record.vlanId = ethernet ? mVlanId : kFlowNoVlanId;
    } else {
        record.vlanId = mTxPort->IsEthernetPort() ? mIPv6VlanId : kFlowNoVlanId;
    }
    if (dutType != kDutLayer2 && dutType != kDutLayer3) {
        if (reverse) {
            std::ostringstream text;
            text << ipv6text::kDutType << dutType << ipv6text::kNotSupported;
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        }
        return;
    }
    const StreamIPv6& common = Common();
    std::array<uint8_t, kIPv6AddressBytes> gateway{};
    if (reverse) {
        std::memcpy(gateway.data(), common.RouterIP, gateway.size());
    } else {
        std::copy_n(mDestinationGateway.begin(),
                    std::min(mDestinationGateway.size(), gateway.size()), gateway.begin());
    }
    const uint8_t* ownMac = reverse ? mSourceMac : mDestinationMac;
    const uint8_t* peerMac = reverse ? mDestinationMac : mSourceMac;
    const uint8_t* ownIp = reverse ? mSourceAddress.data() : mDestinationAddress.data();
    const uint8_t* peerIp = reverse ? mDestinationAddress.data() : mSourceAddress.data();
    CopyInto(record.gateway, gateway.data(), gateway.size());
    CopyInto(record.ownMac, ownMac, 6);
    CopyInto(record.peerMac, peerMac, 6);
    CopyInto(record.ownIp, ownIp, kIPv6AddressBytes);
    CopyInto(record.peerIp, peerIp, kIPv6AddressBytes);
    if (dutType == kDutLayer3 && FlowOptions().ArpDstIp &&
        IPv6InSameNetwork(mDestinationAddress.data(), mSourceAddress.data(), mSourcePrefixLength,
                          mDestinationPrefixLength)) {
        std::fill(record.gateway.begin(), record.gateway.end(), 0);
    }
}

void CIPv6Flow::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    FillRxRecord(record, dutType, false);
}

void CIPv6Flow::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    FillRxRecord(record, dutType, true);
}

} // namespace RillwayApi
