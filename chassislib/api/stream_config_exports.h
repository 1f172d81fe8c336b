// Stream configuration objects: a port's streams described as objects and committed to the port's
// card in one go. Every function returns a result code: zero or more is success, -5 is a bad
// argument (an unknown handle, a record of the wrong length, a stream outside the object, a
// header number the stream does not have), and nothing changes when a call fails.
//
// How an object works
// - BKCreateStreamConfigObject makes an empty object and answers its handle (1 and up; handles
//   are never reused while the library is loaded; -1 once every handle has been given).
//   BKDestroyStreamConfigObject frees it; a handle of 0 is ignored (a port may destroy the
//   handle it never got).
// - The object holds streams numbered from 1. Stream n of the object becomes stream n of the port
//   it is committed to. A stream holds its protocol headers in creation order (outermost first),
//   its transmit configuration (BKTxConfig) and two variable fields (VFD 0 and 1).
// - BKCreateStream appends uiCount empty streams (ulStreamIndex 0, or the next free number). The
//   first BKCreateStream after a commit starts the object afresh from stream 1: the flows define
//   a port's streams again on every run with the same object.
// - BKCreateProtocolHeader adds one header of uiHeaderKind to uiCount consecutive streams from
//   uiStreamIndex on; the buffer holds uiCount header records one after the other, and the length
//   is uiCount times the kind's record size (BKStreamHeaderSize). ucPerStream is kept as given.
// - BKUpdateTxConfig gives the same BKTxConfig to uiCount streams from uiStreamIndex on.
// - A uiStreamIndex of 0 in these two calls names the newest stream. A port makes its placeholder
//   stream that way right after the object; the next BKCreateStream starts the object afresh
//   from stream 1 (the placeholder stands as stream 1 until then).
// - BKCopyStream makes uiCount copies of stream ulStreamIndex as streams ulStreamIndex + 1 to
//   ulStreamIndex + uiCount (streams already there are replaced, the object grows as needed).
//   The object holds at most BK_STREAM_CONFIG_MAX_STREAMS streams.
// - BKCopyProtocolHeader steps header uiHeaderNumber (counted from 0 in creation order; the IPv6
//   extension headers, kinds 11 to 16, are not counted) in the copies: copy k of stream i gets
//   that header of stream i with k times the step record added to each of its fields. Addresses
//   (MAC, IPv4, IPv6) step as big-endian numbers of their width, the other fields as numbers of
//   their width in the host's order; every sum wraps within its field. The custom header's bytes,
//   the tag and label counts and unnamed bytes are not stepped.
// - BKCopyTxConfig steps the transmit configuration in the copies: the frame length by
//   ulFrameLength per copy and, when the step's ucEnableCustomStreamID is 1, the custom stream
//   identifier by ulCustomStreamID per copy (the copies' identifiers are then enabled).
// - BKUpdateVFD sets (ucEnable 1) or clears (0) VFD 0 or 1 of one stream. On a committed object
//   the change also goes to the port at once.
// - Copies stand for their stream stepped as long as neither the stream nor the copy changes
//   (a header added, a transmit configuration or VFD set, a replacing copy); a change gives the
//   copies their own streams as they were, and later copy calls step those one by one.
// - BKCommitStreamConfigObject replaces the port's streams with the object's: it sends the
//   stream definitions of the card's processor through the card's driver (a define message that
//   starts the port's table, then modify messages of up to 256 streams; each definition has the
//   head, the stream block, the extension block with the custom stream identifier on compact
//   cards, and the frame headers), then the variable fields in use as L3_MOD_VFD. Copies that
//   still stand for their stream go as one define-many message: their count and a definition of
//   the steps, from which the card makes copy k as the stream plus k times each step. Only cards
//   that build their streams as objects take a commit (-13 otherwise); an object with more
//   streams than the card's table (BKStreamConfigCardLimit) or a stream whose headers do not fit
//   a definition is refused with -5 before anything is sent. The object stays as it is and may
//   be committed again, to the same or another port, until its next BKCreateStream.
// - A PPP header (kind 19) reaches the card as its PPP header, in its place among the headers; the
//   card frames it by its port's encapsulation.
// - On the card an Ethernet header carries one VLAN tag: the last tag of a VLAN list (the flow's
//   own tag) goes into it. A label list is placed right behind the Ethernet header. The IPv6
//   extension headers stay in the object only.
//
// BKModStreamArrayConfig changes one field of many streams of a port at once. Its record is the
// five header words of Layer3ModifyStreamArray (ulIndex: first stream from 1, ulCount: number of
// streams, ulField: field code, ulFieldCount: number of values, ulFieldRepeat: streams per value)
// followed by the values, at most 17000 words (68000 bytes) in all; the size argument says how
// many bytes the caller's record holds, and no word beyond it is read. Stream ulIndex + s takes
// value s / ulFieldRepeat, the last value for the streams beyond. The wide fields (IPv6
// addresses, codes 40 to 42) take 8 words per value. The change goes to the card as
// L3_MOD_STREAMS_ARRAY records of up to 8192 words.
#pragma once

