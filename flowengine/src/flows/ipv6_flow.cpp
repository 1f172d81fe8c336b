#include "flows/ipv6_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/ipv6_flow_texts.h"
#include "model/flow_record_readers.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint32_t kIPv6MaxFrameLength = 1514;
constexpr uint32_t kIPv6MinFrameLength = 72;
constexpr int16_t kIPv6HeaderOverhead = 14;
constexpr uint16_t kIPv6Features = CFlow::kFeatureIpHeader | CFlow::kFeatureModifiableLength;
constexpr uint16_t kTcpFeature = 4, kUdpFeature = 2;
constexpr uint8_t kIPv6AddressLength = 16;
constexpr uint32_t kSignatureBytes = 18;
constexpr uint32_t kBytesPerTag = 4;
constexpr uint32_t kStackedTagsPortFlag = 0x40;

// Header bytes without CRC of each flow type, untagged and tagged (Ethernet + IPv6 + signature,
// TCP 20 or UDP 8, the tag 4).
struct TypeLimits {
    int32_t type;
    uint32_t untagged;
    uint32_t tagged;
    size_t size;
    size_t taggedSize;
    uint8_t protocol;
    uint8_t taggedProtocol;
};
constexpr TypeLimits kTypeLimits[] = {
    {kFlowIPv6, 72, 76, sizeof(StreamIPv6), sizeof(StreamIPv6VLAN), 16, 19},
    {kFlowIPv6Tcp, 92, 96, sizeof(StreamTCPIPv6), sizeof(StreamTCPIPv6VLAN), 18, 18},
    {kFlowIPv6Udp, 80, 84, sizeof(StreamUDPIPv6), sizeof(StreamUDPIPv6VLAN), 17, 17},
};
const TypeLimits* LimitsOf(int32_t type) {
    const auto* row = std::ranges::find(kTypeLimits, type, &TypeLimits::type);
    return row != std::end(kTypeLimits) ? row : nullptr;
}

// The minimum frame length with the data-integrity option by card code (1015, 1016, 1017).
struct IntegrityMinimum {
    int32_t cards[4];
    uint32_t lengths[3];
};
constexpr IntegrityMinimum kIntegrityMinimums[] = {
    {{40, 68, 40, 68}, {85, 105, 93}},
    {{66, 67, 75, 76}, {100, 132, 116}},
};
constexpr uint32_t kGroupDIntegrity[3] = {90, 110, 98};

// Content records of the chain by node type and the bytes each adds to the extension length.
enum class ShareRule { kUnitsOf8, kUnitsOf4, kFixed8, kEspLengths, kNone };
struct ChainHeader {
    uint8_t type;
    size_t contentSize;
    ShareRule share;
    bool extension;
};
constexpr ChainHeader kChainHeaders[] = {
    {kIPv6HopByHop, 274, ShareRule::kUnitsOf8, true},
    {kIPv6DestinationOptions, 274, ShareRule::kUnitsOf8, true},
    {kIPv6Routing, 340, ShareRule::kUnitsOf8, true},
    {kIPv6Fragment, 28, ShareRule::kFixed8, true},
    {kIPv6Authentication, 284, ShareRule::kUnitsOf4, true},
    {kIPv6Esp, 796, ShareRule::kEspLengths, true},
    {kIPv6Tcp, 20, ShareRule::kNone, false},
    {kIPv6Udp, 6, ShareRule::kNone, false},
};
constexpr size_t kHeaderLengthByte = 1;
constexpr size_t kEspLengthBytes[] = {12, 268, 524};
constexpr int32_t kFixedExtensionBytes = 8;

int32_t ExtensionShare(ShareRule rule, const std::vector<uint8_t>& content) {
    switch (rule) {
    case ShareRule::kUnitsOf8:
        return content[kHeaderLengthByte] * 8;
    case ShareRule::kUnitsOf4:
        return content[kHeaderLengthByte] * 4;
    case ShareRule::kFixed8:
        return kFixedExtensionBytes;
    case ShareRule::kEspLengths: {
        int32_t sum = kFixedExtensionBytes;
        for (size_t at : kEspLengthBytes) {
            sum += content[at];
        }
        return sum;
    }
    case ShareRule::kNone:
        break;
    }
    return 0;
}

