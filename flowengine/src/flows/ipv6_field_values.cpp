// The values a frame field takes over an IPv6 flow's streams, for the QoS tracker: the frame
// header rebuilt as bytes (without extension headers), each varied field stepped in turn.
#include "core/flow_utils.h"
#include "flows/ipv6_flow.h"

#include <cstring>

namespace RillwayApi {

namespace {

constexpr uint8_t kClassOfServiceMode = 1;
constexpr int kClassOfServiceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kBytesPerTag = 4;
constexpr uint32_t kBitsPerByte = 8;
// A 32-bit read at any accepted offset stays inside the buffer.
constexpr size_t kReadRoom = 4;

// The untagged layout.
constexpr size_t kDestinationMac = 0, kSourceMac = 6, kEtherType = 12, kVersion = 14,
                 kPayloadLength = 18, kNextHeader = 20, kHopLimit = 21, kSourceIp = 22,
                 kDestinationIp = 38, kTransport = 54;
constexpr uint16_t kEtherTypeIPv6 = 0x86DD;
constexpr uint16_t kOwnTagProtocol = 0x8100;
constexpr uint32_t kIPv6Version = 6;
constexpr uint32_t kFlowLabelMask = 0xFFFFF;
constexpr uint32_t kPayloadOffset = 54, kUdpLengthOffset = 62;
constexpr uint8_t kTcpDataOffset = 0x50;
constexpr uint16_t kCfiBit = 0x1000, kVlanIdMask = 0x0FFF;
constexpr int kPriorityShift = 13;
constexpr uint32_t kIpStepBytes = 4;

// Header size, and the checksum window (first byte, last byte) of each flow type, untagged.
struct FieldWindow {
    int32_t type;
    uint32_t size;
    uint32_t checksumFirst; // 0: no checksum
    uint32_t checksumLast;
};
constexpr FieldWindow kWindows[] = {
    {kFlowIPv6, 54, 0, 0},
    {kFlowIPv6Tcp, 74, 70, 71},
    {kFlowIPv6Udp, 62, 60, 61},
};

uint16_t TagControl(uint16_t priority, uint16_t cfi, uint16_t vlanId) {
    return static_cast<uint16_t>(priority << kPriorityShift | (cfi != 0 ? kCfiBit : 0) |
                                 (vlanId & kVlanIdMask));
}

} // namespace

std::vector<uint8_t> CIPv6Flow::BuildSampleHeader() const {
    const StreamIPv6& common = Common();
    const uint32_t tagBytes =
        mVlanTagged != 0 ? kBytesPerTag * (static_cast<uint32_t>(mStackedTags.size()) + 1) : 0;
    const FieldWindow* window = nullptr;
    for (const FieldWindow& w : kWindows) {
        window = w.type == mFlowType ? &w : window;
    }
    std::vector<uint8_t> frame(window->size + tagBytes + kReadRoom, 0);
    std::memcpy(&frame[kDestinationMac], common.DestinationMAC, 6);
    std::memcpy(&frame[kSourceMac], common.SourceMAC, 6);
    size_t at = kEtherType;
    if (mVlanTagged != 0) {
        for (const VlanStackTag& tag : mStackedTags) {
            WriteBigEndian16(&frame[at], tag.tpid);
            WriteBigEndian16(&frame[at + 2], TagControl(tag.priority, tag.cfi, tag.vlanId));
            at += kBytesPerTag;
        }
        uint16_t priority = 0, cfi = 0, vlanId = 0;
        const auto read = [&](const auto& member) {
            priority = member.VLAN_Pri;
            cfi = member.VLAN_Cfi;
            vlanId = member.VLAN_Vid;
        };
        if (mFlowType == kFlowIPv6Tcp) {
            read(mBaseStream.statefulTcpVlan);
        } else if (mFlowType == kFlowIPv6Udp) {
            read(mBaseStream.statefulUdpVlan);
        } else {
            read(mBaseStream.statefulIpVlan);
        }
        WriteBigEndian16(&frame[at], kOwnTagProtocol);
        WriteBigEndian16(&frame[at + 2], TagControl(priority, cfi, vlanId));
        at += kBytesPerTag;
    }
    uint8_t* base = frame.data() + (at - kEtherType); // the untagged layout from here on
    WriteBigEndian16(base + kEtherType, kEtherTypeIPv6);
    WriteBigEndian32(base + kVersion, kIPv6Version << 28 | uint32_t{common.ucTrafficClass} << 20 |
                                          (common.ulFlowLabel & kFlowLabelMask));
    WriteBigEndian16(base + kPayloadLength,
                     static_cast<uint16_t>(common.uiFrameLength - kPayloadOffset));
    base[kNextHeader] = common.ucNextHeader;
    base[kHopLimit] = common.ucHopLimit;
    std::memcpy(base + kSourceIp, common.SourceIP, kIPv6AddressBytes);
    std::memcpy(base + kDestinationIp, common.DestinationIP, kIPv6AddressBytes);
    uint8_t* transport = base + kTransport;
    if (mFlowType == kFlowIPv6Tcp) {
        const auto write = [transport](const auto& tcp) {
            WriteBigEndian16(transport, tcp.SourcePort);
            WriteBigEndian16(transport + 2, tcp.DestPort);
            WriteBigEndian32(transport + 4, tcp.TCPSequence);
            WriteBigEndian32(transport + 8, tcp.TCPAck);
            transport[12] = kTcpDataOffset;
            transport[13] = tcp.Flags;
            WriteBigEndian16(transport + 14, tcp.Window);
        };
        mVlanTagged != 0 ? write(mBaseStream.statefulTcpVlan) : write(mBaseStream.statefulTCP);
    } else if (mFlowType == kFlowIPv6Udp) {
        WriteBigEndian16(transport, BaseSourcePort());
        WriteBigEndian16(transport + 2, BaseDestinationPort());
        WriteBigEndian16(transport + 4,
                         static_cast<uint16_t>(common.uiFrameLength - kUdpLengthOffset));
    }
    return frame;
}

void CIPv6Flow::CollectFieldValues(const FieldValueRequest& request) {
    const StreamIPv6& common = Common();
    if (request.mode == kClassOfServiceMode) {
        mFieldValues.push_back(
            IsServedType() ? static_cast<uint32_t>(common.ucTrafficClass >> kClassOfServiceShift)
                           : kNoFieldValue);
        return;
    }
    const FieldWindow* window = nullptr;
    for (const FieldWindow& w : kWindows) {
        window = w.type == mFlowType ? &w : window;
    }
    const uint32_t shift =
        mVlanTagged != 0 ? kBytesPerTag * (static_cast<uint32_t>(mStackedTags.size()) + 1) : 0;
    const uint32_t offset = request.byteOffset;
    const uint64_t end =
        uint64_t{offset} +
        (uint64_t{request.bitCount} + request.shift + kBitsPerByte - 1) / kBitsPerByte;
    if (window == nullptr || offset >= window->size + shift ||
        (window->checksumFirst != 0 && end > window->checksumFirst + shift &&
         offset <= window->checksumLast + shift)) {
        AddFieldValue(kNoFieldValue);
        return;
    }
    std::vector<uint8_t> frame = BuildSampleHeader();
    uint8_t* base = frame.data() + shift;
    const uint32_t destinationCount = mHighDensity != 0 ? mSecondVariableCount : mVariableCount;
    CollectSteppedAddress(frame.data(), request, base + kDestinationIp + 12, kIpStepBytes,
                          mSteps[kStepDestinationIp], destinationCount);
    CollectSteppedAddress(frame.data(), request, base + kSourceIp + 12, kIpStepBytes,
                          mSteps[kStepSourceIp], mVariableCount);
    CollectSteppedAddress(frame.data(), request, frame.data() + kDestinationMac, 6,
                          mSteps[kStepDestinationMac], destinationCount);
    CollectSteppedAddress(frame.data(), request, frame.data() + kSourceMac, 6,
                          mSteps[kStepSourceMac], mVariableCount);
    if (mFlowType == kFlowIPv6Tcp || mFlowType == kFlowIPv6Udp) {
        const auto stepPort = [&](uint8_t* field, int32_t step, uint32_t count) {
            uint16_t value = ReadBigEndian16(field);
            const uint32_t rounds = step == 0 ? 1 : count + 1;
            for (uint32_t k = 0; k < rounds; ++k) {
                WriteBigEndian16(field, value);
                AddFieldValue(ExtractFieldValue(frame.data(), request));
                value = static_cast<uint16_t>(value + step);
            }
        };
        stepPort(base + kTransport, mSteps[kStepSourcePort], mVariableCount);
        stepPort(base + kTransport + 2, mSteps[kStepDestinationPort], destinationCount);
    }
}

} // namespace RillwayApi
