// The reservation state a port records (IsPortReserved): the library's slot ownership answers,
// and the components' own state of a slot that is not reserved through the library.
#pragma once

#include "catalogue/qvtbx_constants.h"

#include <cstdint>

namespace connkit {

inline constexpr int32_t kOtherUser = SLOT_RESERVED_BY_OTHER;
inline constexpr int32_t kThisUser = SLOT_RESERVED_BY_USER;
inline constexpr int32_t kFree = SLOT_AVAILABLE;
inline constexpr int32_t kNoReservation = 3;

} // namespace connkit
