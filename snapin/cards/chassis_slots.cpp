/*
 * Forwards the grid's slot calls unchanged to the chassis library and hands its return codes back
 * without interpreting or caching them.
 */
#include "cards/chassis_slots.h"

#include "api/structure_exports.h"

namespace wickmere {

int32_t ChassisSlotAccess::Ownership(int32_t hub, int32_t slot) {
    return HTSlotOwnership(hub, slot);
}

int32_t ChassisSlotAccess::Reserve(int32_t hub, int32_t slot) { return HTSlotReserve(hub, slot); }

int32_t ChassisSlotAccess::Release(int32_t hub, int32_t slot) { return HTSlotRelease(hub, slot); }

} // namespace wickmere
