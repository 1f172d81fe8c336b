// The PHY behind an Ethernet port of the emulated chassis: its 32 MII registers and the
// auto-negotiation with a simulated link partner whose abilities sit in registers 5, 6 and 10.
#pragma once

#include <array>
#include <cstdint>

namespace chassis_sim {

using PhyRegisters = std::array<uint16_t, 32>;

// 100 Mb/s full duplex after auto-negotiation with a partner that offers everything.
PhyRegisters InitialPhyRegisters();
// Brings the status register in line with the control, advertisement and partner registers
// after a write; the restart bit of the control register clears itself. A PHY whose negotiation
// never `completes` has no link while auto-negotiation is on.
void NegotiatePhy(PhyRegisters& registers, bool completes = true);

// Whether a 10/100 port runs at 100 Mb/s by its PHY: with auto-negotiation by the best ability
// both ends offer, else by the speed its control register forces.
bool FastLinkAt100(const PhyRegisters& registers);

} // namespace chassis_sim
