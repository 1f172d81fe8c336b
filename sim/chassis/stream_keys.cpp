/*
 * Builds the leading bytes of a stream's frames from its table entry, and replaces bits of a
 * reported stream id with bits read from them. The image comes from the sending stream, while the
 * key and trigger belong to the receiving port. TakeKey and TakeTrigger each replace their part of
 * the settings, in either order, and KeyedId applies both to one image. Bytes absent from a
 * message or beyond the image read as zero.
 */
#include "stream_keys.h"

#include <algorithm>

namespace chassis_sim {
namespace {

constexpr size_t kImageSize = 128;
constexpr uint16_t kIpv4Type = 0x0800, kIpv6Type = 0x86DD, kMplsType = 0x8847, kVlanType = 0x8100;
constexpr uint8_t kIpv4VersionLength = 0x45, kIpv6Version = 0x60;
constexpr uint8_t kUdp = 17, kTcp = 6, kIcmp = 1;
constexpr uint8_t kTimeToLive = 64;
constexpr uint32_t kModeNegative = 3, kModeFiltered = 7;
// The trigger combinations: trigger 2 only, trigger 1 only, both, either.
constexpr uint8_t kSecondOnly = 0, kFirstOnly = 1, kBoth = 2, kEither = 3;
constexpr size_t kHalfSize = 20, kCombinationAt = 40;

// Appends the low `bytes` bytes of the value, highest first: 0x0800 in two bytes gives 08 00.
// Higher bits are dropped.
void Put(std::vector<uint8_t>& frame, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        frame.push_back(static_cast<uint8_t>(value >> (8 * (bytes - 1 - i))));
    }
}

uint32_t Get32(const std::vector<uint8_t>& body, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | (at + i < body.size() ? body[at + i] : 0);
    }
    return value;
}

bool Has(const StreamEntry& stream, HeaderKind kind) {
    return std::find(stream.headers.begin(), stream.headers.end(), kind) != stream.headers.end();
}

// The IPv4 protocol number follows from the header list; UDP is looked for first, and 0 stands for
// none of the three.
uint8_t TransportOf(const StreamEntry& stream) {
    return Has(stream, kHeaderUdp)    ? kUdp
           : Has(stream, kHeaderTcp)  ? kTcp
           : Has(stream, kHeaderIcmp) ? kIcmp
                                      : 0;
}

} // namespace

std::vector<uint8_t> StreamFrameImage(const StreamEntry& stream) {
    std::vector<uint8_t> frame;
    const StreamFrameFields& f = stream.frame;
    Put(frame, f.destination_mac, 6);
    Put(frame, f.source_mac, 6);
    for (const uint32_t tag : f.stacked_tags) {
        Put(frame, tag, 4);
    }
    if (f.vlan_tagged) {
        Put(frame, kVlanType, 2);
        Put(frame, f.vlan_tag, 2);
    }
    const bool ipv6 = Has(stream, kHeaderIpv6);
    // With labels the type field announces MPLS, whatever IP version follows the stack.
    Put(frame, !f.labels.empty() ? kMplsType : ipv6 ? kIpv6Type : kIpv4Type, 2);
    for (const uint32_t label : f.labels) {
        Put(frame, label, 4);
    }
    // The stream's length is its frame without the CRC.
    const size_t header = frame.size();
    // What is left behind the Ethernet header and labels, held at 0 so that a short length does
    // not wrap. An untagged, unlabelled stream of length 64 leaves 64 - 14 = 50.
    const uint32_t payload =
        stream.length > header ? static_cast<uint32_t>(stream.length - header) : 0;
    if (ipv6) {
        const uint8_t tc = f.ipv6.traffic_class;
        Put(frame, kIpv6Version | tc >> 4, 1);
        Put(frame, static_cast<uint8_t>(tc << 4), 1);
        Put(frame, 0, 2);
        // IPv6 counts only what follows its 40-byte header, so 50 becomes 10; the IPv4 length
        // below includes its own header.
        Put(frame, payload > 40 ? payload - 40 : 0, 2);
        Put(frame, f.ipv6.next_header, 1);
        Put(frame, f.ipv6.hop_limit, 1);
        frame.insert(frame.end(), f.ipv6.source.begin(), f.ipv6.source.end());
        frame.insert(frame.end(), f.ipv6.destination.begin(), f.ipv6.destination.end());
    } else if (Has(stream, kHeaderIpv4)) {
        Put(frame, kIpv4VersionLength, 1);
        Put(frame, f.type_of_service, 1);
        Put(frame, payload, 2);
        Put(frame, 0, 4); // identification, flags and fragment
        Put(frame, kTimeToLive, 1);
        Put(frame, TransportOf(stream), 1);
        Put(frame, 0, 2); // checksum
        Put(frame, stream.source_ip, 4);
        Put(frame, stream.destination_ip, 4);
    }
    // Pads with zeros to at least 128 bytes and never cuts a longer image, as a deep tag or label
    // stack may pass that size.
    frame.resize(std::max(frame.size(), kImageSize), 0);
    return frame;
}

