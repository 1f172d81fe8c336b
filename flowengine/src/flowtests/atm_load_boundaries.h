// The flow tests' check of the highest load of each transmitting ATM port against its line and its
// VCs.
#pragma once

#include <cstdint>
#include <vector>

namespace RillwayApi {

class RW_CPort;

// The load of the last step on each transmitting ATM port converted by the port: a load above
// the line ("Max Test Load exceeds  Bandwidth of fastest port") or above what the port's VCs
// carry ("Sum of all the VC is less than the Max test Load") is raised.
void CheckAtmLoadBoundaries(const std::vector<RW_CPort*>& ports, uint32_t stepCount);

} // namespace RillwayApi
