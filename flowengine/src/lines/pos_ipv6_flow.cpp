#include "lines/pos_ipv6_flow.h"

#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ipv6_flow.h"
#include "flows/ipv6_flow_texts.h"
#include "lines/pos_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kIpv6HeaderBytes = 40, kTcpHeaderBytes = 20, kUdpHeaderBytes = 8;
constexpr uint32_t kSignatureBytes = 18;
constexpr uint8_t kStreamProtocolIpv6 = 16;
constexpr std::string_view kNoIpv6Flows = " does not support IPv6 flows";
constexpr std::string_view kNotInNetwork = " does not belong to any network defined for this port";

// The header numbers of the stream object (the extension headers are not counted).
constexpr uint16_t kIpv6HeaderNumber = 1, kUpperLayerHeaderNumber = 2;

// Where the upper-layer headers of the chain keep their fields (host order).
constexpr size_t kSourcePortAt = 0, kDestinationPortAt = 2;
constexpr size_t kTcpAckAt = 8, kTcpSequenceAt = 12, kTcpWindowAt = 16, kTcpFlagsAt = 18;

// The object kind of each extension header of the chain.
struct ExtensionKind {
    uint8_t nextHeader;
    uint16_t kind;
};
constexpr ExtensionKind kExtensionKinds[] = {
    {kIPv6HopByHop, BK_HEADER_IPV6_HOP_BY_HOP},
    {kIPv6Fragment, BK_HEADER_IPV6_FRAGMENT},
    {kIPv6DestinationOptions, BK_HEADER_IPV6_DESTINATION},
    {kIPv6Routing, BK_HEADER_IPV6_ROUTING},
    {kIPv6Authentication, BK_HEADER_IPV6_AUTHENTICATION},
    {kIPv6Esp, BK_HEADER_IPV6_ESP},
};

template <typename T> T ReadHost(const std::vector<uint8_t>& bytes, size_t at) {
    T value{};
    if (at + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + at, sizeof value);
    }
    return value;
}

void RaiseConfigurationError(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

std::unique_ptr<CFlow> CreatePosIPv6Flow() { return std::make_unique<CPosIPv6Flow>(); }

const FlowClassRegistration kPosIpv6FlowClass{"CPosIPv6Flow", CreatePosIPv6Flow};

} // namespace

CPosIPv6Flow::CPosIPv6Flow() { mMinFrameLength = HeaderBytes() + kSignatureBytes; }

