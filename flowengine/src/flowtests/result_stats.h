// Sums over the streams of a flow and the flows of a group: transmitted and expected frames,
// transmit bit rates and results; and a stream's display name. Each answers 0 or does nothing
// for a null flow, group or result.
#pragma once

#include <cstdint>
#include <string>

namespace RillwayApi {

class CFlow;
class CGroup;
class CResult;

class ResultStats {
public:
    const void* Identity(const void* pointer) const { return pointer; }
    // The counts collected by the running test.
    uint64_t FlowTxFrames(CFlow* flow) const;
    uint64_t GroupTxFrames(CGroup* group) const;
    uint64_t StreamExpectedFrames(CFlow* flow, uint32_t streamIndex) const;
    uint64_t FlowExpectedFrames(CFlow* flow) const;
    uint64_t GroupExpectedFrames(CGroup* group) const;
    // The result's transmit rates from the frames over the test's duration, with the flow's
    // length (the mean of its shortest and longest when it varies); answers the bit rate.
    double FlowTxBitRate(CResult* result, CFlow* flow, uint64_t txFrames) const;
    double GroupTxBitRate(CResult* result, CGroup* group) const;
    // Adds the flow's per-stream results of one receive port (Accumulate, then AccumulateRates).
    void AccumulateStream(CResult* result, CFlow* flow, uint32_t streamIndex) const;
    void AccumulateFlow(CResult* result, CFlow* flow) const;
    void AccumulateGroup(CResult* result, CGroup* group) const;
    uint32_t GroupStreamCount(CGroup* group) const;
    // The flow's name; a multicast flow's receive port adds " (n: "tx" --> "rx")".
    std::string StreamName(CFlow* flow, uint32_t streamIndex) const;
};

} // namespace RillwayApi
