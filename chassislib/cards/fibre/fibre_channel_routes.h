// What a fibre-channel card makes of each of its own iTypes before any body is built: the
// controller message that carries it, the caller-record size, whether the codec holds the
// caller to that size, and which codec writes its body and reads its reply. The accepted
// processor-family iTypes and their classes are listed here too.
#pragma once

#include <cstdint>

namespace qvtbx {

// Internal iTypes of the fibre-channel card without a catalogue name.
inline constexpr int32_t kFcNameBlock = 0x3503;        // one block of the name table
inline constexpr int32_t kFcNameBlockRequest = 0x3504; // the read of one block
inline constexpr int32_t kFcClearPort = 0x3506;
inline constexpr int32_t kFcCardRecord = 0x350E;     // the 80-byte record, set
inline constexpr int32_t kFcCardRecordInfo = 0x350F; // the 80-byte record, read
inline constexpr int32_t kFcVariableField = 0x3512;  // the 32-byte variable-field record

// Which codec writes the body and reads the reply of a routed iType.
enum class FcCodec : uint8_t {
    kPort,      // the port messages
    kFabric,    // the fabric emulation
    kProcessor, // the processor family's stream bodies
};

struct FcRoute {
    int32_t iType;
    uint16_t code;
    int32_t size;      // caller-record size (one record of an array)
    bool size_checked; // a caller size other than `size` is refused
    FcCodec codec;
};

// The route of an iType the card maps itself; null for every other iType.
const FcRoute* FindFcRoute(int32_t iType);
// The record size of a routed iType (one name, header or stream definition of an array); 0
// for an iType the processor family sizes.
int32_t FcRecordSize(int32_t iType);

// Classes of the card's iTypes: 3 the message family's, 4 the processor family's, 6 the
// card's own codec, 0 not accepted.
inline constexpr int32_t kFcOwnClass = 6;
int32_t FcITypeClass(int32_t iType);

} // namespace qvtbx
