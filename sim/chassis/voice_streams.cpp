#include "voice_streams.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace chassis_sim {
namespace {

constexpr int32_t kVoiceModels[] = {23, 40, 68};
// The classic stream protocols of RTP streams, untagged and tagged, and the bytes of their
// headers before the codec frames.
constexpr uint8_t kRtpProtocol = 13, kRtpVlanProtocol = 14;
constexpr uint32_t kRtpHeaderBytes = 54, kVlanTagBytes = 4;

// The codecs by RTP payload type: G.711 A-law and u-law, G.723.1, G.729 and the fifth codec.
struct Codec {
    uint8_t payload_type;
    uint32_t bytes_per_frame;
    double frames_per_second;
};
constexpr Codec kCodecs[] = {
    {8, 40, 200.0}, {0, 40, 200.0}, {4, 20, 100.0 / 3.0}, {18, 10, 100.0}, {2, 20, 200.0},
};
constexpr double kMsPerSecond = 1000.0;
// The packets due from the start to before the duration's end, whatever the rate's rounding.
constexpr double kRoundingFrames = 1e-6;

} // namespace

bool IsRtpProtocol(uint8_t protocol) {
    return protocol == kRtpProtocol || protocol == kRtpVlanProtocol;
}

bool IsVoiceCapableModel(int32_t model) {
    return std::find(std::begin(kVoiceModels), std::end(kVoiceModels), model) !=
           std::end(kVoiceModels);
}

std::optional<double> VoicePacketRate(const StreamEntry& stream) {
    if (!IsRtpProtocol(stream.protocol)) {
        return std::nullopt;
    }
    const auto* codec =
        std::find_if(std::begin(kCodecs), std::end(kCodecs), [&stream](const Codec& c) {
            return c.payload_type == stream.rtp_payload_type;
        });
    const uint32_t headers =
        kRtpHeaderBytes + (stream.protocol == kRtpVlanProtocol ? kVlanTagBytes : 0);
    if (codec == std::end(kCodecs) || stream.length < headers + codec->bytes_per_frame) {
        return std::nullopt;
    }
    const uint32_t frames_per_packet = (stream.length - headers) / codec->bytes_per_frame;
    return codec->frames_per_second / frames_per_packet;
}

std::optional<VoiceTransmit> VoiceTransmitOf(const std::vector<StreamEntry>& streams,
                                             uint32_t duration_ms) {
    VoiceTransmit sent;
    for (const StreamEntry& stream : streams) {
        if (!stream.active) {
            continue;
        }
        const std::optional<double> rate = VoicePacketRate(stream);
        if (!rate) {
            return std::nullopt;
        }
        sent.frames_per_second += *rate;
        sent.frames +=
            static_cast<uint64_t>(std::ceil(*rate * duration_ms / kMsPerSecond - kRoundingFrames));
    }
    return sent.frames != 0 ? std::optional(sent) : std::nullopt;
}

} // namespace chassis_sim
