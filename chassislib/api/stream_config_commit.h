// A stream configuration object on its way to a port: which cards take objects, the processor
// stream definition of one object stream, and the commit that replaces the port's streams.
#pragma once

#include "api/stream_config_object.h"

#include <cstdint>
#include <vector>

namespace qvtbx {

class CardDriver;
class CardProcessorDriver;

namespace stream_config {

// Streams per definition message of a commit.
inline constexpr uint32_t kStreamsPerMessage = 256;

// The processor of a card that builds its streams as objects, or null.
CardProcessorDriver* StreamObjectProcessor(CardDriver& card);

// What a definition describes: a stream, or the steps that copies of a stream add to it.
enum class DefinitionOf { kStream, kCopySteps };

// Appends the definition of stream `number` (head and body) to `out`: the stream block (compact
// or long), the extension block when the custom stream identifier is on (compact cards), and the
// frame headers. -5, with `out` unchanged, when the headers do not fit one definition.
int32_t AppendDefinition(uint32_t number, const ObjectStream& stream, bool compact,
                         std::vector<uint8_t>& out, DefinitionOf what);

// Replaces the streams of `port` with the object's streams, then sends the variable fields in
// use. The copies of a stream that are still that stream stepped go as one count and the steps,
// and the card makes them. -5 (nothing sent) when the card's table is too small or a stream's
// headers do not fit; else 0 or the first failure of the card.
int32_t CommitObject(const StreamConfigObject& object, CardDriver& card,
                     CardProcessorDriver& card_processor, int32_t port);

// Sends VFD `number` (0 or 1) of a committed stream to the port: the field, or a cleared field
// when `config` is null.
int32_t SendVfd(CardProcessorDriver& card_processor, int32_t port, uint32_t stream, uint8_t number,
                const BKVFDConfig* config);

} // namespace stream_config
} // namespace qvtbx
