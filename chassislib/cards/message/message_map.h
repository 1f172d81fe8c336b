// What a message card makes of an iType before any body is built: the controller message code
// that carries it, and the size of the caller's record for it.
#pragma once

#include <cstdint>

namespace qvtbx {

// The controller message code of an iType on a message card. Several iTypes share a code; an
// iType the card's table does not name travels under its own number.
uint16_t MessageCardMessageCode(int32_t iType);

// The caller-record size in bytes of an iType that the message card sizes itself; 0 for one it
// leaves to the multi-layer family.
int32_t MessageCardRecordSize(int32_t iType);

} // namespace qvtbx
