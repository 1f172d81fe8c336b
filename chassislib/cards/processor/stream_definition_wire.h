// Wire layouts of a processor card's stream definitions: the definition head, the numbered blocks
// of its body, the frame headers of block 6 and the 648-byte reported definition. Block values
// are kept in host records whose offsets are the wire offsets; a segment table per layout says
// which bytes travel as big-endian 32-bit or 16-bit values and which as they stand. Frame headers
// are wire images of their own (big-endian values as byte pairs and quads).
#pragma once

#include "base/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qvtbx::stream_definition {

// --- Codes -----------------------------------------------------------------------------------

// Block codes of a definition body.
enum BlockCode : uint16_t {
    kBlockStream = 1,           // the long stream block
    kBlockVariableField1 = 2,   // variable field of type 1
    kBlockVariableField2 = 3,   // variable field of type 2
    kBlockFrameHeaders = 6,     // the frame headers
    kBlockStreamCompact = 7,    // the compact stream block
    kBlockExtensionCompact = 8, // the compact stream-extension block
    kBlockVariableField4 = 11,  // variable field of type 4
    kBlockVariableField5 = 12,  // variable field of type 5
};

// Header codes of block 6.
enum HeaderCode : uint16_t {
    kHeaderEthernet = 32,
    kHeaderPpp = 33,
    kHeaderLabelList = 39,
    kHeaderFibreChannel = 40,
    kHeaderAtm = 42,
    kHeaderIpv4 = 48,
    kHeaderIpv6 = 49,
    kHeaderIpx = 50,
    kHeaderIpOptions = 53,
    kHeaderUdp = 64,
    kHeaderTcp = 65,
    kHeaderIcmp = 66,
    kHeaderDriver = 67,
    kHeaderRawData = 241,
};

// Stream kinds: what a definition is built from.
enum StreamKind : int32_t {
    kKindIp = 0,
    kKindIpx = 1,
    kKindTcp = 2,
    kKindUdp = 3,
    kKindExtension = 4,
    kKindVariableField = 5,
    kKindVariableFieldAll = 6,
    kKindRaw = 7,
    kKindLabelList = 8,
    kKindIpVlan = 10,
    kKindTcpVlan = 11,
    kKindSockwell = 12,
    kKindSockwellVlan = 13,
    kKindUdpVlan = 14,
    kKindRaw128 = 15,
    kKindFibreChannel = 16,
    kKindFibreChannel128 = 17,
    kKindIpv6 = 18,
    kKindTcpIpv6 = 19,
    kKindUdpIpv6 = 20,
    kKindIpv6Vlan = 21,
    kKindTcpIpv6Vlan = 22,
    kKindUdpIpv6Vlan = 23,
    kKindIpOptions = 24,
    kKindRewrite = 25,
    kKindIcmp = 29,
    kKindIcmpVlan = 30,
    kKindIcmpIpv6 = 31,
    kKindIcmpIpv6Vlan = 32,
    kKindNone = 33,
};

// iTypes that the definitions read and convert.
inline constexpr int32_t kStreamInfoIType = 0x1510;    // L3_STREAM_INFO, 108-byte records
inline constexpr int32_t kStream128InfoIType = 0x1075; // L3_STREAM_128_INFO, 172-byte records
inline constexpr int32_t kV2StreamInfoIType = 0x1550;  // BK_V2_STREAM_INFO, the reported form
inline constexpr int32_t kReadBackIType = 0xFFFE;      // internal read-back of a definition
inline constexpr int32_t kRewriteIType = 0xFFFF;       // internal rewrite of a definition
// Internal pair that carries whole definitions built elsewhere (a committed stream configuration
// object): the first starts the port's stream table, the second modifies it.
inline constexpr int32_t kObjectDefineIType = 0xFFFB;
inline constexpr int32_t kObjectModifyIType = 0xFFFC;
// ... and the one whose body is a copy count and the definition of the steps of the copies.
inline constexpr int32_t kObjectCopiesIType = 0xFFFA;

inline constexpr int32_t kHeadWords = 6;
inline constexpr int32_t kHeadSize = 24;
inline constexpr int32_t kBodyRoom = 1024;
inline constexpr int32_t kMaxHeaders = 32;
inline constexpr int32_t kHeaderDataSize = 512;
inline constexpr uint32_t kFullMask = 0xFFFFFFFF;

// --- Segments: which bytes of a layout are big-endian values ---------------------------------

struct Segment {
    uint16_t offset;
    uint8_t width; // 4, 2, or 1 for bytes that travel as they stand
    uint16_t count;
};

// True when the segments follow one another without a gap from 0 to `size`.
constexpr bool CoversExactly(std::span<const Segment> segments, uint32_t size) {
    uint32_t at = 0;
    for (const Segment& segment : segments) {
        if (segment.offset != at) {
            return false;
        }
        at += uint32_t{segment.width} * segment.count;
    }
    return at == size;
}

