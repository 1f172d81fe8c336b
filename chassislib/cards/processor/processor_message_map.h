// What a card-processor driver makes of an iType before any body is built: which encoder owns it
// (the processor's own, the message card's, or none), the controller message that carries it,
// the caller-record size, the wire size of one PPP information record and the stream kind of a
// stream definition.
#pragma once

#include <cstdint>
#include <optional>

#include "cards/processor/stream_definition_wire.h"

namespace qvtbx {

// The internal pair that reads back and rewrites one whole stream definition (648 bytes).
inline constexpr int32_t kStreamReadBack = stream_definition::kReadBackIType;
inline constexpr int32_t kStreamRewrite = stream_definition::kRewriteIType;
// The internal pair whose bodies are definitions built by the caller, sent as they stand.
inline constexpr int32_t kStreamObjectDefine = stream_definition::kObjectDefineIType;
inline constexpr int32_t kStreamObjectModify = stream_definition::kObjectModifyIType;
inline constexpr int32_t kStreamObjectCopies = stream_definition::kObjectCopiesIType;
// The current SONET settings that a SONET configuration reads before it goes out.
inline constexpr int32_t kSonetCurrentSettings = 0x999F;
// Placeholder message code of BK_PORT_TRANSMIT: the card listed at the slot names its own.
inline constexpr uint16_t kOwnerPortTransmit = 0xFFFF;
// Per-stream histograms belong to the processor on cards whose inventory word is above this.
inline constexpr uint32_t kProcessorHistogramInventory = 10700000;

enum ProcessorITypeClass : int32_t {
    kProcessorUnsupported = 0,
    kProcessorByMessageCard = 3,
    kProcessorOwn = 4,
};

// The class of an iType on a card whose inventory word (the first 32-bit word of its card data)
// is given.
int32_t ClassifyProcessorIType(int32_t iType, uint32_t inventory_word);

// The message code of a class-4 iType from the processor's own table (kOwnerPortTransmit for
// BK_PORT_TRANSMIT); none for an iType the table does not list.
std::optional<uint16_t> ProcessorMessageCode(int32_t iType);
// The message code of a class-3 iType that the processor maps itself (the TCP iTypes and
// BK_IGMPV3_CONFIG); none for those the message card maps.
std::optional<uint16_t> ProcessorByMessageCardCode(int32_t iType);

// The caller-record size the processor gives an iType; 0 for one it leaves to the message card.
int32_t ProcessorRecordSize(int32_t iType);
// Wire size of one record of a PPP information array; 0 for any other iType.
int32_t ProcessorPppWireRecordSize(int32_t iType);

// Stream kind of a stream-definition iType (33: none).
inline constexpr int32_t kNoStreamKind = 33;
int32_t ProcessorStreamKind(int32_t iType);
// The plain stream definitions an ATM signalling card tells its stream routines about.
bool IsPlainStreamDefinition(int32_t iType);

} // namespace qvtbx