void StreamKeyConfig::TakeKey(const std::vector<uint8_t>& body) {
    mode_ = Get32(body, 0);
    offset_ = Get32(body, 4);
    // The key window is 16 bits wide, so only the low half of the mask counts and the id's upper
    // 16 bits always survive.
    mask_ = Get32(body, 8) & 0xFFFF;
}

void StreamKeyConfig::TakeTrigger(const std::vector<uint8_t>& body) {
    for (size_t h = 0; h < halves_.size(); ++h) {
        const size_t at = h * kHalfSize;
        // A half the body does not hold completely stays at range 0, which matches every frame.
        Half half;
        if (at + kHalfSize <= body.size()) {
            // The pattern and mask hold eight bytes, so a larger range would make Matches read
            // past them.
            half.range = std::min<uint8_t>(body[at + 1], 8);
            half.offset = static_cast<uint32_t>(body[at + 2]) << 8 | body[at + 3];
            std::copy_n(body.begin() + static_cast<long>(at + 4), 8, half.pattern.begin());
            std::copy_n(body.begin() + static_cast<long>(at + 12), 8, half.mask.begin());
        }
        halves_[h] = half;
    }
    combination_ = body.size() > kCombinationAt ? body[kCombinationAt] : kTriggersOff;
}

bool StreamKeyConfig::Half::Matches(const std::vector<uint8_t>& frame) const {
    for (size_t i = 0; i < range; ++i) {
        const size_t at = offset + i;
        const uint8_t byte = at < frame.size() ? frame[at] : 0;
        // Only bits set in the mask are compared; a zero mask byte accepts anything.
        if ((byte & mask[i]) != (pattern[i] & mask[i])) {
            return false;
        }
    }
    return true;
}

bool StreamKeyConfig::TriggerMatches(const std::vector<uint8_t>& frame) const {
    const bool first = halves_[0].Matches(frame);
    const bool second = halves_[1].Matches(frame);
    switch (combination_) {
    case kFirstOnly:
        return first;
    case kSecondOnly:
        return second;
    case kBoth:
        return first && second;
    case kEither:
        return first || second;
    // Any other combination code, the off value included, matches every frame.
    default:
        return true;
    }
}

std::optional<uint32_t> StreamKeyConfig::KeyedId(uint32_t id,
                                                 const std::vector<uint8_t>& frame) const {
    // Without an active key the id passes unchanged and the trigger is not consulted.
    if (!Active()) {
        return id;
    }
    if (mode_ == kModeFiltered && !TriggerMatches(frame)) {
        return std::nullopt;
    }
    if (mode_ == kModeNegative && TriggerMatches(frame)) {
        return std::nullopt;
    }
    const uint32_t window = offset_ + 1 < frame.size()
                                ? static_cast<uint32_t>(frame[offset_]) << 8 | frame[offset_ + 1]
                                : 0;
    // With id 0x00050001, mask 0x00FF and window 0x1234 the result is 0x00050034. Streams that end
    // up with the same id are added together by the caller.
    return (id & ~mask_) | (window & mask_);
}

} // namespace chassis_sim
