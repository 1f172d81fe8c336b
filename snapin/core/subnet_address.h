// The next host address of a subnet, as a ranged flow steps through it: the offset from
// `address`, skipping host numbers 0, 1, 2 and broadcast, with one process-wide count of skipped
// numbers (reset by offset 0).
#pragma once

#include <cstdint>

namespace wickmere {

void NextSubnetAddress(int32_t offset, uint8_t address[4], const uint8_t mask[4]);
// The same for an IPv6 address under its prefix length, with the same count.
void NextSubnetAddress6(int32_t offset, uint8_t address[16], uint16_t prefixLength);

} // namespace wickmere
