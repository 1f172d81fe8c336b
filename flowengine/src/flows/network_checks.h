// The network checks and receiving records of the IPv4 flows, written once over the header
// record types, which share their leading fields (MACs, addresses, mask and gateway):
// CFlow::CheckNetworks and CFlow::CheckGatewayRange for the flow's check before a run,
// ApplySourceNetwork behind CFlow::ValidateNetworks, and FillRxFlow, FillReverseRxFlow and
// FillAtmRxFlow behind CFlow::FormRxFlow and CFlow::FormReverseRxFlow.
#pragma once

#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace RillwayApi {

namespace networkcheck {

constexpr uint32_t kAddressBits = 32;
constexpr uint64_t kAddressSpan = 1ULL << kAddressBits;

// The first network of the list that holds the address (network order), or null.
const FlowIPv4NetworkEntry* FindPortNetwork(const std::vector<FlowIPv4NetworkEntry*>& networks,
                                            const uint8_t* address);
// The prefix length of a mask: 32 less the position of its lowest set bit; 0 for a mask of 0.
uint32_t PrefixLength(uint32_t mask);
// Copies the source over the vector's current length (never resizing it).
void CopyOver(std::vector<uint8_t>& field, const uint8_t* source, size_t size);
// With ArpDstIp on, a gateway between two ends of one subnet is cleared.
void ClearGatewayInSubnet(RxFlowRecord& record);
// False (after "DUT type: <type> is not currently supported") for a type other than 2 and 3.
bool CheckDutType(int32_t dutType);
void RaiseCheck(const std::ostringstream& text, int32_t severity = kSeverityError);

// One side of a range check: base host part B + step x count must stay within 0 .. host mask.
inline bool RangeLeavesNetwork(uint32_t base, int32_t step, uint32_t count, uint32_t hostMask) {
    const int64_t last = static_cast<int64_t>(base) + int64_t{step} * int64_t{count};
    return last < 0 || last > static_cast<int64_t>(hostMask);
}

} // namespace networkcheck

template <typename Header> void CFlow::CheckNetworks(const Header& header) {
    using namespace networkcheck;
    if (!mTxPort->IsWanPort()) {
        bool known = true;
        uint32_t mask = ReadBigEndian32(header.Netmask);
        if (mTxPort->IsAtmPort()) {
            const FlowIPv4NetworkEntry* network =
                FindPortNetwork(mTxPort->Networks(), header.SourceIP);
            if (network == nullptr) {
                std::ostringstream text;
                text << flowtext::kSourceIpOfFlow << mName << flowtext::kNotInPortNetwork
                     << mTxPort->Name();
                RaiseCheck(text);
                known = false;
            } else {
                mask = ReadBigEndian32(network->mask);
            }
        }
        if (known) {
            const uint32_t host = ~mask;
            const uint32_t base = ReadBigEndian32(header.SourceIP) & host;
            if (base == host || base == 0) {
                std::ostringstream text;
                text << "Flow: " << mName << flowtext::kInvalidSourceBase;
                RaiseCheck(text);
            }
            if (RangeLeavesNetwork(base, mSteps[kStepSourceIp], mVariableCount, host)) {
                std::ostringstream text;
                text << flowtext::kSomeAddressesOfFlow << mName << flowtext::kOutsideSource;
                RaiseCheck(text);
            }
        }
    }
    // The receivers' own checks report a flow without a receiving port.
    if (mRxPorts.empty() || mRxPorts.front()->IsWanPort() || mCastType != kFlowCastUnicast) {
        return;
    }
    RW_CPort* rx = mRxPorts.front();
    const FlowIPv4NetworkEntry* network = FindPortNetwork(rx->Networks(), header.DestinationIP);
    if (network == nullptr) {
        std::ostringstream text;
        text << flowtext::kDestinationIpOfFlow << mName << flowtext::kNotInPortNetwork
             << rx->Name();
        RaiseCheck(text);
        return;
    }
    const uint32_t host = ~ReadBigEndian32(network->mask);
    const uint32_t base = ReadBigEndian32(header.DestinationIP) & host;
    if (base == host || base == 0) {
        std::ostringstream text;
        text << "Flow: " << mName << flowtext::kInvalidDestinationBase;
        RaiseCheck(text);
    }
    const uint32_t count =
        rx->IsGigaloftOrDelta110FamilyCard() ? mSecondVariableCount : mVariableCount;
    if (RangeLeavesNetwork(base, mSteps[kStepDestinationIp], count, host)) {
        std::ostringstream text;
        text << flowtext::kSomeAddressesOfFlow << mName << flowtext::kOutsideDestination;
        RaiseCheck(text);
    }
}