#include "catalogue/structs/stream_object_structs.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// The most streams an object holds.
#define BK_STREAM_CONFIG_MAX_STREAMS 8192
// The words of a BKModStreamArrayConfig record.
#define BK_MOD_STREAM_ARRAY_WORDS 17000
#define BK_MOD_STREAM_ARRAY_HEAD_WORDS 5

// Header kinds of BKCreateProtocolHeader and BKCopyProtocolHeader.
enum BKStreamHeaderKind {
    BK_HEADER_ETHERNET = 1,
    BK_HEADER_VLAN_LIST = 2,
    BK_HEADER_IPV4 = 3,
    BK_HEADER_IPV6 = 5,
    BK_HEADER_TCP = 6,
    BK_HEADER_UDP = 7,
    BK_HEADER_CUSTOM = 8,
    BK_HEADER_ICMP = 9,
    BK_HEADER_MPLS_LIST = 10,
    BK_HEADER_IPV6_HOP_BY_HOP = 11,
    BK_HEADER_IPV6_FRAGMENT = 12,
    BK_HEADER_IPV6_DESTINATION = 13,
    BK_HEADER_IPV6_ROUTING = 14,
    BK_HEADER_IPV6_AUTHENTICATION = 15,
    BK_HEADER_IPV6_ESP = 16,
    BK_HEADER_PPP = 19,
};

// BKCreateStream and BKCopyStream.
struct BKStreamRequest {
    uint32_t ulHandle;
    uint32_t ulStreamIndex; // create: 0 or the next free number; copy: the stream copied
    uint16_t uiCount;       // streams created, or copies made
    uint8_t ucReserved[66];
};
static_assert(sizeof(BKStreamRequest) == 76);
static_assert(offsetof(BKStreamRequest, ulStreamIndex) == 4 &&
              offsetof(BKStreamRequest, uiCount) == 8);

// BKCreateProtocolHeader.
struct BKProtocolHeaderRequest {
    uint32_t ulHandle;
    uint16_t uiStreamIndex; // the first stream
    uint8_t ucPerStream;    // kept as given
    uint8_t ucReserved1;
    uint16_t uiReserved2;
    uint16_t uiCount;      // streams, one header record each
    uint16_t uiHeaderKind; // BKStreamHeaderKind
    uint8_t ucReserved[34];
};
static_assert(sizeof(BKProtocolHeaderRequest) == 48);
static_assert(offsetof(BKProtocolHeaderRequest, ucPerStream) == 6 &&
              offsetof(BKProtocolHeaderRequest, uiCount) == 10 &&
              offsetof(BKProtocolHeaderRequest, uiHeaderKind) == 12);

// BKCopyProtocolHeader.
struct BKProtocolHeaderCopy {
    uint32_t ulHandle;
    uint16_t uiStreamIndex;
    uint16_t uiHeaderNumber;
    uint16_t uiCount; // copies
    uint16_t uiHeaderKind;
    uint8_t ucReserved[32];
};
static_assert(sizeof(BKProtocolHeaderCopy) == 44);
static_assert(offsetof(BKProtocolHeaderCopy, uiHeaderNumber) == 6 &&
              offsetof(BKProtocolHeaderCopy, uiCount) == 8 &&
              offsetof(BKProtocolHeaderCopy, uiHeaderKind) == 10);

// BKUpdateTxConfig (uiCount streams) and BKCopyTxConfig (uiCount copies).
struct BKTxConfigRequest {
    uint32_t ulHandle;
    uint16_t uiStreamIndex;
    uint16_t uiCount;
    uint8_t ucReserved[32];
};
static_assert(sizeof(BKTxConfigRequest) == 40);
static_assert(offsetof(BKTxConfigRequest, uiCount) == 6);

