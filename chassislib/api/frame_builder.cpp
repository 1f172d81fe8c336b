#include "api/frame_builder.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <random>

namespace qvtbx {
namespace {

constexpr int32_t kEncapsulations = 10, kProtocols = 8, kPatterns = 15;
constexpr int32_t kLayer2Codes = 13; // field codes 0 to 12
constexpr int32_t kLastFieldCode = FRAME_ICMP_HEADER_CRC;

// Data bytes that each field code takes; -1 for codes that do not exist.
constexpr std::array<int8_t, kLastFieldCode + 1> kFieldByteCounts = [] {
    std::array<int8_t, kLastFieldCode + 1> counts{};
    counts.fill(-1);
    constexpr int8_t layer2[kLayer2Codes] = {0, 6, 6, 1, 1, 1, 3, 2, 2, 1, 1, 1, 2};
    for (int32_t code = 0; code < kLayer2Codes; ++code) {
        counts[static_cast<size_t>(code)] = layer2[code];
    }
    constexpr int8_t upper[] = {1, 1, 2, 1, 1, 2, 2, 0, 4, 1, 2, 1, 1, 2, 2, 2, 4, 4, 2, 2, 4, 1, 1,
                                1, 1, 1, 1, 0, 1, 2, 2, 2, 1, 1, 2, 1, 2, 1, 2, 6, 6, 1, 2, 2, 2};
    static_assert(std::size(upper) == kLastFieldCode + 1 - FRAME_VERSION);
    for (size_t i = 0; i < std::size(upper); ++i) {
        counts[FRAME_VERSION + i] = upper[i];
    }
    return counts;
}();

// A layer-2 header: its size, its default bytes and the offset of each field code 1 to 12 in it
// (-1 where the encapsulation does not have the field).
struct Layer2Layout {
    int32_t size;
    std::array<uint8_t, Frame::kMaxLayer2> defaults;
    std::array<int8_t, kLayer2Codes> offsets;
};

//                                  -   dst  src dsap ssap ctl  oui  pid  lec  pad  fc   ac  pad
constexpr Layer2Layout kEthernet{12, {}, {-1, 0, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
constexpr Layer2Layout kLlcSnap{
    6, {0xAA, 0xAA, 0x03}, {-1, -1, -1, 0, 1, 2, 3, -1, -1, -1, -1, -1, -1}};
// The LLC/SNAP header of ENCAP_ATM_PVC_SNAP, whose fields the setter does not reach.
constexpr Layer2Layout kLlcSnapFixed{
    6, {0xAA, 0xAA, 0x03}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
constexpr Layer2Layout kLane8023{14, {}, {-1, 2, 8, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1}};
constexpr Layer2Layout kLane8025{
    22,
    {0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0x03},
    {-1, 4, 10, 16, 17, 18, 19, -1, 0, 2, 3, -1, -1}};
constexpr Layer2Layout kTokenRing{14, {0, 0x40}, {-1, 2, 8, -1, -1, -1, -1, -1, -1, -1, 1, 0, -1}};
constexpr Layer2Layout kNoLayer2{0, {}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};

constexpr std::array<const Layer2Layout*, kEncapsulations> kLayer2Layouts = {
    &kEthernet, &kLlcSnap,   &kLlcSnap,  &kLane8023, &kLane8025,
    &kLlcSnap,  &kTokenRing, &kEthernet, &kNoLayer2, &kLlcSnapFixed};

// Upper header of each protocol: size, type word and default bytes.
struct UpperLayout {
    int32_t size;
    uint16_t type_word;
    std::array<uint8_t, Frame::kMaxUpper> defaults;
};

// IPv4: 4/5, TOS 0, total length 34, id 0, flags 0, TTL 10, protocol 4, checksum,
// source 192.168.1.2, destination 192.168.1.1.
#define TBX_IPV4_DEFAULTS 0x45, 0, 0, 34, 0, 0, 0, 0, 10, 4, 0, 0, 192, 168, 1, 2, 192, 168, 1, 1
#define TBX_ARP_DEFAULTS(operation) 0, 1, 0x08, 0x00, 6, 4, 0, operation

constexpr std::array<UpperLayout, kProtocols> kUpperLayouts = {{
    {0, 0, {}},
    {20, 0x0800, {TBX_IPV4_DEFAULTS}},
    {28, 0x0800, {TBX_IPV4_DEFAULTS, 0xC0, 0x20, 0, 7, 0, 8}},
    {40, 0x0800, {TBX_IPV4_DEFAULTS, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x50}},
    {28, 0x0806, {TBX_ARP_DEFAULTS(1)}},
    {28, 0x8035, {TBX_ARP_DEFAULTS(3)}},
    {30, 0x8137, {0, 0, 0, 30, 0, 4}},
    {28, 0x0800, {TBX_IPV4_DEFAULTS, 8}},
}};

#undef TBX_IPV4_DEFAULTS
#undef TBX_ARP_DEFAULTS

// Which protocols have a header group.
enum HeaderGroup : uint8_t { kIpv4, kUdp, kTcp, kIcmp, kArp, kIpx };

constexpr bool GroupApplies(HeaderGroup group, int32_t protocol) {
    switch (group) {
    case kIpv4:
        return protocol == FRAME_PROTOCOL_IP || protocol == FRAME_PROTOCOL_UDP ||
               protocol == FRAME_PROTOCOL_TCP || protocol == FRAME_PROTOCOL_ICMP;
    case kUdp:
        return protocol == FRAME_PROTOCOL_UDP;
    case kTcp:
        return protocol == FRAME_PROTOCOL_TCP;
    case kIcmp:
        return protocol == FRAME_PROTOCOL_ICMP;
    case kArp:
        return protocol == FRAME_PROTOCOL_ARP || protocol == FRAME_PROTOCOL_RARP;
    case kIpx:
        return protocol == FRAME_PROTOCOL_IPX;
    }
    return false;
}

// How the caller's bytes land in the header.
enum FieldForm : uint8_t {
    kBytes,       // copied as given, most significant byte first
    kHighNibble,  // low four bits of the byte into the high nibble
    kLowNibble,   // low four bits of the byte into the low nibble
    kFlags3,      // low three bits into the top three bits of a 16-bit word
    kFragment13,  // 13-bit value into the low 13 bits of a 16-bit word
    kTcpReserved, // bits 2-5 into the low nibble, bits 0-1 into the top of the next byte
    kOrShifted,   // the byte shifted left by `shift` OR-ed into the byte
    kWidenByte,   // one byte as a 16-bit value
};

struct UpperField {
    int32_t code;
    HeaderGroup group;
    int32_t offset; // in the upper header
    FieldForm form;
    int32_t shift;
};

// The IPv4 entries come first: for the IPv4-based protocols they win over the upper layer's.
constexpr UpperField kUpperFields[] = {
    {FRAME_VERSION, kIpv4, 0, kHighNibble, 0},
    {FRAME_HEADER_LENGTH, kIpv4, 0, kLowNibble, 0},
    {FRAME_TYPE_SERVICE, kIpv4, 1, kBytes, 0},
    {FRAME_TOTAL_LENGTH, kIpv4, 2, kBytes, 0},
    {FRAME_SEQUENCE, kIpv4, 4, kBytes, 0},
    {FRAME_FLAGS, kIpv4, 6, kFlags3, 0},
    {FRAME_FRAGMENTS_OFFSET, kIpv4, 6, kFragment13, 0},
    {FRAME_TIME_TO_LIVE, kIpv4, 8, kBytes, 0},
    {FRAME_PROTOCOL, kIpv4, 9, kBytes, 0},
    {FRAME_HEADER_CRC, kIpv4, 10, kBytes, 0},
    {FRAME_SRC_IP_ADDR, kIpv4, 12, kBytes, 0},
    {FRAME_DST_IP_ADDR, kIpv4, 16, kBytes, 0},
    {FRAME_SRC_PORT, kUdp, 20, kBytes, 0},
    {FRAME_DST_PORT, kUdp, 22, kBytes, 0},
    {FRAME_UDP_HEADER_LENGTH, kUdp, 24, kBytes, 0},
    {FRAME_UDP_HEADER_CRC, kUdp, 26, kBytes, 0},
    {FRAME_SRC_PORT, kTcp, 20, kBytes, 0},
    {FRAME_DST_PORT, kTcp, 22, kBytes, 0},
    {FRAME_TCP_SEQUENCE, kTcp, 24, kBytes, 0},
    {FRAME_ACKNOWLEDGE, kTcp, 28, kBytes, 0},
    {FRAME_TCP_HEADER_LENGTH, kTcp, 32, kHighNibble, 0},
    {FRAME_RESERVED, kTcp, 32, kTcpReserved, 0},
    {FRAME_URG_BIT, kTcp, 33, kOrShifted, 5},
    {FRAME_ACK_BIT, kTcp, 33, kOrShifted, 4},
    {FRAME_PSH_BIT, kTcp, 33, kOrShifted, 3},
    {FRAME_RST_BIT, kTcp, 33, kOrShifted, 2},
    {FRAME_SYN_BIT, kTcp, 33, kOrShifted, 1},
    {FRAME_FIN_BIT, kTcp, 33, kOrShifted, 0},
    {FRAME_WINDOW_SIZE, kTcp, 34, kBytes, 0},
    {FRAME_TCP_HEADER_CRC, kTcp, 36, kBytes, 0},
    {FRAME_URGENT_POINTER, kTcp, 38, kBytes, 0},
    {FRAME_HEADER_TYPE, kIcmp, 20, kBytes, 0},
    {FRAME_HEADER_CODE, kIcmp, 21, kBytes, 0},
    {FRAME_ICMP_HEADER_CRC, kIcmp, 22, kBytes, 0},
    {FRAME_IDENTIFIER, kIcmp, 24, kBytes, 0},
    {FRAME_HARDWARE_TYPE, kArp, 0, kBytes, 0},
    {FRAME_PROTOCOL_TYPE, kArp, 2, kBytes, 0},
    {FRAME_HARDWARE_SIZE, kArp, 4, kBytes, 0},
    {FRAME_PROTOCOL_SIZE, kArp, 5, kBytes, 0},
    {FRAME_OPERATION, kArp, 6, kBytes, 0},
    {FRAME_SEN_MAC_ADDR, kArp, 8, kBytes, 0},
    {FRAME_DST_IP_ADDR, kArp, 14, kBytes, 0},
    {FRAME_REC_MAC_ADDR, kArp, 18, kBytes, 0},
    {FRAME_SRC_IP_ADDR, kArp, 24, kBytes, 0},
    {FRAME_HEADER_CRC, kIpx, 0, kBytes, 0},
    {FRAME_HEADER_LENGTH, kIpx, 2, kWidenByte, 0},
    {FRAME_HOP, kIpx, 4, kBytes, 0},
    {FRAME_HEADER_TYPE, kIpx, 5, kBytes, 0},
    {FRAME_DST_IP_ADDR, kIpx, 6, kBytes, 0},
    {FRAME_REC_MAC_ADDR, kIpx, 10, kBytes, 0},
    {FRAME_DST_SOCKET, kIpx, 16, kBytes, 0},
    {FRAME_SRC_IP_ADDR, kIpx, 18, kBytes, 0},
    {FRAME_SEN_MAC_ADDR, kIpx, 22, kBytes, 0},
    {FRAME_SRC_SOCKET, kIpx, 28, kBytes, 0},
};

const UpperField* FindUpperField(int32_t code, int32_t protocol) {
    for (const UpperField& field : kUpperFields) {
        if (field.code == code && GroupApplies(field.group, protocol)) {
            return &field;
        }
    }
    return nullptr;
}

// The checksum of each protocol above IPv4 (or of IPX): its field code and its offset in the
// upper header; the IPv4 header checksum is kept apart.
struct UpperChecksum {
    int32_t protocol;
    int32_t code;
    int32_t offset;
};
constexpr UpperChecksum kUpperChecksums[] = {
    {FRAME_PROTOCOL_UDP, FRAME_UDP_HEADER_CRC, 26},
    {FRAME_PROTOCOL_TCP, FRAME_TCP_HEADER_CRC, 36},
    {FRAME_PROTOCOL_ICMP, FRAME_ICMP_HEADER_CRC, 22},
    {FRAME_PROTOCOL_IPX, FRAME_HEADER_CRC, 0},
};

const UpperChecksum* FindUpperChecksum(int32_t protocol) {
    for (const UpperChecksum& checksum : kUpperChecksums) {
        if (checksum.protocol == protocol) {
            return &checksum;
        }
    }
    return nullptr;
}

constexpr int32_t kIpv4Size = 20, kIpv4ChecksumOffset = 10, kIpv4ProtocolOffset = 9;

void ApplyForm(const UpperField& field, uint8_t* header, const uint8_t* bytes, int32_t count) {
    uint8_t* at = header + field.offset;
    switch (field.form) {
    case kBytes:
        std::memcpy(at, bytes, static_cast<size_t>(count));
        break;
    case kHighNibble:
        at[0] = static_cast<uint8_t>((at[0] & 0x0F) | ((bytes[0] & 0x0F) << 4));
        break;
    case kLowNibble:
        at[0] = static_cast<uint8_t>((at[0] & 0xF0) | (bytes[0] & 0x0F));
        break;
    case kFlags3:
        WriteU16BE(at, 0,
                   static_cast<uint16_t>((ReadU16BE(at, 0) & 0x1FFF) | ((bytes[0] & 0x07) << 13)));
        break;
    case kFragment13:
        WriteU16BE(
            at, 0,
            static_cast<uint16_t>((ReadU16BE(at, 0) & 0xE000) | (ReadU16BE(bytes, 0) & 0x1FFF)));
        break;
    case kTcpReserved:
        at[0] = static_cast<uint8_t>((at[0] & 0xF0) | ((bytes[0] >> 2) & 0x0F));
        at[1] = static_cast<uint8_t>((at[1] & 0x3F) | ((bytes[0] & 0x03) << 6));
        break;
    case kOrShifted:
        at[0] = static_cast<uint8_t>(at[0] | (bytes[0] << field.shift));
        break;
    case kWidenByte:
        WriteU16BE(at, 0, bytes[0]);
        break;
    }
}

} // namespace

void FillPayloadPattern(int32_t pattern, uint8_t* bytes, int32_t count) {
    constexpr int16_t kRepeated[] = {0x00, 0x11, 0xAA, 0x55, 0xF0, 0x0F};
    auto fill = [&](auto byte_at) {
        for (int32_t k = 0; k < count; ++k) {
            bytes[k] = static_cast<uint8_t>(byte_at(k));
        }
    };
    if (pattern >= PAT_0000 && pattern <= PAT_0F0F) {
        std::memset(bytes, kRepeated[pattern], static_cast<size_t>(std::max(count, 0)));
        return;
    }
    switch (pattern) {
    case PAT_FF00:
        fill([](int32_t k) { return k % 2 == 0 ? 0xFF : 0x00; });
        break;
    case PAT_00FF:
        fill([](int32_t k) { return k % 2 == 0 ? 0x00 : 0xFF; });
        break;
    case PAT_FFFF:
        fill([](int32_t) { return 0xFF; });
        break;
    case PAT_INCB:
        fill([](int32_t k) { return k % 256; });
        break;
    case PAT_INCW: // 0, 1, ..., 0xFFFE, 0, ...: 65535 values, high byte first
        fill([](int32_t k) { return ((k / 2) % 0xFFFF) >> (k % 2 == 0 ? 8 : 0); });
        break;
    case PAT_DECB: // 255 down to 0, then -1, then 255 again: 257 bytes a round
        fill([](int32_t k) { return 255 - k % 257; });
        break;
    case PAT_DECW: // 0xFFFF down to 1, then 0xFFFF again
        fill([](int32_t k) { return (0xFFFF - (k / 2) % 0xFFFF) >> (k % 2 == 0 ? 8 : 0); });
        break;
    case PAT_RAND: {
        std::minstd_rand generator(static_cast<uint32_t>(std::time(nullptr)));
        fill([&](int32_t) { return generator() >> 8; });
        break;
    }
    default:
        break;
    }
}

uint64_t SumWords(const uint8_t* bytes, int32_t count, uint64_t sum) {
    int32_t k = 0;
    for (; k + 1 < count; k += 2) {
        sum += ReadU16BE(bytes, k);
    }
    if (k < count) {
        sum += uint64_t{bytes[k]} << 8;
    }
    return sum;
}

uint16_t FoldChecksum(uint64_t sum) {
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// --- Frame -------------------------------------------------------------------------------------

Frame::Frame(const FrameSpec& frame_def) : frame_def_(frame_def) {
    const Layer2Layout& layer2 = *kLayer2Layouts[static_cast<size_t>(frame_def.iEncapsulation)];
    const UpperLayout& upper = kUpperLayouts[static_cast<size_t>(frame_def.iProtocol)];
    layer2_ = layer2.defaults;
    type_word_ = upper.type_word;
    upper_ = upper.defaults;
    const int32_t payload_size = PayloadSize();
    if (frame_def.iPattern != PAT_CUST && frame_def.iFrameLength >= UpperSize() &&
        payload_size > 0) {
        payload_.resize(static_cast<size_t>(payload_size));
        FillPayloadPattern(frame_def.iPattern, payload_.data(), payload_size);
    }
    if (GroupApplies(kIpv4, frame_def.iProtocol)) {
        UpdateIpv4Checksum();
    }
    UpdateUpperChecksum();
}

int32_t Frame::Layer2Size() const {
    return kLayer2Layouts[static_cast<size_t>(frame_def_.iEncapsulation)]->size;
}

int32_t Frame::UpperSize() const {
    return kUpperLayouts[static_cast<size_t>(frame_def_.iProtocol)].size;
}

int32_t Frame::FrameSize() const {
    if (frame_def_.iEncapsulation == ENCAP_ROUTE_FR) {
        return frame_def_.iFrameLength;
    }
    return std::max(frame_def_.iFrameLength, Layer2Size() + UpperSize() + 2);
}

int32_t Frame::PayloadSize() const {
    return frame_def_.iFrameLength - Layer2Size() - UpperSize() - 2;
}

int32_t Frame::SentPayloadCount() const {
    return std::clamp(static_cast<int32_t>(payload_.size()), 0, std::max(PayloadSize(), 0));
}

void Frame::SetPayload(const uint8_t* bytes, int32_t count) {
    payload_.assign(bytes, bytes + count);
    UpdateUpperChecksum();
}

void Frame::UpdateIpv4Checksum() {
    WriteU16BE(upper_.data(), kIpv4ChecksumOffset, 0);
    WriteU16BE(upper_.data(), kIpv4ChecksumOffset,
               FoldChecksum(SumWords(upper_.data(), kIpv4Size)));
}

void Frame::UpdateUpperChecksum() {
    const UpperChecksum* checksum = FindUpperChecksum(frame_def_.iProtocol);
    if (checksum == nullptr) {
        return;
    }
    uint8_t* header = upper_.data();
    WriteU16BE(header, checksum->offset, 0);
    uint64_t sum = 0;
    int32_t header_start = 0;
    const int32_t payload_count = SentPayloadCount();
    if (frame_def_.iProtocol == FRAME_PROTOCOL_UDP || frame_def_.iProtocol == FRAME_PROTOCOL_TCP) {
        // Pseudo header: source and destination address, zero, protocol, upper length.
        sum = SumWords(header + 12, 8);
        sum += header[kIpv4ProtocolOffset];
        sum += frame_def_.iProtocol == FRAME_PROTOCOL_UDP
                   ? ReadU16BE(header, 24)
                   : static_cast<uint32_t>(std::max(PayloadSize(), 0) + 20);
    }
    if (GroupApplies(kIpv4, frame_def_.iProtocol)) {
        header_start = kIpv4Size;
    }
    sum = SumWords(header + header_start, UpperSize() - header_start, sum);
    sum = SumWords(payload_.data(), payload_count, sum);
    WriteU16BE(header, checksum->offset, FoldChecksum(sum));
}

int32_t Frame::SetField(int32_t code, const uint8_t* bytes, int32_t count) {
    if (code < 0 || code > kLastFieldCode || kFieldByteCounts[static_cast<size_t>(code)] < 0 ||
        count != kFieldByteCounts[static_cast<size_t>(code)] || bytes == nullptr) {
        return rc::kBadArgument;
    }
    if (code < kLayer2Codes) {
        return SetLayer2Field(code, bytes, count);
    }
    return SetUpperField(code, bytes, count);
}

int32_t Frame::SetLayer2Field(int32_t code, const uint8_t* bytes, int32_t count) {
    if (frame_def_.iEncapsulation == ENCAP_ROUTE_FR) {
        return rc::kBadArgument;
    }
    if (code == FRAME_TYPE) { // takes no counted bytes, yet the word is read from two
        type_word_ = ReadU16BE(bytes, 0);
        return 0;
    }
    const int8_t offset = kLayer2Layouts[static_cast<size_t>(frame_def_.iEncapsulation)]
                              ->offsets[static_cast<size_t>(code)];
    if (offset < 0) {
        return rc::kBadArgument;
    }
    std::memcpy(layer2_.data() + offset, bytes, static_cast<size_t>(count));
    return 0;
}

int32_t Frame::SetUpperField(int32_t code, const uint8_t* bytes, int32_t count) {
    const UpperField* field = FindUpperField(code, frame_def_.iProtocol);
    if (field == nullptr) {
        return rc::kBadArgument;
    }
    ApplyForm(*field, upper_.data(), bytes, count);
    if (field->group == kIpv4 && code != FRAME_HEADER_CRC) {
        UpdateIpv4Checksum();
    }
    const UpperChecksum* checksum = FindUpperChecksum(frame_def_.iProtocol);
    if (checksum != nullptr && code != checksum->code) {
        UpdateUpperChecksum();
    }
    return 0;
}

std::vector<uint8_t> Frame::Build() const {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(FrameSize(), 0)));
    size_t at = 0;
    // Writes what fits: a routed frame shorter than its upper header is cut at its length.
    auto put = [&](const uint8_t* source, size_t count) {
        const size_t n = std::min(count, bytes.size() - at);
        if (n > 0) {
            std::memcpy(bytes.data() + at, source, n);
            at += n;
        }
    };
    if (frame_def_.iEncapsulation != ENCAP_ROUTE_FR) {
        put(layer2_.data(), static_cast<size_t>(Layer2Size()));
        const uint8_t type[2] = {static_cast<uint8_t>(type_word_ >> 8),
                                 static_cast<uint8_t>(type_word_)};
        put(type, 2);
    }
    put(upper_.data(), static_cast<size_t>(UpperSize()));
    put(payload_.data(), static_cast<size_t>(SentPayloadCount()));
    return bytes;
}

// --- FrameTable --------------------------------------------------------------------------------

int32_t FrameTable::CreateFrame(const FrameSpec& frame_def) {
    if (frame_def.iEncapsulation < 0 || frame_def.iEncapsulation >= kEncapsulations ||
        frame_def.iProtocol < 0 || frame_def.iProtocol >= kProtocols || frame_def.iPattern < 0 ||
        frame_def.iPattern >= kPatterns || frame_def.iFrameLength < 0) {
        return rc::kBadArgument;
    }
    std::unique_ptr<Frame> frame;
    try {
        frame = std::make_unique<Frame>(frame_def);
    } catch (const std::bad_alloc&) {
        return rc::kBadArgument;
    }
    const int32_t number = last_number_ + 1;
    Frame& entered = *(frames_[number] = std::move(frame));
    last_number_ = number;

    if (GroupApplies(kIpv4, frame_def.iProtocol)) {
        const int32_t layer2 = entered.Layer2Size();
        uint8_t word[2];
        WriteU16BE(word, 0, static_cast<uint16_t>(entered.FrameSize() - layer2 - 2));
        entered.SetField(FRAME_TOTAL_LENGTH, word, 2);
        if (frame_def.iProtocol == FRAME_PROTOCOL_UDP) {
            WriteU16BE(word, 0, static_cast<uint16_t>(entered.FrameSize() - layer2 - 22));
            entered.SetField(FRAME_UDP_HEADER_LENGTH, word, 2);
        }
        constexpr uint8_t kIpProtocols[kProtocols] = {0, 0, 17, 6, 0, 0, 0, 1};
        const uint8_t ip_protocol = kIpProtocols[frame_def.iProtocol];
        if (ip_protocol != 0) {
            entered.SetField(FRAME_PROTOCOL, &ip_protocol, 1);
        }
    }
    return number;
}

Frame* FrameTable::FindMutable(int32_t frame) {
    const auto found = frames_.find(frame);
    return found == frames_.end() ? nullptr : found->second.get();
}

const Frame* FrameTable::Find(int32_t frame) const {
    const auto found = frames_.find(frame);
    return found == frames_.end() ? nullptr : found->second.get();
}

int32_t FrameTable::SetPayload(int32_t frame, int32_t count, const uint8_t* bytes) {
    Frame* entry = FindMutable(frame);
    if (entry == nullptr || count <= 0 || bytes == nullptr) {
        return rc::kBadArgument;
    }
    try {
        entry->SetPayload(bytes, count);
    } catch (const std::bad_alloc&) {
        return rc::kBadArgument;
    }
    return frame;
}

int32_t FrameTable::DeleteFrame(int32_t frame) {
    return frames_.erase(frame) == 1 ? frame : rc::kBadArgument;
}

int32_t FrameTable::ModifyFrame(int32_t frame, int32_t code, const uint8_t* bytes, int32_t count) {
    Frame* entry = FindMutable(frame);
    if (entry == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t result = entry->SetField(code, bytes, count);
    return result < 0 ? result : frame;
}

FrameTable& FrameTable::Process() {
    static FrameTable table;
    return table;
}

// --- Loading a port ---------------------------------------------------------------------------

int32_t MakeAtmFrameDefinition(const std::vector<uint8_t>& bytes, int32_t stream_index,
                               ATMFrameDefinition* record) {
    if (bytes.size() > sizeof record->ucFrameData) {
        return rc::kBadArgument;
    }
    std::memset(record, 0, sizeof *record);
    record->uiStreamIndex = static_cast<uint16_t>(stream_index);
    record->uiFrameLength = static_cast<uint16_t>(bytes.size());
    record->uiDataLength = static_cast<uint16_t>(bytes.size());
    std::memcpy(record->ucFrameData, bytes.data(), bytes.size());
    return 0;
}

std::vector<int32_t> MakeFillPattern(const std::vector<uint8_t>& bytes) {
    return std::vector<int32_t>(bytes.begin(), bytes.end());
}

} // namespace qvtbx
