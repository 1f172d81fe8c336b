// The voice streams of the voice-capable cards: an RTP stream's packet rate from its codec (its
// payload type) and the codec frames its length holds, and what a voice-only port sends in a
// voice test of a duration.
#include "voice_streams.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr uint8_t kRtp = 13, kVlanRtp = 14, kUdp = 4;

StreamEntry Stream(uint8_t protocol, uint8_t payloadType, uint32_t length, bool active = true) {
    StreamEntry stream;
    stream.active = active;
    stream.protocol = protocol;
    stream.rtp_payload_type = payloadType;
    stream.length = length;
    return stream;
}

TEST(VoiceStreams, AStreamSendsItsCodecsFramesPerSecondOverTheFramesItsPacketsHold) {
    struct Case {
        const char* what;
        StreamEntry stream;
        std::optional<double> packetsPerSecond;
    };
    const Case cases[] = {
        {"G.711 A-law, 4 frames a packet", Stream(kRtp, 8, 54 + 160), 50.0},
        {"G.711 u-law tagged, 4 frames", Stream(kVlanRtp, 0, 58 + 160), 50.0},
        {"G.723.1, 1 frame", Stream(kRtp, 4, 54 + 20), 100.0 / 3.0},
        {"G.729, 2 frames", Stream(kRtp, 18, 54 + 20), 50.0},
        {"the fifth codec, 10 frames", Stream(kRtp, 2, 54 + 200), 20.0},
        {"an unknown payload type", Stream(kRtp, 99, 214), std::nullopt},
        {"no codec frame", Stream(kRtp, 8, 54 + 39), std::nullopt},
        {"a data stream", Stream(kUdp, 8, 214), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VoicePacketRate(c.stream), c.packetsPerSecond) << c.what;
    }
}

TEST(VoiceStreams, AVoiceOnlyPortSendsEachStreamsPacketsOfTheDuration) {
    const StreamEntry g711 = Stream(kRtp, 8, 214);
    const StreamEntry g723 = Stream(kRtp, 4, 74);
    struct Case {
        const char* what;
        std::vector<StreamEntry> streams;
        uint32_t durationMs;
        std::optional<uint64_t> frames;
        double framesPerSecond;
    };
    const Case cases[] = {
        {"two G.711 streams for 3 s", {g711, g711}, 3000, 300, 100.0},
        {"an inactive stream sends nothing", {g711, Stream(kUdp, 0, 64, false)}, 3000, 150, 50.0},
        // A packet every 30 ms: 100 in 3 s, and the one at 3 ms of 3.001 s.
        {"G.723.1 for 3 s", {g723}, 3000, 100, 100.0 / 3.0},
        {"G.723.1 for 3.001 s", {g723}, 3001, 101, 100.0 / 3.0},
        {"a data stream beside", {g711, Stream(kUdp, 0, 64)}, 3000, std::nullopt, 0.0},
        {"no active stream", {Stream(kRtp, 8, 214, false)}, 3000, std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<VoiceTransmit> sent = VoiceTransmitOf(c.streams, c.durationMs);
        ASSERT_EQ(sent.has_value(), c.frames.has_value()) << c.what;
        if (sent) {
            EXPECT_EQ(sent->frames, *c.frames) << c.what;
            EXPECT_DOUBLE_EQ(sent->frames_per_second, c.framesPerSecond) << c.what;
        }
    }
    EXPECT_TRUE(IsVoiceCapableModel(40));
    EXPECT_FALSE(IsVoiceCapableModel(47));
}

} // namespace
