// The frame contents a benchmark port builds for the tests: IP and IPX header fills, the header
// in front of the test data, and the ARP and RIP frames of address learning and routing.
#include "port/bench_port.h"

#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace benchlib {
namespace {

constexpr uint8_t kTypeIp[] = {0x08, 0x00};
constexpr uint8_t kTypeArp[] = {0x08, 0x06};
constexpr uint8_t kTypeIpx[] = {0x81, 0x37};
constexpr int32_t kMacLength = 6;
constexpr int32_t kEthernetHeaderLength = 14;

constexpr uint16_t kArpHardwareEthernet = 1, kArpHardwareTokenRing = 6;
constexpr uint16_t kArpProtocolIp = 0x0800;
constexpr uint8_t kArpRequest = 1, kArpReply = 2;
constexpr int32_t kArpFrameLength = 42;
constexpr int32_t kArpCopiedLength = 60;

constexpr uint16_t kRipPort = 520;
constexpr uint8_t kRipResponse = 2, kRipVersion = 1;
constexpr uint16_t kRipFamilyIp = 2;
constexpr uint8_t kRipMetric = 7;
constexpr int32_t kRipHeadLength = 46; // Ethernet, IP, UDP and RIP heads
constexpr int32_t kRipEntryLength = 20;
constexpr uint8_t kIpProtocolUdp = 17;

// Appends bytes to a frame buffer.
class FrameWriter {
public:
    explicit FrameWriter(uint8_t* out) : out_(out) {}
    void Bytes(const uint8_t* bytes, size_t count) {
        std::memcpy(out_ + length_, bytes, count);
        length_ += static_cast<int32_t>(count);
    }
    template <size_t N> void Bytes(const uint8_t (&bytes)[N]) { Bytes(bytes, N); }
    template <size_t N> void Bytes(const std::array<uint8_t, N>& bytes) { Bytes(bytes.data(), N); }
    void Byte(uint8_t value) { out_[length_++] = value; }
    void Word(uint16_t value) {
        Byte(static_cast<uint8_t>(value >> 8));
        Byte(static_cast<uint8_t>(value));
    }
    void Long(uint32_t value) {
        Word(static_cast<uint16_t>(value >> 16));
        Word(static_cast<uint16_t>(value));
    }
    void Zeros(size_t count) {
        std::memset(out_ + length_, 0, count);
        length_ += static_cast<int32_t>(count);
    }
    void Ip(const BenchIpHeader& header) {
        WriteIpHeader(header, out_ + length_);
        length_ += kIpHeaderLength;
    }
    void Udp(const BenchUdpHeader& header) {
        WriteUdpHeader(header, out_ + length_);
        length_ += kUdpHeaderLength;
    }
    void Ipx(const BenchIpxHeader& header) {
        WriteIpxHeader(header, out_ + length_);
        length_ += kIpxHeaderLength;
    }
    int32_t Length() const { return length_; }

private:
    uint8_t* out_;
    int32_t length_ = 0;
};

void ToInts(const uint8_t* bytes, int32_t count, int32_t* out) {
    std::transform(bytes, bytes + count, out, [](uint8_t b) { return int32_t{b}; });
}

} // namespace

int32_t BenchPort::BuildIPType(int32_t* out) const {
    ToInts(kTypeIp, 2, out);
    return 1;
}

int32_t BenchPort::BuildIPFill(int32_t* out, uint32_t destination) const {
    return BuildIPFillFromTo(out, destination, IPHeader.Source);
}

int32_t BenchPort::BuildIPFillFromTo(int32_t* out, uint32_t destination, uint32_t source) const {
    if (!IsIpContent()) {
        return 1;
    }
    BenchIpHeader header = IPHeader;
    header.Destination = destination;
    header.Source = source;
    BenchIpHeaderChecksum(header);
    uint8_t bytes[2 + kIpHeaderLength + kUdpHeaderLength];
    FrameWriter frame(bytes);
    frame.Bytes(kTypeIp);
    frame.Ip(header);
    if (iProtocol == kContentUdp) {
        frame.Udp(UDPHeader);
    }
    ToInts(bytes, frame.Length(), out);
    return 1;
}