// Host record to big-endian wire, and back; both are the layout's size.
void SegmentsToWire(std::span<const Segment> segments, const uint8_t* host, uint8_t* wire);
void SegmentsFromWire(std::span<const Segment> segments, const uint8_t* wire, uint8_t* host);

// --- The definition head -----------------------------------------------------------------------

// Six words ahead of the body: stream number, control bits, option bits, the masks of the control
// and option bits that the definition sets, and the number of blocks.
struct StreamDefinitionHead {
    uint32_t words[kHeadWords];
};
static_assert(sizeof(StreamDefinitionHead) == kHeadSize);

enum HeadWord : int32_t {
    kHeadStream = 0,
    kHeadControl = 1,
    kHeadOptions = 2,
    kHeadControlMask = 3,
    kHeadOptionMask = 4,
    kHeadBlockCount = 5,
};

// Control bits (head word 1).
inline constexpr uint32_t kControlFullDefinition = 0x00000001;
inline constexpr uint32_t kControlActive = 0x80000000;
inline constexpr uint32_t kControlNoCustomStreamId = 0x02;
inline constexpr uint32_t kControlIpChecksumError = 0x04;
inline constexpr uint32_t kControlDataIntegrityError = 0x10;
// Option bits (head word 2).
inline constexpr uint32_t kOptionSignature = 0x01;
inline constexpr uint32_t kOptionCrcError = 0x02;
inline constexpr uint32_t kOptionRandomLength = 0x04;
inline constexpr uint32_t kOptionRandomData = 0x08;
inline constexpr uint32_t kOptionRandomBackground = 0x08;
inline constexpr uint32_t kOptionIpHeader = 0x10;
inline constexpr uint32_t kOptionDataCheck = 0x20;
inline constexpr uint32_t kOptionCarryChaining = 0x40;
inline constexpr uint32_t kOptionSubnetAware1 = 0x80;
inline constexpr uint32_t kOptionSubnetAware2 = 0x100;
inline constexpr uint32_t kOptionIpTotalLengthError = 0x800;

// The head as its 24 big-endian bytes.
void WriteDefinitionHead(const StreamDefinitionHead& head, uint8_t* wire);

// --- Block values (host order, wire offsets) ------------------------------------------------

// Block 1 (44 bytes): in a stream definition values[1] is the frame length.
struct LongStreamBlock {
    uint32_t values[6];
    uint16_t halves[2];
    uint32_t word;
    uint8_t bytes[2];
    uint8_t tail[10];
};
static_assert(sizeof(LongStreamBlock) == 44);
static_assert(offsetof(LongStreamBlock, halves) == 24 && offsetof(LongStreamBlock, word) == 28 &&
              offsetof(LongStreamBlock, bytes) == 32 && offsetof(LongStreamBlock, tail) == 34);

// Block 7 (16 bytes).
struct CompactStreamBlock {
    uint32_t frame_length;
    uint8_t tail[12];
};
static_assert(sizeof(CompactStreamBlock) == 16 && offsetof(CompactStreamBlock, tail) == 4);

// Block 8 (40 bytes): the compact stream extension.
struct CompactExtensionBlock {
    uint32_t values[5]; // frame rate, transmit mode, burst count, multi-burst count, burst gap
    uint16_t halves[2]; // 0, initial sequence number
    uint32_t word;      // custom stream identifier
    uint8_t bytes[2];   // background pattern index, OAM header packet type
    uint8_t tail[10];
};
static_assert(sizeof(CompactExtensionBlock) == 40);
static_assert(offsetof(CompactExtensionBlock, halves) == 20 &&
              offsetof(CompactExtensionBlock, word) == 24 &&
              offsetof(CompactExtensionBlock, bytes) == 28 &&
              offsetof(CompactExtensionBlock, tail) == 30);

// Blocks 2, 3, 11 and 12 (28 bytes): one variable field.
struct VariableFieldBlock {
    uint16_t offset; // in bytes (the record's bit offset divided by 8)
    uint16_t range;
    uint32_t cycle_count;
    uint16_t block_count;
    uint8_t step_value;
    uint8_t step_shift;
    uint8_t subnet_mask_length;
    uint8_t mode;
    uint8_t pattern[6]; // right-aligned
    uint8_t tail[8];
};
static_assert(sizeof(VariableFieldBlock) == 28);
static_assert(offsetof(VariableFieldBlock, cycle_count) == 4 &&
              offsetof(VariableFieldBlock, block_count) == 8 &&
              offsetof(VariableFieldBlock, step_value) == 10 &&
              offsetof(VariableFieldBlock, pattern) == 14 &&
              offsetof(VariableFieldBlock, tail) == 20);

