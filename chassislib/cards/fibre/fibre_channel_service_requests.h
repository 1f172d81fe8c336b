// The eight fibre-channel service requests (fabric and port login, logout, name-server
// queries, state change registration) as complete frames in an FCCustomFrame, ready to go out
// as FC_SEND_CUSTOM. The frame's payload is a run of 32-bit words stored least significant
// byte first; byte runs the request holds as arrays are copied as they stand.
#pragma once

#include "catalogue/structs/typed_structures.h"

#include <cstdint>

namespace qvtbx {

// True for the eight request iTypes.
bool IsFcServiceRequest(int32_t iType);

// Fills `frame` (cleared first) from the request record of `iType`: 0; -5 without a record;
// -38 for a record shorter than the request's structure; -1001 for an iType that is not a
// service request.
int32_t BuildFcServiceFrame(int32_t iType, const void* record, int32_t size, FCCustomFrame& frame);

} // namespace qvtbx
