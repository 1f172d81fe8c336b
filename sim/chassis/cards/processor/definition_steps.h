// The copies a processor card makes of a stream from a define-many message: the message carries
// the steps as a definition, and copy k is the stream with k times each step added to its frame
// length, its custom stream id and the numeric fields of its frame headers.
#pragma once

#include <cstdint>
#include <vector>

namespace chassis_sim {

// Copy k of the stream whose reported definition is `source`, with the steps in the reported
// form `steps`; a header is stepped only where both list the same header code at the same place.
std::vector<uint8_t> SteppedDefinition(const std::vector<uint8_t>& source,
                                       const std::vector<uint8_t>& steps, uint32_t k);

} // namespace chassis_sim
