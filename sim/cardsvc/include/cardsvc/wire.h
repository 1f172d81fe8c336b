// The card channel between the host side (the chassis emulator or a test host) and the card
// services of a daemon: one Unix-domain stream socket per card. Every number is big-endian.
//
// Request frame: type u16, port id u16, segment length u32, continuation flag u8, more u8
// (1 when further input segments of this request follow), 2 bytes zero, whole payload length
// u32, then the segment's bytes.
// Reply frame: segment length u32, whole answer length u32, error flag u8, more u8 (1 while
// further output segments wait), 2 bytes zero, then the segment's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cardsvc::wire {

inline constexpr const char* kRootVariable = "TBX_CARD_ROOT";
inline constexpr const char* kChannelVariable = "TBX_CARDSVC_CHANNEL";
inline constexpr const char* kCardFile = "/etc/cardsvc.conf";
inline constexpr const char* kInterfaceDir = "/etc/intf";
inline constexpr const char* kDefaultChannel = "/run/cardsvc.sock";

inline constexpr std::size_t kRequestHeaderSize = 16;
inline constexpr std::size_t kReplyHeaderSize = 12;
inline constexpr std::uint32_t kSegmentSize = 1024;               // payload bytes per message
inline constexpr std::uint32_t kMaxAssembled = 1u << 20;          // largest segmented payload
inline constexpr std::uint32_t kPayloadBytes = 128;               // transmit stream payload
inline constexpr std::size_t kStreamSlotSize = 4 + kPayloadBytes; // length u32 + payload

namespace request {
inline constexpr std::size_t kType = 0, kPortId = 2, kLength = 4, kContinuation = 8, kMore = 9,
                             kTotal = 12;
}
namespace reply {
inline constexpr std::size_t kLength = 0, kTotal = 4, kError = 8, kMore = 9;
}

static_assert(request::kTotal + 4 == kRequestHeaderSize, "request header layout");
static_assert(reply::kMore + 3 == kReplyHeaderSize, "reply header layout");
static_assert(kSegmentSize <= kMaxAssembled && kPayloadBytes == 128);

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

} // namespace cardsvc::wire