void CPosIPv6Flow::Configure(FlowFlowRecord* record) {
    const FlowPosIPv6Part& part = record->protocol.posIPv6;
    mFlowType = record->flowType;
    mBaseStream = StreamIPv6{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = kStreamProtocolIpv6;
    mBaseStream.ucTagField = record->tagField;
    if (part.sourceAddress != nullptr) {
        std::memcpy(mBaseStream.SourceIP, part.sourceAddress, kIPv6AddressBytes);
    }
    if (part.destinationAddress != nullptr) {
        std::memcpy(mBaseStream.DestinationIP, part.destinationAddress, kIPv6AddressBytes);
    }
    mTxNetworkIndex = part.txNetworkIndex;
    mRxNetworkIndex = part.rxNetworkIndex;
    if (part.headerBlock == nullptr) {
        RaiseConfigurationError(std::string(ipv6text::kNullNext));
    } else {
        TakeChain(*part.headerBlock);
    }
    // The shortest frame carries the whole chain and, when the flow sends one, the signature.
    mMinFrameLength = HeaderBytes() + (record->tagField != 0 ? kSignatureBytes : 0);
    ConfigureCommon(record);
    const uint32_t length = ReadWideFrameLength(*record);
    if (length > 0) {
        SetFrameLength(length, 0);
    }
}

void CPosIPv6Flow::TakeChain(const IPv6HeaderBlock& block) {
    mChain = ReadIPv6HeaderChain(block, mFlowType);
    mBaseStream.ucTrafficClass = mChain.trafficClass;
    mBaseStream.ulFlowLabel = mChain.flowLabel;
    mBaseStream.ucHopLimit = mChain.hopLimit;
    mBaseStream.ucNextHeader = mChain.firstNextHeader;
    if (!mChain.complete && !mChain.headers.empty()) {
        // The reader stops quietly at a copied node whose next pointer is null: the chain has
        // no end node.
        const IPv6HeaderNode* node = &block.firstNode;
        for (size_t i = 1; i < mChain.headers.size() && node != nullptr; ++i) {
            node = node->next;
        }
        if (node != nullptr && node->next == nullptr) {
            RaiseConfigurationError(std::string(ipv6text::kNullNext));
        }
    }
    mExtensionBytes = 0;
    for (const IPv6HeaderCopy& header : mChain.headers) {
        mExtensionBytes +=
            static_cast<uint32_t>(IPv6ExtensionBytes(header.nextHeader, header.data));
        if (header.nextHeader == kIPv6Tcp || header.nextHeader == kIPv6Udp) {
            mUpperLayer = header.nextHeader;
            mSourcePort = ReadHost<uint16_t>(header.data, kSourcePortAt);
            mDestinationPort = ReadHost<uint16_t>(header.data, kDestinationPortAt);
            if (header.nextHeader == kIPv6Tcp) {
                mTcpAcknowledgement = ReadHost<uint32_t>(header.data, kTcpAckAt);
                mTcpSequence = ReadHost<uint32_t>(header.data, kTcpSequenceAt);
                mTcpWindow = ReadHost<uint16_t>(header.data, kTcpWindowAt);
                mTcpFlags = header.data.size() > kTcpFlagsAt ? header.data[kTcpFlagsAt] : 0;
            }
        }
    }
    if (mFlowType == kFlowPosIPv6Second && mUpperLayer != kIPv6Tcp) {
        RaiseConfigurationError(std::string(ipv6text::kNoTcpHeader));
    } else if (mFlowType == kFlowPosIPv6Third && mUpperLayer != kIPv6Udp) {
        RaiseConfigurationError(std::string(ipv6text::kNoUdpHeader));
    }
}

CTextLog& CPosIPv6Flow::Describe(CTextLog& log) {
    CFlow::Describe(log);
    log.WriteText("Traffic Class: ").WriteUnsigned(mBaseStream.ucTrafficClass).WriteChar('\n');
    log.WriteText("Flow Label: ").WriteUnsigned(mBaseStream.ulFlowLabel).WriteChar('\n');
    log.WriteText("Hop Limit: ").WriteUnsigned(mBaseStream.ucHopLimit).WriteChar('\n');
    return log.WriteChar('\n');
}

void CPosIPv6Flow::Validate() {
    CPosFlow::Validate();
    if (!mTxPort->SupportsIpv6()) {
        RaiseConfigurationError(std::string(postext::kPortWord) + mTxPort->Name() +
                                std::string(kNoIpv6Flows));
    }
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mFrameLength);
    }
}

void CPosIPv6Flow::ValidateNetworks() {
    const std::vector<FlowIPv6NetworkEntry*>& networks = mTxPort->Ipv6Networks();
    if (mTxNetworkIndex < 0 || static_cast<size_t>(mTxNetworkIndex) >= networks.size()) {
        RaiseConfigurationError(std::string(ipv6text::kSourceIpOfFlow) + mName +
                                std::string(kNotInNetwork));
        return;
    }
    const FlowIPv6NetworkEntry& network = *networks[static_cast<size_t>(mTxNetworkIndex)];
    std::memset(mBaseStream.RouterIP, 0, kIPv6AddressBytes);
    if (network.gateway != nullptr) {
        std::memcpy(mBaseStream.RouterIP, network.gateway,
                    std::min<size_t>(network.addressLength, kIPv6AddressBytes));
    }
}

void CPosIPv6Flow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mFrameLength = length;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
}

void CPosIPv6Flow::EndpointAddresses(FlowEndpointAddresses* record, bool /*destination*/) {
    // An IPv6 flow has no IPv4 address to give, and POS frames no MAC addresses.
    std::memset(record->ip, 0, sizeof record->ip);
    std::memset(record->mac, 0, sizeof record->mac);
}

uint32_t CPosIPv6Flow::HeaderBytes() const {
    uint32_t bytes = kPosLinkHeaderBytes + kIpv6HeaderBytes + mExtensionBytes;
    if (mUpperLayer == kIPv6Tcp) {
        bytes += kTcpHeaderBytes;
    } else if (mUpperLayer == kIPv6Udp) {
        bytes += kUdpHeaderBytes;
    }
    return bytes;
}

// ----- streams -----

void CPosIPv6Flow::DefineStreams(uint32_t firstStreamIndex) { AssignStreamIds(firstStreamIndex); }

