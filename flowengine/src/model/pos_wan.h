// What the engine's factories, test core and ports use of the POS and WAN lines. The POS and WAN
// ports derive from the port base class and the POS and WAN flows from the flow base; they are
// created through the factories by their codes.
#pragma once

#include <cstdint>

namespace RillwayApi {

class RW_CPort;
class CPosPort;
class CWanPort;
class CPosIPFlow;
class CPosUDPFlow;
class CPosTCPFlow;
class CPosMPLSIPFlow;
class CPosICMPFlow;
class CPosMPLSUDPFlow;
class CPosIPv6Flow;
class CWanIpFlow;
class CWanUdpFlow;

// After the flows are validated: warns when a flow leaving a WAN port has frames too short for
// its intended load.
void CheckWanFrameSizes();

// Converts a copy of the value with the port's load conversion and answers whether the load
// exceeds 100 percent (WAN and ATM ports).
bool IsLoadAbove100(RW_CPort* port, double value, int32_t unit);

// Clock factor of a low frame rate (frames per second): 256 below 59, 128 below 119, 64 below
// 238, else 32.
double LowRateFactor(double frameRate);

} // namespace RillwayApi