// The TCP and UDP content records.
constexpr size_t kTcpSourcePort = 0, kTcpDestinationPort = 2, kTcpAck = 8, kTcpSequence = 12,
                 kTcpWindow = 16, kTcpFlags = 18;
constexpr size_t kUdpSourcePort = 0, kUdpDestinationPort = 2;

template <typename T> T ReadHost(const std::vector<uint8_t>& bytes, size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

int32_t RaiseError(std::string_view text, int32_t code = kErrorConfiguration) {
    return RaiseFlowError(text, kSeverityError, code, true);
}

std::unique_ptr<CFlow> CreateIPv6Flow() { return std::make_unique<CIPv6Flow>(); }

const FlowClassRegistration kIPv6FlowClass{"CIPv6Flow", CreateIPv6Flow};

} // namespace

int32_t IPv6ExtensionBytes(uint8_t nextHeader, const std::vector<uint8_t>& content) {
    const auto* header = std::ranges::find(kChainHeaders, nextHeader, &ChainHeader::type);
    if (header == std::end(kChainHeaders) || content.size() < header->contentSize) {
        return 0;
    }
    return ExtensionShare(header->share, content);
}

CIPv6Flow::CIPv6Flow() {
    mMaxFrameLength = kIPv6MaxFrameLength;
    mMinFrameLength = kIPv6MinFrameLength;
    mProtocolFeatures = kIPv6Features;
    mHeaderOverhead = kIPv6HeaderOverhead;
}

CIPv6Flow::~CIPv6Flow() = default;

CTextLog& CIPv6Flow::Describe(CTextLog& log) { return log; }

void CIPv6Flow::Configure(FlowFlowRecord* record) {
    ConfigureCommon(record);
    const FlowEthernetIPv6Part& part = record->protocol.ethernetIPv6;
    mIPv6VlanPriority = part.vlanPriority;
    mIPv6VlanId = IsValidVlanId(part.vlanId) ? part.vlanId : kFlowNoVlanId;
    mStackedTags.clear();
    if (mIPv6VlanId != kFlowNoVlanId) {
        mVlanTagged = 1;
        if (part.stackedVlanCount > 0 && mCastType == kFlowCastMulticast) {
            std::ostringstream text;
            text << ipv6text::kStackedMulticast << '\n';
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        }
        for (uint32_t k = 0; k < part.stackedVlanCount && part.stackedVlans != nullptr; ++k) {
            const uint8_t* bytes = part.stackedVlans[k].bytes;
            VlanStackTag tag{};
            std::memcpy(&tag.vlanId, bytes, sizeof tag.vlanId);
            tag.priority = bytes[2];
            tag.cfi = bytes[4];
            std::memcpy(&tag.tpid, bytes + 6, sizeof tag.tpid);
            mStackedTags.push_back(tag);
        }
    }
    mStackedTagCount = static_cast<uint32_t>(mStackedTags.size());
    mSourceNetworkIndex = static_cast<uint32_t>(part.txNetworkIndex);
    mDestinationNetworkIndex = static_cast<uint32_t>(part.rxNetworkIndex);

    // Addresses are 16 bytes; any other length is refused and nothing is read past the record.
    mDestinationAddressLength = part.destinationAddressLength;
    mSourceAddressLength = part.sourceAddressLength;
    for (uint8_t length : {part.sourceAddressLength, part.destinationAddressLength}) {
        if (length != kIPv6AddressLength) {
            std::ostringstream text;
            text << "Flow: " << mName << ipv6text::kAddressLength << unsigned{length}
                 << ipv6text::kAddressLengthTail;
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
            break;
        }
    }
    if (part.destinationAddressLength == kIPv6AddressLength && part.destinationAddress != nullptr) {
        std::memcpy(mDestinationAddress.data(), part.destinationAddress, kIPv6AddressBytes);
    }
    if (part.sourceAddressLength == kIPv6AddressLength && part.sourceAddress != nullptr) {
        std::memcpy(mSourceAddress.data(), part.sourceAddress, kIPv6AddressBytes);
    }
    std::memcpy(mDestinationMac, part.destinationMac, sizeof mDestinationMac);
    std::memcpy(mSourceMac, part.sourceMac, sizeof mSourceMac);
    if (part.sourceAddressLength == kIPv6AddressLength && part.headerBlock != nullptr) {
        CopyHeaderChain(*static_cast<const IPv6HeaderBlock*>(part.headerBlock));
    }
}