void CPosIPv6Flow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, static_cast<uint16_t>(firstStreamIndex));
    BKIPv6Header ipHeader{};
    ipHeader.ucTrafficClass = mBaseStream.ucTrafficClass;
    ipHeader.ucNextHeader = mBaseStream.ucNextHeader;
    ipHeader.ucHopLimit = mBaseStream.ucHopLimit;
    ipHeader.ulFlowLabel = mBaseStream.ulFlowLabel;
    std::memcpy(ipHeader.ucSourceIP, mBaseStream.SourceIP, kIPv6AddressBytes);
    std::memcpy(ipHeader.ucDestinationIP, mBaseStream.DestinationIP, kIPv6AddressBytes);
    std::memcpy(ipHeader.ucRouterIP, mBaseStream.RouterIP, kIPv6AddressBytes);
    pHeaderInfo.uiHeaderKind = BK_HEADER_IPV6;
    ChassisCall(ipv6text::kCallIPv6Header.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv6Header));
    });
    for (IPv6HeaderCopy& header : mChain.headers) {
        const auto* extension =
            std::ranges::find(kExtensionKinds, header.nextHeader, &ExtensionKind::nextHeader);
        if (extension == std::end(kExtensionKinds) || header.data.empty()) {
            continue; // the upper-layer header follows the extension headers
        }
        pHeaderInfo.uiHeaderKind = extension->kind;
        ChassisCall("BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, size)", [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, header.data.data(),
                                          static_cast<int32_t>(header.data.size()));
        });
    }
    CreateUpperLayerObject(pHeaderInfo);
    SendObjectTxConfig(handle, firstStreamIndex, mFrameLength, mBaseStream.ucRandomLength);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    const auto copyCount = static_cast<uint16_t>(copies);
    BKProtocolHeaderCopy pCopy = CopyObjectStream(handle, firstStreamIndex, copyCount);
    BKIPv6Header ipSteps{};
    WriteIPv6Step(static_cast<uint32_t>(mSteps[kStepSourceIp]), ipSteps.ucSourceIP);
    WriteIPv6Step(static_cast<uint32_t>(mSteps[kStepDestinationIp]), ipSteps.ucDestinationIP);
    pCopy.uiHeaderNumber = kIpv6HeaderNumber;
    pCopy.uiHeaderKind = BK_HEADER_IPV6;
    ChassisCall(ipv6text::kCallCopyIPv6Header.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &ipSteps); });
    CopyUpperLayerObject(pCopy);
    FinishObjectCopies(handle, firstStreamIndex, copyCount);
}

void CPosIPv6Flow::CreateUpperLayerObject(BKProtocolHeaderRequest& request) const {
    if (mUpperLayer == kIPv6Udp) {
        BKUDPHeader udpHeader{};
        udpHeader.uiSourcePort = mSourcePort;
        udpHeader.uiDestPort = mDestinationPort;
        request.uiHeaderKind = BK_HEADER_UDP;
        ChassisCall(postext::kCallUdpHeader.data(), [&] {
            return BKCreateProtocolHeader(&request, &udpHeader, sizeof(BKUDPHeader));
        });
    } else if (mUpperLayer == kIPv6Tcp) {
        BKTCPHeader tcpHeader{};
        tcpHeader.uiSourcePort = mSourcePort;
        tcpHeader.uiDestPort = mDestinationPort;
        tcpHeader.ulSequence = mTcpSequence;
        tcpHeader.ulAcknowledgement = mTcpAcknowledgement;
        tcpHeader.ucFlags = mTcpFlags;
        tcpHeader.uiWindow = mTcpWindow;
        request.uiHeaderKind = BK_HEADER_TCP;
        ChassisCall(postext::kCallTcpHeader.data(), [&] {
            return BKCreateProtocolHeader(&request, &tcpHeader, sizeof(BKTCPHeader));
        });
    }
}

void CPosIPv6Flow::CopyUpperLayerObject(BKProtocolHeaderCopy& copy) const {
    const auto sourceStep = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    const auto destinationStep = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    copy.uiHeaderNumber = kUpperLayerHeaderNumber;
    if (mUpperLayer == kIPv6Udp) {
        BKUDPHeader udpHeader{};
        udpHeader.uiSourcePort = sourceStep;
        udpHeader.uiDestPort = destinationStep;
        copy.uiHeaderKind = BK_HEADER_UDP;
        ChassisCall(postext::kCallCopyUdpHeader.data(),
                    [&] { return BKCopyProtocolHeader(&copy, &udpHeader); });
    } else if (mUpperLayer == kIPv6Tcp) {
        BKTCPHeader tcpHeader{};
        tcpHeader.uiSourcePort = sourceStep;
        tcpHeader.uiDestPort = destinationStep;
        copy.uiHeaderKind = BK_HEADER_TCP;
        ChassisCall(postext::kCallCopyTcpHeader.data(),
                    [&] { return BKCopyProtocolHeader(&copy, &tcpHeader); });
    }
}

} // namespace RillwayApi
