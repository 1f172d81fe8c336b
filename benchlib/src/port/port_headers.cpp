// The header templates of a benchmark port and the lengths of the headers in front of the test
// data, by card type, encapsulation and frame content.
#include "port/bench_port.h"

#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>

namespace benchlib {
namespace {

constexpr uint8_t kIpVersionAndLength = 0x45;
constexpr uint8_t kIpProtocolIp = 4, kIpProtocolUdp = 17;
constexpr uint16_t kIpxNoChecksum = 0xFFFF;

// What the frame sizes lose to the link header and checksum in front of the IP header.
constexpr uint32_t kEthernetOverhead = 18, kEthernet8023Overhead = 26, kTokenRingOverhead = 26;
constexpr uint32_t kFrameRelayOverhead = 44;
constexpr uint8_t kFrEncapsulationPpp = 2;
constexpr int32_t kRoutingFirstByteExtended = 0x80;

// Header lengths in front of the test data for IP, UDP, IPX and any other content.
struct HeaderLengths {
    int32_t ip, udp, ipx, other;
};
// Headers that carry a type field in front of the IP or IPX header.
constexpr HeaderLengths Typed(int32_t base) { return {base + 22, base + 30, base + 32, base}; }

constexpr HeaderLengths kFrPpp = {24, 32, 34, 4};
constexpr HeaderLengths kFrBridged = Typed(22);
constexpr HeaderLengths kAtmNull = Typed(22);
constexpr HeaderLengths kAtmLane = Typed(14);
constexpr HeaderLengths kAtmRouted = Typed(6);
constexpr HeaderLengths kAtmRaw = {20, 28, 30, 0};
constexpr HeaderLengths kAtmOther = {12, 12, 12, 12};

int32_t Pick(const HeaderLengths& lengths, int32_t content) {
    switch (content) {
    case kContentIp:
        return lengths.ip;
    case kContentUdp:
        return lengths.udp;
    case kContentIpx:
        return lengths.ipx;
    default:
        return lengths.other;
    }
}

HeaderLengths AtmLengths(uint8_t connection, uint8_t encapsulation) {
    const bool known = connection == 0 || connection == 1;
    if (known && encapsulation == 0) {
        return kAtmNull;
    }
    if (connection == 1 && encapsulation == 1) {
        return kAtmLane;
    }
    if ((connection == 1 && encapsulation == 3) ||
        (connection == 0 && encapsulation != 0 && encapsulation != 5)) {
        return kAtmRouted;
    }
    if (known && encapsulation == 5) {
        return kAtmRaw;
    }
    return kAtmOther;
}

} // namespace

int32_t BenchPort::TokenRingHeaderBase() const {
    return 14 + (TR.bUseSRA != 0 ? RoutingLength() : 0) + 3 + (TR.bUseSNAPFrames != 0 ? 3 : 0);
}

int32_t BenchPort::HeaderLengthOf(int32_t content) const {
    if (IsFrameRelay()) {
        return Pick(FR->Card.ucEncapType == kFrEncapsulationPpp ? kFrPpp : kFrBridged, content);
    }
    if (IsAtmSignaling()) {
        return Pick(AtmLengths(AS.ConfigureDUT.ucConnectionType, AS.ConfigureDUT.ucEncaptionType),
                    content);
    }
    if (IsTokenRing()) {
        return Pick(Typed(TokenRingHeaderBase()), content);
    }
    return Pick(Typed(c8023Format != 0 ? 20 : 12), content);
}

int32_t BenchPort::GetHeaderLength() const { return HeaderLengthOf(iProtocol); }

int32_t BenchPort::GetHeaderLengthFor(int32_t content) const {
    const bool extendedRoute =
        IsTokenRing() && TR.bUseSRA != 0 && TR.cSRA[0] >= kRoutingFirstByteExtended;
    return HeaderLengthOf(content) + (extendedRoute ? iTRSourceRouteOffset : 0);
}

int32_t BenchPort::GetDataOffset() const {
    if (IsTokenRing()) {
        return Pick(Typed(c8023Format != 0 ? 8 : 0), iProtocol);
    }
    return GetHeaderLength();
}

int32_t BenchPort::GetLinkHeaderLength() const {
    switch (uiPortType) {
    case CT_ACTIVE:
    case CT_FASTX:
    case CT_GIGABIT:
        return c8023Format != 0 ? 20 : 12;
    case CT_TOKENRING:
        return 14 + (TR.bUseSRA != 0 ? RoutingLength() : 0) + (TR.bUseSNAPFrames != 0 ? 6 : 3);
    case CT_WAN_FRAME_RELAY:
        return 22;
    default:
        return 12;
    }
}

void BenchPort::SetIpTotalLength(uint32_t size) {
    const auto less = [size](uint32_t overhead) {
        return static_cast<uint16_t>(size > overhead ? size - overhead : 0);
    };
    if (IsTokenRing()) {
        const uint32_t routing = TR.bUseSRA != 0 ? static_cast<uint32_t>(RoutingLength()) : 0;
        IPHeader.TotalLength = less(kTokenRingOverhead + routing);
    } else if (IsAtmSignaling()) {
        switch (AS.ConfigureDUT.ucEncaptionType) {
        case 0:
            IPHeader.TotalLength = less(24);
            break;
        case 1:
            IPHeader.TotalLength = less(16);
            break;
        case 3:
            IPHeader.TotalLength = less(8);
            break;
        case 5:
            IPHeader.TotalLength = static_cast<uint16_t>(size);
            break;
        default:
            break;
        }
    } else if (IsFrameRelay()) {
        if (FR->Card.ucEncapType != kFrEncapsulationPpp) {
            IPHeader.TotalLength = less(kFrameRelayOverhead);
        }
    } else {
        IPHeader.TotalLength = less(c8023Format != 0 ? kEthernet8023Overhead : kEthernetOverhead);
    }
}

uint16_t BenchPort::SetIPHeader(uint32_t size) {
    IPHeader.VersionLength = kIpVersionAndLength;
    SetIpTotalLength(size);
    const uint32_t flags = ((ucPrecedence * 2u + ucDelay) * 2u + ucThroughput) * 2u + ucReliability;
    IPHeader.TypeOfService = static_cast<uint8_t>(((flags % 256u) * 4u) % 256u);
    IPHeader.TimeToLive = ucTimeToLive;
    IPHeader.Identification = 0;
    IPHeader.FlagsOffset = 0;
    if (iProtocol == kContentIp) {
        IPHeader.Protocol = kIpProtocolIp;
    } else if (iProtocol == kContentUdp) {
        IPHeader.Protocol = kIpProtocolUdp;
    }
    return BenchIpHeaderChecksum(IPHeader);
}

void BenchPort::SetUDPHeader() {
    UDPHeader.Length = static_cast<uint16_t>(IPHeader.TotalLength - kIpHeaderLength);
    UDPHeader.Checksum = 0;
}

void BenchPort::SetIPXHeader(uint32_t size) {
    IPXHeader.Checksum = kIpxNoChecksum;
    IPXHeader.Length = static_cast<uint16_t>(size - kEthernetOverhead);
    IPXHeader.DestinationNode = MACDestination;
    IPXHeader.SourceNode = MACSource;
}

void BenchPort::SetIPXDestinationNode(const int32_t* id) {
    uint8_t* node = IPXHeader.DestinationNode.data();
    if (IsFrameRelay() && !FrStreamIPX.empty()) {
        node = FrStreamIPX[0].IPXdstHost;
    }
    std::transform(id, id + 6, node, [](int32_t value) { return static_cast<uint8_t>(value); });
}

void BenchPort::RestoreMACDestination() { MACDestination = MACDestinationSaved; }

} // namespace benchlib
