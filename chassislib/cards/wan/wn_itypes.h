// The typed structures of the channelised WAN line cards: for each iType its transfer mode, text
// code, record and wire sizes, how its body is built (a recipe of steps for the address, count
// and settings bodies) and how its reply is decoded.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

// One step of a body recipe.
enum class WnOp : uint8_t {
    kAddress,    // record words at `from` (line) and from + 4 (channel) as one address word
    kCountField, // record word at `from`; 0 is sent as 1 and written back as 1
    kOne,        // the word 1
    kPort,       // the call's port as a word
    kIType2,     // iType2 as a word
    kBytes,      // `count` bytes copied
    kHalves,     // `count` 16-bit values
    kWords,      // `count` 32-bit values
    kExtTarget,  // the address when the encapsulation byte at `count` is 4, else the word at `from`
    kFamilyMax,  // the card's family maximum as a 16-bit value
};

struct WnStep {
    WnOp op;
    uint8_t from; // record offset
    uint8_t to;   // wire offset
    uint8_t count;
};

enum class WnBody : uint8_t {
    kSteps,           // the recipe; a set needs its record size, a request size 0
    kFill,            // 0, 1, the size, then the bytes
    kStreamDefine,    // first stream 1, the count, the stream records
    kStreamModify,    // iType2, iType3 (0 as 1), the stream records
    kModifyArray,     // index, count, field, field count, repeat, then count data words
    kCaptureSetup,    // the capture setup, the abort event translated
    kTrigger,         // the trigger configuration translated to the line card's form
    kHistogramSelect, // the type code and the record's words
    kHistogramRequest,
    kPpp,
};

enum class WnReply : uint8_t {
    kFrameRelay, // the frame-relay decoder
    kVersion,
    kCapability,
    kLmi,
    kDs3Alarm,
    kDs3Status,
    kPortInfo,
    kChannelInfo,
    kChannelStatus,
    kT1E1Alarm,
    kT1E1Status,
    kPvcInfo,
    kPvcStatus,
    kCaptureData,
    kCaptureDetail,
    kBkCaptureData,
    kCaptureCount,
    kIgmpTimestamp,
    kIgmpCounter,
    kMulticastHistogram,
    kPpp,
};

struct WnITypeRow {
    uint16_t first;
    uint16_t last;
    const char* name;
    int8_t mode; // 0 set or command, 1 request, 2 the PPP slot's kind, -1001 none
    uint8_t text_code;
    int32_t record_size;
    int32_t wire_size;
    WnBody body;
    WnReply reply;
    std::span<const WnStep> steps;
};

std::span<const WnITypeRow> WnITypeTable();
const WnITypeRow* FindWnIType(int32_t iType);

} // namespace qvtbx
