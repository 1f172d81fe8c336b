// The bodies of a message card's controller messages: the encoder turns a caller's typed
// structure (or a command's arguments) into the big-endian body of its message, the decoder
// fills the caller's record from the reply body. iTypes they do not list go to the multi-layer
// family's encoder and decoder through the host.
#pragma once

#include "base/result_codes.h"
#include "cards/message/tracking_table.h"

#include <cstddef>
#include <cstdint>

namespace qvtbx {

// What the codec needs of the card driver that owns it.
class MessageCodecHost {
public:
    virtual ~MessageCodecHost() = default;
    // The port of the structure call in progress.
    virtual int32_t CurrentPort() const = 0;
    virtual int32_t ModelCode() const = 0;
    // Set by an embedding LAN driver: the IGMP group table is sized for jumbo frames.
    virtual int32_t JumboFrames() const = 0;
    // Of the card the link's card table lists at the driver's hub and slot.
    virtual uint16_t IgmpTableSize() = 0;
    virtual int32_t TimestampScale() = 0;
    // The reply size the link was told to expect for the structure read in progress.
    virtual int32_t RequestedReplySize() const = 0;
    // The caller-record size of an iType (the driver's GetStructureSize).
    virtual int32_t RecordSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) = 0;
    // A further structure read (the driver's GetStructure).
    virtual int32_t ReadStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* record, int32_t size, int32_t port) = 0;
    // The multi-layer family's encoder and decoder, for the iTypes the codec does not list.
    virtual int32_t EncodeOther(int32_t* body_length, uint8_t* body, const void* data,
                                int32_t data_size, int32_t iType, int32_t iType2, int32_t iType3,
                                int32_t iType4) = 0;
    virtual int32_t DecodeOther(int32_t reply_length, void* record, const uint8_t* body,
                                int32_t requested_size, int32_t iType, int32_t iType2,
                                int32_t iType3, int32_t iType4) = 0;
};

// The per-card state of the codec: the tracking tables of both directions and the progress of a
// capture-statistics read that continues over several replies.
class MessageCardCodec {
public:
    explicit MessageCardCodec(MessageCodecHost& host) : host_(host) {}

    // Writes the body of the iType's message (at most `capacity` bytes) and its length; answers
    // the length, or a negative code when nothing may be sent (-14 when the body would not fit).
    int32_t Encode(int32_t* body_length, uint8_t* body, int32_t capacity, const void* data,
                   int32_t data_size, int32_t iType, int32_t iType2, int32_t iType3,
                   int32_t iType4);
    // Fills the caller's record (requested_size bytes) from a reply body of reply_length bytes;
    // answers the bytes filled (the records filled for the per-stream histograms), 0 when
    // nothing was, or a negative code (-7 for a reply shorter than its fields).
    int32_t Decode(int32_t reply_length, void* record, const uint8_t* body, int32_t requested_size,
                   int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4);

    TrackingTable& Tracking(bool transmit) { return transmit ? transmit_ : receive_; }
    MessageCodecHost& Host() { return host_; }

    // The capture-statistics read that spans several replies (see the decoder).
    struct Continuation {
        bool active = false;
        int32_t last_count = 0;
    };
    Continuation& CaptureContinuation() { return continuation_; }

private:
    MessageCodecHost& host_;
    TrackingTable transmit_;
    TrackingTable receive_;
    Continuation continuation_;
};

// The head that BKIGMPv3GroupInfo and BKIGMPv3StatsInfo share, and the counters behind it in
// BKIGMPv3GroupInfo (60 bytes in all).
struct IgmpV3GroupHead {
    uint8_t group_address[4];
    uint8_t vlan_enable;
    uint8_t priority;
    uint8_t cfi;
    uint16_t vlan_id;
    uint8_t source_address[4];
    uint8_t mac_address[6];
    uint8_t group_byte;
    uint16_t group_word;
};
static_assert(sizeof(IgmpV3GroupHead) == 24);
static_assert(offsetof(IgmpV3GroupHead, vlan_id) == 8 &&
              offsetof(IgmpV3GroupHead, group_word) == 22);

inline constexpr int32_t kIgmpV3GroupInfoSize = 60;
inline constexpr int32_t kIgmpV3GroupWireSize = 28;

// BKCaptureStatsInfo: one captured frame's statistics.
struct CaptureStatsInfo {
    uint32_t words[3];
    U64 timestamp;
    uint8_t flag;
    uint16_t high_half;
    uint16_t low_half;
    uint8_t reserved[15];
};
static_assert(sizeof(CaptureStatsInfo) == 44);
static_assert(offsetof(CaptureStatsInfo, timestamp) == 12 &&
              offsetof(CaptureStatsInfo, high_half) == 22 &&
              offsetof(CaptureStatsInfo, reserved) == 26);

// BKRealTimeTrackingCounters: five header words, then 21 words a stream.
inline constexpr int32_t kTrackingCountersSize = 5448;
inline constexpr int32_t kTrackingHeaderWords = 5;
inline constexpr int32_t kTrackingEntryWords = 21;

} // namespace qvtbx
