// The leading bytes of a packet-over-SONET stream's frames as the line carries them: the link
// header of the port's encapsulation (33, PPP: address 0xFF, control 0x03 and the PPP protocol;
// 37, HDLC with an EtherType: 0x0F 0x00 and the EtherType) for the network header behind it.
#pragma once

#include "stream_table.h"

#include <cstdint>
#include <vector>

namespace chassis_sim {

inline constexpr uint8_t kPosEncapsulationPpp = 33;
inline constexpr uint8_t kPosEncapsulationHdlc = 37;

// Empty when the stream does not begin with a PPP header or the encapsulation is another.
std::vector<uint8_t> PosFrameStart(const StreamEntry& stream, uint8_t encapsulation);

} // namespace chassis_sim
