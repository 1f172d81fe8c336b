#include "flows/mpls_ip_flow.h"

#include "core/flow_utils.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <memory>

namespace RillwayApi {

namespace {

std::unique_ptr<CFlow> CreateMPLSIPFlow() { return std::make_unique<CMPLSIPFlow>(); }

const FlowClassRegistration kMplsIpFlowClass{"CMPLSIPFlow", CreateMPLSIPFlow};

// The sample frame: the MACs, the MPLS EtherType, the label words, then the IPv4 header.
constexpr uint8_t kPrecedenceMode = 1;
constexpr int kPrecedenceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kUnlabelledSampleLength = 34, kIpChecksumByte = 24;
constexpr size_t kSampleEtherType = 12, kSampleLabels = 14;
constexpr size_t kIpTos = 1, kIpTotalLength = 2, kIpTtl = 8, kIpProtocol = 9, kIpSource = 12,
                 kIpDestination = 16;
// The longest sample and the zero bytes that keep a 32-bit read inside it.
constexpr size_t kSampleRoom = kUnlabelledSampleLength + kMplsLabelBytes * 32 + 3;
constexpr uint16_t kEtherTypeMpls = 0x8847;
constexpr uint8_t kIpv4VersionAndLength = 0x45;
constexpr uint16_t kEthernetHeaderBytes = 14;

} // namespace

void CMPLSIPFlow::Configure(FlowFlowRecord* record) {
    // The record's length sets the padding before the common part may choose a random length.
    SetFrameLength(record->frameLength, 0);
    CIPFlow::Configure(record);
    TakeLabels(record->protocol.ethernetIPv4.l4.mplsIp);
}

void CMPLSIPFlow::Validate() {
    CIPFlow::Validate();
    CheckLabelCard();
}

void CMPLSIPFlow::CollectFieldValues(const FieldValueRequest& request) {
    // The precedence and the no-value answer are appended as they come, as by the UDP flow.
    if (request.mode == kPrecedenceMode) {
        mFieldValues.push_back(
            static_cast<uint32_t>(mBaseStream.TypeOfService >> kPrecedenceShift));
        return;
    }
    const uint32_t labels = mLabels.HeaderBytes();
    const uint32_t offset = request.byteOffset;
    const uint32_t end = offset + (request.bitCount + request.shift + 7) / 8;
    const uint32_t checksum = kIpChecksumByte + labels;
    if (offset >= kUnlabelledSampleLength + labels || (offset <= checksum + 1 && end > checksum)) {
        mFieldValues.push_back(kNoFieldValue);
        return;
    }
    uint8_t frame[kSampleRoom] = {};
    std::memcpy(frame, mBaseStream.DestinationMAC, 6);
    std::memcpy(frame + 6, mBaseStream.SourceMAC, 6);
    WriteBigEndian16(frame + kSampleEtherType, kEtherTypeMpls);
    uint8_t* ip = mLabels.WriteSampleWords(frame + kSampleLabels);
    ip[0] = kIpv4VersionAndLength;
    ip[kIpTos] = mBaseStream.TypeOfService;
    WriteBigEndian16(ip + kIpTotalLength,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kEthernetHeaderBytes));
    ip[kIpTtl] = mBaseStream.TimeToLive;
    ip[kIpProtocol] = mBaseStream.Protocol;
    std::memcpy(ip + kIpSource, mBaseStream.SourceIP, 4);
    std::memcpy(ip + kIpDestination, mBaseStream.DestinationIP, 4);
    CollectAddressValues(frame, request, ip);
}

} // namespace RillwayApi