// BKUpdateVFD.
struct BKVFDUpdate {
    uint32_t ulHandle;
    uint16_t uiStreamIndex;
    uint8_t ucVFDNumber; // 0 or 1
    uint8_t ucEnable;    // 1 set, 0 clear
    uint8_t ucReserved[4];
};
static_assert(sizeof(BKVFDUpdate) == 12);
static_assert(offsetof(BKVFDUpdate, ucVFDNumber) == 6 && offsetof(BKVFDUpdate, ucEnable) == 7);

// BKCommitStreamConfigObject.
struct BKStreamConfigCommit {
    uint32_t ulHandle;
    int32_t iHub;
    int32_t iSlot;
    int32_t iPort;
    uint8_t ucReserved[32];
};
static_assert(sizeof(BKStreamConfigCommit) == 48);
static_assert(offsetof(BKStreamConfigCommit, iHub) == 4 &&
              offsetof(BKStreamConfigCommit, iPort) == 12);

// BKUpdateTxConfig: the transmit configuration of a stream; ucMode is kept with the stream.
struct BKTxConfig {
    uint8_t ucMode;
    uint8_t ucReserved1[3];
    uint32_t ulFrameLength;
    uint32_t ulReserved2;
    uint8_t ucSignature;
    uint8_t ucReserved3;
    uint8_t ucRandomBackground;
    uint8_t ucRandomLength;
    uint8_t ucEnableCustomStreamID;
    uint8_t ucReserved4[3];
    uint32_t ulCustomStreamID;
    uint8_t ucReserved5[2];
    uint8_t ucDataCheck;
    uint8_t ucDataIntegrityError;
    uint8_t ucReserved[136];
};
static_assert(sizeof(BKTxConfig) == 164);
static_assert(offsetof(BKTxConfig, ulFrameLength) == 4 && offsetof(BKTxConfig, ucSignature) == 12 &&
              offsetof(BKTxConfig, ucRandomBackground) == 14 &&
              offsetof(BKTxConfig, ucRandomLength) == 15 &&
              offsetof(BKTxConfig, ucEnableCustomStreamID) == 16 &&
              offsetof(BKTxConfig, ulCustomStreamID) == 20 &&
              offsetof(BKTxConfig, ucDataCheck) == 26 &&
              offsetof(BKTxConfig, ucDataIntegrityError) == 27);

// BKUpdateVFD: one variable field, the fields of BKVFD after its type byte.
struct BKVFDConfig {
    uint8_t ucMode;
    uint8_t ucReserved1;
    uint16_t uiOffset; // bits from the start of the frame
    uint16_t uiRange;  // bytes, 1 to 6
    uint8_t ucReserved2[2];
    uint32_t ulCycleCount;
    uint16_t uiBlockCount;
    uint8_t ucStepValue;
    uint8_t ucStepShift;
    uint8_t ucSubnetAware;
    uint8_t ucSubnetMaskLength;
    uint8_t ucEnableCarryChaining;
    uint8_t ucPattern[6]; // start value, big-endian, left-aligned
    uint8_t ucReserved[35];
};
static_assert(sizeof(BKVFDConfig) == 60);
static_assert(offsetof(BKVFDConfig, uiOffset) == 2 && offsetof(BKVFDConfig, ulCycleCount) == 8 &&
              offsetof(BKVFDConfig, uiBlockCount) == 12 &&
              offsetof(BKVFDConfig, ucStepValue) == 14 &&
              offsetof(BKVFDConfig, ucSubnetAware) == 16 &&
              offsetof(BKVFDConfig, ucEnableCarryChaining) == 18 &&
              offsetof(BKVFDConfig, ucPattern) == 19);

// --- Header records (numbers in the host's order, addresses as bytes in network order) ------
// BKIPv4Header (kind 3) and BKIPv6Header (kind 5) are the catalogue's records of the header
// reads (catalogue/structs/stream_object_structs.def).

struct BKEthernetHeader { // kind 1
    uint8_t ucSourceMAC[6];
    uint8_t ucDestinationMAC[6];
    uint8_t ucReserved[16];
};
static_assert(sizeof(BKEthernetHeader) == 28 && offsetof(BKEthernetHeader, ucDestinationMAC) == 6);

struct BKVLANTag {
    uint16_t uiTPID;
    uint8_t ucPRI;
    uint8_t ucCFI;
    uint16_t uiVID;
    uint8_t ucReserved[8];
};
static_assert(sizeof(BKVLANTag) == 14 && offsetof(BKVLANTag, uiVID) == 4);