template <typename Header> void CFlow::CheckGatewayRange(const Header& header) {
    using namespace networkcheck;
    const CTestCore* test = CurrentTest();
    const bool cyclicArp = test != nullptr && test->CyclicArp();
    if (mTxPort->IsWanPort() || mTxPort->IsAtmPort() ||
        (mHighDensity != 0 && mTxPort->IsGigaloftEthernetOrDelta110Card() && !cyclicArp) ||
        (mCastType == kFlowCastMulticast && mSteps[kStepDestinationIp] > 0)) {
        return;
    }
    const FlowIPv4NetworkEntry* destinationNetwork =
        mRxPorts.empty() ? nullptr
                         : FindPortNetwork(mRxPorts.front()->Networks(), header.DestinationIP);

    struct Side {
        bool destination;
        int32_t step;
    };
    for (const Side side :
         {Side{true, mSteps[kStepDestinationIp]}, Side{false, mSteps[kStepSourceIp]}}) {
        if (side.step == 0 || (side.destination && destinationNetwork == nullptr)) {
            continue;
        }
        // A bit offset moves the step up: the low 32 bits of 2^E x S.
        const uint32_t scaled =
            mBitOffset >= kAddressBits
                ? 0
                : static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(side.step))
                                        << mBitOffset);
        const uint32_t gateway =
            ReadBigEndian32(side.destination ? destinationNetwork->gateway : header.Gateway);
        const uint32_t address =
            ReadBigEndian32(side.destination ? header.DestinationIP : header.SourceIP);
        const uint32_t count = side.destination ? mSecondVariableCount : mVariableCount;
        const uint32_t mask =
            ReadBigEndian32(side.destination ? destinationNetwork->mask : header.Netmask);
        const uint32_t fixedBits = side.destination ? mDestinationBitMask : mSourceBitMask;
        if (gateway < address) {
            continue;
        }
        const uint32_t distance = gateway - address;
        if (distance == 0) {
            std::ostringstream text;
            text << flowtext::kForFlow << mName
                 << (side.destination ? flowtext::kDestinationIsGateway
                                      : flowtext::kSourceIsGateway);
            RaiseCheck(text);
        }
        // The range runs upwards only for a positive step.
        int64_t span = int64_t{count} * int64_t{static_cast<int32_t>(scaled)};
        if (fixedBits > PrefixLength(mask) && fixedBits <= kAddressBits) {
            span = std::min<int64_t>(span, static_cast<int64_t>(kAddressSpan >> fixedBits));
        }
        if (scaled != 0 && span >= int64_t{distance} && distance % scaled == 0) {
            std::ostringstream text;
            if (side.destination) {
                text << flowtext::kDestinationRangeHitsGateway << mName
                     << flowtext::kDestinationRangeHitsGatewayTail << "\n"
                     << flowtext::kCheckDestinationRange << "\n";
            } else {
                text << flowtext::kSourceRangeHitsGateway << mName
                     << flowtext::kSourceRangeHitsGatewayTail << "\n"
                     << flowtext::kCheckSourceRange << "\n";
            }
            RaiseCheck(text, kSeverityWarning);
        }
    }
}

// Takes the gateway and mask of the Tx port's network that holds the source address.
template <typename Header>
void ApplySourceNetwork(Header& header, const std::string& flowName,
                        const std::vector<FlowIPv4NetworkEntry*>& txNetworks) {
    const FlowIPv4NetworkEntry* network =
        networkcheck::FindPortNetwork(txNetworks, header.SourceIP);
    if (network == nullptr) {
        std::ostringstream text;
        text << flowtext::kSourceIpOfFlow << flowName << flowtext::kNotInThisPortNetwork;
        networkcheck::RaiseCheck(text);
        return;
    }
    std::memcpy(header.Gateway, network->gateway, sizeof(header.Gateway));
    std::memcpy(header.Netmask, network->mask, sizeof(header.Netmask));
}

namespace networkcheck {
// The receiving side's record: the network of the destination and the header's ends.
template <typename Header>
bool FillReceivingSide(RxFlowRecord& record, const Header& header, int32_t dutType,
                       const std::vector<FlowIPv4NetworkEntry*>& rxNetworks, bool addresses) {
    const FlowIPv4NetworkEntry* network = FindPortNetwork(rxNetworks, header.DestinationIP);
    if (network == nullptr) {
        RaiseFlowError(flowtext::kRxFlowsFormation, kSeverityError, kErrorInternal, true);
    }
    if (!CheckDutType(dutType)) {
        return false;
    }
    if (addresses) {
        if (network != nullptr) {
            CopyOver(record.gateway, network->gateway, sizeof(network->gateway));
            CopyOver(record.mask, network->mask, sizeof(network->mask));
        }
        CopyOver(record.peerIp, header.SourceIP, sizeof(header.SourceIP));
        CopyOver(record.ownIp, header.DestinationIP, sizeof(header.DestinationIP));
    }
    CopyOver(record.ownMac, header.DestinationMAC, sizeof(header.DestinationMAC));
    CopyOver(record.peerMac, header.SourceMAC, sizeof(header.SourceMAC));
    if (addresses && dutType == kFlowDutLayer3Device) {
        ClearGatewayInSubnet(record);
    }
    return true;
}
} // namespace networkcheck

template <typename Header>
void FillRxFlow(RxFlowRecord& record, const Header& header, int32_t dutType,
                const std::vector<FlowIPv4NetworkEntry*>& rxNetworks) {
    networkcheck::FillReceivingSide(record, header, dutType, rxNetworks, true);
}

template <typename Header>
void FillAtmRxFlow(RxFlowRecord& record, const Header& header, int32_t dutType,
                   const std::vector<FlowIPv4NetworkEntry*>& rxNetworks) {
    networkcheck::FillReceivingSide(record, header, dutType, rxNetworks,
                                    dutType == kFlowDutLayer3Device);
}

template <typename Header>
void FillReverseRxFlow(RxFlowRecord& record, const Header& header, int32_t dutType) {
    using networkcheck::CopyOver;
    record.vlanId = kFlowNoVlanId;
    if (!networkcheck::CheckDutType(dutType)) {
        return;
    }
    CopyOver(record.gateway, header.Gateway, sizeof(header.Gateway));
    CopyOver(record.mask, header.Netmask, sizeof(header.Netmask));
    CopyOver(record.peerIp, header.DestinationIP, sizeof(header.DestinationIP));
    CopyOver(record.ownIp, header.SourceIP, sizeof(header.SourceIP));
    CopyOver(record.ownMac, header.SourceMAC, sizeof(header.SourceMAC));
    CopyOver(record.peerMac, header.DestinationMAC, sizeof(header.DestinationMAC));
    if (dutType == kFlowDutLayer3Device) {
        networkcheck::ClearGatewayInSubnet(record);
    }
}

} // namespace RillwayApi
