// The arithmetic of the back-to-back and peak rate searches: the step after a trial, and the
// division of a target call rate among the source ports by what their cards sustain.
#pragma once

#include "signal/sig_engine.h"

#include <cstdint>
#include <span>
#include <vector>

namespace benchlib {

// Back-to-back call set-ups: moves Current between LastPassed and LastFailed by `factor` of
// the gap; true when the search has ended (also when `runFailed`).
bool SigBackToBackStep(BenchSigRateRange& rate, bool passed, double resolution, double factor,
                       bool runFailed);

struct SigPeakSearch {
    bool Bisection; // else linear steps of `Step`
    double Resolution;
    double Factor;
    double Step;
    double MinRate;
    double MaxRate;
};
// Peak call set-up rate: the same by bisection or by fixed steps; true when it has ended.
bool SigPeakStep(BenchSigRateRange& rate, bool passed, const SigPeakSearch& search, bool runFailed);

// The share of a target rate of each source: the sources at the lowest card limit form the low
// group and (with division mode 0) the others the high group.
struct SigRateShare {
    uint32_t Low = 0;
    uint32_t LowCount = 0;
    uint32_t HighCount = 0;
    double LowRate = 0;     // calls per second of a low-group source
    double HighRate = 0;    // of a high-group source
    uint32_t LowExtra = 0;  // low-group sources that place one call per second more
    uint32_t HighExtra = 0; // high-group sources that do
};
SigRateShare SigDivideRate(std::span<const uint32_t> limits, uint32_t target, uint32_t mode);

// What one source places in a trial of `seconds`: its connections, the calls each places and
// the call length that spaces them.
struct SigSourceCalls {
    uint32_t Connections = 0;
    uint32_t CallCountLimit = 0;
    uint32_t CallLength = 0;
};
// `groupIndex` is the source's position in its group, `extrasLeft` the group's extra sources
// not yet given out (taken by this call when the source gets one).
SigSourceCalls SigPeakSourceCalls(double rate, double groupRate, uint32_t groupSize,
                                  uint32_t groupIndex, bool lowGroup, uint32_t& extrasLeft,
                                  uint32_t seconds, uint32_t gap);

} // namespace benchlib
