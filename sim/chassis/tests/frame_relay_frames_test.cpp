// The test frames of a frame-relay card, built from its fill pattern, its mapped DLCI and its
// stream definition, and its trigger record's comparisons applied to them.
#include "frame_relay_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::array<uint8_t, 6> kSignature = {0x54, 0x42, 0x4B, 0x53, 0x49, 0x47};
constexpr std::array<uint8_t, 6> kPeer = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
constexpr uint8_t kStatic = 5, kDown = 3;

void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// A bridged stream in its wire form: the raw header as the third variable field from byte 2,
// the peer's address in field 2 at byte 22 and the signature in field 1 at byte 28.
Bytes BridgedStream(uint8_t signaturePattern, uint8_t add) {
    Bytes stream(104, 0);
    Put16(stream, 6, 28 * 8);
    stream[8] = 48;
    stream[9] = signaturePattern;
    std::copy(kSignature.begin(), kSignature.end(), stream.begin() + 14);
    stream[19] = static_cast<uint8_t>(stream[19] + add);
    Put16(stream, 20, 22 * 8);
    stream[22] = 48;
    stream[23] = 4;
    std::copy(kPeer.begin(), kPeer.end(), stream.begin() + 28);
    Put16(stream, 34, 2);
    Put16(stream, 36, 58);
    stream[38] = 4;
    stream[39] = 1;
    const uint8_t header[] = {0x03, 0x00, 0x80, 0x00, 0x80, 0xC2, 0x00, 0x07};
    std::copy(std::begin(header), std::end(header), stream.begin() + 40);
    return stream;
}

Bytes Fill() {
    Bytes fill(1600, 0xFF);
    fill[11] = 3;
    return fill;
}

// A trigger record in its wire form: the signature at byte 28, the peer's address at byte 22.
Bytes Trigger(uint8_t enable, uint8_t combo, std::array<uint8_t, 6> peer = kPeer,
              std::array<uint8_t, 6> peerMask = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) {
    Bytes record(56, 0);
    record[0] = enable;
    record[2] = combo;
    Put16(record, 4, 28);
    Put16(record, 6, 6);
    std::copy(kSignature.begin(), kSignature.end(), record.begin() + 8);
    std::fill_n(record.begin() + 14, 6, 0xFF);
    Put16(record, 20, 22);
    Put16(record, 22, 6);
    std::copy(peer.begin(), peer.end(), record.begin() + 24);
    std::copy(peerMask.begin(), peerMask.end(), record.begin() + 30);
    return record;
}

TEST(FrameRelayFrames, AreTheFillUnderTheAddressTheHeaderAndTheMarks) {
    const FrameContents frames = FrameRelayFrames(Fill(), BridgedStream(kStatic, 0), 100);
    const Bytes expected = {0x18, 0x41,                                     // DLCI 100
                            0x03, 0x00, 0x80, 0x00, 0x80, 0xC2, 0x00, 0x07, // bridged header
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // the header's rest
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             //
                            0x00, 0x10, 0x20, 0x30, 0x40, 0x50,             // the peer's address
                            0x54, 0x42, 0x4B, 0x53, 0x49, 0x47};            // the signature
    for (uint64_t frame : {0u, 7u}) {
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(frames.Byte(frame, i), expected[i]) << "frame " << frame << " byte " << i;
        }
    }
    EXPECT_EQ(frames.Byte(0, 60), 0xFF) << "the fill behind the header";

    const FrameContents bare = FrameRelayFrames(Fill(), Bytes{}, 0);
    EXPECT_EQ(bare.Byte(0, 0), 0xFF) << "no address without a mapped DLCI";
    EXPECT_EQ(bare.Byte(0, 11), 3) << "the fill's port byte";
}

TEST(FrameRelayFrames, TheTriggerRecordDecidesWhichFramesCount) {
    const FrameContents frames = FrameRelayFrames(Fill(), BridgedStream(kStatic, 0), 100);
    const std::array<uint8_t, 6> other = {0x00, 0x10, 0x20, 0x30, 0x40, 0x51};
    struct Case {
        const char* name;
        Bytes record;
        bool counts;
    };
    const Case cases[] = {
        {"both compared, both match", Trigger(1, 3), true},
        {"both compared, one matches", Trigger(1, 3, other), false},
        {"either, one matches", Trigger(1, 4, other), true},
        {"the second only, differing", Trigger(1, 2, other), false},
        {"the first only", Trigger(1, 1, other), true},
        {"the differing bit masked off", Trigger(1, 3, other, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),
         true},
        {"no comparison", Trigger(1, 0), false},
        {"disabled", Trigger(0, 3), false},
        {"armed on transmission",
         [] {
             Bytes record = Trigger(1, 3);
             record[1] = 1;
             return record;
         }(),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameRelayTriggers(c.record).Counts(frames, 0), c.counts) << c.name;
    }
}

TEST(FrameRelayFrames, ACountingSignatureMatchesOnlyInTheFrameThatCarriesIt) {
    // Counting down from the signature + 5: frame 5 carries the signature itself.
    const FrameContents frames = FrameRelayFrames(Fill(), BridgedStream(kDown, 5), 100);
    const ReceiveTriggers triggers = FrameRelayTriggers(Trigger(1, 3));
    EXPECT_TRUE(triggers.every_frame);
    for (uint64_t frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(triggers.Counts(frames, frame), frame == 5) << frame;
    }
}

} // namespace
} // namespace chassis_sim