int32_t BenchPort::BuildIPXFill(int32_t* out) const {
    uint8_t bytes[2 + kIpxHeaderLength];
    FrameWriter frame(bytes);
    frame.Bytes(kTypeIpx);
    frame.Ipx(IPXHeader);
    ToInts(bytes, frame.Length(), out);
    return 1;
}

int32_t BenchPort::BuildFrameHeader(uint8_t* buffer, uint32_t destination, uint32_t length) const {
    FrameWriter frame(buffer);
    if (!IsTokenRing()) {
        frame.Bytes(MACDestination);
        frame.Bytes(MACSource);
    }
    const bool ethernet =
        uiPortType == CT_ACTIVE || uiPortType == CT_FASTX || uiPortType == CT_GIGABIT;
    if (ethernet && c8023Format != 0 && iProtocol != kContentIpx) {
        frame.Word(static_cast<uint16_t>(length - kEthernetHeaderLength));
        frame.Bytes(ucLLCHeader);
        frame.Zeros(3);
    }
    if (iProtocol == kContentIpx) {
        frame.Bytes(kTypeIpx);
        frame.Ipx(IPXHeader);
    } else if (IsIpContent()) {
        BenchIpHeader header = IPHeader;
        header.Destination = destination;
        BenchIpHeaderChecksum(header);
        frame.Bytes(kTypeIp);
        frame.Ip(header);
        if (iProtocol == kContentUdp) {
            frame.Udp(UDPHeader);
        }
    }
    return frame.Length();
}

int32_t BenchPort::BuildARPFrame(uint8_t* buffer, int32_t* out, int32_t request) const {
    if (!IsIpContent()) {
        return 0;
    }
    std::memset(buffer, 0, kArpCopiedLength);
    FrameWriter frame(buffer);
    if (!IsTokenRing()) {
        frame.Bytes(MACDestination);
        frame.Bytes(MACSource);
    }
    frame.Bytes(kTypeArp);
    frame.Word(IsTokenRing() ? kArpHardwareTokenRing : kArpHardwareEthernet);
    frame.Word(kArpProtocolIp);
    frame.Byte(kMacLength);
    frame.Byte(4);
    frame.Word(request != 0 ? kArpRequest : kArpReply);
    frame.Bytes(MACSource);
    frame.Bytes(IPSourceBytes);
    frame.Bytes(MACDestination);
    frame.Long(IPHeader.Destination);
    ToInts(buffer, kArpCopiedLength, out);
    return kArpFrameLength;
}

int32_t BenchPort::BuildRIPFrame(uint8_t* buffer, int32_t* out) const {
    const int32_t networks = CountNetworks();
    if (!IsIpContent() || networks == 0) {
        return 0;
    }
    const int32_t length = kRipHeadLength + kRipEntryLength * networks;
    std::memset(buffer, 0, static_cast<size_t>(length));
    FrameWriter frame(buffer);
    if (!IsTokenRing()) {
        for (int32_t i = 0; i < kMacLength; ++i) {
            frame.Byte(0xFF);
        }
        frame.Bytes(MACSource);
    }
    frame.Bytes(kTypeIp);
    BenchIpHeader ip = IPHeader;
    ip.TotalLength = static_cast<uint16_t>(length - kEthernetHeaderLength);
    ip.Protocol = kIpProtocolUdp;
    ip.Destination = (ip.Destination & 0xFFFFFF00u) | 0xFFu;
    BenchIpHeaderChecksum(ip);
    frame.Ip(ip);
    BenchUdpHeader udp = UDPHeader;
    udp.SourcePort = udp.DestinationPort = kRipPort;
    udp.Length = static_cast<uint16_t>(length - kEthernetHeaderLength - kIpHeaderLength);
    frame.Udp(udp);
    frame.Byte(kRipResponse);
    frame.Byte(kRipVersion);
    frame.Zeros(2);
    for (uint32_t network : NetsIPs) {
        if (network == 0) {
            continue;
        }
        frame.Word(kRipFamilyIp);
        frame.Zeros(2);
        frame.Long(network & 0xFFFFFF00u);
        frame.Zeros(11);
        frame.Byte(kRipMetric);
    }
    ToInts(buffer, length, out);
    return length;
}

} // namespace benchlib
