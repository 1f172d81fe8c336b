// The routing data of the layer-3 cards: for every iType the driver carries, the card record
// address (class, kind, item, index) that the text protocol names it by, its host record size,
// its card record size, the record type code of a record download and how it travels. The
// record sizes by record address, which the record transfer and the record encodings use, are
// here too.
#pragma once

#include <cstdint>

namespace qvtbx {

// One of the four numbers of a record address.
enum RouteValue : int32_t {
    kRouteSelf = -1,     // the iType itself
    kRouteArg2 = -2,     // iType2
    kRouteArg3 = -3,     // iType3
    kRouteArg4 = -4,     // iType4
    kRouteDataWord = -5, // the first 32-bit word of the caller's record
    kRouteKind = -6,     // the stream kind of the iType (stream definitions)
};

// Sizes that depend on more than the iType.
enum RouteSize : int32_t {
    kSizeOfKind = -1,       // the host size of the stream kind of the record address
    kSizeOfKindArg2 = -2,   // the host size of the stream kind given as iType2
    kSizeTxAddress = -3,    // card: 112 ('A'), 108 (firmware 117), 32 ('F')
    kSizeCaptureCount = -4, // card: 1 ('A' below firmware 117), else 2
    kSizeMulticast = -5,    // card: 100 and the card's record extension bytes
    kSizeDhcpExtended = -6, // card: 60 on a model-23 card, else 540
};

enum RouteFlag : uint8_t {
    kRouteWordBlock = 1,    // the two-word block always becomes the command's data
    kRouteDhcpBlock = 2,    // the block holds iType2 and a count
    kRouteWordList = 4,     // the encoded body goes as a list of words in a text command
    kRouteStructUpload = 8, // under the extended-firmware condition: the structure upload
    kRouteTextCommand = 16, // sent as one text command, never as a record download
};

struct Layer3Route {
    int32_t iType;
    int32_t host; // host bytes (RouteSize when negative)
    int32_t card; // card bytes per item (RouteSize when negative)
    int32_t address[4];
    uint8_t record_type;
    uint8_t flags;
    int32_t kind; // stream kind of a stream definition, -1 for the others
};

struct RecordAddress {
    int32_t cls = 0;
    int32_t kind = 0;
    int32_t item = 0;
    int32_t index = 0;
    bool operator==(const RecordAddress&) const = default;
};

// The row of the iType; null for an iType the driver does not route.
const Layer3Route* FindLayer3Route(int32_t iType);
// Every row, for the table-driven tests.
const Layer3Route* Layer3Routes(int32_t* count);

// Host record bytes of a stream kind; 0 for a kind that has no stream record.
int32_t StreamKindHostSize(int32_t kind);

// The host sizes of the iTypes that have one here but no route and no card encoding (the 128-
// byte, VLAN Sockwell and IPv6 streams); 0 for every other iType.
int32_t UnroutedStreamHostSize(int32_t iType);

// What a size look-up needs to know of the card.
struct Layer3CardFacts {
    char letter = 'A';            // type letter of port 0
    uint32_t firmware = 0;        // card firmware number
    int32_t model = 10;           // model code of the card
    int32_t record_extension = 0; // extension bytes of the multicast latency records
    int32_t ppp_size = 0;         // PPP structure size of the iType (class 2)
};

// Host record bytes of a record address; 0 when there is no rule for it.
int32_t HostSizeOfAddress(const RecordAddress& address);
// Card record bytes of a record address; 0 when there is no rule, -13 when the size depends on
// a port letter other than 'A' or 'F'.
int32_t CardSizeOfAddress(const RecordAddress& address, const Layer3CardFacts& facts);
// Resolves a RouteSize (or a plain size) for the facts; -13 as above.
int32_t ResolveRouteSize(int32_t size, const RecordAddress& address, const Layer3CardFacts& facts);

} // namespace qvtbx