// The values of one block, by its code.
union StreamBlockValues {
    LongStreamBlock long_block;
    CompactStreamBlock compact;
    CompactExtensionBlock extension;
    VariableFieldBlock variable_field;
};

// --- Frame headers (wire images) -------------------------------------------------------------

// A big-endian 16-bit or 32-bit value inside a wire image.
struct WireU16 {
    uint8_t bytes[2];
};
struct WireU32 {
    uint8_t bytes[4];
};
inline void Put(WireU16& field, uint16_t value) { WriteU16BE(field.bytes, 0, value); }
inline void Put(WireU32& field, uint32_t value) { WriteU32BE(field.bytes, 0, value); }
inline uint16_t Get(const WireU16& field) { return ReadU16BE(field.bytes, 0); }
inline uint32_t Get(const WireU32& field) { return ReadU32BE(field.bytes, 0); }

struct EthernetHeader { // 32
    uint8_t source_mac[6];
    uint8_t destination_mac[6];
    WireU16 vlan_tag; // priority bits 15 to 13, CFI bit 12, VLAN id bits 11 to 0
    uint8_t vlan_flag;
    uint8_t zero;
};
static_assert(sizeof(EthernetHeader) == 16 && offsetof(EthernetHeader, destination_mac) == 6 &&
              offsetof(EthernetHeader, vlan_tag) == 12 &&
              offsetof(EthernetHeader, vlan_flag) == 14);

struct PppHeader { // 33
    uint8_t zero[4];
};
static_assert(sizeof(PppHeader) == 4);

struct LabelListHeader { // 39
    uint8_t zero[6];
    WireU16 count;
    WireU32 entries[32]; // label << 12 | EXP << 9 | bottom-of-stack << 8 | TTL
};
static_assert(sizeof(LabelListHeader) == 136 && offsetof(LabelListHeader, count) == 6 &&
              offsetof(LabelListHeader, entries) == 8);

struct FibreChannelHeader { // 40
    uint8_t enable_seq_cnt;
    uint8_t cos;
    uint8_t duplex_mode;
    uint8_t verify_al_pd;
    uint8_t verify_al_ps;
    uint8_t r_ctl;
    uint8_t seq_id;
    uint8_t fc_type;
    WireU32 sof;
    WireU32 source_wwn[2]; // high word, low word
    WireU32 dest_wwn[2];
    WireU32 f_ctl;
    WireU16 cs_ctl;
    WireU16 seq_cnt;
    WireU16 ox_id;
    WireU16 rx_id;
    WireU32 parameter;
    WireU32 eof;
    uint8_t df_ctl;
    WireU16 payload_length;
    uint8_t zero[17];
};
static_assert(
    sizeof(FibreChannelHeader) == 68 && offsetof(FibreChannelHeader, r_ctl) == 5 &&
    offsetof(FibreChannelHeader, sof) == 8 && offsetof(FibreChannelHeader, source_wwn) == 12 &&
    offsetof(FibreChannelHeader, dest_wwn) == 20 && offsetof(FibreChannelHeader, f_ctl) == 28 &&
    offsetof(FibreChannelHeader, cs_ctl) == 32 && offsetof(FibreChannelHeader, rx_id) == 38 &&
    offsetof(FibreChannelHeader, parameter) == 40 && offsetof(FibreChannelHeader, eof) == 44 &&
    offsetof(FibreChannelHeader, df_ctl) == 48 &&
    offsetof(FibreChannelHeader, payload_length) == 49);

struct AtmHeader { // 42
    uint8_t zero[16];
};
static_assert(sizeof(AtmHeader) == 16);

struct Ipv4Header { // 48
    uint8_t type_of_service;
    uint8_t time_to_live;
    WireU16 initial_sequence_number;
    uint8_t destination_ip[4];
    uint8_t source_ip[4];
    uint8_t netmask[4];
    uint8_t gateway[4];
    uint8_t zero[3];
    uint8_t protocol;
    uint8_t tail[8];
};
static_assert(sizeof(Ipv4Header) == 32 && offsetof(Ipv4Header, destination_ip) == 4 &&
              offsetof(Ipv4Header, source_ip) == 8 && offsetof(Ipv4Header, gateway) == 16 &&
              offsetof(Ipv4Header, protocol) == 23);

struct Ipv6Header { // 49
    uint8_t traffic_class;
    uint8_t next_header;
    uint8_t hop_limit;
    uint8_t zero;
    WireU32 flow_label;
    uint8_t source_ip[16];
    uint8_t destination_ip[16];
    uint8_t router_ip[16];
    uint8_t payload_length_error;
    uint8_t tail[11];
};
static_assert(sizeof(Ipv6Header) == 68 && offsetof(Ipv6Header, flow_label) == 4 &&
              offsetof(Ipv6Header, source_ip) == 8 && offsetof(Ipv6Header, destination_ip) == 24 &&
              offsetof(Ipv6Header, router_ip) == 40 &&
              offsetof(Ipv6Header, payload_length_error) == 56);

