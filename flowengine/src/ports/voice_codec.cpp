// Voice codec parameters of Ethernet ports: the size of one RTP voice frame and the codec's frame
// rate, from the codec type and the codec frames per packet the port record gives.
#include "core/flow_errors.h"
#include "ports/ethernet_port.h"

#include <array>

namespace RillwayApi {

namespace {

struct CodecRow {
    uint32_t payloadBytesPerFrame;
    double framesPerSecond;
};

// Codec types 1 to 5.
constexpr std::array<CodecRow, 5> kCodecs = {{
    {40, 200.0},
    {40, 200.0},
    {20, 100.0 / 3.0},
    {10, 100.0},
    {20, 200.0},
}};

// Ethernet, IPv4, UDP and RTP headers; a VLAN tag adds 4 bytes.
constexpr uint32_t kVoiceHeaderBytes = 54;
constexpr uint32_t kTaggedVoiceHeaderBytes = 58;

const CodecRow* FindCodec(uint8_t codecType) {
    if (codecType == 0 || codecType > kCodecs.size()) {
        RaiseFlowError("Unexpected CODEC type", kSeverityError, kErrorInternal, true);
        return nullptr;
    }
    return &kCodecs[codecType - 1];
}

} // namespace

uint32_t CEthernetPort::VoicePacketLength(bool tagged) {
    const CodecRow* codec = FindCodec(mCodecType);
    if (codec == nullptr) {
        return 0;
    }
    return (tagged ? kTaggedVoiceHeaderBytes : kVoiceHeaderBytes) +
           mCodecFramesPerPacket * codec->payloadBytesPerFrame;
}

double CEthernetPort::CodecFrameRate() {
    const CodecRow* codec = FindCodec(mCodecType);
    return codec != nullptr ? codec->framesPerSecond : 0.0;
}

} // namespace RillwayApi
