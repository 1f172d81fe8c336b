// The frame-relay stream definitions a port fills from its record when it is configured: the
// bridged-Ethernet stream, or the IP, UDP or IPX stream of the routed encapsulation.
#include "port/bench_port.h"
#include "port/port_test_values.h"

#include <algorithm>
#include <cstring>

namespace benchlib {
namespace {

constexpr uint8_t kFrEncapsulationPpp = 2;
// The bridged-Ethernet header of frame relay, in front of the MAC addresses.
constexpr uint8_t kBridgedHeader[] = {0x03, 0x00, 0x80, 0x00, 0x80, 0xC2, 0x00, 0x07};
constexpr int32_t kMacLength = 6;
constexpr int32_t kIpFillLength = 2 + kIpHeaderLength + kUdpHeaderLength;

constexpr uint8_t kStreamBridged = 0, kStreamIp = 2, kStreamIpx = 3, kStreamUdp = 4;
constexpr uint8_t kVfdRange = 6, kVfd2Offset = 6, kVfd3Enabled = 4;
constexpr uint16_t kBridgedVfd3Offset = 2, kBridgedVfd3Range = 58, kRoutedVfd3Offset = 12;
constexpr uint8_t kStreamTimeToLive = 64, kStreamProtocolIp = 4;
constexpr uint16_t kUdpSourcePort = 1024, kUdpDestinationPort = 8, kUdpLength = 8;
constexpr uint16_t kIpxDestinationSocket = 2, kIpxSourceSocket = 1;
constexpr uint16_t kIpxHeaderOverhead = 14;

// The head every stream kind shares.
template <typename Stream> void FillHead(Stream& stream, uint8_t kind, uint16_t frameLength) {
    stream.ucActive = 1;
    stream.ucProtocolType = kind;
    stream.ucRandomLength = 0;
    stream.ucRandomData = 0;
    stream.uiFrameLength = frameLength;
    stream.uiVFD1Offset = 0;
    stream.ucVFD1Range = kVfdRange;
    stream.ucVFD1Pattern = 0;
    stream.ulVFD1PatternCount = 0;
    std::fill(std::begin(stream.ucVFD1StartVal), std::end(stream.ucVFD1StartVal), uint8_t{0});
    stream.uiVFD2Offset = kVfd2Offset;
    stream.ucVFD2Range = kVfdRange;
    stream.ucVFD2Pattern = 0;
    stream.ulVFD2PatternCount = 0;
    std::fill(std::begin(stream.ucVFD2StartVal), std::end(stream.ucVFD2StartVal), uint8_t{0});
    stream.ucTagField = 1;
}

template <typename Stream> void FillRoutedVfd3(Stream& stream) {
    stream.uiVFD3Offset = kRoutedVfd3Offset;
    stream.uiVFD3Range = 0;
    stream.ucVFD3Enable = 0;
}

template <typename Stream> void FillIpv4(Stream& stream, const PortStructure& record) {
    std::copy_n(record.MACDestinationAddr, kMacLength, stream.DestinationMAC);
    std::copy_n(record.MACSourceAddr, kMacLength, stream.SourceMAC);
    stream.TypeOfService = 0;
    stream.TimeToLive = kStreamTimeToLive;
    stream.InitialSequenceNumber = 1;
    std::copy_n(record.IPRouterAddr, 4, stream.DestinationIP);
    std::copy_n(record.IPSourceAddr, 4, stream.SourceIP);
    std::copy_n(record.FR.Card.ucNetmask, 4, stream.Netmask);
    std::copy_n(record.FR.Card.ucDefaultGateway, 4, stream.Gateway);
    stream.ulARPStart = stream.ulARPEnd = stream.ulARPGap = 0;
}

} // namespace

int32_t BenchPort::DefineFrStream(int32_t index, const PortStructure& record) {
    const auto at = static_cast<size_t>(index);
    if (at >= FrStream8023.size()) {
        return 1;
    }
    const uint32_t frameSize = TestFrameSize();
    const auto frameLength =
        static_cast<uint16_t>(frameSize - (record.FR.Line.ucUseCRC32 != 0 ? 4 : 2));
    if (FR->Card.ucEncapType != kFrEncapsulationPpp) {
        Stream8023& stream = FrStream8023[at];
        FillHead(stream, kStreamBridged, frameLength);
        stream.uiVFD3Offset = kBridgedVfd3Offset;
        stream.uiVFD3Range = kBridgedVfd3Range;
        stream.ucVFD3Enable = kVfd3Enabled;
        uint8_t* header = stream.ProtocolHeader;
        header = std::copy(std::begin(kBridgedHeader), std::end(kBridgedHeader), header);
        header = std::copy_n(record.MACDestinationAddr, kMacLength, header);
        header = std::copy_n(record.MACSourceAddr, kMacLength, header);
        if (IsIpContent()) {
            SetIPHeader(frameSize);
            if (iProtocol == kContentUdp) {
                SetUDPHeader();
            }
            int32_t fill[kIpFillLength] = {};
            BuildIPFill(fill, IPHeader.Destination);
            const int32_t length = iProtocol == kContentUdp ? kIpFillLength : kIpFillLength - 8;
            std::transform(fill, fill + length, header,
                           [](int32_t value) { return static_cast<uint8_t>(value); });
        }
        return 1;
    }
    switch (iProtocol) {
    case kContentIp: {
        StreamIP& stream = FrStreamIP[at];
        FillHead(stream, kStreamIp, frameLength);
        FillRoutedVfd3(stream);
        FillIpv4(stream, record);
        stream.Protocol = kStreamProtocolIp;
        break;
    }
    case kContentUdp: {
        StreamUDP& stream = FrStreamUDP[at];
        FillHead(stream, kStreamUdp, frameLength);
        FillRoutedVfd3(stream);
        FillIpv4(stream, record);
        stream.UDPSrc = kUdpSourcePort;
        stream.UDPDest = kUdpDestinationPort;
        stream.UDPLen = kUdpLength;
        break;
    }
    case kContentIpx: {
        StreamIPX& stream = FrStreamIPX[at];
        FillHead(stream, kStreamIpx, frameLength);
        FillRoutedVfd3(stream);
        std::copy_n(record.MACDestinationAddr, kMacLength, stream.DestinationMAC);
        std::copy_n(record.MACSourceAddr, kMacLength, stream.SourceMAC);
        stream.IPXlen = static_cast<uint16_t>(frameLength - kIpxHeaderOverhead);
        stream.IPXhop = 0;
        std::copy_n(record.IPXNetworkDestination, 4, stream.IPXdst);
        std::copy_n(record.MACDestinationAddr, kMacLength, stream.IPXdstHost);
        stream.IPXdstSocket = kIpxDestinationSocket;
        std::copy_n(record.IPXNetworkSource, 4, stream.IPXsrc);
        std::copy_n(record.MACSourceAddr, kMacLength, stream.IPXsrcHost);
        stream.IPXsrcSocket = kIpxSourceSocket;
        break;
    }
    default:
        break;
    }
    return 1;
}

} // namespace benchlib
