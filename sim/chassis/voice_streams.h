// The voice streams of the voice-capable cards (the library's models 23, 40 and 68): an RTP
// stream sends its codec's packets, the codec named by the stream's RTP payload type and the
// codec frames a packet by its length (the Ethernet, IPv4, UDP and RTP headers, and a VLAN tag
// on a tagged stream, before them). Once the port's voice test set-up gives a duration, a port
// whose active streams are all voice streams sends each of them at its packet rate for that
// long from its run's start.
#pragma once

#include "stream_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chassis_sim {

// True for the classic stream protocols of RTP streams (13 untagged, 14 tagged).
bool IsRtpProtocol(uint8_t protocol);
// True for the models whose RTP streams send at their codec's packet rate.
bool IsVoiceCapableModel(int32_t model);
// The packets a second of a voice stream; none for another stream, or one whose payload type
// or length fits no codec.
std::optional<double> VoicePacketRate(const StreamEntry& stream);

// What a voice-only port sends in a voice test of the duration: frames a second and in all.
struct VoiceTransmit {
    double frames_per_second = 0.0;
    uint64_t frames = 0;
};
// None when an active stream is no voice stream, or none is active.
std::optional<VoiceTransmit> VoiceTransmitOf(const std::vector<StreamEntry>& streams,
                                             uint32_t duration_ms);

} // namespace chassis_sim
