// The Cards grid's slot calls through the chassis library of the host's connection.
#pragma once

#include "cards/port_grid.h"

namespace wickmere {

class ChassisSlotAccess final : public SlotAccess {
public:
    int32_t Ownership(int32_t hub, int32_t slot) override;
    int32_t Reserve(int32_t hub, int32_t slot) override;
    int32_t Release(int32_t hub, int32_t slot) override;
};

} // namespace wickmere