void CIPv6Flow::CopyHeaderChain(const IPv6HeaderBlock& block) {
    mHasHeader = true;
    mTrafficClass = block.trafficClass;
    mFlowLabel = block.flowLabel;
    mHopLimit = block.hopLimit;
    mFirstNextHeader = block.firstNode.nextHeader;
    mChain.clear();
    mExtensionLength = 0;
    bool upperLayerSeen = false;
    const IPv6HeaderNode* node = &block.firstNode;
    while (node->nextHeader != kIPv6NoNextHeader) {
        if (mChain.size() == kIPv6HeaderChainLimit) {
            RaiseError(ipv6text::kChainTooLong);
            return;
        }
        IPv6ChainNode& copy = mChain.emplace_back();
        copy.type = node->nextHeader;
        const auto* header = std::ranges::find(kChainHeaders, node->nextHeader, &ChainHeader::type);
        if (header == std::end(kChainHeaders)) {
            RaiseError(ipv6text::kUnsupportedNextHeader);
        } else {
            if (header->extension && upperLayerSeen) {
                RaiseError(ipv6text::kUpperLayerFirst);
            }
            try {
                copy.content.assign(header->contentSize, 0);
            } catch (const std::bad_alloc&) {
                RaiseError(ipv6text::kMemory, kErrorMemory);
            }
            if (!copy.content.empty() && node->data != nullptr) {
                std::memcpy(copy.content.data(), node->data, copy.content.size());
            }
            if (!copy.content.empty()) {
                mExtensionLength += ExtensionShare(header->share, copy.content);
            }
            if (!header->extension) {
                mFlowType = header->type == kIPv6Tcp ? kFlowIPv6Tcp : kFlowIPv6Udp;
                upperLayerSeen = true;
            }
        }
        if (node->next == nullptr) {
            // A chain must end in its end node: a missing link is never followed.
            RaiseError(ipv6text::kNullNext);
            return;
        }
        node = node->next;
    }
}

void CIPv6Flow::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMaxFrameLength = kIPv6MaxFrameLength;
    }
    if (!FlowUsesIPv6(this)) {
        return;
    }
    const TypeLimits* limits = LimitsOf(mFlowType);
    if (IsValidVlanId(mIPv6VlanId)) {
        mVlanTagged = 1;
        if (limits != nullptr) {
            mMinFrameLength = static_cast<uint32_t>(mExtensionLength) + limits->tagged;
        }
        if (!mStackedTags.empty()) {
            mMinFrameLength += kBytesPerTag * static_cast<uint32_t>(mStackedTags.size());
            mTxPort->SetPortFlag(kStackedTagsPortFlag);
        }
    } else {
        mVlanTagged = 0;
        if (limits != nullptr) {
            mMinFrameLength = static_cast<uint32_t>(mExtensionLength) + limits->untagged;
        }
    }
    if (mSignature == 0) {
        mMinFrameLength -= kSignatureBytes;
    }
    BuildBaseStream();
}

size_t CIPv6Flow::LiveStreamSize() const {
    const TypeLimits* limits = LimitsOf(mFlowType);
    if (limits == nullptr) {
        return 0;
    }
    return mVlanTagged != 0 ? limits->taggedSize : limits->size;
}

bool CIPv6Flow::IsServedType() const { return LimitsOf(mFlowType) != nullptr; }

