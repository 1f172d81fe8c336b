// What the engine's factories, test core and ports use of the POS and WAN lines. The POS and WAN
// ports derive from the port base class and the POS and WAN flows from the flow base; they are
// created through the factories by their codes.
#pragma once

#include <cstdint>
#include <map>

namespace RillwayApi {

class RW_CPort;
class CFlow;

// After the flows are validated: warns when a flow leaving a WAN port has frames too short for
// its intended load.
void CheckWanFrameSizes();
// The WAN small-frame mark: the first flow leaving a WAN port whose frames are shorter than its
// minimum, with that length; CheckWanFrameSizes reports it and clears it.
void MarkWanSmallFrame(CFlow& flow, uint32_t length);
void ClearWanSmallFrameMark();

// Converts a copy of the value with the port's load conversion and answers whether the load
// exceeds 100 percent (WAN and ATM ports).
bool IsLoadAbove100(RW_CPort* port, double value, int32_t unit);

// What the engine asks of a WAN port and a WAN flow: the WAN line answers, and hands its answers
// down once when the library loads. The calls below go through them, and give the answer for a
// port or flow that is not a WAN one until they are handed down.
class WanLineQueries {
public:
    virtual bool ChannelsShareCrcSize(RW_CPort& port) const = 0;
    virtual bool HasLineSetUp(RW_CPort& port) const = 0;
    virtual std::map<uint32_t, uint64_t> TransmitCounts(RW_CPort& port) const = 0;
    virtual void ReleaseTransmitCounts(RW_CPort& port) const = 0;
    virtual uint32_t FlowCrcSize(CFlow& flow) const = 0;
    virtual double FlowLineRate(CFlow& flow) const = 0;
    virtual bool FlowChannel(CFlow& flow, double& rate, uint32_t& place) const = 0;

protected:
    ~WanLineQueries() = default;
};

void InstallWanLineQueries(const WanLineQueries& queries);

// What the engine asks of a WAN port and a WAN flow (false, 0 or empty for other ports and
// flows): the channels' common CRC size, the line set-up, the transmitted count of each stream
// (and its release), the CRC size of the flow's channel and the rate of its line.
bool WanChannelsShareCrcSize(RW_CPort& port);
bool WanHasLineSetUp(RW_CPort& port);
std::map<uint32_t, uint64_t> WanTransmitCounts(RW_CPort& port);
void ReleaseWanTransmitCounts(RW_CPort& port);
uint32_t WanFlowCrcSize(CFlow& flow);
double WanFlowLineRate(CFlow& flow);
// The rate in bit/s of the channel a WAN flow sends on, and the channel's place on its port (line
// and channel); false for a flow that is not a WAN flow on a WAN port.
bool WanFlowChannel(CFlow& flow, double& rate, uint32_t& place);

// Clock factor of a low frame rate (frames per second): 256 below 59, 128 below 119, 64 below
// 238, else 32.
double LowRateFactor(double frameRate);

} // namespace RillwayApi