struct BKVLANHeaderList { // kind 2
    uint16_t uiNumTags;
    BKVLANTag Tags[33];
    uint8_t ucReserved[4];
};
static_assert(sizeof(BKVLANHeaderList) == 468 && offsetof(BKVLANHeaderList, Tags) == 2);

struct BKTCPHeader { // kind 6
    uint16_t uiSourcePort;
    uint16_t uiDestPort;
    uint32_t ulSequence;
    uint32_t ulAcknowledgement;
    uint8_t ucReserved1;
    uint8_t ucFlags;
    uint16_t uiWindow;
    uint8_t ucReserved[20];
};
static_assert(sizeof(BKTCPHeader) == 36 && offsetof(BKTCPHeader, ucFlags) == 13 &&
              offsetof(BKTCPHeader, uiWindow) == 14);

struct BKUDPHeader { // kind 7
    uint16_t uiSourcePort;
    uint16_t uiDestPort;
    uint16_t uiLength;
    uint8_t ucReserved[16];
};
static_assert(sizeof(BKUDPHeader) == 22 && offsetof(BKUDPHeader, uiLength) == 4);

struct BKCustomHeader { // kind 8: the first min(uiRange, 128) bytes reach the card
    uint16_t uiRange;
    uint8_t ucData[144];
};
static_assert(sizeof(BKCustomHeader) == 146);

struct BKICMPHeader { // kind 9
    uint8_t ucType;
    uint8_t ucCode;
    uint16_t uiIdentifier;
    uint8_t ucReserved[16];
};
static_assert(sizeof(BKICMPHeader) == 20 && offsetof(BKICMPHeader, uiIdentifier) == 2);

struct BKMPLSHeaderLabel {
    uint32_t ulLabel;
    uint8_t ucExperimental;
    uint8_t ucBottomOfStack;
    uint8_t ucTimeToLive;
    uint8_t ucReserved[9];
};
static_assert(sizeof(BKMPLSHeaderLabel) == 16);

struct BKMPLSHeaderList { // kind 10
    uint16_t uiNumLabels;
    uint8_t ucReserved1[2];
    BKMPLSHeaderLabel Labels[32];
    uint8_t ucReserved[16];
};
static_assert(sizeof(BKMPLSHeaderList) == 532 && offsetof(BKMPLSHeaderList, Labels) == 4);

// Kind 19, the first header of a packet-over-SONET stream. The card frames the stream with the
// address, control and protocol bytes of its port's encapsulation; the record keeps them for the
// object's caller only (they do not step).
struct BKPPPHeader {
    uint8_t ucAddress;
    uint8_t ucControl;
    uint16_t uiProtocol;
    uint8_t ucReserved[12];
};
static_assert(sizeof(BKPPPHeader) == 16 && offsetof(BKPPPHeader, uiProtocol) == 2);

// The record size of a header kind (the IPv6 extension headers: 274, 28, 274, 340, 284, 796 for
// kinds 11 to 16); 0 for a kind the objects do not take.
int32_t BKStreamHeaderSize(int32_t kind);
// The most streams the card of the model code takes from a commit; 0 when the card does not
// build its streams as objects.
int32_t BKStreamConfigCardLimit(int32_t model_code);

// --- The functions ----------------------------------------------------------------------------

int32_t BKCreateStreamConfigObject(void);
int32_t BKDestroyStreamConfigObject(uint32_t handle);
int32_t BKCreateStream(BKStreamRequest* request);
int32_t BKCreateProtocolHeader(BKProtocolHeaderRequest* request, void* headers, int32_t length);
int32_t BKCopyProtocolHeader(BKProtocolHeaderCopy* request, void* step);
int32_t BKUpdateTxConfig(BKTxConfigRequest* request, BKTxConfig* config, int32_t length);
int32_t BKCopyTxConfig(BKTxConfigRequest* request, BKTxConfig* step);
int32_t BKUpdateVFD(BKVFDUpdate* request, BKVFDConfig* config, int32_t length);
int32_t BKCommitStreamConfigObject(BKStreamConfigCommit* commit);
int32_t BKCopyStream(BKStreamRequest* request);
int32_t BKModStreamArrayConfig(uint32_t* record, int32_t size, int32_t hub, int32_t slot,
                               int32_t port);

} // extern "C"