void CIPv6Flow::BuildBaseStream() {
    const TypeLimits* limits = LimitsOf(mFlowType);
    if (limits == nullptr) {
        return;
    }
    const bool tagged = mVlanTagged != 0;
    StreamIPv6& common = Common();
    const uint16_t length = common.uiFrameLength;
    const uint8_t randomLength = common.ucRandomLength;
    // The untagged size: the VLAN fields of a tagged member are written below.
    std::memset(&mBaseStream, 0, limits->size);
    common.uiFrameLength = length;
    common.ucRandomLength = randomLength;
    common.ucActive = 1;
    common.ucTagField = mSignature;
    common.ucProtocolType = tagged ? limits->taggedProtocol : limits->protocol;
    common.ucTrafficClass = mTrafficClass;
    common.ucNextHeader = mFirstNextHeader;
    common.ucHopLimit = mHopLimit;
    common.ulFlowLabel = mFlowLabel;
    std::fill(std::begin(common.RouterIP), std::end(common.RouterIP), 0);
    std::copy_n(mSourceGateway.begin(), std::min(mSourceGateway.size(), kIPv6AddressBytes),
                common.RouterIP);
    std::memcpy(common.DestinationIP, mDestinationAddress.data(), kIPv6AddressBytes);
    std::memcpy(common.SourceIP, mSourceAddress.data(), kIPv6AddressBytes);
    std::memcpy(common.DestinationMAC, mDestinationMac, 6);
    std::memcpy(common.SourceMAC, mSourceMac, 6);
    common.ucRandomData = mTxPort != nullptr && mTxPort->RandomData() ? 1 : 0;

    if (mFlowType == kFlowIPv6Tcp || mFlowType == kFlowIPv6Udp) {
        const bool tcp = mFlowType == kFlowIPv6Tcp;
        mProtocolFeatures |= tcp ? kTcpFeature : kUdpFeature;
        if (mChain.empty() || mChain.front().content.empty()) {
            RaiseError(ipv6text::kNullNext);
        }
        const uint8_t wanted = tcp ? kIPv6Tcp : kIPv6Udp;
        const auto node = std::ranges::find_if(mChain, [wanted](const IPv6ChainNode& n) {
            return n.type == wanted && !n.content.empty();
        });
        if (node == mChain.end()) {
            RaiseError(tcp ? ipv6text::kNoTcpHeader : ipv6text::kNoUdpHeader);
        } else if (tcp) {
            const auto setTcp = [&content = node->content](auto& member) {
                member.SourcePort = ReadHost<uint16_t>(content, kTcpSourcePort);
                member.DestPort = ReadHost<uint16_t>(content, kTcpDestinationPort);
                member.Window = ReadHost<uint16_t>(content, kTcpWindow);
                member.TCPAck = ReadHost<uint32_t>(content, kTcpAck);
                member.TCPSequence = ReadHost<uint32_t>(content, kTcpSequence);
                member.Flags = content[kTcpFlags];
            };
            tagged ? setTcp(mBaseStream.statefulTcpVlan) : setTcp(mBaseStream.statefulTCP);
        } else {
            const auto setUdp = [&content = node->content](auto& member) {
                member.UDPSrc = ReadHost<uint16_t>(content, kUdpSourcePort);
                member.UDPDest = ReadHost<uint16_t>(content, kUdpDestinationPort);
                member.UDPLen = 0;
            };
            tagged ? setUdp(mBaseStream.statefulUdpVlan) : setUdp(mBaseStream.statefulUDP);
        }
    }
    if (tagged) {
        const auto setTag = [this](auto& member) {
            member.VLAN_Pri = mIPv6VlanPriority;
            member.VLAN_Cfi = 0;
            member.VLAN_Vid = mIPv6VlanId;
        };
        if (mFlowType == kFlowIPv6Tcp) {
            setTag(mBaseStream.statefulTcpVlan);
        } else if (mFlowType == kFlowIPv6Udp) {
            setTag(mBaseStream.statefulUdpVlan);
        } else {
            setTag(mBaseStream.statefulIpVlan);
        }
    }
}

uint16_t CIPv6Flow::BaseSourcePort() const {
    if (mFlowType == kFlowIPv6Tcp) {
        return mBaseStream.statefulTCP.SourcePort;
    }
    return mFlowType == kFlowIPv6Udp ? mBaseStream.statefulUDP.UDPSrc : uint16_t{0};
}

uint16_t CIPv6Flow::BaseDestinationPort() const {
    if (mFlowType == kFlowIPv6Tcp) {
        return mBaseStream.statefulTCP.DestPort;
    }
    return mFlowType == kFlowIPv6Udp ? mBaseStream.statefulUDP.UDPDest : uint16_t{0};
}

void* CIPv6Flow::HeaderRecord() {
    return FlowUsesIPv6(this) && !IsServedType() ? nullptr : &mBaseStream;
}

uint16_t CIPv6Flow::VlanId() {
    if (mVlanTagged == 0 || !IsServedType()) {
        return kFlowNoVlanId;
    }
    if (mFlowType == kFlowIPv6Tcp) {
        return mBaseStream.statefulTcpVlan.VLAN_Vid;
    }
    return mFlowType == kFlowIPv6Udp ? mBaseStream.statefulUdpVlan.VLAN_Vid
                                     : mBaseStream.statefulIpVlan.VLAN_Vid;
}