struct IpxHeader { // 50
    WireU16 length;
    uint8_t hop;
    uint8_t type;
    uint8_t destination[4];
    uint8_t destination_host[6];
    WireU16 destination_socket;
    uint8_t source[4];
    uint8_t source_host[6];
    WireU16 source_socket;
    uint8_t tail[8];
};
static_assert(sizeof(IpxHeader) == 36 && offsetof(IpxHeader, destination) == 4 &&
              offsetof(IpxHeader, destination_socket) == 14 && offsetof(IpxHeader, source) == 16 &&
              offsetof(IpxHeader, source_socket) == 26);

struct IpOptionsHeader { // 53
    WireU16 length_words;
    uint8_t zero[6];
    WireU32 option_word;
    uint8_t data[36];
};
static_assert(sizeof(IpOptionsHeader) == 48 && offsetof(IpOptionsHeader, option_word) == 8 &&
              offsetof(IpOptionsHeader, data) == 12);

struct UdpHeader { // 64
    WireU16 source;
    WireU16 destination;
    WireU16 length;
    uint8_t tail[10];
};
static_assert(sizeof(UdpHeader) == 16 && offsetof(UdpHeader, length) == 4);

struct TcpHeader { // 65
    WireU16 source_port;
    WireU16 destination_port;
    WireU32 sequence;
    WireU32 acknowledgement;
    uint8_t zero;
    uint8_t flags;
    WireU16 window;
    uint8_t tail[16];
};
static_assert(sizeof(TcpHeader) == 32 && offsetof(TcpHeader, sequence) == 4 &&
              offsetof(TcpHeader, acknowledgement) == 8 && offsetof(TcpHeader, flags) == 13 &&
              offsetof(TcpHeader, window) == 14);

struct IcmpHeader { // 66
    uint8_t type;
    uint8_t code;
    WireU16 identifier;
    uint8_t tail[8];
};
static_assert(sizeof(IcmpHeader) == 12 && offsetof(IcmpHeader, identifier) == 2);

struct DriverHeader { // 67: values the driver keeps as they stand
    WireU16 values[3];
    uint8_t byte;
    uint8_t kept[11];
};
static_assert(sizeof(DriverHeader) == 18 && offsetof(DriverHeader, byte) == 6);

struct RawDataHeader { // 241
    WireU16 count;
    uint8_t zero[6];
    uint8_t data[128];
};
static_assert(sizeof(RawDataHeader) == 136 && offsetof(RawDataHeader, data) == 8);

// The wire size of a header code; 0 for a code without a layout.
int32_t HeaderSize(uint16_t code);
// The wire size of a block code; 0 for a code without a fixed layout.
int32_t BlockSize(uint16_t code);

// --- The reported definition (BK_V2_STREAM_INFO) ---------------------------------------------

// The 648-byte definition as a card reports it, unpacked to host order field by field; the
// header count and the header codes and headers (136 to 647) stay as the card sent them.
struct StreamDefinitionRecord {
    uint32_t head[kHeadWords]; // word 1 control bits, word 2 option bits
    uint16_t halves[4];
    uint32_t block_value;
    uint32_t frame_length;
    uint8_t block_bytes[16];
    uint16_t block_halves[2];
    uint32_t block_word;
    uint8_t block_byte;
    uint8_t block_tail[7];
    uint16_t extra_halves[2];
    VariableFieldBlock variable_fields[2];
    uint32_t header_count;
    uint8_t headers[kHeaderDataSize]; // n header codes, then the n headers, big-endian
};
static_assert(sizeof(StreamDefinitionRecord) == 648);
static_assert(offsetof(StreamDefinitionRecord, halves) == 24 &&
              offsetof(StreamDefinitionRecord, frame_length) == 36 &&
              offsetof(StreamDefinitionRecord, block_bytes) == 40 &&
              offsetof(StreamDefinitionRecord, block_halves) == 56 &&
              offsetof(StreamDefinitionRecord, block_word) == 60 &&
              offsetof(StreamDefinitionRecord, block_byte) == 64 &&
              offsetof(StreamDefinitionRecord, extra_halves) == 72 &&
              offsetof(StreamDefinitionRecord, variable_fields) == 76 &&
              offsetof(StreamDefinitionRecord, header_count) == 132 &&
              offsetof(StreamDefinitionRecord, headers) == 136);
inline constexpr int32_t kDefinitionRecordSize = sizeof(StreamDefinitionRecord);

} // namespace qvtbx::stream_definition