uint16_t CIPv6Flow::VlanPriority() {
    if (mVlanTagged == 0 || !IsServedType()) {
        return 0;
    }
    if (mFlowType == kFlowIPv6Tcp) {
        return mBaseStream.statefulTcpVlan.VLAN_Pri;
    }
    return mFlowType == kFlowIPv6Udp ? mBaseStream.statefulUdpVlan.VLAN_Pri
                                     : mBaseStream.statefulIpVlan.VLAN_Pri;
}

void CIPv6Flow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    StreamIPv6& common = Common();
    if (mTxPort == nullptr || mRxPorts.empty()) {
        common.uiFrameLength = static_cast<uint16_t>(length);
        common.ucRandomLength = fromRandom == 1 ? 1 : 0;
        return;
    }
    const bool store = mSourceAddressLength == 4 ||
                       (mSourceAddressLength == kIPv6AddressLength &&
                        (IsServedType() || (mVlanTagged == 0 && !FlowUsesIPv6(this))));
    if (!store) {
        return;
    }
    common.uiFrameLength = static_cast<uint16_t>(length);
    if (fromRandom == 1) {
        common.ucRandomLength = 1;
    }
}

uint32_t CIPv6Flow::FrameLength() {
    if (FlowUsesIPv6(this) && !IsServedType()) {
        return 0;
    }
    return Common().uiFrameLength;
}

void CIPv6Flow::ValidatePacketLength(uint32_t length) {
    if (!mTxPort->IsEthernetPort()) {
        RaiseError(ipv6text::kNonEthernet, kErrorNoChassis);
    }
    CTestCore* test = CurrentTest();
    const bool integrity = test != nullptr && test->DataIntegrity();
    if (!integrity && mCustomFrame == 0) {
        ValidateMinimumLength(length);
    }
    uint32_t minimum = 0;
    const TypeLimits* limits = LimitsOf(mFlowType);
    if (mCustomFrame == 0 && integrity && limits != nullptr &&
        mTxPort->IsGigaloftOrDelta110Card()) {
        const uint32_t tags =
            VlanId() == kFlowNoVlanId
                ? 0
                : kBytesPerTag + kBytesPerTag * static_cast<uint32_t>(mStackedTags.size());
        const auto column = static_cast<size_t>(limits - std::begin(kTypeLimits));
        const int32_t card = mTxPort->CardType();
        const auto* row = std::ranges::find_if(kIntegrityMinimums, [card](const auto& r) {
            return std::ranges::find(r.cards, card) != std::end(r.cards);
        });
        uint32_t constant = 0;
        if (row != std::end(kIntegrityMinimums)) {
            constant = row->lengths[column];
        } else if (mTxPort->IsGigaloftCard()) {
            constant = kGroupDIntegrity[column];
        }
        if (constant != 0) {
            minimum = static_cast<uint32_t>(mExtensionLength) + tags + constant;
        }
    }
    minimum = std::max(minimum, mMinFrameLength);
    if (length < minimum) {
        std::ostringstream text;
        text << "Flow: " << mName << '\n'
             << ipv6text::kBelowMinimum << length << ipv6text::kBelowMinimumMiddle << minimum
             << ipv6text::kWithoutCrc;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    if (length > mMaxFrameLength) {
        std::ostringstream text;
        text << "Flow: " << mName << '\n'
             << ipv6text::kAboveMaximum << length << ipv6text::kAboveMaximumMiddle
             << mMaxFrameLength << ipv6text::kWithoutCrc;
        RaiseStreamError(text, kSeverityError2, kErrorOutOfRange);
    }
    CEthernetFlow::ValidatePacketLength(length);
}

void CIPv6Flow::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    // An IPv6 flow has no IPv4 address to give; its MAC addresses are its own.
    std::memset(record->ip, 0, sizeof record->ip);
    std::memcpy(record->mac, destination ? mDestinationMac : mSourceMac, 6);
}

void CIPv6Flow::SetDestinationMac(const uint8_t* mac) {
    std::memcpy(mDestinationMac, mac, 6);
    std::memcpy(Common().DestinationMAC, mac, 6);
}

} // namespace RillwayApi
